#pragma once

#include <QDialog>
#include <QList>
#include <QPoint>

class CZoRTAIController;
class CZoSwitchButton;
class QLabel;
class QLineEdit;
class QRadioButton;

// The settings dialog of real-time AI painting: large window, manual or
// automatic generation, the automatic frequency, and multi-screen mode.
// The first three apply when the dialog closes (exec() answers 0 when that
// changed something, 2 otherwise); the multi-screen switch acts at once.
class CZoRTAISettingDlg : public QDialog
{
    Q_OBJECT

public:
    CZoRTAISettingDlg(QWidget *owner, CZoRTAIController *controller);

    CZoSwitchButton *largeWindowSwitch() const { return m_largeSwitch; }
    CZoSwitchButton *modeSwitch() const { return m_modeSwitch; }
    CZoSwitchButton *screenSwitch() const { return m_screenSwitch; }
    // Real time, 5, 10, 20, 30, 60 s, custom.
    QList<QRadioButton *> radios() const { return m_radios; }
    QLineEdit *intervalEdit() const { return m_interval; }
    bool isDragging() const { return m_dragging; }

public slots:
    void onButtonOK();
    void onSwitchWindowChanged(bool switchWindow);
    void onSwitchStateChanged(bool switchState);
    void onRadioButtonToggled(bool checked);
    void onTextChanged(const QString &strText);
    void onSwitchChanged(bool switchState);
    void onNotifyUpdateMultiScreenMode(bool bMultiScreenMode);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void enableFrequency();

    QWidget *m_owner;
    CZoRTAIController *m_controller;
    int m_headerHeight;
    bool m_largeWindow = false;
    bool m_automatic = false;
    bool m_realTime = false;
    bool m_preset = false;
    bool m_custom = false;
    int m_intervalValue = 0;
    bool m_multiScreen = false;
    bool m_dragging = false;
    QPoint m_pressPos;
    QPoint m_windowPos;

    CZoSwitchButton *m_largeSwitch = nullptr;
    CZoSwitchButton *m_modeSwitch = nullptr;
    CZoSwitchButton *m_screenSwitch = nullptr;
    QLabel *m_manualLabel = nullptr;
    QLabel *m_autoLabel = nullptr;
    QLabel *m_frequencyLabel = nullptr;
    QLabel *m_secondsLabel = nullptr;
    QList<QRadioButton *> m_radios;
    QLineEdit *m_interval = nullptr;
};

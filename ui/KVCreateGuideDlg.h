#pragma once

#include <QDialog>
#include <QPoint>
#include <QPointer>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

// The modal dialog that lays a guide by numbers: direction, position and
// unit. It looks like the message box (frameless, dark, rounded, dragged by
// its title strip, kept inside the main window). exec() answers 0 for
// Confirm, 1 for Cancel and 2 for Esc.
class CKVCreateGuideDlg : public QDialog
{
    Q_OBJECT

public:
    // Position units, the combo box's indexes.
    enum Unit { UnitMillimetre = 0, UnitPixel = 1, UnitPercentage = 2 };

    // mainWindow bounds the drags and is not the Qt parent; the button set is
    // the message box's (the program passes Confirm and Cancel).
    CKVCreateGuideDlg(QWidget *mainWindow, int buttons);
    ~CKVCreateGuideDlg() override;

    void setTitle(const QString &title);
    // 1 for a vertical line, 0 for a horizontal one.
    int getDirection() const;
    // The position typed (0 when it is not a number).
    int getPosition() const;
    int getUnit() const;

    QLineEdit *positionEdit() const { return m_edit; }
    QRadioButton *horizontalButton() const { return m_horizontal; }
    QRadioButton *verticalButton() const { return m_vertical; }
    QComboBox *unitBox() const { return m_unit; }
    QPushButton *confirmButton() const { return m_first; }
    QPushButton *cancelButton() const { return m_second; }

public slots:
    void OnButtonOK();
    void OnButtonYes();
    void OnButtonNo();
    void OnButtonCancel();
    void OnButtonClose();
    void reject() override;

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QPointer<QWidget> m_mainWindow;
    QLabel *m_title = nullptr;
    QPushButton *m_first = nullptr;
    QPushButton *m_second = nullptr;
    bool m_dragging = false;
    QPoint m_dragStartGlobal;
    QPoint m_dragStartTopLeft;
    QLineEdit *m_edit = nullptr;
    QRadioButton *m_horizontal = nullptr;
    QRadioButton *m_vertical = nullptr;
    QComboBox *m_unit = nullptr;
    double m_wr = 1.0;
    double m_hr = 1.0;
};

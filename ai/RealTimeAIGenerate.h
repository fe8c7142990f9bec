#pragma once

#include <QPoint>
#include <QPointer>
#include <QTimer>
#include <QWidget>

class CAIGCController;
class CNetworkUtility;
class CObjectListModel;
class CZoRTAIController;
class CZoRTAISettingDlg;
class CZoSwitchButton;
class CZoToolTips;
class MySlider;
class QLabel;
class QPushButton;
class QScrollBar;
class QSpinBox;
class QTextEdit;

// The control strip of real-time AI painting, centred near the bottom of
// the main window: the style chooser, the prompt (at most 500 characters),
// the generate or pause button, the settings button, the partial
// modification switch and, with the large window, the feature-preserving
// switch and the range of change. It builds no request: every choice goes
// to the real-time AI controller. GUI thread.
class CRealTimeAIGenerate : public QWidget
{
    Q_OBJECT

public:
    CRealTimeAIGenerate(QWidget *mainWindow, CZoRTAIController *controller);
    ~CRealTimeAIGenerate() override;

    void setLargeWindowMask(bool large);
    void setLocalModificationSwitch(bool state);
    void resetPrompt();
    void selectDefaultStyle();
    void syncFeaturePreservingSwitch();
    void openOrCloseSettingDialog(bool open);
    void updateGenerateButton();

    // For the window's tests and walks.
    QTextEdit *promptBox() const { return m_prompt; }
    QPushButton *generateButton() const { return m_generate; }
    QPushButton *styleButton() const { return m_style; }
    MySlider *slider() const { return m_slider; }
    QSpinBox *spinBox() const { return m_spin; }
    CZoSwitchButton *partialSwitch() const { return m_partialSwitch; }
    CZoSwitchButton *featureSwitch() const { return m_featureSwitch; }
    CZoToolTips *toolTip() const { return m_tip; }
    bool isGenerating() const { return m_generating; }
    bool isDragging() const { return m_dragging; }
    QPoint promptPosition() const;

public slots:
    void onBtnSetting();
    void onBtnGenerate();
    void onBtnChooseStyle();
    void slot_limitTextEditTextCount();
    void onStyleNameChanged();
    void onStyleImgChanged();
    void onReplyGetRemoteImage(bool success, const QString &url, const QString &filePath);
    void onTimeOut();
    void onReplyAIGCImgGenerateImgByPC();
    void rePos();
    void onSwitchStateChanged(bool state);
    void onfeaturePreservingChanged(bool state);
    void onNotifyChangeMagnitudeValue(int value);
    void onNotifyChangeSlider(int value);
    void noLargeWindow(bool large);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void adjustPromptPosition();
    void closeStyleChooser();
    void showTip(QWidget *control, int lower, const QString &text);

    QWidget *m_mainWindow;
    CZoRTAIController *m_controller;
    CAIGCController *m_aigc;
    CObjectListModel *m_styleModel = nullptr;
    QPointer<CZoRTAISettingDlg> m_settings;
    bool m_generating = false;
    bool m_dragging = false;
    QPoint m_pressPos;
    QPoint m_startPos;
    CZoToolTips *m_tip = nullptr;
    QTimer m_tipTimer;
    QTimer m_timeout;
    CNetworkUtility *m_fetcher;

    QPushButton *m_style = nullptr;
    QLabel *m_styleImage = nullptr;
    QLabel *m_styleName = nullptr;
    QPushButton *m_generate = nullptr;
    QLabel *m_busyIcon = nullptr;
    QLabel *m_busyText = nullptr;
    QTextEdit *m_prompt = nullptr;
    QPushButton *m_setting = nullptr;
    QPushButton *m_partial = nullptr;
    CZoSwitchButton *m_partialSwitch = nullptr;
    QPushButton *m_feature = nullptr;
    CZoSwitchButton *m_featureSwitch = nullptr;
    QLabel *m_range = nullptr;
    MySlider *m_slider = nullptr;
    QSpinBox *m_spin = nullptr;
};

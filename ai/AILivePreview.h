#pragma once

#include "ai/ZoRTAIController.h"

#include <QBasicTimer>
#include <QDialog>
#include <QPointer>

class QLabel;
class QPushButton;

// The image window of a real-time result: the picture over a busy
// animation, a close button and, while the mouse is over it, "Save as" and
// "Insertion". At most one exists; it is released after its close.
class CAILivePreviewImage : public QDialog
{
    Q_OBJECT

public:
    // The open window; without one and with an anchor, a new window for path.
    static CAILivePreviewImage *GetInstance(const QString &path, QWidget *anchor,
                                            CZoRTAIController *controller = nullptr);
    static CAILivePreviewImage *existing();
    ~CAILivePreviewImage() override;

    // Shows path instead; save-as and insertion take it from now on.
    Q_INVOKABLE void upShowImageFile(const QString &path);
    Q_INVOKABLE void aigcAsSaveFile(const QString &path);
    QString imagePath() const { return m_imagePath; }
    bool barShown() const;

public slots:
    void onButtonSaveAs();
    void onButtonInputImage();
    void onButtonClose();

signals:
    void onDialogClose();

protected:
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    CAILivePreviewImage(const QString &path, QWidget *anchor, CZoRTAIController *controller);
    void showImage(const QString &path);
    void showBar(bool show);
    void release();

    static CAILivePreviewImage *s_instance;
    QWidget *m_anchor;
    QPointer<CZoRTAIController> m_controller;
    QString m_imagePath;
    float m_wR = 1;
    float m_hR = 1;
    QLabel *m_image = nullptr;
    QLabel *m_busy = nullptr;
    QLabel *m_bar = nullptr;
    QPushButton *m_close = nullptr;
    QPushButton *m_saveAs = nullptr;
    QPushButton *m_insert = nullptr;
};

// The live-preview holder: never shown itself; openViewImage darkens the
// main window and shows the image window of a result.
class CAILivePreview : public QDialog
{
    Q_OBJECT

public:
    CAILivePreview(QWidget *anchor, CZoRTAIController *controller = nullptr);
    ~CAILivePreview() override;

    Q_INVOKABLE void openViewImage(const QString &path);
    Q_INVOKABLE void upViewImage(const QString &path);
    CAILivePreviewImage *imageWindow() const { return m_imageWindow; }
    QWidget *overlay() const { return m_overlay; }

public slots:
    void onButtonCloseBack();
    void onButtonClose();

signals:
    void onDialogClose();

private:
    QWidget *m_anchor;
    QPointer<CZoRTAIController> m_controller;
    QPointer<QWidget> m_overlay;
    QPointer<CAILivePreviewImage> m_imageWindow;
};

// The darkened busy window of a long wait; it closes itself after 120 s.
class CAILoadingAnimationsDialog : public QDialog
{
    Q_OBJECT

public:
    CAILoadingAnimationsDialog(const QString &text, QWidget *anchor);
    void startAnimation();
    void setTimeout(int ms) { m_timeout = ms; }

public slots:
    void onButtonClose();

signals:
    void onDialogClose();

protected:
    void timerEvent(QTimerEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    QWidget *m_anchor;
    QString m_text;
    float m_wR = 1;
    float m_hR = 1;
    int m_width = 0;
    int m_height = 0;
    QLabel *m_busy = nullptr;
    QBasicTimer m_timer;
    int m_timeout = 120000;
};

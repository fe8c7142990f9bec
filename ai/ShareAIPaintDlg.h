#pragma once

#include <QDialog>
#include <QImage>

class CZoRTAIController;
class QLabel;

// The projection window: the newest real-time result full screen on a
// second display, with the user's name in a corner when asked. It closes
// when a display goes away, and any change of the displays switches the
// multi-screen mode off.
class CShareAIPaintDlg : public QDialog
{
    Q_OBJECT

public:
    explicit CShareAIPaintDlg(CZoRTAIController *controller);

    void setShowUserName(bool show);
    QString imagePath() const { return m_imagePath; }
    QImage image() const { return m_image; }
    QLabel *userNameLabel() const { return m_userName; }

public slots:
    void onNotifyShareAIPainting(const QString &shareImagePath);
    // The displays changed (added or removed).
    void onScreensChanged();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    CZoRTAIController *m_controller;
    QString m_imagePath;
    QLabel *m_userName = nullptr;
    QLabel *m_imageLabel = nullptr;
    float m_wR = 1;
    float m_hR = 1;
    int m_screenCount;
    bool m_showUserName = false;
    QImage m_image;
};

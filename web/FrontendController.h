#pragma once

#include <QNetworkReply>
#include <QObject>
#include <QPointer>
#include <QTimer>

class QNetworkAccessManager;

// The web pages of the online service ("frontendController" in QML) and the
// reachability probe of the partner platform.
//
// Seam `CFrontendController`, for Web services III: no page can be shown (the cloud space
// tells the user so on screen).
class CFrontendController : public QObject
{
    Q_OBJECT

public:
    explicit CFrontendController(QObject *parent = nullptr);
    ~CFrontendController() override;

    // Opens the online cloud-space page; not available yet (logged, and the
    // user is told with `notAvailable`).
    Q_INVOKABLE void showCloudSpaceDialog(bool bShow, int openLabel, int imageNumber);
    // Asks the partner platform for its test page; exactly one
    // sigCheckHttpStatusFinished answers each probe: true for any reply,
    // false for a network error or no reply within the probe time. A new
    // probe drops the one still waiting.
    Q_INVOKABLE bool connectToHostCorvathWebUrl();
    // The probe's wait for a reply, 15000 ms unless a test shortens it.
    static void setProbeTimeout(int milliseconds);
    static int probeTimeout();
    // Opens url in a scalable pop-up page of width x height; not available
    // yet (logged, and the user is told with `notAvailable`).
    Q_INVOKABLE void showScalablePopWindow(const QString &url, int width, int height);

signals:
    void sigCheckHttpStatusFinished(bool bHttpStatus);
    // A page that cannot be shown yet: `text` tells the user so.
    void notAvailable(const QString &text);

private slots:
    void onCheckHttpStatusReply(QNetworkReply *reply);
    void onTimeout();
    void onError(QNetworkReply::NetworkError code);

private:
    void reportProbe(bool reached);

    QNetworkAccessManager *m_probeManager = nullptr;
    QPointer<QNetworkReply> m_probeReply;
    QTimer m_probeTimer;
    bool m_probeReported = true;
};

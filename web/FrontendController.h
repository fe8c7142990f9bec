#pragma once

#include <QNetworkReply>
#include <QObject>
#include <QPointer>
#include <QTimer>

class IFrontendPages;
class QNetworkAccessManager;

// The web pages of the online service ("frontendController" in QML) and the
// reachability probe of the partner platform. The pages themselves come
// from the main window's side (setPages); without them the user is told on
// screen that the page cannot be shown.
//
// Seam `CFrontendController`, for Web services III: the AI creation centre, the AI painting
// panel, the activity page and the enterprise-account page are not built (nothing calls them yet).
class CFrontendController : public QObject
{
    Q_OBJECT

public:
    explicit CFrontendController(QObject *parent = nullptr);
    ~CFrontendController() override;

    void setPages(IFrontendPages *pages) { m_pages = pages; }

    // The cloud space behind the login gate; bShow shows its upload button
    // for imageNumber pictures once the page has loaded.
    Q_INVOKABLE void showCloudSpaceDialog(bool bShow, int openLabel = 0, int imageNumber = 1);
    Q_INVOKABLE void showOrHidCloudSpace(bool bShow);
    Q_INVOKABLE void showOrHidCloudSpaceUpBtn(bool bShow, int imageNumber);
    Q_INVOKABLE int getOpenCloudSpaceLabel() const;
    Q_INVOKABLE void showCloudPrintingDialog();
    // Asks the partner platform for its test page; exactly one
    // sigCheckHttpStatusFinished answers each probe: true for any reply,
    // false for a network error or no reply within the probe time. A new
    // probe drops the one still waiting.
    Q_INVOKABLE bool connectToHostCorvathWebUrl();
    // The probe's wait for a reply, 15000 ms unless a test shortens it.
    static void setProbeTimeout(int milliseconds);
    static int probeTimeout();
    // A modal pop-up page of wRatio and hRatio per cent of the window.
    Q_INVOKABLE void showScalablePopWindow(float wRatio, float hRatio, const QString &url);
    // The same for a size in pixels (the real-time AI's pop-up pages).
    void showScalablePopWindowSized(const QString &url, int width, int height);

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
    // Without pages: logged, and the user told on screen.
    void pagesMissing(const char *what);

    IFrontendPages *m_pages = nullptr;
    QNetworkAccessManager *m_probeManager = nullptr;
    QPointer<QNetworkReply> m_probeReply;
    QTimer m_probeTimer;
    bool m_probeReported = true;
};

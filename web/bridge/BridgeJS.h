#pragma once

#include <QImage>
#include <QNetworkReply>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <memory>

class CNetworkUtility;
class CPlatformAPI;
class IBridgeHost;
class QNetworkAccessManager;

// The one object behind the web pages' "bridge". Pages never see it: every
// web dialog and view registers a CBridgeFront of its own, which lets through
// only what the view's page may ask (by its host) and forwards that here.
// Arguments are never logged: they carry tokens, accounts and files.
class BridgeJS : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString content READ content WRITE setContent NOTIFY contentChanged)

public:
    static BridgeJS *GetInstance();

    void setHost(IBridgeHost *host) { m_host = host; }
    IBridgeHost *host() const { return m_host; }

    QString content() const { return m_strContent; }
    void setContent(const QString &text);

    // The picture of the current page, and of the selected objects (the page
    // when not exactly one object with visible pixels is selected), at most
    // 3000 pixels on a side.
    QImage getDocToImage();
    QImage getSelectedObjsImage();
    bool downloadRunning() const { return !m_pReply.isNull(); }
    // The download's inactivity limit, 30000 ms unless a test shortens it.
    void setDownloadTimeout(int ms) { m_iDownloadTimeoutMs = ms; }

    // The folders whose files pages may have uploaded: the data folder's
    // "tmp/" and the temporary cache folder, where the program writes its AI
    // results and snapshots.
    static bool isProgramFile(const QString &path);

signals:
    void contentChanged(QString str);
    // The end of an automatic login from a page: true when the user
    // information request confirmed the token and the user is logged on.
    void autoLoginFinished(bool loggedOn);
    // A download ended: the file written, or failed.
    void downloadEnded(bool failed, QString path);

public slots:
    void MystringChanged(QString str);
    void onFinished();
    void onDownFinished();
    void onDownloadProgress(qlonglong bytesReceived, qlonglong bytesTotal);
    void onUploadProgress(qlonglong bytesSent, qlonglong bytesTotal);
    void onError(QNetworkReply::NetworkError code);
    void onTimeout();
    void getSallowenSystemDataJson(QString jsonData);
    void autoLogin(QString jsonUserInfo);
    void pcAutoLoginDialog();
    // view: the page whose bridge sent the answer (none: not from a page).
    void onWeChartLogin(QString jsonUserInfo, const QObject *view = nullptr);
    void popupUrlWindow(QString strUrl);
    QString getBrexalToken();
    void upMyUserInfo();
    void getJsonData(QString jsonData);
    void getAiCloudSpaceJsonData(QString jsonData);
    void tarnwickAiPublicInterface(QString jsonData);
    QString getCanvasInfo(QString strData);
    void getOpenCloudSpaceData(QString jsonData);
    QString upFileCloudSpace();
    QString upDocViewCloudSpace();
    QString upAigcFileCloudSpace(QString aigcFile);
    QString getPrintInfo(QString channelcode);
    QString getPrintFile(QString jsonPacketIndex);
    QString checkPrintInfo(QString jsonPrintInfo);
    void displayLoadAnimation(bool bShow);
    QString getUserToken();
    QString multipleUpFileCloudSpace(int index);
    void getEnterpriseAccountJsonData(QString jsonData);

private:
    BridgeJS();
    ~BridgeJS() override;

    // Starts the one download into m_strDownloadPath; false (and nothing
    // started) while another runs.
    bool startDownload(const QUrl &url, void (BridgeJS::*finished)());
    // Writes the finished reply's body to m_strDownloadPath (through a ".tmp"
    // file, never over an existing one); true when written.
    bool finishDownload();
    void releaseReply();
    // The end of the running download: the prompt off, the failure told or
    // the file written (and, for a partner resource, opened), the reply released.
    void endDownload(bool openResource);
    void openDownloadedResource(const QString &path);
    QImage capped(QImage image) const;

    IBridgeHost *m_host = nullptr;
    QString m_strContent;
    QString m_strDownloadPath;
    QString m_strClassType;
    QString m_strBaseName;
    QPointer<QNetworkReply> m_pReply;
    QTimer m_downloadTimer;
    QString m_strPrintPath;
    QByteArray m_printData;
    QString m_strPrintBase64;
    int m_iPrintDataSize = 0;
    int m_iPacketCount = 0;
    int m_iLastPacketSize = 0;
    bool m_bDownloadFailed = false;
    int m_iDownloadTimeoutMs = 30000;
    QNetworkAccessManager *m_pNetwork = nullptr;
    CPlatformAPI *m_pPlatform = nullptr;
    std::unique_ptr<CNetworkUtility> m_pUserInfo;
    QString m_strPendingLogin;
};

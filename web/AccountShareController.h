#pragma once

#include <QDate>
#include <QJsonArray>
#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantMap>

class CHttpApi;
class CNetworkUtility;
class CObjectListModel;
class IAccountShareHost;
class QWidget;

// The window's account and sharing commands: the social network's QR login,
// the remembered login, the user message list, share links, album uploads,
// feedback and the page picture for cloud printing.
class CAccountShareController : public QObject
{
    Q_OBJECT

public:
    explicit CAccountShareController(IAccountShareHost *host, QObject *parent = nullptr);
    ~CAccountShareController() override;

    // ---- social login ----
    // Runs the QR login page modally; the handle lives exactly while it runs.
    void showWeChatLogin();
    // The page's user information, from the bridge of view (the page, its
    // web view or anything else the dialog owns). Taken only from the open
    // login dialog's own page, and only once the back end confirms
    // the token by a user-information request.
    void onWeChartLogin(const QString &jsonUserInfo, const QObject *view);
    QWidget *socialLoginDialog() const { return m_socialDialog; }
    // The QR-connect page's address for a back-end base.
    static QString socialLoginUrl(const QString &connectBase, const QString &appId, const QString &backEnd);

    // ---- remembered login ----
    // 0 when stored; two empty texts empty the record.
    int saveUserPassword(const QString &userName, const QString &userPwd);
    // {"name", "pwd", "bTime"}: "y" while the record is younger than day days.
    QVariantMap getUserNamePassword(int day, const QDate &today = QDate::currentDate());
    // The reading of one record (name, U+0016, password, U+0016, "yyyyMMdd").
    static QVariantMap readRememberedLogin(const QString &record, int day, const QDate &today);

    // ---- messages ----
    // Merges a newest-first message list into the model, which stays newest
    // first by id: another user's list or an empty one clears it first; known
    // ids are skipped; 10 rows at most.
    static void mergeUserMessages(CObjectListModel &model, const QJsonArray &messages);

    // ---- sharing and uploads ----
    void checkShareDir();
    QString doPageMoreImageGetfileOne();
    // Uploads a picture for a share link, converted to PNG by its suffix; a
    // temporary copy is removed once the upload has it.
    bool createShareLink(const QString &localFilePath, int nPeriod);
    // Uploads a picture to one of the user's albums; a picture of ours inside
    // the data folder's "tmp/" goes once the upload has it.
    bool uploadToAlbum(const QString &localFilePath, const QString &photoName, int albumId);
    // Asks for the user's albums and their photos (relayed as "getAlbumList").
    bool getAlbumList();
    bool userFeedback(const QString &feedbackJsonStr);
    // The current page as "tmp/cloudPrint/yyyyMMdd_hhmmss.png"; "" without a
    // document or page, or when it cannot be saved.
    QString createCloudPrintFile();

signals:
    // The REST client's replies for the share, album and feedback dialogs.
    void httpPostEnd(QString apiType, QString strReply);

private:
    CHttpApi *relayedClient();
    void onUserInfoConfirmed(int code, const QJsonObject &info);
    // Whether path lies inside the data folder's "tmp/".
    bool isTemporaryShareFile(const QString &path) const;

    IAccountShareHost *m_host;
    QPointer<QWidget> m_socialDialog;
    CNetworkUtility *m_userInfo = nullptr;
    QJsonObject m_pendingLogin;
};

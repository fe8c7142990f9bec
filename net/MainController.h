#pragma once

#include "net/MainControllerConfig.h"
#include "net/SendFileItem.h"

#include "net/transfer/IMMessage.h"

#include <QAbstractSocket>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QTimer>
#include <QVariantList>
#include <QVariantMap>

class CIMClient;
class CNetworkUtility;
class CSendFileTask;
class QTcpServer;
class QTcpSocket;
class QWebSocket;

// The network hub: it owns the endpoint client, fills its endpoint table from
// the configuration, forwards the application's requests to it and relays its
// answers; it holds the account state (account name, token, logged-on flag)
// and the per-user folders. The application instance makes one at start-up.
//
// The requests are virtual so that a recorder can stand in for the network in
// the application's tests.
//
// Phone transfer: the hub registers the user with the relay service over a
// secure web socket ("wss://" + the relay address), listens for direct
// connections from phones, keeps the transfer list and the user's transfer
// history (MainControllerRelay.cpp, MainControllerTransfer.cpp). A direct
// offer is taken only when it names the logged-on user ("anonymous" while
// none); one from a phone this hub gave no address to over the relay waits
// for the user's Accept (needsConfirmation). Exchanges are answered only for
// the logged-on user.
class CMainController : public QObject
{
    Q_OBJECT

public:
    explicit CMainController(const CMainControllerConfig &config, QObject *parent = nullptr);
    ~CMainController() override;

    const CMainControllerConfig &config() const;
    // Where received files go for the current user: the root folder until a
    // user's folders were switched to, then that user's "file/" folder.
    QString receiveFolder() const;
    QString userName() const { return m_strUsername; }
    QString userFolder() const { return m_strUserPath; }
    // The start-up thread's automatic login took the stored token: the user's
    // information (its "account" names the user) as a user-info answer would.
    void acceptAutoLogin(const QJsonObject &info) { onGetUserInfo(0, info); }
    bool isLogined() const { return m_bLogined; }
    CNetworkUtility *networkUtility() const { return m_pNetworkUtility; }

    // Address and port named in direct-transfer messages; kept only when both differ.
    void setLocalIP(const QString &address, int port);
    bool registerUser(bool bRegister);
    void reconnectServer(const QString &serverIp, int serverPort);

    // ---- phone transfer ----
    // Offers a file: over the relay by an exchange (bP2P false), or over the
    // existing direct connection of the transfer guid. guid in and out.
    bool sendSelectedFile(const QString &peer, const QString &fileName, const QString &localPath,
                          const QString &desc, const QString &url, bool bP2P, QString &guid);
    bool acceptFile(const QString &guid, const QString &sender, bool bAccepted, bool bP2P, const QString &fileName);
    bool downloadFile(const QString &guid, const QString &sender, const QString &url, const QString &fileName);
    bool connectToPeer(const QString &address, quint16 port, const QString &peer, QString &seqid);
    bool uploadFile(const QString &guid, const QString &localPath);
    void requestUpload(const QString &guid, const QString &localPath);
    // The upload name of a file: the MD5 of its content and its extension.
    static QString uploadNameOf(const QString &localPath, QString *md5 = nullptr);
    // A direct offer from a phone that was not given this computer's address
    // over the relay: it is taken only when the user accepts it.
    bool needsConfirmation(const QString &guid) const { return m_unconfirmedOffers.contains(guid); }
    bool isRelayConnected() const { return m_bIMConnected; }
    quint16 filePort() const { return quint16(m_config.filePort); }
    CSendFileTask *sendFileTask() const { return m_pSendFileTask; }
    CIMClient *imClient() const { return m_pIMClient; }
    // Shorter register and reconnect intervals (tests).
    void setRegisterIntervals(int registeredMs, int reconnectMs);

    // Account, messages, parameters and spread addresses.
    virtual void loginUser(const QString &account, const QString &password, const QString &source);
    virtual void getUserInfo(const QString &token, const QString &source);
    virtual void getUserMessageList(const QString &token, int id);
    virtual void viewUserMessage(const QString &token, int id);
    virtual void doQueryParamByName(const QString &name, const QString &systype);
    virtual void doGetHomePopUrl(const QVariantMap &params);
    virtual void doGetUserShareUrl(const QString &token, const QVariantMap &params);

    // Online image processing and face beauty (the five face tools all answer with replyRetouchSkin).
    virtual void doRetouchSkin(const QString &token, const QString &imgFile, int retouchDegree,
                               int whiteningDegree);
    virtual void doLiquifyFace(const QString &token, const QString &imgFile, int slimDegree);
    virtual void doFaceBeauty(const QString &token, const QString &imgFile, int sharp, int smooth, int white);
    virtual void doFaceTidyup(const QString &token, const QString &imgFile, const QVariantList &param);
    virtual void doFaceMakeup(const QString &token, const QString &imgFile, int resourceType, int strength,
                              int makeupType);
    // Types: 0 face separation, 1 stylisation, 2 cut-out, 3 super resolution,
    // 4 sky segmentation (answer: onlineImageProcess or onlineUserImageProcess).
    virtual void doOnlineImageProcess(int type, const QString &token, const QString &json);

    // AI generation.
    virtual void doGetAIGCStyleList(const QString &token, const QString &modelGroup);
    virtual void doGetAIGCRandom(const QString &token);
    virtual void doAIGCTxtGenerateImg(const QString &token, const QVariantMap &params);
    virtual void doAIGCImgGenerateImg(const QString &token, const QVariantMap &params);
    virtual void doAIGCImgGenerateImgByTurbo(const QString &token, const QVariantMap &params);
    virtual void doAIGCExtrasImg(const QString &token, const QVariantMap &params);
    virtual void doAIGCImgGenerateImgByPC(const QString &token, const QVariantMap &params);
    virtual void doAiRecognitionFilling(const QString &token, const QVariantMap &params);

signals:
    void userLogin(bool bSuccess, int nCode, QString strMsg, QString strLoginName, QString strToken);
    void userInfo(bool bSuccess, int nCode, QString strMsg, QString strLoginName);
    void updateUserInfo(QString strTag, bool bSuccess, QString strFilePath);
    void saveBoxLogin(QString userName, QString password);
    void boxLoginErr(int retCode);
    void userMessage(int retCode, QJsonArray userMessageObj);
    void replyViewUserMessage(int retCode);
    void queryParamByName(int retCode, QJsonArray arrParam);
    void replyGetHomePopUrl(int retCode, QVariantMap resultMap);
    void replyGetUserShareUrl(int retCode, QVariantMap resultMap);
    void onlineImageProcess(int nType, int nCode, QString strFilePath, QString strResultFile);
    void onlineUserImageProcess(int nType, int retCode, QJsonObject outImageObj);
    void replyRetouchSkin(int nCode, QJsonObject jsonObj);
    void replyAIGCStyleList(int retCode, QJsonObject jsonObj, QJsonArray arrStyle);
    void replyAIGCRandom(int retCode, QJsonObject jsonObj);
    void replyAIGCTxtGenerateImg(int retCode, QJsonObject jsonObj);
    void replyAIGCImgGenerateImg(int retCode, QJsonObject jsonObj);
    void replyAiRecognitionFilling(int retCode, QJsonObject jsonObj);
    void replyAIGCImgGenerateImgByTurbo(int retCode, QVariantMap resultMap);
    void replyAIGCImgGenerateImgByExtras(int retCode, QVariantMap resultMap);
    void replyAIGCImgGenerateImgByPC(int retCode, QVariantMap resultMap);
    void userRegister(bool bSuccess, int errNo);
    void userUnregister(bool bSuccess, int errNo);
    void fileSendRequest(QString strGUID, QString strFrom, QString strFilename, int nFileSize,
                         QString strFileDesc, QString strUrl, bool bP2P);
    void fileSendReponse(QString strGUID, int nReponse);
    void p2pConnected(QString strGUID, bool bConnected);
    void addSendFile(CSendFileItem item, bool bAppend);
    void addSendFiles(QList<CSendFileItem> listItems);
    void updateSendFile(CSendFileItem item);
    void removeSendFile(QString strGUID);
    void clearSendFiles();
    void uploadRequest(QString strGUID, QString strFilename, QString strFilePath, QString strMD5);
    void uploadProgress(QString strTag, qlonglong bytesSent, qlonglong bytesTotal);
    void uploadFinish(QString strTag, bool bSuccess, QString strUrl);
    void downloadProgress(QString strTag, qlonglong bytesReceived, qlonglong bytesTotal);
    void downloadFinish(QString strTag, bool bSuccess, QString strFilePath);

public slots:
    // The application's own upload ended (the answer to uploadRequest).
    void onUploadFinish(QString strTag, bool bSuccess, QString strFilename, QString strUploadFile, QString strUrl);

private slots:
    void onIMConnected();
    void onIMDisconnected();
    void onIMError(QAbstractSocket::SocketError socketError);
    void onRegisterTimeout();
    void onIMTextMessageReceived(QString message);
    void onNewConnection();
    void onServerReadyRead();
    void onServerDisconnected();
    void onP2PConnected();
    void onP2PDisconnected();
    void onP2PError(QAbstractSocket::SocketError socketError);
    void onP2PReadyRead();
    void onLogined(bool bSuccess, int nCode, QString strNickName, QString strToken, QString strMsg);
    void onGetUserInfo(int nCode, QJsonObject infoObj);
    void onFaceSeparate(int nCode, QString strFilePath, QString strResultFile);
    void onStylizeImage(int nCode, QString strFilePath, QString strResultFile);
    void onOnlineCutout(int nCode, QJsonObject cutoutObj);
    void onOnlineSuperPoints(int nCode, QJsonObject cutoutObj);
    void onOnSplitTheSky(int nCode, QJsonObject cutoutObj);
    void onUploadProgress(QString strTag, QString strFilename, QString strUploadFile, qint64 bytesSent,
                          qint64 bytesTotal);
    void onDownloadProgress(QString strTag, QString strFilename, QString strDownloadPath, qint64 bytesReceived,
                            qint64 bytesTotal);
    void onDownloadFinish(QString strTag, bool bSuccess, QString strFilename, QString strDownloadPath);

private:
    void connectNetworkUtility();
    void createTransfer();
    void openRelay();
    void sendRelay(const QString &frame);
    void onRelayMessage(const QString &payload);
    void onPeerMessage(const QString &payload, QTcpSocket *socket);
    void readPeer(QTcpSocket *socket);
    void startFallbackUpload(const QString &guid, const QString &localPath);
    QString senderFolder(const QString &sender) const;
    void forgetSocket(QTcpSocket *socket);
    // The folders of m_strUsername; the receive folder once per history opening.
    void switchToUserFolders(const char *from);

    void doFaceSeparate(const QString &token, const QString &json);
    void doStylizeImage(const QString &token, const QString &json);
    void doOnlineCutout(const QString &token, const QString &json);
    void doOnlineSuperPoints(const QString &token, const QString &json);
    void doSplitTheSky(const QString &token, const QString &json);
    // The cut-out and the sky split read the same keys.
    using PictureJob = void (CNetworkUtility::*)(const QString &, const QString &, int, int, const QString &);
    void sendPictureJob(const QString &token, const QString &json, PictureJob request);

    CMainControllerConfig m_config;
    CNetworkUtility *m_pNetworkUtility = nullptr;
    bool m_bLogined = false;
    QString m_strAccount;
    QString m_strUsername;
    QString m_strToken;
    bool m_bDBOpened = false;
    QString m_strUserPath;
    QString m_strFilePath;

    CSendFileTask *m_pSendFileTask = nullptr;
    CIMClient *m_pIMClient = nullptr;
    QWebSocket *m_pWebSocket = nullptr;
    QTcpServer *m_pTcpServer = nullptr;
    QTimer m_registerTimer;
    int m_registeredInterval = 60000;
    int m_reconnectInterval = 10000;
    bool m_bIMConnected = false;
    CIMFrameBuffer m_relayFrames;
    QHash<QTcpSocket *, CIMFrameBuffer> m_peerFrames;
    // Phones (account and device) this hub told its address over the relay.
    QSet<QString> m_exchangePeers;
    QSet<QString> m_unconfirmedOffers;
};

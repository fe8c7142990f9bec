#pragma once

#include "net/MainControllerConfig.h"
#include "net/SendFileItem.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

class CNetworkUtility;

// The network hub: it owns the endpoint client, fills its endpoint table from
// the configuration, forwards the application's requests to it and relays its
// answers; it holds the account state (account name, token, logged-on flag)
// and the per-user folders. The application instance makes one at start-up.
//
// The requests are virtual so that a recorder can stand in for the network in
// the application's tests.
//
// Seam `CMainController` relay and transfer members, for Network client III: `registerUser` with true
// logs that relay registration is not available and answers nothing; no relay socket, direct-transfer
// server or transfer history is opened; `reconnectServer` only keeps the address.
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
    void registerUser(bool bRegister);
    void reconnectServer(const QString &serverIp, int serverPort);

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

private slots:
    void onLogined(bool bSuccess, int nCode, QString strNickName, QString strToken, QString strMsg);
    void onGetUserInfo(int nCode, QJsonObject infoObj);
    void onFaceSeparate(int nCode, QString strFilePath, QString strResultFile);
    void onStylizeImage(int nCode, QString strFilePath, QString strResultFile);
    void onOnlineCutout(int nCode, QJsonObject cutoutObj);
    void onOnlineSuperPoints(int nCode, QJsonObject cutoutObj);
    void onOnSplitTheSky(int nCode, QJsonObject cutoutObj);
    void onUploadProgress(QString strTag, QString strFilename, QString strUploadFile, qint64 bytesSent,
                          qint64 bytesTotal);
    void onUploadFinish(QString strTag, bool bSuccess, QString strFilename, QString strUploadFile, QString strUrl);
    void onDownloadProgress(QString strTag, QString strFilename, QString strDownloadPath, qint64 bytesReceived,
                            qint64 bytesTotal);
    void onDownloadFinish(QString strTag, bool bSuccess, QString strFilename, QString strDownloadPath);

private:
    void connectNetworkUtility();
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
};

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

// The network hub: login, the relay web socket, phone transfers and the online
// services of the back end, all reached through the application instance.
//
// So far it only keeps its configuration: it opens no socket and sends no
// request (each request is logged as not sent), so none of its answer signals
// is ever emitted yet. The requests are virtual so that another transport,
// or a recorder, can stand in for the network.
//
// Seam `CMainController`, for Network client I: keeps its configuration only: opens no socket and
// sends no request (each logged as not sent), so none of its answer signals is emitted.
class CMainController : public QObject
{
    Q_OBJECT

public:
    explicit CMainController(const CMainControllerConfig &config, QObject *parent = nullptr);
    ~CMainController() override;

    const CMainControllerConfig &config() const;
    // Where received files go for the current user.
    QString receiveFolder() const;

    // Address and port named in direct-transfer messages; kept only when both differ.
    void setLocalIP(const QString &address, int port);
    // Asks for a system parameter of the back end (answer: queryParamByName).
    virtual void doQueryParamByName(const QString &name, const QString &systype);
    // Asks for a page of the user's messages from id on (answer: userMessage).
    virtual void getUserMessageList(const QString &token, int id);

    // Online requests; each answer arrives as the reply signal named after it
    // (the five face tools all answer with replyRetouchSkin).
    virtual void doRetouchSkin(const QString &token, const QString &imgFile, int retouchDegree,
                               int whiteningDegree);
    virtual void doLiquifyFace(const QString &token, const QString &imgFile, int slimDegree);
    virtual void doFaceBeauty(const QString &token, const QString &imgFile, int sharp, int smooth, int white);
    virtual void doFaceTidyup(const QString &token, const QString &imgFile, const QVariantList &param);
    virtual void doFaceMakeup(const QString &token, const QString &imgFile, int resourceType, int strength,
                              int makeupType);
    virtual void doGetAIGCStyleList(const QString &token, const QString &modelGroup);
    virtual void doGetAIGCRandom(const QString &token);
    virtual void doAIGCTxtGenerateImg(const QString &token, const QVariantMap &params);
    virtual void doAIGCImgGenerateImg(const QString &token, const QVariantMap &params);
    virtual void doAIGCImgGenerateImgByTurbo(const QString &token, const QVariantMap &params);
    virtual void doAIGCExtrasImg(const QString &token, const QVariantMap &params);
    virtual void doAIGCImgGenerateImgByPC(const QString &token, const QVariantMap &params);
    virtual void doAiRecognitionFilling(const QString &token, const QVariantMap &params);
    virtual void doGetHomePopUrl(const QVariantMap &params);
    virtual void doGetUserShareUrl(const QString &token, const QVariantMap &params);
    // Types: 0 face separation, 1 stylisation, 2 cut-out, 3 super resolution,
    // 4 sky segmentation (answer: onlineImageProcess or onlineUserImageProcess).
    virtual void doOnlineImageProcess(int type, const QString &token, const QString &json);

signals:
    void userLogin(bool bSuccess, int nCode, QString strMsg, QString strLoginName, QString strToken);
    void userInfo(bool bSuccess, int nCode, QString strMsg, QString strLoginName);
    void userRegister(bool bSuccess, int errNo);
    void userUnregister(bool bSuccess, int errNo);
    void boxLoginErr(int retCode);
    void userMessage(int retCode, QJsonArray userMessageObj);
    void replyViewUserMessage(int retCode);
    void queryParamByName(int retCode, QJsonArray arrParam);
    void fileSendReponse(QString strGUID, int nReponse);
    void fileSendRequest(QString strGUID, QString strFrom, QString strFilename, int nFileSize,
                         QString strFileDesc, QString strUrl, bool bP2P);
    void p2pConnected(QString strGUID, bool bConnected);
    void downloadFinish(QString strTag, bool bSuccess, QString strFilePath);
    void updateUserInfo(QString strTag, bool bSuccess, QString strFilePath);
    void uploadRequest(QString strGUID, QString strFilename, QString strFilePath, QString strMD5);
    void addSendFile(CSendFileItem item, bool bAppend);
    void addSendFiles(QList<CSendFileItem> listItems);
    void updateSendFile(CSendFileItem item);
    void removeSendFile(QString strGUID);
    void clearSendFiles();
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
    void replyGetHomePopUrl(int retCode, QVariantMap resultMap);
    void replyGetUserShareUrl(int retCode, QVariantMap resultMap);

private:
    void notAvailable(const char *request) const;

    CMainControllerConfig m_config;
};

#pragma once

#include "net/SendFileItem.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>
#include <qwindowdefs.h>

#include <functional>
#include <memory>

struct AutoLoginProfile;
class CAIGCController;
class CFrontendController;
class CKVAnimatedController;
class CKVAppSetting;
class CKVEduController;
class CKVPackageDownloadController;
class CKVSoundController;
class CKVSoundMaterial;
class CKVVPController;
class CKVVideoController;
class CMainController;
struct CMainControllerConfig;
class CMaterialController;
class CMultiPageController;
class CNewFeaturesGuideController;
class COpenPdfController;
class CPlatformAPI;
class CSendFileModel;
class CSlicingController;
class CTextToSpeechController;
class CURSaveTaskScheduler;
class CZoRTAIController;
class CZoScreenManage;
class CZoToolController;
class IAppWindowHost;

// The program's root object ("appInstance" in QML): it owns the platform
// facade, the network controller with its configuration, the phone-transfer
// list and the feature controllers for the whole run, holds the QML-facing
// login and phone-transfer state and hands messages to QML a moment later.
// Created on first use, initialised once by the entry point before the main
// window is built, released by the entry point after the event loop. GUI
// thread only.
//
// Online requests start here, never at the network controller: the instance
// adds the user token of the moment and forwards them; the answers come back
// as the network controller's signals and leave again as the instance's own
// signals of the same names, so QML and the controllers connect here alone.
//
// Sources: KVAppInstance.cpp (life cycle, timers, messages),
// KVAppInstanceState.cpp (QML properties and the phone-transfer settings),
// KVAppInstanceRelay.cpp (requests and answers of the network controller),
// KVAppInstanceTransfer.cpp (phone transfer).
class CKVAppInstance : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString appVersion READ appVersion NOTIFY appVersionChanged)
    Q_PROPERTY(QString username READ username WRITE setUsername NOTIFY usernameChanged)
    Q_PROPERTY(QString password READ password WRITE setPassword NOTIFY passwordChanged)
    Q_PROPERTY(QString qrcodeString READ qrcodeString NOTIFY qrcodeStringChanged)
    Q_PROPERTY(QString selectFile READ selectFile NOTIFY selectFileChanged)
    Q_PROPERTY(QStringList recentTarget READ recentTarget NOTIFY recentTargetChanged)
    Q_PROPERTY(QStringList localIPList READ localIPList NOTIFY localIPListChanged)
    Q_PROPERTY(int localIPIndex READ localIPIndex WRITE setLocalIPIndex NOTIFY localIPIndexChanged)
    Q_PROPERTY(int currentSendType READ currentSendType WRITE setCurrentSendType NOTIFY currentSendTypeChanged)
    Q_PROPERTY(QString currentTarget READ currentTarget WRITE setCurrentTarget NOTIFY currentTargetChanged)
    Q_PROPERTY(int autoReceive READ autoReceive WRITE setAutoReceive NOTIFY autoReceiveChanged)
    Q_PROPERTY(bool autoOpen READ autoOpen WRITE setAutoOpen NOTIFY autoOpenChanged)
    Q_PROPERTY(bool userLogined READ userLogined NOTIFY userLoginedChanged)
    Q_PROPERTY(bool userIMLogined READ userIMLogined NOTIFY userIMLoginedChanged)
    Q_PROPERTY(QString loginUserName READ loginUserName NOTIFY loginUserNameChanged)
    // The phone transfers (a CSendFileModel) for the transfer page.
    Q_PROPERTY(QObject *sendFileModel READ sendFileModelObject CONSTANT)

public:
    // Makes the network controller during init; null restores the standard
    // one. Lets another transport (or a recorder) stand in for the network.
    using MainControllerFactory = std::function<CMainController *(const CMainControllerConfig &)>;
    static void setMainControllerFactory(MainControllerFactory factory);

    static CKVAppInstance *GetInstance();
    // The instance when it exists; never creates it (for code that may run
    // after the entry point released it, such as the main window's teardown).
    static CKVAppInstance *existingInstance();
    static void ReleaseInstance();

    // Creates the owned objects and starts the user-message poll. Once, before
    // the main window is built.
    void init();
    void setArguments(const QStringList &arguments);
    QStringList arguments() const;

    // The main window; null once its widget is gone. Its program host goes to
    // the program controller.
    void setMainWindow(IAppWindowHost *window);
    IAppWindowHost *getMainWindow() const;
    // The main window's native handle, for the platform facade's notifications.
    void setMainWindowHandle(WId handle);
    WId mainWindowHandle() const;

    // Shows an information box in QML 100 ms later; a second call within that
    // time replaces the first message.
    void showDelayedMessage(const QString &title, const QString &text);
    // Installs a downloaded update. Desktop Linux installs updates through its
    // package manager: the file is left where it is and the program runs on.
    void StartUpgrade(const QString &installerPath);
    // Sets the highest user-message id seen back to 0 (called on logout).
    void resetUserMessages(bool bRequest);
    // ---- account (KVAppInstanceLogin.cpp) ----
    // Logs in with `username` and the MD5 digest of the Latin-1 bytes of the
    // `password` typed now; sends nothing without both, and refuses a password
    // Latin-1 cannot hold.
    Q_INVOKABLE void loginUser();
    // Asks for the logged-in user's information (nothing without a token).
    Q_INVOKABLE void getUserInfo();
    // Logs out here and leaves the relay server.
    Q_INVOKABLE void logoutUser();
    // Asks for the user's messages from id on; 0 only while none was seen.
    Q_INVOKABLE void getUserMessageList(int id = 0);
    Q_INVOKABLE void viewUserMessage(int id);
    // Stores the relay address and port and asks for a new connection.
    Q_INVOKABLE void reconnectServer();
    // The back end said the token expired: logged out here as by logoutUser.
    void expireLogin();
    // ---- network relay (KVAppInstanceRelay.cpp) ----
    // Asks the back end for a system parameter (answer: onQueryParamByName).
    void doQueryParamByName(const QString &name, const QString &systype);
    // Each request carries the user token read at the call (doGetHomePopUrl
    // none); the answer arrives as the signal named in its comment. A request
    // before init has nowhere to go and is dropped (logged).
    Q_INVOKABLE void doRetouchSkin(const QString &imgFile, int retouchDegree, int whiteningDegree); // replyRetouchSkin
    Q_INVOKABLE void doLiquifyFace(const QString &imgFile, int slimDegree);                         // replyRetouchSkin
    Q_INVOKABLE void doFaceBeauty(const QString &imgFile, int sharp, int smooth, int white);        // replyRetouchSkin
    Q_INVOKABLE void doFaceTidyup(const QString &imgFile, const QVariantList &param);               // replyRetouchSkin
    Q_INVOKABLE void doFaceMakeup(const QString &imgFile, int resourceType, int strength,
                                  int makeupType); // replyRetouchSkin
    Q_INVOKABLE void doGetAIGCStyleList(const QString &modelGroup = QString()); // replyAIGCStyleList
    Q_INVOKABLE void doGetAIGCRandom();                                         // replyAIGCRandom
    Q_INVOKABLE void doAIGCTxtGenerateImg(const QVariantMap &params);           // replyAIGCTxtGenerateImg
    Q_INVOKABLE void doAIGCImgGenerateImg(const QVariantMap &params);           // replyAIGCImgGenerateImg
    Q_INVOKABLE void doAIGCImgGenerateImgByTurbo(const QVariantMap &params);    // replyAIGCImgGenerateImgByTurbo
    Q_INVOKABLE void doAIGCExtrasImg(const QVariantMap &params);                // replyAIGCImgGenerateImgByExtras
    Q_INVOKABLE void doAIGCImgGenerateImgByPC(const QVariantMap &params);       // replyAIGCImgGenerateImgByPC
    Q_INVOKABLE void doAiRecognitionFilling(const QVariantMap &params);         // replyAiRecognitionFilling
    Q_INVOKABLE void doGetHomePopUrl(const QVariantMap &params);                // replyGetHomePopUrl
    Q_INVOKABLE void doGetUserShareUrl(const QVariantMap &params);              // replyGetUserShareUrl
    // Types 0 face separation, 1 stylisation, 2 cut-out, 3 super resolution,
    // 4 sky segmentation; the result goes to the main window.
    // False when there is no network controller to send it: no answer will come.
    Q_INVOKABLE bool doOnlineImageProcess(int nType, const QString &strJson);
    // The interval of the user-message poll in milliseconds.
    int userMessagePollInterval() const;

    // The source code this client puts into its requests.
    Q_INVOKABLE QString getBackEndSource() const;

    // Owned objects; null before init and after release.
    CPlatformAPI *getPlatformAPI() const;
    CMainController *getMainController() const;
    CSendFileModel *getSendFileModel() const;
    CKVEduController *getEduController() const;
    CKVSoundController *getSoundController() const;
    CKVSoundMaterial *getSoundMaterial() const;
    CKVVideoController *getVideoController() const;
    CKVVPController *getVPController() const;
    CTextToSpeechController *getTextToSpeechController() const;
    CKVAnimatedController *getAnimatedController() const;
    CKVPackageDownloadController *getPackageDownloadController() const;
    CAIGCController *getAIGCController() const;
    CMultiPageController *getMultiPageController() const;
    CFrontendController *getFrontendController() const;
    CZoToolController *getToolController() const;
    COpenPdfController *getOpenPdfController() const;
    CMaterialController *getMaterialController() const;
    CZoRTAIController *getRTAIController() const;
    CZoScreenManage *getScreenManage() const;
    CURSaveTaskScheduler *getURSaveTaskScheduler() const;
    CNewFeaturesGuideController *getNewFeaturesGuideController() const;
    CSlicingController *getSlicingController() const;

    // ---- QML properties (KVAppInstanceState.cpp) ----
    QString appVersion() const;
    QString username() const;
    void setUsername(const QString &name);
    QString password() const;
    void setPassword(const QString &password);
    QString qrcodeString() const;
    QString selectFile() const;
    QStringList recentTarget() const;
    QStringList localIPList() const;
    int localIPIndex() const;
    void setLocalIPIndex(int index);
    int currentSendType() const;
    void setCurrentSendType(int type);
    QString currentTarget() const;
    void setCurrentTarget(const QString &target);
    int autoReceive() const;
    void setAutoReceive(int mode);
    bool autoOpen() const;
    void setAutoOpen(bool open);
    bool userLogined() const;
    bool userIMLogined() const;
    QString loginUserName() const;

    // The network controller's receive folder; empty without the controller.
    QString getDownloadPath() const;

    // ---- phone transfer (KVAppInstanceTransfer.cpp) ----
    // Sends selectFile to currentTarget: directly (currentSendType 1) or over
    // the relay (0; a message and nothing sent while not registered there).
    Q_INVOKABLE void sendSelectedFile();
    // Answers an offer; an accepted relay offer is then downloaded.
    Q_INVOKABLE void acceptFile(QString strGUID, QString strFrom, bool bAccepted, bool bP2P, QString strFilename,
                                QString strURL = QString());
    Q_INVOKABLE void resetCurrentSend();
    // Without a change signal.
    Q_INVOKABLE void setFilePath(QString filePath);
    Q_INVOKABLE void clearFilePath();
    Q_INVOKABLE bool newDownload() const;
    Q_INVOKABLE void setNewDownload(bool isNew);
    // Remembers a phone account: newest first, at most 10, "anonymous" never.
    void addRecentTarget(const QString &account);
    QObject *sendFileModelObject() const;
    // Rebuilds the phone-pairing QR code text for the account (the caller
    // emits qrcodeStringChanged).
    void updateQrcodeString(const QString &account);

public slots:
    void onMsgboxTimeout();
    void onUserMessageTimeout();
    void onQueryParamByName(int retCode, const QJsonArray &arrParam);
    // Online image results belong to the main window; dropped while there is none.
    void onImageProcessResult(int nType, int nCode, const QString &strFilePath, const QString &strUrl);
    void onImageUserProcessResult(int nType, int nCode, const QJsonObject &arrParam);
    // ---- account and user messages (KVAppInstanceAccount.cpp) ----
    // The token is never written to the transfer settings nor logged.
    void onUserLogin(bool bSuccess, int nCode, QString strMsg, QString strLoginName, QString strToken);
    void onUserInfo(bool bSuccess, int nCode, QString strMsg, QString strLoginName);
    void onUserRegister(bool bSuccess, int errNo);
    void onUserUnregister(bool bSuccess, int errNo);
    // A login request that failed on the network (nCode != 0): a message box.
    void onBoxLoginErr(int nCode);
    void onUserMessage(int retCode, const QJsonArray &userMessageObj);
    void onReplyViewUserMessage(int retCode);
    // ---- phone transfer: the network controller's answers and transfer list ----
    void onFileSendReponse(QString strGUID, int nReponse);
    void onFileSendRequest(QString strGUID, QString strFrom, QString strFilename, int nFileSize,
                           QString strFileDesc, QString strUrl, bool bP2P);
    void onDownloadFinish(QString strTag, bool bSuccess, QString strFilePath);
    void onP2pConnected(QString strGUID, bool bConnected);
    void onAddSendFile(CSendFileItem item, bool bAppend);
    void onAddSendFiles(QList<CSendFileItem> listItems);
    void onUpdateSendFile(CSendFileItem item);
    void onRemoveSendFile(QString strGUID);
    void onClearSendFiles();
    void onUploadRequest(QString strGUID, QString strFilename, QString strFilePath, QString strMD5);
    void onUpdateUserInfo(QString strTag, bool bSuccess, QString strFilePath);

signals:
    void appVersionChanged();
    void usernameChanged();
    void passwordChanged();
    void qrcodeStringChanged();
    void selectFileChanged();
    void recentTargetChanged();
    void localIPListChanged();
    void localIPIndexChanged();
    void currentSendTypeChanged();
    void currentTargetChanged();
    void autoReceiveChanged();
    void autoOpenChanged();
    void userLoginedChanged();
    void userIMLoginedChanged();
    void loginUserNameChanged();

    void showMessageDialog(QString strTitle, QString strMessage);
    void queryParamByName(int retCode, QJsonArray arrParam);
    void replyRetouchSkin(int nCode, QJsonObject jsonObj);
    void replyAIGCStyleList(int retCode, QJsonObject jsonObj, QJsonArray arrStyle);
    void replyAIGCRandom(int retCode, QJsonObject jsonObj);
    void replyAIGCTxtGenerateImg(int retCode, QJsonObject jsonObj);
    void replyAIGCImgGenerateImg(int retCode, QJsonObject jsonObj);
    void replyAIGCImgGenerateImgByTurbo(int retCode, QVariantMap resultMap);
    void replyAIGCImgGenerateImgByExtras(int retCode, QVariantMap resultMap);
    void replyAIGCImgGenerateImgByPC(int retCode, QVariantMap resultMap);
    void replyAiRecognitionFilling(int retCode, QJsonObject jsonObj);
    void replyGetHomePopUrl(int retCode, QVariantMap resultMap);
    void replyGetUserShareUrl(int retCode, QVariantMap resultMap);
    void updateUserMessage(QJsonArray userMessageObj);
    void updateUserMessageStatus(bool bMsgNotRead);
    void downloadFinish(QString strTag, bool bSuccess, QString strFilePath);
    void iphoneSendEnd(QString apiType, int nReponse);
    void updateUserInfo(QString m_strUsername, bool bSuccess, QString strFilePath);

private:
    CKVAppInstance();
    ~CKVAppInstance() override;
    Q_DISABLE_COPY(CKVAppInstance)

    void readTransferSettings();
    void findLocalAddresses();
    void fillConfig();
    void createControllers();
    void setPollInterval(int milliseconds);
    void connectRelay();
    void connectAccount();
    void applyLoginAnswer(bool bSuccess, const QString &strLoginName);
    void acceptAutoLogin(const AutoLoginProfile &profile);
    // The network controller for a request; null (and logged) before init.
    CMainController *relayTarget(const char *request) const;
    QString userToken() const;

    struct Private;
    std::unique_ptr<Private> d;
};

#pragma once

#include <QJsonArray>
#include <QObject>
#include <QString>
#include <QStringList>
#include <qwindowdefs.h>

#include <memory>

class CAIGCController;
class CFrontendController;
class CKVAnimatedController;
class CKVAppSetting;
class CKVEduController;
class CKVMainWindow;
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

// The program's root object ("appInstance" in QML): it owns the platform
// facade, the network controller with its configuration, the phone-transfer
// list and the feature controllers for the whole run, holds the QML-facing
// login and phone-transfer state and hands messages to QML a moment later.
// Created on first use, initialised once by the entry point before the main
// window is built, released by the entry point after the event loop. GUI
// thread only.
//
// Sources: KVAppInstance.cpp (life cycle, timers, messages),
// KVAppInstanceState.cpp (QML properties and the phone-transfer settings).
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

public:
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

    void setMainWindow(CKVMainWindow *window);
    CKVMainWindow *getMainWindow() const;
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
    // Asks the back end for a system parameter (answer: onQueryParamByName).
    void doQueryParamByName(const QString &name, const QString &systype);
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
    // Rebuilds the phone-pairing QR code text for the account (the caller
    // emits qrcodeStringChanged).
    void updateQrcodeString(const QString &account);

public slots:
    void onMsgboxTimeout();
    void onUserMessageTimeout();
    void onQueryParamByName(int retCode, const QJsonArray &arrParam);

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
    void updateUserMessage(QJsonArray userMessageObj);

private:
    CKVAppInstance();
    ~CKVAppInstance() override;
    Q_DISABLE_COPY(CKVAppInstance)

    void readTransferSettings();
    void findLocalAddresses();
    void fillConfig();
    void createControllers();
    void setPollInterval(int milliseconds);

    struct Private;
    std::unique_ptr<Private> d;
};

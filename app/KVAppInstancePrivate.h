#pragma once

#include "app/KVAppInstance.h"

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <memory>

class CStartUpNotice;
class CTokenExpiryNotice;

class QSettings;

// The instance's state, shared by its source files.
struct CKVAppInstance::Private
{
    // Not owned.
    CKVAppSetting *setting = nullptr;
    // The window is used only while its widget lives.
    IAppWindowHost *mainWindow = nullptr;
    QPointer<QWidget> mainWindowWidget;
    WId mainWindowHandle = 0;

    // Owned, created by init in this order.
    CPlatformAPI *platformAPI = nullptr;
    CMainControllerConfig *config = nullptr;
    CSendFileModel *sendFileModel = nullptr;
    CMainController *mainController = nullptr;
    CKVEduController *eduController = nullptr;
    CKVSoundController *soundController = nullptr;
    CKVSoundMaterial *soundMaterial = nullptr;
    CKVVideoController *videoController = nullptr;
    CKVVPController *vpController = nullptr;
    CTextToSpeechController *textToSpeechController = nullptr;
    CKVAnimatedController *animatedController = nullptr;
    CKVPackageDownloadController *packageDownloadController = nullptr;
    CAIGCController *aigcController = nullptr;
    CMultiPageController *multiPageController = nullptr;
    CFrontendController *frontendController = nullptr;
    CZoToolController *toolController = nullptr;
    COpenPdfController *openPdfController = nullptr;
    CMaterialController *materialController = nullptr;
    CZoRTAIController *rtaiController = nullptr;
    CZoScreenManage *screenManage = nullptr;
    CURSaveTaskScheduler *urSaveTaskScheduler = nullptr;
    CNewFeaturesGuideController *newFeaturesGuideController = nullptr;
    CSlicingController *slicingController = nullptr;
    QSettings *transferSettings = nullptr;

    QStringList arguments;

    // QML properties.
    QString appVersion;
    QString username;
    QString password;
    QString qrcodeString;
    QString selectFile;
    QStringList recentTarget;
    QStringList localIPList;
    int localIPIndex = -1;
    int currentSendType = 0;
    QString currentTarget;
    int autoReceive = 2;
    bool autoOpen = true;
    bool userLogined = false;
    bool userIMLogined = false;
    QString loginUserName;

    // Phone transfer.
    QString receiveFolder;
    QString currentSendId;
    bool newDownload = false;

    // User messages: the highest id seen and the poll interval the back end
    // set (-1 while it set none).
    int maxMessageId = 0;
    int pollIntervalOverride = -1;

    QString delayedTitle;
    QString delayedText;
    QTimer msgboxTimer;
    QTimer userMessageTimer;
    // Tells the user and logs out when the back end says the token expired.
    std::unique_ptr<CTokenExpiryNotice> tokenExpiryNotice;
    // Takes the start-up thread's automatic login and update offer.
    std::unique_ptr<CStartUpNotice> startUpNotice;
};

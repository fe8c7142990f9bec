#pragma once

#include "ai/RealTimeAIGenerate.h"
#include "ai/ZoPosterController.h"

#include <QColor>
#include <QMap>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QSize>
#include <QVariantMap>

class CAIGCController;
class CAILargeWindowView;
class CAILivePreview;
class CAILoadingAnimationsDialog;
class CAITaskScheduler;
class CObjectListModel;
class CRealTimeAIGenerate;
class CShareAIPaintDlg;
class CZoScreenManage;
class IAIPaintHost;
class IDocument;
class IRealTimeAIHost;

// Real-time AI painting ("ZoRTAIController" in QML). While started, canvas
// changes (or the panel's generate button) become image-to-image requests
// through the task scheduler and the generation controller; the results show
// in the panel's preview dialogs, the live preview window, the large window
// beside the canvas and, in screen mode, full screen on a second display.
// The real-time state, seed and local modification live in each document's
// property bag, so switching documents stops, starts or keeps painting.
// Owns the scheduler, the panel, the preview windows, the projection window
// and the share poster. GUI thread.
class CZoRTAIController : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool isRTAIStarted READ isRTAIStarted NOTIFY sigRTAIStatusChanged)
    Q_PROPERTY(QString curSeedId READ getSeedId WRITE setSeedId NOTIFY useSeedIdChanged)
    Q_PROPERTY(bool isUseSeedKey READ getUseSeedKeyStatus WRITE setUseSeedKeyStatus NOTIFY useSeedKeyStatusChanged)
    Q_PROPERTY(int isDenoising READ getAIGCDenoising WRITE setAIGCDenoising NOTIFY denoisingChanged)

public:
    explicit CZoRTAIController(QObject *parent = nullptr);
    ~CZoRTAIController() override;

    // The window's services; null starts nothing.
    void setHost(IAIPaintHost *host);
    void setRealTimeHost(IRealTimeAIHost *host);
    IRealTimeAIHost *realTimeHost() const { return m_rtHost; }
    IAIPaintHost *paintHost() const { return m_host; }
    // Where the requests go; its replies come back here.
    void setAIGCController(CAIGCController *controller);
    CAIGCController *aigcController() const;
    // The display list of the projection.
    void setScreenManage(CZoScreenManage *screens);
    CZoScreenManage *screenManage() const { return m_screens; }

    bool isRTAIStarted() const { return m_started; }
    CAITaskScheduler *getAITaskScheduler() const { return m_scheduler; }
    CRealTimeAIGenerate *panel() const { return m_panel; }
    CAILivePreview *livePreview() const { return m_livePreview; }
    CShareAIPaintDlg *projectionWindow() const { return m_projection; }
    CAILargeWindowView *largeWindowView() const { return m_largeView; }
    CZoPosterController *posterController() { return &m_poster; }

    Q_INVOKABLE void start();
    Q_INVOKABLE void stop();
    Q_INVOKABLE void startScheduler(bool isNotifyUI = false);
    Q_INVOKABLE void stopScheduler();
    Q_INVOKABLE void pauseScheduler(bool isNotifyUI = false);
    Q_INVOKABLE void restartScheduler(bool isNotifyUI = false);
    Q_INVOKABLE void resumeScheduler(bool isNotifyUI = false);
    Q_INVOKABLE void addTask();
    Q_INVOKABLE bool isAutoModePaused() const;
    Q_INVOKABLE bool isAutoModeProcessing() const;
    Q_INVOKABLE bool isInManualMode() const;
    Q_INVOKABLE bool isInAutoMode() const;
    Q_INVOKABLE void showAILivePreview(const QString &resultThumbnailFilePath);
    Q_INVOKABLE void setDocInfoAigcState(bool bState);
    Q_INVOKABLE bool getDocInfoAigcState(IDocument *pDoc) const;
    // Documents created or opened: (null, null, true); a switch or a close
    // with another document left: (previous, current, false).
    Q_INVOKABLE void shoHideDocAigcDialog(IDocument *pOldDoc, IDocument *pNewDoc, bool bNewDoc = false);
    Q_INVOKABLE CObjectListModel *getTaskHistoryList() const;
    Q_INVOKABLE int getAIGCDenoising() const { return m_denoising; }
    Q_INVOKABLE void setAIGCDenoising(int value);
    Q_INVOKABLE QString getAIGCPrompt() const { return m_prompt; }
    Q_INVOKABLE void setAIGCPrompt(const QString &prompt);
    Q_INVOKABLE void setAigcQmlDialgName(const QString &qmlName) { m_dialogName = qmlName; }
    Q_INVOKABLE QString getAigcQmlDialgName() const { return m_dialogName; }
    Q_INVOKABLE bool checkQmlDialgHideOrNot(const QString &qmlName) const;
    Q_INVOKABLE bool gitQmlDialgVisibleState(const QString &qmlName) const;
    Q_INVOKABLE void showHideQmlDialg(bool bShow, const QString &qmlName = QString(), QPoint posCur = QPoint());
    Q_INVOKABLE void showHideAigcDialg(bool bShow);
    Q_INVOKABLE void showHideAigcAllDialg(bool bShow, bool m_bExitLarge = false, bool bPause = false);
    Q_INVOKABLE void showHideLoadingAnimations(bool bShow);
    Q_INVOKABLE bool getRTAIStatus() const { return m_started; }
    Q_INVOKABLE QString getSeedId() const { return m_seedId; }
    Q_INVOKABLE void setSeedId(const QString &seedId);
    Q_INVOKABLE bool getUseSeedKeyStatus() const { return m_useSeed; }
    Q_INVOKABLE void setUseSeedKeyStatus(bool useSeedKeyState);
    Q_INVOKABLE QString selectStyleName() const { return m_styleName; }
    Q_INVOKABLE QString selectStyleEName() const { return m_styleEName; }
    Q_INVOKABLE QString selectStyleImage() const { return m_styleImage; }
    Q_INVOKABLE void setSelectStyleName(const QString &name);
    Q_INVOKABLE void setSelectStyleEName(const QString &name);
    Q_INVOKABLE void setSelectStyleImage(const QString &image);
    Q_INVOKABLE void closeStyleList(bool ifClose);
    Q_INVOKABLE void setModeChanged(bool ifChanged);
    Q_INVOKABLE void notifyTaskSchedulerUndoRedoStatusChanged();
    void setSchedulerMode(int mode);
    void setTimerInterval(int interval);
    Q_INVOKABLE bool bSelectStyleIsFirst() const;
    Q_INVOKABLE void setHomeSwitchDoc(bool bHome) { m_homeSwitch = bHome; }
    Q_INVOKABLE bool getHomeSwitchDoc() const { return m_homeSwitch; }
    Q_INVOKABLE void setAigcListModelIndex(int currentIndex) { m_listIndex = currentIndex; }
    Q_INVOKABLE int getAigcListModelIndex() const { return m_listIndex; }
    Q_INVOKABLE void setAigcDialogChange(bool bChange) { m_dialogChange = bChange; }
    Q_INVOKABLE bool getAigcDialogChange() const { return m_dialogChange; }

    // The web page a start-up pop-up reply asks to open: an http or https
    // address with a host, else empty (logged).
    static QString popUpAddress(const QVariantMap &resultMap);

    // ---- result files (ZoRTAIControllerFiles.cpp) ----
    // The save folder + defalutName through the save dialog, its extension
    // fitted to the chosen filter; empty when cancelled.
    Q_INVOKABLE QString getSaveFilePath(const QString &defalutName);
    Q_INVOKABLE void setAppSaveDir(const QString &strFile);
    Q_INVOKABLE void asSaveImageFile(const QString &strFilePath, const QString &strNewPath);
    // (-1, -1) for an empty path, (0, 0) for a file that does not load.
    Q_INVOKABLE QSize getImageFileSize(const QString &strFilePath) const;
    Q_INVOKABLE QString genExpVideoFileName() const;
    QString getCloudUploadImagePath() const { return m_cloudUploadPath; }
    QString getImageFileAt(int index) const;
    QString previewImagePath() const { return m_previewImagePath; }
    // Saves the picture of source as target in the format its extension
    // names (BMP, JPG, PNG; PNG and ".png" appended without one); the path
    // written, or empty when nothing was.
    static QString saveImageAs(const QString &source, const QString &target);
    // name with its extension fitted to the suffixes of a filter
    // ("JPEG File(*.jpg *.jpeg)"): the first one added without an
    // extension, or put in place of one the filter does not list.
    static QString fitExtension(const QString &name, const QString &filter);

    // ---- screens and large window (ZoRTAIControllerScreens.cpp) ----
    Q_INVOKABLE void shareAIPainting(const QString &shareImagePath);
    Q_INVOKABLE void checkAvailableProjectionScreens();
    Q_INVOKABLE void showHideSettingDialog(bool bShow);
    Q_INVOKABLE void showSharePaintingDialog(int idxScreen, bool bShowUserName);
    Q_INVOKABLE void closeSharePaintingDialog(int idxScreen);
    Q_INVOKABLE bool getScreenMode() const { return m_screenMode; }
    Q_INVOKABLE void setScreenMode(bool bScreenMode);
    void reopenProjectionWindow();
    void resetScreenMode();
    Q_INVOKABLE void upLargeWindowShow();
    Q_INVOKABLE void setLargeWindowShow(bool bLargeWindow);
    Q_INVOKABLE bool getLargeWindowShow() const { return m_largeWindow; }
    Q_INVOKABLE void notifyExitLargeWindowShow();
    Q_INVOKABLE void toggleDocumentUpLargeWindow();
    Q_INVOKABLE void resizeWindowUpLargeWindow(bool bUp = true);
    Q_INVOKABLE QSize getLargeWindowViewSize() const;
    Q_INVOKABLE void notifyLargeWindowUpTopLeftPoint();
    Q_INVOKABLE void setDocumentLargeWindowLabel(bool bLargeWindow);
    Q_INVOKABLE bool getDocumentLargeWindowLabel() const;

    // ---- local modification: regenerate only the selection ----
    // "LocalModification" of the current document; false without one.
    Q_INVOKABLE bool getLocalModification() const;
    Q_INVOKABLE void setLocalModification(bool bModification);
    // The panel's switch: the page's selection highlight follows it (with a
    // warning when there is no selection), then the property is written.
    Q_INVOKABLE void localModificationSwitch(bool bSwitch);
    Q_INVOKABLE void setLocalModificationSelectionShowMode(bool bShow);
    // The current page has a selection rectangle of some width and height.
    Q_INVOKABLE bool checksCurrentDocumentSelection() const;
    Q_INVOKABLE void switchToolsCheckOpenLocalModification();
    // The current page's selection mask (longer side at most 1280) as a
    // content-named JPEG in the data folder's "tmp/"; empty without a mask or
    // when it could not be written (logged).
    QString outputSelectedMaskFile();

public slots:
    void onDialogClose();
    void onNotifyAddTaskForTimeIntervalUpdate();
    void onNotifyProcessTask(int requestType, const QVariantMap &requestData);
    void onReplyAIGCImgGenerateImgByPC(int nCode, const QVariantMap &resultMap);
    void onReplyAIGCImgGenerateImgByTurbo(int nCode, const QVariantMap &resultMap);
    void onReplyAIGCImgGenerateImgByExtras(int nCode, const QVariantMap &resultMap);
    void onNotifyResultImageFinished(const QString &action, const QString &resultImageFilePath);
    void onNotifyAutoModePaused();
    void onReplyGetHomePopUrl(int retCode, const QVariantMap &resultMap);
    void onNotifyPaintPoster(const QVariantMap &param);
    void onPosterFinished(const QVariantMap &parameter);
    void onPosterFailed();
    void onLocalModificationChanged(bool bModification);

signals:
    void sigRTAIStatusChanged();
    void useSeedStateChanged();
    void useSeedIdChanged();
    void useSeedKeyStatusChanged();
    void modeChanged();
    void selectStyleNameChanged();
    void selectStyleENameChanged();
    void selectStyleImageChanged();
    void styleClosed();
    void notifyResultImageFinished();
    void notifyResultUserShareUrl(QString shareurl);
    void notifyFailedUserShare();
    void notifySuccessUserSharePoster(QString posterPath);
    void notifyShareAIPainting(QString shareImagePath);
    void notifyUpdateMultiScreenMode(bool bMultiScreenMode);
    void localModificationChanged();
    void notifyLargeWindowShow(bool bWindow);
    void notifyUpLargeWindow(bool bUp);
    void notifyExitLargeWindow();
    void notifyUpImagePos(int xOffset, int yOffset);
    void notifyLargeWindow(bool bLargeWindow);
    void denoisingChanged();
    void notifyInitImagePos();
    void notifySourceChangedImagePos();
    void notifyIndexChangedImagePos(int imageIndex);
    // The panel's switch follows the document's value.
    void notifyLocalModificationSwitch(bool bModification);
    // The start-up pop-up page, for the web front (the application instance
    // connects it): url in a window of width x height.
    void requestScalablePopWindow(const QString &url, int width, int height);

private:
    void restoreSavedStyle();
    // The error report of a generation reply.
    void reportReply(int nCode, const QVariantMap &resultMap);
    void onGenerationReply(int nCode, const QVariantMap &resultMap);
    void setLargeWindowFlag(bool flag);
    void saveResultAs(const QString &path);
    // The work area's side of the large window: the canvas gives up the
    // right half to the result view, or takes it back.
    void layOutLargeWindow(bool show);
    void refreshLargeWindow();

    bool m_started = false;
    CAILivePreview *m_livePreview = nullptr;
    QPointer<CRealTimeAIGenerate> m_panel;
    CAITaskScheduler *m_scheduler;
    int m_denoising = 50;
    QString m_prompt;
    QString m_dialogName = QStringLiteral("KvAIGCPreviewDialog.qml");
    CAILoadingAnimationsDialog *m_loading = nullptr;
    bool m_modeChanged = false;
    QString m_styleName;
    QString m_styleEName;
    QString m_styleImage;
    QString m_savedStyleName;
    QString m_savedStyleEName;
    QString m_savedStyleImage;
    bool m_styleClosed = false;
    QString m_cloudUploadPath;
    CZoPosterController m_poster;
    QString m_previewImagePath;
    QString m_seedId;
    bool m_useSeed = false;
    bool m_largeWindow = false;
    bool m_dialogChange = true;
    QMap<QString, QVariant> m_largeWindowLabels;
    CShareAIPaintDlg *m_projection = nullptr;
    CAILargeWindowView *m_largeView = nullptr;
    bool m_screenMode = false;
    int m_screenIndex = -1;
    const QColor m_highlight{2, 122, 255, 76};
    bool m_homeSwitch = false;
    int m_listIndex = -1;

    IAIPaintHost *m_host = nullptr;
    IRealTimeAIHost *m_rtHost = nullptr;
    QPointer<CAIGCController> m_aigc;
    CZoScreenManage *m_screens = nullptr;
};

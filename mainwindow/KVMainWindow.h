#pragma once

#include <framework/IFrameworkNotify.h>
#include <kvpainter/IBrushPreviewCallback.h>

#include "app/AppWindowHost.h"
#include "canvas/CanvasInputLimits.h"
#include "canvas/CanvasViewHost.h"
#include "canvas/CustomPainterController.h"
#include "document/ChooseLayerHost.h"
#include "document/LayerListHost.h"
#include "formats/PsdPluginHost.h"
#include "imaging/ToningHost.h"
#include "ui/CurvesHost.h"
#include "ui/DialogPageFlag.h"
#include "ui/EyedropperHost.h"
#include "ui/RulerHost.h"
#include "ui/ToolPaletteHost.h"
#include "vpfront/ProgramHost.h"

#include <QColor>
#include <QCursor>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMouseEvent>
#include <QPoint>
#include <QRect>
#include <QPointF>
#include <QSize>
#include <QQuickImageProvider>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>
#include <QWidget>

#include <functional>
#include <memory>

class CBaseObject;
class CCanvasGeometryController;
class CImageWarpController;
class CChannelListController;
class CColorSpaceController;
class COnlineBrowseList;
class CDrawPanel;
class CShortCutKeyManage;
class QImageEx;
class QWindow;
class QGraphicsScene;
class CKVGraphicsView;
class CKVMainWindowPrivate;
class CKVRootObject;
class CKvLayerStyleUIControl;
class CKVSingleInstanceReceiver;
class CLayerListController;
class QGraphicsView;
class CObjectListModel;
class CKvChannelUIControl;
class IDocument;
class IFramework;
class IKvPage;
class QQmlContext;
class QQmlEngine;
class QQuickWidget;
class QPrinter;
class QRectF;
class QSize;
class QSizeF;
class WatermarkImageProvider;
class COpenPdfController;
class CAdvanceRawReader;
class CImageEffectWorker;
class CKvWarpUIControl;

// The program's one central window. It hosts the QML front end, is the
// framework's notification sink, serves the "CodeImg" images and owns the brush
// engine controller and the window-side controllers and workers.
//
// This header is the only file the subsystems share; each implements the
// members of its concern in its own folder. The window's state lives in
// CKVMainWindowPrivate (mainwindow/KVMainWindowPrivate.h), grouped by concern.
// Sources here: KVMainWindow.cpp (construction and teardown),
// KVMainWindowConstruct.cpp (service wiring, auxiliary windows, tool cursors),
// KVMainWindowQml.cpp (main view, context properties, list models),
// KVMainWindowRecords.cpp (property records), KVMainWindowNotify.cpp and
// KVMainWindowNotifyHost.cpp (framework notifications, held by
// CFrameworkNotifyController in app/),
// KVMainWindowNotifyTargets.cpp (operations those notifications reach),
// KVMainWindowObjects.cpp (current page and object helpers),
// KVMainWindowStartup.cpp (files named at start-up, single-instance hand-off),
// KVMainWindowView.cpp (canvas views and zoom), KVMainWindowCanvasInput.cpp
// (canvas input, cursors, eyedropper),
// KVMainWindowUndo.cpp (undo, redo, history), KVMainWindowSelection.cpp
// (selection tracking),
// KVMainWindowDialogs.cpp (QML dialog host), KVMainWindowMessages.cpp (message
// boxes), KVMainWindowProgress.cpp (progress pages), KVMainWindowDocuments.cpp,
// KVMainWindowLoad.cpp, KVMainWindowNewDocument.cpp and
// KVMainWindowOpenOptions.cpp (documents: opening, loading, new, pages, closing).
class CKVMainWindow : public QWidget,
                      public IFrameworkNotify,
                      public QQuickImageProvider,
                      public IBrushPreviewCallback,
                      public IAppWindowHost,
                      public ICanvasViewHost,
                      public ILayerListHost,
                      public IChooseLayerHost,
                      public IToningHost,
                      public IRulerHost,
                      public IEyedropperHost,
                      public ICurvesHost,
                      public IToolPaletteHost,
                      public IProgramHost,
                      public ICustomPainterHost,
                      public IPsdPluginHost
{
    Q_OBJECT

    // Records shared with QML (string-keyed maps); a write from QML merges keys.
    Q_PROPERTY(QVariantMap docInfo READ docInfo WRITE setDocInfo NOTIFY updateDocInfo)
    Q_PROPERTY(QString curDirectory READ curDirectory WRITE setCurDirectory NOTIFY updateFolderInfo)
    Q_PROPERTY(QVariantMap colorInfo READ colorInfo WRITE setColorInfo NOTIFY updateColorInfo)
    Q_PROPERTY(QVariantMap runCache READ runCache WRITE setRunCache NOTIFY updateRunCache)
    Q_PROPERTY(QVariantMap objInfo READ objInfo WRITE setObjInfo NOTIFY updateObjInfo)
    Q_PROPERTY(QVariantMap shapeAttribute READ shapeAttribute WRITE setShapeAttribute NOTIFY updateShapeAttribute)
    Q_PROPERTY(QVariantMap textAttribute READ textAttribute WRITE setTextAttribute NOTIFY updateTextAttribute)
    Q_PROPERTY(QVariantMap arttextAttribute READ arttextAttribute WRITE setArttextAttribute NOTIFY updateArtTextAttribute)
    Q_PROPERTY(QVariantMap phantomAttribute READ phantomAttribute WRITE setPhantomAttribute NOTIFY updatePhantomAttribute)
    Q_PROPERTY(QVariantMap penAttribute READ penAttribute WRITE setPenAttribute NOTIFY updatePenAttribute)
    Q_PROPERTY(QVariantMap userOperRecord READ userOperRecord WRITE setUserOperRecord NOTIFY updateUserOperRecord)
    Q_PROPERTY(QVariantMap shadowAttribute READ shadowAttribute WRITE setShadowAttribute NOTIFY updateShadowAttribute)
    Q_PROPERTY(QString saveDirectory READ saveDirectory WRITE setSaveDirectory NOTIFY updateSaveFolderInfo)
    Q_PROPERTY(QVariantMap selectionInfo READ selectionInfo NOTIFY selectionInfoChanged)
    Q_PROPERTY(bool isEnglishSystem READ isEnglishSystem NOTIFY isEnglishSystemChanged)
    Q_PROPERTY(int layerMaskEditState READ layerMaskEditState WRITE setLayerMaskEditState NOTIFY layerMaskEditStateChanged)
    Q_PROPERTY(int layerMaskType READ layerMaskType WRITE setLayerMaskType NOTIFY layerMaskTypeChanged)

    // Edition switches and window state.
    Q_PROPERTY(bool isEduVersion READ isEduVersion NOTIFY updateIsEduVersionChanged)
    Q_PROPERTY(bool isEnableEnglishObj READ isEnableEnglishObj NOTIFY updateIsEnableEnglishObjChanged)
    Q_PROPERTY(bool isEnableVideoObj READ isEnableVideoObj NOTIFY updateIsEnableVideoObjChanged)
    Q_PROPERTY(bool isEnableEqscribeObj READ isEnableEqscribeObj NOTIFY updateIsEnableEqscribeObjChanged)
    Q_PROPERTY(bool isEnableVisualProgramming READ isEnableVisualProgramming NOTIFY updateIsEnableVisualProgrammingChanged)
    Q_PROPERTY(bool isEnableObjectMotion READ isEnableObjectMotion NOTIFY updateIsEnableObjectMotionChanged)
    Q_PROPERTY(bool isEnableSound READ isEnableSound NOTIFY updateIsEnableSoundChanged)
    Q_PROPERTY(bool supportVideoExport READ supportVideoExport NOTIFY supportVideoExportChanged)
    Q_PROPERTY(bool isBeMaximized READ isBeMaximized NOTIFY updateIsBeMaximizedChanged)
    Q_PROPERTY(QVariantList eduObjValue READ eduObjValue NOTIFY eduObjValueChanged)
    Q_PROPERTY(QVariantList eduObjSettingList READ eduObjSettingList NOTIFY eduObjSettingListChanged)
    Q_PROPERTY(QVariantList motionSettingList READ motionSettingList NOTIFY motionSettingListChanged)
    Q_PROPERTY(QVariantList iconModelList READ iconModelList NOTIFY iconModelListChanged)
    Q_PROPERTY(QVariantList adjustPenModelList READ adjustPenModelList NOTIFY adjustPenModelListChanged)
    Q_PROPERTY(int playRangeFrom READ playRangeFrom WRITE setPlayRangeFrom NOTIFY playRangeFromChanged)
    Q_PROPERTY(int playRangeTo READ playRangeTo WRITE setPlayRangeTo NOTIFY playRangeToChanged)
    Q_PROPERTY(int playRangeMax READ playRangeMax NOTIFY playRangeMaxChanged)
    Q_PROPERTY(bool eraseMode READ eraseMode NOTIFY eraseModeChanged)
    Q_PROPERTY(int selectObjCount READ selectObjCount NOTIFY selectObjCountChanged)
    Q_PROPERTY(int selectObjCountForStyle READ selectObjCountForStyle NOTIFY selectObjCountChanged)
    Q_PROPERTY(bool selectObjCanDelete READ selectObjCanDelete NOTIFY selectObjCanDeleteChanged)
    Q_PROPERTY(bool isSignOrBezierpen READ isSignOrBezierpen NOTIFY toolOrObjectChanged)
    Q_PROPERTY(bool isVectorObject READ isVectorObject NOTIFY vectorObjectChanged)
    Q_PROPERTY(int vpAnimatedType READ vpAnimatedType WRITE setVpAnimatedType NOTIFY vpAnimatedTypeChanged)
    Q_PROPERTY(bool hideVPPanel READ hideVPPanel NOTIFY hideVPPanelChanged)
    Q_PROPERTY(bool extendVPPanel READ extendVPPanel WRITE setExtendVPPanel NOTIFY extendVPPanelChanged)
    Q_PROPERTY(bool supportFillCanvas READ supportFillCanvas NOTIFY supportFillCanvasChanged)
    Q_PROPERTY(bool supportCopyObjs READ supportCopyObjs NOTIFY supportCopyObjsChanged)
    Q_PROPERTY(QString oemString READ oemString NOTIFY oemStringChanged)
    Q_PROPERTY(bool isPerspectiveWarp READ isPerspectiveWarp NOTIFY isPerspectiveWarpChanged)
    Q_PROPERTY(bool hasGuide READ hasGuide NOTIFY hasGuideChanged)
    Q_PROPERTY(bool hasCutSlice READ hasCutSlice NOTIFY hasCutSliceChanged)
    Q_PROPERTY(int mainPageIndex READ mainPageIndex NOTIFY mainPageChanged)

public:
    explicit CKVMainWindow(QWidget *parent = nullptr);
    ~CKVMainWindow() override;

    // The window being built or alive; null before the first and after its destruction.
    static CKVMainWindow *mainWindow();
    // Id of the registered window message of the single-instance hand-off.
    static unsigned registeredMessageId();
    // The window as the widget each host interface hands out.
    QWidget *windowWidget() override;

    // Step of the numeric spin controls in QML for a value of this size.
    Q_INVOKABLE int getNumberStep(int curNumber);

    // ---- files named at start-up (KVMainWindowStartup.cpp) ----
    // Opens the supported files of the list (after the start-up actions had their say).
    void processArgument(const QStringList &arguments);
    // Opens, once per window, the documents the framework wants reopened.
    void processStartupFiles();
    // Runs nested event loops until the process-argument wait flag is cleared.
    void waitProcessArgument();
    // Only clears the wait flag (true keeps a set flag set, never sets a clear one).
    Q_INVOKABLE void setProcessArgumentWait(bool bWait);
    bool isProcessArgumentWait() const;
    // The start-up actions: an action name as first argument, files after it.
    // True when the name is one of them (the action has been dealt with).
    // Online actions run only after the user confirmed them in this window.
    bool processArgumentAction(const QStringList &arguments);
    // Set by the entry point once the command-line files were handed over.
    void setStartupComplete(bool complete);
    bool isStartupComplete() const;
    // Receives the files of a later start of the program (owned by the window).
    CKVSingleInstanceReceiver *singleInstanceReceiver() const;

    // ---- QML dialog host (KVMainWindowDialogs.cpp) ----
    // Opens (or shows again) the page "qrc:///qml/" + qmlName. strPageData is
    // the caller's part of the page data, built with KvPageData::build.
    Q_INVOKABLE void showDialog(const QString &qmlName, const QString &strPageData, bool modalDialog, int x, int y,
                                int width, int height, bool bTop = true);
    // showDialog over the window's whole size (width and height are ignored).
    Q_INVOKABLE void doShowDialog(const QString &qmlName, const QString &strPageData, bool modalDialog, int x,
                                  int y, int width, int height, bool bTop = true);
    Q_INVOKABLE void showOnePic();
    // Closes the page; a caller waiting for it gets results. An empty name
    // closes every page but the progress page and the AI pages.
    Q_INVOKABLE void closeDialog(const QString &qmlName, const QVariantMap &results = QVariantMap()) override;
    Q_INVOKABLE void moveDialog(const QString &qmlName, int x_offset, int y_offset);
    Q_INVOKABLE void resizeDialog(const QString &qmlName, int x_offset, int y_offset, int w_offset, int h_offset);
    Q_INVOKABLE QPointF getQmlDialogPos(const QString &qmlName) const;
    // Runs a nested event loop until this page closes and answers its own
    // "modal_result" (empty when it closed without one or is not open).
    QString waitDialogResult(const QString &qmlName);
    // The same wait, answering the page's whole result map (its values besides
    // "modal_result"); empty when it closed without results or is not open.
    QVariantMap waitDialogResultMap(const QString &qmlName);
    bool hasVisibleDialog() const;
    // The page's view and container while it is open; null otherwise.
    QQuickWidget *dialogView(const QString &qmlName) const;
    QWidget *dialogContainer(const QString &qmlName) const;
    // Shortcuts are off while certain pages and every widget message box are up.
    bool isShortcutEnabled() const;
    // Pages whose being open other features test: raised when the page opens,
    // lowered when it closes (the page controller's table).
    using DialogFlag = DialogPageFlag;
    bool isDialogFlagSet(DialogFlag flag) const;
    // Raised by the close-time save prompt while it is up.
    void setSavePromptShowing(bool showing);
    // A temporary file of the puzzle page, deleted when the page closes.
    void addPuzzleTempFile(const QString &path);
    // The picture provider a page got when it opened ("WatermarkImage",
    // "CropPreviewImage", "WatermarkPreviewImage", "ShowBigPic",
    // "ColorLevelImage"); null while that page is not open.
    WatermarkImageProvider *dialogImageProvider(const QString &providerName) const;
    // The levels dialog's histogram picture of a channel.
    Q_INVOKABLE void updateColorLevelImage(int index);
    // ---- levels, threshold and photo-adjust dialogs (KVMainWindowLevels.cpp, KVMainWindowAdjustLayers.cpp) ----
    Q_INVOKABLE void showColorLevelDialog();
    // Whether this build ships the dialog page; where it does not, the user
    // is told so (a toast) and false is the answer.
    Q_INVOKABLE bool offerDialogPage(const QString &qmlName);
    Q_INVOKABLE void doColorLevel(const QVariantMap &parameters);
    Q_INVOKABLE void doAutoColorLevel();
    // Emits notifyPercentage with the shares of pixels around the input markers.
    Q_INVOKABLE void updateColorLevelPercentage(int channel, int low, int gama, int high);
    Q_INVOKABLE QVariantMap getAutoBrightContrastValue();
    Q_INVOKABLE void doAutoBinarization();
    Q_INVOKABLE void doColorBinary(const QVariantMap &parameters);
    Q_INVOKABLE int getImageDivideValue();
    Q_INVOKABLE void upBinarizationOutColor();
    // The level dialogs' channel list; withGray adds the grey entry to an RGB list.
    Q_INVOKABLE QStringList getChannelNames(bool withGray = true);
    // "curve", "hue" or "color balance": opens that photo-adjust dialog.
    Q_INVOKABLE void openObjectPhotoFunc(const QString &funcName);
    bool pushOtherParamCommand(CKVRootObject *obj, const QVariantMap &after, const QVariantMap &before,
                               int kind);
    void updateLayerThumbnail(CKVRootObject *obj);

    // ---- message boxes (KVMainWindowMessages.cpp) ----
    // Button sets "OK", "OKCANCEL", "YESNO", "YESNOCANCEL", "SMB_YESOPEN"; icons
    // "ERROR", "QUESTION", "WARNING", "INFO". Answers 0 Yes/OK, 1 No, 2 Cancel
    // (also Escape, and at once while another box is up), 3 closed, 4 Open.
    Q_INVOKABLE int showMessage(const QString &msgTitle, const QString &msgContent,
                                const QString &strType = QStringLiteral("OK"),
                                const QString &strIcon = QStringLiteral("INFO"));
    int showMsgBox(const QString &title, const QString &text, int buttons, int icon) override;
    bool isMessageBoxShowing() const;
    // Shows the QML message page (types "info", "warning", "toast", "yes_no")
    // and returns at once; follow with waitDialogResult("KvMessageDialog.qml")
    // to wait. silentAnswer drops the page's answer, else the handler set
    // by setMessageAnswerHandler gets it.
    void showQmlMessage(const QString &title, const QString &text, const QString &type, bool silentAnswer);
    void setMessageAnswerHandler(std::function<void(const QString &)> handler);
    // Tells the user that a file could not be read (kind 0: its folder is missing).
    void showFileErrorMessage(const QString &path, int kind);
    Q_INVOKABLE QVariantMap getMessageboxParam() const;
    void setMessageboxParam(const QString &key, const QVariant &value);
    Q_INVOKABLE void messageboxDoModal(const QString &result);
    Q_INVOKABLE void showMessageInfo();
    CObjectListModel *userMessageModel() const;

    // ---- account, messages, sharing, uploads and cloud print (KVMainWindowAccount.cpp) ----
    Q_INVOKABLE void showWeChatLogin();
    Q_INVOKABLE void saveUserPassword(const QString &userName, const QString &userPwd);
    Q_INVOKABLE QVariantMap getUserNamePassword(int day = 30);
    Q_INVOKABLE void showMyInfo();
    Q_INVOKABLE void share();
    Q_INVOKABLE void upload();
    Q_INVOKABLE void checkShareDir();
    Q_INVOKABLE QString doPageMoreImageGetfileOne();
    Q_INVOKABLE bool createShareLink(const QString &localFilePath, int nPeriod);
    Q_INVOKABLE bool uploadToAlbum(const QString &localFilePath, const QString &photoName, int albumId);
    Q_INVOKABLE bool getAlbumList();
    Q_INVOKABLE bool userFeedback(const QString &feedbackJsonStr);
    Q_INVOKABLE QString createCloudPrintFile();
    Q_INVOKABLE QString doQXSDKToken();
    // The social login page's user information, from the bridge of view.
    void onWeChartLogin(const QString &jsonUserInfo, const QObject *view);

    // ---- partner platform windows (KVMainWindowPartner.cpp) ----
    Q_INVOKABLE void showSallowenSystem(const QString &strClassType);
    Q_INVOKABLE void loadSallowenSystem();
    Q_INVOKABLE void execSallowenSystem();
    Q_INVOKABLE bool isSallowenDialog();
    Q_INVOKABLE void onLoginSallowenSystem();
    Q_INVOKABLE void offLoginSallowenSystem();
    Q_INVOKABLE void showHomeSallowenSystem(bool bReload = false, bool bShow = true);
    // "resources" while the search dialog runs, else "home".
    Q_INVOKABLE QString getInputType();
    void raiseVisibleDialogs();
    // A picture a partner page clicked, downloaded for the selected object.
    void onClickUrl(const QString &imageType, const QString &imageUrl);
    // False when the data folder's drive has less than 1 GiB free (after a
    // warning page when warn is true).
    bool checkDiskSpace(bool warn);
    // Asks whether to apply the pending perspective warp; false when the user
    // closed the question without answering (the caller then stops).
    bool askApplyPerspective();
    // Set by the perspective-warp command while a warp waits, with its kind:
    // "yes" then confirms it (doPerspectiveWarp 3) for kind 2, else cancels it (0).
    void setPendingPerspectiveWarp(int kind);
    void clearPendingPerspectiveWarp();

    // ---- progress pages (KVMainWindowProgress.cpp) ----
    void showProgressDialog(int kind);
    Q_INVOKABLE int getProgressDialogType() const;
    bool isProgressDialogVisible() const override;
    Q_INVOKABLE void cancelProgressDialog(const QString &qmlName);
    Q_INVOKABLE void cancel_load_image();
    // Loaders set it when they start and stop at their next check once it is clear.
    void setLoadingGoesOn(bool goesOn);
    bool isLoadingGoesOn() const;
    // The puzzle image item no longer wants this picture: its big-image
    // scaling, if still running, ends at once with an empty result.
    Q_INVOKABLE void cancelLoadImage(const QString &sourceId);
    // The puzzle's big-image scalings stay registered until they finish.
    void addPendingScaling(const QString &sourceId, std::function<void()> cancel);
    void removePendingScaling(const QString &sourceId);

    // ---- image adjustments and effects (KVMainWindowImageEffects.cpp) ----
    // Each doImage... member writes one image-effect command and hands it to
    // the image-effect worker (or, the direct ones, applies it at once) for the
    // first selected object of the current page. Nothing happens without a
    // framework object. closeQmlName: the dialog to close on "confirm" and
    // "cancel" before the effect is committed.
    Q_INVOKABLE void doImageGrey();
    Q_INVOKABLE void doImageColorBalana(int RedOffset, int GreenOffset, int BlueOffset,
                                        const QString &action = QStringLiteral("confirm"));
    Q_INVOKABLE void doImageBrightnessAndContrast(int iBrightness, double dContrast, const QString &action,
                                                  const QString &closeQmlName = QString());
    Q_INVOKABLE void doImageBlur(const QString &color, int iDepth, int iSharpSeq, const QString &action,
                                 const QString &closeQmlName = QString());
    Q_INVOKABLE void doImageOtherFilter(int nPara);
    Q_INVOKABLE void doImageFilter();
    Q_INVOKABLE void doImageSharp();
    Q_INVOKABLE void doImageEffect(const QString &strEffectId, int iPara, const QString &action = QString(),
                                   const QString &closeQmlName = QString());
    Q_INVOKABLE void doImageEffectForSpreadImage(int iPara, const QString &action = QStringLiteral("confirm"));
    Q_INVOKABLE void doImageEffectForRippleImage(qlonglong lPhase, qlonglong lCycle, qlonglong lSwing, int nMode = 0,
                                                 const QString &action = QStringLiteral("confirm"));
    Q_INVOKABLE void doImageEffectForSpiralImage(double mAngle, const QString &action = QStringLiteral("confirm"));
    Q_INVOKABLE void doImageEffectForRotate3DImage(double dAngle, qlonglong lThick, bool bHori,
                                                   const QString &action = QStringLiteral("confirm"));
    Q_INVOKABLE void doImageEffectForRollImage(int x_offset, int y_offset,
                                               const QString &action = QStringLiteral("confirm"));
    Q_INVOKABLE void doImageEffectForMosaicImage(int nXDegree, int nYDegree,
                                                 const QString &action = QStringLiteral("confirm"));
    Q_INVOKABLE void doImageEffectForWind(int iWindPower, int iWindDirection,
                                          const QString &action = QStringLiteral("confirm"));
    Q_INVOKABLE void doImageEffectForShake(int iXOffset, int iYOffset,
                                           const QString &action = QStringLiteral("confirm"));
    Q_INVOKABLE void doImageUSMsharpen(int radius, double amount, int threshold, const QString &action = QString());
    Q_INVOKABLE void doImageMoresharpen(int percent, const QString &action = QString());
    Q_INVOKABLE void doImageEdgesharpen(double radius, const QString &action = QString());
    Q_INVOKABLE void doImageHSL(const QString &color, int iMode, int iRate,
                                const QString &action = QStringLiteral("confirm"));
    Q_INVOKABLE void doImageHSLAdjust(const QVariantList &hMinLeft, const QVariantList &hMaxLeft,
                                      const QVariantList &hMinRight, const QVariantList &hMaxRight,
                                      const QVariantList &hRate, const QVariantList &sRate, const QVariantList &lRate,
                                      bool colorize, const QString &action, const QString &closeQmlName = QString());
    Q_INVOKABLE void doImageColorBalance(int cyan_midtones, int magenta_midtones, int yellow_midtones,
                                         int cyan_shadows, int magenta_shadows, int yellow_shadows,
                                         int cyan_highlights, int magenta_highlights, int yellow_highlights,
                                         bool preserve_luminosity, const QString &action = QStringLiteral("confirm"),
                                         const QString &closeQmlName = QString());
    // ---- parameter dialogs of the effect list (KVMainWindowSpecialEffects.cpp) ----
    Q_INVOKABLE void showSpecialEffectDialog(QString strEid);
    // False for a filter whose command the installed G'MIC library lacks (lists leave it out).
    Q_INVOKABLE bool isEffectAvailable(QString strEid);
    Q_INVOKABLE void showSpecialEffectWithAnchorPoint(QString strEid);
    Q_INVOKABLE void doPreviewBlur(QString strEid);
    Q_INVOKABLE void doFocusBlur(QVariantMap parameters);
    Q_INVOKABLE void doImageGmicFilter(QString gmicCommand, QString action = QStringLiteral("confirm"),
                                       QString filter = QString());
    Q_INVOKABLE void doGmicEffect(QVariantMap parameters);
    Q_INVOKABLE void closeGmicPainter();
    Q_INVOKABLE void doImageStylize(int stylizeType, bool isCustom, QString stylize, int stylizeMixedValue,
                                    int stylizeColorValue, QString action, bool bBackground = false,
                                    int nWidth = 4096, int nHeight = 4096);
    Q_INVOKABLE QString stylize_preview_path();
    // The back end's stylize job (a confirmed online stylize).
    void doOnlineImageStylize(const QVariantMap &parameters);
    // "confirm" and "cancel" close the dialog qmlName (the frosted-glass page
    // closes itself) and let the event loop run once.
    void closeEffectDialog(const QString &action, const QString &qmlName);
    // The selection's pixel count, else the target's width x height.
    double effectPixelCount(CKVRootObject *target) const;
    void showTooManyPixels();
    bool refuseMissingEffect(const QString &eid);
    void mergeRotationBeforeEffect();
    // The worker's entry for controllers that write their own commands.
    void passImageEffect(const QByteArray &command, const QString &action, bool lazy);
    bool applySpecialProperty(CKVRootObject *target, int propertyId, QByteArray &bytes, bool flag, bool confirm);
    CImageEffectWorker *imageEffectWorker() const;
    // Makes the effect worker over the window's image worker thread.
    void setUpImageEffectWorker();
    // Makes the image-effect controllers and their window side (construction).
    void createImageEffectControllers();
    // Set while a confirming effect apply runs: its progress shows the busy page.
    void setEffectConfirm(bool on);
    bool isEffectConfirm() const;
    // The thumbnail of an "effect?effectid=..." address for the selected picture.
    void processThumbImage(QImage *out, const QString &id);
    // Blend-mode combo boxes: the 13 entries, the stored name of an entry and
    // the entry of a stored name.
    Q_INVOKABLE QVariantList getMixMode(bool isMixedOption = false);
    Q_INVOKABLE QString getblendmodeText(int index, bool isMixedOption = false);
    Q_INVOKABLE int getblendmodeIndex(const QString &blendName, bool isMixedOption = false);
    // Framework progress: type 0 start, 1 progress, 2 end.
    int notifyProgressChanged(int param, int percent, int type);
    int progressNotice(int param, int percent, int type) override;
    static void emitImageProcessProgress(CKVMainWindow *window, int percent);
    static bool imageLoadProgressCallback(CKVMainWindow *window, int percent);
    // Temporary files of the puzzle (any thread); removed when the puzzle closes.
    Q_INVOKABLE void insertImageTmpFile(const QString &path);
    // Prepares a puzzle cell's picture on a thread; the result comes with
    // simpleImageProcessEnd. False when the job could not start.
    Q_INVOKABLE bool scaleBigImageForPuzzle(const QString &sourceId, const QString &path);
signals:
    void simpleImageProcessEnd(const QString &filePath, const QString &processType, const QString &sourceId);
    void upDateMixMode();
    void notifyPercentage(int percent_low, int percent_low_gama, int percent_gama_high, int percent_high);
    void notifyClickAdjustLayer(int type);
    void notifyPreviewImage();
    void callQmlRefeshImg();
public slots:
    void slotImageProcessProgress(int percent);

public:
    // ---- end of image adjustments and effects ----

    // ---- property records (KVMainWindowRecords.cpp) ----
    QVariantMap docInfo() const;
    void setDocInfo(const QVariantMap &info);
    QString curDirectory() const override;
    // Empty = the default pictures folder.
    Q_INVOKABLE void setCurDirectory(const QString &folder);
    QVariantMap colorInfo() const;
    // Stores only the given map's first entry in key order.
    void setColorInfo(const QVariantMap &entry);
    QVariantMap runCache() const;
    void setRunCache(const QVariantMap &values);
    QVariantMap objInfo() const;
    void setObjInfo(const QVariantMap &values);
    QVariantMap shapeAttribute() const;
    void setShapeAttribute(const QVariantMap &values);
    QVariantMap textAttribute() const;
    void setTextAttribute(const QVariantMap &values);
    QVariantMap arttextAttribute() const;
    void setArttextAttribute(const QVariantMap &values);
    QVariantMap phantomAttribute() const;
    void setPhantomAttribute(const QVariantMap &values);
    QVariantMap penAttribute() const;
    void setPenAttribute(const QVariantMap &values);
    QVariantMap shadowAttribute() const;
    void setShadowAttribute(const QVariantMap &values);
    QString saveDirectory() const;
    void setSaveDirectory(const QString &folder);
    QVariantMap selectionInfo() const;
    bool isEnglishSystem() const;
    int layerMaskEditState() const;
    void setLayerMaskEditState(int state);
    int layerMaskType() const override;
    void setLayerMaskType(int type);

    // The user-operation record, shared with its writer thread: every access
    // takes the record's mutex. Reading answers a copy.
    QVariantMap userOperRecord() const;
    // Merges group by group (fields of a group replace or add, other fields stay),
    // counts the change and wakes the writer. Emits nothing.
    void setUserOperRecord(const QVariantMap &changes);
    // For the writer: when merges are pending, copies the record into out, sets
    // the pending count back to 0 and answers true.
    bool takePendingUserOperRecord(QVariantMap &out);

    bool isEduVersion() const { return false; }
    bool isEnableEnglishObj() const { return true; }
    bool isEnableVideoObj() const { return true; }
    bool isEnableEqscribeObj() const { return true; }
    bool isEnableVisualProgramming() const { return true; }
    bool isEnableObjectMotion() const;
    bool isEnableSound() const { return true; }
    bool supportVideoExport() const { return true; }
    bool isBeMaximized() const;
    QVariantList eduObjValue() const;
    QVariantList eduObjSettingList() const;
    QVariantList motionSettingList() const;
    QVariantList iconModelList() const;
    QVariantList adjustPenModelList() const;
    int playRangeFrom() const;
    void setPlayRangeFrom(int from);
    int playRangeTo() const;
    void setPlayRangeTo(int to);
    int playRangeMax() const;
    // The page show (KVMainWindowPresentation.cpp): the settings page, a show of
    // the range, the video export page and the recorded show it starts.
    Q_INVOKABLE void setupPresentation();
    Q_INVOKABLE void startPresentation();
    Q_INVOKABLE void setupVideoExport();
    Q_INVOKABLE void videoExport(const QVariantMap &parameters);
    Q_INVOKABLE void startPresentationShow(bool recordVideo, const QVariantMap &parameters);
    // The page bar's play: pages first..last (0-based) in a window of their own.
    void playPages(int first, int last);
    bool eraseMode() const;
    int selectObjCount() const;
    int selectObjCountForStyle() const;
    bool selectObjCanDelete() const;
    bool isSignOrBezierpen() const;
    bool isVectorObject() const;
    int vpAnimatedType() const;
    // Writing the kind converts a picture into an animated image of that kind,
    // or an animated image of one costume (-1) back into a picture
    // (KVMainWindowAnimatedHost.cpp).
    void setVpAnimatedType(int type);
    bool hideVPPanel() const;
    bool extendVPPanel() const;
    void setExtendVPPanel(bool extend);
    bool supportFillCanvas() const;
    bool supportCopyObjs() const;
    QString oemString() const;
    bool isPerspectiveWarp() const override;
    bool hasGuide() const;

    // ---- ruler guides (KVMainWindowGuides.cpp) and the shared widgets' questions (KVMainWindowRulerGuides.cpp) ----
    int addRulerGuide(int direction, int position, int unit) override;
    void moveRulerGuide(int id, QMouseEvent *event) override;
    void releaseRulerGuide(int id) override;
    // ---- guides by numbers and the guides submenu (KVMainWindowGuides.cpp) ----
    // The new-guide dialog, then a guide at the position typed in its unit.
    Q_INVOKABLE void createGuideByDialog();
    // A guide from the dialog's fields: unit 0 millimetres (at the document's
    // resolution), 1 pixels, 2 percent of the page; -1 when refused.
    int addGuideByNumbers(int direction, int unit, const QString &text);
    // The position in pixels of a guide given in unit; false when the page
    // gives nothing to measure against (no resolution, no size).
    bool guidePixelPosition(int direction, int unit, int position, int &pixels) const;
    Q_INVOKABLE void hideGuides();
    Q_INVOKABLE void showGuides();
    Q_INVOKABLE void lockGuides();
    Q_INVOKABLE void unlockGuides();
    Q_INVOKABLE void clearGuides();
    // The shortcuts: show all guides when all are hidden, else hide them all;
    // the same for locking.
    void toggleGuidesHidden();
    void toggleGuidesLocked();

    // ---- slices (KVMainWindowSlices.cpp) ----
    // Gives the current page its one slice object, fitted to the page and
    // shown, and starts the slicing cursor; answers the page (null without one).
    Q_INVOKABLE IKvPage *doCutSlice(bool bUpdateUI = true);
    // The automatic-slice switch new slice objects start with.
    Q_INVOKABLE void setAutoSlice(bool show);
    // The divide dialog's answer to an empty number field.
    Q_INVOKABLE void showSliceInputInvalidMsgBox();
    // The slice export's save-file dialog for the format (0, 1 PNG, 2 JPEG,
    // 3 GIF), in the last save folder; the empty text when cancelled.
    Q_INVOKABLE QString getExportSliceFileName(int format);

    // ---- stretch modes and the perspective warp (KVMainWindowWarp.cpp) ----
    // The controller the members below forward to (made when first used).
    CImageWarpController *imageWarp();
    // Handles 20 to 27 of obj for a stretch mode ("deform", "free_stretch",
    // "horizontal_stretch", "vertical_stretch"); handle 2 always goes.
    void applyStretchMode(CKVRootObject *obj, const QString &mode);
    // Keeps the auto-select setting while a perspective warp runs.
    Q_INVOKABLE void saveBeforePerspectiveWarp();
    int perspectiveStep() const;
    // The target checks of the warp-like tools: one selected object (warn:
    // say why not), and a picture, or what can become one.
    bool checkWarpSelection(bool warn);
    bool checkWarpImageObject(bool warn);
    Q_INVOKABLE bool checkAdjustPen();
    // The paint bucket's checks: the same, but only the picture check speaks.
    Q_INVOKABLE bool checkPaintBucket();
    // Puts the selected picture into pixel editing, or (bActive false, no
    // brush painting) tells the page that nothing is being edited.
    Q_INVOKABLE void doActivateImageEditing(bool bActive = true);
    // ---- the canvas context menus' entries (KVMainWindowCanvasMenus.cpp) ----
    // A selection entry's parameters for the image selection; content-aware
    // fill first checks for one picture under a selection (a warning and
    // false when it is missing).
    bool applyCanvasSelectionAction(const QVariantMap &params);
    // An AI entry of the canvas selection menu; false (the user is told) when
    // the AI actions cannot run.
    bool performCanvasAIAction(const QString &action);
    // ---- costume panel and AI results (KVMainWindowAnimated.cpp) ----
    // Gives a canvas view's costume panel its engine set-up, context and images.
    void preparePortraitPanel(QQuickWidget *panel);
    // Hides the current view's costume panel while its page has nothing selected.
    Q_INVOKABLE void checkAndHideVPPortrait();
    // Groups the layers an AI task produced (not for a shortcut without
    // layers); an open free warp is left first.
    void doCreateAIGCGroup(int count, bool bShortcut);
    // Emits hasGuideChanged when hasGuide differs from what QML was last told
    // (after guide edits, undo and redo, and document switches).
    void syncHasGuide();
signals:
    void resetPerspectiveBtn();
    void notifyShowSliceChanged(bool show);
    void notifyShowAutoSliceChanged(bool show);
    void notifySliceSelectChanged();
    void notifySliceInfoChanged();
public:
    QGraphicsView *currentDrawView() const override;
    bool getHistoGramValue(QVector<QVector<int>> &histograms, bool &isCmyk) override;
    void doImageCurve(const QVector<QByteArray> &tables, const QString &action,
                      const QString &closeQmlName) override;
    Q_INVOKABLE int getDocColorSpace() const override;
    QCursor getCursor(const QString &name) const override;
    int activeToolType() const override;
    bool adjustLayerWhetherSupportTools(const QString &toolType) override;
    // The eyedropper overlay of the colour panels over the canvas view, for the
    // operation key opkey (at most one at a time).
    Q_INVOKABLE void doColorSucker(const QString &opkey);
    // Leaves the canvas eyedropper for the tool used before it (KVMainWindowEyedropper.cpp);
    // with b, or with another tool current, only remembers the current tool.
    Q_INVOKABLE void backStrawTool(bool b = false);
public slots:
    // The overlay's pick: relayed to QML as syncSuckerColor.
    void notifyColorPicker(const QString &opkey, const QColor &c);
signals:
    void syncSuckerColor(const QString &opkey, const QColor &c);
public:
    bool hasCutSlice() const;
    // 0 home, 1 edit, 2 puzzle, 3 browse, 4 batch processing.
    int mainPageIndex() const;

    // ---- QML host (KVMainWindowQml.cpp) ----
    QQuickWidget *mainView() const;
    QQuickWidget *portraitEditTipsView() const;
    // Warnings the QML engines reported since the window was built.
    QStringList qmlWarnings() const;
    // Switches the main UI page (0 home, 1 edit, 2 puzzle, 3 browse, 4 batch processing).
    Q_INVOKABLE void setPageIndex(int index);
    // The user closed the costume editor's tips.
    Q_INVOKABLE void closePortraitEditTips();
    // The current picture, SVG or math object becomes an animated image (KVMainWindowAnimatedHost.cpp).
    Q_INVOKABLE void convertToAnimatedImage();
    // A folder the user chose, starting from folder (a path or a file URL); "" when cancelled
    // (KVMainWindowPrinting.cpp).
    Q_INVOKABLE QString getExistingDirectory(const QString &folder);

    // ---- pages and objects (KVMainWindowObjects.cpp) ----
    // The current page of the current document, bound to the current canvas view.
    IKvPage *getCurrentPage() override;
    CKVGraphicsView *currentGraphicsView() const;
    CLayerListController *layerListController() const;
    // The object whose settings panels are shown.
    CKVRootObject *currentObject() const;
    void setCurrentObject(CKVRootObject *obj);
    // Writes "angle", "width", "height", "PosX", "PosY" of the object into objInfo.
    void updateObjectInfo(CKVRootObject *obj);
    // Fills list with the rows of a settings report; text that is not one leaves it as it was.
    void parseSettingsJson(const QString &json, QVariantList &list);
    // Sets or clears the "*" mark of the document (null = current) in the document list.
    void setDocumentModified(bool modified, IDocument *doc = nullptr);
    // Set around the window's own commands that change the selection.
    void setCreatingImage(bool creating);
    bool isCreatingImage() const;
    // Starts drawing a motion path for the selected object; the next added object consumes it.
    Q_INVOKABLE void drawLineForPath();
    // ---- motion paths of the selected object (KVMainWindowMotion.cpp) ----
    // Rebuilds "motionListModel" from the value of "idMotionSelectPath".
    Q_INVOKABLE void initMotionPath(const QJsonArray &var);
    Q_INVOKABLE void useMotionItem(int nIndex, bool bUsed);
    Q_INVOKABLE void moveMotionItem(int from, int to, int count);
    // The used paths go to the selected object.
    Q_INVOKABLE void setMotionPath();
    // The objects with the same parent (or page), in stacking order, lowest first.
    QList<CKVRootObject *> getSiblingObjects(CKVRootObject *obj);
    // ---- delete, group, merge, lock (KVMainWindowObjects.cpp) ----
    // Deletes the selection as one undo step, asking first when a group with
    // layers is among it; program displays are only deleted by deleteObj.
    Q_INVOKABLE void doDeleteObj();
    Q_INVOKABLE void deleteObj();
    // Deletes the selected objects of the page that holds the current object.
    Q_INVOKABLE void deleteLayer();
    Q_INVOKABLE void doCreateGroupObject(int selectedCount, bool bShortCut);
    Q_INVOKABLE bool mergerSelectedObjects();
    Q_INVOKABLE bool canMergeSelectObjects();
    Q_INVOKABLE bool lockSelectedObjects();
    Q_INVOKABLE int getGroupChildCounts(const QString &objId);
    // Group levels (1 per group plus its deepest member group) and the most of a list.
    int getGroupDepth(CKVRootObject *obj, int depth);
    int getMaxGroupDepth(const QList<CKVRootObject *> &objects);

    // ---- layer masks and clip masks (KVMainWindowMasks.cpp) ----
    Q_INVOKABLE void addMask(int srcIndex, int iMaskObjType, int targetIndex);
    Q_INVOKABLE void removeMask(int srcIndex, int maskType);
    Q_INVOKABLE bool maskInvert(int srcIndex, int maskType);
    Q_INVOKABLE void setEnableMask(int srcIndex, int maskType, bool enableMask);
    Q_INVOKABLE void setMaskInvertk(int srcIndex, int maskType, bool invert);
    Q_INVOKABLE void enterMaskEditMode(int srcIndex, int maskType);
    Q_INVOKABLE void exitMaskEditMode(int srcIndex);
    Q_INVOKABLE void setMaskSelectState(int srcIndex, int state);
    Q_INVOKABLE void doMoveoutObjMask(int srcIndex, int targetIndex, int curMouseIndex, bool bMove2Group);
    Q_INVOKABLE void doMoveObj2Group(int from, int to, int curMouseIndex, bool bMove2Group);
    Q_INVOKABLE void applyMask(const QString &strObjId, int maskType);
    Q_INVOKABLE void addMaskImage(CKVRootObject *pObj, const QString &filePath);
    // Makes a pixel mask ("blank", "homomorphic", "ai_main_body", "ai_sky_seg") for the selected object.
    Q_INVOKABLE void createMask(const QString &maskType, const QString &closeQmlName);
    Q_INVOKABLE bool canSetToBeClipMask();
    Q_INVOKABLE bool setObjToClipMask();
    Q_INVOKABLE bool unsetObjToClipMask();
    Q_INVOKABLE void setParamForEditMaskObject(const QVariantMap &param);
    Q_INVOKABLE void upLayerMaskEditDisplayMode(int index);
    Q_INVOKABLE bool isMaskPanel();
    void setLayerMaskEditMode(QGraphicsView *view, bool on);
    void doSplitTheSky();
    // The pending online image-processing kind.
    QString onlineProcessKind() const;

    // ---- arrange, align and transform (KVMainWindowArrange.cpp) ----
    Q_INVOKABLE void doMenuFormatLayertop();
    Q_INVOKABLE void doMenuFormatLayerup();
    Q_INVOKABLE void doMenuFormatLayerdown();
    Q_INVOKABLE void doMenuFormatLayerbottom();
    Q_INVOKABLE void alignObject(int aligneMode);
    Q_INVOKABLE void alignMultiObjects(const QString &align);
    Q_INVOKABLE void mirror();
    Q_INVOKABLE void flip();
    Q_INVOKABLE void rotate(int degree);
    Q_INVOKABLE void setRotate(int degree);
    Q_INVOKABLE void setRotateRelative(int degree);
    Q_INVOKABLE void scaleObject(int scaleMode, int value);

    // ---- clipboard (KVMainWindowLayers.cpp) ----
    Q_INVOKABLE void copy();
    Q_INVOKABLE void cut();
    Q_INVOKABLE void paste();
    Q_INVOKABLE void copyToClipboard(const QString &cpContent);
    Q_INVOKABLE QString getClipboardData();
    // Lets a vector edit object's point editor take a copy or a paste.
    bool vectorEditCopyPaste(bool isCopy, CKVRootObject *obj);

    // ---- close and quit (KVMainWindowClose.cpp) ----
    // Asks about saving the framework's current document: QMessageBox::Yes, No or Cancel.
    int askSaveOnClose();
    // Closes and deletes every cached QML dialog.
    void closeCachedDialog();
    // Stops running programs, ends a brush stroke, closes the window.
    // The thumbnail of a layer row ("objectList?objId=<key>&..."); only on the
    // GUI thread, where the page lives (elsewhere a transparent picture).
    QImage layerThumbnail(const QString &id, const QSize &requestedSize);
    // Answers whether the window closed.
    Q_INVOKABLE bool quitWindow();
    // A close of the window is being decided (process-wide).
    static bool isClosing();
    // Refreshes the layer row of a changed object (channels have no panel yet).
    void updateLayerOrChannelItem(CKVRootObject *obj, int flag);
    // Makes the page of this index current and shows it in the current view.
    void switchToPage(int index);
    QString currentCursorName() const;
    // Sets attribute 0 (the active action) of an SVG object, an object inside
    // one or a Bezier-pen path; other objects are left alone.
    void setActiveAction(int action, CKVRootObject *obj);
    static bool takesActiveAction(CKVRootObject *obj);

    // ---- drawing tools (KVMainWindowDrawing.cpp) ----
    // The art pen with built-in picture 0..4.
    Q_INVOKABLE void selectPenArtPenType(int nType);
    // The art pen with a picture file (fitted into 128 x 128) or a ".bie" set;
    // false when nothing usable was read (the pen keeps its pictures).
    Q_INVOKABLE bool selectArtPenImage(const QString &path, double stampscale, int stampopacity);
    // A whole art-pen file as one stamp object on the current page (null when
    // the file does not read or there is no page).
    Q_INVOKABLE CKVRootObject *createArtPenImages(const QString &path, const QString &baseName = QString());
    // The selected stamp object lays its copies out in rows ("order") or at
    // random ("random"), as one undo step; false when no stamp object is selected.
    Q_INVOKABLE bool setStampLayout(const QString &mode);
    // createArtPenImages for the panels: whether the stamp object was made.
    Q_INVOKABLE bool addArtPenStampObject(const QString &path, const QString &baseName);
    Q_INVOKABLE void doSelectSmartPen();
    Q_INVOKABLE void doSelectShapeTool();
    // Answers the gradient applied for fill type 2 (empty otherwise).
    Q_INVOKABLE QVariantMap doSelectSign();
    Q_INVOKABLE void selectBezierPen();
    Q_INVOKABLE void quitBezierPenIfNeeded();
    void onObjectCreatedByCallback(CKVRootObject *object);
    void objectCreatedByCallback(CKVRootObject *obj, int param, void *data) override;
    // A shape just finished: its layer row and the page strip show it.
    void shapeCreated(CKVRootObject *shape) override;
    // Merges the freehand strokes drawn just before `object` (at least `minimum`).
    bool mergeRecentStrokes(CKVRootObject *object, int minimum);
    // Stores the current document's "OriginalThumbnail" from its current page.
    void createOriginalThumbnail();
    // Q_INVOKABLE so QML pages can ask which optional functions this build offers.
    Q_INVOKABLE bool isSupportFunction(const QString &name) const override;

    // Object motion is playing (the motion timer runs).
    bool isMotionTimerActive() const;

    // ---- brush engine ----
    // The brush resources finished loading (the controller is handed to the framework).
    bool isPainterResourceLoaded() const;

    // ---- selection tracking (KVMainWindowSelection.cpp) ----
    // The first selected object of the current page, else the layer list's; null without one.
    CKVRootObject *getSelectedObject() override;
    // The selected object (or pObj) is an SVG object or an element inside one.
    Q_INVOKABLE bool isSvgType();
    Q_INVOKABLE bool isSvgType(CKVRootObject *pObj);
    Q_INVOKABLE CKVRootObject *getRootObject();
    // Selected objects that the panels count (a lone group, mask, phantom or SVG object counts 0).
    int getSelectedItemCount();
    int getSelectedItemCountForStyle();
    bool canDeleteSelection();
    // The keys of the page's selected objects joined by ",".
    QString getSelectedObjectIds();
    CKVRootObject *findObjectById(const QString &id);
    // The layer list's selection changed: panels, counts and the current object follow.
    void onSelectedObjectsChanged(const QList<CKVRootObject *> &selected);
    // Emits objectPositionChanged with the centre of the object's client rectangle.
    void notifyObjectPosition(CKVRootObject *obj);
    // After a property change of an object: undo state and the layer list follow.
    void onObjectPropertyChanged(int propertyCode, CKVRootObject *obj, int extra);
    // SVG element notices: 0 selection, 1 double click, 2 back to selection, 3 a file failed to open.
    void onSvgElementEvent(int type, QVariantMap params);
    // Relays between QML panels.
    Q_INVOKABLE void notifyAttributes(const QVariantMap &attribute);
    Q_INVOKABLE void doNotifyVectorShapeFill(int type, const QVariantMap &params);
    // The arrange buttons of a lone selected group follow its row in the layer list.
    Q_INVOKABLE void updateGroupRightAdjust();
    // ---- end of selection tracking ----

    // ---- tool selection (KVMainWindowTools.cpp) ----
    // The central tool switch of the tool bars (a CZoToolController::ToolType).
    Q_INVOKABLE void setAction(int act);
    Q_INVOKABLE int getAction();
    // Back to SELECT unless a zoom tool is current.
    Q_INVOKABLE void exitLoupeMode();
    // Ends painting unless toolName is a painting tool.
    Q_INVOKABLE void notifyCurrentToolChanged(const QString &toolName);
    void deactivatePainter(bool emitSignal);
    Q_INVOKABLE void setCustomCursor(const QString &type);
    // After every stored tool switch: the cursor "other".
    void resetMouseState();
    Q_INVOKABLE void doSelectObject();
    Q_INVOKABLE void doSelectAdjustCanvas();
    Q_INVOKABLE void doSelectAdjustImage();
    Q_INVOKABLE void doSelectClickNull();
    Q_INVOKABLE void doRoam();
    Q_INVOKABLE void doSelect();
    Q_INVOKABLE bool doSelectAdjustPen(const QString &pentype, bool offSignal = false);
    Q_INVOKABLE bool doSelectDeformTool(const QString &deformtype, bool bAutoTrigger = false);
    Q_INVOKABLE bool doSelectLiquefyTool();
    // The brush (false) or the eraser brush (true); false without a document.
    Q_INVOKABLE bool doSelectBrush(bool erase);
    void setActiveActionAllSvgShape(int action);
    // The sub-tool of the left tool panel (adjust-pen type, deform type, "liquefy").
    QString currentToolKey() const;
    // The cutter box fitted to a locked ratio.
    static QSizeF fitCutterSize(const QSizeF &box, bool lockRatio, int ratioWidth, int ratioHeight);
    bool hasPendingPerspectiveWarp() const;
    // ---- end of tool selection ----

    // ---- canvas size, image size, crop, rotation, colour space
    //      (KVMainWindowCanvasGeometry.cpp, KVMainWindowColorspace.cpp) ----
    // Each size step is one undo step of the page; sizes or scales that are
    // not numbers, not above 0, or a page over 2^31 bytes of pixels are refused.
    // The controller these members forward to (made when first used).
    CCanvasGeometryController *canvasGeometry();
    Q_INVOKABLE void adjustCanvasPosAndSize(int xOffset, int yOffset, double widthScale, double heightScale,
                                            int width, int height);
    Q_INVOKABLE void adjustImageSize(double widthScale, double heightScale, int width, int height, int oldratio,
                                     int newratio);
    Q_INVOKABLE QSizeF getCanvasSize();
    Q_INVOKABLE QVariantMap getCanvasPara();
    void adjustCanvasPosAndSizeImpl(int xOffset, int yOffset, double widthScale, double heightScale, int width,
                                    int height);
    void adjustPageSize(double oldWidth, double oldHeight, int newWidth, int newHeight, int oldRatio, int newRatio);
    void adjustSliceObject(int width, int height);
    void adjustSlicesToCanvas(bool keep, const QRectF &canvas);
    void restoreSliceObject(const QByteArray &slices);
    void setSvgObjectGeometry(CKVRootObject *object, bool redo, const QSizeF &size, const QPointF &first,
                              const QPointF &second);
    Q_INVOKABLE void setCutCanvasOriginalSize();
    Q_INVOKABLE void doSetCutterVisable(bool bVisable);
    Q_INVOKABLE void doUpdateCutterSize(bool bRatio, bool bCenter, int width, int height);
    Q_INVOKABLE void doLockCutterScale(bool bLockSize, bool bLockScale);
    Q_INVOKABLE void doKeepOriginalScale(bool bRatio, bool bCenter, bool bOrigina, int width, int height);
    Q_INVOKABLE void doCutCanvas(bool bLockSize, int nWidth, int nHeight);
    Q_INVOKABLE void doCutCanvasForObject();
    Q_INVOKABLE void canvasCropImageScale(float fRate, int width, int height);
    Q_INVOKABLE void canvasCropImageScaleCancel();
    Q_INVOKABLE void setTabAddObject(bool add);
    Q_INVOKABLE bool getTabAddObject() const;
    // Applies a crop: the page takes width x height and every object moves by the offset.
    Q_INVOKABLE void doCutCanvasImpl(int xOffset, int yOffset, double widthScale, double heightScale, int width,
                                     int height);
    void doCutCanvasScale(int oldWidth, int oldHeight, int newWidth, int newHeight);
    Q_INVOKABLE void rotateCanvas(bool mirror, bool flip, int angle);
    // The header bar's geometry entries: "canvas" (size and turns), "crop",
    // "warp" and "control_warp" (where supported) open their panels; false
    // when the entry is refused or a running warp stays.
    Q_INVOKABLE bool openGeometryPanel(const QString &name);
    void rotateCanvasImpl(bool mirror, bool flip, int angle);
    Q_INVOKABLE void rotateImage(int nRotate);
    // The controller adjustDocColorSpace forwards to (made when first used).
    CColorSpaceController *colorSpace();
    Q_INVOKABLE void adjustDocColorSpace(int nColorSpace);
    Q_INVOKABLE QString getNoFeatureFile();
    // The open-documents list (one row per document, in tab order).
    CObjectListModel *documentListModel() const;
    // Where getNoFeatureFile asks for the file (tests answer without a dialog).
    static void setNoFeatureFileProvider(std::function<QString(QWidget *, const QString &, const QString &,
                                                               const QString &)> provider);
    // The local copy of a downloaded list, <data folder><fileType>/<fileType or
    // fileName>.json ("canvas_size" for the crop presets); names other than
    // letters, digits, "_" and "-" are refused. Empty when there is none.
    Q_INVOKABLE QString readLocalJsonFile(const QString &fileType, const QString &fileName = QString());
    Q_INVOKABLE bool saveLocalJsonFile(const QString &fileType, const QString &fileContent,
                                       const QString &fileName = QString());
    Q_INVOKABLE bool deleteLocalJsonFile(const QString &fileType);
    // The received files of the phone transfer (CReceivedFileList): the
    // senders' folders, and one sender's files newest first with thumbnails.
    Q_INVOKABLE QStringList getDownloadEntryList();
    Q_INVOKABLE QVariantList getDownloadFileList(const QString &path, const QString &strFilePath = QString());
    // The online photos for the picture browser (a JSON array of objects with
    // "photoUrl"); taken while a user is logged on and the browser shows the
    // online source, which then steps to the first.
    Q_INVOKABLE void setOnlineBrowseList(const QString &jsonList);
    COnlineBrowseList &onlineBrowseList();
    // The back end's answer to the crop-preset request: a reply with "code" 0
    // and a preset list whose sizes are all at least 1 replaces the local list
    // (true); anything else keeps it.
    Q_INVOKABLE bool acceptCanvasPresetReply(const QString &replyText);
    // ---- end of canvas geometry ----
    // The warp controller's window side (KVMainWindowWarpControl.cpp).
    void attachWarpHost();
    CKvWarpUIControl *warpUIControl() const;

    // ---- canvas views and zoom (KVMainWindowView.cpp) ----
    // A zoom-table index (0..18) or a fit mode: -100 adjust to view, -20 page
    // full, -19 page wide, -18 page high.
    Q_INVOKABLE void changeViewZoom(int idx, bool bFromToolbar);
    // Zooms to fRate about curPoint (the viewport's centre when it is (0, 0)).
    // Rates below 0.01 are raised to 0.01; above 999 or not a number are refused.
    Q_INVOKABLE void customViewZoom(float fRate, bool bChangeView, bool bFromWheel = false,
                                    QPointF curPoint = QPointF());
    Q_INVOKABLE void doAdjustViewScale();
    Q_INVOKABLE double getViewScaleValue();
    // The zoom box rows {"zoomIndex", "zoomText"}: the three fit modes, then 18 down to 0.
    Q_INVOKABLE QVariantList getZoomModel();
    void getZoomRange(float *min, float *max) const;
    Q_INVOKABLE void zoomIn();
    Q_INVOKABLE void zoomOut();
    Q_INVOKABLE void zoomNormal();
    void zoomByStep(bool zoomIn);
    // The zoom-table index nearest to the last applied rate (-100 after adjust to view).
    int zoomIndex() const;
    float lastZoomRate() const;
    // The canvas rectangle the QML panels leave free in windowRect, and its
    // size before the rulers take their share. Always true.
    bool calcViewGeometry(const QRect &windowRect, QRect &viewRect, QSize &viewSize);
    QRect getEditViewRect(int x, int y, int width, int height) const;
    Q_INVOKABLE QVariantMap getGraphicsViewPara();
    // The local path a path or "file:" URL names (util/LocalPath.h).
    static QString toLocalPath(const QString &path);
    // The canvas view of a document: the hidden start-up view serves the first.
    CKVGraphicsView *createGraphicsView(IDocument *document);
    // ---- end of canvas views and zoom ----

    // ---- canvas view remainder (KVMainWindowCanvasView.cpp, KVMainWindowObjectParams.cpp) ----
    // Hides the current view (keeping its zoom and cursor), gives the document
    // a view of its own and answers its index in the view list (-1: none).
    int addDocumentView(IDocument *document);
    // Hides every canvas view; the title goes back to the program's name.
    Q_INVOKABLE void hideMyView();
    // The table from image-effect names to their command codes; entries
    // already present are kept. getImageEffectType answers -1 for other names.
    void initImageEffectMap();
    int getImageEffectType(const QString &name) const;
    // A live filter preview (focus blur, radial blur, circle transform, the
    // tool bar's colour picker) or a warp is up; the preview then follows the
    // view's zoom and scrolling (refreshFilterPreview).
    bool getFilterState() const override;
    void refreshFilterPreview() override;
    // Space holds the temporary hand; a hand move made with it.
    bool getSpacePressed() const override;
    Q_INVOKABLE bool getSpaceMoveState() const;
    Q_INVOKABLE void setSpaceMoveState(bool moved);
    int indexOfLayer(CKVRootObject *obj) const override;
    // What the canvas context menus ask.
    int layerCount() const override;
    bool layerFlag(const QString &name) const override;
    bool isProgramRunning() const override;
    // ---- block programs (KVMainWindowPrograms.cpp, forwards to CProgramPanelController) ----
    // The window's side of the program controller: the window itself.
    IProgramHost *programHost() override;
    // The costume editor's side of the window (KVMainWindowAnimatedHost.cpp).
    IAnimatedEditorHost *costumeEditorHost() override;
    // Programs started: the select tool, frozen scroll steps, the keyboard on the view.
    void vpProgramStarted() override;
    // Programs stopped: the scroll steps and the tool come back.
    void vpProgramStopped() override;
    // A file to save or open, asked with the system's file dialog.
    QString chooseFileName(bool save, const QString &caption, const QString &folder,
                           const QString &filter) override;
    // A program edit was stored: the current document and its tab are marked.
    void setCurrentModify(bool modified) override;
    // The panel asks the running programs to stop (simStopProgramRunning) before its dialogs.
    Q_INVOKABLE void doSimStopProgramRunning();
    Q_INVOKABLE void enterVPFullScreenMode();
    void enterVPFullScreenMode(int mode);
    Q_INVOKABLE void exitVPFullScreenMode();
    // Fits the page again after the program panel changed its width.
    Q_INVOKABLE void checkResizeWorkAreaForVPPanel();
    // The program panel follows an undo or redo, a page switch, a closed
    // document, deleted pages and objects (nothing without a controller).
    void refreshProgramPanel();
    void programPageSwitched();
    // A new, inserted or opened page gets the default broadcast message.
    void programPageAdded(IKvPage *page);
    void programDocumentChanged();
    void programDocumentClosed(IDocument *document);
    void programPageDeleted(IKvPage *page);
    void programObjectsDeleted(const QList<CKVRootObject *> &objects);
    QString shortcutSuffix(const QString &function) const override;
    // Runs a canvas menu entry: the window's command of that name, or a log
    // line while the command does not exist yet.
    void runCanvasMenuCommand(const QString &command);
    // The layer panel's row menu and the canvas menu's layer chooser
    // (KVMainWindowLayerMenus.cpp).
    QMenu *createLayerMenu(QWidget *parent) override;
    void addLayerChooser(QMenu *menu, const QPointF &scenePoint) override;
    // The canvas menu's plug-ins submenu (nothing without the plug-in front).
    void addPluginSubMenu(QMenu *menu, int itemWidth) override;
    // Fits the partner home view to the window, shows it and pushes the login.
    void upHomeSallowenSystem();
    // The panels' records of the selected shape, text and art-text object
    // (defaults while none is selected), and the selected object's shadow.
    Q_INVOKABLE QVariantMap getShapeParam();
    Q_INVOKABLE QVariantMap getTextParam();
    Q_INVOKABLE QVariantMap getArttextParam();
    void refreshShadowState(CKVRootObject *obj);
    // Shape panel: tool choice, defaults of new shapes and lines, the selected
    // object's attributes (KVMainWindowShapes.cpp).
    Q_INVOKABLE void setShapeParam(const QVariantMap &params);
    void applyShapePenWidthDefaults(int width);
    void applyLinePenWidthDefaults(int width);
    // Fills, opacity and the collage shadow (KVMainWindowFills.cpp).
    Q_INVOKABLE void setFillProperty(bool isPage, int fillType, const QVariantMap &params);
    void setFillPropertyImpl(CKVRootObject *obj, int fillType, const QVariantMap &params);
    Q_INVOKABLE void doUpdateSingleAlpha(int alpha);
    Q_INVOKABLE void setOpacity(int value, const QString &action);
    static void blurImage(QImage &image);
    // Stretch mode of image objects (KVMainWindowStretch.cpp).
    Q_INVOKABLE bool getStretchMode();
    Q_INVOKABLE void setStretchMode(bool transform);
    Q_INVOKABLE void setStretchMode(bool stretch_transform, const QString &transform_tool);
    void restoreImageHandles(CKVRootObject *obj);
    void resetImageEditHandles();
    // Conversions of the selected object (KVMainWindowConvert.cpp).
    Q_INVOKABLE bool doMenuproConvertToImage(bool bAutoSelect = false);
    Q_INVOKABLE void convertToSVGPath();
    Q_INVOKABLE void doMergeRotationAttribute();
    bool mergeRotationAttribute(CKVRootObject *obj, bool a, bool b);
    // Thumbnails dragged from the material panels (KVMainWindowThumbDrop.cpp).
    Q_INVOKABLE void setDragThumbPara(const QVariantMap &para);
    Q_INVOKABLE void doDragthumb(const QString &source);
    Q_INVOKABLE void exitDragthumb();
    Q_INVOKABLE void handleDragthumb(const QPoint &pos);
    Q_INVOKABLE void closeDragthumb();
    Q_INVOKABLE void setbDragOpen(bool bOpen);
    bool isDragOpen() const;
    // The stored insert position (scene point; null while none is stored).
    QPointF storedInsertPos() const;
    // The local file of a material: dataFolder (a path or "file:" URL) + type +
    // "/" + ofile, empty unless type is a material kind and ofile a bare name.
    static QString thumbnailLocalPath(const QString &dataFolder, const QString &type, const QString &ofile);
    // ---- teaching objects (KVMainWindowEdu.cpp; objects/edu/EduObjectController.h) ----
    // A catalogue tile ("math", "physics", "chemistry", "english" and the tile's index) on the page.
    Q_INVOKABLE void doInsertEduObject(const QString &type, int index, const QString &label);
    // The formula editor confirmed in create mode: a math formula with these settings.
    void insertFormulaObject(const QString &settingsJson);
    // The math editor for the selected formula, its MathML exported, a MathML file for the editor.
    Q_INVOKABLE void editEqscribeObject();
    Q_INVOKABLE void exportEqscribeFile();
    Q_INVOKABLE QString importEqscribeFile();
    // A setting row changed: tag "eduobj" (teaching-object rows) or "motionobj" (motion rows).
    Q_INVOKABLE void setEduObjValue(const QString &strEduObjId, const QString &strEduObjValue, const QString &strTag);
    // Sends one row's value to obj; false when list has no row of that id.
    bool applyEduObjValue(CKVRootObject *obj, const QString &id, const QString &value, QVariantList &list,
                          bool isMotion);
    // A colour dialog's answer for the colour rows (eduObjValue).
    Q_INVOKABLE void doExchangeEduObjValue(const QString &strEduObjId, const QString &strEduObjValue);
    // A picture file chosen for a purpose (KVMainWindowChooser.cpp).
    Q_INVOKABLE void openFileForAddPic(const QString &opType, const QString &fillType);
    // Sound, recorded sound, video, 3D models, animated images, flames and the
    // bubble apparatus (KVMainWindowMedia.cpp); the forms without a path ask for the file.
    Q_INVOKABLE void doInsertSoundFile(const QString &strFilePath, const QString &strBaseName = QString(),
                                       bool bUpdateDir = true);
    Q_INVOKABLE void doInsertSoundFile();
    Q_INVOKABLE void doInsertAudioRecordFile(const QString &strFilePath, const QString &strBaseName = QString());
    Q_INVOKABLE void doInsertVideoFile(const QString &strFilePath, const QString &strBaseName = QString());
    Q_INVOKABLE void doInsertVideoFile();
    // The sound dialogs over the whole window, opened for the sound controller.
    Q_INVOKABLE void audioRecorder();
    // Opens the text-to-speech dialog over the window; the sound panel's object stops.
    Q_INVOKABLE void textToSpeech();
    Q_INVOKABLE void audioCutting();
    // The local sound lists' preview (KVMainWindowMediaLists.cpp): plays a file
    // of the list, or pauses and resumes the preview.
    Q_INVOKABLE void playSoundMaterial(const QString &strFileName, int nIndex, const QString &strId = QString());
    Q_INVOKABLE void doSetPlayStatus(bool bPlayStatus);
    // Lists the current folder again with this kind of files.
    Q_INVOKABLE void batchProcessChangeFilter(const QString &kind);
    // Asks the user for a folder and lists its files of this kind ("audio", "video").
    Q_INVOKABLE void chooseMediaFolder(const QString &kind);
    Q_INVOKABLE void doInsert3DObjectFile(const QString &strFilePath, const QString &strBaseName = QString());
    Q_INVOKABLE void doInsert3DObjectFile();
    Q_INVOKABLE void doInsertAnimatedImage(const QString &strFilePath);
    Q_INVOKABLE void insertFire(bool isCandle);
    Q_INVOKABLE void insertBubble();
signals:
    void notifyDragThumbFinish();
    void notifyOpenFileForAddPic(const QString &filePath, const QString &addType);
    void gmicRecoryEffect();
    void notifyMoveBtnIsUsed(bool used);
    void objectSwitched(bool bShadow);
    // The layer menu's AI entries.
    void notifyClickPicMakePicBtn();
    void notifyClickLineArtColorBtn();
protected:
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
private:
    // Deferred canvas steps: after a release the selected object's position,
    // after a scroll the rulers.
    void onViewMouseReleased();
    void onViewScrolled();
public:
    // ---- end of the canvas view remainder ----

    // ---- main UI pages and the work area (KVMainWindowWorkArea.cpp) ----
    // Lays the edit page ("KvImageCombine") out around the QML panels: the
    // canvas view takes the rectangle they leave; other pages hide it.
    Q_INVOKABLE void setCurrentPage(const QString &pageName);
    QString currentPageName() const;
    Q_INVOKABLE void updateWorkArea();
    Q_INVOKABLE void showRulerbar(bool bShowRulerbar);
    bool isRulerShown() const;
    Q_INVOKABLE void setBrowserSize(const QString &rightPanelSize);
    Q_INVOKABLE void showMaterialListToolbar();
    Q_INVOKABLE void hideMaterialListToolbar();
    bool isMaterialListToolbarShown() const;
    Q_INVOKABLE void setRightPanelCurTabId(const QString &panelSize, const QString &tabId);
    Q_INVOKABLE void panelSwitchMinMax();
    Q_INVOKABLE QRect getMainWindowRect();
    Q_INVOKABLE QSize getMainWindowSize();
    Q_INVOKABLE void showFocusGraphicsView();
    Q_INVOKABLE void hideFocusGraphicsView();
    Q_INVOKABLE void setFocusToView();
    Q_INVOKABLE void showHideMulti(bool bShow);
    Q_INVOKABLE void posChanged(const QString &pageName, int x, int y, int width, int height);
    Q_INVOKABLE void showTooltip(QPoint pos, const QString &mainText, const QString &additionText = QString(),
                                 const QString &imgPath = QString());
    Q_INVOKABLE void hideTooltip();
    Q_INVOKABLE void showFileMenu();
    // Picks a picture for the current page's background.
    Q_INVOKABLE void setBackground();
    Q_INVOKABLE void setSliderComboBoxCustomCursor(bool hovered);
    // A mouse button went down (true) or up on the canvas.
    Q_INVOKABLE void setMousePress(bool buttonState, QMouseEvent *mouseEvent);
    bool isLeftButtonPressed() const;
    bool isRightButtonPressed() const;
    Q_INVOKABLE bool getEditState();
    Q_INVOKABLE void forceRefreshUI();
    Q_INVOKABLE QVariantMap getCacheParam(const QString &cacheKey);
    bool calcViewGeometryForWidget(QWidget *widget, QRect &viewRect, QSize &viewSize) override;
    // Closes the language page, switches the translator to the chosen language
    // and lets every text follow.
    Q_INVOKABLE void updateLanguage(const QString &qmlName);
    CKVGraphicsView *getCurrentDrawView() const;
signals:
    void backHomeShowMaterialList();
    void updateMaterialList(const QString &materialType);
    void notifyClickCanvas();
    // The material lists changed (CMaterialListModels).
    void notifyListModelCreated(const QString &materialType);
    void notifyItemModelChanged(const QString &materialType);
    void notifyItemModelModifyed(const QString &materialType, int index);
    void notifySysFuncParamFinished();
    // A material download ended; bRet is true when it failed (the pages' network-error flag).
    void notifyMaterialDownload(const QString &classType, const QString &strId, bool bRet);
    // A list thumbnail (online photos, picture and texture lists, collage templates) has arrived.
    void smallImageDownloaded(const QString &strId, const QString &strType);
    void meMaterialDownloadFinished(const QString &classType, const QString &strId, const QString &strFileName,
                                    const QString &strOpType, bool bRet, const QString &strBaseName);
    // A downloaded picture for the canvas settings ("bgFillTexture": the puzzle background).
    void notifyCanvasSetting(const QString &opType, const QString &opValue);
public:
    // ---- online materials (KVMainWindowMaterials.cpp): handed to CMaterialController ----
    Q_INVOKABLE void doSwitchMaterial(const QString &materialType);
    Q_INVOKABLE void doSelectMaterialList(const QString &materialType, int classId, int catagoryId, int index,
                                          int startSeq, int reqCount);
    Q_INVOKABLE void materialItemViewPosChanged(const QString &materialType, int classId, int catagoryId, int index,
                                                int startSeq, int reqCount);
    Q_INVOKABLE void doSearchMaterialList(const QString &materialType, int classId, const QString &searchKey,
                                          int startSeq, int reqCount);
    Q_INVOKABLE void doSelectMaterialItemMore(const QString &materialType, int listIndex, int itemIndex);
    Q_INVOKABLE void selectMaterialList(const QString &materialType, int selIndex);
    Q_INVOKABLE void doDownloadTextMaterialType(const QString &opType, int primaryCategory = -1,
                                                int secondaryCategory = -1, int startSeq = -1, int reqCount = 0);
    Q_INVOKABLE void doSearchTextMaterialType(int primaryCategory, const QString &searchKey, int startSeq = 0,
                                              int reqCount = 10);
    Q_INVOKABLE void clickedMaterialLike(const QString &materialType, const QString &mId, int likeStatus);
    Q_INVOKABLE void clickedMaterialDownload(const QString &materialType, const QString &mId);
    Q_INVOKABLE void doClickedMaterialLike(const QString &materialType, const QString &mId, int likeStatus);
    // -1 while the progress page is up or a warp drag moves the canvas, else 0.
    Q_INVOKABLE int doClickedMaterialDownload(const QString &materialType, const QString &mId,
                                              const QString &strFilePath, const QString &strOpType = QString(),
                                              const QString &strBaseName = QString());
    Q_INVOKABLE void addToUserRecendUsed(const QString &recentUsed);
    Q_INVOKABLE void httpPostOnly(const QString &strUrl, const QString &jsonData);
    Q_INVOKABLE bool getFuncEnableByName(const QString &strFuncName);
    // ---- end of the work area ----

    // ---- canvas input and cursors (KVMainWindowCanvasInput.cpp) ----
    // The named tool cursor on the canvas view (name + "_r" when turned); the
    // same name again changes nothing.
    void setToolCursor(const QString &name, int angle);
    // The skin's "cursor/<name>.svg" as the canvas cursor (cached by name).
    void setSelectionCursor(const QString &name);
    // The rulers mark the selected object and the mouse position (null clears it).
    void updateRulerCursor(const QPoint *globalPos);
    // The pen cursor follows the painter's brush radius.
    void updatePainterRadius();
    // Where the mouse last was over the page, in scene coordinates.
    QPointF lastMouseScenePos() const;
    // The framework's cursor name, taken under the selection, bucket and pen tools.
    void setCanvasCursor(QVariantMap *desc) override;
    // The canvas eyedropper for the colour key opkey ("pancolor": the pen colour).
    Q_INVOKABLE void doColorSuckerTool(const QString &opkey);
    // Warp mode of the warp panel (its controller answers).
    bool isWarpMode() const override;
    // The layer panel's delete flag.
    void setDelEnabled(bool enabled) override;
    Q_INVOKABLE bool getDelEnabled() const;
public slots:
    // The mouse moved over the canvas (global position): cursor and rulers follow.
    void slotMouseMove(const QPoint &ptCursor);
    // A colour the canvas eyedropper picked: passed on unless fully transparent.
    void notifyColorPickerTool(const QString &opkey, const QColor &c);
signals:
    void strawToolSyncColor(const QString &opkey, const QColor &c);
private:
    // The window's sides of the canvas controllers' hosts.
    friend class CKVMainWindowInputHost;
    friend class CKVMainWindowMotionHost;
    friend class CKVMainWindowUndoHost;
    friend class CKVMainWindowOnlineImageHost;
    friend class CKVMainWindowAccountHost;
    friend class CKVMainWindowPartnerHost;
    friend class CKVMainWindowBridgeHost;
    friend class CKVMainWindowMaterialPlacementHost;
    friend class CKVMainWindowStartupHost;
    friend class CKVMainWindowEventHost;
    friend class CKVMainWindowViewBuilderHost;
    friend class CKVMainWindowSelectionHost;
    friend class CKVMainWindowPixelSelectHost;
    friend class CKVMainWindowDrawingHost;
    friend class CKVMainWindowToolHost;
    friend class CKVMainWindowGuideHost;
    friend class CKVMainWindowEduHost;
public:
    // ---- end of canvas input and cursors ----

    // ---- undo and redo (KVMainWindowUndo.cpp) ----
    Q_INVOKABLE void undo();
    Q_INVOKABLE void redo();
    // Moves the undo stack to index (a history row's action_index); is_undo is not used.
    Q_INVOKABLE void undoRedoToIndex(bool is_undo, int index);
    // Emits undoredoStatusChanged with the framework's answers.
    void updateUndoRedoStatus();
    // The perspective warp's own undo state, while it runs on the current object.
    void refreshWarpUndoRedoStatus();
    // Rebuilds historyListModel from the undo stack.
    void updateHistoryListModel();
    void onUndoStackChanged(int type, int index, int count);
    // A document is unsaved exactly while one of its pages' undo stacks is
    // away from the state it had when the document was opened or last saved.
    bool isDocumentAtSavedState(IDocument *doc);
    // Records the present state as saved (null = current document); opening and saving call it.
    void markDocumentSaved(IDocument *doc = nullptr);
    // Sets the unsaved mark and the document's modified flag from its stacks.
    void refreshModifiedMark(IDocument *doc = nullptr);
    // ---- end of undo and redo ----

    // ---- IFrameworkNotify (KVMainWindowNotify.cpp: forwards to CFrameworkNotifyController) ----
    friend class CKVMainWindowNotifyHost;
    bool notify(int code, int param, void *data, int extra) override;
    void selectionChanged(QList<CKVRootObject *> objects) override;
    void arrangeObject(int reserved, CKVRootObject *obj, int kind) override;
    QGraphicsView *currentView() override;
    void objectAdded(CKVRootObject *obj, int param, void *data) override;
    void layerListChanged(int param) override;
    void objectListChanged(CKVRootObject *obj) override;
    QString translate(QString id, QString def) override;
    void editObject(int param, CKVRootObject *obj) override;
    void refreshLayers() override;
    void objectPropertyNotice(CBaseObject *obj, int propertyId, QString text) override;
    void thumbnailNotice(int param, int code, QString text) override;
    // In KVMainWindowUndo.cpp and KVMainWindowSelection.cpp.
    void undoStackChanged(int type, int index, int count) override;
    void elementNotice(int type, QVariantMap params) override;
    // In KVMainWindowCursors.cpp: the cursor of a dragged handle.
    void feedbackEnd() override;
    void resizeFeedback(int handle, CKVRootObject *obj) override;
    void rotateFeedback(int param, CKVRootObject *obj) override;
    void moveFeedback(int param, CKVRootObject *obj) override;

    // The registered object of this key when it is still on the current page,
    // else the page's own lookup; null without a current page.
    virtual CKVRootObject *findObjectByKey(const QString &key);

    // ---- operations the framework notices reach (KVMainWindowNotifyTargets.cpp) ----
    // All are built but the sound editor's undo state, which logs that sound
    // editing is not available.
    // Centres the current view, then zooms back to the last zoom.
    void refreshViewZoom();
    // Fits the current page into the current view.
    void fitPageInView();
    // Rebuilds the brush-size cursor of the current view (useLast: the last size).
    void createPenCursor(int size, bool useLast);
    // Perspective warp step: 0 cancel, 1 and 2 editing stages, 3 confirm.
    Q_INVOKABLE void doPerspectiveWarp(int nStep);
    // Reports the sound editor's undo and redo state while it is active.
    void refreshSoundUndoRedoStatus();
    // Applies image-selection parameters; false when nothing received them.
    Q_INVOKABLE bool setParamForImageSelect(const QVariantMap &params);
    // Fills the channel rows (withImages: also their thumbnails).
    void updateChannelModelData(const QVariantList &rows, bool withImages);
    // Appends one row to the channel list model (append), or rebuilds the
    // model from the current page; then the channel panel refreshes itself.
    void updateChannelListModel(const QVariantMap &row, bool append);
    // The channel panel's controller (only while the "channel" function is on)
    // and the channel list model the window keeps in every case.
    CKvChannelUIControl *channelUIControl() const;
    CObjectListModel *channelListModel() const;
    // The channel list the members above forward to (made when first used).
    CChannelListController *channelList() const;
    void attachChannelControl(QQmlContext *context);
    // Answers the colour dialog's "custom" mode (updateCustomColor; the channel
    // controller's changeColor for the channel dialogs' identifiers).
    Q_INVOKABLE void notifyCustomColor(const QString &customId, const QColor &colour);
    // The channel panel's thumbnail of a colour channel ("no", from 0) or of the composite.
    QImage channelColourImage(const QVariantMap &params);
    // ---- end of the notice operations ----

    // ---- documents: opening, switching, closing (KVMainWindowDocuments.cpp),
    // loading pictures (KVMainWindowLoad.cpp), new documents, pages and file
    // queries (KVMainWindowNewDocument.cpp), option dialogs (KVMainWindowOpenOptions.cpp) ----
    // Opens a file as a document (an empty path asks for one). fromType: 0 a
    // file, 1 from the web bridge, 2 from the collage page.
    Q_INVOKABLE void openDocument(const QString &filePath, bool bClear = false, bool bShowMsg = true,
                                  bool bUpdateFolder = true, int fromType = 0,
                                  const QString &strAppType = QString(), const QString &strBaseName = QString());
    // 0 nothing opened (also a switch to an open document), 1 opened, 2 handed to a loader.
    int openDocumentImpl(const QString &filePath, bool bClear, bool bUpdateFolder, int fromType,
                         const QString &strBaseName);
    // Files dropped on the window's pages.
    Q_INVOKABLE void openExternalDocumentImpl(const QString &filePath, bool bClear = false);
    void openDocumentFromWeb(const QString &filePath, const QString &strAppType);
    int lastOpenResult() const;
    Q_INVOKABLE bool isRawImageFile(const QString &filePath) const;
    Q_INVOKABLE bool checkFileExists(const QString &fullFileName);
    // False (after the limit message) while 20 documents are open.
    bool checkOpenDocumentCount();
    bool openNativeDocument(const QString &path, int &resultCode);
    void finishOpenedDocument(const QString &path, bool ok);
    // Open documents in view (tab) order.
    Q_INVOKABLE int documentCount() const;
    IDocument *documentAt(int index) const;
    int currentDocumentIndex() const;
    // 0 failed, 1 loaded, 2 finished by the branch itself.
    int doLoadImageEx(const QString &fileName, bool bInsert, const QString &objectType, QImage *image,
                      const QString &baseName);
    bool loadImageWithProgress(const QString &fileName, bool bInsert, const QString &objectType, QImage *image,
                               const QString &baseName);
    Q_INVOKABLE bool doLoadImage(const QString &strFileName, const QString &strObjectType = QStringLiteral("image"),
                                 const QString &strBaseName = QString());
    void handle_for_createDocument();
    // Inserts an SVG file as an SVG object (fromType: its origin, kept by the object).
    Q_INVOKABLE void doLoadSvg(const QString &strFileName, const QString &fromType = QString(),
                               const QString &strObjectType = QStringLiteral("image"),
                               const QString &strBaseName = QString());
    // A selection from the outline of the selected shape or pen path; with
    // bCreateMask the shape or pen tool stays current.
    Q_INVOKABLE void createSelectionByShapeOrBezierpen(bool bCreateMask = false);
    // The SVG branch of doLoadImageEx: 0 failed (nothing placed), 1 placed.
    int loadSvgObject(const QString &path, bool bInsert, const QString &objectType, const QString &fromType,
                      const QString &baseName);
    void handle_for_afterLoadImage(bool bOk, const QString &path, bool bUpdateFolder, int fromType);
    Q_INVOKABLE void buildHistoricalData(const QString &fileName);
    Q_INVOKABLE void upOriginalThumbnail(const QString &fileName = QString());
    // The recent-file records: a file is added (internal documents never), or they are read again.
    Q_INVOKABLE void saveUsageRecord(const QString &path);
    Q_INVOKABLE void readingFileRecords();
    // Runs on the decoding thread before each picture is decoded (tests slow it down).
    static void setDecodeHook(std::function<void()> hook);
    // 0 closed, 1 the user cancelled, -1 the asked-for save failed, -2 no such document.
    Q_INVOKABLE int closeDocument(int index, bool bSwitchToHome = false);
    // 0x4000 Yes, 0x10000 No, 0x400000 Cancel.
    int askSaveBeforeClose(int index);
    // Save of a document (null: the current one); see the saving block below.
    bool doSaveDocument(IDocument *document);
    Q_INVOKABLE void changeDocNameForAsterisk();
    Q_INVOKABLE void deleteTmpFile();
    // Deletes only files inside the data folder's tmp/ (and their ".png" siblings).
    Q_INVOKABLE void doCleanTmpFile(const QVariantList &filelist);
    void addTempFile(const QString &path);
    Q_INVOKABLE void switchDocument(int index);
    void notifyDocumentChanged(bool exitPainter);
    void updateDocumentListModel();
    Q_INVOKABLE void triggerCurrentPageSize();
    Q_INVOKABLE void triggerCurrentPageSizeEx();
    void updateDocSize(int width, int height, bool keepZoom);
    Q_INVOKABLE void doMenuNewDocument(const QString &inputTypt = QString());
    Q_INVOKABLE void closeNewImage();
    Q_INVOKABLE void newDocument();
    Q_INVOKABLE void doNewDocument(const QString &target, int x, int y, int width, int height);
    // Keeps a page between 350 and 2048 pixels per side (one side forced).
    static void clampPageSize(int &width, int &height);
    void refreshPageRatios();
    // After an edit or an undo: the page strip follows the document's page
    // count and every page thumbnail repaints.
    void refreshPageState();
    void resetDefaultNameIndex();
    Q_INVOKABLE void nextPage();
    Q_INVOKABLE void previousPage();
    Q_INVOKABLE void gotoPage(int index);
    Q_INVOKABLE void movePage(int nIndexFrom, int nIndexTo);
    Q_INVOKABLE void movePages(const QList<int> &listIndex, int nTargetIndex);
    Q_INVOKABLE QSize getImageSize(const QString &filePath, bool isCache = true);
    Q_INVOKABLE void addSizeCache(const QString &filePath, const QSize &size);
    Q_INVOKABLE bool checkSizeCachePathExist(const QString &filePath) const;
    Q_INVOKABLE int getImgTransformation(const QString &filePath);
    Q_INVOKABLE qlonglong getLocalFileSize(const QString &filePath);
    static void getImageFileFilter(QString &filter);
    QString getOpenDocumentName();
    Q_INVOKABLE QString getOpenDocumentNameSeal();
    Q_INVOKABLE QString getOpenFileForAddName(const QString &selectedFilter = QString());
    Q_INVOKABLE QStringList getOpenFileForAddNameList(const QString &selectedFilter = QString());
    Q_INVOKABLE QString getOriginalName();
    Q_INVOKABLE int getPageIndex() const;
    Q_INVOKABLE bool doOpenPdfFileOption(const QString &filePath, bool bSingleMode = false);
    Q_INVOKABLE bool doOpenRawImageOption(const QString &filePath);
    Q_INVOKABLE bool confirmOpenEps(const QString &width, const QString &height, const QString &resolution,
                                    int model, int antiAliasing);
    Q_INVOKABLE QString getEpsSize(int option);
    bool openEpsOptions(const QString &path, bool modeEnable);
    // The PDF loading thread's body; runs off the GUI thread.
    bool loadPdfPages(const QString &path, bool isObject, const QString &objectType);
    bool isPdfLoadSucceeded() const;
    // ---- PDF, EPS and RAW loaders, batch kind, file lister (KVMainWindowOpenOptions.cpp) ----
    // Puts the page chosen in single-page mode into the current page.
    bool insertSinglePdfPage(const QString &path);
    // The EPS file loader, run by the EPS loading thread: rasterises
    // epsFilePath with the dialog's settings and hands the picture over.
    void openEpsFile(const QString &width, const QString &height, const QString &resolution, int model,
                     int antiAliasing);
    // A document holding one picture for the costume editor.
    void initAnimatedPortraitDocument(const QImage &image);
    // Switches the batch view to the file kind of a batch job.
    Q_INVOKABLE void getPageMoreType(const QString &type);
    // Lists the folder into the picture list with this filter (sound and video
    // folders into their own lists); nothing when it is listed and not forced.
    Q_INVOKABLE void notifyFolderChanged(const QString &folder, bool forceRefresh = true,
                                         const QString &fileFormat = QString());
    // Absolute paths of the files under folder and its sub-folders, hidden ones
    // left out, whose suffix (exact case) is in suffixes.
    static QStringList listFilesBySuffix(const QString &folder, const QStringList &suffixes);
    // The PDF controller and RAW reader the options use: the application's, or
    // ones a caller put in (null goes back to the application's).
    COpenPdfController *openPdfController() const;
    void setOpenPdfController(COpenPdfController *controller);
    CAdvanceRawReader *rawReader() const;
    void setRawReader(CAdvanceRawReader *reader);
    // How long a loading thread waits for a GUI step nobody has taken up.
    static void setLoaderStepTimeout(int milliseconds);
    // The open branches of PDF (the loading thread behind the progress page)
    // and RAW (the reader's picture) files; 0 failed, 1 loaded, 2 finished.
    int loadPdfDocuments(const QString &path, const QString &objectType);
    int loadRawDocument(const QString &path);
    // "Canvas auto adjusted" after a page size was clamped.
    void showCanvasAdjustedMessage();
    // A recent project's file is still there; otherwise says so, reloads the
    // records and answers false.
    Q_INVOKABLE bool checkUpdateFileRecords(const QString &fileName);
    // ---- end of documents ----

    // ---- saving and export (KVMainWindowSave.cpp, KVMainWindowExport.cpp) ----
    // Save of the current document for QML (the header bar's Save).
    Q_INVOKABLE bool doSaveDocument();
    Q_INVOKABLE bool doSaveAsDocument();
    // Writes to strFilePath and reports the result.
    void doSaveDocumentForAsynImp(const QString &strFilePath, IDocument *pDoc = nullptr);
    // Save without a dialog where the document's own file can take it, else with one.
    bool saveDocumentBody(IDocument *document);
    // Save As: always asks for the name.
    bool saveDocumentImpl(IDocument *document);
    // How Save must go on: -1 no framework, 0 ask, 1 JPEG options for the own
    // path, 2 rewrite in place (old native types renamed), 3 ask (import-only
    // type), 4 rewrite in place, 5 ask (the document needs layers). path
    // receives the document's path.
    int classifySaveTarget(QString &path, IDocument *document);
    // More than one layer, or a lone layer that only a layered file keeps.
    bool documentNeedsLayers(IDocument *document);
    // The save-file dialog: true and path set when a writable file was chosen.
    bool askSaveFileName(bool withAllTypes, bool saveAs, QString &path, IDocument *document);
    // After the extension fix-up: asks before replacing a file the dialog did not ask about.
    bool confirmFixedName(const QString &chosen, const QString &fixed);
    // Whether fixed can be written (nothing is left behind); tells the user when not.
    bool probeWritableTarget(const QString &fixed);
    // Opens the JPEG options page for the document and waits; true when it
    // confirmed and the file was written.
    bool showJpegOptionsDialog(const QString &pageData, IDocument *document);
    // Writes the document (null: current) by the path's type; true only when
    // the whole file was written. Nothing of the document changes on failure.
    bool writeDocumentFile(const QString &path, IDocument *document);
    // After a write: on success the document takes the path and name and is
    // saved; on failure the user is told (once) and nothing changes.
    void reportSaveResult(const QString &path, bool ok, IDocument *document);
    // The QML entries of the type-based road.
    Q_INVOKABLE void saveDocument(bool isSave);
    Q_INVOKABLE void saveAsDocument();
    bool saveByFileType();
    bool saveAsByFileType();
    Q_INVOKABLE void doMenuSaveAsFile(bool isSave = false, bool isSingleLayer = false, bool saveTitle = true);
    Q_INVOKABLE QString getDefaultFileName();
    // The last save folder, ending with "/".
    QString getAppSaveDir() override;
    void setAppSaveDir(const QString &filePath);
    // The file-information dialog's panels: the EXIF record of the selected
    // picture for group "basic", "image", "camera" or "original" (updateExifInfo).
    Q_INVOKABLE void requestExifInfo(const QString &group);
    // Keeps a loaded picture's EXIF block (and the tags and XMP read from it) with its object.
    void setObjectExifData(const QImageEx &image, CKVRootObject *object);
    // JPEG writer behind the options page; with bFileSizeOnly it only reports
    // the size the file would have (updateJpegFileSize, KiB), writing nothing.
    Q_INVOKABLE bool saveToJpgFile(const QString &strFilePath, int quality, bool bBaseLineOptimized,
                                   bool bProgressive, bool bFileSizeOnly);
    int jpegQuality() const;
    // A copy of the current document in a file of the user's choice; the
    // document keeps its own file and type (the header bar's Export).
    Q_INVOKABLE bool exportDocument();
    // The selected objects as PNG, JPEG, TIFF or BMP.
    Q_INVOKABLE void doMenuSaveAsImageFile();
    Q_INVOKABLE void menuSaveAsImageFile(const QString &filePath);
    // The selected SVG object writes itself as an SVG file.
    Q_INVOKABLE void doMenuSaveAsSVGFile();
    // ---- printing and the file dialogs for QML (KVMainWindowPrinting.cpp) ----
    // Opens the print page for the current document.
    Q_INVOKABLE void doMenuprintFile();
    // The printers CUPS offers with their paper sizes at dpiValue; empty when none.
    Q_INVOKABLE QVariantList getPrinterList(int dpiValue = 300);
    // Prints the current document or a finished picture by the print page's
    // parameters; false when cancelled, without copies or without the picture.
    Q_INVOKABLE bool doPrint(const QVariantMap &printParam, bool showPrintDialog);
    // Where one picture lands on the printer's paper.
    static void computePrintRects(QRectF &target, QRectF &source, QPrinter &printer, double dpiScale,
                                  QSize &pictureSize, QSize fullSize, const QString &mode, int alignIndex);
    // The deepest existing folder on path, or empty.
    Q_INVOKABLE QString getExistDirFromPath(const QString &path);
    // The file or folder dialog of a type word ("puzzle", "water", "music", ...); "" when cancelled.
    Q_INVOKABLE QString getFileNameOrDirForQml(const QString &type);
    Q_INVOKABLE QString getFileNameOrDirForQml(const QString &type, const QString &saveDir);
    // A byte count as a short text ("1.50KB").
    static QString getFileSizeText(quint64 bytes);

    // Page pictures in the data folder's tmp/print and tmp/share.
    Q_INVOKABLE QString saveFileForPrint(int maxWidth, int maxHeight);
    Q_INVOKABLE QString saveFileForShare();
    // The current page as a PNG in tmp/<strPath>/ (a bare folder name).
    Q_INVOKABLE QString createPngFile(QSize qsize, const QString &strPath);
    Q_INVOKABLE void saveImageFile(const QString &strFilePath, const QString &strFileName,
                                   const QByteArray &fileContent);
    void removeCompanionPng(const QString &path);
    // The picture for the AI picture service: fitted into 768 x 768 in tmp/
    // when larger, with the size the service is told ("image", "width", "height").
    Q_INVOKABLE QVariantMap imageScalingSave(const QString &filePath);
    // Tests answer the platform's save-file dialog: (title, default path,
    // filters, in/out selected filter) -> chosen path, empty for cancel.
    using SaveFileDialogHook =
        std::function<QString(const QString &, const QString &, const QString &, QString *)>;
    static void setSaveFileDialogHook(SaveFileDialogHook hook);
    // The platform's save-file dialog (or the test hook); empty when cancelled.
    QString askSaveFilePath(const QString &title, const QString &path, const QString &filters,
                            QString *selectedFilter);
signals:
    void updateJpegFileSize(int fileSize);
    void notifyPrintImgSaved(const QString &filePath, double scaleValue);
    void notifyShareImgSaved(const QString &filePath);
public:
    // ---- end of saving and export ----

    // ---- construction wiring and seams (KVMainWindowConstruct.cpp) ----
    // The tool cursor names built at construction, in their order.
    static QStringList toolCursorNames();
    // Builds every tool cursor of toolCursorNames at angle 0.
    void initToolCursors();
    // Builds the cursor of a tool name, turned by angle, into the cursor cache
    // under the name (followed by "_r" when turned): the skin's cursor picture
    // when it can be read, else the nearest cursor shape of the system.
    void createToolCursor(const QString &name, int angle);
    bool hasToolCursor(const QString &key) const;
    QCursor toolCursor(const QString &key) const;
    // The stylize templates of iconModelList: nine built-in styles and the custom one.
    void buildStylizeModel();
    // The nine adjust pens of the adjust-brush panel, texts in the current language.
    void initPenToolModels();
    // The rulers item of the editing page; null without one.
    CDrawPanel *getDrawPanel();
    // Writes the used rows of the path list into the object's motion setting.
    void setMotionList(CKVRootObject *owner);
    // After a tool switch made by the window (action code of the selection commands).
    void doAfterToolChanged(int action);
    // Shows the costume editor's tips at the top right of the canvas, or hides them;
    // showing is ignored once the user closed them.
    Q_INVOKABLE void setPortraitEditTipsVisible(bool bVisible);
    // Reads the hand-off block of a later start and opens the files it names.
    void readSharedMemoryFiles();
    CShortCutKeyManage *shortCutKeyManage() const;

    // ---- inserting pictures and text, element and other parameters (KVMainWindowInsert.cpp) ----
    // Places a page object just made from a picture. insert false: the first
    // object of a file opened as a new document (sizes the page from it);
    // true: inserted on the current page by its kind ("image", "sticker",
    // "frame", "imageForAIGC", "imageForAIGCBatch", "Sprites") in one undo step.
    // False when the picture has no size (the user is told) or nothing was placed.
    bool addImageObject(CKVRootObject *obj, bool insert, const QString &kind, int dpi, const QString &filePath,
                        const QString &baseName, const QPoint &offset = QPoint());
    // The cascading insert point: 10 scene units further on each call.
    QPointF nextInsertPoint();
    // x, y in the current view's widget coordinates; false without a view.
    Q_INVOKABLE bool setImgInsertPos(int x, int y);
    Q_INVOKABLE void doInsertImage();
    Q_INVOKABLE void doInsertSticker();
    Q_INVOKABLE void doInsertFrame();
    Q_INVOKABLE void doInsertMagic();
    Q_INVOKABLE void doInsertAnimation();
    // What the insert commands do with the chosen file (kind "image", "sticker", …).
    void insertPictureFile(const QString &path, const QString &kind);
    Q_INVOKABLE void createBlankImage(const QString &strObjName, int imageWidth, int imageHeight,
                                      const QColor &inputBgColor, bool bAddToUndo = true, bool selectObject = false);
    Q_INVOKABLE void setObjFromType(const QString &path, const QString &type = QStringLiteral("open"));
    // The SVG object the image loader made last (null forgets it).
    void setLastSvgObject(CKVRootObject *obj);
    void updateDefaultLayerName(unsigned int number);
    bool getAddFileFlag();
    void setAddFileFlag(bool addFile);
    // Visible objects, each group's visible members before the group.
    void collectVisibleObjects(QList<CKVRootObject *> &out, const QList<CKVRootObject *> &objects);
    // An empty text object dressed with the remembered text parameters.
    Q_INVOKABLE void doInsertText();
    // The next click on the page places a text object.
    Q_INVOKABLE void doInsertText2();
    // The text tool's set-up: cursor, textAttribute seed, painter released.
    Q_INVOKABLE void doInsertTextV2();
    void updateTextLayerName(CKVRootObject *obj, bool editing);
    // Text parameter editing: "startview" begins, an empty action previews,
    // "confirm" makes it final, "cancel" returns to the start. The three-argument
    // form leaves the before-state to the text; the one-argument form (action in
    // the map, only with "shape") keeps it here and records one undo step.
    Q_INVOKABLE void setTextParam(const QVariantMap &params, const QString &action, bool useDefaultFont);
    Q_INVOKABLE void setTextParam(const QVariantMap &params, const QString &action);
    Q_INVOKABLE void setTextParam(const QVariantMap &params);
    Q_INVOKABLE void setTextWarp(int style, double warp, double sh, double sv, Qt::Orientation orientation,
                                 bool confirm);
    Q_INVOKABLE QVariantMap getTextScaleValue();
    Q_INVOKABLE void setTextObjectEndEdit();
    Q_INVOKABLE void doTextEndEdit();
    Q_INVOKABLE void text2shape();
    Q_INVOKABLE void doArtTextSwitch();
    Q_INVOKABLE void setSvgArtTextParam(const QVariantMap &params, bool bRelation = false);
    // ---- fonts and missing-font replacement (KVMainWindowFonts.cpp) ----
    // Qt's font families; the font list of the text panels (recent fonts
    // first), its search and the styles of a family.
    Q_INVOKABLE QStringList getFontFamilies();
    Q_INVOKABLE QStringList getFontStyles(const QString &family);
    Q_INVOKABLE void initFontList(const QString &currFontName, bool refresh = false);
    Q_INVOKABLE void searchFont(const QString &keyword);
    // The missing-font dialog for these families; `params` are the text
    // parameters waiting for the replacement.
    Q_INVOKABLE void showFontNotFoundDlg(const QStringList &families, const QVariantMap &params);
    // Numbers the current page's texts with missing fonts and opens the font
    // manager over the window; closeFontManageDialog ends a run.
    Q_INVOKABLE void showFontManageDialog();
    Q_INVOKABLE void closeFontManageDialog();
    // One map per numbered text: "number", "fonts" (joined by "|"), "obj_name".
    Q_INVOKABLE QVariantList getNotFoundFonts();
    Q_INVOKABLE void replaceAllTextFont(const QVariantList &dstFonts, bool useDefaultFont, const QString &action);
    Q_INVOKABLE void replaceTextFont(int objNo, const QString &oriFontName, const QString &newFontName,
                                     const QString &action);
    Q_INVOKABLE void fontReplaceDlgMove(double x, double y);
    Q_INVOKABLE void fontReplaceScale(double scale);
    // The font manager window while it is open; null otherwise.
    QWidget *fontReplaceWindow() const;
signals:
    // The text parameters waiting for the missing-font dialog's answer.
    void notifyNotFoundFontParams(const QVariantMap &params);
public:
    // Art text with the remembered art-text parameters (a null text: the tool's empty one).
    Q_INVOKABLE void doInsertArtText(const QString &strInputText);
    Q_INVOKABLE void doInsertArtText();
    // Generated text, one clause per line, sized to the page; empty: nothing.
    Q_INVOKABLE void doInsertAIText(const QString &strText);
    // A writing material into the selected object, or new art text.
    Q_INVOKABLE void doInsertWritingMaterial(const QString &strMaterial);
    Q_INVOKABLE void doSvgInsertWritingMaterial(const QString &strMaterial);
    Q_INVOKABLE void emptyWritingMaterial();
    Q_INVOKABLE void setBoolAiText(bool bState);
    Q_INVOKABLE bool getBoolAiText() const;
    Q_INVOKABLE void aiText(const QString &strAIOperType, int iAITextType);
    // Art-text panel changes: a preview, or a confirmed change as one undo step.
    Q_INVOKABLE void setArtTextParam(const QVariantMap &params, bool bRelation = false);
    QRectF extendStrokeWidth(const QRectF &rcObj, CKVRootObject *pObj);
    Q_INVOKABLE void setElementAttribute(const QVariantMap &elementParams);
    Q_INVOKABLE void setElementAttribute(const QVariantMap &elementParams, int type);
    Q_INVOKABLE void setElementFillAttributes(const QVariantMap &params);
    // "startview" snapshots, other actions preview, "confirm" is one undo step.
    Q_INVOKABLE void setOtherParam(const QVariantMap &params);
    Q_INVOKABLE void setOtherParam(const QVariantMap &params, bool bRelation);
    Q_INVOKABLE void setSvgOtherParam(const QVariantMap &params);
    Q_INVOKABLE void setSvgOtherParam(const QVariantMap &params, bool bRelation);
    void setObjectOtherParams(CKVRootObject *obj, const QVariantMap &params);
signals:
    void notifyCacheObjectListIndexs();
    void notifyTabBarSwitch(const QString &strTabSelect);
public:
    // ---- end of inserting ----

    // ---- page access and new pages (KVMainWindowPages.cpp) ----
    // A blank page at nIndex (the last place when out of range).
    Q_INVOKABLE void insertPage(int nIndex);
    // A blank page right after the page at nIndex (the page bar's "+").
    Q_INVOKABLE void insertPageAfter(int nIndex);
    Q_INVOKABLE void deletePage(int nIndex);
    // 1-based; 1 without a document.
    Q_INVOKABLE int getCurrentPageIndex();
    Q_INVOKABLE QString getCurrentFolder();
    Q_INVOKABLE QString getCurFolderOfPictures();
    Q_INVOKABLE QString getDropImageName();
    // The current page's scene, a snapshot fitted into 250 x 150 and the page size.
    void aMultiPageListOf(QGraphicsScene **multiPageScen, QImage &dstImage, QSizeF &ImageSizeF);
    IDocument *getCurrentDocument();
    QImageEx getCurImage();
    // The EPS file being opened (insertEpsImage names its document after it).
    void setEpsFilePath(const QString &path);
    // ---- end of page access ----

    // ---- object operations (KVMainWindowObjectOps.cpp) ----
    // What page objects and the framework ask the window to do for them.
    void objectOperation(CKVRootObject *obj, QString name, QVariantMap params) override;
    // The reference object of the multi-object alignment; null when it is gone.
    CKVRootObject *alignReferenceObject();
    // 1 once a painter was activated for an object.
    int painterMode() const;
    // The special-property payload of a polygon built from points: the
    // bounding rectangle's size, the angle and the points relative to its
    // top-left corner (bounds receives the rectangle).
    static QByteArray polygonPropertyBytes(const QList<QPoint> &points, float angle, QRectF *bounds);
signals:
    void notifyTurnOffMagneticPreview();
    void painterSelectedChanged(int mode);
public:
    // ---- end of object operations ----

    // ---- image provider rows (KVMainWindowImageProvider.cpp; answered by canvas/PageImageProvider.h) ----
    // The parameters after the first "?" (the whole text without one): "&"
    // separates parts, "=" key from value; parts without "=" are skipped.
    static QVariantMap parsePageData(const QString &text);
    // An "image://CodeImg/" URL, the document's original thumbnail
    // ("image://OriginalThumbnail") or a file path or "file:" URL as a picture.
    Q_INVOKABLE QImage getImageByUrl(const QString &url);
    // The mask the last "masksetup" image left; the custom-mask source.
    QImage maskSetupImage() const;
    void setCustomMaskSource(const QImage &image);
    // Pictures whose header promises more pixel bytes than this are refused.
    static constexpr qint64 kMaxImageBytes = qint64(1) << 31;
    // Reads a picture file (EXIF orientation applied); null when unreadable or too large.
    static QImage readImageFile(const QString &path);
    // The window's side of the provider.
    friend class CKVMainWindowPageImageHost;
    // ---- end of the image provider rows ----

    // ---- custom masks (KVMainWindowPictures.cpp; objects/CustomMaskController.h) ----
    // The custom mask folder, made when missing; empty when it cannot be.
    Q_INVOKABLE QString getCustomMaskObjectPath();
    // image_new = the mask of image_Old by maskType (1 grey, 2 red, 3 green,
    // 4 blue, 5 alpha) and brightness offset; untouched for other types.
    Q_INVOKABLE void imageToMaskType(QImage &image_Old, QImage &image_new, int maskType, int factor);
    Q_INVOKABLE void setCustomMaskObject(int maskType, int factor);
    Q_INVOKABLE void emptyMaskObject();
    Q_INVOKABLE void rebuildMaskObject();
    Q_INVOKABLE void doDeleteCustomMaskFile(QString fileName, int itemIndex);
    Q_INVOKABLE void setlistMaskTypeIndex(int typeIndex);
    Q_INVOKABLE int getlistMaskTypeIndex();
    Q_INVOKABLE void createCustomMaskByShapeOrBezierpen();
    // The selection is a shape or Bezier path the call above makes a mask of.
    Q_INVOKABLE bool isShapeOrBezierpenSelected();
    Q_INVOKABLE bool getObjectMaskData();
    // The selection's alpha as the mask an online request sends ("MaskFile").
    void saveMaskFile(QImageEx image);
    // The custom category of the mask list (CMaterialController::customMasks).
    Q_INVOKABLE QVariantList getCustomMaskList();
    // ---- replacing pictures, mask and frame pictures (objects/PictureReplaceController.h) ----
    Q_INVOKABLE void replaceObjectImage(QString strFileName);
    Q_INVOKABLE void onReplaceImageQML();
    // The selected picture exported as "<key>_o.jpg" ("image", "iWidth",
    // "iHeight") and, with bMask, its mask as "<key>_m.jpg" ("mask").
    Q_INVOKABLE QVariantMap getSelectedImageObjectPath(bool bMask = false, bool invert = true);
    void replaceImageContent(CKVRootObject *obj, const QString &filePath, int code, const QString &action);
    void saveOriginalImageData(const QString &key, CKVRootObject *obj);
    Q_INVOKABLE void applyMaskToObject(QString strFileName, bool bApplyMask);
    Q_INVOKABLE void applyMaskToObject(QString strFileName);
    Q_INVOKABLE void applyFrameToObject(QString strFileName);
    Q_INVOKABLE void doMaskSetup();
    Q_INVOKABLE void doApplyMaskToObject(int iSrcWidth, int iSrcHeight, int iStartX, int iStartY, double dAngle,
                                         bool imgMirror, int iExpandValue, bool imgNegative, QString strAction);
public slots:
    void showCustomMaskDialog();
    void onReplaceImage();
signals:
    // A custom mask was added: the mask list shows its custom category again.
    void setCustomMaskUpdates();
    void notifyUpMaskListIndex(int maskListIndex);
public:
    friend class CKVMainWindowPictureHost;
    // ---- end of the custom masks ----

    // ---- application event filter (KVMainWindowEventFilter.cpp) ----
    bool eventFilter(QObject *watched, QEvent *event) override;
    // The current page shows its crop frame.
    bool isCutterShown();
    // The home hotspot (window coordinates): 80 x 28 scaled by the object ratios.
    QRect homeHotspotRect() const;
    // The canvas rectangle the mouse is kept in while a filter dialog or the
    // perspective warp is active (screen coordinates; see eventFilter).
    using CanvasLimits = CanvasInputLimits;
    CanvasLimits canvasLimits() const;
    // The screen colour picker of the eyedropper (the window takes it over).
    void setColorPicker(QWidget *picker);
    QWidget *colorPicker() const;
public slots:
    void closeColorPicker();
private:
    // A button or other control of the main QML view lies under the point.
    bool isOverQmlControl(const QPoint &global);
public:
    // ---- end of the event filter ----

    // ---- frameless frame (KVMainWindowFrame.cpp) ----
    Q_INVOKABLE void normalWindow();
    Q_INVOKABLE void miniWindow();
    Q_INVOKABLE void windowSwitch();
    Q_INVOKABLE bool isWin7();
    Q_INVOKABLE bool getIsBeMaximized();
    // Finds the edge under the global point and sets its resize cursor.
    void updateResizeCursor(const QPoint &global);
    // 0 top, 1 bottom, 2 left, 3 right, 4 top-left, 5 bottom-left,
    // 6 bottom-right, 7 top-right, 8 none.
    int edgeCode() const;
    // The edge code of a global point for a window rectangle (global) and margin.
    static int edgeCodeAt(const QRect &window, const QPoint &point, int margin);
    static Qt::CursorShape edgeCursor(int code);
    // The geometry after the edges of code moved by (dx, dy), kept between
    // minSize and maxSize; the edges that do not move stay put.
    static QRect resizedGeometry(const QRect &start, int code, int dx, int dy, const QSize &minSize,
                                 const QSize &maxSize);
    // The usable area of the window's screen (the desktop's when it has none).
    QRect screenWorkArea() const;
    // Height of the band at the top that moves the window (press, drag).
    int pressBandHeight() const;
    int dragBandHeight() const;
private:
    void restoreEdgeCursor();
signals:
    void notifyMainWinResize();
    void notifyUpAiPainting();
public:
    // ---- end of the frameless frame ----

    // ---- deferred callbacks (KVMainWindowDeferred.cpp) ----
    // A live change of the layer-style dialog: 300 ms later the object (looked
    // up again by its key) gets the parameters unless the preview ended.
    void scheduleLayerStylePreview(CKVRootObject *obj, const QVariantMap &params);
    // Confirm, cancel or end of the preview: a pending callback does nothing.
    void endLayerStylePreview();
    // The clone-brush warning, 100 ms later (the framework ends its mouse handling first).
    void showCloneBrushWarning();
    // ---- end of the deferred callbacks ----

    // ---- layer styles (KVMainWindowLayerStyles.cpp) ----
    // Hands the controller the page, the layer list's selection and the undo stack.
    void connectLayerStyleHost(CKvLayerStyleUIControl *control);
    // The layer-style controller (null before the QML context is set up).
    CKvLayerStyleUIControl *layerStyleUIControl() const;
    // Opens the layer-style dialog on the selected layer at the row labelled `newIndex`.
    Q_INVOKABLE void showPsdLayerStyle(const QString &newIndex = QString());
    // Blend options with preview and undo: "preview" (300 ms later),
    // "preview_now", "preview_end", "confirm", "cancel", "cancel_preview".
    Q_INVOKABLE void doPsdLayerStyle(const QVariantMap &parameters, const QString &action = QStringLiteral("preview"));
    // Forgets the captured base map (the selection changed).
    void releaseLayerStyleBase();
    Q_INVOKABLE QVariantMap getLayerEffectsParameters();
    void saveOrgLayerEffectsParams();
    void restoreOrgLayerEffectsParams();
    Q_INVOKABLE void doRasterLayerStyles();
    Q_INVOKABLE void setPsdLayerStyleCheckbox(const QVariantMap &parameters);
    Q_INVOKABLE QVariantMap getPsdLayerStyleCheckbox();
    Q_INVOKABLE void setPsdStyleColor(const QVariantMap &params);
    Q_INVOKABLE void setPsdStyleGradientColor(const QString &opKey, const QVariantMap &params);
    Q_INVOKABLE void setPsdStyleTexture(const QString &opType, const QString &strFilePath);
    Q_INVOKABLE void setTextureOpType(const QString &opType);
    Q_INVOKABLE QString getTextureOpType();
    Q_INVOKABLE void psdLayerStyleModeChecked(const QString &mode, bool checked);
    Q_INVOKABLE void checkLayerStyleInit();
signals:
    void notifyPsdStyleColorChanged(const QString &opKey, const QString &color, int alpha, const QString &action);
    void notifyPsdStyleGradientColorChanged(const QString &opKey, const QVariantMap &params);
    void notifyPsdStyleTextureChanged(const QString &opType, const QString &strFilePath);
    void notifyCheckLayerStyleInit();
    void notifyLayerStyleModeChecked(const QString &mode, bool checked);
    // A layer-style page hands its gradient to the gradient picker it opened
    // (stops as JSON text or a list; the values as the page keeps them).
    void notifyUpdateGradientParams(const QVariant &stops, const QVariant &type, const QVariant &beginPos,
                                    const QVariant &endPos, const QVariant &alpha);
public:
    // ---- end of the layer styles ----

    // ---- keyboard (KVMainWindowKeys.cpp: forwards to CKeyCommandController) ----
    // Key events forwarded by QML pages (an empty text, count 1).
    Q_INVOKABLE void keyPressEvent(int key, int modifiers, bool isAutoRepeat);
    Q_INVOKABLE void keyReleaseEvent(int key, int modifiers, bool isAutoRepeat);
    // Offers the key to a selected SVG or bezier object; true when it took it.
    bool keyPressEventSVG(QKeyEvent *event);
    Q_INVOKABLE void setKeyPressEvent(bool bKey);
    bool isKeyPressBlocked() const;
    Q_INVOKABLE void setShiftEntered(bool entered);
    Q_INVOKABLE bool isShiftEntered() const;
    Q_INVOKABLE void setAigcExpVideo(bool on);
    Q_INVOKABLE void setPuzzleBtnEnabled(bool enabled);
    Q_INVOKABLE void setMouseLeftState(bool pressed);
    // The painters' brush radius and the retouch pen's key and width the
    // bracket keys change.
    int painterRadius() const;
    void setPainterRadius(int radius);
    QString retouchBrushKey() const;
    int retouchPenWidth() const;
    void setRetouchPen(const QString &brushKey, int width, bool widthByKey);
    // The retouch brushes ("bright", "dark", "blur_filter", "sharp_filter", "finger", "clone").
    static bool isRetouchBrush(const QString &brushKey);
    // The opacity a digit key gives: pending is whether a first digit is
    // waiting, previous the percentage it gave.
    static int opacityForDigit(int digit, bool pending, int previous);
    // The opacity of the digit key (mode: what the opacity applies to);
    // final ends the entry.
    void setQmlTransparent(int key, bool cont, bool final);
    bool isQmlTransparent() const;
signals:
    void notifyAltPressed(bool pressed);
    void notifyChooseLeftFunc(const QString &funcName);
    void notifyDoStrawTool();
    void notifyCutCanvas();
    void notifyCutCanvasSize(int cutWidth);
    void notifyTabAddObjectShowHide();
    void notifyCloseCurProject();
    void notifyBrowseOrPuzzleClose();
    void notifyShareImage();
    void notifyUploadToAlbum();
    void notifyPuzzlePrint();
    void notifyPuzzleSave();
    // A collage picture was saved (the print, share and album pages act on it).
    void notifyPuzzleImgSaved(const QString &filePath);
    void notifyZoom(const QString &zoomType);
    void notifyAttributeChanged(const QString &type, int value);
    void notifyUpToolLabl(const QString &strLabel);
    void notifyUpdateTransparent(int percent, const QString &mode, bool goesOn);
    void resetForegroundandBackgroundColors();
    void swapForegroundandBackgroundColors();
private:
    // The keyboard's window side reaches the window's state and its widget handlers.
    friend class CKVMainWindowKeyHost;
    friend class CKVMainWindowPenHost;
public:
    // ---- end of the keyboard ----

    // ---- shortcut table invokables (KVMainWindowKeys.cpp) ----
    // " ( key )" of the function's row, "" when it has none.
    Q_INVOKABLE QString getShortCutKeyData(const QString &function);
    Q_INVOKABLE bool checkShortcutExist(const QString &keytext);
    // 1 (after a warning) when the key is taken or reserved, else 0.
    Q_INVOKABLE int judgmentRepetition(const QString &keytext);
    // The key text of a key press; "" when it cannot be a shortcut.
    Q_INVOKABLE QString updateShortcutDisplay(int key, int modifiers);
    Q_INVOKABLE void recordShortCutKey(int textnum, const QString &keytext);
    Q_INVOKABLE void saveShortCutKeysData();
    // The flag, and no dialog visible.
    Q_INVOKABLE bool getShortcutEnabled();
    Q_INVOKABLE void setShortcutEnabled(bool state);
    Q_INVOKABLE QString readShortCutKeysData(int num);
    Q_INVOKABLE void changeShortCutKeysData(int textnum, const QString &keytext);
    Q_INVOKABLE void recordShortCutKeyChange();
    Q_INVOKABLE void deleteShortCutKeyChange();
    Q_INVOKABLE QJsonDocument readJson(const QString &strJson);
    // The settings page's list of shortcuts.
    CObjectListModel *shortcutListModel() const;
    // ---- end of the shortcut table ----

    // ---- start-up actions ----
    // The selected picture sent to the online cut-out, and the super
    // resolution page for it (KVMainWindowOnline.cpp).
    void doOnlineCutout();
    Q_INVOKABLE void dolineSuperPointsWindow();
    QStringList batchSelectedImages() const;
    // The picture list of the browse and batch pages ("photoListModel").
    CObjectListModel *photoListModel() const;
private:
    void runBatchProcessAction(const QStringList &arguments);
signals:
    void notifyUpdateTotalSelected(int count);
    void notifySelectedImageIndex(int index, int count);
    void notifySelectedImages(int count);
public:
    // ---- end of the start-up actions ----

    // ---- picture browser, folder list and batch view (KVMainWindowBrowser.cpp) ----
    Q_INVOKABLE void browse();
    Q_INVOKABLE void backImage(int nStep);
    Q_INVOKABLE void backImage();
    Q_INVOKABLE void forwardImage(int nStep);
    Q_INVOKABLE void forwardImage();
    Q_INVOKABLE void doBrowseImage(const QString &strFileName, int nIndex);
    Q_INVOKABLE void deleteImageFile(const QString &strFileName, int nIndex);
    Q_INVOKABLE void deleteFile(const QString &strFileName);
    Q_INVOKABLE void changeBrowserBgColor(const QString &bgColor);
    Q_INVOKABLE void browseShortcutKeyZoom(const QString &zoomType);
    Q_INVOKABLE bool editImageFile(const QString &strFileName, bool isPuzzle, const QString &strTitle);
    Q_INVOKABLE void setBrowseOpen(bool browseOpen);
    Q_INVOKABLE void setPuzzleOrBrowseEdit(bool bEdit);
    Q_INVOKABLE void setBrowseEditSuccess(bool bEdit);
    // ---- collage (KVMainWindowPuzzle.cpp: forwards to CPuzzleController) ----
    Q_INVOKABLE void doPuzzle(const QString &strIndex);
    Q_INVOKABLE void doPuzzle();
    Q_INVOKABLE bool isPuzzleSupportted();
    Q_INVOKABLE int getPuzzleAddIndex();
    Q_INVOKABLE void setPuzzleAddIndex(int index);
    Q_INVOKABLE void beginSavePuzzleCanvas(const QString &fileName, int width, int height);
    Q_INVOKABLE void drawItemCanvas(const QVariantMap &param);
    Q_INVOKABLE void endSavePuzzleCanvas();
    Q_INVOKABLE QString readLocalPuzzleJsonFile(const QString &fileType, const QString &fileName);
    Q_INVOKABLE QImage loadImageForPuzzle(const QString &filePath);
    Q_INVOKABLE void printPuzzleImage(const QString &strFilePath);
    Q_INVOKABLE void puzzleImgSaved(const QString &filePath);
    Q_INVOKABLE bool getEditIccOpen();
    Q_INVOKABLE void setBrowseSource(const QString &strSource);
    Q_INVOKABLE void setCurrentDir(const QString &folderFullName);
    Q_INVOKABLE void setCurListPosition(double dPos);
    Q_INVOKABLE void showFolderTree(int x, int y, int width, int height, const QString &opModel);
    Q_INVOKABLE bool batchProcess(const QVariantMap &parameters);
    Q_INVOKABLE void batchProcessClickImage(const QString &strFileName, bool bAdd);
    Q_INVOKABLE void batchProcessDecPicIndex(int curIndex);
    Q_INVOKABLE void batchProcessSelectAll();
    Q_INVOKABLE void batchProcessImageClear();
    Q_INVOKABLE void batchProcessPrepareImage(const QString &strFileName);
    Q_INVOKABLE bool batchProcessImageListIsEmpty();
    Q_INVOKABLE bool batchProcessIsFirstImage(const QString &image_url);
    Q_INVOKABLE void batchProcessCallUpdateImage();
    Q_INVOKABLE void batchProcessForceThreadEnd();
    Q_INVOKABLE void batchProcessCropPrevImage();
    Q_INVOKABLE void batchProcessCropNextImage();
    Q_INVOKABLE void batchProcessWatermarkPrevImage(const QString &type = QString());
    Q_INVOKABLE void batchProcessWatermarkNextImage(const QString &type = QString());
    // The actions dialog's commands and queries (CActionReplayManager).
    Q_INVOKABLE bool actionProcess(const QVariantMap &command);
    Q_INVOKABLE QList<int> getAllActionGroupKeys();
    Q_INVOKABLE QStringList getAllActionGroupNames();
    Q_INVOKABLE int getTotalActionsOfGroup(int iGroupKey);
    Q_INVOKABLE QString getSelectedImages();
    Q_INVOKABLE QString getImageItemPath(int index);
    Q_INVOKABLE void clearTotalImages();
    Q_INVOKABLE void updateSelectedImages(int totalSelected);
    Q_INVOKABLE void getSelectedImagesSize(const QVariantList &list);
    Q_INVOKABLE void more(const QString &strIndex = QString());
    Q_INVOKABLE void showCropPreview(double x, double y, double w, double h, const QString &cropAlignType);
    Q_INVOKABLE void showWaterMarkPreview();
    // The browser's picture index (the grid cell shown; -1 for none).
    int browseIndex() const;
public slots:
    void notifyUpgradePhotoListModel(const QString &strFolder, const QJsonArray &listArr, int index,
                                     int checkedCnt);
    void notifyFolderThreadEnd(const QString &strFolder);
signals:
    void browserBtnPre();
    void browserBtnNext();
    void setCurBrowserImageFileName(const QString &fileName);
    void setCurBrowserImageFileNameList();
    void browseImageOrder(const QString &browseSource, int nIndex, int imgCnt);
    void browseOnlineImageItem(const QString &photoUrl, int nIndex);
    void minKvRightPanel();
    void updateProgressValue(int nChecked, int nAmount);
    void updateProgressFinished();
    void notifyResetImageIndex();
    void notifyDorpImageIndex(int index);
    void notifyUpdatePreview();
    void notifySelectedImagesSize(const QVariantList &list);
    // The batch page's bar: curValue of total; reaching total hides it.
    void updatePageMoreProgressBar(float curValue, int total);
    void notifyCropPreviewParas(double x, double y, double w, double h, const QString &type);
    // The batch presets (CBatchPresets) to the watermark and crop pages.
    void notifyWatermarkPreset(const QJsonObject &para);
    void notifyCropPreset(const QJsonObject &params);
    void updatePresetModel(const QString &type, const QStringList &names);
    void switchPreset(int index);
    void notifyPresetSave(const QString &type, const QString &filePath);
    // The recorded actions (CActionReplayManager) to the actions dialog.
    void notifyActionCreated(int action_id);
    void notifyActionDragDone(bool done_flag);
    void notifyActionPresetLoaded();
    void notifyActionReplayFinished();
public:
    // ---- end of the picture browser ----

    // ---- QQuickImageProvider ("CodeImg") ----
    QImage requestImage(const QString &id, QSize *size, const QSize &requestedSize) override;
    QPixmap requestPixmap(const QString &id, QSize *size, const QSize &requestedSize) override;

    // ---- IBrushPreviewCallback ----
    void onBrushPreview(const QImage &image, const QString &path) override;

    // ---- brush painting (KVMainWindowPainter.cpp) ----
    // Switches the brush (erase false) or the eraser on for the current
    // document and hands the brush parameters to the controller; false
    // without a document.
    bool activeKvPainter(bool erase);
    // Code 200: chooses the picture that receives brush strokes (the selected
    // usable picture, else a new transparent layer) and attaches the painter.
    bool createPainterObject();
    // The brush-size cursor for the controller's radius while the brush or the eraser paints.
    void refreshBrushCursor();
    // Makes that brush of that catalogue current and switches to the brush tool.
    void switchPainterItem(int catalogue, int index) override;
    // Keeps the controller's parameters while an adjust pen borrows the engine,
    // for the brush to come back with them.
    void saveBrushParamsForPen();
    // The brush parameters the brush comes back with after an adjust pen.
    void setSavedBrushParams(const QVariantMap &params);
    QVariantMap savedBrushParams() const;
    int lastPenSize() const;
    // The eraser button's check: the eraser brush on; false without a document.
    Q_INVOKABLE bool checkPaintErase();
    // One parameter of a tool's cached entry (only one it has); answers the entry.
    Q_INVOKABLE QVariantMap updateCacheParam(const QString &cacheKey, const QString &cacheSubKey,
                                             const QVariant &cacheValue);
    // The floating pen-size preview for a size in document pixels, and hiding it.
    Q_INVOKABLE void doPreviewPenSize(int iPenSize);
    Q_INVOKABLE void doHidePenSize();

protected:
    // Offers each changed document for saving, then takes the window's
    // document state apart (KVMainWindowClose.cpp).
    void closeEvent(QCloseEvent *event) override;
    // The frameless frame: moving, resizing, maximising (KVMainWindowFrame.cpp).
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    // No native message reaches the window on this platform; the hand-off and
    // font changes arrive through the receiver and changeEvent.
    bool nativeEvent(const QByteArray &eventType, void *message, long *result) override;
    void changeEvent(QEvent *event) override;

signals:
    // The network or the partner pages became reachable or not.
    void notifyUpNetWorkStatus(bool isOnline);
    // The REST client's replies for the share, album and feedback pages
    // ("createShareLink", "uploadToAlbum", "getAlbumList", "userFeedback").
    void httpPostEnd(QString apiType, QString strReply);
    void updateDocInfo();
    void updateFolderInfo();
    void updateColorInfo();
    void updateRunCache();
    void updateObjInfo();
    void updateShapeAttribute();
    void updateTextAttribute();
    void updateArtTextAttribute();
    void updatePhantomAttribute();
    void updatePenAttribute();
    void updateUserOperRecord();
    void updateShadowAttribute();
    void updateSaveFolderInfo();
    void updateExifInfo(const QVariantMap &mapInfo);
    void selectionInfoChanged();
    void isEnglishSystemChanged();
    void layerMaskEditStateChanged();
    void layerMaskTypeChanged();
    void updateIsEduVersionChanged();
    void updateIsEnableEnglishObjChanged();
    void updateIsEnableVideoObjChanged();
    void updateIsEnableEqscribeObjChanged();
    void updateIsEnableVisualProgrammingChanged();
    void updateIsEnableObjectMotionChanged();
    void updateIsEnableSoundChanged();
    void supportVideoExportChanged();
    void updateIsBeMaximizedChanged();
    void eduObjValueChanged();
    void eduObjSettingListChanged();
    void motionSettingListChanged();
    void iconModelListChanged();
    void adjustPenModelListChanged();
    void playRangeFromChanged();
    void playRangeToChanged();
    void playRangeMaxChanged();
    void eraseModeChanged();
    void selectObjCountChanged();
    void selectObjCanDeleteChanged();
    void toolOrObjectChanged();
    void vectorObjectChanged();
    void vpAnimatedTypeChanged();
    void hideVPPanelChanged();
    void extendVPPanelChanged();
    void supportFillCanvasChanged();
    void notifyUpLayerMaskEditDisplayMode(int modeIndex);
    void supportCopyObjsChanged();
    void oemStringChanged();
    void isPerspectiveWarpChanged();
    void hasGuideChanged();
    void hasCutSliceChanged();
    // The program panel lays itself out again (a new document under the select tool).
    void initVPPanelLayoutChanged();
    void mainPageChanged(int index);

    // Framework notices passed on to QML.
    void toolTypeChanged(const QString &toolName);
    void objectValueUpdate(const QString &id, const QString &value);
    // A setting whose value is an array changed ("idMotionSelectPath").
    void objectArrayValueUpdate(const QString &id, const QJsonArray &value);
    void objectValueVPUpdate(const QString &id, const QString &value);
    // A warning of the motion rows (no motion type, no motion path).
    void motionPanelToast(const QString &strContent);
    void imageRecChanged(int progress);
    void updateFocusBlurParas(int bigW, int bigH, int littleW, int littleH, int imageSize);
    void updateFocusBlurOffsetXY(float x, float y);
    void gmicBlurUpdate(double a, double b);
    void gmicCircleUpdate(double centreX, double centreY, double radiusX, double radiusY);
    void notifyProgressTitleChanged();
    void notifyImageProcessProgress(int percent);
    void notifyImageProcessFinished();
    void updateOpacity();
    void notifyEffectLayerParamChanged();
    void objectSelectionChanged(const QString &kind);
    void notifyHistoryShowThumbnail(const QString &docName);
    void objectPositionChanged(double angle, double x, double y, double width, double height);

    // Canvas views and zoom.
    void updateViewZoomRate(const QString &strRate, float fRate);
    void updateViewPageSize(int nWidth, int nHeight);
    // Tool selection.
    void notifyAdjustPenClicked(const QString &pentype);
    void notifyAdjustPenToolTypeClicked(const QString &pentype);
    void notifyDeformToolClicked(const QString &deformtype);
    void notifyTransformClicked(const QString &deformtype);
    // Selection tracking and element notices.
    void selectionCountChanged(int count);
    void svgElementSelectionChanged(const QVariantMap &params);
    void switchToPenActionWhenDoubleClicked();
    void autoSwitchToSelectionAction();
    void meAttributes(const QVariantMap &attribute);
    void meVectorShapeFill(int type, const QVariantMap &params);
    void notifyObjectSelectionChanged();
    void notifyUpdateAdjustOrder(bool top, bool up, bool down, bool bottom);
    // Undo and redo.
    void undoredoStatusChanged(bool canUndo, bool canRedo);
    void notifySwitchDocUpHistorySelect(int switchIndex);

    // The brush engine loaded its resources.
    void painterResouceLoadFinish();
    // Asks the header bar to open a document.
    void menuFileOpenDocumet(const QString &filePath);

    // Documents: opening, switching, closing, new documents and pages.
    void openDocumentFinished();
    void notifyCloseNewImage();
    void switchEditPage();
    void switchToHomePage();
    void documentCountChanged(int doc_count);
    void currentDocumentChanged(int index);
    void updateCurPageSize(int width, int height);
    void notifySwitchDocUpPageSelect();
    void mainLayoutChanged(const QString &target);
    void notifyUpdatePageScene(int pageno);
    void simStopProgramRunning();

    // Dialog host. dialogClosed names the awaited page that closed.
    void dialogClosed(const QString &qmlName);
    void settingPageChanged(const QString &pageData);
    void notifyQuickApplication(const QString &appIndex);
    void selectTemplateFile();
    void notifySmartBeautyWindowSelecetApp(const QString &pageData);
    // Smart beauty: the image panel's page, and how a face request ended
    // (on 0 the dialog adds strUrl to its chain).
    void notifyToSmartBeautyPage();
    void replyRetouchSkin(int nCode, const QString &strMsg, const QString &strUrl);
    // The right panel's add-object tab and its AI page.
    void notifyClickAiPaintingBtn(const QString &strAiType);
    void notifyToAigcPage(const QString &strAiType);
    void notifyCloseColorDialog();
    // The colour dialog's "custom" mode: the colour for the page that asked with customId
    // (the colour in colorValue["color"]).
    void updateCustomColor(const QString &customId, const QVariantMap &colorValue);
    void notifyLanguageChanged();

    // Loader and importer results, possibly from worker threads (connected queued).
    void notifyTextLayerOption();
    void notifyInsertPsdLayerFinish(const QString &strName, bool bSuccess);
    void notifyInsertPsdLayerCanceled();
    void notifyinsertPsdFile(IKvPage *page, QImageEx *image, const int nIndex, const int nCount, const int nType,
                             const QString &strName);
    void notifyInsertPdfImage(IKvPage *page, QImageEx *image, QString strName, bool bLast);
    void notifyPdfDocumentCount();
    // A picture folder is being listed with this file filter.
    void folderListingRequested(const QString &folder, const QString &fileFormat);
    void notifyCreatePdfDoc();
    void notifyShowMessage(const QString &message);
    void notifyInsertEpsImage(QImageEx *image, QString strPath, QString strName, QString strOption, int nIndex);
    void notifyInsertEpsObject(const QString &strPath, bool bSuccess, const QString &strName, QImageEx *image);
    // A loaded picture an online feature asked for: the feature's page takes over.
    void notifyShowBinarization();
    void notifyShowOnlineCutout(const QString &appType);
    void notifyShowOnlineSuperPoints();
    void notifyShowSmartBeauty();

public slots:
    // Slot of the 300 ms motion timer: the rulers follow the moving selected object.
    void motionTimerTimeout();
    // Message boxes with the title "Message"; the second offers to open filePath.
    void showInformationBox(const QString &info) override;
    void showOpenMessageBox(const QString &info, const QString &filePath);
    // The image worker's busy page: 1 shows it, 100 closes it.
    void stopProgressBar(int nPercent);
    // Results of the online image service, handed on by the application
    // instance: matting or replaced image (path and result address), and the
    // user-requested processing (result record).
    void onImageProcessResult(int nType, int nCode, const QString &strFilePath, const QString &strUrl) override;
    void onImageUserProcessResult(int nType, int nCode, const QJsonObject &result) override;
    // 0 face separate, 2 cut-out, 4 sky split of the selected picture.
    Q_INVOKABLE void doOnlineImageProcess(int nType, const QVariantMap &params);
    // The sky mask of a result file set on the selected picture.
    bool splitSkyApplyMask(const QString &path);
    // Super resolution of the selected picture ("mode", "times").
    void doOnlineSuperPoints(const QVariantMap &params);
    // The common tools of the effect pages: 0 sends the super resolution.
    Q_INVOKABLE void doSpecialEffectsCommonlyUsedTools(int index, const QVariantMap &params);
    Q_INVOKABLE void doOnlineCotoutErrMsg(int errCode);
    Q_INVOKABLE void doOnlineSuperPointsErrMsg(int errCode);
    // A snapshot of the current page for AI text; "" without one.
    Q_INVOKABLE QString saveFileForAIText();
    Q_INVOKABLE void doAddObjctPage(const QString &strAiType);
    Q_INVOKABLE void toAddObjctAigcPage(const QString &strAiType);

    // Smart beauty of the selected portrait (KVMainWindowSmartBeauty.cpp).
    Q_INVOKABLE void doOpenSmartBeautyWindow(int appID);
    void doCreateSmartBeautyInitImage(qint64 &image_size, int &imageW, int &imageH);
    Q_INVOKABLE void doUpSmartBeautyInitImage(const QString &urlImage);
    Q_INVOKABLE void doSmartBeautyPage();
    Q_INVOKABLE QString doSmartBeautyScale(const QString &strImgTmpFilePath, const QSize &scaleSize,
                                           bool upFilePath = true, bool ratioSize = true);
    Q_INVOKABLE void doRetouchSkin(bool bOriginImage, int retouchDegree, int whiteningDegree);
    Q_INVOKABLE void doLiquifyFace(bool bOriginImage, int slimDegree);
    Q_INVOKABLE void doFaceBeauty(bool bOriginImage, int sharp, int smooth, int white);
    Q_INVOKABLE void doFaceMakeup(bool bOriginImage, int resourceType, int strength, int makeupType);
    Q_INVOKABLE void doFaceTidyup(bool bOriginImage, const QVariantList &param);

    // Connected at construction (KVMainWindowConstruct.cpp). Those whose
    // feature is not built yet log what arrived and change nothing.
    void onShowToolBarChanged(const bool &bShow);
    void onLoadSysFuncParamFinished();
    void onEndReportSysInfo();
    void browserBtnPressed(int button);
    void onSetCurBrowserImageFileName(const QString &fileName);
    void setDropImageName(const QString &fileName);
    void onNotifyUpdateMaterialModel(const QString &materialType, const QString &modelType,
                                     const QString &updateType, int index, const QJsonArray &listArr);
    void onNotifyUpdateMaterialModelProperty(const QString &materialType, const QString &mId,
                                             const QString &propertyName, const QString &strValue, int nValue);
    void onNotifyMessageSendResult(const QString &strKind, const QString &strId, const QString &strMessage,
                                   int nCode);
    void onNotifyMaterialDownloadFinished(const QString &classType, const QString &mId, const QString &strFileName,
                                          const QString &strOpType, const QString &strBaseName, bool bRet);
    // A finished material file for the objects named by their keys (comma-separated).
    void OnDownloadResult(QString filePath, const QString &objectIds, QString type, QString extra);
    // The machine went on or off line: probes the partner pages when online mode
    // is on, else tells the front end.
    void upSallowenNetWork(bool isOnline);
    // The partner-page probe answered.
    void onCheckHttpStatusFinished(bool bHttpStatus);
    // The home view's page loaded (true) or failed (false: the view goes).
    void doHomeSallowenSystem(bool bState);
    void OnAutoLoginSallowenSystem();
    void onDoSelectionShapeChanged(const QString &shape, const QString &mode, const QString &feather,
                                   const QString &antiAlias);
    void textLayerOption();
    void insertPsdLayerFinish(const QString &strName, bool bSuccess);
    void insertPsdLayerCanceled();
    void insertPsdFile(IKvPage *page, QImageEx *image, const int nIndex, const int nCount, const int nType,
                       const QString &strName);
    void insertPdfImage(IKvPage *page, QImageEx *image, QString strName, bool bLast);
    void PdfDocumentCount();
    void createPdfDoc();
    void insertEpsImage(QImageEx *image, QString strPath, QString strName, QString strOption, int nIndex);
    void insertEpsObject(const QString &strPath, bool bSuccess, const QString &strName, QImageEx *image);
    void slotScreenSizeChanged(QSize szNew, QSize szOld);
    void onSoundAnalizedResult(bool bSuccess, QString strPath, int nIndex, QString strKey, qint64 duration);
    void onSoundPlayingChanged(bool bPlaying, QString strPath, int nIndex, QString strKey);
    void onUpdateUserMessageModel(const QJsonArray &messages);
    void onReplyRetouchSkin(int nCode, QJsonObject jsonObj);
    void onReplyGenerateImg(int nCode, QJsonObject jsonObj);
    void onReplyAiRecognitionFilling(int nCode, QJsonObject jsonObj);
    void onNotifyMessage(const QString &message);
    void onFocusWindowChanged(QWindow *window);

private:
    // Construction steps, in the order the constructor runs them.
    void buildFrame();
    void initUserOperRecord();
    void prepareEngine(QQmlEngine *engine);
    void initQml();
    void initListModels();
    void initMaterialModels();
    void initTextMaterialModels();
    void registerImageProviders();
    void initDocInfo();
    void initColorInfo();
    void initSelectionInfo();
    void applyMinimumSize();
    void initCursorIcons();
    void initShapeTypeAttributes();
    void createPortraitEditTipsView();
    // Construction steps of KVMainWindowConstruct.cpp.
    void createAuxiliaryWindows();
    void connectServices();
    void connectImportSignals();
    // The open requests, the page panel and the canvas view of the edit page.
    void connectDocuments();
    void connectReplies();
    // Teardown steps of the auxiliary windows and process-wide services.
    void releaseAuxiliaryWindows();
    void stopFolderScanners();
    void releaseAudioFolderThreads();
    // A sound ("audio") or video ("video") folder goes to its list; false for any other.
    bool listMediaFolder(const QString &folder, bool force, const QString &kind);
    void releaseVideoFolderThreads();
    void stopDownloads();
    void releaseServices();
    void load_painter_resource_impl();
    void releaseBrushController();

    // The rulers mark the current object and repaint.
    void refreshRulers();
    void refreshLayerList();
    // 50 ms of event processing for the progress page; answers its "modal_result".
    QString pollProgressDialogResult();
    // The window's side of the dialog host.
    friend class CKVMainWindowDialogWindow;
    friend class CKVMainWindowFontHost;
    friend class CKVMainWindowObjectHost;
    friend class CKVMainWindowPresentationHost;
    friend class CKVMainWindowAnimatedHost;
    // What every page gets in its context.
    void publishDialogContext(QQmlContext *context);
    void publishFileSystemModel(QQmlContext *context);
    // Opens the files a later start of the program handed over.
    void openReceivedFiles(const QStringList &paths);
    void openArgumentFiles(const QStringList &paths);
    // Emits menuFileOpenDocumet; false (and logged) while no document view listens.
    bool requestOpenDocument(const QString &path);
    // A message page saying that files of this kind cannot be opened yet.
    void showFormatNotAvailable(const QString &kind, const QString &path);
    // Places a decoded picture as the first layer of a new document (or into the current one).
    bool placeLoadedImage(const QImage &image, bool bInsert, const QString &path);
    // A message page saying that what the user asked for is not available yet.
    void showNotAvailableMessage(const QString &text);

    // The edit page: selection hand-over and the tool controller's window side.
    void initEditPage();

    std::unique_ptr<CKVMainWindowPrivate> d;
    friend class CKVMainWindowDocumentHost;
    friend class CKVMainWindowDocumentStateHost;
    friend class CKVMainWindowBrowserHost;
    friend class CKVMainWindowPrintHost;
    friend class CKVMainWindowCanvasHost;
    friend class CKVMainWindowImageWarpHost;
    friend class CKVMainWindowChannelHost;
    friend class CKVMainWindowColorSpaceHost;
    friend class CKVMainWindowClipboardHost;
    friend class CKVMainWindowLayerMenuHost;
    friend class CKVMainWindowFillHost;
    friend class CKVMainWindowSvgHost;
    friend class CKVMainWindowSliceHost;
    friend class CKVMainWindowArrangeHost;
    friend class CKVMainWindowInsertHost;
    friend class CKVMainWindowWorkAreaHost;
    friend class CKVMainWindowProgramPanelHost;
    friend class CKVMainWindowAdjustLayerHost;
    friend class CKVMainWindowPsdHost;
    // ---- pixel selections, image-selection parameters and the bucket
    // (KVMainWindowImageSelect.cpp) ----
public:
    // Merges update's entries (maps by tool key) into the image-select store.
    void mergeImageSelectParams(const QVariantMap &update);
    QVariantMap imageSelectParams() const;
    QVariantMap lastImageSelectParams() const;
    // Hands params to a page object as its tool parameters.
    void applyToolParams(CKVRootObject *object, const QVariantMap &params);
    // Applies the stored selection parameters again (the selection tool came back).
    void reapplySelectionParams();
    Q_INVOKABLE void invertCanvasSelection();
    Q_INVOKABLE QString getSelectionSubType();
    Q_INVOKABLE void setParamForPhantomSelect(const QVariantMap &params);
    Q_INVOKABLE bool showEmptySelection();
    Q_INVOKABLE void showMoreSelection(const QString &tooltype);
    // -1 usable, 0 no selection, 1 not one image selected, 2 the image misses the
    // selection, 3 the image is too large, 4 the selection is too small.
    Q_INVOKABLE int checkImageSelectionState(const QString &strLabel);
    Q_INVOKABLE void doInsertSelection(const QString &shapekey, bool generate_polygon, const QString &shapetype,
                                       bool offSignal);
    Q_INVOKABLE void setSelectionShape(const QString &shapekey);
    Q_INVOKABLE bool doPaintBucket();
    Q_INVOKABLE QColor colorToCMYK(double c, double m, double y, double k);
    // The image selection saved as a custom mask (asks for the login first).
    bool selectCustomMask();
    // Later features; each logs and answers failure.
    bool copySelectionImage(bool toNewObject);
    // The copy behind copy and cut; false when nothing reached the clipboard.
    bool copyObjects();
    bool applyRetouchBrushParams(const QVariantMap &params, const QString &penType);
signals:
    void notifySelectionOperateChanged();
    void notifySelectionClicked(const QString &shapekey);
    void notifySelectToolTypeClicked(const QString &shapetype, const QString &shapekey);
    void notifyObjectSelected(bool imageSelected);
    // ---- end of the pixel selections ----

    // ---- pens and painter parameters (KVMainWindowPens.cpp) ----
public:
    // The pen parameter map ("type", "pen_width", "pen_color", "pen_style",
    // "fill_color"), filled with defaults on first use.
    Q_INVOKABLE QVariantMap getPenParameter();
    // Chooses the pen by "type" and sets its colour ("pen_color", "pen_alpha")
    // and width ("pen_width"); values that cannot be a colour or a width are
    // refused and the pen keeps its own.
    Q_INVOKABLE void setPenParameter(const QVariantMap &params);
    Q_INVOKABLE QVariantMap getParamForPainter();
    Q_INVOKABLE void setParamForPainter(const QString &key, const QVariant &value);
    Q_INVOKABLE void setParamForPainter(const QVariantMap &params, const QString &action);
    Q_INVOKABLE void setParamForPainter(const QVariantMap &params);
    Q_INVOKABLE void resetBrush();
    Q_INVOKABLE QVariantMap getPhantomParam();
    Q_INVOKABLE QSize getSizeCache(const QString &filePath);
    // The pen style's pen service kind, freehand brush mode and operation code.
    void applyPenStyle(int style, bool setOperation);
    void setPenColorParams(const QVariantMap &params, bool updateCursor);
    void setPenOperation(int code);
    void setFreepaintBrushMode(int selector);
    void setPainterCursorSize();
    void resetPainterBlend();
    int penStyleIndex() const;
    QColor currentPenColor() const;
    int currentPenWidth() const;
    QVariant painterRadiusValue() const;
    QVariant toolSizeValue() const;
    // The filter settings the blur and sharpen pens hand to the engine.
    QVariantMap retouchFilterSettings(const QString &brush) const;
    // ---- brush resources and custom brushes ----
    void showPainterResourceTip();
    Q_INVOKABLE void selectAddCustomPainter();
    // The file types the custom brush file chooser offers.
    static QString customPainterFileFilter();
    Q_INVOKABLE void savePainter();
    // The canvas menu's custom brush of the selection.
    Q_INVOKABLE void doShowCustomPainterDlg();
    // ICustomPainterHost
    IBrushPreviewCallback *customPainterPreviewCallback() override;
    void showPainterLoadingPrompt() override;
    void notifyCustomPainterChanged() override;
    void resetCustomPainterParams() override;
    void showCustomPainterMessage(const QString &title, const QString &text) override;
    void insertDroppedImage(const QString &path, const QPoint &viewPos) override;
signals:
    void painterParanmterChanged();

    // ---- colours, colour dialog and gradient flags (KVMainWindowColors.cpp) ----
public:
    Q_INVOKABLE void getColorCmykValue(const QColor &rgb, double nRatioC, const QString &QmlType);
    Q_INVOKABLE void getColorHsvValue(const QColor &rgb, const QString &QmlType);
    Q_INVOKABLE void notifyColorChanged(const QString &colorType);
    Q_INVOKABLE void notifyFillColorChanged();
    Q_INVOKABLE void notifyPaintbrushSyncColorChanged(const QColor &color);
    Q_INVOKABLE void notifySignSvgSetting(const QVariantMap &attribute);
    Q_INVOKABLE void setPaintBucketColor(int fillType, const QVariantMap &params);
    Q_INVOKABLE void showColorSelectionDialogQml(const QString &opkey, const QString &strParams,
                                                 bool bLeftStrawTool);
    Q_INVOKABLE void showColorSelectionDialogQml(const QString &opkey, const QString &strParams);
    Q_INVOKABLE void setGradientInit(bool gradientInit);
    Q_INVOKABLE bool getGradientInit() const;
    Q_INVOKABLE void setGradientRecord(bool gradientRecord);
    Q_INVOKABLE bool getGradientRecord() const;
    // The colour recorded for key ("pencolor", "fillcolor", ...) with full
    // alpha, or the text "red" when there is none.
    QVariant getToolColor(const QString &key) const;
    QColor pickedColor() const;
    bool isLeftStrawTool() const;
signals:
    void notifyUpCmykValue(double c, double m, double y, double k, double nRatioC, const QString &QmlType);
    void notifyUpHsvValue(double h, double s, double v, const QString &QmlType);
    void notifyUpColor(const QString &colorType);
    void fillColorChanged();
    void paintbrushSyncColor(const QColor &color);
    void updateSignSvgSetting(const QVariantMap &attribute);
};

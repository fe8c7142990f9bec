/*
 * Lets the document controllers reach the main window through eight narrow interfaces, all
 * implemented by one QObject. A controller calls the interface it was given; the load and ready
 * answers then go through m_window to the window itself, or to the private controllers and
 * services behind it, and pass back their result. The object keeps little state of its own: two
 * weak overrides that replace the PDF controller and the RAW reader, the view made last, and a
 * saved cursor. The overrides are looked up anew on each call to openPdfController() or
 * rawReader(), so a replacement takes effect from the next lookup.
 */
#pragma once

#include "document/DocumentFormatHost.h"
#include "document/DocumentListHost.h"
#include "document/DocumentLoadHost.h"
#include "document/DocumentMessageHost.h"
#include "document/DocumentOpenHost.h"
#include "document/DocumentReadyHost.h"
#include "document/DocumentViewHost.h"
#include "document/DocumentWindowHost.h"

#include <QObject>
#include <QCursor>
#include <QPointer>

// Only pointers to these types appear below, so declarations are enough here. The source files
// that call them include the full headers, which keeps this header light for everything that
// includes it.
class CAdvanceRawReader;
class CKVGraphicsView;
class CKVMainWindow;
class COpenPdfController;

// The window's side of the document controllers; a child of the window, so
// a controller never calls a window that is gone.
class CKVMainWindowDocumentHost : public QObject,
                                  public IDocumentWindowHost,
                                  public IDocumentViewHost,
                                  public IDocumentMessageHost,
                                  public IDocumentFormatHost,
                                  public IDocumentOpenHost,
                                  public IDocumentListHost,
                                  public IDocumentLoadHost,
                                  public IDocumentReadyHost
{
    Q_OBJECT

public:
    // The window must not be null. The forwarding methods go through m_window without testing it,
    // so it has to be valid for as long as a controller can call in.
    explicit CKVMainWindowDocumentHost(CKVMainWindow *window);
    ~CKVMainWindowDocumentHost() override;

    // IDocumentWindowHost
    IFramework *framework() override;
    // Several names in this section, such as layerList(), markDocumentSaved() and
    // updateHistoryListModel(), also exist in CKVMainWindowDocumentStateHost. That class serves
    // other controllers with overrides of its own, so a change made to one of the pair does not
    // reach the other.
    CLayerListController *layerList() override;
    int documentCount() override;
    IDocument *documentAt(int index) override;
    void switchDocument(int index) override;
    void createDocument() override;
    void notifyDocumentChanged(bool exitPainter) override;
    void markDocumentSaved(IDocument *document) override;
    bool loadImageWithProgress(const QString &path, bool insert, const QString &objectType, QImage *image) override;
    void showEditPage() override;
    void setDocInfoValue(const QString &key, const QVariant &value) override;
    void setPlayRangeMax(int count) override;
    void setWindowTitle(const QString &title) override;
    void saveUsageRecord(const QString &path) override;
    void buildHistoricalData(const QString &path) override;
    void updateUndoRedoStatus() override;
    void notifyImageProcessFinished() override;
    void makeSelectedPictureGrey() override;
    void notifyDocInfo() override;
    void updateDocumentListModel() override;
    void setDocumentModified(bool modified, IDocument *document) override;
    void clearWindowModified() override;
    QVariantMap userOperRecord() override;
    void setUserOperRecord(const QVariantMap &changes) override;
    void setSaveDirectory(const QString &folder) override;
    void setCurDirectory(const QString &folder) override;
    void announceSaveFolder() override;
    bool settlePendingPerspective() override;
    bool finishWarpBeforeDocumentChange(bool ask) override;
    bool isCostumeEditing() const override;
    void saveEditedCostume(const QImage &picture) override;
    void endCostumeEditing() override;
    void stopRunningPrograms(bool storeScreenSize) override;
    void setPageIndex(int index) override;
    void mainLayoutChanged(const QString &target) override;
    QVariantMap docInfo() override;
    int takeUntitledNumber() override;
    void updateHistoryListModel() override;
    void createOriginalThumbnail() override;
    CMultiPageController *multiPageController() override;
    QString saveDirectory() override;
    bool isPuzzlePageShown() override;
    CObjectListModel *documentListModel() override;
    void programPageAdded(IKvPage *page) override;
    void programPageDeleted(IKvPage *page) override;
    void programPageSwitched() override;

    // IDocumentViewHost
    IKvPage *currentPage() override;
    void resetDocumentMode(int mode) override;
    void centerScrollBars() override;
    void changeViewZoom(int index, bool fromToolbar) override;
    void updateDocSize(int width, int height, bool keepZoom) override;
    void doSelectObject() override;
    void objectSelectionChanged(const QString &kind) override;
    void triggerCurrentPageSize() override;
    void updatePageScene(int index) override;
    void pageSelectionChanged() override;
    void setViewPage(IKvPage *page) override;
    void switchToPage(int index) override;
    void hideCurrentView() override;
    void createView(IDocument *document) override;
    void updateNewViewInfo() override;
    void placeNewView(int x, int y, int width, int height) override;
    void showNewView() override;
    void resetZoom() override;

    // IDocumentMessageHost
    void showQmlMessage(const QString &title, const QString &text, const QString &type, bool silentAnswer) override;
    int showMsgBox(const QString &title, const QString &text, int buttons, int icon) override;
    void showInformationBox(const QString &text) override;
    void showMessage(const QString &title, const QString &text, const QString &button, const QString &icon) override;
    QString askSaveFilePath(const QString &title, const QString &path, const QString &filters,
                            QString *selectedFilter) override;
    QString runDialog(const QString &page, const QString &pageData) override;
    void showDialog(const QString &page, const QString &pageData, bool modal) override;
    QString askOpenFileName(const QString &title, const QString &folder, const QString &filter,
                            QString *selectedFilter) override;
    QStringList askOpenFileNames(const QString &title, const QString &folder, const QString &filter,
                                 QString *selectedFilter) override;

    // IDocumentFormatHost
    bool isJpegFile(const QString &name) override;
    bool isNativeOrPsdFile(const QString &name) override;
    bool isLegacyNativeFile(const QString &name) override;
    bool isInPlaceSaveFormat(const QString &name) override;
    bool isCmykCapableFormat(const QString &name) override;
    bool isImportOnlyFile(const QString &name) override;
    QStringList saveFilters(bool withAllTypes, bool cmyk) override;
    QString saveFilterForSuffix(bool withAllTypes, bool cmyk, const QString &suffix) override;
    QStringList filterExtensions(const QString &filter) override;
    QString applyFilterExtension(const QString &fileName, const QString &filter) override;
    bool savePsd(const QString &path, QString &failure) override;
    bool buildSaveExif(QByteArray &exif, CKVRootObject *source) override;
    void updateDocumentProfile(IDocument *document) override;
    QSize imageSize(const QString &path) override;

    // IDocumentOpenHost
    int mainPageIndex() override;
    void closeDialog(const QString &page) override;
    void showHomePage() override;
    void showCurrentView() override;
    void setCurrentFolder(const QString &folder) override;
    void notifyFolderChanged(const QString &folder, bool forceRefresh, const QString &fileFormat) override;
    void pauseStrawTool() override;
    void resumeStrawTool() override;
    void setToolCursor(const QString &name) override;
    void resetPlayRange(int pageCount) override;
    void loadDocumentPrograms() override;
    bool isLoadingGoesOn() override;
    bool checkDiskSpace(bool warn) override;
    void showFileErrorMessage(const QString &path, int kind) override;
    bool openNativeDocument(const QString &path, int &resultCode) override;
    bool openPdfOptions(const QString &path, bool singleMode) override;
    int loadPdfDocuments(const QString &path, const QString &objectType) override;
    bool insertSinglePdfPage(const QString &path) override;
    bool openEpsOptions(const QString &path, bool modeEnable) override;
    bool openRawOptions(const QString &path) override;
    int loadRawDocument(const QString &path) override;
    bool loadPsdFile(const QString &path, bool insert) override;
    bool checkFileProfile(const QString &path, QByteArray &profile) override;
    bool checkRawProfile(const QString &path, const QByteArray &rawProfile, QByteArray &profile) override;
    int loadSvgObject(const QString &path, bool insert, const QString &objectType, const QString &fromType,
                      const QString &baseName) override;

    // IDocumentListHost
    int currentDocumentIndex() override;
    void leaveMaskEditing() override;
    void makeViewCurrent(int index) override;
    void restoreViewState() override;
    void resumeDrawingTools() override;
    void showPageInView(IKvPage *page) override;
    void updateViewInfoLabel() override;
    void upOriginalThumbnail() override;
    void resumeSliceTool() override;
    void prepareClose(int index) override;
    void setSavePromptShowing(bool showing) override;
    void forgetDocumentObjects(IDocument *document) override;
    bool detachDocumentView(int index) override;
    void showNextDocumentView(int index) override;
    void hideAllViews() override;
    void programDocumentClosed(IDocument *document) override;

    // IDocumentLoadHost (mainwindow/KVMainWindowDocumentLoadHost.cpp)
    std::shared_ptr<IDocumentPdfPages> pdfPages() override;
    // Each call makes a new reader that the caller owns. Unlike pdfPages(), this does not return
    // null to say that the format is missing; the caller has to ask isAvailable() on the result.
    std::unique_ptr<IDocumentEpsReader> createEpsReader() override;
    // False both when there is no reader at all and when there is one that reports itself
    // unavailable, so callers need a single test.
    bool isRawReaderAvailable() override;
    // Fills image and returns true when the RAW reader has a result. On success the picture
    // carries the reader's RGB profile, and a 16-bit RGBA64 picture has already become ARGB32. On
    // false the content of image is not to be used.
    bool takeRawImage(QImageEx &image) override;
    void setLoadingGoesOn(bool goesOn) override;
    void showProgressDialog() override;
    bool isProgressDialogVisible() override;
    // Shows the page and waits for its answer, so the caller gets the chosen options as the return
    // value and needs no signal of its own.
    QVariantMap runOptionDialog(const QString &page, const QString &pageData) override;
    bool isStartupComplete() override;
    // Returns after the thread has ended, but the window goes on handling events in the meantime.
    // A caller must therefore expect timers, input and other slots to run during this call, and
    // should check again any state it read beforehand.
    bool runPdfLoadingThread(const QString &path, const QString &objectType) override;
    // Waits in the same way as runPdfLoadingThread(), but has no return value: a caller that needs
    // to know how the load went must learn it by another route.
    void runEpsLoadingThread(const QString &width, const QString &height, const QString &resolution, int model,
                             int antiAliasing) override;
    // Both forms override interface functions, so neither can be replaced by a default argument on
    // the other. This one does the work and the shorter one calls it.
    bool addImageObject(CKVRootObject *obj, bool insert, const QString &kind, int dpi, const QString &path,
                        const QString &baseName, const QPoint &offset) override;
    // The open road's form: placed without a trimmed margin's offset.
    bool addImageObject(CKVRootObject *obj, bool insert, const QString &kind, int dpi, const QString &path,
                        const QString &baseName) override;
    void setObjectExifData(const QImageEx &image, CKVRootObject *object) override;
    void finishAddedOnlineResult() override;
    void setCreatingImage(bool creating) override;
    void showCanvasAdjustedMessage() override;
    // One body answers both the load interface and the ready interface, because the two declare
    // the same signature. A change made for one kind of caller is seen by the other.
    void setZoomIndex(int index) override;
    // Read together with defaultZoomIndex(): this is the last zoom index the canvas view
    // controller remembers, the other is its normal one.
    int lastZoomIndex() override;
    // Position of the current view in the work area's list of views, or -1 when it is not found
    // there. Test for -1 before using the result as an index.
    int currentViewIndex() override;
    // With no current view this is a default QSize, which is -1 by -1 and not 0 by 0. Test
    // isValid() or isEmpty() before computing a zoom from it.
    QSize viewportSize() override;
    void refreshPageRatios() override;

    // IDocumentReadyHost (mainwindow/KVMainWindowDocumentReadyHost.cpp; setZoomIndex above)
    void clearMotionSettings() override;
    void setStrawTool(bool enter) override;
    // False also when there is no tool controller, so a false answer does not prove that some
    // other tool is current.
    bool isStrawToolCurrent() override;
    bool isSliceToolCurrent() override;
    void startSliceTool() override;
    // Does nothing when the canvas has no input controller yet.
    void reapplyToolCursor() override;
    void initProgramPanelLayout() override;
    void restartMotionTimer() override;
    // Tells the window about the selected objects; it does not itself select them.
    void announceSelection(const QList<CKVRootObject *> &objects) override;
    void showDocumentAiDialogs() override;
    // The cmyk flag picks the colour mode name that goes with the profile name. Without a
    // colour-space control the document is left as it is.
    void settleNewDocumentProfile(IDocument *document, bool cmyk, const QString &profileName) override;
    int defaultZoomIndex() override;

    // The PDF controller and RAW reader the loaders use: the ones put in here
    // (tests), else the application's PDF controller and the window's RAW reader.
    COpenPdfController *openPdfController() const;
    // The controller stays owned by the caller. Passing null takes the override away, and
    // openPdfController() returns to the application's controller.
    void setOpenPdfController(COpenPdfController *controller);
    // Can be null, so isRawReaderAvailable() and takeRawImage() both test the pointer before they
    // use it.
    CAdvanceRawReader *rawReader() const;
    // Works like setOpenPdfController(): no ownership is taken, and null brings back the window's
    // own reader.
    void setRawReader(CAdvanceRawReader *reader);

private:
    // Not owned. When this object is deleted as a child of the window, the window's own members
    // are already destroyed, so nothing that runs at that point can rely on reaching them through
    // this pointer.
    CKVMainWindow *m_window;
    // A QPointer becomes null by itself when its target is destroyed. A test that deletes its
    // controller thus falls back to the application's one instead of leaving a dangling pointer.
    QPointer<COpenPdfController> m_pdfControllerOverride;
    // Cleared by itself in the same way, after which rawReader() answers with the window's reader
    // again.
    QPointer<CAdvanceRawReader> m_rawReaderOverride;
    // The view made for the newest blank document.
    QPointer<CKVGraphicsView> m_newView;
    // The cursor of the view left by the last switch.
    QCursor m_leftViewCursor;
};

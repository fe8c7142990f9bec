#pragma once

// The main window's state, grouped by concern. Included only by the sources
// that implement CKVMainWindow's members.

#include "app/FrameworkNotifyState.h"
#include "mainwindow/KVMainWindow.h"
// Several window files still read the insert state other concerns keep there.
#include "objects/InsertController.h"
#include "util/WindowRecordsController.h"

#include <QAtomicInt>
#include <QHash>
#include <QMap>
#include <QMutex>
#include <QPointer>
#include <QSemaphore>
#include <QSet>
#include <QTimer>

#include <functional>
#include <memory>

class CAdvanceRawReader;
class CDrawPanel;
class CFuncParamManage;
class CKVSoundMaterial;
class CKVTooltip;
class CLocalFolderManage;
class CPopupTool;
class CShortCutKeyManage;
class FileDownloadController;
class FileUpdateRequestController;
class MaterialListToolbar;
class CBackFrame;
class CHttpApi;
class CImageEffectWorker;
class CImageWorker;
class CKv3rdPlugins;
class CKvAdjustLayerUIControl;
class CKvChooseLayer;
class CKvColorspaceUIControl;
class CKvLayerStyleUIControl;
class CKvToningUIControl;
class CKvWarpUIControl;
class CKvChannelUIControl;
class CKVMainWindowToolHost;
class CToolSwitchController;
class CGuideController;
class CKeyCommandController;
class CCanvasInputController;
class CCanvasViewBuilder;
class CSelectionController;
class CPixelSelectionController;
class CDrawingController;
class CKVMainWindowDialogWindow;
class CDialogHost;
class CDialogPageController;
class CKVMainWindowPageImageHost;
class CPageImageProvider;
class CKVMainWindowGeometryPanelHost;
class CGeometryPanelController;
class CKVMainWindowFontHost;
class CFontReplaceController;
class CKVMainWindowObjectHost;
class CArtTextController;
class CShapeController;
class CObjectParamsController;
class CTextObjectController;
class CMaskController;
class CObjectOpsController;
class CPageObjectServices;
class CKVMainWindowDocumentHost;
class CDocumentController;
class CDocumentSaveController;
class CKVMainWindowInsertHost;
class CMediaInsertController;
class CDocumentOpenController;
class CDocumentLoadController;
class CDocumentListController;
class CKVMainWindowDocumentStateHost;
class CDocumentStateController;
class CDocumentCloseController;
class CObjectConvertController;
class CPictureChooserController;
class CObjectListModel;
class CObjectManager;
class CPsdPluginManager;
class IFramework;
class IKvControllerApi;
class MainWindow;
class QFrame;
class QGraphicsView;
class QQmlContext;
class QVBoxLayout;
class ToolTip;
class WatermarkImageProvider;

// The program panel's side of the window: its controller and the window's side
// of its host.
class CProgramPanelController;
class CKVMainWindowProgramPanelHost;

// The framework notification interface: its controller and the window's side
// of its hosts (KVMainWindowNotifyHost.h); the state is the controller's.
class CFrameworkNotifyController;
class CKVMainWindowNotifyHost;
// The canvas zoom: its controller and the window's side of its host.
class CCanvasViewController;
class CKVMainWindowZoomHost;
// The window's records: the controller is util/WindowRecordsController.h.
class CKVMainWindowRecordsHost;
// The work area and the canvas views: its controller and the window's side of its hosts.
class CWorkAreaController;
class CKVMainWindowWorkAreaHost;
// The frameless frame: its controller and the window's side of its host.
class CWindowFrameController;
class CKVMainWindowFrameHost;

// The QML host: main view, tips view, providers and the published models.
struct MainWindowQmlState
{
    QFrame *frame = nullptr;
    QVBoxLayout *frameLayout = nullptr;
    // Scheduled for deletion when the window closes.
    QPointer<QQuickWidget> mainView;
    QQuickWidget *tipsView = nullptr;
    WatermarkImageProvider *attributeHistogram = nullptr;
    QStringList warnings;

    // Models the window owns (published under the names of the list table).
    std::unique_ptr<CObjectListModel> documentList;
    std::unique_ptr<CObjectListModel> motionList;
    std::unique_ptr<CObjectListModel> historyList;
    std::unique_ptr<CObjectListModel> photoList;
    std::unique_ptr<CObjectListModel> audioList;
    std::unique_ptr<CObjectListModel> videoList;
    std::unique_ptr<CObjectListModel> shortcutList;
    std::unique_ptr<CObjectListModel> adjustPenList;

    // Material kind → model; the list and item models are deleted at teardown.
    QMap<QString, CObjectListModel *> classModels;
    QMap<QString, CObjectListModel *> classTextModels;
    QMap<QString, CObjectListModel *> listModels;
    QMap<QString, CObjectListModel *> itemModels;

    ToolTip *toolTip = nullptr;
};

// Initial values of the window state other features start from.
struct MainWindowUiState
{
    bool shortcutsEnabled = true;
    bool keyPressToDialog = false;
    int zoomIndex = 9;
    int zoomNormalIndex = 9;
    QString cursorName = QStringLiteral("init");
    int cursorAngle = 0;
    QString browserSource = QStringLiteral("local");
    QString pictureFilter = QStringLiteral("all_supported");
    int batchImageIndex = -1;
    int jpegQuality = 100;
    int nextUntitledNumber = 1;
    int nextOnlineImageNumber = 1;
    bool pageInsertRefreshes = true;
    int listMaskTypeIndex = 1;
    bool delEnabled = true;
    bool tabAddObject = true;
    bool browseEditSuccess = true;
    bool editIccOpen = true;
    bool gradientInit = true;
    bool gradientRecord = false;
    int mainPageIndex = 0;
    bool portraitTipsClosedByUser = false;
};

// Services, controllers, workers, threads and timers the window creates.
struct MainWindowServices
{
    IFramework *framework = nullptr;

    IKvControllerApi *brushController = nullptr;
    QSemaphore brushResourceSemaphore{0};
    bool painterResourceLoaded = false;

    QTimer motionTimer;
    QTimer documentTimer;

    CKVSingleInstanceReceiver *singleInstanceReceiver = nullptr;
    CHttpApi *httpApi = nullptr;
    MainWindow *imageViewer = nullptr;
    CBackFrame *backFrame = nullptr;
    CKVGraphicsView *initialView = nullptr;
    QPointer<CKVGraphicsView> currentView;
    CObjectManager *objectManager = nullptr;
    CPsdPluginManager *psdPluginManager = nullptr;
    CImageEffectWorker *imageEffectWorker = nullptr;
    CImageWorker *imageWorker = nullptr;
    CAdvanceRawReader *rawReader = nullptr;
    CKv3rdPlugins *plugins = nullptr;
    CKvColorspaceUIControl *colorspaceControl = nullptr;
    CKvToningUIControl *toningControl = nullptr;
    CKvAdjustLayerUIControl *adjustLayerControl = nullptr;
    CKvLayerStyleUIControl *layerStyleControl = nullptr;
    CKvChooseLayer *chooseLayer = nullptr;
    CKvWarpUIControl *warpControl = nullptr;
    CKvChannelUIControl *channelControl = nullptr; // only while "channel" is on

    // Five tables of 256 counters for the colour-level display.
    std::unique_ptr<quint32[]> colorLevelTables[5];
};

// The auxiliary windows, network objects, scanners and caches of the
// construction steps (KVMainWindowConstruct.cpp).
struct MainWindowConstructState
{
    QPointer<CKVTooltip> tooltip;
    CPopupTool *popupTool = nullptr;
    QPointer<MaterialListToolbar> materialToolbar;
    CFuncParamManage *funcParams = nullptr;
    CKVSoundMaterial *soundMaterial = nullptr;
    std::shared_ptr<FileDownloadController> downloads;
    std::shared_ptr<FileUpdateRequestController> updateRequest;
    // Created when the browse page opens (with the picture browser); none yet.
    QPointer<QWidget> folderTree;
    // Folder name → its scanner thread, filled by the picture browser.
    QMutex folderScannerMutex;
    QMap<QString, CLocalFolderManage *> folderScanners;
    // Tool cursors by key (name, or name + "_r" when turned).
    QMap<QString, QCursor> cursorCache;
    QPointer<CDrawPanel> drawPanel;
};

// Zoom, tools, undo history and selection tracking (the canvas views and the
// work area are the work-area controller's).
struct MainWindowCanvasState
{
    // The index last given to changeViewZoom (the zoom controller's host
    // keeps it here: the documents and the program panel zoom back to it).
    int lastZoomIndex = 9;
    // Tool switching and the window's side of it, also handed to the tool
    // controller (children of the window, made by createCanvasControllers).
    CKVMainWindowToolHost *toolHost = nullptr;
    CToolSwitchController *tools = nullptr;
    // Canvas input, selection tracking, pixel selections and the drawing
    // tools (children of the window, made by createCanvasControllers).
    CCanvasInputController *input = nullptr;
    CSelectionController *selection = nullptr;
    CPixelSelectionController *pixelSelection = nullptr;
    CDrawingController *drawing = nullptr;
    // Builds the documents' canvas views and keeps the image-effect name
    // table (owned by the window's side of its host).
    CCanvasViewBuilder *viewBuilder = nullptr;
    // The guides (a child of the window, made by createCanvasControllers).
    CGuideController *guides = nullptr;
};

// Keyboard handling and the image provider's pictures (KVMainWindowKeys.cpp,
// KVMainWindowImageProvider.cpp). GUI thread.
struct MainWindowShellState
{
    // The keyboard and the shortcut table with their state (a child of the window).
    CKeyCommandController *keys = nullptr;
};

class CImageEffectController;
class CImageLevelsController;
class CKVMainWindowEffectHost;
class CKVMainWindowLayerStyleHost;
class CLayerStyleController;

// The image adjustments and effects: the controllers (children of the window;
// they keep the effects' state) and their window side.
struct MainWindowEffectState
{
    CKVMainWindowEffectHost *host = nullptr;
    CImageLevelsController *levels = nullptr;
    CImageEffectController *controller = nullptr;
    CKVMainWindowLayerStyleHost *layerStyleHost = nullptr;
    CLayerStyleController *layerStyles = nullptr;
};

class CKVMainWindowCanvasHost;
class CCanvasGeometryController;

// Canvas size, crop and rotation (KVMainWindowCanvasGeometry.cpp): the
// window's side of the page commands and of the controller, made with the
// controller when first used.
struct MainWindowGeometryState
{
    CKVMainWindowCanvasHost *host = nullptr;
    CCanvasGeometryController *controller = nullptr;
};

class CKVMainWindowImageWarpHost;
class CImageWarpController;

// Stretch modes, the perspective warp and the warp tools' checks
// (KVMainWindowWarp.cpp): the window's side of the controller and the
// controller, made when first used.
struct MainWindowImageWarpState
{
    CKVMainWindowImageWarpHost *host = nullptr;
    CImageWarpController *controller = nullptr;
};

class CKVMainWindowChannelHost;
class CChannelListController;

// The channel panel's rows (KVMainWindowChannels.cpp): the window's side of
// the channel controller and list, and the list, made when first used.
struct MainWindowChannelState
{
    CKVMainWindowChannelHost *host = nullptr;
    CChannelListController *list = nullptr;
};

class CKVMainWindowColorSpaceHost;
class CColorSpaceController;

// The document's colour space (KVMainWindowColorspace.cpp): the window's side
// of the controller and the controller, made when first used.
struct MainWindowColorSpaceState
{
    CKVMainWindowColorSpaceHost *host = nullptr;
    CColorSpaceController *controller = nullptr;
};

class CClipboardController;
class CLayerMenuController;
class CFillController;
class CSvgObjectController;
class CSliceObjectController;
class CArrangeController;

// Copy and paste, the layer panel's row menu, fills, SVG objects, the slice
// tool and arranging objects: their controllers (children of the window, each with the window's side
// of its host), made on first use by the adapters' controllerOf.
struct MainWindowLayerConcernState
{
    CClipboardController *clipboard = nullptr;
    CLayerMenuController *layerMenu = nullptr;
    CFillController *fills = nullptr;
    CSvgObjectController *svg = nullptr;
    CSliceObjectController *slices = nullptr;
    CArrangeController *arrange = nullptr;
};

class CPainterController;
class CPenController;
class CUndoController;
class CStartupController;
class CWindowEventController;

// Undo, start-up and the application-wide event filter: their controllers
// (children of the window, each with the window's side of its host; made by
// createShellControllers).
struct MainWindowShellControllers
{
    CUndoController *undo = nullptr;
    CStartupController *startup = nullptr;
    CWindowEventController *events = nullptr;
};

class CKVMainWindowPrivate
{
public:
    explicit CKVMainWindowPrivate(CKVMainWindow *window);
    ~CKVMainWindowPrivate();

    CLayerListController *layerList;
    // The records QML and the handlers share (the user-operation record with
    // its writer among them) and the window's side of their host.
    std::unique_ptr<CKVMainWindowRecordsHost> recordsHost;
    std::unique_ptr<CWindowRecordsController> records;
    // The framework notification controller and the window's side of its
    // hosts; the concerns still in the window share its state as `notice`.
    std::unique_ptr<CKVMainWindowNotifyHost> notifyHost;
    std::unique_ptr<CFrameworkNotifyController> notifier;
    FrameworkNotifyState &notice;
    // The canvas zoom controller and the window's side of its host.
    std::unique_ptr<CKVMainWindowZoomHost> zoomHost;
    std::unique_ptr<CCanvasViewController> canvasView;
    // The work area controller and the window's side of its hosts.
    std::unique_ptr<CKVMainWindowWorkAreaHost> workAreaHost;
    std::unique_ptr<CWorkAreaController> workArea;
    // The program panel's controller and the window's side of its host.
    std::unique_ptr<CKVMainWindowProgramPanelHost> programsHost;
    std::unique_ptr<CProgramPanelController> programs;
    // The frameless frame's controller and the window's side of its host.
    std::unique_ptr<CKVMainWindowFrameHost> frameHost;
    std::unique_ptr<CWindowFrameController> frame;
    // The dialog host (pages, message boxes, progress pages) and the
    // window's side of it; the host goes first.
    std::unique_ptr<CKVMainWindowDialogWindow> dialogWindow;
    // What opening and closing a page does beyond the host (the page flags among it).
    std::unique_ptr<CDialogPageController> dialogPages;
    std::unique_ptr<CDialogHost> dialogHost;
    // The "CodeImg" picture provider (its pictures' state) and the window's side of it.
    std::unique_ptr<CKVMainWindowPageImageHost> pageImageHost;
    std::unique_ptr<CPageImageProvider> pageImages;
    // The header bar's geometry panels and the window's side of them.
    std::unique_ptr<CKVMainWindowGeometryPanelHost> geometryPanelHost;
    std::unique_ptr<CGeometryPanelController> geometryPanels;
    MainWindowQmlState qml;
    MainWindowUiState ui;
    MainWindowServices services;
    MainWindowConstructState construct;
    MainWindowCanvasState canvas;
    // The document controllers and the window's side of their hosts
    // (children of the window, made by createDocumentControllers).
    CKVMainWindowDocumentHost *documentHost = nullptr;
    CDocumentController *documentController = nullptr;
    CDocumentSaveController *saveController = nullptr;
    // Inserting objects and media, and the window's side of both (children of
    // the window, made by createInsertControllers).
    CKVMainWindowInsertHost *insertHost = nullptr;
    CInsertController *insert = nullptr;
    CMediaInsertController *media = nullptr;
    CDocumentOpenController *openController = nullptr;
    CDocumentLoadController *loadController = nullptr;
    CDocumentListController *listController = nullptr;
    // The current document, closing the window, converting objects and
    // choosing pictures, and the window's side of them (children of the
    // window, made by CKVMainWindowDocumentStateHost::attach).
    CKVMainWindowDocumentStateHost *stateHost = nullptr;
    CDocumentStateController *documentState = nullptr;
    CDocumentCloseController *closeController = nullptr;
    CObjectConvertController *convert = nullptr;
    CPictureChooserController *pictureChooser = nullptr;
    MainWindowShellState shell;
    MainWindowShellControllers shellControllers;
    MainWindowEffectState effects;
    // Pens and brush painting (children of the window; made by
    // CKVMainWindowPenHost::attach).
    CPenController *pens = nullptr;
    CPainterController *painter = nullptr;
    MainWindowGeometryState geometry;
    MainWindowImageWarpState imageWarp;
    MainWindowChannelState channels;
    MainWindowColorSpaceState colorSpace;
    MainWindowLayerConcernState layerConcerns;
    // The font list and the replacement of missing fonts, and the window's side of it.
    std::unique_ptr<CKVMainWindowFontHost> fontHost;
    std::unique_ptr<CFontReplaceController> fonts;
    // The page-object controllers and the window's side of their hosts (the host goes last).
    std::unique_ptr<CKVMainWindowObjectHost> objectHost;
    std::unique_ptr<CArtTextController> artText;
    std::unique_ptr<CShapeController> shapes;
    std::unique_ptr<CObjectParamsController> objectParams;
    std::unique_ptr<CTextObjectController> textObjects;
    std::unique_ptr<CMaskController> masks;
    std::unique_ptr<CObjectOpsController> objectOps;
    std::unique_ptr<CPageObjectServices> pageObjects;
};

// Makes the document controllers and their host (a construction step).
void createDocumentControllers(CKVMainWindow *window, CKVMainWindowPrivate &d);
// Makes the insert and media insert controllers and their host (a construction step).
void createInsertControllers(CKVMainWindow *window, CKVMainWindowPrivate &d);

// Makes the undo, start-up and event-filter controllers with their hosts (a
// construction step).
void createShellControllers(CKVMainWindow *window, CKVMainWindowPrivate &d);

// Makes the canvas input, selection, pixel selection and drawing controllers
// with their hosts (a construction step).
void createCanvasControllers(CKVMainWindow *window, CKVMainWindowPrivate &d);

// Publishes the AI painting's style models and the real-time task scheduler
// with its settings and history; the main view and every dialog read them.
void publishAIModels(QQmlContext *context);

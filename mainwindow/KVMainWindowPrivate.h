#pragma once

// The main window's controllers, grouped by concern: the state is theirs.
// Included only by the sources that implement CKVMainWindow's members.

#include "mainwindow/GuiThreadCall.h"
#include "mainwindow/KVMainWindowMaterialPlacementHost.h"
#include "mainwindow/KVMainWindowAccountHost.h"
#include "mainwindow/KVMainWindowOnlineImageHost.h"
#include "mainwindow/KVMainWindowFrontendHost.h"
#include "mainwindow/KVMainWindowPartnerHost.h"
#include "mainwindow/KVMainWindowBridgeHost.h"
#include "web/AccountShareController.h"
#include "web/MaterialPlacementController.h"
#include "web/OnlineImageController.h"
#include "web/SmartBeautyController.h"
#include "app/FrameworkNotifyState.h"
#include "app/WindowServiceController.h"
#include "document/PsdImportController.h"
#include "mainwindow/KVMainWindow.h"
#include "mainwindow/KVMainWindowPsdHost.h"
// Several window files still read the insert state other concerns keep there.
#include "objects/InsertController.h"
#include "materials/MaterialListModels.h"
#include "ui/MainViewController.h"
#include "util/WindowRecordsController.h"
#include "web/OnlineBrowseList.h"
#include "web/dialogs/FrontendPages.h"
#include "web/dialogs/PartnerPagesController.h"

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

class CKvAdjustLayerUIControl;
class CKVMainWindowMediaListHost;
class CKVMainWindowPresentationHost;
class CPresentationController;
class CLocalMediaLists;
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
class CCustomMaskController;
class CPictureReplaceController;
class CKVMainWindowPictureHost;
class CObjectOpsController;
class CPageObjectServices;
class CKVMainWindowDocumentHost;
class CDocumentController;
class CDocumentSaveController;
class CKVMainWindowInsertHost;
class CMediaInsertController;
class CMotionPathController;
class CEduObjectController;
class CDocumentOpenController;
class CDocumentLoadController;
class CDocumentListController;
class CKVMainWindowDocumentStateHost;
class CDocumentStateController;
class CDocumentCloseController;
class CObjectConvertController;
class CPictureChooserController;
class CPrintController;
class CFileDialogController;
class CPictureBrowserController;
class CBatchViewController;
class CKVMainWindowBrowserHost;
class CPuzzleController;
class IFramework;
class QQmlContext;

// The program panel's side of the window: its controller and the window's side
// of its host.
class CProgramPanelController;
class CKVMainWindowProgramPanelHost;
class CKVMainWindowAnimatedHost;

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

// The picture, toning, adjustment-layer, layer-style, layer-choice, warp and
// channel panels' controllers of QML (made when the main view is published;
// deleted at the window's teardown, in its order).
struct MainWindowUiControls
{
    CKvColorspaceUIControl *colorspaceControl = nullptr;
    CKvToningUIControl *toningControl = nullptr;
    CKvAdjustLayerUIControl *adjustLayerControl = nullptr;
    CKvLayerStyleUIControl *layerStyleControl = nullptr;
    CKvChooseLayer *chooseLayer = nullptr;
    CKvWarpUIControl *warpControl = nullptr;
    CKvChannelUIControl *channelControl = nullptr; // only while "channel" is on
};

// Tools, canvas input, selections, drawing, building views and the guides
// (the canvas views and the work area are the work-area controller's, the
// zoom the zoom controller's).
struct MainWindowCanvasState
{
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

    // The picture requests of the QML engine's loader threads that wait on the
    // window's thread; closed as the window's teardown begins. First, so that
    // it outlives everything a loader can reach.
    GuiThreadCallGate imageCalls;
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
    // The costume editor's side of the window, made when the editor first asks.
    std::unique_ptr<CKVMainWindowAnimatedHost> costumeHost;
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
    // The QML host: the main and tips views, the published models and the
    // shared widgets beside them.
    std::unique_ptr<CMainViewController> qml;
    // The material lists over qml's models.
    std::unique_ptr<CMaterialListModels> materialModels;
    // The local sound and video folder lists, made on first use, and their host.
    std::unique_ptr<CKVMainWindowMediaListHost> mediaListHost;
    std::unique_ptr<CLocalMediaLists> mediaLists;
    // The page show and its video export, made on first use, and their host.
    std::unique_ptr<CKVMainWindowPresentationHost> presentationHost;
    std::unique_ptr<CPresentationController> presentation;
    // The services, workers and timers the window makes and takes apart.
    std::unique_ptr<CWindowServiceController> services;
    MainWindowUiControls uiControls;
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
    // The motion paths of objects (a child of its host, made by CKVMainWindowMotionHost::attach).
    CMotionPathController *motion = nullptr;
    // Teaching objects (a child of the window, made by CKVMainWindowEduHost::attach).
    CEduObjectController *edu = nullptr;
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
    // Printing and the file dialogs offered to QML (CKVMainWindowPrintHost::attach).
    CPrintController *print = nullptr;
    CFileDialogController *fileDialogs = nullptr;
    // The picture browser with its folder list, the batch view, and the
    // window's side of them (children of the window, made by
    // CKVMainWindowBrowserHost::attach).
    CKVMainWindowBrowserHost *browserHost = nullptr;
    CPictureBrowserController *browser = nullptr;
    // The collage page's operations (a child of its host, made by
    // CKVMainWindowPuzzleHost::attach).
    CPuzzleController *puzzle = nullptr;
    CBatchViewController *batchView = nullptr;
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
    // The online photos the picture browser steps through.
    COnlineBrowseList onlineBrowse;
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
    std::unique_ptr<CKVMainWindowPictureHost> pictureHost;
    std::unique_ptr<CCustomMaskController> customMasks;
    std::unique_ptr<CPictureReplaceController> pictureReplace;
    std::unique_ptr<CObjectOpsController> objectOps;
    std::unique_ptr<CPageObjectServices> pageObjects;
    // The online image commands and the window's side of them (the host goes last).
    std::unique_ptr<CKVMainWindowOnlineImageHost> onlineImageHost;
    std::unique_ptr<COnlineImageController> onlineImages;
    // Downloaded materials placed by their kind, and the window's side of it (the host goes last).
    std::unique_ptr<CKVMainWindowMaterialPlacementHost> materialPlacementHost;
    std::unique_ptr<CMaterialPlacementController> materialPlacement;
    std::unique_ptr<CSmartBeautyController> smartBeauty;
    std::unique_ptr<CKVMainWindowAccountHost> accountHost;
    std::unique_ptr<CAccountShareController> account;
    std::unique_ptr<CKVMainWindowPartnerHost> partnerHost;
    std::unique_ptr<CPartnerPagesController> partner;
    std::unique_ptr<CKVMainWindowFrontendHost> frontendHost;
    std::unique_ptr<CFrontendPages> frontendPages;
    // The web pages' bridge calls the window through this (handed to BridgeJS while the window lives).
    std::unique_ptr<CKVMainWindowBridgeHost> bridgeHost;
    // The Photoshop import's page builder and the window's side of it and of the loader.
    std::unique_ptr<CKVMainWindowPsdHost> psdHost;
    std::unique_ptr<CPsdImportController> psdImport;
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

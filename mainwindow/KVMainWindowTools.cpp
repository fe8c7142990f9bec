// Tool selection: the tool switches QML and the tool controller call, and the
// window's side of a tool switch (CKVMainWindowToolHost).

#include "mainwindow/KVMainWindowPrivate.h"
#include "imaging/KvWarpUIControl.h"
#include "mainwindow/KVMainWindowHelpers.h"
#include "mainwindow/KVMainWindowToolHost.h"

#include "app/KVAppInstance.h"
#include "canvas/KVGraphicsView.h"
#include "canvas/WorkAreaController.h"
#include "canvas/ZoToolController.h"
#include "document/LayerListController.h"
#include "document/LayerListModel.h"
#include "ui/DialogHost.h"
#include "util/KVLog.h"

#include <framework/IFramework.h>
#include <framework/IKvPage.h>
#include <framework/KVRootObject.h>
#include <framework/ObjectTypes.h>

#include <QSizeF>

namespace {

// Tool names that leave the painter running in notifyCurrentToolChanged(); any other name stops
// it. The match is exact and case-sensitive, so "graffiti" would not count as "Graffiti".
const QStringList kPaintingTools = {QStringLiteral("filterPen"), QStringLiteral("Graffiti"), QStringLiteral("image"),
                                    QStringLiteral("grab")};
// Pens that doSelectAdjustPen() reports as "filterPen", a painting tool, instead of "adjustPen". A
// brush missing from this list would have its painter stopped as soon as it is picked.
const QStringList kRetouchBrushes = {QStringLiteral("bright"),       QStringLiteral("dark"),
                                     QStringLiteral("blur_filter"),  QStringLiteral("sharp_filter"),
                                     QStringLiteral("finger"),       QStringLiteral("clone")};

} // namespace

// Meant to run once per window: the lambda connections are not checked for duplicates, so a second
// call would make each handler run twice. The layer list must exist by then.
void CKVMainWindow::initEditPage()
{
    connect(d->layerList, &CLayerListController::selectedLayersChanged, this,
            [this](const QList<CKVRootObject *> &selected) { onSelectedObjectsChanged(selected); });
    connect(d->layerList, &CLayerListController::maskEditModeEntered, this,
            [this] { setLayerMaskEditMode(currentDrawView(), false); });
    // The host is made even without a tool controller, but then it is not registered and receives
    // no calls from one. Its destructor undoes the registration.
    d->canvas.toolHost = new CKVMainWindowToolHost(this);
    if (CZoToolController *controller = toolController())
        controller->setToolHost(d->canvas.toolHost);
}

// Switches the tool and resets the active action of objects that the old or new tool affects.
// Without a tool controller nothing happens at all.
void CKVMainWindow::setAction(int act)
{
    CZoToolController *controller = toolController();
    if (!controller)
        return;
    // Must come before setToolType(), because afterwards getToolType() no longer tells that SIGN
    // was the tool being left. Choosing SIGN again keeps the shapes' active action.
    if (controller->getToolType() == CZoToolController::SIGN && act != CZoToolController::SIGN)
        setActiveActionAllSvgShape(0);
    controller->setToolType(act, QVariantMap(), true);
    // Going to SELECT also resets the bezier pen paths. Only visible paths with shown content are
    // touched; hidden ones keep their action.
    if (act == CZoToolController::SELECT) {
        if (IKvPage *page = getCurrentPage()) {
            // Holding the list in a const local keeps the loop from detaching it and unaffected if
            // the page's own list changes meanwhile.
            const QList<CKVRootObject *> all = page->getAllObjects();
            for (CKVRootObject *obj : all) {
                if (obj && obj->isVisible() && obj->isShowContent() && obj->GetSubType() == OT_BEZIER_PEN)
                    setActiveAction(0, obj);
            }
        }
    }
}

int CKVMainWindow::getAction()
{
    return currentTool();
}

void CKVMainWindow::exitLoupeMode()
{
    CZoToolController *controller = toolController();
    if (controller && !controller->isZoomTool())
        controller->setToolType(CZoToolController::SELECT, QVariantMap(), true);
}

// For example "filterPen" leaves the painter alone, while "adjustPen", "transform" and "liquefy"
// stop it.
void CKVMainWindow::notifyCurrentToolChanged(const QString &toolName)
{
    if (!kPaintingTools.contains(toolName))
        deactivatePainter(true);
}

void CKVMainWindow::setCustomCursor(const QString &type)
{
    setToolCursor(type, 0);
}

// Without a canvas view there is neither an overlay to close nor a cursor to reset, so the whole
// step is skipped.
void CKVMainWindow::resetMouseState()
{
    if (CKVGraphicsView *view = d->services.currentView) {
        view->closeEyedropperOverlay();
        setToolCursor(QStringLiteral("other"), 0);
    }
}

// The cursor needs a view and the operation code needs a framework. They are checked separately,
// so one is still set when the other is absent.
void CKVMainWindow::doSelectObject()
{
    if (d->services.currentView)
        setToolCursor(QStringLiteral("select"), 0);
    if (IFramework *framework = d->services.framework)
        framework->setOperationCode(kOpSelect, true, 0);
}

// While the right panel shows the "programObject" tab, nothing changes: no cursor, no operation
// code and no signal. doSelectAdjustImage() has no such exception.
void CKVMainWindow::doSelectAdjustCanvas()
{
    if (d->workArea->rightPanelTabId() == QLatin1String("programObject"))
        return;
    doSelectObject();
    emit objectSelectionChanged(QStringLiteral("adjustcanvas"));
}

void CKVMainWindow::doSelectAdjustImage()
{
    doSelectObject();
    emit objectSelectionChanged(QStringLiteral("adjustimage"));
}

// The tool changes before the selection is cleared. The signal is sent even without a page, and
// whatever tab the right panel shows, because this does not go through doSelectAdjustCanvas().
void CKVMainWindow::doSelectClickNull()
{
    setAction(CZoToolController::SELECT);
    if (IKvPage *page = getCurrentPage())
        page->clearSelection();
    emit objectSelectionChanged(QStringLiteral("adjustcanvas"));
}

// The operation code is set only if it is not the hand already, but the cursor and the shapes'
// active action are reset on every call.
void CKVMainWindow::doRoam()
{
    if (d->services.currentView)
        setToolCursor(QStringLiteral("move"), 0);
    IFramework *framework = d->services.framework;
    if (framework && framework->getOperationCode() != kOpHand)
        framework->setOperationCode(kOpHand, true, 0);
    setActiveActionAllSvgShape(0);
}

// Brings the window in line with the selection in three cases: nothing selected, an object that is
// not SVG, or an SVG object. An SVG object under a tool other than SELECT sends no signal, yet the
// view still takes the focus and the shapes are reset.
void CKVMainWindow::doSelect()
{
    CKVRootObject *selected = getSelectedObject();
    IKvPage *page = getCurrentPage();
    if (!selected) {
        // An active cutter keeps its own mode (the framework's cutter comes with cut-outs).
        doSelectAdjustCanvas();
        // Has to follow doSelectAdjustCanvas(), which may set the "select" cursor. With the ZOOMIN
        // tool the cursor goes from "select" to "zoomin"; in the other order the zoom cursor would
        // be lost.
        if (currentTool() == CZoToolController::ZOOMIN)
            setToolCursor(QStringLiteral("zoomin"), 0);
        else if (currentTool() == CZoToolController::ZOOMOUT)
            setToolCursor(QStringLiteral("zoomout"), 0);
    } else if (!isSvgType(selected)) {
        // Leaves the method entirely, so the focus change and the shape reset below are skipped
        // too.
        if (!page)
            return;
        // Applies the layer list's selection again through the usual handler, which brings the
        // window up to date although the selection itself has not changed.
        onSelectedObjectsChanged(d->layerList->getLayerListModel()->getSelectedObjects(false));
    } else if (currentTool() == CZoToolController::SELECT) {
        emit objectSelectionChanged(QStringLiteral("sign"));
    }
    if (CKVGraphicsView *view = d->services.currentView)
        view->setFocus(Qt::OtherFocusReason);
    setActiveActionAllSvgShape(0);
}

// Always returns true, even without a framework or a view; those steps are simply left out.
bool CKVMainWindow::doSelectAdjustPen(const QString &pentype, bool offSignal)
{
    // Stored before any signal goes out, so that receivers calling currentToolKey() already get
    // the new pen.
    d->canvas.currentToolKey = pentype;
    if (IFramework *framework = d->services.framework)
        framework->setOperationCode(kOpAdjustPen, false, 0);
    // Decides whether the painter survives: "blur_filter" is a retouch brush and is reported as
    // "filterPen", which keeps it, while a pen outside the list becomes "adjustPen" and stops it.
    notifyCurrentToolChanged(kRetouchBrushes.contains(pentype) ? QStringLiteral("filterPen")
                                                                : QStringLiteral("adjustPen"));
    emit objectSelectionChanged(QStringLiteral("adjustPen"));
    emit notifyAdjustPenClicked(pentype);
    // offSignal holds back this signal only; notifyAdjustPenClicked has already been sent.
    if (!offSignal)
        emit notifyAdjustPenToolTypeClicked(pentype);
    if (CKVGraphicsView *view = d->services.currentView)
        view->setFocus(Qt::OtherFocusReason);
    return true;
}

// Announces the deform tool, stops the painter by way of the name "transform", and then starts the
// mode that belongs to the type. It returns true whatever the type, including one that matches
// none of the branches.
bool CKVMainWindow::doSelectDeformTool(const QString &deformtype, bool bAutoTrigger)
{
    d->canvas.currentToolKey = deformtype;
    emit objectSelectionChanged(QStringLiteral("transform"));
    notifyCurrentToolChanged(QStringLiteral("transform"));
    // An automatic switch is not reported as a click, but the signals and steps around this one
    // still run.
    if (!bAutoTrigger)
        emit notifyDeformToolClicked(deformtype);
    if (IFramework *framework = d->services.framework)
        framework->setOperationCode(kOpSelect, true, 0);
    if (deformtype == QLatin1String("liquefy"))
        emit notifyTransformClicked(deformtype);
    // The warp types start their mode on the selected picture.
    if (CKvWarpUIControl *warp = warpUIControl()) {
        // Only these two types prepare warp points. For others, such as "liquefy", the warp
        // control is left as it is.
        if (deformtype == QLatin1String("warp"))
            warp->initDefaultBezierPoint();
        else if (deformtype == QLatin1String("control_warp"))
            warp->initDefaultControlWarpPoint();
    }
    return true;
}

// The key, the signal and the painter stop take effect even when the result is false. The result
// only says whether an object is selected.
bool CKVMainWindow::doSelectLiquefyTool()
{
    d->canvas.currentToolKey = QStringLiteral("liquefy");
    emit objectSelectionChanged(QStringLiteral("liquefy"));
    notifyCurrentToolChanged(QStringLiteral("liquefy"));
    // The liquify brush and its cursor come with the pixel tools.
    return getSelectedObject() != nullptr;
}

// Passes the action to SVG shapes whose content is shown and that takesActiveAction() accepts.
// Callers here use 0 when a tool is left or the hand or select mode begins; without a page the
// call does nothing.
void CKVMainWindow::setActiveActionAllSvgShape(int action)
{
    IKvPage *page = getCurrentPage();
    if (!page)
        return;
    const QList<CKVRootObject *> all = page->getAllObjects();
    for (CKVRootObject *obj : all) {
        if (takesActiveAction(obj) && obj->isShowContent() && obj->GetSubType() == OT_SVG_SHAPE)
            setActiveAction(action, obj);
    }
}

// The key is written by doSelectAdjustPen(), doSelectDeformTool() and doSelectLiquefyTool(), for
// example "bright", "warp" or "liquefy".
QString CKVMainWindow::currentToolKey() const
{
    return d->canvas.currentToolKey;
}

// Gives the largest whole-number size of the wanted ratio that fits the box. A 400 x 200 box at
// 1:1 gives 200 x 200, and a 300 x 400 box at 16:9 gives 300 x 168.
QSizeF CKVMainWindow::fitCutterSize(const QSizeF &box, bool lockRatio, int ratioWidth, int ratioHeight)
{
    // Without a locked ratio the two numbers are themselves the size, so 800 and 600 return 800 x
    // 600. Zero or negative values come back unchanged as well, which also keeps the divisions
    // below from dividing by zero.
    if (!lockRatio || ratioWidth <= 0 || ratioHeight <= 0 || box.height() <= 0)
        return QSizeF(ratioWidth, ratioHeight);
    const double ratio = double(ratioWidth) / double(ratioHeight);
    // The box is wider than the ratio, so its height sets the limit: 400 / 200 is 2, more than 1
    // for 1:1, and the width becomes 200 * 1 / 1.
    if (box.width() / box.height() > ratio)
        return QSizeF(int(box.height() * ratioWidth / ratioHeight), int(box.height()));
    // Here the width sets the limit, also when both ratios are equal. 300 * 9 / 16 is 168.75 and
    // int() cuts it to 168; rounding up could push the size past the box.
    return QSizeF(int(box.width()), int(box.width() * ratioHeight / ratioWidth));
}

bool CKVMainWindow::hasPendingPerspectiveWarp() const
{
    return d->dialogHost->hasPendingPerspectiveWarp();
}

// ---- the window's side of a tool switch ----

CKVMainWindowToolHost::CKVMainWindowToolHost(CKVMainWindow *window)
    : QObject(window)
    , m_window(window)
{
}

// Without this the tool controller would keep a pointer to a deleted host and call it on the next
// tool switch.
CKVMainWindowToolHost::~CKVMainWindowToolHost()
{
    // The controller belongs to the application instance and may outlive the window.
    CKVAppInstance *instance = CKVAppInstance::existingInstance();
    CZoToolController *controller = instance ? instance->getToolController() : nullptr;
    // The comparison keeps a host that another window has registered in the meantime.
    if (controller && controller->toolHost() == this)
        controller->setToolHost(nullptr);
}

void CKVMainWindowToolHost::doActivateImageEditing(bool activate)
{
    m_window->doActivateImageEditing(activate);
}

// Ends in the check against kPaintingTools, so a tool switched on by the controller can stop the
// painter.
void CKVMainWindowToolHost::notifyCurrentToolChanged(const QString &toolName)
{
    m_window->notifyCurrentToolChanged(toolName);
}

void CKVMainWindowToolHost::doSelect()
{
    m_window->doSelect();
}

void CKVMainWindowToolHost::setCustomCursor(const QString &type)
{
    m_window->setCustomCursor(type);
}

void CKVMainWindowToolHost::doRoam()
{
    m_window->doRoam();
}

bool CKVMainWindowToolHost::doSelectAdjustPen(const QString &pentype, bool offSignal)
{
    return m_window->doSelectAdjustPen(pentype, offSignal);
}

bool CKVMainWindowToolHost::doSelectBrush(bool erase)
{
    return m_window->doSelectBrush(erase);
}

bool CKVMainWindowToolHost::doSelectDeformTool(const QString &deformtype, bool autoTrigger)
{
    return m_window->doSelectDeformTool(deformtype, autoTrigger);
}

bool CKVMainWindowToolHost::doSelectLiquefyTool()
{
    return m_window->doSelectLiquefyTool();
}

void CKVMainWindowToolHost::doInsertSelection(const QString &shapekey, bool generatePolygon, const QString &shapeType,
                                              bool offSignal)
{
    m_window->doInsertSelection(shapekey, generatePolygon, shapeType, offSignal);
}

void CKVMainWindowToolHost::doPaintBucket()
{
    m_window->doPaintBucket();
}

void CKVMainWindowToolHost::doInsertTextV2()
{
    m_window->doInsertTextV2();
}

void CKVMainWindowToolHost::doInsertArtText(const QString &text)
{
    m_window->doInsertArtText(text);
}

void CKVMainWindowToolHost::doSelectShapeTool()
{
    m_window->doSelectShapeTool();
}

void CKVMainWindowToolHost::selectBezierPen()
{
    m_window->selectBezierPen();
}

void CKVMainWindowToolHost::doColorSuckerTool(const QString &opkey)
{
    m_window->doColorSuckerTool(opkey);
}

void CKVMainWindowToolHost::doCutSlice(bool start)
{
    m_window->doCutSlice(start);
}

void CKVMainWindowToolHost::resetMouseState()
{
    m_window->resetMouseState();
}

void CKVMainWindowToolHost::setTextObjectEndEdit()
{
    m_window->setTextObjectEndEdit();
}

void CKVMainWindowToolHost::resetImageEditHandles()
{
    m_window->resetImageEditHandles();
}

// True means the tool switch has no open warp in its way, either because there is no warp control
// or because its closeWarp() succeeded.
bool CKVMainWindowToolHost::closeWarp()
{
    CKvWarpUIControl *warp = m_window->warpUIControl();
    return !warp || warp->closeWarp();
}

bool CKVMainWindowToolHost::confirmPendingPerspective()
{
    return m_window->askApplyPerspective();
}

bool CKVMainWindowToolHost::hasPendingPerspective()
{
    return m_window->hasPendingPerspectiveWarp();
}

// Writes a log line and returns nothing, so the caller cannot learn of any answer from the user
// here.
void CKVMainWindowToolHost::requireImageObject(bool query, const QString &messageId)
{
    // The object-operation notices (and the convert-to-image question) come
    // with the page-object operations; the refusal itself stands.
    writeLog(QStringLiteral("operation_require_imageobject: %1 (query %2) is not shown yet")
                 .arg(messageId, query ? QStringLiteral("true") : QStringLiteral("false")));
}

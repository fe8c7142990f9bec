// Canvas input on the window side: the canvas cursor (tool, handle and
// selection cursors), the mouse moves the canvas view reports, the rulers'
// cursor mark and the canvas eyedropper.

#include "mainwindow/KVMainWindowPrivate.h"
#include "mainwindow/KVMainWindowHelpers.h"

#include "app/KVAppInstance.h"
#include "canvas/KVGraphicsView.h"
#include "canvas/ZoToolController.h"
#include "imaging/KvWarpUIControl.h"
#include "ui/DrawPanel.h"
#include "util/KVAppSetting.h"
#include "util/LocalPath.h"
#include "vpfront/KVVPController.h"

#include <framework/IDocument.h>
#include <framework/IFramework.h>
#include <framework/IKvPage.h>
#include <framework/KVRootObject.h>
#include <framework/ObjectTypes.h>
#include <framework/ToolParamBlock.h>
#include <kvpainter/IKvControllerApi.h>

#include <QGraphicsItem>
#include <QGuiApplication>
#include <QPixmap>

namespace {

bool programRuns()
{
    CKVAppInstance *instance = CKVAppInstance::GetInstance();
    CKVVPController *vp = instance ? instance->getVPController() : nullptr;
    return vp && (vp->isRunning() || !vp->currentProgramName().isEmpty());
}

} // namespace

void CKVMainWindow::setToolCursor(const QString &name, int angle)
{
    if (name == d->ui.cursorName)
        return;
    const QString key = angle % 360 != 0 ? name + QStringLiteral("_r") : name;
    QMap<QString, QCursor> &cache = d->construct.cursorCache;
    if (!cache.contains(key) || angle != d->ui.cursorAngle)
        createToolCursor(name, angle);
    if (!cache.contains(key))
        cache.insert(key, QCursor());
    // The full-screen program window takes the cursor once it exists.
    if (CKVGraphicsView *view = d->services.currentView)
        view->viewport()->setCursor(cache.value(key));
    d->ui.cursorName = key;
    d->ui.cursorAngle = angle;
}

void CKVMainWindow::setSelectionCursor(const QString &name)
{
    if (name.isEmpty() || name == d->ui.cursorName)
        return;
    QMap<QString, QCursor> &cache = d->construct.cursorCache;
    if (!cache.contains(name)) {
        const QString path = toLocalPath(CKVAppSetting::GetInstance()->getCommonSkinPath()) + QStringLiteral("cursor/")
                             + name + QStringLiteral(".svg");
        // An unreadable file gives an empty cursor, which is still cached and set.
        const QPixmap picture(path);
        QPoint hotSpot(-1, -1);
        if (name.contains(QLatin1String("magic")))
            hotSpot = QPoint(picture.width() / 8, picture.height() / 8);
        else if (name.contains(QLatin1String("precinct_color_range")))
            hotSpot = QPoint(0, -(7 * picture.height()) / 8);
        cache.insert(name, QCursor(picture, hotSpot.x(), hotSpot.y()));
    }
    if (CKVGraphicsView *view = d->services.currentView)
        view->viewport()->setCursor(cache.value(name));
    d->ui.cursorName = name;
}

void CKVMainWindow::setCanvasCursor(QVariantMap *desc)
{
    CZoToolController *tools = toolController();
    if (desc && tools && tools->acceptsFrameworkCursor())
        setSelectionCursor(desc->value(QStringLiteral("cursor_name")).toString());
}

void CKVMainWindow::updateRulerCursor(const QPoint *globalPos)
{
    if (CDrawPanel *rulers = getDrawPanel()) {
        rulers->setSelectedObject(d->notice.currentObject);
        rulers->setCursorPos(globalPos);
    }
}

void CKVMainWindow::updatePainterRadius()
{
    IKvControllerApi *painter = d->services.brushController;
    if (!painter)
        return;
    const QVariantMap params = painter->getBrushParams();
    createPenCursor(int(params.value(QStringLiteral("radius")).toDouble()), false);
}

QPointF CKVMainWindow::lastMouseScenePos() const
{
    return d->canvas.lastMouseScenePos;
}

void CKVMainWindow::slotMouseMove(const QPoint &ptCursor)
{
    const int tool = currentTool();
    IFramework *framework = d->services.framework;
    // A closing window has stopped taking the framework's notices.
    const bool closing = framework && framework->getNotifySink() != this;
    if (tool == CZoToolController::BEZIER_PEN || tool == CZoToolController::CUT_SLICE || closing)
        return;
    updateRulerCursor(&ptCursor);
    if (isPerspectiveWarp())
        return;

    CKVGraphicsView *view = d->services.currentView;
    if (view && framework) {
        // Program displays (lists and timers) resize from their corner handle.
        const QPoint viewPoint = view->viewport()->mapFromGlobal(ptCursor);
        const QList<QGraphicsItem *> items = view->items(viewPoint);
        CKVRootObject *hovered = items.isEmpty() ? nullptr : framework->objectFromItem(items.first());
        if (hovered && (hovered->GetType() == OT_VP_LIST || hovered->GetType() == OT_VP_TIMER)) {
            QGraphicsItem *item = hovered->GetGraphicsItemPtr();
            const QPointF local = item ? item->mapFromScene(view->mapToScene(viewPoint)) : QPointF();
            if (hovered->HitTestHandle(local) == 20) {
                setToolCursor(QStringLiteral("SizeFDiagCursor"), 0);
                return;
            }
            setToolCursor(QStringLiteral("other"), 0);
        }
    }
    if (programRuns()) {
        setToolCursor(QStringLiteral("other"), 0);
        return;
    }
    // The pen-size preview is hidden here once it exists.

    IKvPage *page = getCurrentPage();
    if (!page || !view || !framework)
        return;
    const QPointF scenePos = view->mapToScene(view->viewport()->mapFromGlobal(ptCursor));
    d->canvas.lastMouseScenePos = scenePos;

    CZoToolController *tools = toolController();
    if (tools && tools->isPixelTool()) {
        const bool graffiti = tool == CZoToolController::NEWGRAFFITI;
        switch (tools->targetState()) {
        case 1:
        case 11:
        case 20:
        case 22:
        case 23:
            if (!graffiti) {
                setToolCursor(QStringLiteral("uneditable"), 0);
                return;
            }
            break;
        case 2:
        case 12:
        case 21:
        case 24:
            setToolCursor(QStringLiteral("uneditable"), 0);
            return;
        case 13:
            if (tool == CZoToolController::DEFORM || tool == CZoToolController::LIQUEFY) {
                setToolCursor(QStringLiteral("uneditable"), 0);
                return;
            }
            break;
        default:
            break;
        }
        switch (tool) {
        case CZoToolController::BUCKETPEN:
            setToolCursor(QStringLiteral("paintbucket"), 0);
            return;
        case CZoToolController::NEWGRAFFITI:
        case CZoToolController::ERASEBRUSH:
            // The brush-size cursor comes back after another cursor was shown.
            if (d->ui.cursorName != QLatin1String("pen"))
                refreshBrushCursor();
            return;
        case CZoToolController::ADJUSTPEN: {
            const Qt::KeyboardModifiers modifiers = QGuiApplication::queryKeyboardModifiers();
            if (modifiers != Qt::AltModifier && modifiers != Qt::ShiftModifier)
                updatePainterRadius();
            return;
        }
        default:
            break;
        }
    }

    const int op = framework->getOperationCode();
    CKVRootObject *obj = op == kOpSelection && page->getSelectionObject() ? page->getSelectionObject()
                                                                           : d->notice.currentObject;
    if (!obj) {
        if (op != kOpText && op != kOpShapes)
            setToolCursor(QStringLiteral("other"), 0);
        return;
    }
    CKVRootObject *cutter = page->getCutterObject();
    if (!(cutter && page->isCutterVisible())) {
        if (op == kOpPen || op == kOpHand || op == kOpLaser)
            return;
        if (CKVRootObject *editing = page->getEditingObject()) {
            if (editing->GetType() == OT_TEXT)
                return;
            if (editing->GetType() == OT_IMAGE) {
                QVariantMap attributes;
                editing->getAllAttributes(attributes);
                if (!attributes.value(QStringLiteral("move_action")).toBool())
                    return;
            }
        }
    }
    if (obj->GetType() == OT_SVG || tool == CZoToolController::SIGN
        || framework->getGlobalParam(QStringLiteral("warp_state")) == QLatin1String("show")
        || (op >= kOpAdjustPen && op <= kOpEraser) || obj->isActionResize() || obj->getCurrentAction() == 2)
        return;
    if (CKVRootObject *substitute = page->getHandleSubstitute())
        obj = substitute;
    QGraphicsItem *item = obj->GetGraphicsItemPtr();
    const QPointF local = item ? item->mapFromScene(scenePos) : scenePos;
    const int handle = obj->isEmpty() ? 0 : obj->HitTestHandle(local);
    const int angle = int(obj->getRotate()) % 360;
    // Seam stretch mode of the side handles, for page objects: off: the side handles are never
    // swapped.
    const bool stretch = false;
    switch (handle) {
    case 1:
        setToolCursor(QStringLiteral("moveshape"), 0);
        break;
    case 2:
        setToolCursor(QStringLiteral("rotate"), 0);
        break;
    case 20:
    case 21:
        setToolCursor(QStringLiteral("SizeFDiagCursor"), angle);
        break;
    case 23:
    case 26:
        setToolCursor(QStringLiteral("SizeBDiagCursor"), angle);
        break;
    case 22:
    case 27:
        setToolCursor(stretch ? QStringLiteral("SizeHorCursor") : QStringLiteral("SizeVerCursor"), angle);
        break;
    case 24:
    case 25:
        setToolCursor(stretch ? QStringLiteral("SizeVerCursor") : QStringLiteral("SizeHorCursor"), angle);
        break;
    case 40:
        setToolCursor(QStringLiteral("move_selection"), 0);
        break;
    case 41:
        setToolCursor(QStringLiteral("move_selected_image"), 0);
        break;
    case 117:
        setToolCursor(framework->getToolParamBlock().warp.transformMode ? QStringLiteral("other")
                                                                        : QStringLiteral("control_warp_add_point"),
                      0);
        break;
    case 118:
        setToolCursor(QStringLiteral("control_warp_move_point"), 0);
        break;
    default:
        if (op == kOpSelection)
            setSelectionCursor(obj->getCurrentCursor(local, QGuiApplication::queryKeyboardModifiers()));
        else if (op != kOpText)
            setToolCursor(QStringLiteral("other"), 0);
        break;
    }
}

void CKVMainWindow::doColorSuckerTool(const QString &opkey)
{
    CKVGraphicsView *view = d->services.currentView;
    if (!view)
        return;
    view->setEyedropperKey(opkey);
    view->startColorPicker();
    connect(view, &CKVGraphicsView::colorSelect, this, &CKVMainWindow::notifyColorPickerTool, Qt::UniqueConnection);
}

void CKVMainWindow::notifyColorPickerTool(const QString &opkey, const QColor &c)
{
    // A pick beside the page is no colour at all.
    if (c.isValid() && c.alpha() != 0)
        emit strawToolSyncColor(opkey, c);
}

bool CKVMainWindow::isWarpMode() const
{
    return d->services.warpControl && d->services.warpControl->isWarpMode();
}

void CKVMainWindow::setDelEnabled(bool enabled)
{
    d->ui.delEnabled = enabled;
}

bool CKVMainWindow::getDelEnabled() const
{
    return d->ui.delEnabled;
}

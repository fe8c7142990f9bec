/*
 * Picks the cursor shown over the canvas and runs the canvas eyedropper. Each reported move enters
 * mouseMoved(), which passes a series of early exits, then tries the pixel tools' cursors and last
 * the handle under the mouse. The choice ends mostly in setToolCursor() or setSelectionCursor(),
 * which share one cursor cache and one remembered name through the host. That name is what lets
 * repeated moves skip needless work, so code that changes the cursor has to keep it in step. The
 * order of the exits in mouseMoved() decides which mode wins.
 */
#include "canvas/CanvasInputController.h"

#include "canvas/CanvasInputHost.h"
#include "canvas/KVGraphicsView.h"
#include "canvas/ZoToolController.h"
#include "ui/DrawPanel.h"
#include "ui/PopupTool.h"
#include "util/KVAppSetting.h"
#include "util/LocalPath.h"

#include <framework/IFramework.h>
#include <framework/IKvPage.h>
#include <framework/KVRootObject.h>
#include <framework/ObjectTypes.h>
#include <framework/ToolParamBlock.h>
#include <kvpainter/IKvControllerApi.h>

#include <QColor>
#include <QCursor>
#include <QGraphicsItem>
#include <QGraphicsView>
#include <QGuiApplication>
#include <QPixmap>

namespace {

// The framework's operation codes the cursor follows.
constexpr int kInputOpHand = 93;
constexpr int kInputOpPen = 100;
constexpr int kInputOpLaser = 160;
constexpr int kInputOpText = 300;
constexpr int kInputOpSelection = 302;
// showHandleCursor() tests the whole span from this code to kInputOpEraser, so 304 is caught as
// well although it has no name here.
constexpr int kInputOpAdjustPen = 303;
constexpr int kInputOpEraser = 305;
constexpr int kInputOpShapes = 307;

} // namespace

// The host is used without a null check and is not deleted here, so it must be valid and outlive
// its use by the controller.
CCanvasInputController::CCanvasInputController(ICanvasInputHost *host, QObject *parent)
    : QObject(parent)
    , m_host(host)
{
}

CCanvasInputController::~CCanvasInputController() = default;

void CCanvasInputController::setToolCursor(const QString &name, int angle)
{
    if (name == m_host->cursorName())
        return;
    // Full turns count as unturned: 0, 360 and 720 use the plain name, while 30 gives "rotate_r"
    // for "rotate".
    const QString key = angle % 360 != 0 ? name + QStringLiteral("_r") : name;
    QMap<QString, QCursor> &cache = m_host->cursorCache();
    // All turned angles of a name share one key, so an angle other than the last one set makes the
    // host draw the cursor again.
    if (!cache.contains(key) || angle != m_host->cursorAngle())
        m_host->createToolCursor(name, angle);
    // If the host made nothing for this key, a default cursor is stored, which also stops another
    // attempt while the angle stays the same.
    if (!cache.contains(key))
        cache.insert(key, QCursor());
    // The full-screen program window takes the cursor while it shows.
    if (QGraphicsView *full = m_host->fullScreenView())
        full->viewport()->setCursor(cache.value(key));
    else if (CKVGraphicsView *view = m_host->currentView())
        view->viewport()->setCursor(cache.value(key));
    // The key is remembered with its suffix, and even when there was no view to set it on, so
    // reapplyToolCursor() can set it on a later view.
    m_host->setCursorName(key);
    m_host->setCursorAngle(angle);
}

void CCanvasInputController::reapplyToolCursor()
{
    QString name = m_host->cursorName();
    const int angle = m_host->cursorAngle();
    // setToolCursor() adds the suffix itself, so it must come off first: "SizeVerCursor_r" at 30
    // goes back in as "SizeVerCursor". At angle 0 an ending "_r" belongs to the name and stays.
    if (angle % 360 != 0 && name.endsWith(QLatin1String("_r")))
        name.chop(2);
    // Without this reset setToolCursor() would find an unturned name already current and return at
    // once.
    m_host->setCursorName(QString());
    if (!name.isEmpty())
        setToolCursor(name, angle);
}

void CCanvasInputController::setSelectionCursor(const QString &name)
{
    // An empty name means no change, so showHandleCursor() can pass on an object's answer
    // unchecked.
    if (name.isEmpty() || name == m_host->cursorName())
        return;
    QMap<QString, QCursor> &cache = m_host->cursorCache();
    if (!cache.contains(name)) {
        const QString path = toLocalPath(CKVAppSetting::GetInstance()->getCommonSkinPath()) + QStringLiteral("cursor/")
                             + name + QStringLiteral(".svg");
        // An unreadable file gives an empty cursor, which is still cached and set.
        const QPixmap picture(path);
        // QCursor takes -1, -1 as the centre of the picture.
        QPoint hotSpot(-1, -1);
        // These point near the upper left corner: a 32 by 32 picture gets the hot spot (4, 4).
        if (name.contains(QLatin1String("magic")))
            hotSpot = QPoint(picture.width() / 8, picture.height() / 8);
        else if (name.contains(QLatin1String("precinct_color_range")))
            hotSpot = QPoint(0, -(7 * picture.height()) / 8);
        cache.insert(name, QCursor(picture, hotSpot.x(), hotSpot.y()));
    }
    if (CKVGraphicsView *view = m_host->currentView())
        view->viewport()->setCursor(cache.value(name));
    m_host->setCursorName(name);
}

void CCanvasInputController::setCanvasCursor(const QString &name)
{
    // Without a tool controller the framework's name is dropped.
    CZoToolController *tools = m_host->toolController();
    if (tools && tools->acceptsFrameworkCursor())
        setSelectionCursor(name);
}

void CCanvasInputController::updateRulerCursor(const QPoint *globalPos)
{
    if (CDrawPanel *rulers = m_host->rulers()) {
        rulers->setSelectedObject(m_host->currentObject());
        rulers->setCursorPos(globalPos);
    }
}

void CCanvasInputController::updatePainterRadius()
{
    IKvControllerApi *painter = m_host->brushController();
    if (!painter)
        return;
    const QVariantMap params = painter->getBrushParams();
    // A missing "radius" reads as 0, and a fraction is cut off, so 12.9 gives a size of 12.
    m_host->createPenCursor(int(params.value(QStringLiteral("radius")).toDouble()), false);
}

// Holds the position of the last move that got past the early exits in mouseMoved(). While a
// program is active or the perspective warp is on it keeps its older value, and before the first
// such move it is (0, 0).
QPointF CCanvasInputController::lastMouseScenePos() const
{
    return m_lastMouseScenePos;
}

void CCanvasInputController::mouseMoved(const QPoint &ptCursor)
{
    CZoToolController *tools = m_host->toolController();
    // With no controller yet, the move is treated as one with the select tool.
    const int tool = tools ? tools->getToolType() : CZoToolController::SELECT;
    IFramework *framework = m_host->framework();
    // A closing window has stopped taking the framework's notices.
    const bool closing = framework && !m_host->takesFrameworkNotices();
    // These cases leave the rulers untouched too, unlike the perspective warp below, where the
    // ruler mark still follows the mouse.
    if (tool == CZoToolController::BEZIER_PEN || tool == CZoToolController::CUT_SLICE || closing)
        return;
    updateRulerCursor(&ptCursor);
    if (m_host->isPerspectiveWarp())
        return;

    // The full-screen program window's view while it shows, else the canvas view.
    QGraphicsView *full = m_host->fullScreenView();
    QGraphicsView *view = full ? full : static_cast<QGraphicsView *>(m_host->currentView());
    if (view && framework) {
        // Program displays (lists and timers) resize from their corner handle.
        const QPoint viewPoint = view->viewport()->mapFromGlobal(ptCursor);
        // QGraphicsView lists the items topmost first, so only the front item under the mouse is
        // considered.
        const QList<QGraphicsItem *> items = view->items(viewPoint);
        CKVRootObject *hovered = items.isEmpty() ? nullptr : framework->objectFromItem(items.first());
        if (hovered && (hovered->GetType() == OT_VP_LIST || hovered->GetType() == OT_VP_TIMER)) {
            QGraphicsItem *item = hovered->GetGraphicsItemPtr();
            // The handle test works in the item's own coordinates, hence the way from viewport to
            // scene to item.
            const QPointF local = item ? item->mapFromScene(view->mapToScene(viewPoint)) : QPointF();
            if (hovered->HitTestHandle(local) == 20) {
                setToolCursor(QStringLiteral("SizeFDiagCursor"), 0);
                return;
            }
            // This does not end the move: when no program is active, the steps below may still
            // choose another cursor.
            setToolCursor(QStringLiteral("other"), 0);
        }
    }
    // Has to come after the display check above, or the resize cursor could not appear while a
    // program is active.
    if (m_host->isProgramActive()) {
        setToolCursor(QStringLiteral("other"), 0);
        return;
    }
    if (CPenSizer *sizer = CPenSizer::instance(); sizer && sizer->isVisible())
        sizer->hide();

    IKvPage *page = m_host->currentPage();
    // The helpers below use page and framework without checking them again, so this exit must stay
    // ahead of them.
    if (!page || !view || !framework)
        return;
    const QPointF scenePos = view->mapToScene(view->viewport()->mapFromGlobal(ptCursor));
    m_lastMouseScenePos = scenePos;

    // A false result means the pixel tool leaves the cursor open, and the handle test decides.
    if (tools && tools->isPixelTool() && showPixelToolCursor(tool))
        return;
    showHandleCursor(scenePos, tool);
}

// Works in two steps: the target state may refuse the tool, and only then does the tool choose its
// cursor. The caller must have made sure that a tool controller exists. True ends the move in
// mouseMoved(), even if the cursor was only kept.
bool CCanvasInputController::showPixelToolCursor(int tool)
{
    CZoToolController *tools = m_host->toolController();
    const bool graffiti = tool == CZoToolController::NEWGRAFFITI;
    // The first group refuses every tool except NEWGRAFFITI, the second refuses all, and 13
    // refuses only DEFORM and LIQUEFY. In state 11, for example, BUCKETPEN gets "uneditable" while
    // NEWGRAFFITI goes on to its brush cursor.
    switch (tools->targetState()) {
    case 1:
    case 11:
    case 20:
    case 22:
    case 23:
        if (!graffiti) {
            setToolCursor(QStringLiteral("uneditable"), 0);
            return true;
        }
        break;
    case 2:
    case 12:
    case 21:
    case 24:
        setToolCursor(QStringLiteral("uneditable"), 0);
        return true;
    case 13:
        if (tool == CZoToolController::DEFORM || tool == CZoToolController::LIQUEFY) {
            setToolCursor(QStringLiteral("uneditable"), 0);
            return true;
        }
        break;
    default:
        break;
    }
    switch (tool) {
    case CZoToolController::BUCKETPEN:
        setToolCursor(QStringLiteral("paintbucket"), 0);
        return true;
    case CZoToolController::NEWGRAFFITI:
    case CZoToolController::ERASEBRUSH:
        // The brush-size cursor comes back after another cursor was shown.
        if (m_host->cursorName() != QLatin1String("pen"))
            m_host->refreshBrushCursor();
        return true;
    case CZoToolController::ADJUSTPEN: {
        const Qt::KeyboardModifiers modifiers = QGuiApplication::queryKeyboardModifiers();
        // The comparison is exact: Alt alone or Shift alone keeps the cursor as it is, but Ctrl
        // with Alt still updates the radius.
        if (modifiers != Qt::AltModifier && modifiers != Qt::ShiftModifier)
            updatePainterRadius();
        return true;
    }
    // DEFORM and LIQUEFY arrive here when their target is not refused, so they get the handle
    // cursors.
    default:
        return false;
    }
}

// First finds the object that counts, then leaves in the states that keep their cursor, and
// finally maps the handle code under the mouse to a cursor.
void CCanvasInputController::showHandleCursor(const QPointF &scenePos, int tool)
{
    IFramework *framework = m_host->framework();
    IKvPage *page = m_host->currentPage();
    const int op = framework->getOperationCode();
    // During a pixel selection the selection object goes first; without one the current object is
    // used, as in other operations.
    CKVRootObject *obj = op == kInputOpSelection && page->getSelectionObject() ? page->getSelectionObject()
                                                                                : m_host->currentObject();
    if (!obj) {
        if (op != kInputOpText && op != kInputOpShapes)
            setToolCursor(QStringLiteral("other"), 0);
        return;
    }
    CKVRootObject *cutter = page->getCutterObject();
    // A visible crop frame skips these exits, so its handles still get cursors during pen, hand or
    // laser operation.
    if (!(cutter && page->isCutterVisible())) {
        if (op == kInputOpPen || op == kInputOpHand || op == kInputOpLaser)
            return;
        if (CKVRootObject *editing = page->getEditingObject()) {
            if (editing->GetType() == OT_TEXT)
                return;
            if (editing->GetType() == OT_IMAGE) {
                QVariantMap attributes;
                editing->getAllAttributes(attributes);
                // A missing "move_action" reads as false, so an image being edited keeps its
                // cursor unless the attribute is set.
                if (!attributes.value(QStringLiteral("move_action")).toBool())
                    return;
            }
        }
    }
    if (obj->GetType() == OT_SVG || tool == CZoToolController::SIGN
        || framework->getGlobalParam(QStringLiteral("warp_state")) == QLatin1String("show")
        || (op >= kInputOpAdjustPen && op <= kInputOpEraser) || obj->isActionResize() || obj->getCurrentAction() == 2)
        return;
    // Swapped in only after the checks above, which therefore judge the original object; hit test,
    // angle and cursor come from the substitute.
    if (CKVRootObject *substitute = page->getHandleSubstitute())
        obj = substitute;
    QGraphicsItem *item = obj->GetGraphicsItemPtr();
    const QPointF local = item ? item->mapFromScene(scenePos) : scenePos;
    // An empty object is not hit-tested; its 0 falls to the default branch.
    const int handle = obj->isEmpty() ? 0 : obj->HitTestHandle(local);
    // The fraction is dropped before the remainder is taken: 370.6 becomes 10. Only the resize
    // cursors below use the angle.
    const int angle = int(obj->getRotate()) % 360;
    const bool stretch = m_host->isStretchMode();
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
        // Stretch mode swaps the two side pairs: handle 22 shows the horizontal cursor instead of
        // the vertical one, and 24 the reverse.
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
        // In a pixel selection the object names its own cursor from the position and the keys
        // held; a text operation keeps the one it has.
        if (op == kInputOpSelection)
            setSelectionCursor(obj->getCurrentCursor(local, QGuiApplication::queryKeyboardModifiers()));
        else if (op != kInputOpText)
            setToolCursor(QStringLiteral("other"), 0);
        break;
    }
}

void CCanvasInputController::startEyedropper(const QString &opkey)
{
    CKVGraphicsView *view = m_host->currentView();
    if (!view)
        return;
    // The key is set before picking starts and comes back with colorSelect, telling receivers
    // which colour the pick is for.
    view->setEyedropperKey(opkey);
    view->startColorPicker();
    // The connection is not undone after a pick, so a second start on the same view would deliver
    // each colour twice without UniqueConnection.
    connect(view, &CKVGraphicsView::colorSelect, this, &CCanvasInputController::colorPicked, Qt::UniqueConnection);
}

void CCanvasInputController::colorPicked(const QString &opkey, const QColor &c)
{
    // A pick beside the page is no colour at all.
    if (c.isValid() && c.alpha() != 0)
        emit strawToolSyncColor(opkey, c);
}

std::optional<QCursor> CCanvasInputController::sliderCursor(bool hovered)
{
    if (!hovered)
        return QCursor(Qt::ArrowCursor);
    const QString path =
        toLocalPath(CKVAppSetting::GetInstance()->getCommonSkinPath()) + QStringLiteral("cursor/cursor_slidding.svg");
    const QPixmap picture(path);
    if (picture.isNull())
        return std::nullopt;
    // Forced to 32 by 32 whatever the picture's proportions, with the hot spot at the centre.
    return QCursor(picture.scaled(32, 32, Qt::IgnoreAspectRatio, Qt::SmoothTransformation), -1, -1);
}

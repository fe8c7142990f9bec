/*
 * Decides, for events of the whole application, whether the frame, the home hotspot, the colour
 * picker or the watched object gets them; the work itself goes through the host. filter()
 * dispatches by event type, and in the mouse handlers an edge under the mouse outranks the hotspot
 * and the top band. A press arms the hotspot or the band drag, a later move marks it as moved, and
 * the release reads that mark to tell a drag from a click.
 */
#include "app/WindowEventController.h"

#include "app/WindowEventHost.h"
#include "app/WindowFrameController.h"
#include "ui/ColorPicker.h"
#include "util/KVAppSetting.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QQuickItem>
#include <QQuickWidget>
#include <QTimer>
#include <QWidget>
#include <QWindowStateChangeEvent>

namespace {

constexpr int kInsideFrame = CWindowFrameController::kNoEdge;

} // namespace

CWindowEventController::CWindowEventController(IWindowEventHost *host, QObject *parent)
    : QObject(parent)
    , m_host(host)
{
}

CWindowEventController::~CWindowEventController() = default;

// Products are cut to whole pixels: ratios of 1.25 give 100 x 35. The ratios are read at each
// call, so a changed one counts from the next press.
QRect CWindowEventController::homeHotspotRect()
{
    CKVAppSetting *setting = CKVAppSetting::GetInstance();
    return QRect(0, 0, int(80 * setting->getObjectWidthRatio()), int(28 * setting->getObjectHeightRatio()));
}

bool CWindowEventController::isOverQmlControl(QQuickWidget *view, const QPoint &global)
{
    QQuickItem *item = view ? view->rootObject() : nullptr;
    if (!item || !view->rect().contains(view->mapFromGlobal(global)))
        return false;
    // The deepest items under the point, below the page's root: a button or
    // field there takes the press; lists only scroll their rows.
    QPointF point = item->mapFromGlobal(QPointF(global));
    while (QQuickItem *child = item->childAt(point.x(), point.y())) {
        // childAt takes the item's own coordinates, so the point is mapped into the child before
        // the child becomes the current item.
        point = item->mapToItem(child, point);
        item = child;
        // The test goes by class name and also matches list and grid views, which derive from
        // QQuickFlickable. A match does not end the walk: a button inside a list row is still
        // found.
        if ((item->acceptedMouseButtons() & Qt::LeftButton) && !item->inherits("QQuickFlickable"))
            return true;
    }
    return false;
}

void CWindowEventController::setColorPicker(QWidget *picker)
{
    m_colorPicker = picker;
    // The pointer clears itself when the widget is destroyed elsewhere; this flag does not, and it
    // is the flag that Escape looks at.
    m_colorPickerShown = picker != nullptr;
}

void CWindowEventController::closeColorPicker()
{
    if (QWidget *picker = m_colorPicker) {
        // Disconnected first, so nothing the picker emits while it is destroyed reaches the
        // window. The delete is immediate, which is why openColorPicker queues closePicker instead
        // of calling here directly.
        m_host->disconnectFromWindow(picker);
        delete picker;
    }
    m_colorPicker = nullptr;
    m_colorPickerShown = false;
}

bool CWindowEventController::isFrameBandPress(QObject *watched, QMouseEvent *mouse) const
{
    // The band is measured down from the window's top in global pixels: with the top at 100 and a
    // height of 28, y 127 counts and y 128 does not. The walk through the QML items comes last,
    // after the cheaper tests.
    return mouse->button() == Qt::LeftButton && m_host->isWindowSurface(watched)
           && m_host->frameEdgeCode() == kInsideFrame
           && mouse->globalPos().y() - m_host->mapToGlobal(QPoint(0, 0)).y() < m_host->pressBandHeight()
           && !isOverQmlControl(m_host->mainView(), mouse->globalPos());
}

bool CWindowEventController::filter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseMove:
        return mouseMove(watched, static_cast<QMouseEvent *>(event));
    case QEvent::MouseButtonPress:
        return mousePress(watched, static_cast<QMouseEvent *>(event));
    case QEvent::MouseButtonDblClick:
        // While a dialog is visible the double click is passed on and the window keeps its size.
        if (isFrameBandPress(watched, static_cast<QMouseEvent *>(event)) && !m_host->hasVisibleDialog()) {
            m_host->normalWindow();
            return true;
        }
        return false;
    case QEvent::MouseButtonRelease:
        return mouseButtonRelease(watched, static_cast<QMouseEvent *>(event));
    case QEvent::KeyPress:
        if (static_cast<QKeyEvent *>(event)->key() != Qt::Key_Escape)
            return false;
        // Asks for the modifiers held right now, not those stored in the event; Escape with Shift
        // or Ctrl leaves the picker open.
        if (m_colorPickerShown && QGuiApplication::queryKeyboardModifiers() == Qt::NoModifier) {
            closeColorPicker();
            return true;
        }
        // On main page 2 Escape is swallowed while a message box shows; otherwise it goes on to
        // the watched object.
        return m_host->mainPageIndex() == 2 && m_host->isMessageBoxShowing();
    case QEvent::WindowStateChange:
        if (m_host->isWindowWidget(watched)) {
            // The event carries only the old state, so the new one is asked of the host. It is
            // passed on afterwards, as the widget needs it too.
            const Qt::WindowStates old = static_cast<QWindowStateChangeEvent *>(event)->oldState();
            m_host->frameWindowStateChanged(old & Qt::WindowMinimized, m_host->isWindowMinimized());
        }
        return false;
    default:
        return false;
    }
}

bool CWindowEventController::mouseMove(QObject *watched, QMouseEvent *mouse)
{
    const QPoint global = mouse->globalPos();
    const bool pressed = m_host->isFramePressed();
    const bool maximised = m_host->isMaximized();
    if (!pressed && !maximised) {
        // isWindowType is true for a QWindow and not for a widget, so a move that the filter sees
        // again at the widgets does not refresh the cursor twice.
        if (!m_host->isCutterShown() && watched->isWindowType() && !m_host->hasVisibleDialog())
            m_host->updateResizeCursor(global);
        // On an edge the move is taken, so controls under the resize margin do not react to it.
        if (m_host->frameEdgeCode() != kInsideFrame)
            return true;
    }
    const bool inside = m_host->frameEdgeCode() == kInsideFrame;
    if (pressed && !maximised && !inside) {
        m_host->windowMouseMove(mouse);
        return true;
    }
    // A band drag also runs while maximised, where the frame can restore the window; a hotspot
    // drag needs the normal size. One move event is enough to mark either as moved, with no
    // minimum distance.
    if ((m_bandDrag && pressed && inside) || (m_hotspotPressed && pressed && !maximised && inside)) {
        m_hotspotMoved = true;
        m_host->windowMouseMove(mouse);
        return true;
    }
    return false;
}

bool CWindowEventController::mousePress(QObject *watched, QMouseEvent *mouse)
{
    if (m_host->frameEdgeCode() != kInsideFrame) {
        m_host->windowMousePress(mouse);
        return true;
    }
    // The same press reaches the widgets under the window's surface afterwards.
    if (!m_host->isWindowSurface(watched))
        return false;
    // Cleared at each press on the surface, so a drag whose release never arrived cannot carry
    // over.
    m_bandDrag = false;
    if (!m_host->isMaximized() && m_host->mainPageIndex() <= 1) {
        m_hotspotPressed = false;
        m_hotspotMoved = false;
        const QRect hotspot = homeHotspotRect();
        // Both corners are mapped because QRect's bottom right is inclusive: 80 x 28 ends at (79,
        // 27), and the mapped rectangle keeps that size.
        const QRect globalHotspot(m_host->mapToGlobal(hotspot.topLeft()), m_host->mapToGlobal(hotspot.bottomRight()));
        if (mouse->button() == Qt::LeftButton && globalHotspot.contains(mouse->globalPos())) {
            // A hotspot press is taken here and never arms the band drag, so its release ends in
            // the hotspot branch of mouseButtonRelease.
            m_hotspotPressed = true;
            m_host->windowMousePress(mouse);
            return true;
        }
    }
    // The QML pages take the presses over them, the top band's too: the
    // frame hears of it first (at the window's own surface), and the press
    // still reaches the button under it.
    if (isFrameBandPress(watched, mouse)) {
        m_hotspotMoved = false;
        m_host->windowMousePress(mouse);
        // The frame may refuse the press, so the drag is armed only if the frame now reports one.
        m_bandDrag = m_host->isFramePressed();
    }
    return false;
}

bool CWindowEventController::mayReturnHome() const
{
    bool realTime = m_host->isRealTimeAIStarted();
    const QStringList openPages = m_host->openDialogPages();
    const int open = openPages.size();
    // With no page open the index is -1, for which value() returns an empty string.
    const QString lastOpen = openPages.value(open - 1);
    if (m_host->isDialogOpen(QStringLiteral("KvAIGCPreviewDialog.qml"))) {
        // With the preview open the number of pages decides, whatever the real-time state: the
        // preview and one more page, or the preview, its list and one more. A further page on top
        // blocks the return home.
        realTime = open == 2;
        if (m_host->isDialogOpen(QStringLiteral("KvAIGCPreviewListDialog.qml")))
            realTime = open == 3;
    }
    return open == 0 || (open == 1 && lastOpen == QLatin1String("KvProgressDialog.qml")) || realTime;
}

bool CWindowEventController::mouseButtonRelease(QObject *watched, QMouseEvent *mouse)
{
    if (m_host->frameEdgeCode() != kInsideFrame) {
        m_host->windowMouseRelease(mouse);
        return true;
    }
    if (m_bandDrag && mouse->button() == Qt::LeftButton) {
        m_bandDrag = false;
        const bool moved = m_hotspotMoved;
        m_hotspotMoved = false;
        m_host->windowMouseRelease(mouse);
        // A click's press was passed on, so its release is too; the release of a drag is taken.
        return moved;
    }
    if (!m_hotspotPressed || !m_host->isFramePressed() || m_host->isMaximized()) {
        // Once per release: at the top-level window, before any widget sees it.
        if (mouse->button() == Qt::RightButton && watched->isWindowType())
            m_host->windowMouseRelease(mouse);
        return false;
    }
    m_hotspotPressed = false;
    if (m_hotspotMoved) {
        m_host->windowMouseRelease(mouse);
        return true;
    }
    // The frame hears of the release whether or not the page changes, so a refused return home
    // does not leave its press standing.
    if (mayReturnHome())
        m_host->switchToHomePage();
    m_host->windowMouseRelease(mouse);
    return true;
}

void CWindowEventController::mouseRelease(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        m_host->frameLeftRelease(event->globalPos());
        return;
    }
    if (event->button() != Qt::RightButton)
        return;
    // A right click on one of the tool buttons opens its more-tools popup.
    QQuickWidget *view = m_host->mainView();
    QQuickItem *root = view ? view->rootObject() : nullptr;
    // Each pair holds the QML object name to look up and the tool name handed to
    // showMoreSelection. Without a root item the loop ends on its first pass.
    static const char *const buttons[][2] = {{"addSelectionBtn", "SELECTION"}, {"addLassoBtn", "LASSO"},
                                             {"addPolygonBtn", "POLYGON"},     {"adjustPenBtn", "ADJUSTPEN"},
                                             {"deformBtn", "DEFORMTOOL"}};
    for (const auto &button : buttons) {
        QQuickItem *item = root ? root->findChild<QQuickItem *>(QLatin1String(button[0])) : nullptr;
        if (!item)
            break;
        const QPointF local = item->mapFromGlobal(QPointF(event->globalPos()));
        if (item->contains(local)) {
            m_host->showMoreSelection(QLatin1String(button[1]));
            break;
        }
    }
}

void CWindowEventController::windowResized()
{
    const QString pageName = m_host->currentPageName();
    // Setting the page that is already current makes the host lay it out again at the new size.
    if (!pageName.isEmpty())
        m_host->setCurrentPage(pageName);
    m_host->announceDocumentCount();
    // The tool bar is shown again 50 ms later and only if it is still up, since it may have been
    // hidden meanwhile. With this object as context, the call is dropped once the controller is
    // gone.
    if (m_host->mainPageIndex() == 1 && m_host->isMaterialListToolbarShown())
        QTimer::singleShot(50, this, [this] {
            if (m_host->isMaterialListToolbarShown())
                m_host->showMaterialListToolbar();
        });
    m_host->resizeRealTimeAIWindow();
    m_host->announceWindowResized();
}

void CWindowEventController::openColorPicker(const QString &opkey, IEyedropperHost *eyedropper)
{
    if (m_colorPicker)
        return;
    // Created without a parent, so it lives until closeColorPicker deletes it.
    auto *picker = new ColorPicker(opkey, eyedropper);
    connect(picker, &ColorPicker::colorSelect, this,
            [this](const QString &key, const QColor &c) { emit colorPicked(key, c); });
    connect(picker, &ColorPicker::closePicker, this, &CWindowEventController::closeColorPicker, Qt::QueuedConnection);
    setColorPicker(picker);
    picker->show();
}

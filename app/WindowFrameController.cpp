/*
 * Moves, resizes, maximises and restores a frameless window from global mouse positions, touching
 * it only through the host. While no press is held, updateResizeCursor keeps the edge code up to
 * date; mousePress then records the position and geometry, and mouseMove applies the whole offset
 * since that press, as a resize for an edge code or as a move for kNoEdge. leftRelease ends the
 * press, and normalWindow switches between maximised and normal, keeping the normal geometry for
 * the way back.
 */
#include "app/WindowFrameController.h"

#include "app/WindowFrameHost.h"

#include <QTimer>

namespace {

// Pages whose dialogs must stay put: a drag does not start while one is open.
const char *const kPinnedDialogs[] = {"KvPdfFileOpenDialog.qml", "KvRawImageOpen.qml", "KvOpenEPSOption.qml",
                                      "KvColorSpaceMismatch.qml", "KvColorSpaceMissing.qml"};

bool inRange(int value, int low, int high)
{
    return value >= low && value <= high;
}

} // namespace

CWindowFrameController::CWindowFrameController(IWindowFrameHost *host, QObject *parent)
    : QObject(parent)
    , m_host(host)
{
}

CWindowFrameController::~CWindowFrameController() = default;

// Codes: 0 top, 1 bottom, 2 left, 3 right, 4 top left, 5 bottom left, 6 bottom right, 7 top right.
// Corners are tested before sides, as a corner point meets both side tests. For a window at (100,
// 100) of 800 x 600 and a margin of 5, the right band is x 894 to 899: (897, 300) gives 3 and
// (897, 102) gives 7.
int CWindowFrameController::edgeCodeAt(const QRect &window, const QPoint &p, int m)
{
    const QPoint tl = window.topLeft();
    const QPoint br = window.bottomRight();
    const bool left = inRange(p.x(), tl.x(), tl.x() + m);
    const bool right = inRange(p.x(), br.x() - m, br.x());
    const bool top = inRange(p.y(), tl.y(), tl.y() + m);
    const bool bottom = inRange(p.y(), br.y() - m, br.y());
    if (left && top)
        return 4;
    if (right && bottom)
        return 6;
    if (left && bottom)
        return 5;
    if (right && top)
        return 7;
    if (left)
        return 2;
    if (right)
        return 3;
    if (top)
        return 0;
    if (bottom)
        return 1;
    return kNoEdge;
}

Qt::CursorShape CWindowFrameController::edgeCursor(int code)
{
    switch (code) {
    case 0:
    case 1:
        return Qt::SizeVerCursor;
    case 2:
    case 3:
        return Qt::SizeHorCursor;
    case 4:
    case 6:
        return Qt::SizeFDiagCursor;
    case 5:
    case 7:
        return Qt::SizeBDiagCursor;
    default:
        return Qt::ArrowCursor;
    }
}

// Works from the geometry at the press and the total offset, and keeps the side opposite the
// dragged one in place.
QRect CWindowFrameController::resizedGeometry(const QRect &start, int code, int dx, int dy, const QSize &minSize,
                                              const QSize &maxSize)
{
    const bool moveLeft = code == 2 || code == 4 || code == 5;
    const bool moveRight = code == 3 || code == 6 || code == 7;
    const bool moveTop = code == 0 || code == 4 || code == 7;
    const bool moveBottom = code == 1 || code == 5 || code == 6;
    QRect rect = start;
    const auto clampSide = [](int value, int minimum, int maximum) {
        // The minimum is tested first, so it wins if the maximum is smaller.
        if (value <= minimum)
            return minimum;
        return value >= maximum ? maximum : value;
    };
    if (moveLeft) {
        const int width = clampSide(start.width() - dx, minSize.width(), maxSize.width());
        // QRect's right is left + width - 1, hence the + 1. Left 100, width 800 and dx 500 with a
        // minimum of 400: the width 300 becomes 400, left becomes 500, and right stays 899.
        rect.setLeft(start.right() - width + 1);
    } else if (moveRight) {
        rect.setWidth(clampSide(start.width() + dx, minSize.width(), maxSize.width()));
    }
    if (moveTop) {
        const int height = clampSide(start.height() - dy, minSize.height(), maxSize.height());
        rect.setTop(start.bottom() - height + 1);
    } else if (moveBottom) {
        rect.setHeight(clampSide(start.height() + dy, minSize.height(), maxSize.height()));
    }
    return rect;
}

QRect CWindowFrameController::screenWorkArea() const
{
    const QRect area = m_host->screenAvailableGeometry();
    if (!area.isNull())
        return area;
    // Used when the host reports a null rectangle: the screen size from the settings, placed at
    // the origin.
    return QRect(QPoint(0, 0), m_host->settingsScreenSize());
}

int CWindowFrameController::pressBandHeight() const
{
    const int page = m_host->mainPageIndex();
    // Pages 0 and 1 have a fixed band, 42 pixels at a ratio of 1.5; elsewhere it follows the
    // layout's top.
    if (page == 0 || page == 1)
        return int(28 * m_host->objectHeightRatio());
    return dragBandHeight();
}

int CWindowFrameController::dragBandHeight() const
{
    return int(m_host->layoutTop() * m_host->objectHeightRatio());
}

bool CWindowFrameController::inPressBand(const QPoint &global) const
{
    return global.y() - m_host->windowGlobalRect().top() < pressBandHeight();
}

void CWindowFrameController::miniWindow()
{
    m_host->showWindowMinimized();
}

void CWindowFrameController::windowStateChanged(bool minimisedBefore, bool minimisedNow)
{
    if (minimisedNow && !minimisedBefore) {
        // Kept apart from m_normalGeometry, which belongs to the maximise switch.
        m_geometryBeforeMinimise = m_host->windowGeometry();
        return;
    }
    if (!minimisedBefore)
        return;
    // A maximised window gets the work area as it is now, which may have changed while it was
    // minimised.
    m_host->setWindowGeometry(m_host->isMaximized() ? screenWorkArea() : m_geometryBeforeMinimise);
    m_host->showWindow();
}

void CWindowFrameController::restoreEdgeCursor()
{
    // Only the resize cursor this frame set; a wait cursor of others stays.
    if (m_edgeCursorSet) {
        // Override cursors are stacked in Qt, so one set needs exactly one restore; the flag keeps
        // the two in balance.
        m_host->restoreOverrideCursor();
        m_edgeCursorSet = false;
    }
}

void CWindowFrameController::updateResizeCursor(const QPoint &global)
{
    if (m_host->isMaximized()) {
        // A maximised window has no resize edges, so a press there can only start a drag from the
        // band.
        m_edgeCode = kNoEdge;
        return;
    }
    const QRect window = m_host->windowGlobalRect();
    const int margin = m_edgeMargin;
    // Takes the previous edge cursor off before another is set, or they would pile up with each
    // move along an edge.
    restoreEdgeCursor();
    const int code = edgeCodeAt(window, global, margin);
    m_edgeCode = code;
    if (code != kNoEdge) {
        m_host->setOverrideCursor(edgeCursor(code));
        m_edgeCursorSet = true;
        return;
    }
    QRect inner = window.adjusted(margin, margin, -margin, -margin);
    m_host->combineViewRect(inner);
    // Inside the combined rectangle the cursor is left alone, so one chosen by the content stays.
    if (!inner.contains(global))
        m_host->setWindowCursor(Qt::ArrowCursor);
}

bool CWindowFrameController::mousePress(Qt::MouseButton button, const QPoint &global)
{
    if (button != Qt::LeftButton)
        return false;
    // Relies on the edge code left by the last updateResizeCursor; a press off the edges and below
    // the band is refused.
    if (m_edgeCode == kNoEdge && !inPressBand(global))
        return false;
    m_pressed = true;
    m_pressPos = global;
    m_pressGeometry = m_host->windowGeometry();
    m_pressToolbarRect = m_host->toolbarRect();
    return true;
}

bool CWindowFrameController::mouseMove(const QPoint &global)
{
    // Looked up at each move, so a dialog that opens during a drag ends it, and a new press is
    // needed afterwards.
    for (const char *name : kPinnedDialogs) {
        if (m_host->isDialogOpen(QLatin1String(name)))
            m_pressed = false;
    }
    if (m_host->isCutterShown())
        return false;
    if (!m_pressed) {
        updateResizeCursor(global);
        return false;
    }
    const int dx = global.x() - m_pressPos.x();
    const int dy = global.y() - m_pressPos.y();
    if (m_edgeCode == kNoEdge) {
        if (m_host->isMaximized()) {
            // Up to 2 pixels of downward movement are ignored, so a slightly unsteady click does
            // not restore the window.
            if (dy > 2 && !m_host->hasVisibleDialog()) {
                m_centreOnRestore = false;
                normalWindow();
                // The drag goes on from the restored window's place.
                m_pressPos = global;
                m_pressGeometry = m_host->windowGeometry();
            }
            return false;
        }
        if (global.y() <= 1)
            m_host->showBackFrame();
        else
            m_host->hideBackFrame();
        // Tests where the press was, not where the mouse is now, so a drag begun in the band holds
        // however far it goes.
        if (m_pressPos.y() - m_pressGeometry.top() < dragBandHeight() && !m_host->hasVisibleDialog()) {
            m_host->moveWindow(m_pressGeometry.topLeft() + QPoint(dx, dy));
            return true;
        }
        return false;
    }
    if (!m_host->isMaximized())
        m_host->setWindowGeometry(resizedGeometry(m_pressGeometry, m_edgeCode, dx, dy, m_host->windowMinimumSize(),
                                                  m_host->settingsScreenSize()));
    // Only a window move answers true; a resize answers false although the geometry was set.
    return false;
}

void CWindowFrameController::leftRelease(const QPoint &global)
{
    m_pressed = false;
    if (!m_host->isMaximized() && m_edgeCode == kNoEdge && global.y() < 1) {
        m_host->hideBackFrame();
        // The geometry about to be remembered is the one dragged to the screen's top, so the next
        // restore centres the window instead of using it.
        m_centreOnRestore = true;
        normalWindow();
    } else if (m_edgeCode != kNoEdge) {
        m_host->releaseWindowMouse();
        m_host->setWindowCursor(Qt::ArrowCursor);
        restoreEdgeCursor();
    }
}

bool CWindowFrameController::leftDoubleClick(const QPoint &global)
{
    if ((m_edgeCode != kNoEdge || inPressBand(global)) && !m_host->hasVisibleDialog()) {
        normalWindow();
        return true;
    }
    return false;
}

void CWindowFrameController::normalWindow()
{
    const QSize pageDisplay = m_host->pageDisplaySize();
    // The flag flips first, and the checks below read the new state. The page size was taken
    // before that, so the centring uses its value from before the switch.
    m_host->setMaximized(!m_host->isMaximized());
    const QRect area = screenWorkArea();
    if (m_host->isMaximized()) {
        // The window has not been resized yet, so this is still its normal geometry.
        m_normalGeometry = m_host->windowGeometry();
        QTimer::singleShot(100, this, [this, area, pageDisplay] {
            // Restored again meanwhile: the normal geometry stays.
            if (!m_host->isMaximized())
                return;
            m_host->setWindowGeometry(area);
            m_host->centreViewIfFits(pageDisplay);
        });
    } else {
        m_host->showWindowNormal();
        QRect normal = m_normalGeometry;
        const QSize minimum = m_host->windowMinimumSize();
        if (m_centreOnRestore || normal.isEmpty()) {
            m_centreOnRestore = false;
            // With nothing to go back to, the window takes its minimum size, or half the work area
            // if that is empty: 960 x 520 for 1920 x 1040.
            normal = QRect(QPoint(0, 0), minimum.isEmpty() ? area.size() / 2 : minimum);
            normal.moveCenter(area.center());
        } else if (normal.top() < 1) {
            // From y 1 down, a plain click inside the window cannot meet leftRelease's y < 1 test
            // and maximise it again.
            normal.moveTop(1);
        }
        // What lies beyond the work area is cut off, not shifted: left 1500 and width 800 on a
        // 1920 wide area come back 420 wide.
        m_host->setWindowGeometry(normal.intersected(area));
        m_host->centreViewIfFits(pageDisplay);
    }
    // When maximising, this is emitted before the delayed geometry is set, so a listener sees the
    // new flag with the old size.
    emit updateIsBeMaximizedChanged();
}

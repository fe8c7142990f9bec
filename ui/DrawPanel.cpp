/*
 * Paints the rulers around the editing canvas and turns mouse input on them into unit changes and
 * guide lines. paint works out a tick scale from zoom, unit and resolution, draws the selection
 * bands and the unit label, and then passes the page's origin in the view to the tick painter for
 * each ruler. The canvas view is taken to begin at the rulers' inner corner, so view and item
 * coordinates differ by the ruler sizes throughout. A press sets the drag flags, the first move
 * off the ruler creates the guide, later moves shift it, and the release resets that state.
 */
#include "ui/DrawPanel.h"

#include "ui/RulerHost.h"
#include "util/KVAppSetting.h"
#include "util/KVTranslator.h"

#include <framework/IDocument.h>
#include <framework/IFramework.h>
#include <framework/IKvPage.h>
#include <framework/KVRootObject.h>

#include <QAction>
#include <QGraphicsItem>
#include <QGraphicsView>
#include <QGuiApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>

#include <cmath>

namespace {

// The code is the value the ruler unit setting stores and compares; key and text go to the
// translator for the label. A new unit also needs a place in nextUnit and, if its size differs, a
// branch in tickScale.
struct UnitName
{
    const char *code;
    const char *key;
    const char *text;
};

// The unit menu's order; the label of any other text is the pixel one.
const UnitName kUnits[] = {
    {"mm", "IDS_LABEL_MILLIMETER", "Millimeter"}, {"cm", "IDS_LABEL_CENTIMETER", "cm"},
    {"inch", "IDS_LABEL_INCH", "inch"},           {"point", "IDS_CHEMICAL_FORMULA_DOT", "point"},
    {"px", "IDS_LABEL_PIXEL", "Pixel"},
};

QString unitLabel(const QString &unit)
{
    for (const UnitName &u : kUnits) {
        if (unit == QLatin1String(u.code))
            return CKVTranslator::GetInstance()->getString(QLatin1String(u.key), QLatin1String(u.text));
    }
    return CKVTranslator::GetInstance()->getString(QStringLiteral("IDS_LABEL_PIXEL"), QStringLiteral("Pixel"));
}

QFont interfaceFont(int size)
{
    CKVAppSetting *setting = CKVAppSetting::GetInstance();
    QFont font(setting->getFontFamily());
    // QFont does not accept a pixel size of zero or less, hence the lower bound of 1.
    font.setPixelSize(qMax(1, setting->getFontSize(size)));
    return font;
}

// The document and page shown by the window's canvas view, if any.
IKvPage *shownPage(QGraphicsView *view)
{
    IFramework *framework = GetFramework();
    IDocument *document = framework ? framework->getCurrentDocument() : nullptr;
    IKvPage *page = document ? document->getCurrentPage() : nullptr;
    // The view may still show another scene than the current page's. Mapping this page's
    // coordinates through it would then give wrong positions, so such a page counts as not shown.
    return page && view && view->scene() == page->getScene() ? page : nullptr;
}

} // namespace

CDrawPanel::CDrawPanel(QQuickItem *parent)
    : QQuickPaintedItem(parent)
{
    CKVAppSetting *setting = CKVAppSetting::GetInstance();
    const QVariantMap area = setting->getWorkArea();
    // The settings' offset, or 16 if there is none, is scaled by the interface ratio and cut to
    // whole pixels: 16 at a ratio of 1.5 gives 24.
    m_rulerX = int(float(area.value(QStringLiteral("x_offset"), 16).toInt()) * setting->getObjectWidthRatio());
    m_rulerY = int(float(area.value(QStringLiteral("y_offset"), 16).toInt()) * setting->getObjectHeightRatio());
    // A QQuickItem accepts no mouse buttons by default, so without this call the press handler
    // would never run.
    setAcceptedMouseButtons(Qt::LeftButton | Qt::RightButton);
}

void CDrawPanel::setMainWindow(IRulerHost *window)
{
    m_window = window;
}

void CDrawPanel::invalidate()
{
    update();
}

void CDrawPanel::setSelectedObject(CKVRootObject *obj)
{
    m_selectedKey = obj ? obj->getObjectKey() : QString();
}

CKVRootObject *CDrawPanel::selectedObject() const
{
    // The lookup goes to the current page on every call. An object that was deleted, or that
    // belongs to another page, gives null and not a stale pointer.
    if (m_selectedKey.isEmpty())
        return nullptr;
    IFramework *framework = GetFramework();
    IDocument *document = framework ? framework->getCurrentDocument() : nullptr;
    IKvPage *page = document ? document->getCurrentPage() : nullptr;
    return page ? page->findObjectByKey(m_selectedKey) : nullptr;
}

void CDrawPanel::setCursorPos(const QPoint *globalPos)
{
    if (globalPos)
        m_cursorPos = mapFromGlobal(QPointF(*globalPos));
    update();
}

QPoint CDrawPanel::cursorPos() const
{
    return m_cursorPos.toPoint();
}

bool CDrawPanel::isShowRuler() const
{
    // The window writes the switch and the page in force with every layout.
    const QVariantMap layout = CKVAppSetting::GetInstance()->getLayoutState();
    if (!layout.value(QStringLiteral("showRuler")).toBool())
        return false;
    const QVariant page = layout.value(QStringLiteral("pageName"));
    // A layout without a page name counts as the editing page; only a different name hides the
    // rulers.
    return !page.isValid() || page.toString() == QLatin1String("KvImageCombine");
}

int CDrawPanel::rulerThickness() const
{
    return m_rulerX;
}

int CDrawPanel::rulerHeight() const
{
    return m_rulerY;
}

QString CDrawPanel::nextUnit(const QString &unit)
{
    // This order differs from the menu's: px, mm, cm, inch, point and back to px. A stored unit
    // that is not in the list restarts the cycle at px.
    static const char *const cycle[] = {"px", "mm", "cm", "inch", "point"};
    for (int i = 0; i < 5; ++i) {
        if (unit == QLatin1String(cycle[i]))
            return QLatin1String(cycle[(i + 1) % 5]);
    }
    return QStringLiteral("px");
}

// Picks a step that keeps ticks readable at any zoom. Every tenth tick carries a label, so step /
// labelDiv must give whole numbers there. Spacing is the step's length on screen, and both ruler
// painters depend on the two values belonging together.
CDrawPanel::TickScale CDrawPanel::tickScale(float zoom, const QString &unit, int dpi)
{
    TickScale scale;
    const float z = zoom > 0 ? zoom : 1.0f;
    int base = 10;
    // When zoomed in, the step shrinks so that the spacing stays near ten pixels: zoom 2 gives 5,
    // zoom 3 gives 3, and from zoom 10 on it is 1.
    if (z > 1)
        base = qMax(1, int(10.0f / z));
    // Centimetres use the millimetre scale, and only their labels are divided by ten more.
    scale.cmDiv = unit == QLatin1String("cm") ? 10 : 1;
    if (unit == QLatin1String("px")) {
        // When zoomed out, the step grows: at zoom 0.5 it is 20 and the spacing 10. The small
        // addend keeps a quotient just below a whole number from being cut to the next lower one.
        const int step = z < 1 ? int(double(float(base) / z) + 0.001) : base;
        scale.step = step;
        scale.spacing = double(float(step) * z);
        scale.labelDiv = 1;
        return scale;
    }
    const double zd = z;
    const double g = z < 1 ? double(int(1.0 / zd)) : 1.0;
    // A resolution of zero or less counts as 300, and low ones are raised to 30, so t below is
    // never zero.
    const double d = qMax(30, dpi > 0 ? dpi : 300);
    // t is the number of document pixels in a tenth of the unit. At 300 dpi it is about 1.18 for
    // millimetres, 30 for inches and 0.42 for points.
    double t = d / 254.0;
    if (unit == QLatin1String("inch"))
        t = d / 10.0;
    else if (unit == QLatin1String("point"))
        t = d / 720.0;
    const double v = base > t ? double(int(base / t) + 1) : 1.0;
    const double w = zd * t * g;
    const double n = base > t * g * v * zd ? base / w + 1 : v;
    // Rounds up to a multiple of base. Millimetres at 300 dpi and zoom 1 give n = 9, so 9 - 1 + 10
    // = 18, less 18 % 10, is 10: a tick each millimetre, about 11.8 pixels apart. At zoom 0.25, g
    // is 4, 36 becomes 40 and the spacing is the same.
    int step = int(n * g) - 1 + base;
    step -= step % base;
    scale.step = step;
    scale.spacing = step * w / g;
    scale.labelDiv = 10;
    return scale;
}

QString CDrawPanel::tickLabel(qint64 index, const TickScale &scale)
{
    // The integer divisions drop fractions. In centimetres with step 5, ticks 10, 20 and 30 stand
    // for 0.5, 1 and 1.5 cm and read 0, 1 and 1.
    return QString::number(qint64(index * scale.step) / scale.labelDiv / scale.cmDiv);
}

float CDrawPanel::currentZoom() const
{
    IFramework *framework = GetFramework();
    const float zoom = framework ? framework->getZoom() : 1.0f;
    return zoom > 0 ? zoom : 1.0f;
}

int CDrawPanel::currentDpi() const
{
    IFramework *framework = GetFramework();
    IDocument *document = framework ? framework->getCurrentDocument() : nullptr;
    return document ? document->getDpi() : 300;
}

void CDrawPanel::paint(QPainter *painter)
{
    const int w = int(width());
    const int h = int(height());
    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->fillRect(QRect(0, 0, w, h), m_background);
    painter->setPen(QColor(168, 168, 168));

    const QString unit = CKVAppSetting::GetInstance()->getRulerUnit();
    const TickScale scale = tickScale(currentZoom(), unit, currentDpi());
    if (isShowRuler()) {
        const QPoint origin = paintBandAndLabel(painter);
        painter->setPen(QColor(168, 168, 168));
        paintTicks(painter, true, origin.x(), scale);
        paintTicks(painter, false, origin.y(), scale);
    }
    // The cursor position starts at (-1, -1), so no markers appear until a position with a
    // positive x has been set.
    if (m_cursorPos.x() > 0) {
        painter->setPen(QColor(2, 167, 240));
        const int cx = int(m_cursorPos.x());
        const int cy = int(m_cursorPos.y());
        painter->drawLine(m_rulerX / 2, cy, m_rulerX, cy);
        painter->drawLine(cx, m_rulerY / 2, cx, m_rulerY);
    }
}

// Returns the page's top left corner in view pixels, which is where both rulers have their zero.
// Without a window or a shown page that is (0, 0), and the ticks then count from the view's
// corner.
QPoint CDrawPanel::paintBandAndLabel(QPainter *painter)
{
    if (!m_window)
        return QPoint();
    painter->setFont(interfaceFont(12));
    QPoint origin;
    QGraphicsView *view = m_window->currentDrawView();
    if (IKvPage *page = shownPage(view)) {
        origin = view->mapFromScene(QPointF(page->getRect().topLeft().toPoint()));
        CKVRootObject *selected = page->findObjectByKey(m_selectedKey);
        QGraphicsItem *item = selected ? selected->GetGraphicsItemPtr() : nullptr;
        if (item) {
            const QPolygonF scenePoly = item->mapToScene(selected->getClientRect());
            // The object's rectangle is mapped as a polygon and then bounded, so a rotated object
            // gets bands for its full extent on screen.
            const QRect r = view->mapFromScene(scenePoly).boundingRect();
            const QColor band(53, 53, 53);
            painter->fillRect(QRect(r.left() + m_rulerX, 0, r.width(), m_rulerY), band);
            painter->fillRect(QRect(0, r.top() + m_rulerY, m_rulerX, r.height()), band);
        }
    }
    painter->drawText(QRect(0, 0, 2 * m_rulerX, m_rulerY), Qt::AlignLeft | Qt::AlignVCenter,
                      unitLabel(CKVAppSetting::GetInstance()->getRulerUnit()));
    return origin;
}

void CDrawPanel::paintTicks(QPainter *painter, bool top, double origin, const TickScale &scale)
{
    painter->setFont(interfaceFont(10));
    const double length = top ? int(width()) : int(height());
    const int thickness = top ? m_rulerY : m_rulerX;
    const double spacing = scale.spacing;
    // A spacing of zero would divide by zero below, and the loop would never advance.
    if (spacing <= 0)
        return;
    QString previous;
    // Finds the first tick near the visible edge by taking whole spacings off the origin. With
    // origin 25 and spacing 10, a is 5 and the indices run -2, -1, 0, the last at 25. With origin
    // -25, a is -5, which is skipped, and 5 has index 3.
    double a = std::trunc(origin - std::trunc(origin / spacing) * spacing);
    for (; a < length; a += spacing) {
        if (a < 0)
            continue;
        // Rounding makes up for the fractions cut from a and from the distance, so tick numbers
        // stay whole and the modulo tests below hold.
        const qint64 index = qint64(std::round(double(qint64(a - origin)) / spacing));
        int tick = thickness / 6;
        if (index % 10 == 0)
            tick = thickness;
        else if (index % 5 == 0)
            tick = thickness / 3;
        const int pos = int((top ? m_rulerX : m_rulerY) + a);
        if (top)
            painter->drawLine(pos, m_rulerY, pos, m_rulerY - tick);
        else
            painter->drawLine(m_rulerX, pos, m_rulerX - tick, pos);
        if (index % 10 != 0)
            continue;
        const QString label = tickLabel(index, scale);
        if (top) {
            // Centimetre labels can repeat after the fraction is dropped; only the first of equal
            // neighbours is drawn here.
            if (label == previous)
                continue;
            painter->drawText(QRectF(pos + 2, 0, 10 * spacing, 2 * m_rulerY / 3), Qt::AlignLeft | Qt::AlignVCenter,
                              label);
            previous = label;
        } else {
            // The left ruler has room for one character across, so a label is stacked downwards:
            // "100" takes three lines.
            QStringList chars;
            for (const QChar c : label)
                chars.append(QString(c));
            painter->drawText(QRectF(3, pos + 1, 2 * m_rulerX / 3, 10 * spacing), Qt::AlignLeft | Qt::AlignTop,
                              chars.join(QLatin1Char('\n')));
        }
    }
}

void CDrawPanel::mousePressEvent(QMouseEvent *event)
{
    if (!isShowRuler())
        return;
    const QPoint p = event->pos();
    CKVAppSetting *setting = CKVAppSetting::GetInstance();
    // The corner is tested before the button, so a press there with either accepted button cycles
    // the unit. It is twice the ruler's width, like the label's rectangle.
    if (QRect(0, 0, 2 * m_rulerX, m_rulerY).contains(p)) {
        setting->setRulerUnit(nextUnit(setting->getRulerUnit()));
        update();
        return;
    }
    if (event->button() == Qt::LeftButton) {
        m_pressed = true;
        // A press on the top ruler right of the corner starts a horizontal guide, and one on the
        // left ruler below the corner a vertical one.
        if (p.x() > 2 * m_rulerX) {
            m_horizontalDrag = true;
            setCursor(Qt::SplitVCursor);
        }
        if (p.y() > m_rulerY) {
            m_verticalDrag = true;
            setCursor(Qt::SplitHCursor);
        }
        // The grab keeps move and release events coming here while the pointer is over the canvas;
        // mouseReleaseEvent ends it.
        grabMouse();
        return;
    }
    if (event->button() == Qt::RightButton)
        openUnitMenu(event->globalPos());
}

void CDrawPanel::openUnitMenu(const QPoint &globalPos)
{
    CKVAppSetting *setting = CKVAppSetting::GetInstance();
    const float wr = setting->getObjectWidthRatio();
    const float hr = setting->getObjectHeightRatio();
    QWidget *parent = m_window ? m_window->windowWidget() : nullptr;
    auto *menu = new QMenu(parent);
    // popup() returns at once, so the menu lives on the heap and deletes itself when it closes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    const QString current = setting->getRulerUnit();
    for (const UnitName &u : kUnits) {
        const QString code = QLatin1String(u.code);
        const QString mark = code == current ? QStringLiteral("\u221A") : QStringLiteral("  ");
        QAction *action = menu->addAction(mark + QStringLiteral("  ") + unitLabel(code));
        action->setObjectName(code);
        // The code is captured by value because the loop's variable is gone when the action fires.
        // The menu as context object ends the connection along with it.
        connect(action, &QAction::triggered, menu, [code] {
            CKVAppSetting *s = CKVAppSetting::GetInstance();
            if (s->getRulerUnit() != code)
                s->setRulerUnit(code);
        });
    }
    const qreal dpi = QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->logicalDotsPerInch() : 96;
    // Point sizes in a style sheet grow with the screen's logical resolution, and the factor
    // cancels that: a size of 12 at 120 dpi becomes int(9.6) = 9.
    const int pt = int(96.0 / dpi * setting->getFontSize(12));
    menu->setStyleSheet(
        QStringLiteral("QMenu{background-color:#292929;padding:2px;border:none;}"
                       "QMenu::item{width:%1px;height:%2px;font-size:%3pt;color:#D3D3D3;background-color:#00292929;"
                       "padding:0px %4px;margin:0px 2px;}"
                       "QMenu::item:hover,QMenu::item:selected{color:white;background-color:#027AFF;}"
                       "QMenu::item:pressed{background-color:#027AFF;}"
                       "QMenu::item:disabled{color:#505050;background-color:transparent;}"
                       "QMenu::separator{height:1px;margin:0px 4px;background-color:#3E3E3E;}")
            .arg(int(60 * wr))
            .arg(int(38 * hr))
            .arg(pt)
            .arg(int(12 * wr)));
    menu->popup(globalPos);
}

void CDrawPanel::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_pressed)
        return;
    QGraphicsView *view = m_window ? m_window->currentDrawView() : nullptr;
    if (!view)
        return;
    const QPoint p = event->pos();
    int direction = -1;
    int position = 0;
    QPointF scenePoint;
    // Nothing happens while the pointer is still on the ruler, so a plain click creates no guide.
    // If both flags are set, the horizontal guide takes precedence.
    if (m_horizontalDrag && p.y() > m_rulerY) {
        direction = 0;
        position = p.y();
        // The view begins below the top ruler, so its height comes off before mapping. Only the y
        // of the result matters to a horizontal guide.
        scenePoint = view->mapToScene(QPoint(0, p.y() - m_rulerY));
    } else if (m_verticalDrag && p.x() > m_rulerX) {
        direction = 1;
        position = p.x();
        scenePoint = view->mapToScene(QPoint(p.x() - m_rulerX, 0));
    }
    if (direction < 0)
        return;
    // Created once per drag, with the position in item pixels; the flag, not the index, prevents a
    // second request.
    if (!m_guideCreated) {
        m_guideIndex = m_window->addRulerGuide(direction, position, 1);
        m_guideCreated = true;
    }
    // The event is rebuilt with the scene point as its local position, so the window gets scene
    // coordinates while the buttons and screen position stay as they were.
    QMouseEvent moved(event->type(), scenePoint, event->windowPos(), event->screenPos(), event->button(),
                      event->buttons(), event->modifiers());
    m_window->moveRulerGuide(m_guideIndex, &moved);
}

void CDrawPanel::mouseReleaseEvent(QMouseEvent *event)
{
    const QPoint p = event->pos();
    // Dropping a guide back on either ruler hands it to releaseRulerGuide. Released anywhere else,
    // it stays where the last move put it.
    const bool overRuler = p.x() <= m_rulerX || p.y() <= m_rulerY;
    if (m_guideIndex >= 0 && overRuler && m_window)
        m_window->releaseRulerGuide(m_guideIndex);
    // All drag state is reset together; a leftover index or flag would make the next drag move the
    // old guide.
    m_pressed = false;
    m_horizontalDrag = false;
    m_verticalDrag = false;
    m_guideCreated = false;
    m_guideIndex = -1;
    ungrabMouse();
    setCursor(Qt::ArrowCursor);
}

/*
 * Builds the outline of a program block, paints it and tests points against it. The outline
 * function picks the edges by block type and has a Builder append them; stack, hat, cap and mouth
 * shapes run clockwise from the upper left. Painting and hit testing share the stored path, so
 * what is drawn is what can be pressed. Setters write into the shape, but some leave the path as
 * it is until the next rebuild, which a geometry change also brings.
 */
#include "vpfront/VPBlock.h"

#include "util/KVAppSetting.h"

#include <QPainter>

#include <cmath>

namespace {

// Runs left to right along a top edge at height y and dips by d. With x0 = 1 and wr = 1 the
// corners lie at x = 11, 16, 26 and 31.
void notch(QPainterPath &path, double x0, double y, double d, double wr)
{
    path.lineTo(x0 + 10 * wr, y);
    path.lineTo(x0 + 15 * wr, y + d);
    path.lineTo(x0 + 25 * wr, y + d);
    path.lineTo(x0 + 30 * wr, y);
}

// The same corners as notch in reverse order, because bottom edges are drawn right to left. The
// two must keep equal offsets, or stacked blocks no longer interlock.
void tab(QPainterPath &path, double x0, double y, double d, double wr)
{
    path.lineTo(x0 + 30 * wr, y);
    path.lineTo(x0 + 25 * wr, y + d);
    path.lineTo(x0 + 15 * wr, y + d);
    path.lineTo(x0 + 10 * wr, y);
}

struct Builder
{
    // Held by reference, so the shape must outlive the builder. The member order matters too, as
    // outline fills this struct by position.
    const CVPBlock::Shape &s;
    double W;
    double H;
    QPainterPath path;

    double p() const { return s.penWidth; }
    double r() const { return s.cornerRadius; }

    void top()
    {
        // arcTo takes the box of the full circle, and negative sweeps turn clockwise on screen.
        // With p = 1 and r = 4 the path starts at (1, 5) and the arc ends at (5, 1). The radius
        // should stay within 10 * wr, where the notch begins, or the edge doubles back.
        path.moveTo(p(), p() + r());
        path.arcTo(p(), p(), 2 * r(), 2 * r(), 180, -90);
        notch(path, p(), p(), s.buckleDeep, s.wr);
        path.lineTo(W - r() - p(), p());
        path.arcTo(W - p() - 2 * r(), p(), 2 * r(), 2 * r(), 90, -90);
    }
    void hatTop()
    {
        if (s.extraType) {
            path.moveTo(p(), p() + 3 * r());
            path.arcTo(p(), p(), 6 * r(), 6 * r(), 180, -90);
            path.lineTo(W - p() - 3 * r(), p());
            path.arcTo(W - p() - 6 * r(), p(), 6 * r(), 6 * r(), 90, -90);
            return;
        }
        const double y = p() + 20 * s.hr;
        path.moveTo(p(), y);
        // The curve does not reach its control points. With p = 1 and hr = 1 it leaves y = 21, is
        // pulled towards 3 and peaks at 7.5.
        path.cubicTo(15 * s.wr, 3 * s.hr, 55 * s.wr, 3 * s.hr, 70 * s.wr, y);
        path.lineTo(W - r() - p(), y);
        path.arcTo(W - p() - 2 * r(), y, 2 * r(), 2 * r(), 90, -90);
    }
    void bottomWithTab()
    {
        // The edge is raised by the tab depth so that the tab stays inside the item. With H = 40,
        // d = 4 and p = 1 the edge lies at 35 and the tab ends at 39.
        const double d = s.buckleDeep;
        path.lineTo(W - p(), H - d - p() - r());
        path.arcTo(W - p() - 2 * r(), H - d - p() - 2 * r(), 2 * r(), 2 * r(), 0, -90);
        tab(path, p(), H - d - p(), d, s.wr);
        path.lineTo(p() + r(), H - d - p());
        path.arcTo(p(), H - d - p() - 2 * r(), 2 * r(), 2 * r(), 270, -90);
        path.closeSubpath();
    }
    void flatBottom()
    {
        path.lineTo(W - p(), H - p() - r());
        path.arcTo(W - p() - 2 * r(), H - p() - 2 * r(), 2 * r(), 2 * r(), 0, -90);
        path.lineTo(p() + r(), H - p());
        path.arcTo(p(), H - p() - 2 * r(), 2 * r(), 2 * r(), 270, -90);
        path.closeSubpath();
    }
    // Cuts an opening between a, the underside of the upper arm, and b, the top of the arm below.
    // The tab at a fits the first inner block, and the optional notch at b takes the last one's
    // tab. The inner corners sweep by +90 because they are concave, and b - a must be at least 2 *
    // r for them to fit.
    void mouth(double a, double b, bool withNotch)
    {
        const double L = s.embraceLeftWidth;
        path.lineTo(W - p(), a - r());
        path.arcTo(W - p() - 2 * r(), a - 2 * r(), 2 * r(), 2 * r(), 0, -90);
        tab(path, L - p(), a, s.buckleDeep, s.wr);
        path.lineTo(L - p() + r(), a);
        path.arcTo(L - p(), a, 2 * r(), 2 * r(), 90, 90);
        path.arcTo(L - p(), b - 2 * r(), 2 * r(), 2 * r(), 180, 90);
        if (withNotch)
            notch(path, L - p(), b, s.buckleDeep, s.wr);
        path.lineTo(W - p() - r(), b);
        path.arcTo(W - p() - 2 * r(), b, 2 * r(), 2 * r(), 90, -90);
    }
};

} // namespace

QPainterPath CVPBlock::outline(const Shape &s, double W, double H)
{
    Builder b{s, W, H, QPainterPath()};
    const double p = s.penWidth;
    const double d = s.buckleDeep;
    const double T = s.embraceTopHeight;
    const double B = s.embraceBottomHeight;
    const double S = s.embraceSecondHeight;
    switch (s.blockType) {
    case 0:
        b.top();
        b.bottomWithTab();
        break;
    case 1:
        b.hatTop();
        b.bottomWithTab();
        break;
    case 2:
        b.top();
        b.flatBottom();
        break;
    case 3:
        b.top();
        b.mouth(T - p, H - d - B + p, s.embraceBuckle);
        b.bottomWithTab();
        break;
    case 4:
        b.top();
        // The embrace bottom height counts twice, for the middle and the lower arm. With H = 160,
        // d = 4, S = 40, B = 20, T = 30 and p = 1 the mouths span 29 to 77 and 95 to 137, leaving
        // two arms 18 high.
        b.mouth(T - p, H - d - S - 2 * B + p, s.embraceBuckle);
        b.mouth(H - d - S - B - p, H - d - B + p, s.embrace2Buckle);
        b.bottomWithTab();
        break;
    case 5:
        b.top();
        b.mouth(T - p, H - B + p, s.embraceBuckle);
        b.flatBottom();
        break;
    case 11: {
        // The slanted sides run at 45 degrees, so a margin of p measured across them is p *
        // sqrt(2) along the axis. With p = 1 and H = 40 the left tip is at (1.41, 20) and the
        // upper corner at (20.41, 1).
        const double k = std::sqrt(2 * p * p);
        const double h = H / 2;
        QPolygonF hexagon;
        hexagon << QPointF(k, h) << QPointF(h - p + k, p) << QPointF(W - h + p - k, p) << QPointF(W - k, h)
                << QPointF(W - h + p - k, H - p) << QPointF(h - p + k, H - p) << QPointF(k, h);
        b.path.addPolygon(hexagon);
        b.path.closeSubpath();
        break;
    }
    case 12: {
        const QRectF rect(p, p, W - 2 * p, H - 2 * p);
        b.path.addRoundedRect(rect, rect.height() / 2, rect.height() / 2, Qt::AbsoluteSize);
        break;
    }
    // An unlisted type yields an empty path, which paints nothing and contains no point.
    default:
        break;
    }
    return b.path;
}

QPainterPath CVPBlock::hatch(const QPainterPath &shape)
{
    QRectF square = shape.boundingRect();
    const double side = std::max(square.width(), square.height());
    square.setSize(QSizeF(side, side));
    // The grid is as wide as the square's diagonal, so it still covers the square after the 45
    // degree turn. For a side of 100, g is about 141.4 and the lines run from -20.7 to 120.7, 8
    // apart and 1 thick.
    const double g = std::sqrt(2 * side * side);
    const double e0 = -(g - side) / 2;
    QPainterPath grid;
    for (double v = e0; v <= side - e0; v += 8) {
        grid.addRect(square.left() + v, square.top() + e0, 1, g);
        grid.addRect(square.left() + e0, square.top() + v, g, 1);
    }
    QTransform turn;
    const QPointF centre = square.center();
    turn.translate(centre.x(), centre.y());
    turn.rotate(45);
    turn.translate(-centre.x(), -centre.y());
    return turn.map(grid).intersected(shape);
}

CVPBlock::CVPBlock(QQuickItem *parent)
    : QQuickPaintedItem(parent)
{
}

CVPBlock::~CVPBlock() = default;

// The ratios are read again on each rebuild, and both fall back to 1.0 without settings.
void CVPBlock::rebuild(double width, double height)
{
    CKVAppSetting *settings = CKVAppSetting::GetInstance();
    m_shape.wr = settings ? settings->getObjectWidthRatio() : 1.0;
    m_shape.hr = settings ? settings->getObjectHeightRatio() : 1.0;
    m_path = outline(m_shape, width, height);
}

// Stores and announces the type even when it is unchanged, and leaves the stored path to the next
// rebuild.
void CVPBlock::setBlockType(int type)
{
    m_shape.blockType = type;
    emit blockTypeChanged();
}

void CVPBlock::setPenWidth(double width)
{
    m_shape.penWidth = width;
    // The pen width is also the inset of the outline, so the path has to be rebuilt, not just
    // repainted.
    rebuild(this->width(), height());
    update();
}

void CVPBlock::setBgColor(const QColor &colour)
{
    if (colour == m_bgColor)
        return;
    m_bgColor = colour;
    emit bgColorChanged();
    update();
}

void CVPBlock::setEmbraceTopHeight(double height)
{
    m_shape.embraceTopHeight = height;
    emit embraceTopHeightChanged();
}

void CVPBlock::setEmbraceBottomHeight(double height)
{
    m_shape.embraceBottomHeight = height;
    emit embraceBottomHeightChanged();
}

void CVPBlock::setEmbraceBuckle(bool buckle)
{
    m_shape.embraceBuckle = buckle;
    // Types 3 to 5 are the ones with a mouth; for others the flag is stored without a rebuild.
    if (m_shape.blockType >= 3 && m_shape.blockType <= 5) {
        rebuild(width(), height());
        update();
    }
}

void CVPBlock::setEmbrace2Buckle(bool buckle)
{
    m_shape.embrace2Buckle = buckle;
    if (m_shape.blockType == 4) {
        rebuild(width(), height());
        update();
    }
}

void CVPBlock::setBlockHighLight(bool highLight)
{
    if (highLight == m_highLight)
        return;
    m_highLight = highLight;
    update();
}

void CVPBlock::setBlockEnabled(bool enabled)
{
    if (enabled == m_enabled)
        return;
    m_enabled = enabled;
    emit blockEnabledChanged();
    update();
}

// Replaces the item's rectangular test. A point in the opening of a mouth lies outside the path,
// so it does not count as on this block.
bool CVPBlock::contains(const QPointF &point) const
{
    return m_path.contains(point);
}

void CVPBlock::geometryChanged(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    // The path is renewed before the base call, which emits the size signals, so handlers of those
    // signals already see the new outline.
    rebuild(newGeometry.width(), newGeometry.height());
    QQuickPaintedItem::geometryChanged(newGeometry, oldGeometry);
}

void CVPBlock::paint(QPainter *painter)
{
    const QPainter::RenderHints hints =
        QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform;
    painter->setRenderHints(hints, true);
    // A QPen of width 0 still draws a one pixel line, so a border of no width has to be made
    // transparent. The highlight colour overrides this.
    QColor border = m_shape.penWidth != 0 ? QColor(Qt::white) : QColor(Qt::transparent);
    if (m_highLight)
        border = QColor(QStringLiteral("#D7F017"));
    QPen pen(border);
    pen.setWidth(int(m_shape.penWidth));
    painter->setPen(pen);
    painter->setBrush(m_enabled ? m_bgColor : QColor(QStringLiteral("#C5C5C5")));
    painter->drawPath(m_path);
    if (!m_enabled)
        painter->fillPath(hatch(m_path), QColor(QStringLiteral("#D7D972")));
    painter->setRenderHints(hints, false);
}

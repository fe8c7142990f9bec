/*
 * Keeps a page's pixel selection as an 8-bit mask and turns pointer input, tool-parameter maps and
 * property calls into changes of it. Shapes arrive in scene coordinates, are shifted by the page's
 * top-left corner, rasterised into a page-sized mask and merged with m_mask by combine, according
 * to m_mode. The result goes to commitRegion as one undo step. regionChanged derives the bounds,
 * the outline and the tint cache from m_mask, so it has to run after m_mask is replaced and before
 * the next drawing. Between events, m_drawing holds the unfinished shape and m_move a running
 * move.
 */
#include "SelectionObject.h"

#include "EditingAids.h"
#include "FloodFill.h"
#include "Page.h"

#include "framework/BoundedStream.h"
#include "framework/IFramework.h"
#include "framework/ObjectTypes.h"

#include "kvpainter/IKvPaintTarget.h"

#include <QGraphicsScene>
#include <QGraphicsSceneMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Ids that the property methods below compare against; an id they don't know goes on to
// CBaseObject.
constexpr int kSpToolParams = 203;
constexpr int kApSetShape = 229;
constexpr int kApShape = 230;
constexpr int kApRememberRegion = 242;
constexpr int kApSaveRestoreRegion = 249;
constexpr int kApInvert = 251;
// Both distances are in scene units, since they are compared with lengths between scene positions.
constexpr double kCloseDistance = 6.0;
constexpr double kDragThreshold = 1.0;
// Text keys handed to commitRegion, which name the undo step.
constexpr char kRegionText[] = "IDS_TOOL_SELECTION";
constexpr char kInvertText[] = "IDS_SELECT_INVERSE";
constexpr char kCancelText[] = "IDS_CANCEL_ALL";
constexpr int kAntsDash = 4;

// NaN or infinite coordinates must be stopped before they reach the floor-to-int conversions and
// the painter path, where they have no usable result.
bool finitePoint(const QPointF &p)
{
    return std::isfinite(p.x()) && std::isfinite(p.y());
}

// A Grayscale8 mask filled inside the painted path.
QImage rasterise(const QSize &size, const QPainterPath &path)
{
    // An empty size gives a null image here, and the null result then has empty bounds, which the
    // callers treat as a refused shape.
    QImage paint(size, QImage::Format_ARGB32_Premultiplied);
    if (paint.isNull())
        return QImage();
    paint.fill(Qt::transparent);
    {
        // The inner scope ends the painter before the pixels are read back below.
        QPainter p(&paint);
        // Without antialiasing a pixel is either painted or not, so shapes start with hard edges;
        // soft values come from other operations such as feathering.
        p.setRenderHint(QPainter::Antialiasing, false);
        p.fillPath(path, Qt::white);
    }
    QImage mask(size, QImage::Format_Grayscale8);
    for (int y = 0; y < size.height(); ++y) {
        // Rows are fetched one at a time because an image's scan lines can be padded beyond its
        // width.
        const QRgb *in = reinterpret_cast<const QRgb *>(paint.constScanLine(y));
        uchar *out = mask.scanLine(y);
        for (int x = 0; x < size.width(); ++x)
            out[x] = qAlpha(in[x]) >= 128 ? 255 : 0;
    }
    return mask;
}

// The smallest rectangle around the non-zero pixels, or a null QRect when there are none. Even a
// value of 1 counts here, while outlineOf starts at 128, so a very soft region can have bounds but
// no outline.
QRect maskBounds(const QImage &mask)
{
    int left = mask.width(), right = -1, top = mask.height(), bottom = -1;
    for (int y = 0; y < mask.height(); ++y) {
        const uchar *row = mask.constScanLine(y);
        for (int x = 0; x < mask.width(); ++x) {
            if (row[x]) {
                left = qMin(left, x);
                right = qMax(right, x);
                top = qMin(top, y);
                bottom = qMax(bottom, y);
            }
        }
    }
    // QRect built from two points includes both corners: columns 2 to 5 give a width of 4, with no
    // extra 1 to add.
    return right < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

// The boundary between selected and unselected pixels as line segments
// (pixel edges), joined along rows and columns. A soft edge counts from half
// selected on.
QPainterPath outlineOf(const QImage &mask)
{
    // One pass finds both edge directions. runStart holds the open horizontal run of the current
    // row, and openSince holds, for each column edge, the row where its vertical run began, or -1.
    // A 1x1 selected mask gives four segments: the top from (0,0) to (1,0) at y = 0, then the
    // left, bottom and right sides when y reaches 1.
    QPainterPath path;
    const int w = mask.width();
    const int h = mask.height();
    // Positions outside the mask count as unselected, so a region touching the page border still
    // gets a line there.
    auto at = [&](int x, int y) { return x >= 0 && y >= 0 && x < w && y < h && mask.constScanLine(y)[x] >= 128; };
    std::vector<int> openSince(size_t(w) + 1, -1);
    // Both loops run one step past the last pixel. There, horizontal or vertical is forced to
    // false, which closes the runs still open at the right and bottom border.
    for (int y = 0; y <= h; ++y) {
        int runStart = -1;
        for (int x = 0; x <= w; ++x) {
            const bool horizontal = x < w && at(x, y - 1) != at(x, y);
            if (horizontal && runStart < 0)
                runStart = x;
            if (!horizontal && runStart >= 0) {
                path.moveTo(runStart, y);
                path.lineTo(x, y);
                runStart = -1;
            }
            const bool vertical = y < h && at(x - 1, y) != at(x, y);
            int &since = openSince[size_t(x)];
            if (vertical && since < 0)
                since = y;
            if (!vertical && since >= 0) {
                path.moveTo(x, since);
                path.lineTo(x, y);
                since = -1;
            }
        }
    }
    return path;
}

// The outline of a dragged shape key inside its box (page coordinates). Keys of
// the shape pop-up without their own outline take the box.
QPainterPath boxedShape(const QString &key, QRectF box)
{
    QPainterPath path;
    // The shorter side wins and the top-left corner stays: a box of 30 by 20 becomes 20 by 20. As
    // callers pass a normalised box, the shape sits at its top-left whichever way the drag went.
    if (key == QLatin1String("square") || key == QLatin1String("circular")) {
        const qreal side = qMin(box.width(), box.height());
        box.setSize(QSizeF(side, side));
    }
    if (key == QLatin1String("ellipse") || key == QLatin1String("circular")) {
        path.addEllipse(box);
    } else if (key == QLatin1String("diamond")) {
        path.addPolygon(QPolygonF({QPointF(box.center().x(), box.top()), QPointF(box.right(), box.center().y()),
                                   QPointF(box.center().x(), box.bottom()), QPointF(box.left(), box.center().y())}));
    } else if (key == QLatin1String("star")) {
        QPolygonF star;
        // Ten corners, 36 degrees apart, alternate between radius factors 0.5 and 0.2. The first
        // angle is -90 degrees and y grows downwards, so i = 0 lands on the middle of the box's
        // top edge.
        for (int i = 0; i < 10; ++i) {
            const qreal angle = -M_PI / 2 + i * M_PI / 5;
            const qreal r = i % 2 == 0 ? 0.5 : 0.2;
            star << QPointF(box.center().x() + r * box.width() * std::cos(angle),
                            box.center().y() + r * box.height() * std::sin(angle));
        }
        path.addPolygon(star);
    } else if (key == QLatin1String("heart")) {
        // Four curves run from the notch over the left lobe to the tip at the bottom centre, then
        // back up the right side to the notch.
        const qreal l = box.left(), t = box.top(), w = box.width(), h = box.height();
        const QPointF notch(l + w / 2, t + h * 0.3);
        path.moveTo(notch);
        path.cubicTo(l + w * 0.5, t, l, t, l, t + h * 0.3);
        path.cubicTo(l, t + h * 0.6, l + w * 0.5, t + h * 0.8, l + w * 0.5, t + h);
        path.cubicTo(l + w * 0.5, t + h * 0.8, l + w, t + h * 0.6, l + w, t + h * 0.3);
        path.cubicTo(l + w, t, l + w * 0.5, t, notch.x(), notch.y());
    } else if (key == QLatin1String("face")) {
        // A round face whose eyes and smile are left out of the region.
        const qreal l = box.left(), t = box.top(), w = box.width(), h = box.height();
        // With the odd-even rule, a point inside both the face and an eye is enclosed twice and
        // stays unfilled. The winding rule could fill the eyes and the smile as well.
        path.setFillRule(Qt::OddEvenFill);
        path.addEllipse(box);
        path.addEllipse(QRectF(l + w * 0.28, t + h * 0.25, w * 0.12, h * 0.18));
        path.addEllipse(QRectF(l + w * 0.60, t + h * 0.25, w * 0.12, h * 0.18));
        QPainterPath smile;
        smile.moveTo(l + w * 0.25, t + h * 0.58);
        smile.quadTo(l + w * 0.5, t + h * 0.92, l + w * 0.75, t + h * 0.58);
        smile.quadTo(l + w * 0.5, t + h * 0.76, l + w * 0.25, t + h * 0.58);
        smile.closeSubpath();
        path.addPath(smile);
        return path;
    } else if (key == QLatin1String("semicircle")) {
        path.moveTo(box.left(), box.bottom());
        // The arc's ellipse is twice as high as the box, so its centre lies on the box's bottom
        // edge and its upper half fills the box. Qt counts angles anticlockwise; 180 with a sweep
        // of -180 goes from the left end over the top to the right. closeSubpath then draws the
        // flat base.
        path.arcTo(QRectF(box.left(), box.top(), box.width(), 2 * box.height()), 180, -180);
    } else {
        path.addRect(box);
    }
    path.closeSubpath();
    return path;
}

// Freehand keys collect a point for each pointer move, whereas dragged shapes need just two
// opposite corners. Drawing, moving and releasing all branch on this.
bool isFreehand(const QString &key)
{
    return key == QLatin1String("lasso") || key == QLatin1String("magnetic");
}

} // namespace

CSelectionObject::CSelectionObject(CPage *page)
    : CBaseObject(-1, false)
    , m_page(page)
{
    setObjectType(OT_SELECTION);
    setFlag(ItemIsMovable, false);
    setFlag(ItemIsSelectable, false);
    // The item takes no mouse buttons itself; pointer input reaches it through handleMouse.
    setAcceptedMouseButtons(Qt::NoButton);
    // A very high z value keeps the ants above the page's ordinary items.
    setZValue(1e9);
    m_ants.setInterval(200);
    QObject::connect(&m_ants, &QTimer::timeout, this, [this] {
        // The pattern is 4 on and 4 off, so the phase wraps at 8 without a visible jump; at 200 ms
        // a step, one cycle takes 1.6 seconds.
        m_antsPhase = (m_antsPhase + 1) % (2 * kAntsDash);
        update();
    });
}

CSelectionObject::~CSelectionObject() = default;

QSize CSelectionObject::pageSize() const
{
    const QRectF rect = m_page ? m_page->getRect() : QRectF();
    return QSize(qMax(0, int(std::ceil(rect.width()))), qMax(0, int(std::ceil(rect.height()))));
}

QPoint CSelectionObject::toPage(const QPointF &scenePos) const
{
    const QRectF rect = m_page ? m_page->getRect() : QRectF();
    const QPointF p = scenePos - rect.topLeft();
    // Floor rather than a plain cast, which rounds towards zero: -0.5 must become -1, off the
    // page, and not pixel 0.
    return QPoint(int(std::floor(p.x())), int(std::floor(p.y())));
}

QRectF CSelectionObject::boundingRect() const
{
    // The extra unit on each side leaves room for outline strokes that run along the page border.
    return m_page ? QRectF(m_page->getRect()).adjusted(-1, -1, 1, 1) : QRectF();
}

void CSelectionObject::combine(const QImage &region)
{
    const QSize size = pageSize();
    // The loops below index both images by the page's size and one byte per pixel, so a region of
    // another size or format is dropped without a change.
    if (region.size() != size || region.format() != QImage::Format_Grayscale8)
        return;
    QImage result;
    if (m_mode == QLatin1String("new") || m_mask.isNull()) {
        if (m_mode == QLatin1String("subtract") || m_mode == QLatin1String("intersect"))
            return; // nothing to take from
        result = region;
    } else {
        // Soft regions combine by their values: the larger, the remainder, the smaller.
        result = m_mask.copy();
        // With an old value of 200 and a new one of 100, "add" gives 200, "subtract" gives
        // min(200, 155) = 155 and "intersect" gives 100. For hard masks of 0 and 255 this is plain
        // union, difference and intersection.
        for (int y = 0; y < size.height(); ++y) {
            uchar *row = result.scanLine(y);
            const uchar *in = region.constScanLine(y);
            for (int x = 0; x < size.width(); ++x) {
                if (m_mode == QLatin1String("add"))
                    row[x] = qMax(row[x], in[x]);
                else if (m_mode == QLatin1String("subtract"))
                    row[x] = qMin<uchar>(row[x], uchar(255 - in[x]));
                else if (m_mode == QLatin1String("intersect"))
                    row[x] = qMin(row[x], in[x]);
            }
        }
    }
    commitRegion(result, kRegionText);
}

bool CSelectionObject::selectPolygon(const QPolygonF &scenePoints)
{
    // The check comes before the path is built, so a refused polygon leaves the region and the
    // undo stack alone.
    if (scenePoints.size() < 3 || !std::all_of(scenePoints.begin(), scenePoints.end(), finitePoint))
        return false;
    const QSize size = pageSize();
    if (size.isEmpty())
        return false;
    QPainterPath path;
    path.addPolygon(scenePoints.translated(-QRectF(m_page->getRect()).topLeft()));
    path.closeSubpath();
    // A shape that holds no pixel of the page is refused.
    const QImage region = rasterise(size, path);
    if (maskBounds(region).isEmpty())
        return false;
    combine(region);
    return true;
}

// The rectangle may be given with its corners in any order. Anything narrower or lower than one
// unit is refused, and handleMouse relies on that false to recognise a click without a drag.
bool CSelectionObject::selectRect(const QRectF &sceneRect, bool ellipse)
{
    const QRectF r = sceneRect.normalized();
    if (!finitePoint(r.topLeft()) || !finitePoint(r.bottomRight()) || r.width() < 1 || r.height() < 1)
        return false;
    const QSize size = pageSize();
    if (size.isEmpty())
        return false;
    const QRectF local = r.translated(-QRectF(m_page->getRect()).topLeft());
    // The ellipse flag overrides the current shape. The key "rectangle" has no branch in
    // boxedShape and so takes its plain box.
    const QString key = ellipse ? QStringLiteral("ellipse")
                                : (m_shape == QLatin1String("rect") ? QStringLiteral("rectangle") : m_shape);
    const QImage region = rasterise(size, boxedShape(key, local));
    if (maskBounds(region).isEmpty())
        return false;
    combine(region);
    return true;
}

bool CSelectionObject::selectSimilar(const QPointF &scenePos)
{
    if (!m_page || !finitePoint(scenePos))
        return false;
    // The wand compares the colours of the composed page over white, not those of a single
    // picture, so what is seen decides what is selected.
    const QImage composed = m_page->render(m_page->getRect(), Qt::white, 0);
    const QImage region = floodfill::regionMask(composed, toPage(scenePos), m_tolerance);
    if (region.isNull())
        return false;
    combine(region);
    return true;
}

bool CSelectionObject::bucketFill(const QPointF &scenePos)
{
    if (!m_page || !finitePoint(scenePos))
        return false;
    IKvPaintTarget *target = nullptr;
    QGraphicsItem *item = nullptr;
    for (CKVRootObject *obj : m_page->objectsAt(scenePos)) {
        // An object qualifies when it offers both an image and an item. target is reset for the
        // others, so a non-null target after the loop is a usable one.
        target = dynamic_cast<IKvPaintTarget *>(obj);
        if (target && target->paintTargetImage() && target->paintTargetItem()) {
            item = target->paintTargetItem();
            break;
        }
        target = nullptr;
    }
    if (!target)
        return false;
    QImage *image = target->paintTargetImage();
    bool invertible = false;
    // Qt applies the left factor first: image to item, then item to scene. The inverse takes the
    // click from the scene to image pixels, and a picture scaled to nothing has no inverse.
    const QTransform sceneToImage = (target->paintTargetImageToItem() * item->sceneTransform()).inverted(&invertible);
    if (!invertible)
        return false;
    const QPointF at = sceneToImage.map(scenePos);
    const QPoint seed(int(std::floor(at.x())), int(std::floor(at.y())));
    if (!image->rect().contains(seed))
        return false;

    // The selection, carried into the picture's pixels.
    QImage limit;
    // Without a region, limit stays a null image. With one, soft values are cut at half, so the
    // fill sees a pixel as either inside or outside: 127 becomes 0 and 128 becomes 255.
    if (hasRegion()) {
        limit = maskInPicture(target);
        for (int y = 0; y < limit.height(); ++y) {
            uchar *row = limit.scanLine(y);
            for (int x = 0; x < limit.width(); ++x)
                row[x] = row[x] >= 128 ? 255 : 0;
        }
    }

    KvStrokeRecord record;
    record.bounds = image->rect();
    // The copy has to be taken before the fill writes into the picture, as it is what undo brings
    // back. When the fill answers false, the record is dropped and no step is reported.
    record.before.append({image->rect(), image->copy()});
    record.presetName = QStringLiteral("bucket");
    if (!floodfill::fill(*image, seed, m_fillColour, m_tolerance, limit))
        return false;
    // The change is announced before the record is moved away as the finished step.
    target->paintTargetChanged(image->rect());
    target->paintTargetStrokeDone(std::move(record));
    return true;
}

void CSelectionObject::invert()
{
    const QSize size = pageSize();
    if (size.isEmpty())
        return;
    QImage result;
    // A null mask means nothing is selected, so its inverse is the whole page. Otherwise each
    // value v becomes 255 - v, which keeps soft edges: 200 turns into 55.
    if (m_mask.isNull()) {
        result = QImage(size, QImage::Format_Grayscale8);
        result.fill(255);
    } else {
        result = m_mask.copy();
        result.invertPixels();
    }
    commitRegion(result, kInvertText);
}

void CSelectionObject::clearRegion()
{
    commitRegion(QImage(), kCancelText);
}

// Call this after m_mask has been replaced. It keeps the rule that hasRegion() and non-empty
// bounds go together: a mask without any non-zero pixel is turned into a null one.
void CSelectionObject::regionChanged()
{
    prepareGeometryChange();
    m_bounds = m_mask.isNull() ? QRect() : maskBounds(m_mask);
    // The tint is cached by colour alone, so it must be dropped here or the old region's shape
    // would go on being drawn.
    m_tint = QImage();
    if (m_bounds.isEmpty())
        m_mask = QImage();
    m_outline = QPainterPath();
    if (!m_mask.isNull()) {
        m_outline = outlineOf(m_mask);
        // The timer runs while there is a region and stops with it, which avoids repaints when
        // there are no ants to move.
        if (!m_ants.isActive())
            m_ants.start();
    } else {
        m_ants.stop();
    }
    update();
}

void CSelectionObject::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *widget)
{
    if (EditingAids::shownIn(widget))
        OnQPainterDraw(painter);
}

void CSelectionObject::OnQPainterDraw(QPainter *painter)
{
    // Nothing is drawn while the page is painted into an image, so ants and tint stay out of
    // rendered output.
    if (!painter || isPaintIntoImage())
        return;
    painter->save();
    painter->translate(QRectF(m_page->getRect()).topLeft());
    // Cosmetic pens of width 0 stay one device pixel wide at any zoom. The solid white line goes
    // first and the black dashes on top, so the ants show on dark and light pictures alike.
    QPen white(Qt::white, 0);
    white.setCosmetic(true);
    QPen black(Qt::black, 0, Qt::CustomDashLine);
    black.setCosmetic(true);
    black.setDashPattern({qreal(kAntsDash), qreal(kAntsDash)});
    black.setDashOffset(m_antsPhase);
    // The page's highlight (local modification) tints the region itself.
    bool highlight = false;
    int highlightMode = 0;
    QColor colour;
    m_page->getSelectionHighlight(highlight, highlightMode, colour);
    if (highlight && colour.isValid() && !m_mask.isNull() && !m_bounds.isEmpty()) {
        // Rebuilt when the region changed, which clears the tint, or when the highlight colour
        // differs from the cached one; the timer's repaints reuse it.
        if (m_tint.isNull() || m_tintColour != colour.rgba()) {
            m_tintColour = colour.rgba();
            m_tint = QImage(m_bounds.size(), QImage::Format_ARGB32_Premultiplied);
            for (int y = 0; y < m_bounds.height(); ++y) {
                const uchar *coverage = m_mask.constScanLine(m_bounds.y() + y) + m_bounds.x();
                auto *out = reinterpret_cast<QRgb *>(m_tint.scanLine(y));
                for (int x = 0; x < m_bounds.width(); ++x) {
                    // The mask scales the colour's own alpha: alpha 128 under coverage 128 gives
                    // 128 * 128 / 255 = 64. The result is premultiplied because the image format
                    // demands it.
                    const int alpha = colour.alpha() * coverage[x] / 255;
                    out[x] = qPremultiply(qRgba(colour.red(), colour.green(), colour.blue(), alpha));
                }
            }
        }
        painter->drawImage(m_bounds.topLeft(), m_tint);
    }
    painter->setBrush(Qt::NoBrush);
    if (!m_outline.isEmpty()) {
        painter->setPen(white);
        painter->drawPath(m_outline);
        painter->setPen(black);
        painter->drawPath(m_outline);
    }
    if (m_drawing.size() >= 2) {
        // m_drawing is in scene coordinates, while the painter has been moved to the page's
        // corner. Freehand and polygon points are shown as an open line; other shapes use the
        // first and last points as box corners.
        QPolygonF local = m_drawing.translated(-QRectF(m_page->getRect()).topLeft());
        QPainterPath shown;
        if (isFreehand(m_shape) || m_shape == QLatin1String("polygon"))
            shown.addPolygon(local);
        else
            shown = boxedShape(m_shape, QRectF(local.first(), local.last()).normalized());
        painter->setPen(white);
        painter->drawPath(shown);
        painter->setPen(black);
        painter->drawPath(shown);
    }
    painter->restore();
}

bool CSelectionObject::handleMouse(QGraphicsSceneMouseEvent *event)
{
    if (!event)
        return false;
    const QPointF at = event->scenePos();
    const bool polygon = m_shape == QLatin1String("polygon");
    switch (event->type()) {
    case QEvent::GraphicsSceneMousePress:
        if (event->button() != Qt::LeftButton)
            return false;
        // The press counts as taken even when nothing was selected or filled, so it isn't passed
        // on as a click on the page.
        if (m_shape == QLatin1String("magic") || m_shape == QLatin1String("color_range"))
            return selectSimilar(at) || true;
        if (m_shape == QLatin1String("bucket"))
            return bucketFill(at) || true;
        if (polygon) {
            // A click near the first point closes the polygon and isn't added itself. After (0,0),
            // (50,0) and (50,50), a click at (3,4) is 5 units away and closes it; one at (5,5) is
            // about 7.1 away and becomes the fourth point.
            if (m_drawing.size() >= 3 && QLineF(m_drawing.first(), at).length() <= kCloseDistance) {
                selectPolygon(m_drawing);
                m_drawing.clear();
            } else {
                m_drawing.append(at);
            }
            update();
            return true;
        }
        // A press inside the region moves it (Ctrl: with its pixels); after
        // the "move" action a press anywhere does.
        if (hasRegion() && (m_moveAction || m_mode == QLatin1String("new"))) {
            const QPoint p = toPage(at);
            // The bounds test must come first, as the scan line is read at p directly. A pixel
            // counts as inside from half selected, the same limit the visible outline uses.
            const bool inside = m_mask.rect().contains(p) && m_mask.constScanLine(p.y())[p.x()] >= 128;
            if ((inside || m_moveAction) && beginMove(at, event->modifiers() & Qt::ControlModifier))
                return true;
        }
        // Starting with the point twice gives the drag a fixed first corner and a last one that
        // moves overwrite. This is also reached when beginMove answers false, so the press then
        // starts a new shape.
        m_drawing = QPolygonF(QVector<QPointF>{at, at});
        m_dragging = true;
        return true;
    case QEvent::GraphicsSceneMouseDoubleClick:
        // The double click's first press has already added its point, so this event just closes
        // the shape.
        if (polygon && m_drawing.size() >= 3) {
            selectPolygon(m_drawing);
            m_drawing.clear();
            update();
            return true;
        }
        return false;
    case QEvent::GraphicsSceneMouseMove:
        if (m_move.active && !m_move.byKeys) {
            updateMove(at);
            return true;
        }
        // Polygon clicks don't set m_dragging, so pointer moves between them leave the points
        // unchanged.
        if (!m_dragging)
            return false;
        if (isFreehand(m_shape))
            m_drawing.append(at);
        else
            m_drawing.last() = at;
        update();
        return true;
    case QEvent::GraphicsSceneMouseRelease: {
        if (m_move.active && !m_move.byKeys) {
            // A non-zero offset counts as a move even when the pointer ends less than one unit
            // from where it started.
            const bool moved = QLineF(m_move.startScene, at).length() >= kDragThreshold || !m_move.offset.isNull();
            if (moved) {
                updateMove(at);
                endMove();
            } else {
                // The move is ended before the region is dropped, so clearRegion doesn't run in
                // the middle of it.
                endMove();
                // A click inside without a drag drops the selection, as outside.
                if (m_mode == QLatin1String("new") && !m_moveAction)
                    clearRegion();
            }
            return true;
        }
        // A polygon click took its press, so its release is taken too, though there is no drag to
        // finish.
        if (!m_dragging)
            return polygon;
        m_dragging = false;
        // The preview is emptied before the region changes, so the finished shape isn't drawn
        // along with its selection.
        const QPolygonF drawn = std::exchange(m_drawing, QPolygonF());
        if (isFreehand(m_shape)) {
            selectPolygon(m_shape == QLatin1String("magnetic") ? snapToEdges(drawn) : drawn);
        } else {
            // This may have a negative size when dragged up or left; selectRect normalises it. In
            // the other three modes a stray click leaves the region as it is.
            const QRectF r(drawn.first(), drawn.last());
            // A click without a drag drops the selection.
            if (!selectRect(r, m_shape == QLatin1String("ellipse")) && m_mode == QLatin1String("new"))
                clearRegion();
        }
        update();
        return true;
    }
    default:
        return false;
    }
}

bool CSelectionObject::isEmpty()
{
    return m_mask.isNull();
}

bool CSelectionObject::canDo(int)
{
    return false;
}

// Takes one of the four combining modes. "all" is an action rather than a stored mode: it switches
// to "new" so that combine replaces the region with the full page. An empty value is accepted and
// changes nothing.
bool CSelectionObject::takeMode(const QVariant &value)
{
    const QString mode = value.toString();
    if (mode == QLatin1String("new") || mode == QLatin1String("add") || mode == QLatin1String("subtract")
        || mode == QLatin1String("intersect")) {
        m_mode = mode;
        return true;
    }
    if (mode == QLatin1String("all")) {
        m_mode = QStringLiteral("new");
        QImage all(pageSize(), QImage::Format_Grayscale8);
        if (all.isNull())
            return false;
        all.fill(255);
        combine(all);
        return true;
    }
    return mode.isEmpty();
}

bool CSelectionObject::applyParams(const QVariantMap &params)
{
    const QString type = params.value(QStringLiteral("type")).toString();
    if (type == QLatin1String("create_selection")) {
        const QVariant raw = params.value(QStringLiteral("points"));
        if (raw.userType() != QMetaType::QVariantList)
            return false;
        QPolygonF points;
        for (const QVariant &v : raw.toList()) {
            // The type is tested because toPointF would turn an unsuitable value into (0,0)
            // without complaint, adding a false corner.
            if (v.userType() != QMetaType::QPointF && v.userType() != QMetaType::QPoint)
                return false;
            points.append(v.toPointF());
        }
        return selectPolygon(points);
    }
    if (type != QLatin1String("select"))
        return false;

    // Settings are checked before any of them is taken.
    if (params.contains(QStringLiteral("tolerance"))) {
        bool ok = false;
        const int t = params.value(QStringLiteral("tolerance")).toInt(&ok);
        if (!ok || t < 0 || t > floodfill::kMaxTolerance)
            return false;
    }
    if (params.contains(QStringLiteral("fill_color"))) {
        if (!params.value(QStringLiteral("fill_color")).value<QColor>().isValid())
            return false;
    }
    const QString action = params.value(QStringLiteral("action")).toString();
    int radius = 0;
    if (action == QLatin1String("inflate_selection") || action == QLatin1String("feather_selection")) {
        bool ok = false;
        radius = params.value(QStringLiteral("radius")).toInt(&ok);
        // Inflating accepts -1000 to 1000, negative values shrinking the region, while feathering
        // needs 1 to 1000. Both need a region before the map is applied; one created by "all" in
        // the same map comes too late for this check.
        const int lowest = action == QLatin1String("inflate_selection") ? -kMaxRadius : 1;
        if (!ok || radius < lowest || radius > kMaxRadius || !hasRegion())
            return false;
    }
    // A move under way ends before anything else happens to the region.
    if (!action.isEmpty() || params.contains(QStringLiteral("shape")))
        endMove();
    if (params.contains(QStringLiteral("tolerance")))
        m_tolerance = params.value(QStringLiteral("tolerance")).toInt();
    if (params.contains(QStringLiteral("fill_color")))
        m_fillColour = params.value(QStringLiteral("fill_color")).value<QColor>();
    if (params.contains(QStringLiteral("shape"))) {
        const QString shape = params.value(QStringLiteral("shape")).toString();
        if (!shape.isEmpty()) {
            m_shape = shape;
            // Points gathered for the previous shape would be misread by the new one.
            m_drawing.clear();
        }
    }
    // The mode is left out on "cancel", since "all" would otherwise select the page just before
    // the region is cleared.
    if (params.contains(QStringLiteral("mode")) && action != QLatin1String("cancel"))
        takeMode(params.value(QStringLiteral("mode")));
    // The move action lasts until a map brings a shape or another action. A map with just a
    // tolerance or colour leaves it on.
    if (params.contains(QStringLiteral("shape")) || !action.isEmpty())
        m_moveAction = action == QLatin1String("move");
    if (action == QLatin1String("cancel")) {
        m_drawing.clear();
        clearRegion();
    } else if (action == QLatin1String("reverse") || action == QLatin1String("selection_invert")) {
        invert();
    } else if (action == QLatin1String("inflate_selection")) {
        return inflate(radius);
    } else if (action == QLatin1String("feather_selection")) {
        return feather(radius);
    } else if (action == QLatin1String("canvs_crop")) {
        return cropCanvas();
    } else if (action == QLatin1String("delete")) {
        return deletePixels();
    } else if (action == QLatin1String("duplicate")) {
        return duplicatePixels() != nullptr;
    }
    return true;
}

bool CSelectionObject::SetSpecialProperty(int id, QDataStream &stream, bool flag)
{
    if (id != kSpToolParams)
        return CBaseObject::SetSpecialProperty(id, stream, flag);
    QVariantMap params;
    if (!BoundedStream::readVariantMap(stream, params) || stream.status() != QDataStream::Ok)
        return false;
    if (!applyParams(params))
        return false;
    // Stored after the map was applied, so GetSpecialProperty reads back the last accepted
    // parameters and not a refused map.
    m_lastParams = params;
    return true;
}

bool CSelectionObject::GetSpecialProperty(int id, QDataStream &stream)
{
    if (id != kSpToolParams)
        return CBaseObject::GetSpecialProperty(id, stream);
    stream << m_lastParams;
    return stream.status() == QDataStream::Ok;
}

bool CSelectionObject::setActionProperty(int id, const QVariant &value, int flag)
{
    switch (id) {
    case kApSetShape: {
        const QString shape = value.toString();
        if (shape.isEmpty())
            return false;
        // The key isn't compared with a list; one that has no special handling is dragged and
        // filled as a plain box.
        m_shape = shape;
        m_drawing.clear();
        m_moveAction = false;
        update();
        return true;
    }
    case kApRememberRegion:
        // Keeps the current mask aside; it is null when nothing is selected.
        m_beforeRotation = m_mask;
        return true;
    case kApInvert:
        invert();
        return true;
    default:
        return CBaseObject::setActionProperty(id, value, flag);
    }
}

bool CSelectionObject::setActionProperty(int id, QDataStream *stream, int flag)
{
    if (id != kApSaveRestoreRegion || !stream)
        return CBaseObject::setActionProperty(id, stream, flag);
    // Flag 1 writes the mask to the stream; any other value reads one back.
    if (flag == 1) {
        *stream << m_mask;
        return stream->status() == QDataStream::Ok;
    }
    QImage restored;
    if (!BoundedStream::readImage(*stream, restored))
        return false;
    // A null image is valid and means no selection. Any other must match the page's present size
    // and the mask format, because code reading m_mask walks it by those.
    if (!restored.isNull()
        && (restored.size() != pageSize() || restored.format() != QImage::Format_Grayscale8))
        return false;
    restoreRegion(restored);
    return true;
}

QVariant CSelectionObject::getActionProperty(int id, int a, int b)
{
    if (id == kApShape)
        return m_shape;
    return CBaseObject::getActionProperty(id, a, b);
}

QImage CSelectionObject::getImageByName(const QString &name, void *out, int outSize)
{
    if (name == QLatin1String("selection_boundingRect")) {
        // The caller's buffer must hold a whole QRect. It receives the bounds even when they are
        // empty, in which case the returned image is null.
        if (!out || outSize < int(sizeof(QRect)))
            return QImage();
        *static_cast<QRect *>(out) = m_bounds;
        if (m_bounds.isEmpty() || !m_page)
            return QImage();
        // The page's pixels under the region, as they are shown, cut to its
        // bounds; a soft edge fades them.
        const QRectF area = QRectF(m_bounds).translated(QRectF(m_page->getRect()).topLeft());
        QImage pixels = QImage(m_page->render(area, Qt::white, 0)).convertToFormat(QImage::Format_ARGB32);
        // The loop pairs each rendered pixel with one mask pixel, so a rendering of another size
        // is refused.
        if (pixels.size() != m_bounds.size())
            return QImage();
        for (int y = 0; y < pixels.height(); ++y) {
            QRgb *row = reinterpret_cast<QRgb *>(pixels.scanLine(y));
            // The picture starts at the bounds' corner, the mask at the page's, hence the added
            // offsets. ARGB32 isn't premultiplied, so fading changes alpha alone: 255 under a mask
            // value of 128 becomes 128.
            const uchar *m = m_mask.constScanLine(m_bounds.top() + y) + m_bounds.left();
            for (int x = 0; x < pixels.width(); ++x)
                row[x] = qRgba(qRed(row[x]), qGreen(row[x]), qBlue(row[x]), qAlpha(row[x]) * m[x] / 255);
        }
        return pixels;
    }
    if (name == QLatin1String("create_mask")) {
        // The region as a grey mask (255 inside, soft edges between), cut to
        // its bounds: the shape a custom mask keeps.
        if (m_bounds.isEmpty() || m_mask.isNull())
            return QImage();
        return m_mask.copy(m_bounds).convertToFormat(QImage::Format_Grayscale8);
    }
    return CBaseObject::getImageByName(name, out, outSize);
}

// CLineObject: the line, simple line and arrow line.

#include "kvobjects/LineObject.h"
#include "PenStyleNumbers.h"

#include "kvobjects/KvObjectRegistry.h"

#include <framework/BoundedStream.h>

#include <framework/ILocalize.h>
#include <framework/ObjectTypes.h>

#include <QDataStream>
#include <QGraphicsSceneMouseEvent>
#include <QPainter>
#include <QPainterPathStroker>
#include <QtMath>

#include <cmath>

namespace {

// Written by save(); load() accepts versions from 1 up to this one.
constexpr quint16 kLineRecordVersion = 1;
constexpr int kDefaultPenColor = 102;
constexpr int kDefaultPenWidth = 103;
constexpr int kDefaultPenStyle = 104;
constexpr int kDefaultSymbols = 105;
// The upper limit for a pen width wherever one comes in: defaults, attributes, the setter and
// records.
constexpr double kMaxWidth = 1000;
constexpr double kClickLength = 100;

// All three kinds share one class; the type passed here is what sets them apart later.
CKVRootObject *createLine(const KvObjectRequest &request)
{
    return new CLineObject(OT_LINE, request.kind, request.isNew);
}

CKVRootObject *createSimpleLine(const KvObjectRequest &request)
{
    return new CLineObject(OT_SIMPLE_LINE, request.kind, request.isNew);
}

CKVRootObject *createArrowLine(const KvObjectRequest &request)
{
    return new CLineObject(OT_ARROW_LINE, request.kind, request.isNew);
}

const KvObjectRegistration lineRegistration(OT_LINE, &createLine);
const KvObjectRegistration simpleLineRegistration(OT_SIMPLE_LINE, &createSimpleLine);
const KvObjectRegistration arrowLineRegistration(OT_ARROW_LINE, &createArrowLine);

using PenStyleNumbers::penStyleOf;
using PenStyleNumbers::styleNumberOf;

// The small tolerance lets through fractions that rounding has pushed just outside 0 to 1. NaN and
// infinity are refused.
bool finiteFraction(const QPointF &p)
{
    return std::isfinite(p.x()) && std::isfinite(p.y()) && p.x() >= -1e-6 && p.x() <= 1 + 1e-6
           && p.y() >= -1e-6 && p.y() <= 1 + 1e-6;
}

// Unknown symbols become 0, which draws nothing.
int boundedSymbol(int symbol)
{
    return symbol >= 0 && symbol <= CLineObject::kMaxSymbol ? symbol : 0;
}

} // namespace

CLineObject::CLineObject(int type, int kind, bool isNew)
    : CBaseObject(kind, isNew)
{
    // Must come before readDefaults(), which asks GetType() whose defaults to take.
    setObjectType(type);
    m_strObjName = type == OT_ARROW_LINE ? QStringLiteral("arrow line")
                   : type == OT_SIMPLE_LINE ? QStringLiteral("simple line")
                                            : QStringLiteral("line");
    m_pen = QPen(Qt::black, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    if (type == OT_ARROW_LINE)
        m_endSymbol = 1;
    // Read before the rectangle is made, because its height depends on the pen width.
    readDefaults();
    // A new line waits for the creation drag; an existing one is complete at once.
    m_bCreateFinished = !isNew;
    // With the built-in width of 2 the margin is 9, so the rectangle starts as 100 x 18.
    m_objRect = QRectF(0, 0, kClickLength, 2 * margin());
}

// Each default is read on its own: one that is missing, broken or out of range leaves the value
// set by the constructor and does not stop the others.
void CLineObject::readDefaults()
{
    // The arrow line has no defaults of its own: it takes the simple line's.
    const QList<int> sources = GetType() == OT_ARROW_LINE ? QList<int>{OT_SIMPLE_LINE} : QList<int>{GetType()};
    for (int type : sources) {
        auto read = [type](int id) { return KvObjectRegistry::defaultProperty(type, id); };
        QByteArray bytes = read(kDefaultPenColor);
        if (!bytes.isEmpty()) {
            QDataStream in(bytes);
            QColor colour;
            if (BoundedStream::readColor(in, colour) && colour.isValid())
                m_pen.setColor(colour);
        }
        bytes = read(kDefaultPenWidth);
        if (!bytes.isEmpty()) {
            QDataStream in(bytes);
            qint32 width = 0;
            in >> width;
            if (in.status() == QDataStream::Ok && width > 0 && width <= kMaxWidth)
                m_pen.setWidthF(width);
        }
        bytes = read(kDefaultPenStyle);
        if (!bytes.isEmpty()) {
            QDataStream in(bytes);
            qint32 style = 0;
            in >> style;
            if (in.status() == QDataStream::Ok)
                m_pen.setStyle(penStyleOf(style));
        }
        bytes = read(kDefaultSymbols);
        // The arrow line borrows the simple line's pen but not its symbols, which would take away
        // its head.
        if (!bytes.isEmpty() && GetType() != OT_ARROW_LINE) {
            QDataStream in(bytes);
            qint32 begin = 0, end = 0;
            in >> begin >> end;
            // Both numbers must have been read before either symbol changes.
            if (in.status() == QDataStream::Ok) {
                m_beginSymbol = boundedSymbol(begin);
                m_endSymbol = boundedSymbol(end);
            }
        }
    }
}

// Width 2 gives 9 and width 10 gives 29; very thin pens get the minimum of 6.
double CLineObject::margin() const
{
    // Room for the pen and the end symbols, so a level line still has a height.
    return std::max(6.0, m_pen.widthF() * 2.5 + 4);
}

// The ends are stored as fractions of the rectangle, so they follow when it is moved or resized.
QPointF CLineObject::beginPoint() const
{
    return QPointF(m_objRect.left() + m_begin.x() * m_objRect.width(),
                   m_objRect.top() + m_begin.y() * m_objRect.height());
}

QPointF CLineObject::endPoint() const
{
    return QPointF(m_objRect.left() + m_end.x() * m_objRect.width(), m_objRect.top() + m_end.y() * m_objRect.height());
}

// Sets both ends, in item coordinates, and builds the rectangle around them. With a margin of 9,
// the ends (0, 0) and (100, 0) give a box at (-9, -9) of 118 x 18, and the begin is stored as
// (9/118, 0.5).
void CLineObject::setEnds(const QPointF &begin, const QPointF &end)
{
    const double pad = margin();
    const QRectF box = QRectF(begin, end).normalized().adjusted(-pad, -pad, pad, pad);
    // The margin of at least 6 on each side keeps the divisors above zero, even when both ends are
    // the same point.
    auto fraction = [&box](const QPointF &p) {
        return QPointF((p.x() - box.left()) / box.width(), (p.y() - box.top()) / box.height());
    };
    m_begin = fraction(begin);
    m_end = fraction(end);
    // Qt must hear of the change while the old rectangle is still in place, or its scene index
    // goes stale.
    prepareGeometryChange();
    m_objRect = box;
    m_drawRect = box;
    updateAfterObjRectChanged(this, true);
    update();
}

// Draws one end symbol at the tip; the other end only gives the direction. It changes the
// painter's pen and brush, which the caller restores.
void CLineObject::drawSymbol(QPainter *painter, int symbol, const QPointF &tip, const QPointF &from) const
{
    if (symbol <= 0)
        return;
    // Two equal ends have no direction, and the division below would be by zero.
    const double length = std::hypot(tip.x() - from.x(), tip.y() - from.y());
    if (length <= 0)
        return;
    const QPointF dir((tip.x() - from.x()) / length, (tip.y() - from.y()) / length);
    const QPointF normal(-dir.y(), dir.x());
    // Three times the pen width but at least 8: width 2 gives 8, width 5 gives 15.
    const double size = std::max(8.0, m_pen.widthF() * 3);
    // A dashed pen would leave gaps in the symbol's outline.
    QPen solid = m_pen;
    solid.setStyle(Qt::SolidLine);
    painter->setPen(solid);
    switch (symbol) {
    case 1:
    case 2: {
        // For size 8 and a tip at (100, 0) reached from the left, the head is (92, 4), (100, 0),
        // (92, -4). Symbol 1 is filled, symbol 2 an open angle.
        const QPointF back = tip - dir * size;
        const QPolygonF head({back + normal * size * 0.5, tip, back - normal * size * 0.5});
        if (symbol == 1) {
            painter->setBrush(m_pen.color());
            painter->drawPolygon(head);
        } else {
            painter->setBrush(Qt::NoBrush);
            painter->drawPolyline(head);
        }
        break;
    }
    case 3:
        painter->setBrush(m_pen.color());
        painter->drawEllipse(tip, size * 0.4, size * 0.4);
        break;
    case 4:
        painter->setBrush(m_pen.color());
        // This square stays upright whatever the line's direction.
        painter->drawRect(QRectF(tip - QPointF(size * 0.4, size * 0.4), QSizeF(size * 0.8, size * 0.8)));
        break;
    default: {
        // A diamond stretched along the line: size 8 reaches 4 units forward and back, and 2.4 to
        // each side.
        const double half = size * 0.5;
        painter->setBrush(m_pen.color());
        painter->drawPolygon(QPolygonF({tip + dir * half, tip + normal * half * 0.6, tip - dir * half,
                                        tip - normal * half * 0.6}));
        break;
    }
    }
}

void CLineObject::OnQPainterDraw(QPainter *painter)
{
    if (!painter || m_pen.widthF() <= 0)
        return;
    const QPointF begin = beginPoint();
    const QPointF end = endPoint();
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, true);
    // The line stops short of a filled head so its cap does not show past the tip.
    QPointF lineBegin = begin, lineEnd = end;
    const double length = std::hypot(end.x() - begin.x(), end.y() - begin.y());
    const double head = std::max(8.0, m_pen.widthF() * 3);
    // The two ends together give up at most 1.6 heads, so a line longer than 2 heads cannot turn
    // round. Shorter lines are drawn in full.
    if (length > 2 * head) {
        const QPointF dir((end.x() - begin.x()) / length, (end.y() - begin.y()) / length);
        if (m_endSymbol == 1)
            lineEnd = end - dir * head * 0.8;
        if (m_beginSymbol == 1)
            lineBegin = begin + dir * head * 0.8;
    }
    QPen pen = m_pen;
    // An arrow line is drawn solid whatever style its pen holds.
    if (GetType() == OT_ARROW_LINE)
        pen.setStyle(Qt::SolidLine);
    painter->setPen(pen);
    painter->drawLine(lineBegin, lineEnd);
    // The symbols sit on the true ends, not the shortened ones, and are drawn last to cover the
    // line.
    drawSymbol(painter, m_beginSymbol, begin, end);
    drawSymbol(painter, m_endSymbol, end, begin);
    painter->restore();
}

// Builds a band around the line, three pen widths wide but at least 10, so that a thin line still
// has some area. It must be rebuilt when the ends or the width change.
void CLineObject::regenRegionShape(QGraphicsItem *item)
{
    QPainterPath line(beginPoint());
    line.lineTo(endPoint());
    QPainterPathStroker stroker;
    stroker.setWidth(std::max(10.0, m_pen.widthF() * 3));
    // The object owns this path, so the old one is deleted before the pointer is replaced.
    delete m_pRegionShape;
    m_pRegionShape = new QPainterPath(stroker.createStroke(line));
    CBaseObject::regenRegionShape(item);
}

void CLineObject::setMyPenColor(const QColor &color)
{
    if (color.isValid())
        m_pen.setColor(color);
    update();
}

// A width outside 1 to 1000 is ignored and the old one stays.
void CLineObject::setMyPenWidth(int width)
{
    if (width > 0 && width <= kMaxWidth)
        m_pen.setWidthF(width);
    regenRegionShape(this);
    update();
}

bool CLineObject::isEmpty()
{
    // The margin in setEnds() gives even a level or zero-length line an area, so such a line does
    // not count as empty.
    return m_objRect.isEmpty();
}

QString CLineObject::getLocalDisplayInfo(const QString &key, ILocalize *localize)
{
    if (key != QLatin1String("typename"))
        return CBaseObject::getLocalDisplayInfo(key, localize);
    const QString name = GetType() == OT_ARROW_LINE ? QStringLiteral("Arrow") : QStringLiteral("Line");
    // The English name is both the lookup key and the fallback, used as it is when there is no
    // localizer.
    return localize ? localize->getString(name, name) : name;
}

// --- attributes ------------------------------------------------------------------------------

bool CLineObject::getAllAttributes(QVariantMap &attributes)
{
    // The base class fills in first, so the line's own values win where the keys are the same.
    CBaseObject::getAllAttributes(attributes);
    attributes.insert(QStringLiteral("pen_color"), m_pen.color());
    // Given as a whole number: a width of 2.5 is reported as 3.
    attributes.insert(QStringLiteral("pen_width"), int(std::lround(m_pen.widthF())));
    attributes.insert(QStringLiteral("pen_style"), styleNumberOf(m_pen.style()));
    attributes.insert(QStringLiteral("symbolbegin"), m_beginSymbol);
    attributes.insert(QStringLiteral("symbolend"), m_endSymbol);
    return true;
}

// Each key is optional and applied on its own; an unusable value is skipped without stopping the
// rest. True when the line or the base class took something.
bool CLineObject::setAllAttributes(const QVariantMap &attributes, bool final)
{
    bool applied = false;
    if (attributes.contains(QStringLiteral("pen_color"))) {
        const QColor colour = attributes.value(QStringLiteral("pen_color")).value<QColor>();
        if (colour.isValid()) {
            m_pen.setColor(colour);
            applied = true;
        }
    }
    if (attributes.contains(QStringLiteral("pen_width"))) {
        const double width = attributes.value(QStringLiteral("pen_width")).toDouble();
        if (std::isfinite(width) && width > 0 && width <= kMaxWidth) {
            // The rectangle keeps room for the wider pen around the same ends.
            const QPointF begin = beginPoint(), end = endPoint();
            // The width goes in before setEnds(), which takes the margin from the pen.
            m_pen.setWidthF(width);
            setEnds(begin, end);
            applied = true;
        }
    }
    if (attributes.contains(QStringLiteral("pen_style"))) {
        m_pen.setStyle(penStyleOf(attributes.value(QStringLiteral("pen_style")).toInt()));
        applied = true;
    }
    for (const auto &key : {QStringLiteral("symbolbegin"), QStringLiteral("symbolend")}) {
        if (!attributes.contains(key))
            continue;
        bool ok = false;
        const int symbol = attributes.value(key).toInt(&ok);
        // An unknown symbol is skipped here and the present one stays, while boundedSymbol() would
        // turn it into 0.
        if (!ok || symbol < 0 || symbol > kMaxSymbol)
            continue;
        (key == QLatin1String("symbolbegin") ? m_beginSymbol : m_endSymbol) = symbol;
        applied = true;
    }
    if (applied) {
        // Width and ends shape the band, so it is rebuilt once after all keys.
        regenRegionShape(this);
        update();
    }
    // The base class stands first in the condition: the other way round, it would be skipped
    // whenever the line had applied something.
    return CBaseObject::setAllAttributes(attributes, final) || applied;
}

// --- creation drag ---------------------------------------------------------------------------

void CLineObject::mousePressEvent(QGraphicsSceneMouseEvent *event)
{
    if (!event)
        return;
    if (!m_bCreateFinished && event->button() == Qt::LeftButton) {
        m_creating = true;
        m_pressItem = event->pos();
        // The line starts with both ends at the press point, and m_pressItem stays the fixed end
        // for the whole drag.
        setEnds(m_pressItem, m_pressItem);
        event->accept();
        return;
    }
    CBaseObject::mousePressEvent(event);
}

void CLineObject::mouseMoveEvent(QGraphicsSceneMouseEvent *event)
{
    if (!event)
        return;
    if (m_creating) {
        QPointF end = event->pos();
        // Shift keeps the line level, upright or at 45 degrees.
        if (event->modifiers() & Qt::ShiftModifier) {
            const QPointF d = end - m_pressItem;
            // Rounds the angle to the nearest multiple of 45 degrees and keeps the length. A drag
            // of (10, 4) is at about 21.8 degrees and becomes level, 10.8 long; (10, 5), at about
            // 26.6, goes to 45.
            const double angle = std::round(std::atan2(d.y(), d.x()) / (M_PI / 4)) * (M_PI / 4);
            const double length = std::hypot(d.x(), d.y());
            end = m_pressItem + QPointF(std::cos(angle) * length, std::sin(angle) * length);
        }
        // Only the rectangle changes during the drag. The item's position waits for the release,
        // so the press point and the mouse stay in the same coordinates.
        setEnds(m_pressItem, end);
        return;
    }
    CBaseObject::mouseMoveEvent(event);
}

void CLineObject::mouseReleaseEvent(QGraphicsSceneMouseEvent *event)
{
    if (!event)
        return;
    if (m_creating) {
        m_creating = false;
        // Taken back from the rectangle, so a line held straight by Shift keeps its end even if
        // the key is let go first.
        QPointF begin = beginPoint(), end = endPoint();
        // A click without a drag draws a level line of the default length.
        if (std::hypot(end.x() - begin.x(), end.y() - begin.y()) < 3)
            end = begin + QPointF(kClickLength, 0);
        // The item moves to the rectangle's corner; the rectangle starts at 0, 0.
        const double pad = margin();
        // For ends (50, 60) and (150, 60) with a margin of 9 the corner is (41, 51). The ends
        // become (9, 9) and (109, 9), and setEnds() gives a rectangle at (0, 0) of 118 x 18.
        const QPointF corner = QRectF(begin, end).normalized().topLeft() - QPointF(pad, pad);
        // The item moves by the corner and the ends move back by it, so the line stays where it
        // was drawn.
        setPos(mapToParent(corner), false);
        setEnds(begin - corner, end - corner);
        // Comes last, when position and rectangle are final.
        onCreateFinished(true);
        return;
    }
    CBaseObject::mouseReleaseEvent(event);
}

// --- record --------------------------------------------------------------------------------------

bool CLineObject::save(QDataStream &stream)
{
    // The base data comes first, and load() reads in this same order; a new field needs a new
    // version number.
    if (!SaveBaseData(stream))
        return false;
    // The ends are written as fractions of the rectangle, and the width is rounded to a whole
    // number.
    stream << kLineRecordVersion << m_begin << m_end << m_pen.color() << qint32(std::lround(m_pen.widthF()))
           << qint32(styleNumberOf(m_pen.style())) << qint32(m_beginSymbol) << qint32(m_endSymbol);
    return stream.status() == QDataStream::Ok;
}

// The line's own fields are read into locals and stored only after the checks, so a record that
// breaks off leaves them as they were.
bool CLineObject::load(QDataStream &stream)
{
    if (!LoadBaseData(stream))
        return false;
    quint16 version = 0;
    stream >> version;
    if (stream.status() != QDataStream::Ok || version == 0 || version > kLineRecordVersion)
        return false;
    QPointF begin, end;
    QColor colour;
    qint32 width = 0, style = 0, beginSymbol = 0, endSymbol = 0;
    stream >> begin >> end;
    if (!BoundedStream::readColor(stream, colour))
        return false;
    stream >> width >> style >> beginSymbol >> endSymbol;
    // Ends outside the rectangle reject the record, while a bad colour or width only keeps the
    // present pen and a bad symbol becomes 0.
    if (stream.status() != QDataStream::Ok || !finiteFraction(begin) || !finiteFraction(end))
        return false;
    m_begin = begin;
    m_end = end;
    if (colour.isValid())
        m_pen.setColor(colour);
    if (width > 0 && width <= kMaxWidth)
        m_pen.setWidthF(width);
    m_pen.setStyle(penStyleOf(style));
    m_beginSymbol = boundedSymbol(beginSymbol);
    m_endSymbol = boundedSymbol(endSymbol);
    // A loaded line is complete, so a press on it must not start the creation drag.
    m_bCreateFinished = true;
    // Follows the new ends and pen, so that whatever is derived from them starts from the loaded
    // values.
    updateAfterObjRectChanged(this, true);
    setAfterLoad(true);
    return true;
}

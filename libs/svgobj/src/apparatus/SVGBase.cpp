// CSVGBase: the drawing behind an SVG object, its record part, painting, and
// the apparatus machinery (control-point drag, property items, settings list).

#include "svgobj/SVGBase.h"

#include "svgobj/SVGBaseUndoCmd.h"
#include "svgobj/SVGObj.h"
#include "svgobj/SvgNode.h"
#include "svgobj/SvgPathData.h"
#include "svgobj/SvgSnapshotCmd.h"

#include "framework/BoundedStream.h"
#include "framework/IDocument.h"
#include "framework/IFramework.h"
#include "framework/IFrameworkNotify.h"
#include "framework/IKvPage.h"
#include "framework/UndoRedo.h"

#include <QBuffer>
#include <QDataStream>
#include <QGraphicsSceneMouseEvent>
#include <QIODevice>
#include <QJsonDocument>
#include <QJsonObject>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPathStroker>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>

namespace {

// Margin in item coordinates. controlAt adds it after mapping a control point out of the document,
// so it does not grow or shrink with the viewBox scale.
constexpr double kHitTolerance = 4;
constexpr double kMaxDefaultSide = 2048;
// Upper bound for the item count read by LoadPropertyForPlayback. A larger or negative count is
// refused before the loop starts.
constexpr int kMaxPlaybackItems = 4096;
const QString kControlPrefix = QStringLiteral("control_");
const char *const kSetAttributeText = "IDS_ITEM_SET_ATTRIBUTE";

// Generic property ids and their record ids.
enum GenericProp { kPenColor = 5002, kPenWidth = 5003, kPenStyle = 5004, kFillColor = 5005 };

bool finitePoint(const QPointF &p)
{
    return std::isfinite(p.x()) && std::isfinite(p.y());
}

// Takes the number out of a control point's id: "control_12" gives 12, while "control_",
// "control_x" and "control_-1" give -1. The rest of the class treats a negative result as "not a
// control point".
int controlNumber(const QString &id)
{
    if (!id.startsWith(kControlPrefix))
        return -1;
    bool ok = false;
    const int n = id.midRef(kControlPrefix.size()).toInt(&ok);
    return ok && n >= 0 ? n : -1;
}

// Kinds whose position is read from and written to the x and y attributes directly. nodePosition
// and moveNodeTo both branch on this, so they must agree on the set.
bool hasXY(const QZoSvgNode *node)
{
    switch (node->kind()) {
    case QZoSvgNode::Rect:
    case QZoSvgNode::Image:
    case QZoSvgNode::Use:
    case QZoSvgNode::Text:
    case QZoSvgNode::Group:
        return true;
    default:
        return false;
    }
}

// Builds a stroke-dasharray whose lengths are multiples of the pen width: style 1 at width 2 gives
// "8,4". A width of 0 or less counts as 1, so the dashes do not collapse. Style 0 and unknown
// styles give an empty string.
QString penDashes(int style, double width)
{
    const double w = width > 0 ? width : 1;
    const auto join = [w](std::initializer_list<double> parts) {
        QList<double> values;
        for (double part : parts)
            values << part * w;
        return CSVGBase::numbersToString(values);
    };
    switch (style) {
    case 1:
        return join({4, 2});
    case 2:
        return join({1, 2});
    case 3:
        return join({4, 2, 1, 2});
    case 4:
        return join({4, 2, 1, 2, 1, 2});
    default:
        return QString();
    }
}

// The panel's id of a property item.
QString settingIdOf(int propId)
{
    // These ids are the keys on both sides of the settings exchange: GetSettingArray writes them
    // and SetSettingArray looks them up. Changing one side alone would make the panel's edits go
    // unmatched.
    switch (propId) {
    case kPenColor:
        return QStringLiteral("idPenColor");
    case kPenWidth:
        return QStringLiteral("idPenWidth");
    case kPenStyle:
        return QStringLiteral("idPenStyle");
    case kFillColor:
        return QStringLiteral("idFillColor");
    default:
        return QStringLiteral("idProp%1").arg(propId);
    }
}

// A value in its stream form.
template <typename T>
QByteArray streamBytes(const T &value)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out << value;
    return bytes;
}

// A value written as the item's kind, from the panel's text.
QByteArray valueBytesFromText(int dataType, const QString &text)
{
    // The types written here must match what setInnerProperty reads for the same property, such as
    // qint32 for an int and double for a width. Text that is no number becomes 0, and "nan" or
    // "inf" becomes 0.0.
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    switch (dataType) {
    case DT_BOOL:
        out << (text == QLatin1String("true") || text == QLatin1String("1"));
        break;
    case DT_INT:
        out << qint32(text.toInt());
        break;
    case DT_DOUBLE: {
        const double v = text.toDouble();
        out << (std::isfinite(v) ? v : 0.0);
        break;
    }
    case DT_COLOR:
        out << QColor(text);
        break;
    default:
        out << text;
        break;
    }
    return bytes;
}

} // namespace

// ---- property items ----

CSVGPropItem::CSVGPropItem(int propId, const QString &labelKey, int recordId, int dataType, const QByteArray *extra,
                           bool special)
    : m_propId(propId), m_labelKey(labelKey), m_recordId(recordId), m_dataType(dataType), m_special(special)
{
    // Only integer items can carry choices. The extra block holds a count, the value of the first
    // choice and then that many labels, as initPropItems writes it.
    if (dataType != DT_INT || !extra || extra->isEmpty())
        return;
    QDataStream in(*extra);
    qint32 count = 0, first = 0;
    in >> count >> first;
    if (in.status() != QDataStream::Ok || count < 1 || count > kMaxChoices)
        return;
    QStringList labels;
    for (qint32 i = 0; i < count; ++i) {
        QString label;
        in >> label;
        // The labels gather in a local list and reach the members after the last one is read. A
        // block cut short therefore leaves the item without choices rather than with part of them.
        if (in.status() != QDataStream::Ok)
            return;
        labels << label;
    }
    m_choices = labels;
    m_firstChoice = first;
}

// ---- construction and storage ----

CSVGBase::CSVGBase(CSVGObj *owner, bool apparatusAttributes)
    : m_pOwner(owner), m_pSvgDoc(new QZoSvgTinyDocument), m_apparatusAttributes(apparatusAttributes)
{
}

// The control point list, m_hitNode and m_dragNode point at nodes the document owns, so they go
// with m_pSvgDoc and are not deleted one by one.
CSVGBase::~CSVGBase()
{
    qDeleteAll(m_propItems);
    delete m_pOutlinePath;
    delete m_pSvgDoc;
}

bool CSVGBase::save(QDataStream &stream)
{
    // The record is magic, major, minor, the SVG bytes with their length, then the extra map; load
    // reads the same order. The size is checked before anything is written, against the same limit
    // load applies, so an oversized drawing leaves the stream untouched.
    const QByteArray svg = m_pSvgDoc->toSvg(SvgWriteMode::Record);
    if (svg.size() > QZoSvgTinyDocument::kMaxBytes)
        return false;
    stream << kMagic << kMajor << kMinor << svg << m_extra;
    return stream.status() == QDataStream::Ok;
}

bool CSVGBase::load(QDataStream &stream)
{
    quint32 magic = 0;
    quint16 major = 0, minor = 0;
    stream >> magic >> major >> minor;
    // Major versions from 1 to kMajor are accepted. The minor version is read to keep the stream
    // in step but does not decide anything.
    if (stream.status() != QDataStream::Ok || magic != kMagic || major == 0 || major > kMajor)
        return false;
    // The document's length is checked against the limit and the bytes left before reading.
    quint32 length = 0;
    stream >> length;
    // QDataStream writes 0xFFFFFFFF as the length of a null QByteArray, so that value is a marker
    // and not a size.
    if (stream.status() != QDataStream::Ok || length == 0xFFFFFFFFu || length > quint32(QZoSvgTinyDocument::kMaxBytes))
        return false;
    QIODevice *device = stream.device();
    // Comparing with the bytes left comes before the allocation below, so a damaged length cannot
    // reserve a large buffer for data that is not there.
    if (device && qint64(length) > device->bytesAvailable())
        return false;
    QByteArray svg(int(length), Qt::Uninitialized);
    if (length && stream.readRawData(svg.data(), int(length)) != int(length))
        return false;
    QVariantMap extra;
    // The map is read into a local before the document is touched, so a record with a broken tail
    // fails while the current drawing is still in place.
    if (!BoundedStream::readVariantMap(stream, extra))
        return false;
    SvgLoadOptions options;
    options.apparatusAttributes = m_apparatusAttributes;
    if (!m_pSvgDoc->load(svg, options))
        return false;
    m_extra = extra;
    // A reload turns the former nodes into tombstones, so the control points are collected again
    // first. The outline comes second because it adds their rectangles, and the owner is told
    // last, when the new outline is ready.
    updateAllControlPoints();
    updateOutlineRegion();
    if (m_pOwner)
        m_pOwner->notifyOutlineRegionChanged();
    return true;
}

bool CSVGBase::saveJson(QJsonObject &json)
{
    QJsonObject svg;
    svg.insert(QStringLiteral("version"), 1);
    svg.insert(QStringLiteral("svg"), QString::fromUtf8(m_pSvgDoc->toSvg(SvgWriteMode::Record)));
    json.insert(QStringLiteral("SvgBase"), svg);
    return true;
}

bool CSVGBase::loadJson(QJsonObject &json)
{
    const QJsonObject svg = json.value(QStringLiteral("SvgBase")).toObject();
    const QByteArray text = svg.value(QStringLiteral("svg")).toString().toUtf8();
    // A missing "SvgBase" object yields version 0 and is refused here. The size is that of the
    // UTF-8 bytes, not of the characters.
    if (svg.value(QStringLiteral("version")).toInt() != 1 || text.size() > QZoSvgTinyDocument::kMaxBytes)
        return false;
    // Version 1 with empty text counts as success and keeps the drawing as it is.
    if (text.isEmpty())
        return true;
    SvgLoadOptions options;
    options.apparatusAttributes = m_apparatusAttributes;
    if (!m_pSvgDoc->load(text, options))
        return false;
    updateAllControlPoints();
    updateOutlineRegion();
    if (m_pOwner)
        m_pOwner->notifyOutlineRegionChanged();
    return true;
}

// ---- playback ----

void CSVGBase::SavePropertyForPlayback(QDataStream &stream)
{
    // The values are gathered first because their count goes ahead of them, and an item whose
    // property is not offered adds no entry. Each value is wrapped as a byte array, so a reader
    // can step over a record id it does not know.
    QList<QPair<qint32, QByteArray>> values;
    for (CSVGPropItem *item : qAsConst(m_propItems)) {
        QByteArray bytes;
        QDataStream out(&bytes, QIODevice::WriteOnly);
        if (getInnerProperty(item->propId(), out))
            values.append({qint32(item->recordId()), bytes});
    }
    stream << qint32(values.size());
    for (const auto &value : qAsConst(values))
        stream << value.first << value.second;
}

void CSVGBase::LoadPropertyForPlayback(QDataStream &stream)
{
    qint32 count = 0;
    stream >> count;
    if (stream.status() != QDataStream::Ok || count < 0 || count > kMaxPlaybackItems)
        return;
    for (qint32 i = 0; i < count; ++i) {
        qint32 recordId = 0;
        stream >> recordId;
        QByteArray bytes;
        if (stream.status() != QDataStream::Ok || !BoundedStream::readBytes(stream, bytes))
            return;
        // The bytes of this entry are already consumed, so an unknown record id is skipped and the
        // next entry still starts in the right place. Recording and undo are off, because a
        // replayed value must not be recorded again.
        if (CSVGPropItem *item = propItemByRecord(recordId)) {
            QDataStream in(bytes);
            setInnerProperty(item->propId(), in, false, false);
        }
    }
}

bool CSVGBase::DoPlaybackActionEx(int recordId, QDataStream &stream)
{
    // The stream holds the bare value here, in the form the Record helpers pass to RecordAction,
    // without the byte array wrapping used by LoadPropertyForPlayback.
    CSVGPropItem *item = propItemByRecord(recordId);
    return item && setInnerProperty(item->propId(), stream, false, false);
}

// ---- attributes ----

bool CSVGBase::getAllAttributes(QVariantMap &attributes)
{
    if (!m_apparatusAttributes)
        return false;
    // The option flags decide what is offered: m_bOptionB the pen colour, m_bOptionC the pen width
    // and style, m_bOptionA the fill. The same flags gate setAllAttributes, getInnerProperty and
    // setInnerProperty, so a new attribute needs its test in each.
    if (m_bOptionB)
        attributes.insert(QStringLiteral("pen_color"), getPenColor());
    if (m_bOptionC) {
        attributes.insert(QStringLiteral("pen_width"), getPenWidth());
        attributes.insert(QStringLiteral("pen_style"), getPenStyle());
    }
    if (m_bOptionA) {
        const QBrush brush = getFillBrush();
        attributes.insert(QStringLiteral("fill_color"), brush.color());
        // Both tests are needed: a fill switched off by setAllAttributes is a solid brush with
        // alpha 0, whose style is not NoBrush.
        attributes.insert(QStringLiteral("is_fill_enable"), brush.style() != Qt::NoBrush && brush.color().alpha() > 0);
    }
    return m_bOptionA || m_bOptionB || m_bOptionC;
}

bool CSVGBase::setAllAttributes(const QVariantMap &attributes, bool)
{
    if (!m_apparatusAttributes)
        return false;
    // Keys that are absent or not offered are passed over. The answer is true as soon as one key
    // was applied, so it does not mean that the whole map was used.
    bool applied = false;
    if (m_bOptionB && attributes.contains(QStringLiteral("pen_color"))) {
        setPenColor(attributes.value(QStringLiteral("pen_color")).value<QColor>());
        applied = true;
    }
    if (m_bOptionC && attributes.contains(QStringLiteral("pen_width"))) {
        setPenWidth(attributes.value(QStringLiteral("pen_width")).toDouble());
        applied = true;
    }
    if (m_bOptionC && attributes.contains(QStringLiteral("pen_style"))) {
        setPenStyle(attributes.value(QStringLiteral("pen_style")).toInt());
        applied = true;
    }
    if (m_bOptionA && attributes.contains(QStringLiteral("fill_color"))) {
        // A map that has a colour but no "is_fill_enable" counts as enabled, so the colour alone
        // is enough to set a fill.
        const bool enabled = attributes.value(QStringLiteral("is_fill_enable"), true).toBool();
        const QColor colour = attributes.value(QStringLiteral("fill_color")).value<QColor>();
        setFillBrush(enabled ? QBrush(colour) : QBrush(Qt::transparent));
        applied = true;
    }
    return applied;
}

bool CSVGBase::GetAttribute(int id, QDataStream &stream)
{
    if (!m_apparatusAttributes)
        return false;
    // These two ids are reported as handled although nothing is written to the stream.
    if (id == 2804 || id == 2805)
        return true;
    return getInnerProperty(id, stream);
}

bool CSVGBase::SetAttribute(int id, QDataStream &stream, bool bRecord, bool bUndo)
{
    if (!m_apparatusAttributes)
        return false;
    // The owner keeps the snapshot itself.
    if (id == 2804 || id == 2805)
        return true;
    return setInnerProperty(id, stream, bRecord, bUndo);
}

bool CSVGBase::GetSpecialProperty(int, QDataStream &)
{
    return false;
}

bool CSVGBase::SetSpecialProperty(int, QDataStream &, bool)
{
    return false;
}

bool CSVGBase::PopupObjectMenu(const QPoint &)
{
    return false;
}

// ---- painting ----

void CSVGBase::paint(QPainter *painter, const QRectF &target)
{
    // Control points show only while the owner is selected and is not being painted into an image.
    // Without an owner they stay hidden.
    const bool controls = m_pOwner && m_pOwner->isSelected() && !m_pOwner->isPaintIntoImage();
    paintEx(painter, target, controls ? 1 : 0);
}

void CSVGBase::paintEx(QPainter *painter, const QRectF &target, int flags)
{
    // Bit 1 of flags shows the control points and bit 4 draws the outline path over the drawing.
    // An empty target is refused before any scale is worked out from it.
    if (!painter || target.isEmpty())
        return;
    SvgRenderOptions options;
    options.aspect = SvgRenderOptions::Stretch;
    options.hideControlPoints = !(flags & 1);
    m_pSvgDoc->render(painter, target, options);
    if (flags & 4) {
        const QRectF box = m_pSvgDoc->viewBox();
        // An empty viewBox side is replaced by 1 to avoid dividing by zero.
        const double sx = target.width() / (box.width() > 0 ? box.width() : 1.0);
        const double sy = target.height() / (box.height() > 0 ? box.height() : 1.0);
        // Qt applies the factors from left to right: shift the viewBox origin to zero, scale, then
        // move to the target. With a viewBox starting at x 10 and 100 wide, and a target at 0 and
        // 200 wide, x 60 becomes (60 - 10) * 2 = 100.
        const QTransform t = QTransform::fromTranslate(-box.left(), -box.top()) * QTransform::fromScale(sx, sy)
                             * QTransform::fromTranslate(target.left(), target.top());
        painter->save();
        // A pen of width 0 is cosmetic, so the line stays one pixel wide whatever the painter's
        // scale.
        painter->setPen(QPen(Qt::magenta, 0));
        painter->setBrush(Qt::NoBrush);
        painter->drawPath(t.map(getOutlinePath()));
        painter->restore();
    }
}

// ---- the control-point drag ----

QPointF CSVGBase::eventItemPos(QGraphicsSceneMouseEvent *event) const
{
    // Inside a scene the position is mapped through the owner's own transform. Without one the
    // event's local position is taken as it stands.
    if (m_pOwner && m_pOwner->scene())
        return m_pOwner->mapFromScene(event->scenePos());
    return event->pos();
}

QPointF CSVGBase::itemToDoc(const QPointF &itemPos) const
{
    return m_pOwner ? m_pOwner->itemToDoc(itemPos) : itemPos;
}

QZoSvgNode *CSVGBase::controlAt(const QPointF &itemPos) const
{
    if (!m_apparatusAttributes || !finitePoint(itemPos))
        return nullptr;
    const QTransform toItem = m_pOwner ? m_pOwner->docToItemTransform() : QTransform();
    // The topmost (last drawn) control point wins.
    for (int i = m_controlPoints.size() - 1; i >= 0; --i) {
        // The list is ordered by control number, as updateAllControlPoints sorts it, so where two
        // control points overlap the one with the higher number is found first.
        QZoSvgNode *node = m_controlPoints.at(i);
        if (!const_cast<CSVGBase *>(this)->CanMoveControlPoint(node))
            continue;
        // The node's bounds are in document coordinates. They are mapped to the item first and
        // widened afterwards, so even a tiny control point can be grabbed within 4 item units of
        // its edge.
        const QRectF area = toItem.mapRect(node->bounds())
                                .adjusted(-kHitTolerance, -kHitTolerance, kHitTolerance, kHitTolerance);
        if (area.contains(itemPos))
            return node;
    }
    return nullptr;
}

bool CSVGBase::CheckHitTestHandlers(const QPointF &itemPos)
{
    // The node found is kept so that mousePressEvent can fall back on it when its own test finds
    // nothing. A miss clears the earlier hit.
    m_hitNode = controlAt(itemPos);
    return m_hitNode != nullptr;
}

QPointF CSVGBase::nodePosition(const QZoSvgNode *node)
{
    // Positions are in the coordinates the element is placed in: x and y, or cx and cy, as the
    // attributes hold them. Other kinds have no such pair, so the top left of their document
    // bounds is mapped back through the parent's transform.
    if (hasXY(node))
        return QPointF(node->numAttribute(QStringLiteral("x")), node->numAttribute(QStringLiteral("y")));
    if (node->kind() == QZoSvgNode::Circle || node->kind() == QZoSvgNode::Ellipse)
        return QPointF(node->numAttribute(QStringLiteral("cx")), node->numAttribute(QStringLiteral("cy")));
    const QZoSvgNode *parent = node->parentNode();
    const QTransform toParent = parent ? parent->documentTransform().inverted() : QTransform();
    return toParent.map(node->bounds().topLeft());
}

void CSVGBase::moveNodeTo(QZoSvgNode *node, const QPointF &pos)
{
    // Expects pos in the coordinates nodePosition returns. A position that is not finite is
    // dropped here, before it can be written into the attributes.
    if (!finitePoint(pos))
        return;
    if (hasXY(node)) {
        node->setNumAttribute(QStringLiteral("x"), pos.x());
        node->setNumAttribute(QStringLiteral("y"), pos.y());
    } else {
        // Shapes without x and y are shifted by the difference, so all their geometry moves
        // together.
        node->translate(pos - nodePosition(node));
    }
}

bool CSVGBase::mousePressEvent(QGraphicsSceneMouseEvent *event)
{
    if (!event || event->button() != Qt::LeftButton)
        return false;
    const QPointF itemPos = eventItemPos(event);
    QZoSvgNode *node = controlAt(itemPos);
    // The node remembered by CheckHitTestHandlers may have been removed or replaced since, so it
    // must still be valid and still be in the list. It is used up below, whether or not a drag
    // begins.
    if (!node)
        node = (m_hitNode && m_hitNode->isValid() && m_controlPoints.contains(m_hitNode)) ? m_hitNode : nullptr;
    m_hitNode = nullptr;
    if (!node)
        return false;
    m_dragNode = node;
    // The record is taken before anything moves. The release compares against it for the undo
    // step, and Escape loads it to restore the object.
    m_dragBefore = m_pOwner ? CSvgSnapshotCmd::recordOf(m_pOwner) : QByteArray();
    // The press point and the node's starting position stay fixed for the whole drag;
    // mouseMoveEvent works out each target from them.
    m_pressDoc = itemToDoc(itemPos);
    m_dragStart = nodePosition(node);
    m_dragUpdated = false;
    event->accept();
    return true;
}

bool CSVGBase::mouseMoveEvent(QGraphicsSceneMouseEvent *event)
{
    if (!m_dragNode)
        return false;
    if (!event)
        return true;
    // A reload or removal during the drag turns the node into a tombstone. The drag ends, but the
    // event still counts as handled.
    if (!m_dragNode->isValid()) {
        endDrag();
        return true;
    }
    const QPointF docNow = itemToDoc(eventItemPos(event));
    if (!finitePoint(docNow))
        return true;
    QZoSvgNode *node = m_dragNode;
    const QZoSvgNode *parent = node->parentNode();
    bool invertible = true;
    // Both pointer positions go through the parent's inverse, so the distance is in the units
    // nodePosition uses. Under a parent scaled by 2, a pointer move of 10 document units moves the
    // node by 5.
    const QTransform toParent = parent ? parent->documentTransform().inverted(&invertible) : QTransform();
    if (!invertible)
        return true;
    const QPointF pointerDelta = toParent.map(docNow) - toParent.map(m_pressDoc);
    // The target comes from the press and not from the last move, so nothing lost at a limit adds
    // up. With a start of 50 and x_to of 80, a pointer move of +50 stops at 80, and coming back to
    // +20 gives 70.
    QPointF target = m_dragStart + pointerDelta;
    const QPointF current = nodePosition(node);
    const auto clampAxis = [](double value, double lo, double hi, double keep) {
        if (lo > hi)
            return keep; // inverted limits freeze the axis
        return std::min(std::max(value, lo), hi);
    };
    // An axis is free only if the node carries at least one limit for it; a node with neither
    // x_from nor x_to keeps its x. With just one of them, the other side is bounded by kNoLimit.
    if (node->hasAttribute(QStringLiteral("x_from")) || node->hasAttribute(QStringLiteral("x_to")))
        target.setX(clampAxis(target.x(), getXMin(node), getXMax(node), current.x()));
    else
        target.setX(current.x());
    if (node->hasAttribute(QStringLiteral("y_from")) || node->hasAttribute(QStringLiteral("y_to")))
        target.setY(clampAxis(target.y(), getYMin(node), getYMax(node), current.y()));
    else
        target.setY(current.y());
    // The delta is what is left after clamping. When it is zero, as while the pointer moves on
    // beyond a limit, neither the node nor the layout is touched.
    const QPointF delta = target - current;
    if (!finitePoint(delta) || (delta.x() == 0 && delta.y() == 0))
        return true;
    // The node is moved before updateSVG runs, so a layout that reads the control point sees its
    // new place, and delta tells how far it has just gone.
    moveNodeTo(node, target);
    m_dragUpdated = true;
    updateSVG(node, delta, true);
    return true;
}

bool CSVGBase::mouseReleaseEvent(QGraphicsSceneMouseEvent *)
{
    if (!m_dragNode)
        return false;
    // The state is copied out first because endDrag clears it.
    QZoSvgNode *node = m_dragNode;
    const QByteArray before = m_dragBefore;
    const bool updated = m_dragUpdated;
    endDrag();
    // A press and release without movement still runs the layout once, with a zero delta. After a
    // real drag the layout has already followed the last move.
    if (node->isValid() && !updated)
        updateSVG(node, QPointF(0, 0), true);
    updateOutlineRegion();
    if (m_pOwner) {
        m_pOwner->notifyOutlineRegionChanged();
        // The whole drag becomes one undo step at most. The object's record is compared with the
        // one from the press, so a click that changed nothing adds no step.
        CSvgSnapshotCmd::pushIfChanged(m_pOwner, before, QString::fromLatin1(kSetAttributeText));
    }
    return true;
}

bool CSVGBase::mouseDoubleClickEvent(QGraphicsSceneMouseEvent *)
{
    return false;
}

bool CSVGBase::keyPressEvent(QKeyEvent *event)
{
    // Keys are taken only during a drag, and then only Escape; other keys are left to the caller.
    if (!m_dragNode || !event || event->key() != Qt::Key_Escape)
        return false;
    // Escape puts the object back as it was at the press, without a step.
    const QByteArray before = m_dragBefore;
    endDrag();
    if (m_pOwner && !before.isEmpty()) {
        QDataStream in(before);
        m_pOwner->load(in);
        m_pOwner->update();
        // The panel's rows followed the drag: they go back with it.
        notifyObjectSettings(m_pOwner);
    }
    event->accept();
    return true;
}

void CSVGBase::endDrag()
{
    // Forgets the drag without touching the drawing. Callers that still need the record or the
    // update flag must copy them beforehand.
    m_dragNode = nullptr;
    m_dragBefore.clear();
    m_dragUpdated = false;
}

// ---- template and layout ----

bool CSVGBase::loadSVG(bool)
{
    bool result = true;
    QZoSvgNode *root = m_pSvgDoc->root();
    // The template is loaded only into a drawing that has no content yet, so a drawing restored
    // from a record is not overwritten. An empty template is no failure.
    if (!root || root->children().isEmpty()) {
        const QByteArray text = getSVG().toUtf8();
        if (!text.isEmpty()) {
            SvgLoadOptions options;
            options.apparatusAttributes = m_apparatusAttributes;
            result = m_pSvgDoc->load(text, options);
        }
    }
    // These steps run even when the load failed, so the lists and the outline match whatever the
    // document holds now. Control points go before the outline, which includes them.
    updateAllControlPoints();
    rebuildPropItems();
    updateOutlineRegion();
    return result;
}

QString CSVGBase::getSVG()
{
    // The base class has no template. loadSVG takes the empty text as "nothing to load" and still
    // answers true.
    return QString();
}

void CSVGBase::updateAllControlPoints()
{
    m_controlPoints.clear();
    if (m_hitNode && !m_hitNode->isValid())
        m_hitNode = nullptr;
    if (!m_apparatusAttributes)
        return;
    QList<QPair<int, QZoSvgNode *>> found;
    for (QZoSvgNode *node : m_pSvgDoc->find([](const QZoSvgNode *n) { return n->isAttached(); })) {
        const int n = controlNumber(node->id());
        // When several elements share an id, only the one the document resolves that id to is
        // accepted, so an id stands for one control point at most.
        if (n >= 0 && m_pSvgDoc->namedNode(node->id()) == node)
            found.append({n, node});
    }
    // Sorting is by number and not by text, so "control_10" comes after "control_2". Ids with
    // equal numbers, such as "control_1" and "control_01", keep the order in which they were
    // found. A gap in the numbering is not kept, so an index in the list can differ from the
    // control number.
    std::stable_sort(found.begin(), found.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    for (const auto &entry : qAsConst(found))
        m_controlPoints.append(entry.second);
}

QSizeF CSVGBase::getDefaultSVGSize() const
{
    if (!m_apparatusAttributes)
        return m_pSvgDoc->intrinsicSize();
    QSizeF size = m_pSvgDoc->viewBox().size();
    const double side = std::max(size.width(), size.height());
    // The longer side is cut to 2048 and the other shrinks by the same factor: 4096 by 1024
    // becomes 2048 by 512. The final step raises each side to at least 1, so a very thin drawing
    // still gets an area.
    if (side > kMaxDefaultSide)
        size *= kMaxDefaultSide / side;
    return QSizeF(std::max(1.0, size.width()), std::max(1.0, size.height()));
}

void CSVGBase::updateOutlineRegion()
{
    delete m_pOutlinePath;
    // The pointer is cleared at once, because the early return below would otherwise leave it
    // pointing at freed memory. With no stored path, getOutlinePath answers the viewBox rectangle.
    m_pOutlinePath = nullptr;
    if (!m_apparatusAttributes)
        return;
    auto *path = new QPainterPath;
    // The path collects overlapping pieces, such as a filled shape and its own stroke. Under the
    // default odd-even rule the overlaps could cancel out and leave holes; the winding rule avoids
    // that.
    path->setFillRule(Qt::WindingFill);
    // m_bOptionD makes the outline follow the drawn shapes; otherwise it is the whole viewBox.
    // Control points are added in both cases, as they may lie outside either.
    if (m_bOptionD)
        addAllItemsRegion(*path);
    else
        path->addRect(m_pSvgDoc->viewBox());
    addAllControlPointsRegion(*path);
    m_pOutlinePath = path;
}

void CSVGBase::setSize(const QSizeF &)
{
}

QSizeF CSVGBase::getMinimizeSize()
{
    return QSizeF(8, 8);
}

double CSVGBase::getMaxPenWidth()
{
    // Only visible elements count, and the result is 0 when there are none. Control points do not
    // take part, since drawnNodes leaves them out.
    double widest = 0;
    for (QZoSvgNode *node : drawnNodes()) {
        if (node->isVisible())
            widest = std::max(widest, node->strokeWidth());
    }
    return widest;
}

void CSVGBase::notifyObjectCreated()
{
    // The initial values are set first, so that the outline is built from the drawing as they
    // leave it.
    initGlobalPropValues();
    updateOutlineRegion();
}

QList<QZoSvgNode *> CSVGBase::drawnNodes() const
{
    // The document is searched again on each call, so the list reflects the current tree. Control
    // points are excluded, which keeps pen and fill changes away from the handles.
    return m_pSvgDoc->find([](const QZoSvgNode *n) {
        return n->isAttached() && n->isDrawable() && controlNumber(n->id()) < 0;
    });
}

void CSVGBase::setFillBrush(const QBrush &brush)
{
    for (QZoSvgNode *node : drawnNodes()) {
        // Elements drawn without a fill are passed over, so setting a fill colour does not close
        // up shapes that are meant as bare lines.
        if (node->switchB() && node->fill().style() != Qt::NoBrush)
            node->setFill(brush);
    }
}

QBrush CSVGBase::getFillBrush()
{
    // The first element with switchB speaks for the whole drawing, even if others have a different
    // fill. Without such an element the answer is transparent.
    for (QZoSvgNode *node : drawnNodes()) {
        if (node->switchB())
            return node->fill();
    }
    return QBrush(Qt::transparent);
}

void CSVGBase::setExternalFilled(bool filled)
{
    m_bExternalFilled = filled;
    // Switching on copies the owner's brush into the drawing. Switching off merely clears the flag
    // and leaves the fill as it is.
    if (m_bOptionA && filled && m_pOwner)
        setFillBrush(m_pOwner->fillBrush());
}

// ---- pen ----

QColor CSVGBase::getPenColor()
{
    // As with the fill, the first element with switchC stands for all of them, while setPenColor
    // writes to each.
    for (QZoSvgNode *node : drawnNodes()) {
        if (node->switchC())
            return node->strokeColor();
    }
    return QColor(Qt::transparent);
}

void CSVGBase::setPenColor(const QColor &color)
{
    for (QZoSvgNode *node : drawnNodes()) {
        if (node->switchC())
            node->setStrokeColor(color);
    }
}

double CSVGBase::getPenWidth()
{
    for (QZoSvgNode *node : drawnNodes()) {
        if (node->switchC())
            return node->strokeWidth();
    }
    return 0;
}

void CSVGBase::setPenWidth(double width)
{
    if (!std::isfinite(width) || width < 0)
        return;
    // The dash lengths are multiples of the width, so a dashed pen needs them rewritten: style 1
    // going from width 1 to 3 turns "4,2" into "12,6". With style 0 the stroke-dasharray is left
    // alone, so a pattern from the template stays.
    const int style = getPenStyle();
    for (QZoSvgNode *node : drawnNodes()) {
        if (!node->switchC())
            continue;
        node->setNumAttribute(QStringLiteral("stroke-width"), width);
        if (style != 0)
            node->setAttribute(QStringLiteral("stroke-dasharray"), penDashes(style, width));
    }
    // The stroke width feeds the outline when m_bOptionD is set, so the outline must be rebuilt
    // after the elements have changed.
    updateAfterPenWidthChanged();
}

int CSVGBase::getPenStyle()
{
    for (QZoSvgNode *node : drawnNodes()) {
        // The style number is kept in an attribute of its own, next to stroke-dasharray, so it
        // need not be worked out from the dash lengths.
        if (node->switchC())
            return int(node->numAttribute(QStringLiteral("pen_style")));
    }
    return 0;
}

void CSVGBase::setPenStyle(int style)
{
    // Numbers outside 0 to 4 fall back to 0, the solid line, which also removes the dash pattern.
    // The outline is not rebuilt here, because addAllItemsRegion strokes shapes without regard to
    // dashes.
    if (style < 0 || style > 4)
        style = 0;
    for (QZoSvgNode *node : drawnNodes()) {
        if (!node->switchC())
            continue;
        node->setNumAttribute(QStringLiteral("pen_style"), style);
        if (style == 0)
            node->removeAttribute(QStringLiteral("stroke-dasharray"));
        else
            node->setAttribute(QStringLiteral("stroke-dasharray"), penDashes(style, node->strokeWidth()));
    }
}

// ---- properties ----

bool CSVGBase::getInnerProperty(int id, QDataStream &out)
{
    // Writes one value in a fixed type: a colour, a double for the width, a qint32 for the style.
    // A property that is not offered writes nothing and answers false, which callers use to leave
    // the item out.
    switch (id) {
    case kPenColor:
        if (!m_bOptionB)
            return false;
        out << getPenColor();
        break;
    case kPenWidth:
        if (!m_bOptionC)
            return false;
        out << getPenWidth();
        break;
    case kPenStyle:
        if (!m_bOptionC)
            return false;
        out << qint32(getPenStyle());
        break;
    case kFillColor:
        if (!m_bOptionA)
            return false;
        out << getFillBrush().color();
        break;
    default:
        return false;
    }
    return out.status() == QDataStream::Ok;
}

bool CSVGBase::setInnerProperty(int id, QDataStream &in, bool bRecord, bool bUndo)
{
    CSVGPropItem *item = propItemById(id);
    // Whether a property can be set depends on the option flags and not on the item list, so this
    // also works while no items have been built.
    const bool offered = (id == kPenColor && m_bOptionB) || ((id == kPenWidth || id == kPenStyle) && m_bOptionC)
                         || (id == kFillColor && m_bOptionA);
    if (!offered)
        return false;
    // Without an item the record id is derived from the property id, 5002 - 4000 = 1002, which is
    // the id initPropItems gives the same property. The two must stay in step.
    const int recordId = item ? item->recordId() : id - 4000;
    if (id == kPenColor || id == kFillColor) {
        QColor colour;
        if (!BoundedStream::readColor(in, colour))
            return false;
        const QColor old = id == kPenColor ? getPenColor() : getFillBrush().color();
        // The command is built before the change because it takes the old value from the drawing.
        // addUndoRedo owns it from there on, even when it does not push it.
        if (bUndo) {
            auto *cmd = new CSVGBaseUndoCmd(this, recordId, nullptr, true);
            cmd->setColor(old, colour);
            addUndoRedo(cmd);
        }
        if (bRecord)
            RecordColor(colour, recordId);
        if (id == kPenColor)
            setPenColor(colour);
        else
            setFillBrush(QBrush(colour));
    } else if (id == kPenWidth) {
        double width = 0;
        in >> width;
        // The width is checked before the undo and record steps, so a broken value leaves no trace
        // in either.
        if (in.status() != QDataStream::Ok || !std::isfinite(width))
            return false;
        if (bUndo) {
            auto *cmd = new CSVGBaseUndoCmd(this, recordId, nullptr, true);
            cmd->setDouble(getPenWidth(), width);
            addUndoRedo(cmd);
        }
        if (bRecord && m_pOwner)
            m_pOwner->RecordAction(recordId, streamBytes(width));
        setPenWidth(width);
    } else {
        qint32 style = 0;
        in >> style;
        if (in.status() != QDataStream::Ok)
            return false;
        if (bUndo) {
            auto *cmd = new CSVGBaseUndoCmd(this, recordId, nullptr, true);
            cmd->setInt(getPenStyle(), style);
            addUndoRedo(cmd);
        }
        if (bRecord)
            RecordInt(style, recordId);
        setPenStyle(style);
    }
    if (m_pOwner)
        m_pOwner->update();
    return true;
}

void CSVGBase::rebuildPropItems()
{
    // The old items are deleted, so a CSVGPropItem pointer kept from before this call is no longer
    // valid.
    qDeleteAll(m_propItems);
    m_propItems.clear();
    initPropItems();
    initSpecialPropItems();
}

void CSVGBase::initPropItems()
{
    if (!m_apparatusAttributes)
        return;
    if (m_bOptionB)
        m_propItems.append(new CSVGPropItem(kPenColor, getPropName(kPenColor), 1002, DT_COLOR, nullptr, false));
    if (m_bOptionC) {
        m_propItems.append(new CSVGPropItem(kPenWidth, getPropName(kPenWidth), 1003, DT_DOUBLE, nullptr, false));
        QByteArray styles;
        QDataStream out(&styles, QIODevice::WriteOnly);
        // This is the block the CSVGPropItem constructor reads: five choices, the first with value
        // 0, then the labels. Their order must follow the style numbers of penDashes, so index 1
        // is the dash and index 4 the last pattern. The constructor copies the labels out, so a
        // local array is enough.
        out << qint32(5) << qint32(0);
        for (const char *key : {"IDS_SVG_PENSTYLE_SOLID", "IDS_SVG_PENSTYLE_DASH", "IDS_SVG_PENSTYLE_DOT",
                                "IDS_SVG_PENSTYLE_DASHDOT", "IDS_SVG_PENSTYLE_DASHDOTDOT"})
            out << QString::fromLatin1(key);
        m_propItems.append(new CSVGPropItem(kPenStyle, getPropName(kPenStyle), 1004, DT_INT, &styles, false));
    }
    if (m_bOptionA)
        m_propItems.append(new CSVGPropItem(kFillColor, getPropName(kFillColor), 1005, DT_COLOR, nullptr, false));
}

void CSVGBase::initSpecialPropItems()
{
}

QString CSVGBase::getPropName(int id)
{
    switch (id) {
    case kPenColor:
        return QStringLiteral("IDS_SVG_PENCOLOR");
    case kPenWidth:
        return QStringLiteral("IDS_SVG_PENWIDTH");
    case kPenStyle:
        return QStringLiteral("IDS_SVG_PENSTYLE");
    case kFillColor:
        return QStringLiteral("IDS_SVG_FILLCOLOR");
    default:
        return QString();
    }
}

void CSVGBase::initGlobalPropValues()
{
}

void CSVGBase::updateAfterPenWidthChanged()
{
    // The outline is rebuilt before the owner hears of it, so an owner that asks for the path gets
    // the new one.
    updateOutlineRegion();
    if (m_pOwner)
        m_pOwner->notifyOutlineRegionChanged();
}

bool CSVGBase::CanMoveControlPoint(QZoSvgNode *node)
{
    // A hidden control point cannot be grabbed. The list test also keeps out nodes that merely
    // carry a fitting id but were not accepted by updateAllControlPoints.
    return node && node->isValid() && node->isAttached() && node->isVisible() && m_controlPoints.contains(node);
}

int CSVGBase::actionIdToPropId(int actionId)
{
    return actionId == 2051 ? int(kPenColor) : -1;
}

QPainterPath CSVGBase::getOutlinePath() const
{
    // The stored path is missing for a drawing without apparatus attributes and until the outline
    // is first built; the viewBox stands in for it then.
    if (m_pOutlinePath)
        return *m_pOutlinePath;
    QPainterPath path;
    path.addRect(m_pSvgDoc->viewBox());
    return path;
}

CSVGPropItem *CSVGBase::propItemByRecord(int recordId) const
{
    for (CSVGPropItem *item : m_propItems) {
        if (item->recordId() == recordId)
            return item;
    }
    return nullptr;
}

CSVGPropItem *CSVGBase::propItemById(int propId) const
{
    for (CSVGPropItem *item : m_propItems) {
        if (item->propId() == propId)
            return item;
    }
    return nullptr;
}

// ---- settings ----

bool CSVGBase::GetSettingArray(QJsonArray &out)
{
    for (CSVGPropItem *item : qAsConst(m_propItems)) {
        QByteArray bytes;
        {
            // Each value takes the route through its stream form, so the panel shows what
            // getInnerProperty would save. The writer ends with this scope, before the bytes are
            // read back by the item's type.
            QDataStream value(&bytes, QIODevice::WriteOnly);
            if (!getInnerProperty(item->propId(), value))
                continue;
        }
        QDataStream in(bytes);
        const QString id = settingIdOf(item->propId());
        switch (item->dataType()) {
        case DT_BOOL: {
            bool v = false;
            in >> v;
            out.append(CBaseObject::GetSettingJsonSwitch(id, item->labelKey(), v));
            break;
        }
        case DT_INT: {
            qint32 v = 0;
            in >> v;
            // A combo box works with an index, so the first choice's value is subtracted: with a
            // first value of 1, the value 3 is shown as index 2. SetSettingArray adds it back.
            if (!item->choices().isEmpty())
                out.append(CBaseObject::GetSettingJsonComboBox(id, item->labelKey(), v - item->firstChoiceValue(),
                                                               QStringList(), item->choices()));
            else
                out.append(CBaseObject::GetSettingJsonInput(id, item->labelKey(), QString::number(v),
                                                            QStringLiteral("int"), QString(), QString(), QString()));
            break;
        }
        case DT_DOUBLE: {
            double v = 0;
            in >> v;
            out.append(CBaseObject::GetSettingJsonInput(id, item->labelKey(), QString::number(v),
                                                        QStringLiteral("float"), QString(), QString(), QString()));
            break;
        }
        case DT_COLOR: {
            QColor v;
            BoundedStream::readColor(in, v); // stream-read: own, the value getInnerProperty wrote above
            // The name with alpha is needed so that transparency survives the way to the panel and
            // back, where QColor parses the same form.
            out.append(CBaseObject::GetSettingJsonColorPicker(id, item->labelKey(), v.name(QColor::HexArgb)));
            break;
        }
        default: {
            QString v;
            in >> v;
            out.append(CBaseObject::GetSettingJsonInput(id, item->labelKey(), v, QStringLiteral("text"), QString(),
                                                        QString(), QString()));
            break;
        }
        }
    }
    return true;
}

bool CSVGBase::SetSettingArray(QMap<QString, QString> &settings, bool bRecord, bool bUndo)
{
    // The loop runs over a copy of the list, so a setter that changes m_propItems does not disturb
    // the iteration. The items themselves are shared and not copied.
    const QList<CSVGPropItem *> items = m_propItems;
    for (CSVGPropItem *item : items) {
        const QString id = settingIdOf(item->propId());
        if (!settings.contains(id))
            continue;
        QString text = settings.value(id);
        if (item->dataType() == DT_INT && !item->choices().isEmpty())
            text = QString::number(text.toInt() + item->firstChoiceValue());
        const QByteArray bytes = valueBytesFromText(item->dataType(), text);
        QDataStream in(bytes);
        // A refused value does not stop the others, and the method still answers true. Panel ids
        // that match no item are ignored.
        SetAttribute(item->propId(), in, bRecord, bUndo);
    }
    return true;
}

bool CSVGBase::GetSettingJson(QString &out)
{
    if (!m_apparatusAttributes)
        return false;
    QJsonArray entries;
    if (!GetSettingArray(entries))
        return false;
    out = QString::fromUtf8(QJsonDocument(QJsonObject{{QStringLiteral("settings"), entries}}).toJson());
    return true;
}

bool CSVGBase::SetSettingJson(const QString &json, bool bRecord, bool bUndo)
{
    QMap<QString, QString> settings;
    // Nothing is applied unless the whole text parses.
    if (!CKVRootObject::ParseSettingJson(json, settings))
        return false;
    return SetSettingArray(settings, bRecord, bUndo);
}

QByteArray CSVGBase::exportDrawing(const QSizeF &size) const
{
    // The control points are removed from a clone, because removing them from the live document
    // would turn the nodes this object still refers to into tombstones.
    std::unique_ptr<QZoSvgTinyDocument> copy(m_pSvgDoc->clone());
    for (QZoSvgNode *node : copy->find([](const QZoSvgNode *n) { return n->isAttached() && controlNumber(n->id()) >= 0; }))
        copy->removeNode(node);
    // A default QSizeF counts as invalid, as both sides are -1, and makes the export take the
    // viewBox size.
    return copy->toSvg(SvgWriteMode::Export, size.isValid() ? size : m_pSvgDoc->viewBox().size());
}

void CSVGBase::notifyObjectSettings(CKVRootObject *obj)
{
    IFramework *framework = GetFramework();
    IFrameworkNotify *sink = framework ? framework->getNotify() : nullptr;
    QString settings;
    // The settings are collected only when someone listens. The receiver gets the address of a
    // local string, so it must be done with it, or have copied it, before notify returns.
    if (sink && obj && obj->GetSettingJson(settings))
        sink->notify(100, 0, &settings, -1);
}

void CSVGBase::notifySettings(const QJsonArray &entries)
{
    IFramework *framework = GetFramework();
    IFrameworkNotify *sink = framework ? framework->getNotify() : nullptr;
    if (!sink)
        return;
    QString text = QString::fromUtf8(QJsonDocument(QJsonObject{{QStringLiteral("settings"), entries}}).toJson());
    sink->notify(100, 0, &text, -1);
}

// ---- layout helpers ----

void CSVGBase::updateSVG(bool)
{
    // Same order as after a load: control points, outline, then the owner's notice and repaint.
    updateAllControlPoints();
    updateOutlineRegion();
    if (m_pOwner) {
        m_pOwner->notifyOutlineRegionChanged();
        m_pOwner->update();
    }
}

bool CSVGBase::updateSVG(QZoSvgNode *, QPointF, bool)
{
    // Layout hook of the control point drag. The base has nothing to rearrange, so dragging here
    // moves just the control point itself.
    return false;
}

double CSVGBase::getXMin(QZoSvgNode *node)
{
    // A missing attribute means no limit on this side, so a node can be bounded in one direction
    // alone. The other three limits work the same way.
    return node && node->hasAttribute(QStringLiteral("x_from")) ? node->numAttribute(QStringLiteral("x_from")) : -kNoLimit;
}

double CSVGBase::getXMax(QZoSvgNode *node)
{
    return node && node->hasAttribute(QStringLiteral("x_to")) ? node->numAttribute(QStringLiteral("x_to")) : kNoLimit;
}

double CSVGBase::getYMin(QZoSvgNode *node)
{
    return node && node->hasAttribute(QStringLiteral("y_from")) ? node->numAttribute(QStringLiteral("y_from")) : -kNoLimit;
}

double CSVGBase::getYMax(QZoSvgNode *node)
{
    return node && node->hasAttribute(QStringLiteral("y_to")) ? node->numAttribute(QStringLiteral("y_to")) : kNoLimit;
}

void CSVGBase::adjustSvgPosition(const QPointF &offset, double dW, double dH, bool fit)
{
    if (!finitePoint(offset) || !std::isfinite(dW) || !std::isfinite(dH))
        return;
    const QRectF old = m_pSvgDoc->viewBox();
    // The new size is kept at 0.001 or more, so shrinking by more than the current size cannot
    // turn the canvas inside out or make later scale factors divide by zero.
    const QRectF box(old.left() + offset.x(), old.top() + offset.y(), std::max(1e-3, old.width() + dW),
                     std::max(1e-3, old.height() + dH));
    const bool sized = m_pOwner && m_pOwner->getClientRect().width() > 0 && m_pOwner->getClientRect().height() > 0;
    if (fit && sized) {
        const QRectF client = m_pOwner->getClientRect();
        // The scale between document and item is kept, so the object grows with its canvas. For a
        // width of 100 shown at 200 the factor is 2; adding a dW of 50 gives 150 * 2 = 300.
        const double sx = client.width() / (old.width() > 0 ? old.width() : 1.0);
        const double sy = client.height() / (old.height() > 0 ? old.height() : 1.0);
        const QSizeF size(box.width() * sx, box.height() * sy);
        // Where the new canvas centre lies on the page now: it stays there.
        const QPointF centre = m_pOwner->mapToParent(m_pOwner->docToItem(box.center()));
        // The viewBox changes after the centre has been mapped, since that mapping belongs to the
        // old canvas. Swapping the two steps could shift the object on its page.
        m_pSvgDoc->setViewBox(box);
        m_pOwner->setCenterPos(centre, size, m_pOwner->getRotate(), false);
    } else {
        // Without fit, or while the owner has no area yet, the object's size stays and the changed
        // canvas is stretched into it when painted.
        m_pSvgDoc->setViewBox(box);
    }
    updateOutlineRegion();
    if (m_pOwner) {
        m_pOwner->notifyOutlineRegionChanged();
        m_pOwner->update();
    }
}

void CSVGBase::resizeSVG(double dW, double dH, bool fit)
{
    // With a zero offset the left and top edges of the viewBox stay, so the canvas grows or
    // shrinks at its right and bottom edges.
    adjustSvgPosition(QPointF(0, 0), dW, dH, fit);
}

bool CSVGBase::addNode(QZoSvgNode *node, const QString &id)
{
    if (!m_pSvgDoc->addNode(node, id))
        return false;
    // Only a node that is or holds a control point changes the list (a hatch
    // of thousands of clones must not rescan the drawing for each).
    const std::function<bool(const QZoSvgNode *)> holdsControl = [&](const QZoSvgNode *n) {
        // The node itself is tested before its descendants, so a control point nested in an added
        // group is found too. The outline is not rebuilt by addNode; callers do that when their
        // changes are complete.
        if (controlNumber(n->id()) >= 0)
            return true;
        for (const QZoSvgNode *child : n->children()) {
            if (holdsControl(child))
                return true;
        }
        return false;
    };
    if (holdsControl(node))
        updateAllControlPoints();
    return true;
}

bool CSVGBase::removeNode(QZoSvgNode *node)
{
    if (!m_pSvgDoc->removeNode(node))
        return false;
    // The dragged node may be a descendant of the removed one, so its validity is checked instead
    // of comparing pointers.
    if (m_dragNode && !m_dragNode->isValid())
        endDrag();
    if (m_hitNode && !m_hitNode->isValid())
        m_hitNode = nullptr;
    // Removed control points are tombstones now.
    m_controlPoints.erase(std::remove_if(m_controlPoints.begin(), m_controlPoints.end(),
                                         [](const QZoSvgNode *n) { return !n->isValid(); }),
                          m_controlPoints.end());
    return true;
}

void CSVGBase::addUndoRedo(QUndoCommand *cmd)
{
    if (!cmd)
        return;
    IFramework *framework = GetFramework();
    IDocument *document = framework ? framework->getCurrentDocument() : nullptr;
    IKvPage *page = m_pOwner ? m_pOwner->getBelongPage() : nullptr;
    CUndoRedo *undo = CUndoRedo::GetInstance();
    // A change made while an undo or redo is running must not become a new step, so both the undo
    // stack and the framework are asked.
    const bool running = undo->isUndoRedoRunning() || (framework && framework->isUndoRedoRunning());
    // The command is owned here from the start: it is either pushed or deleted, and the caller
    // must not use it afterwards. Steps are taken only for an object on the current page.
    if (running || !page || !document || document->getCurrentPage() != page) {
        delete cmd;
        return;
    }
    undo->push(cmd);
}

void CSVGBase::RecordBool(bool value, int recordId)
{
    if (m_pOwner)
        m_pOwner->RecordAction(recordId, streamBytes(value));
}

void CSVGBase::RecordInt(qint32 value, int recordId)
{
    // The parameter is a qint32 so that four bytes are written, which is what setInnerProperty
    // reads when the action is played back.
    if (m_pOwner)
        m_pOwner->RecordAction(recordId, streamBytes(value));
}

void CSVGBase::RecordColor(const QColor &value, int recordId)
{
    if (m_pOwner)
        m_pOwner->RecordAction(recordId, streamBytes(value));
}

void CSVGBase::RecordString(const QString &value, int recordId)
{
    if (m_pOwner)
        m_pOwner->RecordAction(recordId, streamBytes(value));
}

void CSVGBase::addAllItemsRegion(QPainterPath &path) const
{
    for (QZoSvgNode *node : drawnNodes()) {
        if (!node->isVisible())
            continue;
        const QPainterPath shape = node->shape();
        // A filled element adds its interior. A stroke band is added for a visible stroke and also
        // for an element without fill, so a bare line still has an area to hit.
        if (node->fill().style() != Qt::NoBrush)
            path.addPath(shape);
        if (node->strokeColor().alpha() > 0 || node->fill().style() == Qt::NoBrush) {
            QPainterPathStroker stroker;
            // The band is at least 1 document unit wide, so a stroke of 0.2 does not shrink to
            // something that can hardly be hit.
            stroker.setWidth(std::max(1.0, node->strokeWidth()));
            path.addPath(stroker.createStroke(shape));
        }
    }
}

void CSVGBase::addAllControlPointsRegion(QPainterPath &path) const
{
    for (QZoSvgNode *node : m_controlPoints) {
        // The list can still hold nodes that have been hidden or detached since it was built, so
        // each is checked before its bounds are added.
        if (node->isValid() && node->isAttached() && node->isVisible())
            path.addRect(node->bounds());
    }
}

// ---- text helpers ----

QList<double> CSVGBase::parseNumbersList(const QString &text, int from)
{
    // Each match may begin with any run of spaces and commas, then one number. A sign or a second
    // point also starts a new number, as in SVG lists: "1-2" gives 1 and -2, and "1.5.5" gives 1.5
    // and 0.5. The expression is static so that it is built once.
    static const QRegularExpression number(
        QStringLiteral("^[\\s,]*([+-]?(?:\\d+\\.?\\d*|\\.\\d+)(?:[eE][+-]?\\d+)?)"));
    QList<double> numbers;
    int at = std::max(0, from);
    while (at < text.size()) {
        const QRegularExpressionMatch match = number.match(text.midRef(at));
        // Reading ends at the first thing that is no number, and the numbers before it are kept:
        // "10,-5.5e1 abc" gives 10 and -55.
        if (!match.hasMatch())
            break;
        bool ok = false;
        const double v = match.captured(1).toDouble(&ok);
        if (!ok || !std::isfinite(v))
            break;
        numbers << v;
        // A match contains at least one digit, so the position moves forward each time and the
        // loop ends.
        at += match.capturedEnd(0);
    }
    return numbers;
}

QString CSVGBase::numbersToString(const QList<double> &numbers)
{
    // Joined by commas without spaces, in a form parseNumbersList reads back. An empty list gives
    // an empty string.
    QStringList parts;
    for (double v : numbers)
        parts << CSvgPathData::formatNumber(v);
    return parts.join(QLatin1Char(','));
}

QString CSVGBase::changePathHeight(const QString &d, double dy, int mode)
{
    CSvgPathData data;
    // Path data that does not parse comes back unchanged, even though the parser keeps the
    // segments before the error; stretching those alone would lose the rest of the path.
    if (!CSvgPathData::parse(d, data))
        return d;
    data.stretchBelow(dy, mode);
    return data.toString();
}

QString CSVGBase::changePathBeginPoint(const QString &d, double dx, double dy)
{
    CSvgPathData data;
    // The data must parse and begin with a moveto, absolute or relative, because moveStart changes
    // the numbers of that command. Otherwise the text is returned as it came.
    if (!CSvgPathData::parse(d, data) || data.isEmpty() || data.segments().first().command.toUpper() != QLatin1Char('M'))
        return d;
    data.moveStart(dx, dy);
    return data.toString();
}

// CVectorShapeObject: the vector shape, its kinds, polygon and Bezier path.

#include "kvobjects/VectorShapeObject.h"
#include "PenStyleNumbers.h"

#include "SvgNodeEditor.h"
#include "SvgPenTool.h"
#include "SvgShapeBuilder.h"
#include <svgobj/SvgSnapshotCmd.h>

#include "kvobjects/KvObjectRegistry.h"

#include <framework/BoundedStream.h>
#include <framework/IFramework.h>
#include <framework/IFrameworkNotify.h>
#include <framework/ILocalize.h>
#include <framework/ObjectTypes.h>
#include <framework/UndoRedo.h>

#include <QDataStream>
#include <QGraphicsSceneMouseEvent>
#include <QPainter>
#include <QPainterPathStroker>
#include <QtMath>

#include <cmath>

namespace {

// Written first in each record. load refuses 0 and anything above this number, so a record with a
// higher version fails as a whole instead of being read with the wrong layout.
constexpr quint16 kVectorRecordVersion = 1;
constexpr int kDefaultKind = 5002;
constexpr int kDefaultPenColor = 5006;
constexpr int kDefaultPenWidth = 5007;
constexpr int kDefaultPenStyle = 5008;
constexpr int kDefaultFillOn = 5009;
constexpr int kDefaultFillColor = 5010;
constexpr int kPolygonProperty = 5004;
// 4 << 20 is 4,194,304. load compares it with the string's length in characters, after the string
// has been read and before it is parsed.
constexpr int kMaxPathDataLength = 4 << 20;
constexpr char kVectorEditPathText[] = "IDS_SVG_EDIT_PATH";

CKVRootObject *createVectorShape(const KvObjectRequest &request)
{
    return new CVectorShapeObject(request.kind, request.isNew);
}

// Constructed during static initialisation, so the creator function is registered under OT_MATH
// without any call from elsewhere in this file.
const KvObjectRegistration vectorShapeRegistration(OT_MATH, &createVectorShape);

// Reads one stored default of this object type. On a missing or unreadable entry it returns false
// and leaves value as it was, so callers keep their built-in setting.
template<typename T>
bool readDefault(int id, T &value)
{
    const QByteArray bytes = KvObjectRegistry::defaultProperty(OT_MATH, id);
    if (bytes.isEmpty())
        return false;
    QDataStream in(bytes);
    // Read into a local first: a stream that ends halfway must not leave a partly read value with
    // the caller.
    T read;
    in >> read;
    if (in.status() != QDataStream::Ok)
        return false;
    value = read;
    return true;
}

using PenStyleNumbers::penStyleOf;
using PenStyleNumbers::styleNumberOf;

// Refuses NaN, infinities and coordinates beyond plus or minus 1e9. Both readers of point lists
// use it before they store a point.
bool finitePoint(const QPointF &p)
{
    return std::isfinite(p.x()) && std::isfinite(p.y()) && std::abs(p.x()) <= 1e9 && std::abs(p.y()) <= 1e9;
}

// Maps from onto to, with the factors applied left to right: move to the origin, scale, move to
// the target. From (0, 0, 100, 50) to (10, 20, 200, 200) the scales are 2 and 4, so (50, 25) lands
// on (110, 120). A side without length gets scale 1, which avoids a division by zero.
QTransform boxToBox(const QRectF &from, const QRectF &to)
{
    const double sx = from.width() > 0 ? to.width() / from.width() : 1.0;
    const double sy = from.height() > 0 ? to.height() / from.height() : 1.0;
    return QTransform::fromTranslate(-from.left(), -from.top()) * QTransform::fromScale(sx, sy)
           * QTransform::fromTranslate(to.left(), to.top());
}

// Null when there is no framework, so callers test the result before they notify.
IFrameworkNotify *sink()
{
    IFramework *framework = GetFramework();
    return framework ? framework->getNotify() : nullptr;
}

} // namespace

// A new object starts with m_bCreateFinished false, which lets the first left press begin the
// creation drag; any other object counts as finished. The Bezier path is allocated once here and
// later only assigned into, because the pen tool and the node editor are given its raw address.
CVectorShapeObject::CVectorShapeObject(int kind, bool isNew)
    : CBaseObject(kind, isNew), m_bezier(std::make_unique<SvgBezierPath>())
{
    setObjectType(OT_MATH);
    m_strObjName = QStringLiteral("vector shape");
    // Set before readDefaults, which overwrites only the pen settings that have a usable stored
    // default.
    m_pen = QPen(Qt::red, 1, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
    readDefaults();
    m_bCreateFinished = !isNew;
}

CVectorShapeObject::~CVectorShapeObject() = default;

// The subtype decides this, not m_kind. For a Bezier object the path comes from m_bezier and
// m_kind plays no part in drawing.
bool CVectorShapeObject::isBezier() const
{
    return m_nSubType == OT_BEZIER_PEN;
}

// Each default is read on its own, so one bad entry does not affect the others.
void CVectorShapeObject::readDefaults()
{
    qint32 kind = 0;
    if (readDefault(kDefaultKind, kind))
        m_kind = kind;
    QColor colour;
    if (readDefault(kDefaultPenColor, colour) && colour.isValid())
        m_pen.setColor(colour);
    qint32 width = 0;
    // A stored width of 0 is ignored here, although the setters accept 0 and OnQPainterDraw then
    // leaves the outline out.
    if (readDefault(kDefaultPenWidth, width) && width > 0 && width <= 1000)
        m_pen.setWidthF(width);
    qint32 style = 0;
    if (readDefault(kDefaultPenStyle, style))
        m_pen.setStyle(penStyleOf(style));
    qint32 fillOn = 0;
    if (readDefault(kDefaultFillOn, fillOn))
        m_fillOn = fillOn != 0;
    QColor fill;
    if (readDefault(kDefaultFillColor, fill) && fill.isValid())
        m_fillColor = fill;
    // The fill property has to agree with the switch and the colour just read, since drawing tests
    // both m_fillOn and the property's own type.
    m_fillProp.m_nFillType = m_fillOn ? CPageBgProp::FillColor : CPageBgProp::FillNone;
    m_fillProp.setColor(m_fillColor);
}

QString CVectorShapeObject::pathData() const
{
    return isBezier() ? m_bezier->toPathData() : QString();
}

// The shape is kept in the coordinates of m_modelBox and stretched to m_objRect on demand. A
// resize therefore only changes m_objRect: with a model box 100 wide and an item box 200 wide,
// each x distance doubles while the stored points stay the same.
QPainterPath CVectorShapeObject::itemPath() const
{
    QPainterPath model;
    if (isBezier())
        model = m_bezier->toPainterPath();
    else if (m_kind == kPolygonKind && m_points.size() >= 3)
        model = SvgShapeBuilder::buildVectorKind(kPolygonKind, m_modelBox, m_points);
    else
        model = SvgShapeBuilder::buildVectorKind(m_kind, m_modelBox, m_points);
    // QRectF counts as empty when either side is zero or less, so a perfectly flat box also takes
    // this path and is returned unscaled.
    if (m_modelBox.isEmpty() || m_objRect.isEmpty())
        return model;
    return boxToBox(m_modelBox, m_objRect).map(model);
}

// The inverse of the mapping in itemPath, with the same test for empty boxes. The two conditions
// must stay alike, or a press would land beside the anchor that is drawn under the pointer.
QPointF CVectorShapeObject::toModel(const QPointF &itemPos) const
{
    if (m_modelBox.isEmpty() || m_objRect.isEmpty())
        return itemPos;
    return boxToBox(m_objRect, m_modelBox).map(itemPos);
}

void CVectorShapeObject::OnQPainterDraw(QPainter *painter)
{
    if (!painter)
        return;
    const QPainterPath path = itemPath();
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, true);
    const bool open = !isBezier() && SvgShapeBuilder::isOpen(m_kind);
    // Filled before the outline is stroked, so that the inner half of the stroke stays visible.
    // Open kinds are skipped because QPainter would close them implicitly and fill the area.
    if (m_fillOn && !open && m_fillProp.fillType() != CPageBgProp::FillNone)
        painter->fillPath(path, m_fillProp.createBrushByProp(false, path.boundingRect()));
    // The test is needed because Qt draws a pen of width 0 as a one pixel line, while here 0 means
    // no outline.
    if (m_pen.widthF() > 0)
        painter->strokePath(path, m_pen);
    // Anchors and handles while the path is edited.
    if (isBezier() && (m_action == 2 || m_action == 4)) {
        // Points are mapped one by one instead of transforming the painter, so the anchor squares
        // stay 6 by 6 in item units even when the model is stretched unevenly.
        const QTransform toItem = (m_modelBox.isEmpty() || m_objRect.isEmpty()) ? QTransform()
                                                                                 : boxToBox(m_modelBox, m_objRect);
        QPen thin(QColor(0, 120, 215), 0);
        thin.setCosmetic(true);
        painter->setPen(thin);
        for (const SvgSubpath &sub : m_bezier->subpaths) {
            for (const SvgAnchor &a : sub.anchors) {
                const QPointF p = toItem.map(a.point);
                // A handle that coincides with its anchor has no length, so no line is drawn for
                // it.
                if (a.in != a.point)
                    painter->drawLine(p, toItem.map(a.in));
                if (a.out != a.point)
                    painter->drawLine(p, toItem.map(a.out));
                painter->setBrush(Qt::white);
                painter->drawRect(QRectF(p - QPointF(3, 3), QSizeF(6, 6)));
            }
        }
    }
    painter->restore();
}

// The region is the path's area joined with a band along its outline. The band is at least 8 wide:
// a pen of 2 still gives 4 on either side of the line. It depends on path, pen width and m_action,
// so code that changes one of these calls this again.
void CVectorShapeObject::regenRegionShape(QGraphicsItem *item)
{
    QPainterPath region = itemPath();
    QPainterPathStroker stroker;
    stroker.setWidth(std::max(8.0, m_pen.widthF()));
    region = region.united(stroker.createStroke(region));
    // During path editing the whole box belongs to the region, including the blank space between
    // the segments.
    if (isBezier() && (m_action == 2 || m_action == 4))
        region.addRect(m_objRect);
    // The object owns this path, so the former one is deleted before the pointer is replaced.
    delete m_pRegionShape;
    m_pRegionShape = new QPainterPath(region);
    CBaseObject::regenRegionShape(item);
}

// Changes the item's box only. m_modelBox is left alone, so callers that want the content at scale
// 1 set it to the same size first.
void CVectorShapeObject::setGeometryBox(const QRectF &itemRect)
{
    // Qt requires this call before the bounds change; afterwards the scene's index would still
    // hold the old rectangle.
    prepareGeometryChange();
    m_objRect = itemRect;
    m_drawRect = itemRect;
    updateAfterObjRectChanged(this, true);
}

// Takes a polygon as size, angle and points in one stream. Everything is read and checked into
// locals first, so a false return for this property leaves the shape unchanged.
bool CVectorShapeObject::SetSpecialProperty(int id, QDataStream &stream, bool flag)
{
    if (id != kPolygonProperty)
        return CBaseObject::SetSpecialProperty(id, stream, flag);
    qint32 mode = 0, marker = 0, count = 0;
    QPointF origin;
    QSizeF size;
    double angle = 0;
    stream >> mode >> origin >> size >> angle >> marker >> count;
    if (stream.status() != QDataStream::Ok || count < 0 || count > kMaxPoints)
        return false;
    // Every point takes 16 bytes: a count past the bytes left is a lie.
    if (QIODevice *device = stream.device()) {
        // A QPointF is streamed as two 8 byte doubles: 1000 points need 16,000 bytes. Checking
        // this before reserve keeps a false count from causing a large allocation.
        if (qint64(count) * 16 > device->bytesAvailable())
            return false;
    }
    QPolygonF points;
    points.reserve(count);
    for (int i = 0; i < count; ++i) {
        QPointF p;
        stream >> p;
        if (stream.status() != QDataStream::Ok || !finitePoint(p))
            return false;
        points << p;
    }
    // isValid accepts a side of 0 but refuses negative ones. The upper limit of 1e6 is inclusive.
    if (!size.isValid() || !std::isfinite(size.width()) || !std::isfinite(size.height()) || size.width() > 1e6
        || size.height() > 1e6 || !std::isfinite(angle))
        return false;
    m_kind = kPolygonKind;
    m_points = points;
    // Model box and item box get the same size, so the points are used at scale 1 as item
    // coordinates.
    m_modelBox = QRectF(QPointF(0, 0), size);
    m_bCreateFinished = true;
    setGeometryBox(QRectF(QPointF(0, 0), size));
    if (angle != 0)
        setRotate(angle, QPointF(), false);
    update();
    return true;
}

void CVectorShapeObject::setMyPenColor(const QColor &color)
{
    if (color.isValid())
        m_pen.setColor(color);
    update();
}

// A width outside 0 to 1000 is ignored and the old one stays. The region is rebuilt because its
// band follows the pen once that is wider than 8.
void CVectorShapeObject::setMyPenWidth(int width)
{
    if (width >= 0 && width <= 1000)
        m_pen.setWidthF(width);
    regenRegionShape(this);
    update();
}

// A non-Bezier shape is empty only when it has neither a box with area nor points, so a polygon
// with a flat box still counts as content.
bool CVectorShapeObject::isEmpty()
{
    return isBezier() ? m_bezier->isEmpty() : (m_objRect.isEmpty() && m_points.isEmpty());
}

bool CVectorShapeObject::motionCanBePath()
{
    return isBezier();
}

QString CVectorShapeObject::getLocalDisplayInfo(const QString &key, ILocalize *localize)
{
    if (key != QLatin1String("typename"))
        return CBaseObject::getLocalDisplayInfo(key, localize);
    const QString name = QStringLiteral("Shape");
    return localize ? localize->getString(name, name) : name;
}

// --- attributes ------------------------------------------------------------------------------

bool CVectorShapeObject::getAllAttributes(QVariantMap &attributes)
{
    // The base class fills the map first, so the entries below win if a key occurs in both.
    CBaseObject::getAllAttributes(attributes);
    attributes.insert(QStringLiteral("pen_color"), m_pen.color());
    // Rounded to a whole number, halves upwards: 2.5 is reported as 3.
    attributes.insert(QStringLiteral("pen_width"), int(std::lround(m_pen.widthF())));
    attributes.insert(QStringLiteral("pen_style"), styleNumberOf(m_pen.style()));
    attributes.insert(QStringLiteral("fill_color"), m_fillColor);
    attributes.insert(QStringLiteral("is_fill_enable"), m_fillOn);
    // Reports 0 while the fill is switched off. fill_data below still carries the stored fill, so
    // its settings are not lost.
    attributes.insert(QStringLiteral("fill_type"), m_fillOn ? m_fillProp.fillType() : 0);
    QByteArray fill;
    {
        QDataStream out(&fill, QIODevice::WriteOnly);
        m_fillProp.save(out);
    }
    attributes.insert(QStringLiteral("fill_data"), fill);
    attributes.insert(QStringLiteral("shape"), m_kind);
    return true;
}

// Applies just the keys that are present and skips invalid values. The order of the three fill
// keys matters, since each can override the one before: fill_data, then fill_color, then
// is_fill_enable. A fill_color with alpha 0 turns the fill off, yet is_fill_enable true in the
// same map turns it on again.
bool CVectorShapeObject::setAllAttributes(const QVariantMap &attributes, bool final)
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
        if (std::isfinite(width) && width >= 0 && width <= 1000) {
            m_pen.setWidthF(width);
            applied = true;
        }
    }
    if (attributes.contains(QStringLiteral("pen_style"))) {
        m_pen.setStyle(penStyleOf(attributes.value(QStringLiteral("pen_style")).toInt()));
        applied = true;
    }
    if (attributes.contains(QStringLiteral("fill_data"))) {
        CPageBgProp fill;
        QDataStream in(attributes.value(QStringLiteral("fill_data")).toByteArray());
        // Loaded into a temporary, so unreadable data leaves the present fill untouched.
        if (fill.load(in)) {
            fill.m_bPageBackground = false;
            m_fillProp = fill;
            m_fillOn = fill.fillType() != CPageBgProp::FillNone && fill.isFillEnable();
            // m_fillColor follows plain colour fills only. With another fill type it keeps the
            // last plain colour.
            if (fill.fillType() == CPageBgProp::FillColor)
                m_fillColor = fill.color();
            applied = true;
        }
    }
    if (attributes.contains(QStringLiteral("fill_color"))) {
        const QColor colour = attributes.value(QStringLiteral("fill_color")).value<QColor>();
        if (colour.isValid()) {
            m_fillColor = colour;
            // Setting a colour replaces whatever type of fill was active with a plain one.
            m_fillProp.m_nFillType = CPageBgProp::FillColor;
            m_fillProp.setColor(colour);
            m_fillOn = colour.alpha() > 0;
            applied = true;
        }
    }
    if (attributes.contains(QStringLiteral("is_fill_enable"))) {
        m_fillOn = attributes.value(QStringLiteral("is_fill_enable")).toBool();
        // Switching on needs something to draw, so a property without a fill falls back to the
        // remembered colour. Switching off leaves the property as it is, ready to be switched on
        // again.
        if (m_fillOn && m_fillProp.fillType() == CPageBgProp::FillNone) {
            m_fillProp.m_nFillType = CPageBgProp::FillColor;
            m_fillProp.setColor(m_fillColor);
        }
        applied = true;
    }
    if (applied) {
        regenRegionShape(this);
        update();
    }
    // The base call stands on the left of the || so that it runs even when something was already
    // applied here.
    return CBaseObject::setAllAttributes(attributes, final) || applied;
}

bool CVectorShapeObject::GetAttribute(int id, QDataStream &stream)
{
    if (id == ATTR_ACTIVE_ACTION) {
        stream << qint32(m_action);
        return true;
    }
    return CBaseObject::GetAttribute(id, stream);
}

bool CVectorShapeObject::SetAttribute(int id, QDataStream &stream, bool record, bool undo)
{
    if (id == ATTR_ACTIVE_ACTION) {
        qint32 action = 0;
        stream >> action;
        if (stream.status() != QDataStream::Ok)
            return false;
        // endSession comes first because it looks at m_action to see whether a session is open and
        // then resets it to 0; assigning the new action earlier would skip the close.
        if (action == 0 || action == 1) {
            endSession(false);
            m_action = action;
            return true;
        }
        // Action 2 edits nodes and action 4 draws with the pen. Both need a Bezier path, so other
        // shapes refuse them.
        if (!isBezier() || (action != 2 && action != 4))
            return false;
        beginSession(action);
        return true;
    }
    // Editing commands reach the Bezier path only: 19 steps back and 20 forward within the
    // session, 43 deletes the selected nodes.
    if (id == ATTR_EDIT_COMMAND) {
        qint32 command = 0;
        stream >> command;
        if (stream.status() != QDataStream::Ok || !isBezier())
            return false;
        switch (command) {
        case 19:
            return sessionUndo(false);
        case 20:
            return sessionUndo(true);
        case 43:
            // A fine step is recorded only when something was really deleted, and only after the
            // change, since a step stores the resulting path.
            if (m_action == 2 && m_nodes && m_nodes->deleteSelected()) {
                rebuildFromBezier();
                recordFineStep();
                return true;
            }
            return false;
        // The drop flag goes to the pen tool's finish and nowhere else. The session then closes as
        // usual, including the refit and the undo snapshot.
        case Qt::Key_Escape:
            endSession(true);
            return true;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            endSession(false);
            return true;
        default:
            return false;
        }
    }
    return CBaseObject::SetAttribute(id, stream, record, undo);
}

// --- sessions ----------------------------------------------------------------------------------

void CVectorShapeObject::beginSession(int action)
{
    // Switching between node editing and the pen continues the same session, so the snapshot from
    // before the first edit is kept and the whole session becomes one undo entry.
    if (m_action != 2 && m_action != 4) {
        m_sessionBefore = CSvgSnapshotCmd::recordOf(this);
        m_fineSteps.start(m_bezier->toPathData());
    }
    m_action = action;
    if (!m_penTool)
        m_penTool = std::make_unique<CSvgPenTool>(m_bezier.get());
    if (!m_nodes)
        m_nodes = std::make_unique<CSvgNodeEditor>(m_bezier.get());
    // Must follow the change of m_action, which is what makes the region cover the full box.
    regenRegionShape(this);
    update();
}

// A step is the complete path as text, not a difference.
void CVectorShapeObject::recordFineStep()
{
    m_fineSteps.record(m_bezier->toPathData());
}

// Moves through the steps of the open session only. These are separate from the document's undo,
// which receives a single entry when endSession runs.
bool CVectorShapeObject::sessionUndo(bool redo)
{
    if (m_action != 2 && m_action != 4)
        return false;
    if (!restoreSessionStep(m_fineSteps, redo, *m_bezier, m_penTool, m_nodes))
        return false;
    rebuildFromBezier();
    return true;
}

// Refreshes region and display but leaves both boxes alone, so the scale and the item's position
// hold still while the user is dragging. The boxes are refitted in endSession.
void CVectorShapeObject::rebuildFromBezier()
{
    regenRegionShape(this);
    update();
}

void CVectorShapeObject::endSession(bool drop)
{
    // Makes a second call harmless: without an open session nothing is refitted, pushed or
    // notified.
    if (m_action != 2 && m_action != 4)
        return;
    // The pen tool finishes before the path is measured, so the bounds below describe its final
    // state.
    if (m_penTool)
        m_penTool->finish(drop);
    if (m_nodes)
        m_nodes->clearSelection();
    m_action = 0;
    // The client rectangle fits the path at constant scale: the path goes to item coordinates, then the item moves so that its
    // bounds (with half the stroke and a pixel) start at 0, 0: the scale stays.
    if (!m_modelBox.isEmpty() && !m_objRect.isEmpty())
        *m_bezier = SvgBezierPath::fromPainterPath(boxToBox(m_modelBox, m_objRect).map(m_bezier->toPainterPath()));
    const QPainterPath path = m_bezier->toPainterPath();
    if (!path.isEmpty()) {
        // Half the stroke lies outside the path. With a pen of 2 the margin is 2: a path at (10,
        // 20) sized 100 by 50 gets bounds at (8, 18) sized 104 by 54, and after the translation it
        // starts at (2, 2).
        const double margin = m_pen.widthF() / 2 + 1;
        const QRectF bounds = path.boundingRect().adjusted(-margin, -margin, margin, margin);
        // Computed before the box changes, while the item's transform still matches the
        // coordinates of the path.
        const QPointF newPos = mapToParent(bounds.topLeft());
        m_bezier->translate(-bounds.topLeft());
        m_modelBox = QRectF(QPointF(0, 0), bounds.size());
        setGeometryBox(m_modelBox);
        // For a rotated item pos() is not where its 0, 0 appears in the parent. The difference is
        // added so that the corner lands on newPos; without rotation or scaling it is zero.
        setPos(newPos + (pos() - mapToParent(QPointF(0, 0))), false);
    }
    // The path was rebuilt and shifted, so new tools replace those that worked on the old points.
    m_penTool = std::make_unique<CSvgPenTool>(m_bezier.get());
    m_nodes = std::make_unique<CSvgNodeEditor>(m_bezier.get());
    regenRegionShape(this);
    update();
    // Comes after the refit, so that the comparison with the earlier record sees the final path,
    // box and position.
    CSvgSnapshotCmd::pushIfChanged(this, m_sessionBefore, QString::fromLatin1(kVectorEditPathText));
    m_sessionBefore.clear();
    m_fineSteps.clear();
    if (IFrameworkNotify *notify = sink())
        notify->notify(313, 0, static_cast<CKVRootObject *>(this), 0);
}

void CVectorShapeObject::notifyCursor(int code)
{
    if (IFrameworkNotify *notify = sink())
        notify->notify(203, code, nullptr, 0);
}

// --- gestures ------------------------------------------------------------------------------------

void CVectorShapeObject::penPress(const QPointF &itemPos, bool alt)
{
    // The tools work in the coordinates of the Bezier path, not in those of the item.
    const QPointF at = toModel(itemPos);
    if (m_action == 4 && m_penTool) {
        // True from the tool ends the session at once. The return is needed because endSession has
        // replaced the tool and reset m_action.
        if (m_penTool->press(at)) {
            recordFineStep();
            endSession(false);
            notifyCursor(1);
            return;
        }
        recordFineStep();
        rebuildFromBezier();
        notifyCursor(m_penTool->cursorAt(at));
    } else if (m_action == 2 && m_nodes) {
        // Only a press that returns true adds a step; the cursor is updated either way.
        if (m_nodes->press(at, alt)) {
            recordFineStep();
            rebuildFromBezier();
        }
        notifyCursor(m_nodes->cursorAt(at));
    }
}

void CVectorShapeObject::penMove(const QPointF &itemPos)
{
    // No step is recorded while dragging. penRelease does it, so a whole drag is undone at once.
    const QPointF at = toModel(itemPos);
    if (m_action == 4 && m_penTool) {
        m_penTool->drag(at);
        rebuildFromBezier();
    } else if (m_action == 2 && m_nodes) {
        if (m_nodes->drag(at))
            rebuildFromBezier();
    }
}

void CVectorShapeObject::penRelease()
{
    if (m_action == 4 && m_penTool)
        m_penTool->release();
    else if (m_action == 2 && m_nodes)
        m_nodes->release();
    recordFineStep();
}

void CVectorShapeObject::mousePressEvent(QGraphicsSceneMouseEvent *event)
{
    if (!event)
        return;
    // A Bezier object never starts this drag; its path grows through penPress instead.
    if (!m_bCreateFinished && !isBezier() && event->button() == Qt::LeftButton) {
        // The creation drag: the box runs from the press to the pointer.
        m_creating = true;
        m_pressItem = event->pos();
        clearPointList();
        // Tracking points are whole scene coordinates, independent of the item's own position, and
        // are mapped back on release.
        addTrackingPoint(int(event->scenePos().x()), int(event->scenePos().y()));
        event->accept();
        return;
    }
    if ((m_action == 2 || m_action == 4) && event->button() == Qt::LeftButton) {
        penPress(event->pos(), event->modifiers() & Qt::AltModifier);
        event->accept();
        return;
    }
    CBaseObject::mousePressEvent(event);
}

void CVectorShapeObject::mouseMoveEvent(QGraphicsSceneMouseEvent *event)
{
    if (!event)
        return;
    if (m_creating) {
        // normalized gives a positive size for drags to the left or upwards too.
        QRectF box = QRectF(m_pressItem, event->pos()).normalized();
        if (event->modifiers() & Qt::ShiftModifier) {
            // The longer side wins: a drag of 80 by 30 becomes 80 by 80, growing right and down
            // from the box's top left corner.
            const double side = std::max(box.width(), box.height());
            box.setSize(QSizeF(side, side));
        }
        // Kept equal in size to the item box, so the shape is drawn at scale 1 throughout the
        // drag. The item itself stays put until release, which keeps m_pressItem comparable with
        // event->pos().
        m_modelBox = QRectF(QPointF(0, 0), box.size());
        setGeometryBox(box);
        addTrackingPoint(int(event->scenePos().x()), int(event->scenePos().y()));
        return;
    }
    if (m_action == 2 || m_action == 4) {
        penMove(event->pos());
        return;
    }
    CBaseObject::mouseMoveEvent(event);
}

void CVectorShapeObject::mouseReleaseEvent(QGraphicsSceneMouseEvent *event)
{
    if (!event)
        return;
    if (m_creating) {
        m_creating = false;
        // Both sides must be under 3 to count as a click, so a drag of 2 by 40 is kept. A click at
        // (200, 150) gives a box from (150, 100) to (250, 200).
        QRectF box = m_objRect;
        // A click without a drag draws the default size around the press.
        if (box.width() < 3 && box.height() < 3)
            box = QRectF(m_pressItem - QPointF(50, 50), QSizeF(100, 100));
        // The item moves to the box's corner; the box starts at 0, 0.
        setPos(mapToParent(box.topLeft()), false);
        m_modelBox = QRectF(QPointF(0, 0), box.size());
        if (m_kind == kPolygonKind) {
            QPolygonF points;
            // Mapped after the item has moved, so the points are relative to its new origin and
            // match the box that starts at 0, 0.
            for (const QPointF *p : qAsConst(m_pointList))
                points << mapFromScene(*p);
            m_points = points;
        }
        setGeometryBox(m_modelBox);
        onCreateFinished(true);
        // The window takes the tool back to selecting unless the shape tool
        // itself is on.
        if (IFramework *framework = GetFramework()) {
            if (IFrameworkNotify *sink = framework->getNotify())
                sink->shapeCreated(this);
        }
        return;
    }
    if (m_action == 2 || m_action == 4) {
        penRelease();
        return;
    }
    CBaseObject::mouseReleaseEvent(event);
}

void CVectorShapeObject::mouseDoubleClickEvent(QGraphicsSceneMouseEvent *event)
{
    // Qt delivers the second press of a double click as this event, so penPress does not run for
    // it and no further anchor is added.
    if (event && m_action == 4) {
        endSession(false);
        return;
    }
    CBaseObject::mouseDoubleClickEvent(event);
}

// --- record --------------------------------------------------------------------------------------

bool CVectorShapeObject::save(QDataStream &stream)
{
    // The base data leads the record, and load reads it back in the same order.
    if (!SaveBaseData(stream))
        return false;
    // The fill is stored as a byte array with its own length, so a fill that cannot be read does
    // not shift the fields around it.
    QByteArray fill;
    {
        QDataStream out(&fill, QIODevice::WriteOnly);
        m_fillProp.save(out);
    }
    // The field order is the file format and must match load. Streaming m_points writes a 32 bit
    // count followed by the points, which load takes apart by hand. The width is rounded to a
    // whole number here.
    stream << kVectorRecordVersion << qint32(m_kind) << m_modelBox << m_points << m_bezier->toPathData()
           << m_pen.color() << qint32(std::lround(m_pen.widthF())) << qint32(styleNumberOf(m_pen.style())) << m_fillOn
           << m_fillColor << fill;
    return stream.status() == QDataStream::Ok;
}

// The shape's own fields go into locals and are assigned only after every check has passed. Only
// the base data may already have changed when this returns false.
bool CVectorShapeObject::load(QDataStream &stream)
{
    if (!LoadBaseData(stream))
        return false;
    quint16 version = 0;
    qint32 kind = 0, width = 0, style = 0;
    QRectF box;
    QString d;
    QColor penColor, fillColor;
    bool fillOn = false;
    QByteArray fill;
    stream >> version;
    if (stream.status() != QDataStream::Ok || version == 0 || version > kVectorRecordVersion)
        return false;
    stream >> kind >> box;
    // The point count is checked against the bytes left before anything is allocated.
    qint32 count = 0;
    stream >> count;
    QIODevice *device = stream.device();
    if (stream.status() != QDataStream::Ok || count < 0 || count > kMaxPoints
        || (device && qint64(count) * 16 > device->bytesAvailable()))
        return false;
    QPolygonF points;
    points.reserve(count);
    for (int i = 0; i < count; ++i) {
        QPointF p;
        stream >> p;
        points << p;
    }
    stream >> d;
    if (stream.status() != QDataStream::Ok || d.size() > kMaxPathDataLength)
        return false;
    if (!BoundedStream::readColor(stream, penColor))
        return false;
    stream >> width >> style >> fillOn;
    if (!BoundedStream::readColor(stream, fillColor))
        return false;
    stream >> fill;
    if (stream.status() != QDataStream::Ok)
        return false;
    for (const QPointF &p : qAsConst(points)) {
        if (!finitePoint(p))
            return false;
    }
    // From here on nothing fails any more. Values that are out of range or invalid, such as a
    // width of 2000, leave the present setting in place.
    m_kind = kind;
    m_modelBox = box;
    m_points = points;
    const SvgBezierPath bezier = SvgBezierPath::fromPathData(d);
    *m_bezier = bezier;
    // Tools from before the load may refer to points of the old path, so both are made anew.
    m_penTool = std::make_unique<CSvgPenTool>(m_bezier.get());
    m_nodes = std::make_unique<CSvgNodeEditor>(m_bezier.get());
    if (penColor.isValid())
        m_pen.setColor(penColor);
    if (width >= 0 && width <= 1000)
        m_pen.setWidthF(width);
    m_pen.setStyle(penStyleOf(style));
    m_fillOn = fillOn;
    m_fillColor = fillColor;
    CPageBgProp prop;
    QDataStream fillIn(fill);
    // An unreadable fill does not fail the load; the present property stays.
    if (prop.load(fillIn))
        m_fillProp = prop;
    m_action = 0;
    updateAfterObjRectChanged(this, true);
    setAfterLoad(true);
    return true;
}

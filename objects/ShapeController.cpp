/*
 * Turns the shape panel's choices into a drawing tool, defaults for newly drawn shapes and lines,
 * and attributes of the selected object. Changes come in through setShapeParam as a map; pen, fill
 * and line values are packed into a byte stream for the framework, and most also go into the
 * host's shape record. getShapeParam works the other way and fills that record from the selected
 * object or from the remembered choices. Both edit the one record in place through a reference, so
 * a nested call changes the same map.
 */
#include "objects/ShapeController.h"

#include "objects/ObjectParamsController.h"
#include "objects/ShapeHost.h"
#include "util/KVLog.h"

#include <framework/IFramework.h>
#include <framework/KVRootObject.h>
#include <framework/ObjectTypes.h>

#include <QColor>
#include <QDataStream>

namespace {

// Panel index -> shape kind; kind 10 is the polygon selection, 1150 and 1151
// the simple and the arrow line.
constexpr int kShapeKinds[] = {7, 1150, 1151, 4, 16, 2, 24, 25, 9, 5, 23, 0, 3, 8, 21, 20, 10, 15, 14, 13, 6, 1};
// The table has 22 entries, so valid panel indexes run from 0 to 21; index 16, for example, gives
// kind 10, the polygon selection.
constexpr int kShapeKindCount = int(sizeof(kShapeKinds) / sizeof(kShapeKinds[0]));
// Index 20 is handled before the table is consulted, but its slot has to stay, or index 21 would
// no longer find kind 1.
constexpr int kSmartPenIndex = 20;
constexpr int kPolygonSelectionKind = 10;
constexpr int kOpSimpleLine = 202;
constexpr int kOpArrowLine = 203;
constexpr int kOpShapeDrawing = 301;

// Shape defaults of the vector shape (10310), the shape record (1210) and the
// lines (1150 and 1100).
constexpr int kShapeKindProp = 5002;
constexpr int kShapePenColour = 5006, kShapePenWidth = 5007, kShapePenStyle = 5008;
constexpr int kShapeFillOn = 5009, kShapeFillColour = 5010;
// These numbers overlap with the line ids below while the meanings differ: 101 is the pen colour
// for a shape record and the line kind for a line, so an id is only valid together with its object
// type.
constexpr int kRecordPenColour = 101, kRecordPenWidth = 102, kRecordPenStyle = 103;
constexpr int kLineKind = 101, kLinePenColour = 102, kLinePenWidth = 103, kLinePenStyle = 104, kLineSymbols = 105;

// The values travel as raw QDataStream bytes without type marks, so the receiver must read the
// same types in the same order; callers cast integers to qint32 to fix the width at 4 bytes.
template<typename... Values>
void setShapeDefault(IFramework *framework, int type, int id, const Values &...values)
{
    if (!framework)
        return;
    QByteArray bytes;
    {
        QDataStream out(&bytes, QIODevice::WriteOnly);
        (out << ... << values);
    }
    QDataStream in(bytes);
    framework->setDefaultSpecialProperty(type, id, in, false);
}

template<typename... Values>
void setLineDefault(IFramework *framework, int id, const Values &...values)
{
    setShapeDefault(framework, OT_SIMPLE_LINE, id, values...);
    setShapeDefault(framework, OT_LINE, id, values...);
}

// A colour as the panel sends it (a name text) or as the window keeps it.
QColor shapeColourOf(const QVariant &value)
{
    if (value.userType() == QMetaType::QColor)
        return value.value<QColor>();
    return QColor(value.toString());
}

// Decides whether getShapeParam may rebuild the record from the selected object; any other type
// leaves the record to the remembered choices or as it was.
bool isShapeRecordType(int type)
{
    switch (type) {
    case OT_VECTOR_LEGACY:
    case OT_MATH:
    case OT_SIMPLE_LINE:
    case OT_ARROW_LINE:
    case OT_BEZIER_PEN:
    case OT_SVG_SHAPE:
    case OT_SVG:
        return true;
    default:
        return false;
    }
}

// A tool's colour from the window's colour record, opaque; the text "red"
// when the record has no entry for key.
QVariant toolColourOf(const QVariantMap &colorInfo, const QString &key)
{
    // The result is a text in one case and a QColor in the other, so a caller that needs a QColor
    // has to convert it. A stored alpha is lost: "#80FF0000" comes back as fully opaque red.
    const QVariant entry = colorInfo.value(key);
    if (!entry.isValid())
        return QStringLiteral("red");
    QColor colour(entry.toMap().value(QStringLiteral("color")).toString());
    colour.setAlpha(255);
    return colour;
}

} // namespace

CShapeController::CShapeController(IShapeHost *host)
    : m_host(host)
{
}

void CShapeController::applyShapePenWidthDefaults(int width)
{
    setShapeDefault(m_host->framework(), OT_MATH, kShapePenWidth, qint32(width));
    setShapeDefault(m_host->framework(), OT_SHAPE, kRecordPenWidth, qint32(width));
}

void CShapeController::applyLinePenWidthDefaults(int width)
{
    setLineDefault(m_host->framework(), kLinePenWidth, qint32(width));
}

void CShapeController::setShapeParam(const QVariantMap &params)
{
    IFramework *framework = m_host->framework();
    QVariantMap &shape = m_host->shapeRecord();
    const QString penWidthKey = QStringLiteral("pen_width");

    if (params.contains(QStringLiteral("index"))) {
        const int index = params.value(QStringLiteral("index")).toInt();
        if (index == kSmartPenIndex) {
            if (!m_host->selectSmartPen())
                writeLog(QStringLiteral("setShapeParam: the smart pen is not available yet"));
        } else {
            // A missing width counts as 0, so a record at 2 or without a width is raised to 10,
            // while one at 14 stays.
            if (index == 2 && shape.value(penWidthKey, 0).toInt() < 10) {
                // The arrow is drawn at least 10 wide.
                shape.insert(penWidthKey, 10);
                applyShapePenWidthDefaults(10);
                applyLinePenWidthDefaults(10);
                // The nested call carries no index, so it cannot come back here; it passes the
                // width on to the pen and the selected object.
                setShapeParam({{penWidthKey, 10}});
                m_host->rememberUserRecord({{QStringLiteral("signparam"), QVariantMap{{penWidthKey, 10}}}});
            }
            shape.insert(QStringLiteral("index"), index);
            if (index >= 0 && index < kShapeKindCount) {
                const int kind = kShapeKinds[index];
                if (kind == OT_SIMPLE_LINE) {
                    if (framework)
                        framework->setOperationCode(kOpSimpleLine, true, 0);
                    m_host->afterToolChanged(kOpSimpleLine);
                    setLineDefault(framework, kLineKind, qint32(0));
                } else if (kind == OT_ARROW_LINE) {
                    if (framework)
                        framework->setOperationCode(kOpArrowLine, true, 0);
                    m_host->afterToolChanged(kOpArrowLine);
                } else if (kind == kPolygonSelectionKind) {
                    m_host->startPolygonSelection();
                } else {
                    if (framework)
                        framework->setOperationCode(kOpShapeDrawing, true, 0);
                    m_host->afterToolChanged(kOpShapeDrawing);
                    // All kinds drawn as vector shapes share operation code 301, so this default
                    // is what tells them apart: index 3 makes the next shape kind 4.
                    setShapeDefault(framework, OT_MATH, kShapeKindProp, qint32(kind));
                }
            }
        }
    }

    // Choosing a tool above works without a page; the attribute keys below and the selected object
    // need one.
    if (!m_host->currentPage())
        return;

    if (params.contains(QStringLiteral("pen_color"))) {
        const QColor colour = shapeColourOf(params.value(QStringLiteral("pen_color")));
        setShapeDefault(framework, OT_MATH, kShapePenColour, colour);
        setShapeDefault(framework, OT_SHAPE, kRecordPenColour, colour);
        setLineDefault(framework, kLinePenColour, colour);
        shape.insert(QStringLiteral("pen_color"), colour);
    }
    if (params.contains(QStringLiteral("fill_color"))) {
        const QColor colour = shapeColourOf(params.value(QStringLiteral("fill_color")));
        setShapeDefault(framework, OT_MATH, kShapeFillColour, colour);
        // Fill has its own switch beside the colour: "transparent" stores 0 and "#FF0000" stores
        // 1.
        setShapeDefault(framework, OT_MATH, kShapeFillOn, qint32(colour != QColor(Qt::transparent) ? 1 : 0));
        shape.insert(QStringLiteral("fill_color"), colour);
        // setObjectFill needs a type, so it is called only when the panel sends one; a colour
        // alone still reaches the selected object through the attributes at the end.
        if (params.contains(QStringLiteral("fill_type")))
            m_host->setObjectFill(params.value(QStringLiteral("fill_type")).toInt(),
                                  {{QStringLiteral("color"), colour}});
    }
    if (params.contains(penWidthKey)) {
        const int width = params.value(penWidthKey).toInt();
        applyShapePenWidthDefaults(width);
        applyLinePenWidthDefaults(width);
        shape.insert(penWidthKey, width);
    }
    if (params.contains(QStringLiteral("pen_style"))) {
        const qint32 style = params.value(QStringLiteral("pen_style")).toInt();
        setShapeDefault(framework, OT_MATH, kShapePenStyle, style);
        setShapeDefault(framework, OT_SHAPE, kRecordPenStyle, style);
        setLineDefault(framework, kLinePenStyle, style);
        shape.insert(QStringLiteral("pen_style"), style);
    }
    // Both ends are one property of two integers, so a single end sent alone changes no default.
    if (params.contains(QStringLiteral("symbolbegin")) && params.contains(QStringLiteral("symbolend")))
        setLineDefault(framework, kLineSymbols, qint32(params.value(QStringLiteral("symbolbegin")).toInt()),
                       qint32(params.value(QStringLiteral("symbolend")).toInt()));
    // The pen gets both values from the record, not from params: with only pen_color sent, the
    // width stored earlier goes along unchanged.
    if (params.contains(penWidthKey) || params.contains(QStringLiteral("pen_color")))
        m_host->followShapePen({{penWidthKey, shape.value(penWidthKey)},
                                {QStringLiteral("pen_color"), shape.value(QStringLiteral("pen_color"))}});

    if (CKVRootObject *obj = m_host->selectedObject()) {
        obj->setOtherParams(QStringLiteral("self_json"), QStringLiteral("{\"width\":100,\"height\":200}"));
        // The undo step takes back every attribute the object had.
        QVariantMap old;
        // Read before the new values are applied, since this map is what undo restores.
        obj->getAllAttributes(old);
        m_host->setAttributesUndoable(obj, params, old);
    }
    m_host->shapeRecordChanged();
}

QVariantMap CShapeController::getShapeParam()
{
    // Three cases: a selected object of a listed type replaces the record, an empty record is
    // filled from the remembered choices, and a record that already has content is returned
    // untouched.
    QVariantMap &shape = m_host->shapeRecord();
    CKVRootObject *obj = m_host->selectedObject();
    if (obj && isShapeRecordType(obj->GetType())) {
        const int type = obj->GetType();
        shape.clear();
        obj->getAllAttributes(shape);
        // linesymbol is present only for the simple line and penstyle for everything but the arrow
        // line; the removals also drop a key that getAllAttributes may have delivered.
        if (type == OT_SIMPLE_LINE)
            shape.insert(QStringLiteral("linesymbol"), true);
        else
            shape.remove(QStringLiteral("linesymbol"));
        if (type == OT_ARROW_LINE)
            shape.remove(QStringLiteral("penstyle"));
        else
            shape.insert(QStringLiteral("penstyle"), true);
        shape.insert(QStringLiteral("sign_init"), false);
        QVariantMap fill = CObjectParamsController::fillKeysOf(shape, true);
        // Taken out of the map so that the loop does not copy it into the record; it overrides
        // fill_color only while the Bézier pen is the tool, and so must come after the loop.
        const QVariant recordColour = fill.take(QStringLiteral("fill_record_color"));
        for (auto it = fill.cbegin(); it != fill.cend(); ++it)
            shape.insert(it.key(), it.value());
        if (recordColour.isValid() && m_host->bezierPenActive())
            shape.insert(QStringLiteral("fill_color"), recordColour);
    } else if (shape.isEmpty()) {
        QVariantMap remembered = m_host->userOperRecord().value(QStringLiteral("signparam")).toMap();
        const int index = remembered.value(QStringLiteral("sign_shape_index"), 0).toInt();
        shape.insert(QStringLiteral("index"), index);
        if (index == 2 && remembered.value(QStringLiteral("pen_width"), 0).toInt() < 10) {
            // The arrow is drawn at least 10 wide; the remembered record follows.
            shape.insert(QStringLiteral("pen_width"), 10);
            remembered.insert(QStringLiteral("pen_width"), 10);
            setShapeParam(remembered);
            m_host->rememberUserRecord({{QStringLiteral("signparam"), remembered}});
        } else {
            shape.insert(QStringLiteral("pen_width"), remembered.value(QStringLiteral("pen_width"), 2));
        }
        shape.insert(QStringLiteral("pen_color"),
                     remembered.value(QStringLiteral("pen_color"), toolColourOf(m_host->colorInfo(), QStringLiteral("sign_color"))));
        shape.insert(QStringLiteral("fill_type"), remembered.value(QStringLiteral("fill_type"), 0));
        shape.insert(QStringLiteral("pen_style"), remembered.value(QStringLiteral("pen_style"), 1));
        shape.insert(QStringLiteral("sign_init"), true);
        if (remembered.contains(QStringLiteral("fill_color"))) {
            shape.insert(QStringLiteral("fill_color"), remembered.value(QStringLiteral("fill_color")));
        } else {
            QColor opaque = toolColourOf(m_host->colorInfo(), QStringLiteral("sign_fillcolor")).value<QColor>();
            opaque.setAlpha(255);
            shape.insert(QStringLiteral("fill_color"), opaque);
        }
        shape.insert(QStringLiteral("is_fill_enable"), remembered.value(QStringLiteral("is_fill_enable"), false));
    }
    m_host->shapeRecordChanged();
    return shape;
}

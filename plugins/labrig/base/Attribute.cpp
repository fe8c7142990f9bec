// The apparatus bases: attributes with their records and panel items, and
// canvas fitting.

#include "plugins/labrig/base/Attribute.h"

#include "plugins/labrig/base/TemplateMarkup.h"

#include <framework/BaseObject.h>
#include <framework/BoundedStream.h>

#include <svgobj/SVGBaseUndoCmd.h>
#include <svgobj/SVGObj.h>
#include <svgobj/SvgNode.h>

#include <QDataStream>
#include <QJsonArray>
#include <QJsonObject>

#include <cmath>
#include <limits>

namespace {

// Closer than this to a pivot a point has no direction.
constexpr double kOnPivot = 1e-9;
// Slack of the percentage's truncation for the rounding of text -> place -> text.
constexpr double kRoundTrip = 1e-9;
// A class defines a handful of attributes; a stored label is a text key.
constexpr int kMaxLabel = 256;

// Reads the fields in the order save writes them. On failure the item may be half filled, so the
// caller has to drop it.
bool readRecord(QDataStream &in, AttributeItem &item)
{
    in >> item.nRecordId >> item.nDataType;
    if (in.status() != QDataStream::Ok || !BoundedStream::readString(in, item.strName) || item.strName.size() > kMaxLabel
        || !BoundedStream::readColor(in, item.clrValue))
        return false;
    in >> item.bValue >> item.nValue;
    return in.status() == QDataStream::Ok;
}

} // namespace

// Gives the angle in degrees at which the line from pivot to point is turned, for an arm that
// rests to the right or left. With y growing downwards, positive angles turn clockwise. Callers
// must be ready for NaN, which stands for a point on the pivot or a coordinate that is not finite.
double pointAngle(const QPointF &pivot, const QPointF &p, ApparatusRest rest)
{
    const double dx = p.x() - pivot.x();
    const double dy = p.y() - pivot.y();
    // On the pivot (to rounding) no direction is defined.
    if (!std::isfinite(dx) || !std::isfinite(dy) || std::hypot(dx, dy) < kOnPivot)
        return std::numeric_limits<double>::quiet_NaN();
    // Straight above or below (to rounding) takes the limit, not a turn by 180.
    if (std::abs(dx) >= kOnPivot) {
        double angle = std::atan(dy / dx) * 180 / TemplateMarkup::kPi;
        // The arctangent covers only -90 to 90, so a point on the side away from the rest needs
        // another half turn. From pivot (0, 0) the point (-1, 1) gives -45; for a right rest that
        // becomes 135, for a left rest it stays -45.
        if ((rest == ApparatusRest::Right && p.x() < pivot.x()) || (rest == ApparatusRest::Left && p.x() > pivot.x()))
            angle += 180;
        return angle;
    }
    // The limit is taken from the rest side: for a right rest, straight below is 90 and straight
    // above is -90, not 270.
    if (rest == ApparatusRest::Right)
        return dy > 0 ? 90 : -90;
    return dy > 0 ? -90 : 90;
}

double getDistance(double x1, double y1, double x2, double y2)
{
    return std::hypot(x2 - x1, y2 - y1);
}

// Maps c from lo..hi onto 0..scale and cuts the fraction off. With lo 20, hi 220 and scale 100, c
// 77 gives 28.5 and the text "28". An empty range makes the division infinite or NaN, which the
// check turns into "0".
QString rangeValueText(double c, double lo, double hi, double scale)
{
    const double value = (c - lo) * scale / (hi - lo);
    if (!std::isfinite(value) || hi == lo)
        return QStringLiteral("0");
    // A value the panel set comes back as it was typed, not one less through
    // the rounding of the way there and back.
    return QString::number(qint64(std::trunc(value + (value < 0 ? -kRoundTrip : kRoundTrip))));
}

// The inverse of rangeValueText: "50" with lo 20, hi 220 and scale 100 gives 50 * 200 / 100 + 20 =
// 120, and "150" gives 320. Only whole numbers count, so "12.5" is taken as 0.
double rangeValueFromText(const QString &text, double lo, double hi, double scale)
{
    // Not a number counts as 0; values outside the scale are not clamped.
    return text.toInt() * (hi - lo) / scale + lo;
}

// ---- CAttribute ----

CAttribute::CAttribute(CSVGObj *owner) : CSVGBase(owner, true)
{
}

// The record number runs parallel to the id, at the same distance from its own base. Adding an id
// again replaces the earlier entry. The map sorts by id, so the stored order follows the ids and
// not the order of these calls.
void CAttribute::addAttribute(int id, qint32 type, const QString &labelKey, const QColor &colour, bool flag,
                              qint32 number)
{
    AttributeItem item;
    item.nRecordId = kFirstRecord + (id - kFirstAttribute);
    item.nDataType = type;
    item.strName = labelKey;
    item.clrValue = colour;
    item.bValue = flag;
    item.nValue = number;
    m_attributes.insert(id, item);
}

// Writes neither a count nor the ids, so load depends on the class defining the same attributes.
// Adding or removing one shifts everything behind it in the stream, including the base part that
// follows.
bool CAttribute::save(QDataStream &stream)
{
    for (const AttributeItem &item : qAsConst(m_attributes))
        stream << item.nRecordId << item.nDataType << item.strName << item.clrValue << item.bValue << item.nValue;
    return stream.status() == QDataStream::Ok && CSVGBase::save(stream);
}

bool CAttribute::load(QDataStream &stream)
{
    // Records match the class's attributes by position; nothing is taken
    // unless the whole part reads.
    QMap<int, AttributeItem> read;
    for (auto it = m_attributes.cbegin(); it != m_attributes.cend(); ++it) {
        AttributeItem item;
        if (!readRecord(stream, item))
            return false;
        // The key comes from the class's own map, as the stream holds none.
        read.insert(it.key(), item);
    }
    if (!CSVGBase::load(stream))
        return false;
    m_attributes = read;
    // Panel items carry an attribute's label, record number and type, all of which have just been
    // replaced. loadJson leaves those three alone and makes no such call.
    rebuildPropItems();
    // This hook runs before the apply calls, so a class can still adjust the loaded values before
    // they reach the drawing.
    onRecordLoaded();
    applyColorAttributes(false);
    applyBoolAttributes(false);
    applyIntAttributes(false);
    return true;
}

bool CAttribute::saveJson(QJsonObject &json)
{
    QJsonArray records;
    for (auto it = m_attributes.cbegin(); it != m_attributes.cend(); ++it) {
        const AttributeItem &item = it.value();
        records.append(QJsonObject{{QStringLiteral("id"), it.key()},
                                   {QStringLiteral("record"), item.nRecordId},
                                   {QStringLiteral("type"), item.nDataType},
                                   {QStringLiteral("name"), item.strName},
                                   {QStringLiteral("color"), item.clrValue.name(QColor::HexArgb)},
                                   {QStringLiteral("bool"), item.bValue},
                                   {QStringLiteral("int"), item.nValue}});
    }
    json.insert(QStringLiteral("Attributes"), records);
    return CSVGBase::saveJson(json);
}

// Matches records by id, unlike the binary form. It starts from the current attributes, so one
// that is missing from the JSON, or stored with another type, keeps its value; with a repeated id
// the later record wins.
bool CAttribute::loadJson(QJsonObject &json)
{
    QMap<int, AttributeItem> read = m_attributes;
    for (const QJsonValue &value : json.value(QStringLiteral("Attributes")).toArray()) {
        const QJsonObject record = value.toObject();
        const int id = record.value(QStringLiteral("id")).toInt(-1);
        if (!read.contains(id))
            continue;
        AttributeItem &item = read[id];
        if (record.value(QStringLiteral("type")).toInt(-1) != item.nDataType)
            continue;
        // Colour text that does not parse leaves the current colour in place.
        const QColor colour(record.value(QStringLiteral("color")).toString());
        if (colour.isValid())
            item.clrValue = colour;
        item.bValue = record.value(QStringLiteral("bool")).toBool(item.bValue);
        item.nValue = record.value(QStringLiteral("int")).toInt(item.nValue);
    }
    // Until the base part has loaded, only the copy has changed, so a failure leaves m_attributes
    // untouched.
    if (!CSVGBase::loadJson(json))
        return false;
    m_attributes = read;
    onRecordLoaded();
    applyColorAttributes(false);
    applyBoolAttributes(false);
    applyIntAttributes(false);
    return true;
}

bool CAttribute::loadSVG(bool bLoad)
{
    // The attributes must exist before the apply calls at the end read them. Those calls in turn
    // come after the document is loaded and onSVGLoaded has run, so they find the nodes they act
    // on.
    initAttributes();
    const QByteArray text = getSVG().toUtf8();
    SvgLoadOptions options;
    options.apparatusAttributes = true;
    if (!text.isEmpty())
        m_pSvgDoc->load(text, options);
    const bool result = CSVGBase::loadSVG(bLoad);
    // The hooks run even when the base step failed; onSVGLoaded is told the result.
    onSVGLoaded(bLoad, result);
    applyColorAttributes(bLoad);
    applyBoolAttributes(bLoad);
    applyIntAttributes(bLoad);
    return result;
}

// Writes just the one value that the attribute's type selects, with no type marker, so the reader
// must know the type. Other ids and types go to the base class.
bool CAttribute::getInnerProperty(int id, QDataStream &out)
{
    const auto it = m_attributes.constFind(id);
    if (it == m_attributes.cend())
        return CSVGBase::getInnerProperty(id, out);
    switch (it->nDataType) {
    case DT_BOOL:
        out << it->bValue;
        break;
    case DT_INT:
        out << it->nValue;
        break;
    case DT_COLOR:
        out << it->clrValue;
        break;
    default:
        return CSVGBase::getInnerProperty(id, out);
    }
    return out.status() == QDataStream::Ok;
}

// Each branch keeps the same order: read and check the value, build the undo command, record,
// store, apply. A stream that fails to read therefore changes nothing. The undo command and the
// recorder both name the attribute by its record number, not by id.
bool CAttribute::setInnerProperty(int id, QDataStream &in, bool bRecord, bool bUndo)
{
    const auto it = m_attributes.find(id);
    if (it == m_attributes.end()
        || (it->nDataType != DT_BOOL && it->nDataType != DT_INT && it->nDataType != DT_COLOR))
        return CSVGBase::setInnerProperty(id, in, bRecord, bUndo);
    AttributeItem &item = it.value();
    if (item.nDataType == DT_BOOL) {
        bool value = false;
        in >> value;
        if (in.status() != QDataStream::Ok)
            return false;
        if (bUndo) {
            auto *cmd = new CSVGBaseUndoCmd(this, item.nRecordId, nullptr, true);
            // Takes the stored value as the old one, so this has to come before item.bValue is
            // overwritten.
            cmd->setBool(item.bValue, value);
            addUndoRedo(cmd);
        }
        if (bRecord)
            RecordBool(value, item.nRecordId);
        item.bValue = value;
        applyBoolAttributes(true);
    } else if (item.nDataType == DT_INT) {
        qint32 value = 0;
        in >> value;
        if (in.status() != QDataStream::Ok)
            return false;
        if (bUndo) {
            auto *cmd = new CSVGBaseUndoCmd(this, item.nRecordId, nullptr, true);
            cmd->setInt(item.nValue, value);
            addUndoRedo(cmd);
        }
        if (bRecord)
            RecordInt(value, item.nRecordId);
        item.nValue = value;
        applyIntAttributes(true);
    } else {
        QColor value;
        if (!BoundedStream::readColor(in, value))
            return false;
        if (bUndo) {
            auto *cmd = new CSVGBaseUndoCmd(this, item.nRecordId, nullptr, true);
            cmd->setColor(item.clrValue, value);
            addUndoRedo(cmd);
        }
        if (bRecord)
            RecordColor(value, item.nRecordId);
        item.clrValue = value;
        applyColorAttributes(true);
    }
    if (m_pOwner)
        m_pOwner->update();
    return true;
}

void CAttribute::initSpecialPropItems()
{
    for (auto it = m_attributes.cbegin(); it != m_attributes.cend(); ++it) {
        // Lives for one pass of the loop only, so the item has to take what it needs while it is
        // being constructed. Integer attributes pass a pointer even when the array is empty; the
        // other types pass null.
        const QByteArray extra = it->nDataType == DT_INT ? getIntPropExtra() : QByteArray();
        m_propItems.append(new CSVGPropItem(it.key(), it->strName, it->nRecordId, it->nDataType,
                                            it->nDataType == DT_INT ? &extra : nullptr, true));
    }
}

void CAttribute::updateOutlineRegion()
{
    if (!m_bOutlineAllItems)
        return;
    auto *path = new QPainterPath;
    // Under the default odd-even rule, overlapping shapes would cut holes into the outline.
    path->setFillRule(Qt::WindingFill);
    addAllItemsRegion(*path);
    // The control points take presses wherever they lie.
    addAllControlPointsRegion(*path);
    // The old path is released only after the new one is complete, and this object owns whichever
    // one it holds.
    delete m_pOutlinePath;
    m_pOutlinePath = path;
}

// This and the empty hooks below are the points where an apparatus reacts. The apply hooks get
// false after a stored record is loaded, true after a single attribute is set, and bLoad when the
// drawing is loaded.
void CAttribute::onSVGLoaded(bool, bool)
{
}

void CAttribute::applyColorAttributes(bool)
{
}

void CAttribute::applyBoolAttributes(bool)
{
}

void CAttribute::applyIntAttributes(bool)
{
}

void CAttribute::initAttributes()
{
}

// Called without an id, so all integer attributes of a class share one answer.
QByteArray CAttribute::getIntPropExtra()
{
    return QByteArray();
}

void CAttribute::onRecordLoaded()
{
}

// Neither this reader nor the writers below set a stream version, so both ends use the same
// default. Setting one on a single side would break the match.
void CAttribute::setAttributeValue(int id, const QByteArray &value, bool bRecord, bool bUndo)
{
    QDataStream in(value);
    SetAttribute(id, in, bRecord, bUndo);
}

void CAttribute::setColourAttribute(int id, const QColor &colour, bool bRecord, bool bUndo)
{
    QByteArray bytes;
    {
        QDataStream out(&bytes, QIODevice::WriteOnly);
        out << colour;
    }
    setAttributeValue(id, bytes, bRecord, bUndo);
}

// The parameter must stay a qint32, because setInnerProperty reads exactly that width for DT_INT.
void CAttribute::setIntAttribute(int id, qint32 value, bool bRecord, bool bUndo)
{
    QByteArray bytes;
    {
        QDataStream out(&bytes, QIODevice::WriteOnly);
        out << value;
    }
    setAttributeValue(id, bytes, bRecord, bUndo);
}

QJsonObject CAttribute::switchEntry(const QString &id, const QString &labelKey, int attributeId) const
{
    return CBaseObject::GetSettingJsonSwitch(id, labelKey, m_attributes.value(attributeId).bValue);
}

QJsonObject CAttribute::colourEntry(const QString &id, const QString &labelKey, int attributeId) const
{
    return CBaseObject::GetSettingJsonColorPicker(id, labelKey,
                                                  m_attributes.value(attributeId).clrValue.name(QColor::HexArgb));
}

void CAttribute::setSwitchFromText(int attributeId, const QString &text, bool bRecord, bool bUndo)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    // Only the exact texts "true" and "1" switch on; anything else, "True" included, switches off.
    out << (text == QLatin1String("true") || text == QLatin1String("1"));
    setAttributeValue(attributeId, bytes, bRecord, bUndo);
}

void CAttribute::setColourFromText(int attributeId, const QString &text, bool bRecord, bool bUndo)
{
    setColourAttribute(attributeId, QColor(text), bRecord, bUndo);
}

void CAttribute::notifyOneSetting(const QString &id, const QString &value)
{
    notifySettings(QJsonArray{QJsonObject{{QStringLiteral("id"), id}, {QStringLiteral("value"), value}}});
}

QString CAttribute::controlPercent(const QString &controlId, bool horizontal, double scale)
{
    QZoSvgNode *control = node(controlId);
    if (!control)
        return QStringLiteral("0");
    return horizontal ? rangeValueText(control->numAttribute(QStringLiteral("x")), getXMin(control), getXMax(control), scale)
                      : rangeValueText(control->numAttribute(QStringLiteral("y")), getYMin(control), getYMax(control), scale);
}

// Sets one coordinate and lets updateSVG bring the rest of the drawing into line. The coordinate
// is stored first and updateSVG gets the difference: x from 40 to 55 passes (15, 0). byCode is
// true only during that call, so the apparatus can tell this move from others. A NaN from
// controlFromPercent ends here without effect.
void CAttribute::moveControl(const QString &controlId, bool horizontal, double value, bool fit, bool &byCode)
{
    QZoSvgNode *control = node(controlId);
    if (!control || !std::isfinite(value))
        return;
    const QString axis = horizontal ? QStringLiteral("x") : QStringLiteral("y");
    const double old = control->numAttribute(axis);
    control->setNumAttribute(axis, value);
    byCode = true;
    updateSVG(control, horizontal ? QPointF(value - old, 0) : QPointF(0, value - old), fit);
    byCode = false;
}

double CAttribute::controlValue(const QString &controlId, bool horizontal) const
{
    QZoSvgNode *control = node(controlId);
    return control ? control->numAttribute(horizontal ? QStringLiteral("x") : QStringLiteral("y")) : 0;
}

// A missing control gives NaN and not 0, since 0 could be a real position; controlValue does
// answer 0 in that case.
double CAttribute::controlFromPercent(const QString &controlId, bool horizontal, const QString &text)
{
    QZoSvgNode *control = node(controlId);
    if (!control)
        return std::numeric_limits<double>::quiet_NaN();
    return horizontal ? rangeValueFromText(text, getXMin(control), getXMax(control))
                      : rangeValueFromText(text, getYMin(control), getYMax(control));
}

QJsonObject CAttribute::positionInput(const QString &id, const QString &labelKey, const QString &value)
{
    // The limits 0 and 100 are only handed to the panel; rangeValueFromText does not enforce them.
    return CBaseObject::GetSettingJsonInput(id, labelKey, value, QStringLiteral("int"), QStringLiteral("0"),
                                            QStringLiteral("100"), QString());
}

QZoSvgNode *CAttribute::node(const QString &id) const
{
    return m_pSvgDoc->namedNode(id);
}

QPointF CAttribute::nodeCentre(const QString &id) const
{
    QZoSvgNode *n = node(id);
    // A missing node gives (0, 0), which a caller cannot tell from a real centre at that point.
    return n ? n->bounds().center() : QPointF();
}

// ---- CBasic ----

CBasic::CBasic(CSVGObj *owner) : CAttribute(owner)
{
    m_bOptionA = true;
}

QString CBasic::getSVG()
{
    return QString();
}

int CBasic::svgTypeId() const
{
    return -1;
}

bool CBasic::updateSVG(QZoSvgNode *, QPointF, bool)
{
    return false;
}

bool CBasic::GetSettingArray(QJsonArray &)
{
    return true;
}

bool CBasic::SetSettingArray(QMap<QString, QString> &, bool, bool)
{
    return true;
}

// Leaves both corners as given, so the minimum stays infinite and fitToContent returns without
// moving anything.
void CBasic::getContentBounds(QPointF &, QPointF &)
{
}

void CBasic::fitToContent(bool fit)
{
    const QRectF vb = m_pSvgDoc->viewBox();
    // The minimum starts above every coordinate, so a drawing lying anywhere
    // (below y 1000 too) is fitted to its own top.
    const double inf = std::numeric_limits<double>::infinity();
    QPointF min(inf, inf);
    QPointF max(0, 0);
    getContentBounds(min, max);
    if (!std::isfinite(min.x()) || !std::isfinite(min.y()) || !std::isfinite(max.x()) || !std::isfinite(max.y()))
        return;
    const QPointF o(min.x() - vb.left(), min.y() - vb.top());
    // The shift is taken off again so that the view box size plus these changes equals the content
    // size. For a view box of 1000 by 1000 at (0, 0) and content from (50, 200) to (850, 900), the
    // shift is (50, 200) and the changes are -200 and -300, which leaves 800 by 700.
    adjustSvgPosition(o, (max.x() - vb.right()) - o.x(), (max.y() - vb.bottom()) - o.y(), fit);
}

void CBasic::widenBy(QPointF &min, QPointF &max, const QString &id) const
{
    QZoSvgNode *n = node(id);
    if (!n)
        return;
    const QRectF b = n->bounds();
    widenBy(min, max, b.topLeft());
    widenBy(min, max, b.bottomRight());
}

void CBasic::widenBy(QPointF &min, QPointF &max, const QPointF &p)
{
    // One point that is not finite could spoil the whole box and make fitToContent give up, so it
    // is left out.
    if (!std::isfinite(p.x()) || !std::isfinite(p.y()))
        return;
    min.setX(std::min(min.x(), p.x()));
    min.setY(std::min(min.y(), p.y()));
    max.setX(std::max(max.x(), p.x()));
    max.setY(std::max(max.y(), p.y()));
}

void CAttribute::updateItem()
{
    // Control points go first, because the outline built next includes their regions; the owner is
    // told once both are up to date.
    updateAllControlPoints();
    updateOutlineRegion();
    if (m_pOwner) {
        m_pOwner->notifyOutlineRegionChanged();
        m_pOwner->update();
    }
}

// The shaped blocks: groove, notch and ramp.

#include "plugins/labrig/mechanics/Blocks.h"

#include "plugins/labrig/base/ApparatusRegistry.h"
#include "plugins/labrig/base/TemplateMarkup.h"

#include <framework/BaseObject.h>

#include <svgobj/SvgNode.h>

#include <QDataStream>
#include <QJsonArray>
#include <QJsonObject>

#include <cmath>

using namespace TemplateMarkup;

namespace {

// Draws three blocks whose outline is a rectangle with shapes cut out of it, and lets handles
// resize them. Moving a handle runs updateSVG, which writes the handle's position into the hidden
// rectangles and circles, adjusts the neighbouring handles' limits, rebuilds the visible path by
// subtraction and then reports the changed settings. The base class turns handle positions into
// percentages and back through the table returned by settings(). Positions in that table are also
// the indexes given to notifyMoved and used in the snapshot, so reordering a table means changing
// updateSVG as well.
const CApparatusRegistration grooveRegistration(112, &createApparatus<CircularGroove>);
const CApparatusRegistration indentationRegistration(113, &createApparatus<CIndentation>);
const CApparatusRegistration skateboardRegistration(114, &createApparatus<CSkateboard>);

const QString kBlockFillId = QStringLiteral("idIfFill");
const QString kBlockColourId = QStringLiteral("idEntityFillColor");
const QString kShapeStroke = QStringLiteral("stroke=\"#000000\" stroke-width=\"2\"");

QString blockShape(const QString &tag, const QString &id, const QString &geometry, const QString &fill)
{
    // The multi-argument form of arg fills all five markers in one pass, so a percent sign inside
    // an inserted text is not taken for another marker.
    return QStringLiteral("<%1 id=\"%2\" %3 fill=\"%4\" %5/>").arg(tag, id, geometry, fill, kShapeStroke);
}

QString svgRoot(const QString &width, const QString &height, const QString &viewBox)
{
    return QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%1\" height=\"%2\" viewBox=\"%3\">")
        .arg(width, height, viewBox);
}

QString outlinePath()
{
    // The path starts without geometry because rebuildPath supplies it. Each getSVG places it
    // after the construction shapes and before the handles, so the handles are painted on top.
    return QStringLiteral("<path id=\"path\" d=\"\" fill=\"#BCBEC0\" %1/>").arg(kShapeStroke);
}

double attr(QZoSvgNode *n, const char *name)
{
    // A missing node reads as 0, so callers can do their sums without testing each node. The
    // result does not tell a missing node from a stored 0.
    return n ? n->numAttribute(QLatin1String(name)) : 0;
}

void setAttr(QZoSvgNode *n, const char *name, double value)
{
    // NaN and infinity are dropped and the earlier value stays, so a bad coordinate is not written
    // into the drawing.
    if (n && std::isfinite(value))
        n->setNumAttribute(QLatin1String(name), value);
}

} // namespace

// ---- shaped block ----

CShapedBlock::CShapedBlock(CSVGObj *owner) : CBasic(owner)
{
    m_bOptionA = false;
    m_bOutlineAllItems = true;
}

QString CShapedBlock::getPropName(int id)
{
    return id == 5002 ? QStringLiteral("IDS_SVG_PHYSICAL_COLOR") : CBasic::getPropName(id);
}

void CShapedBlock::initAttributes()
{
    // Clearing first makes a repeated call start again from the defaults. The default colour 188,
    // 190, 192 is the #BCBEC0 that outlinePath draws with, so applying the defaults does not
    // change the look.
    m_attributes.clear();
    addAttribute(kFilled, DT_BOOL, QStringLiteral("IDS_SVG_PHYSICAL_BE_FILLED"), QColor(0, 0, 0, 255), true, 0);
    addAttribute(kFillColour, DT_COLOR, QStringLiteral("IDS_SVG_FILLCOLOR"), QColor(188, 190, 192, 255), false, 0);
}

void CShapedBlock::applyBoolAttributes(bool)
{
    m_bFilled = m_attributes.value(kFilled).bValue;
    applyFill();
}

void CShapedBlock::applyColorAttributes(bool)
{
    m_fillColor = m_attributes.value(kFillColour).clrValue;
    applyFill();
}

void CShapedBlock::applyFill()
{
    // Switching the fill off paints with a fully transparent colour instead of hiding the path, so
    // the outline's stroke stays visible. m_fillColor is left as it was and comes back when the
    // fill is switched on again.
    if (QZoSvgNode *path = node(QStringLiteral("path")))
        path->setFill(QBrush(m_bFilled ? m_fillColor : QColor(0, 0, 0, 0)));
}

void CShapedBlock::rebuildPath()
{
    // The construction shapes are hidden but kept, since their attributes hold the block's
    // dimensions and outline() reads them back. Callers must update those attributes before
    // calling this.
    for (const QString &id : shapes()) {
        if (QZoSvgNode *shape = node(id))
            shape->setVisible(false);
    }
    if (QZoSvgNode *path = node(QStringLiteral("path")))
        path->setPath(outline());
}

QRectF CShapedBlock::rectOf(const QString &id) const
{
    QZoSvgNode *n = node(id);
    return n ? QRectF(attr(n, "x"), attr(n, "y"), attr(n, "width"), attr(n, "height")) : QRectF();
}

int CShapedBlock::controlNumber(QZoSvgNode *control) const
{
    // The prefix is eight characters long, so "control_3" gives 3. A null control, another id or a
    // suffix that is not a number gives 0, which matches no handle in the updateSVG methods.
    const QString id = control ? control->id() : QString();
    return id.startsWith(QLatin1String("control_")) ? id.mid(8).toInt() : 0;
}

QString CShapedBlock::settingValue(int index)
{
    const QVector<Setting> list = settings();
    if (index < 0 || index >= list.size())
        return QStringLiteral("0");
    // An inverted setting reads from the far end of the range: a handle at 30 percent is shown as
    // 70. SetSettingArray applies the same mirror on the way in, and the two must change together.
    const Setting &s = list.at(index);
    const QString value = controlPercent(QStringLiteral("control_%1").arg(s.control), s.horizontal);
    return s.inverted ? QString::number(100 - value.toLongLong()) : value;
}

void CShapedBlock::notifySetting(int index)
{
    const QVector<Setting> list = settings();
    if (index >= 0 && index < list.size())
        notifyOneSetting(list.at(index).id, settingValue(index));
}

void CShapedBlock::notifyMoved(int own, int dependent)
{
    // A move made by code does not report its own value back. The dependent setting is still
    // reported, because its percentage changes with its range even when its handle stays put:
    // position 50 is 50 percent of 0 to 100 but 25 percent of 0 to 200.
    if (!m_bSettingByCode)
        notifySetting(own);
    if (dependent >= 0)
        notifySetting(dependent);
}

double CShapedBlock::getControlValue(int index)
{
    const QVector<Setting> list = settings();
    if (index < 0 || index >= list.size())
        return 0;
    // This returns the raw coordinate, not the percentage shown in the panel. The snapshot relies
    // on that, since a coordinate keeps its meaning when the range around it changes.
    QZoSvgNode *control = node(QStringLiteral("control_%1").arg(list.at(index).control));
    return control ? control->numAttribute(list.at(index).horizontal ? QStringLiteral("x") : QStringLiteral("y")) : 0;
}

void CShapedBlock::setControlValue(int index, double value)
{
    // The value is a coordinate along the setting's own axis, so percentages have to be converted
    // first. An index outside the table is ignored.
    const QVector<Setting> list = settings();
    if (index >= 0 && index < list.size())
        moveControl(QStringLiteral("control_%1").arg(list.at(index).control), list.at(index).horizontal, value,
                    list.at(index).fit, m_bSettingByCode);
}

bool CShapedBlock::GetSettingArray(QJsonArray &out)
{
    if (m_attributes.contains(kFilled))
        out.append(switchEntry(kBlockFillId, QStringLiteral("IDS_PHYSICSOBJ_IF_FILL"), kFilled));
    if (m_attributes.contains(kFillColour))
        out.append(colourEntry(kBlockColourId, QStringLiteral("IDS_SVG_FILLCOLOR"), kFillColour));
    // The position settings follow the fill entries in table order, and k is the same index that
    // settingValue and notifySetting expect.
    const QVector<Setting> list = settings();
    for (int k = 0; k < list.size(); ++k)
        out.append(positionInput(list.at(k).id, list.at(k).labelKey, settingValue(k)));
    return true;
}

bool CShapedBlock::SetSettingArray(QMap<QString, QString> &map, bool bRecord, bool bUndo)
{
    if (map.contains(kBlockFillId))
        setSwitchFromText(kFilled, map.value(kBlockFillId), bRecord, bUndo);
    if (map.contains(kBlockColourId))
        setColourFromText(kFillColour, map.value(kBlockColourId), bRecord, bUndo);
    // Settings are applied one after another in table order. The limits are read inside the loop,
    // just before each move, because updateSVG rewrites a neighbouring handle's limits and values
    // taken beforehand could be out of date.
    const QVector<Setting> list = settings();
    for (int k = 0; k < list.size(); ++k) {
        const Setting &s = list.at(k);
        QZoSvgNode *control = node(QStringLiteral("control_%1").arg(s.control));
        // A map may carry just some of the settings; those it leaves out keep their handles where
        // they are.
        if (!map.contains(s.id) || !control)
            continue;
        // Text that is not a whole number converts to 0, which for an inverted setting becomes 100
        // percent.
        const int value = map.value(s.id).toInt();
        const int percent = s.inverted ? 100 - value : value;
        const double lo = s.horizontal ? getXMin(control) : getYMin(control);
        const double hi = s.horizontal ? getXMax(control) : getYMax(control);
        setControlValue(k, rangeValueFromText(QString::number(percent), lo, hi));
    }
    return true;
}

bool CShapedBlock::SetAttribute(int id, QDataStream &stream, bool bRecord, bool bUndo)
{
    const bool done = CBasic::SetAttribute(id, stream, bRecord, bUndo);
    const int count = settings().size();
    // Ids 2804 and 2805 work as a pair: the first stores the fill, colour and handle coordinates,
    // the second puts them back. Both run after the base class has handled the id, and its result
    // is what the caller gets.
    if (id == 2804) {
        m_snapshotFilled = m_attributes.value(kFilled).bValue;
        m_snapshotColour = m_attributes.value(kFillColour).clrValue;
        m_snapshot.resize(count);
        for (int k = 0; k < count; ++k)
            m_snapshot[k] = getControlValue(k);
    } else if (id == 2805) {
        // The attribute setter takes its value as serialised bytes, so the flag goes through a
        // data stream. The inner scope ends the stream before the bytes are used.
        QByteArray filled;
        {
            QDataStream out(&filled, QIODevice::WriteOnly);
            out << m_snapshotFilled;
        }
        setAttributeValue(kFilled, filled, false, false);
        setColourAttribute(kFillColour, m_snapshotColour, false, false);
        // The smaller of the two sizes keeps the index inside both lists. With no snapshot taken
        // the list is empty and no handle is moved.
        for (int k = 0; k < std::min(count, int(m_snapshot.size())); ++k)
            setControlValue(k, m_snapshot.at(k));
    }
    return done;
}

// ---- circular groove ----

CircularGroove::CircularGroove(CSVGObj *owner) : CShapedBlock(owner)
{
}

QString CircularGroove::getSVG()
{
    // The circle is centred on the rectangle's top edge, both at y 100.276, so its lower half is
    // what cuts into the block. Its radius is therefore the groove's depth.
    return svgRoot(QStringLiteral("210.205px"), QStringLiteral("85.724px"), QStringLiteral("45.291 98.776 210.205 85.724"))
           + blockShape(QStringLiteral("rect"), QStringLiteral("rect"),
                        QStringLiteral("x=\"45.791\" y=\"100.276\" width=\"209.205\" height=\"79.724\""), QStringLiteral("#BCBEC0"))
           + blockShape(QStringLiteral("circle"), QStringLiteral("circle_1"), QStringLiteral("cx=\"150.14\" cy=\"100.276\" r=\"55.583\""),
                        QStringLiteral("#FFFFFF"))
           + outlinePath() + roundControl(QStringLiteral("control_1"), 146.14, 155.859, 9, QStringLiteral("y_from=\"95.776\" y_to=\"1000\""))
           + roundControl(QStringLiteral("control_2"), 146.14, 175.5, 9, QStringLiteral("y_from=\"100.276\" y_to=\"1000\"")) + QStringLiteral("</svg>");
}

QVector<CShapedBlock::Setting> CircularGroove::settings() const
{
    // The fields after the label are control number, horizontal, fit and inverted. Index 0 is the
    // depth and index 1 the thickness, as the notifyMoved calls in updateSVG assume.
    return {{QStringLiteral("idPosValue"), QStringLiteral("IDS_PHYSICSOBJ_GROOVE_DEEP"), 1, false, false, false},
            {QStringLiteral("idPosThickValue"), QStringLiteral("IDS_PHYSICSOBJ_THICKNESS"), 2, false, true, false}};
}

QStringList CircularGroove::shapes() const
{
    return {QStringLiteral("rect"), QStringLiteral("circle_1")};
}

QPainterPath CircularGroove::outline()
{
    QPainterPath block;
    block.addRect(rectOf(QStringLiteral("rect")));
    QZoSvgNode *circle = node(QStringLiteral("circle_1"));
    QPainterPath cut;
    // The upper half of the circle lies outside the block, and subtracting it has no effect there.
    // A missing circle gives a radius of 0.
    const double r = attr(circle, "r");
    cut.addEllipse(QPointF(attr(circle, "cx"), attr(circle, "cy")), r, r);
    return block.subtracted(cut);
}

void CircularGroove::onSVGLoaded(bool, bool)
{
    // A zero move lays the block out from the handles as drawn, so the shapes agree with them
    // before the first drag. With a handle 9 high at y 155.859, the centre is 160.359 and the
    // radius becomes 60.083 in place of the drawn 55.583.
    for (const QString &id : {QStringLiteral("control_2"), QStringLiteral("control_1")}) {
        if (QZoSvgNode *control = node(id))
            updateSVG(control, QPointF(0, 0), false);
    }
}

bool CircularGroove::updateSVG(QZoSvgNode *control, QPointF, bool fit)
{
    if (!control)
        return false;
    QZoSvgNode *rect = node(QStringLiteral("rect"));
    QZoSvgNode *c1 = node(QStringLiteral("control_1"));
    QZoSvgNode *c2 = node(QStringLiteral("control_2"));
    // Sizes come from the handle's absolute centre, not from the move's distance, so repeated
    // calls do not add up. A thickness handle centred at y 180 gives 180 - 100.276 = 79.724.
    const int k = controlNumber(control);
    if (k == 1)
        setAttr(node(QStringLiteral("circle_1")), "r", control->bounds().center().y() - attr(rect, "y"));
    else if (k == 2)
        setAttr(rect, "height", control->bounds().center().y() - attr(rect, "y"));
    // The groove stays above the bottom handle and the bottom below the groove's.
    if (c1 && c2) {
        setAttr(c1, "y_to", c2->bounds().top());
        setAttr(c2, "y_from", c1->bounds().top());
    }
    // The path is rebuilt after the attributes are written, because outline() reads them, and
    // before the drawing is fitted and redrawn.
    rebuildPath();
    fitToContent(fit);
    updateItem();
    // Moving either handle shifts a limit of the other, so the other's percentage is reported as
    // well.
    if (k == 1)
        notifyMoved(0, 1);
    else if (k == 2)
        notifyMoved(1, 0);
    return true;
}

void CircularGroove::getContentBounds(QPointF &min, QPointF &max)
{
    // The thickness handle is centred on the bottom edge and hangs half its height below the
    // block, so its lower edge sets the bottom bound.
    const QRectF r = rectOf(QStringLiteral("rect"));
    QZoSvgNode *c2 = node(QStringLiteral("control_2"));
    min = r.topLeft();
    max = QPointF(r.right(), c2 ? c2->bounds().bottom() : r.bottom());
}

// ---- notched block ----

CIndentation::CIndentation(CSVGObj *owner) : CShapedBlock(owner)
{
}

QString CIndentation::getSVG()
{
    // The notch starts at y -1, above the block's top at 0, so the cut passes through the top edge
    // instead of coinciding with it and leaves the notch open.
    return svgRoot(QStringLiteral("224.5px"), QStringLiteral("114.5px"), QStringLiteral("0 0 224.5 114.5"))
           + blockShape(QStringLiteral("rect"), QStringLiteral("rect1"), QStringLiteral("x=\"0\" y=\"0\" width=\"220\" height=\"110\""),
                        QStringLiteral("#BCBEC0"))
           + blockShape(QStringLiteral("rect"), QStringLiteral("rect2"), QStringLiteral("x=\"20\" y=\"-1\" width=\"180\" height=\"70\""),
                        QStringLiteral("#FFFFFF"))
           + outlinePath() + roundControl(QStringLiteral("control_1"), 105.5, 65.5, 9, QStringLiteral("y_from=\"-4.5\" y_to=\"1000\""))
           + roundControl(QStringLiteral("control_2"), 105.5, 105.5, 9, QStringLiteral("y_from=\"0\" y_to=\"1000\""))
           + roundControl(QStringLiteral("control_3"), 195.5, 30.5, 9, QStringLiteral("x_from=\"0\" x_to=\"1000\""))
           + roundControl(QStringLiteral("control_4"), 215.5, 30.5, 9, QStringLiteral("x_from=\"0\" x_to=\"1000\"")) + QStringLiteral("</svg>");
}

QVector<CShapedBlock::Setting> CIndentation::settings() const
{
    // The table is in panel order, not handle order: indexes 0 to 3 use controls 4, 2, 3 and 1.
    // The lookup arrays in updateSVG translate between the two.
    return {{QStringLiteral("idWPosValue"), QStringLiteral("IDS_PHYSICSOBJ_LENGTH"), 4, true, true, false},
            {QStringLiteral("idHPosValue"), QStringLiteral("IDS_PHYSICSOBJ_THICKNESS"), 2, false, true, false},
            {QStringLiteral("idInnerWPosValue"), QStringLiteral("IDS_PHYSICSOBJ_INDENTATION_WIDTH"), 3, true, false, false},
            {QStringLiteral("idInnerHPosValue"), QStringLiteral("IDS_PHYSICSOBJ_INDENTATION_DEEP"), 1, false, false, false}};
}

QStringList CIndentation::shapes() const
{
    return {QStringLiteral("rect1"), QStringLiteral("rect2")};
}

QPainterPath CIndentation::outline()
{
    QPainterPath block, cut;
    block.addRect(rectOf(QStringLiteral("rect1")));
    cut.addRect(rectOf(QStringLiteral("rect2")));
    return block.subtracted(cut);
}

void CIndentation::onSVGLoaded(bool, bool)
{
    // The colour is taken from the drawing so that applyFill has a valid one even before a colour
    // attribute is applied.
    if (QZoSvgNode *path = node(QStringLiteral("path")))
        m_fillColor = path->fill().color();
    for (int k = 1; k <= 4; ++k) {
        if (QZoSvgNode *control = node(QStringLiteral("control_%1").arg(k)))
            updateSVG(control, QPointF(0, 0), false);
    }
}

bool CIndentation::updateSVG(QZoSvgNode *control, QPointF, bool fit)
{
    if (!control)
        return false;
    QZoSvgNode *block = node(QStringLiteral("rect1"));
    QZoSvgNode *notch = node(QStringLiteral("rect2"));
    // The unused first slot lets the array be indexed by handle number.
    QZoSvgNode *c[5] = {nullptr, node(QStringLiteral("control_1")), node(QStringLiteral("control_2")),
                        node(QStringLiteral("control_3")), node(QStringLiteral("control_4"))};
    const auto centre = [](QZoSvgNode *n) { return n ? n->bounds().center() : QPointF(); };
    const int k = controlNumber(control);
    if (k == 1) {
        // Depth is measured from the block's top, not from the notch's own y, which lies above it.
        setAttr(notch, "height", centre(c[1]).y() - attr(block, "y"));
    } else if (k == 2) {
        setAttr(block, "height", centre(c[2]).y() - attr(block, "y"));
    } else if (k == 3) {
        // The notch is kept symmetric about the thickness handle's centre. With that centre at x
        // 110 and the side handle's at 200, h is 90, so the notch starts at 20 and is 180 wide.
        const double h = centre(c[3]).x() - centre(c[2]).x();
        setAttr(notch, "x", centre(c[2]).x() - h);
        setAttr(notch, "width", 2 * h);
    } else if (k == 4) {
        // The block grows both ways from the same centre line: a handle centred at x 220 gives h =
        // 110, a left edge at 0 and a width of 220.
        const double h = centre(c[4]).x() - centre(c[2]).x();
        setAttr(block, "x", centre(c[2]).x() - h);
        setAttr(block, "width", 2 * h);
    }
    // The side handles ride at half the notch's depth; the handles' ranges
    // keep the notch inside the block.
    if (c[1] && c[2] && c[3] && c[4]) {
        // For a block top of 0 and a depth of 70 the middle is 35, and a handle 9 wide gets y
        // 30.5. Its width stands for its height as well, so handles must be as tall as they are
        // wide.
        const double mid = attr(block, "y") + attr(notch, "height") * 0.5;
        setAttr(c[3], "y", mid - attr(c[3], "width") * 0.5);
        setAttr(c[4], "y", mid - attr(c[4], "width") * 0.5);
        // The left limit stops the notch handle at the centre line, which keeps h from going
        // negative. The 5 units between the two side handles leave some wall beside the notch.
        setAttr(c[3], "x_from", c[1]->bounds().left());
        setAttr(c[3], "x_to", c[4]->bounds().left() - 5);
        setAttr(c[4], "x_from", c[3]->bounds().left() + 5);
        setAttr(c[1], "y_to", c[2]->bounds().top());
        setAttr(c[2], "y_from", c[1]->bounds().top());
    }
    rebuildPath();
    fitToContent(fit);
    updateItem();
    // Own setting, then the one whose range moved.
    static const int own[5] = {-1, 3, 1, 2, 0};
    // Both arrays are indexed by handle number. Handle 4, for example, reports setting 0, the
    // length, then setting 2, the notch width, whose upper limit has just moved.
    static const int dependent[5] = {-1, 1, 3, 0, 2};
    if (k >= 1 && k <= 4)
        notifyMoved(own[k], dependent[k]);
    return true;
}

void CIndentation::getContentBounds(QPointF &min, QPointF &max)
{
    // The right and bottom bounds come from the handles, which reach past the block's edges.
    const QRectF r = rectOf(QStringLiteral("rect1"));
    QZoSvgNode *c2 = node(QStringLiteral("control_2"));
    QZoSvgNode *c4 = node(QStringLiteral("control_4"));
    min = r.topLeft();
    max = QPointF(c4 ? c4->bounds().right() : r.right(), c2 ? c2->bounds().bottom() : r.bottom());
}

// ---- ramp ----

CSkateboard::CSkateboard(CSVGObj *owner) : CShapedBlock(owner)
{
}

QString CSkateboard::getSVG()
{
    // The circle and the second rectangle share x 110 as centre and left edge. The circle's left
    // part forms the curve and the rectangle clears everything to the right of it.
    return svgRoot(QStringLiteral("224.5px"), QStringLiteral("114.5px"), QStringLiteral("0 0 224.5 114.5"))
           + blockShape(QStringLiteral("rect"), QStringLiteral("rect1"), QStringLiteral("x=\"0\" y=\"0\" width=\"220\" height=\"110\""),
                        QStringLiteral("#BCBEC0"))
           + blockShape(QStringLiteral("circle"), QStringLiteral("circle_1"), QStringLiteral("cx=\"110\" cy=\"0\" r=\"40\""),
                        QStringLiteral("#FFFFFF"))
           + blockShape(QStringLiteral("rect"), QStringLiteral("rect2"), QStringLiteral("x=\"110\" y=\"-1\" width=\"110\" height=\"41\""),
                        QStringLiteral("#FFFFFF"))
           + outlinePath() + roundControl(QStringLiteral("control_1"), 105.5, 35.5, 9, QStringLiteral("y_from=\"-4.5\" y_to=\"1000\""))
           + roundControl(QStringLiteral("control_2"), 105.5, 105.5, 9, QStringLiteral("y_from=\"0\" y_to=\"1000\""))
           + roundControl(QStringLiteral("control_3"), 215.5, 35.5, 9, QStringLiteral("x_from=\"0\" x_to=\"1000\"")) + QStringLiteral("</svg>");
}

QVector<CShapedBlock::Setting> CSkateboard::settings() const
{
    // The last setting is inverted because its handle measures downwards: raising the handle makes
    // the cut shallower and the reading larger.
    return {{QStringLiteral("idWPosValue"), QStringLiteral("IDS_PHYSICSOBJ_LENGTH"), 3, true, true, false},
            {QStringLiteral("idHPosValue"), QStringLiteral("IDS_PHYSICSOBJ_THICKNESS"), 2, false, true, false},
            {QStringLiteral("idPosValue"), QStringLiteral("IDS_PHYSICSOBJ_SKATEBOARD_HEIGHT"), 1, false, false, true}};
}

QStringList CSkateboard::shapes() const
{
    return {QStringLiteral("rect1"), QStringLiteral("rect2"), QStringLiteral("circle_1")};
}

QPainterPath CSkateboard::outline()
{
    QPainterPath block, step, curve;
    block.addRect(rectOf(QStringLiteral("rect1")));
    step.addRect(rectOf(QStringLiteral("rect2")));
    QZoSvgNode *circle = node(QStringLiteral("circle_1"));
    const double r = attr(circle, "r");
    curve.addEllipse(QPointF(attr(circle, "cx"), attr(circle, "cy")), r, r);
    // With the drawn sizes the block keeps its full height up to x 70, curves down to y 40 at x
    // 110 and runs level from there to the right end.
    return block.subtracted(step).subtracted(curve);
}

void CSkateboard::onSVGLoaded(bool, bool)
{
    if (QZoSvgNode *path = node(QStringLiteral("path")))
        m_fillColor = path->fill().color();
    // The thickness must be known before the loop, since moving handle 2 shifts the block by the
    // difference from it. Here the difference is 0 and the left edge stays put.
    m_dThickness = attr(node(QStringLiteral("rect1")), "height");
    for (int k = 1; k <= 3; ++k) {
        if (QZoSvgNode *control = node(QStringLiteral("control_%1").arg(k)))
            updateSVG(control, QPointF(0, 0), false);
    }
}

void CSkateboard::onRecordLoaded()
{
    // The thickness last applied is the stored block's.
    const double h = attr(node(QStringLiteral("rect1")), "height");
    // Without this, the next thickness change would be compared with an older block and move the
    // left edge by the wrong amount.
    if (std::isfinite(h))
        m_dThickness = h;
}

bool CSkateboard::updateSVG(QZoSvgNode *control, QPointF, bool fit)
{
    if (!control)
        return false;
    QZoSvgNode *block = node(QStringLiteral("rect1"));
    QZoSvgNode *step = node(QStringLiteral("rect2"));
    QZoSvgNode *circle = node(QStringLiteral("circle_1"));
    QZoSvgNode *c1 = node(QStringLiteral("control_1"));
    QZoSvgNode *c2 = node(QStringLiteral("control_2"));
    QZoSvgNode *c3 = node(QStringLiteral("control_3"));
    const int k = controlNumber(control);
    const double top = attr(block, "y");
    if (k == 1) {
        const double depth = control->bounds().center().y() - top;
        // The step starts one unit above the block, so it needs one more unit of height to end
        // level with the circle: at depth 40 it runs from -1 to 40.
        setAttr(step, "height", depth + 1);
        setAttr(circle, "r", depth);
        if (c3)
            setAttr(c3, "y", control->bounds().top() - top);
    } else if (k == 2) {
        const double h = control->bounds().center().y() - top;
        // A thicker block also grows to the left while its right end stays at handle 3. Going from
        // 110 to 120 moves x from 0 to -10 and makes the width 220 + 10 = 230. The x must be
        // written first, because the width is worked out from it.
        const double d = h - m_dThickness;
        if (std::isfinite(h))
            m_dThickness = h;
        setAttr(block, "height", h);
        setAttr(block, "x", attr(block, "x") - d);
        if (c3)
            setAttr(block, "width", c3->bounds().center().x() - attr(block, "x"));
    } else if (k == 3) {
        // The block ends at the handle's centre, but the step runs on to the handle's right edge,
        // so the cut passes fully through the block's end.
        setAttr(block, "width", control->bounds().center().x() - attr(block, "x"));
        if (c2)
            setAttr(step, "width", control->bounds().right() - c2->bounds().center().x());
    }
    if (c1 && c2 && c3) {
        // The one-unit gaps keep the ramp handle above the thickness handle, so some floor is left
        // under the curve.
        setAttr(c1, "y_to", c2->bounds().top() - 1);
        setAttr(c2, "y_from", c1->bounds().top() + 1);
        setAttr(c3, "x_from", c1->bounds().left());
    }
    rebuildPath();
    fitToContent(fit);
    updateItem();
    static const int own[4] = {-1, 2, 1, 0};
    // Changing the length alters no other handle's range, so handle 3 has no dependent setting.
    static const int dependent[4] = {-1, 1, 2, -1};
    if (k >= 1 && k <= 3)
        notifyMoved(own[k], dependent[k]);
    return true;
}

void CSkateboard::getContentBounds(QPointF &min, QPointF &max)
{
    // Left and top follow the block, whose x can move when the thickness changes.
    const QRectF r = rectOf(QStringLiteral("rect1"));
    QZoSvgNode *c2 = node(QStringLiteral("control_2"));
    QZoSvgNode *c3 = node(QStringLiteral("control_3"));
    min = r.topLeft();
    max = QPointF(c3 ? c3->bounds().right() : r.right(), c2 ? c2->bounds().bottom() : r.bottom());
}

// The force diagram and the hooked weight.

#include "plugins/labrig/forces/Forces.h"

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

// Draws two adjustable physics figures, a body with up to eight force arrows and a weight with one
// or two hooks, and registers both under their numbers while static objects are built. In each
// class getSVG supplies the markup, and the load hooks and attribute changes lead into updateSVG,
// which derives the geometry from the handles and then refits and refreshes the item. The force
// figure adds the visible forces into a resultant and its opposite; its recorded arrow lengths
// must stay in step with the drawn heads. The weight grows symmetrically about its middle.
// Settings and the 2804/2805 save and restore pair work through the same attributes and handles.
const CApparatusRegistration forceRegistration(200, &createApparatus<CForce>);
const CApparatusRegistration hookCodeRegistration(207, &createApparatus<CHookCode>);

// These ids are written by the GetSettingArray methods and looked up by the SetSettingArray
// methods; a setting whose id does not match is passed over.
const QString kForceCountId = QStringLiteral("idForceCount");
const QString kForceColourId = QStringLiteral("idForceColor");
const QString kWeightHookId = QStringLiteral("idHookCount");
const QString kWeightWidthId = QStringLiteral("idWPosValue");
const QString kWeightHeightId = QStringLiteral("idHPosValue");
// The arrow head's tip lies this far beyond its shaft's recorded length.
constexpr double kTipBeyond = 1;
// The shaft ends this far before the point it is laid out to.
constexpr double kShaftShort = 8;

// The arrow is drawn flat along +x from the origin, and only the group's rotate_angle turns it, so
// length changes are plain x shifts. The tip must stay the first polygon point because
// onRecordLoaded reads it. At 68 it lies kTipBeyond past the shaft's end at 67.
QString arrow(int k, const QString &colour)
{
    return QStringLiteral("<g id=\"rotate_%1\" rotate_x=\"0\" rotate_y=\"0\" rotate_from=\"-180\" rotate_to=\"180\" "
                          "rotate_angle=\"0\">"
                          "<line id=\"line_%1\" x1=\"0\" y1=\"0\" x2=\"67\" y2=\"0\" stroke=\"%2\" stroke-width=\"10\"/>"
                          "<polygon id=\"path_%1\" points=\"68,0 56,8 56,-8\" fill=\"%2\" stroke=\"%2\" "
                          "stroke-width=\"1\"/></g>")
        .arg(k)
        .arg(colour);
}

} // namespace

// ---- force diagram ----

CForce::CForce(CSVGObj *owner) : CBasic(owner)
{
    m_bOptionA = false;
    m_bOptionB = false;
    m_bOptionE = true;
}

QString CForce::getSVG()
{
    QString svg = QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"288px\" height=\"238px\" "
                                 "viewBox=\"-140 -90 288 238\">");
    // Arrow 9 serves the resultant and arrow 10 the balancing force. They come first in the markup
    // so that the black arrows paint over them; with a single force the resultant coincides with
    // that force's arrow.
    svg += arrow(9, QStringLiteral("#0000FF")) + arrow(10, QStringLiteral("#FF0000"));
    for (int k = 1; k <= kTips; ++k)
        svg += arrow(k, QStringLiteral("#000000"));
    svg += QStringLiteral("<line id=\"line_dot1\" x1=\"0\" y1=\"0\" x2=\"0\" y2=\"0\" stroke=\"#FF0000\" stroke-width=\"2\"/>"
                          "<line id=\"line_dot2\" x1=\"0\" y1=\"0\" x2=\"0\" y2=\"0\" stroke=\"#FF0000\" stroke-width=\"2\"/>"
                          "<rect id=\"rect1\" x=\"-6\" y=\"-6\" width=\"12\" height=\"12\" fill=\"#F6683F\" "
                          "stroke=\"#000000\" stroke-width=\"0.5\"/>");
    // One start position per handle, in handle order: entry 0 belongs to control_1 and so to arrow
    // 1.
    const QPointF at[kTips] = {{100, 2}, {100, 50}, {100, 100}, {-100, 2}, {-100, 50}, {-100, 100}, {-100, -50}, {100, -50}};
    for (int k = 1; k <= kTips; ++k)
        svg += roundControl(QStringLiteral("control_%1").arg(k), at[k - 1].x(), at[k - 1].y(), 8,
                            QStringLiteral("x_from=\"-1000\" x_to=\"1000\" y_from=\"-1000\" y_to=\"1000\""), 4);
    return svg + QStringLiteral("</svg>");
}

void CForce::initAttributes()
{
    // Clearing first lets the method run again without keeping earlier values.
    m_attributes.clear();
    addAttribute(kCount, DT_INT, QStringLiteral("IDS_Toolbar_Panel_Resilience1"), QColor(0, 0, 0, 255), false, 1);
    addAttribute(kColour, DT_COLOR, QStringLiteral("IDS_SVG_PENCOLOR"), QColor(0, 0, 0, 255), false, 0);
}

QByteArray CForce::getIntPropExtra()
{
    // Before the handles are loaded the list is empty, so the template's own number of tips is
    // used instead.
    const int n = m_controlPoints.isEmpty() ? kTips : m_controlPoints.size();
    QByteArray extra;
    QDataStream out(&extra, QIODevice::WriteOnly);
    // The item count and a zero come before the texts. The texts run from "1", so the item at
    // index 0 means one force, which matches the + 1 in applyIntAttributes.
    out << qint32(n) << qint32(0);
    for (int k = 1; k <= n; ++k)
        out << QString::number(k);
    return extra;
}

void CForce::onSVGLoaded(bool, bool)
{
    for (const QString &id : {QStringLiteral("line_dot1"), QStringLiteral("line_dot2")}) {
        if (QZoSvgNode *n = node(id))
            n->setSwitchA(true);
    }
    // Two more entries than there are handles: the last two belong to the resultant and the
    // balancing arrow. A missing shaft still adds a 0, so that an index keeps pointing at its own
    // arrow.
    m_arrowLengths.clear();
    for (int k = 1; k <= m_controlPoints.size() + 2; ++k) {
        QZoSvgNode *shaft = node(strokeId(QStringLiteral("line"), k));
        m_arrowLengths.append(shaft ? shaft->numAttribute(QStringLiteral("x2")) - shaft->numAttribute(QStringLiteral("x1")) : 0);
    }
}

// The shaft cannot give the length back, since pointArrow draws it kShaftShort short. For a target
// 100 away the shaft ends at 92 and the tip stands at 101; 101 - 1 restores the 100, while the
// shaft would give 92 and the next head shift would be 8 too long. It needs the list that
// onSVGLoaded fills.
void CForce::onRecordLoaded()
{
    // The stored heads stand where their shafts' lengths put them.
    for (int k = 1; k <= m_arrowLengths.size(); ++k) {
        QZoSvgNode *head = node(strokeId(QStringLiteral("path"), k));
        const QPolygonF points = head ? head->points() : QPolygonF();
        if (!points.isEmpty() && std::isfinite(points.first().x()))
            m_arrowLengths[k - 1] = points.first().x() - kTipBeyond;
    }
}

void CForce::applyIntAttributes(bool flag)
{
    // The attribute holds a list index, so value 0 means one force and value 1 means two.
    const int n = m_attributes.value(kCount).nValue + 1;
    m_nForceCount = n;
    // Visibility has to be settled before the updates below, because updateSVG adds up only the
    // visible handles.
    setForceCount(n);
    // The loop runs over its own copy of the list, so it does not depend on m_controlPoints
    // staying unchanged during updateSVG.
    const QList<QZoSvgNode *> controls = m_controlPoints;
    for (QZoSvgNode *control : controls)
        updateSVG(control, QPointF(0, 0), flag);
}

// The loop ends at the number of handles, so the resultant and the balancing arrow keep the blue
// and red of the template.
void CForce::applyColorAttributes(bool)
{
    const QColor c = m_attributes.value(kColour).clrValue;
    for (int k = 1; k <= m_controlPoints.size(); ++k) {
        QZoSvgNode *shaft = node(strokeId(QStringLiteral("line"), k));
        QZoSvgNode *head = node(strokeId(QStringLiteral("path"), k));
        if (!shaft || !head)
            continue;
        shaft->setStrokeColor(c);
        head->setStrokeColor(c);
        head->setFill(QBrush(c));
    }
}

// Shows the first n arrows with their handles and hides the rest; an n above the number of handles
// shows them all. The two helper lines appear for exactly two forces, the one case in which
// updateSVG lays them out.
void CForce::setForceCount(int n)
{
    for (int i = 0; i < m_controlPoints.size(); ++i) {
        if (QZoSvgNode *group = node(strokeId(QStringLiteral("rotate"), i + 1)))
            group->setVisible(i < n);
        m_controlPoints.at(i)->setVisible(i < n);
    }
    m_nForceCount = n;
    for (const QString &id : {QStringLiteral("line_dot1"), QStringLiteral("line_dot2")}) {
        if (QZoSvgNode *line = node(id))
            line->setVisible(n == 2);
    }
}

// Lays out one arrow by length and angle separately: shaft and head are stretched along the
// unturned x axis, then the group is rotated. The index counts from 0 while the node ids count
// from 1, so index 8 is arrow 9.
void CForce::pointArrow(QPointF target, int index)
{
    QZoSvgNode *shaft = node(strokeId(QStringLiteral("line"), index + 1));
    QZoSvgNode *head = node(strokeId(QStringLiteral("path"), index + 1));
    QZoSvgNode *group = node(strokeId(QStringLiteral("rotate"), index + 1));
    if (!shaft || index < 0 || index >= m_arrowLengths.size())
        return;
    // Angle and distance are both taken from the shaft's fixed start point, which the method never
    // moves.
    const QPointF start(shaft->numAttribute(QStringLiteral("x1")), shaft->numAttribute(QStringLiteral("y1")));
    const double angle = pointAngle(start, target, ApparatusRest::Right);
    // A tip on its start point gives no direction: the arrow stays as it was.
    if (!std::isfinite(angle))
        return;
    const double D = getDistance(start.x(), start.y(), target.x(), target.y());
    shaft->setNumAttribute(QStringLiteral("x2"), start.x() + D - kShaftShort);
    // The head moves by the difference from the last length, not to an absolute place. From 67 to
    // 100 it shifts by 33, which puts the tip at 101 and the head's back at 89, so the shaft's end
    // at 92 is hidden inside it.
    if (head)
        head->translate(QPointF(D - m_arrowLengths.at(index), 0));
    // This must follow the head's shift and happen on each change, or the next difference would
    // start from a stale length.
    m_arrowLengths[index] = D;
    if (group)
        group->setNumAttribute(QStringLiteral("rotate_angle"), angle);
}

// Uses the handle's present centre, so the drag delta is not needed. A node that is not a force
// handle moves no force arrow, but the resultant and the balance are still recomputed.
bool CForce::updateSVG(QZoSvgNode *control, QPointF, bool fit)
{
    if (!control)
        return false;
    const int index = m_controlPoints.indexOf(control);
    if (index >= 0)
        pointArrow(control->bounds().center(), index);
    QZoSvgNode *body = node(QStringLiteral("rect1"));
    const QPointF O = body ? body->bounds().center() : QPointF();
    // The sum starts at the body's centre O and adds each visible tip's offset from it. With O at
    // (0,0) and tips at (100,2) and (100,50), R becomes (200,52).
    QPointF R = O;
    for (QZoSvgNode *tipNode : qAsConst(m_controlPoints)) {
        if (tipNode->isVisible())
            R += tipNode->bounds().center() - O;
    }
    m_ptResultant = R;
    // R mirrored through O: the force that would cancel the sum. For R = (200,52) and O = (0,0) it
    // is (-200,-52).
    m_ptBalance = 2 * O - R;
    const int n = m_controlPoints.size();
    // With n handles, indexes n and n + 1 are the two extra arrows after the forces.
    pointArrow(m_ptResultant, n);
    pointArrow(m_ptBalance, n + 1);
    // For two forces the lines from both tips to R complete the parallelogram, for example (100,2)
    // to (200,52) and (100,50) to (200,52). They lie outside the rotated groups and so take plain
    // diagram coordinates.
    if (m_nForceCount == 2 && n >= 2) {
        const QString dots[] = {QStringLiteral("line_dot1"), QStringLiteral("line_dot2")};
        for (int k = 0; k < 2; ++k) {
            QZoSvgNode *line = node(dots[k]);
            if (!line)
                continue;
            const QPointF from = m_controlPoints.at(k)->bounds().center();
            line->setNumAttribute(QStringLiteral("x1"), from.x());
            line->setNumAttribute(QStringLiteral("y1"), from.y());
            line->setNumAttribute(QStringLiteral("x2"), R.x());
            line->setNumAttribute(QStringLiteral("y2"), R.y());
        }
    }
    // Comes last because getContentBounds reads the stored resultant and balance points, which
    // must be current by then.
    fitToContent(fit);
    updateItem();
    return true;
}

// Hidden handles do not count, but the resultant and the balance do, since they can reach well
// beyond the handles: R = (200,52) needs x from -240 to 240 with the margin.
void CForce::getContentBounds(QPointF &min, QPointF &max)
{
    for (QZoSvgNode *control : qAsConst(m_controlPoints)) {
        if (control->isVisible()) {
            const QRectF b = control->bounds();
            widenBy(min, max, b.topLeft());
            widenBy(min, max, b.bottomRight());
        }
    }
    widenBy(min, max, m_ptResultant);
    widenBy(min, max, m_ptBalance);
    // The margin leaves room for line width and arrow heads around points that are only centres or
    // tips. The body is added afterwards and gets no margin of its own.
    min -= QPointF(40, 40);
    max += QPointF(40, 40);
    if (QZoSvgNode *body = node(QStringLiteral("rect1"))) {
        const double x = body->numAttribute(QStringLiteral("x")), y = body->numAttribute(QStringLiteral("y"));
        widenBy(min, max, QPointF(x, y));
        widenBy(min, max, QPointF(x + body->numAttribute(QStringLiteral("width")), y + body->numAttribute(QStringLiteral("height"))));
    }
}

bool CForce::GetSettingArray(QJsonArray &out)
{
    if (m_attributes.contains(kCount)) {
        QStringList items;
        for (int k = 1; k <= kTips; ++k)
            items << QString::number(k);
        out.append(CBaseObject::GetSettingJsonComboBox(kForceCountId, QStringLiteral("IDS_PHYSICSOBJ_FORCECOUNT"),
                                                       m_attributes.value(kCount).nValue, items, {}));
    }
    if (m_attributes.contains(kColour))
        out.append(colourEntry(kForceColourId, QStringLiteral("IDS_PHYSICSOBJ_FORCECOLOR"), kColour));
    return true;
}

bool CForce::SetSettingArray(QMap<QString, QString> &settings, bool bRecord, bool bUndo)
{
    // The value is the chosen list index, not the number of forces. Text that is no number becomes
    // 0 and so selects a single force.
    if (settings.contains(kForceCountId))
        setIntAttribute(kCount, settings.value(kForceCountId).toInt(), bRecord, bUndo);
    if (settings.contains(kForceColourId))
        setColourFromText(kColour, settings.value(kForceColourId), bRecord, bUndo);
    return true;
}

// The base class handles the id first; then 2804 keeps the present count and colour, and 2805 sets
// them back with both the record and the undo flag off.
bool CForce::SetAttribute(int id, QDataStream &stream, bool bRecord, bool bUndo)
{
    const bool done = CBasic::SetAttribute(id, stream, bRecord, bUndo);
    if (id == 2804) {
        if (m_attributes.contains(kCount))
            m_nSavedCount = m_attributes.value(kCount).nValue;
        if (m_attributes.contains(kColour))
            m_clrSaved = m_attributes.value(kColour).clrValue;
    } else if (id == 2805) {
        setIntAttribute(kCount, m_nSavedCount, false, false);
        setColourAttribute(kColour, m_clrSaved, false, false);
    }
    return done;
}

// ---- hooked weight ----

CHookCode::CHookCode(CSVGObj *owner) : CBasic(owner)
{
}

// The hooks start on the body's edges, at y = 16.09 and 16.09 + 27.805 = 43.895, so they must move
// with those edges. The single arg fills both %1 places, giving the hooks one shared style.
QString CHookCode::getSVG()
{
    const QString hook = QStringLiteral("fill=\"none\" stroke=\"#000000\" stroke-width=\"2\"");
    return QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"39px\" height=\"60px\" viewBox=\"0 0 39 60\">"
                          "<path id=\"path1\" d=\"M19.3,16.09 L19.3,9 C19.3,1.5 11,1.5 11,7\" %1/>"
                          "<path id=\"path2\" d=\"M19.3,43.895 L19.3,51 C19.3,58.5 27.6,58.5 27.6,53\" %1/>"
                          "<rect id=\"rect\" x=\"0.389\" y=\"16.09\" width=\"38.222\" height=\"27.805\" fill=\"#636262\" "
                          "stroke=\"#000000\" stroke-width=\"1\"/>"
                          "<rect id=\"control_1\" x=\"20\" y=\"39.184\" width=\"9\" height=\"9\" rx=\"4.5\" ry=\"4.5\" "
                          "fill=\"#1700FE\" y_from=\"-1000\" y_to=\"1000\"/>"
                          "<rect id=\"control_2\" x=\"34.223\" y=\"25.282\" width=\"9\" height=\"9\" rx=\"4.5\" ry=\"4.5\" "
                          "fill=\"#1700FE\" x_from=\"-1000\" x_to=\"1000\"/>"
                          "</svg>")
        .arg(hook);
}

QString CHookCode::getPropName(int id)
{
    return id == 5005 ? QStringLiteral("IDS_SVG_PHYSICAL_HOOK_WEIGHT_COLOR") : CBasic::getPropName(id);
}

void CHookCode::initAttributes()
{
    m_attributes.clear();
    addAttribute(kHook, DT_INT, QStringLiteral("IDS_SVG_PHYSICAL_HOOK"), QColor(0, 0, 0, 255), false, 0);
}

QByteArray CHookCode::getIntPropExtra()
{
    QByteArray extra;
    QDataStream out(&extra, QIODevice::WriteOnly);
    // The order of the texts fixes the meaning of the value: 0 is one end, 1 is two ends.
    out << qint32(2) << qint32(0) << QStringLiteral("IDS_SVG_PHYSICAL_HOOK_WITH_ONE_END")
        << QStringLiteral("IDS_SVG_PHYSICAL_HOOK_WITH_TWO_ENDS");
    return extra;
}

void CHookCode::applyIntAttributes(bool)
{
    const int value = m_attributes.value(kHook).nValue;
    // A value outside 0 and 1 leaves the hook state as it was. The top hook shows in either state,
    // and the bottom one in state 2.
    if (value == 0 || value == 1)
        m_nHookState = value + 1;
    if (QZoSvgNode *top = node(QStringLiteral("path1")))
        top->setVisible(true);
    if (QZoSvgNode *bottom = node(QStringLiteral("path2")))
        bottom->setVisible(m_nHookState == 2);
}

// A zero delta leaves the body's size alone, but it centres the width handle on the body and sets
// both drag limits from the loaded geometry.
void CHookCode::onSVGLoaded(bool, bool)
{
    for (const QString &id : {QStringLiteral("control_1"), QStringLiteral("control_2")}) {
        if (QZoSvgNode *control = node(id))
            updateSVG(control, QPointF(0, 0), false);
    }
}

// A drag changes the body on both sides, so its middle stays put. The dragged handle itself is not
// moved here, and a delta that is not finite leaves the body as it is.
bool CHookCode::updateSVG(QZoSvgNode *control, QPointF delta, bool fit)
{
    if (!control)
        return false;
    QZoSvgNode *top = node(QStringLiteral("path1"));
    QZoSvgNode *bottom = node(QStringLiteral("path2"));
    QZoSvgNode *rect = node(QStringLiteral("rect"));
    QZoSvgNode *height = node(QStringLiteral("control_1"));
    QZoSvgNode *width = node(QStringLiteral("control_2"));
    int index = -1;
    if (control == height && rect && std::isfinite(delta.y())) {
        index = 1;
        const double d = delta.y();
        if (top)
            top->translate(QPointF(0, -d));
        if (bottom)
            bottom->translate(QPointF(0, d));
        // The top edge rises by d and the height grows by 2d, so the bottom edge falls by d. For d
        // = 5, y goes from 16.09 to 11.09 and the height from 27.805 to 37.805, and each hook
        // follows its edge by 5.
        rect->setNumAttribute(QStringLiteral("y"), rect->numAttribute(QStringLiteral("y")) - d);
        rect->setNumAttribute(QStringLiteral("height"), rect->numAttribute(QStringLiteral("height")) + 2 * d);
        // Computed from the rectangle's new values, so this has to follow the two changes above.
        if (width)
            width->setNumAttribute(QStringLiteral("y"), rect->numAttribute(QStringLiteral("y"))
                                                            + rect->numAttribute(QStringLiteral("height")) * 0.5
                                                            - width->numAttribute(QStringLiteral("height")) * 0.5);
    } else if (control == width && rect && std::isfinite(delta.x())) {
        index = 0;
        const double d = delta.x();
        // The same symmetry sideways: for d = 10, x goes from 0.389 to -9.611 and the width from
        // 38.222 to 58.222, with the middle still at 19.5. The hooks therefore need no shift.
        rect->setNumAttribute(QStringLiteral("x"), rect->numAttribute(QStringLiteral("x")) - d);
        rect->setNumAttribute(QStringLiteral("width"), rect->numAttribute(QStringLiteral("width")) + 2 * d);
    }
    // The handles cannot pass the body's middle.
    if (rect && width)
        width->setNumAttribute(QStringLiteral("x_from"), rect->numAttribute(QStringLiteral("x"))
                                                             + rect->numAttribute(QStringLiteral("width")) * 0.5 + 2);
    // The width handle sits at the body's mid-height, so its centre serves as the upper limit
    // here; it must already have been recentred.
    if (height && width)
        height->setNumAttribute(QStringLiteral("y_from"), width->bounds().center().y());
    fitToContent(fit);
    updateItem();
    // Changes made by code are not reported back, and neither is an update from a node other than
    // the two handles.
    if (!m_bSettingByCode && index >= 0)
        notifySetting(index);
    return true;
}

// Sets the corners outright instead of widening them, and leaves them untouched if a node is
// missing. The right edge comes from the width handle, which overhangs the body. The bottom hook
// is measured without asking whether it shows, so changing the number of hooks does not by itself
// change the frame.
void CHookCode::getContentBounds(QPointF &min, QPointF &max)
{
    QZoSvgNode *rect = node(QStringLiteral("rect"));
    QZoSvgNode *top = node(QStringLiteral("path1"));
    QZoSvgNode *bottom = node(QStringLiteral("path2"));
    QZoSvgNode *width = node(QStringLiteral("control_2"));
    if (!rect || !top || !bottom || !width)
        return;
    min = QPointF(rect->numAttribute(QStringLiteral("x")) - 2, top->bounds().top() - 2);
    max = QPointF(width->bounds().right(), bottom->bounds().bottom());
}

// Setting numbers and handle numbers run crosswise: index 0 is the width, held by control_2, and
// index 1 is the height, held by control_1.
QString CHookCode::settingValue(int index)
{
    return index == 0 ? controlPercent(QStringLiteral("control_2"), true) : controlPercent(QStringLiteral("control_1"), false);
}

void CHookCode::notifySetting(int index)
{
    if (index == 0)
        notifyOneSetting(kWeightWidthId, settingValue(0));
    else if (index == 1)
        notifyOneSetting(kWeightHeightId, settingValue(1));
}

double CHookCode::getControlValue(int index)
{
    if (index == 0) {
        return controlValue(QStringLiteral("control_2"), true);
    }
    if (index == 1) {
        return controlValue(QStringLiteral("control_1"), false);
    }
    return 0;
}

// An index other than 0 or 1 does nothing here, just as getControlValue answers it with 0.
void CHookCode::setControlValue(int index, double value)
{
    if (index == 0)
        moveControl(QStringLiteral("control_2"), true, value, true, m_bSettingByCode);
    else if (index == 1)
        moveControl(QStringLiteral("control_1"), false, value, true, m_bSettingByCode);
}

bool CHookCode::GetSettingArray(QJsonArray &out)
{
    if (m_attributes.contains(kHook))
        out.append(CBaseObject::GetSettingJsonComboBox(kWeightHookId, QStringLiteral("IDS_PHYSICSOBJ_HOOKCOUNT"),
                                                       m_attributes.value(kHook).nValue,
                                                       {QStringLiteral("1"), QStringLiteral("2")}, {}));
    out.append(positionInput(kWeightWidthId, QStringLiteral("IDS_PHYSICSOBJ_LENGTH"), settingValue(0)));
    out.append(positionInput(kWeightHeightId, QStringLiteral("IDS_PHYSICSOBJ_HEIGHT"), settingValue(1)));
    return true;
}

bool CHookCode::SetSettingArray(QMap<QString, QString> &settings, bool bRecord, bool bUndo)
{
    if (settings.contains(kWeightHookId))
        setIntAttribute(kHook, settings.value(kWeightHookId).toInt(), bRecord, bUndo);
    // The panel works in percent, so the text is first turned into a handle value and then takes
    // the same path as a restore.
    if (settings.contains(kWeightWidthId)) {
        setControlValue(0, controlFromPercent(QStringLiteral("control_2"), true, settings.value(kWeightWidthId)));
    }
    if (settings.contains(kWeightHeightId)) {
        setControlValue(1, controlFromPercent(QStringLiteral("control_1"), false, settings.value(kWeightHeightId)));
    }
    return true;
}

// The size is kept as the two handle values rather than as percent texts, so 2805 can pass them
// straight to setControlValue.
bool CHookCode::SetAttribute(int id, QDataStream &stream, bool bRecord, bool bUndo)
{
    const bool done = CBasic::SetAttribute(id, stream, bRecord, bUndo);
    if (id == 2804) {
        m_nSavedHook = m_attributes.value(kHook).nValue;
        m_dSavedX = getControlValue(0);
        m_dSavedY = getControlValue(1);
    } else if (id == 2805) {
        setIntAttribute(kHook, m_nSavedHook, false, false);
        setControlValue(0, m_dSavedX);
        setControlValue(1, m_dSavedY);
    }
    return done;
}

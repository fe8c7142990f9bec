// The single pulley and the pulley blocks.

#include "plugins/labrig/forces/Pulleys.h"

#include "plugins/labrig/base/ApparatusRegistry.h"
#include "plugins/labrig/base/TemplateMarkup.h"

#include <framework/BaseObject.h>

#include <svgobj/SvgNode.h>

#include <QDataStream>
#include <QJsonArray>
#include <QJsonObject>

#include <cmath>
#include <limits>

using namespace TemplateMarkup;

namespace {

// Draws a single pulley and blocks of two or three wheels as SVG, and reshapes the drawing as
// handles are dragged. Each registration ties a type number to the class built for it. Once a
// drawing is loaded, onSVGLoaded stores the starting radii, which updateSVG later needs to scale
// the axles. Handle drags reach updateSVG as a delta; it edits the nodes, calls fitToContent and
// then reports the new size. Sizes set from the settings go through setControlValue and
// moveControl instead, and m_bSettingByCode tells updateSVG when to stay silent.
const CApparatusRegistration pulleyRegistration(204, &createApparatus<CPulley>);
const CApparatusRegistration pulleyGroupRegistration(205, &createApparatus<CPulleyGroup>);
const CApparatusRegistration pulleyGroup2Registration(206, &createApparatus<CPulleyGroup2>);

// GetSettingArray, SetSettingArray and the size notification must use the same key, or a value
// shown in the panel would not find its way back.
const QString kPulleyHookId = QStringLiteral("idHookCount");
const QString kPulleySizeId = QStringLiteral("idPosValue");
const QString kHookStroke = QStringLiteral("fill=\"none\" stroke=\"#000000\" stroke-width=\"3\"");
const QString kWheelStyle = QStringLiteral("fill=\"#BCBEC0\" stroke=\"#000000\" stroke-width=\"2\"");
const QString kBarStyle = QStringLiteral("stroke=\"#6d6e71\" stroke-width=\"8\"");

// Wheel, axle and handle ids count from 1, while the block code's loops and vectors count from 0,
// hence the k + 1 in its calls.
QString wheelId(int k)
{
    return QStringLiteral("bigcircle%1").arg(k);
}

QString axleId(int k)
{
    return QStringLiteral("smallcircle%1").arg(k);
}

QString controlId(int k)
{
    return QStringLiteral("control_%1").arg(k);
}

// A straight stem of 16.8 units, then a curve to the left. The 1.5 and 10 are absolute heights, so
// only the stem follows y: with y = 30.789 it ends at 13.989 and the curve comes down again to 10.
QString topHook(double x, double y)
{
    return QStringLiteral("<path id=\"path1\" d=\"M%1,%2 L%1,%3 C%1,%4 %5,%4 %5,%6\" %7/>")
        .arg(x)
        .arg(y)
        .arg(y - 16.8)
        .arg(1.5)
        .arg(x - 13.2)
        .arg(10)
        .arg(kHookStroke);
}

// Here each height is relative to y, so the hook can hang at the end of a bar of any length. For y
// = 165.5 the stem ends at 182, the curve's control points lie at 195 and the tip at 186.5,
// curving to the right.
QString bottomHook(double x, double y)
{
    return QStringLiteral("<path id=\"path2\" d=\"M%1,%2 L%1,%3 C%1,%4 %5,%4 %5,%6\" %7/>")
        .arg(x)
        .arg(y)
        .arg(y + 16.5)
        .arg(y + 29.5)
        .arg(x + 13.2)
        .arg(y + 21)
        .arg(kHookStroke);
}

QString circle(const QString &id, double cx, double cy, double r)
{
    return QStringLiteral("<circle id=\"%1\" cx=\"%2\" cy=\"%3\" r=\"%4\" %5/>").arg(id).arg(cx).arg(cy).arg(r).arg(kWheelStyle);
}

// The order of the two labels matters: the first belongs to the stored hook value 0 and the second
// to 1, as applyIntAttributes reads them.
QByteArray hookChoices(const QString &first, const QString &second)
{
    QByteArray extra;
    QDataStream out(&extra, QIODevice::WriteOnly);
    out << qint32(2) << qint32(0) << first << second;
    return extra;
}

// An empty result means "no special label", and the callers then ask CBasic.
QString pulleyPropName(int id)
{
    return id == 5005 ? QStringLiteral("IDS_SVG_PHYSICAL_PULLEY_COLOR") : QString();
}

// One wheel of a block: centre, radius, the axle's centre and radius, the
// handle (centred on the axle, where a load puts it).
struct Wheel
{
    // The axle has a centre of its own because the lower wheels' axles sit slightly off the
    // wheel's: 185.174 against 184.67 in the two-wheel block.
    double cy, r, axleCy, axleR;
    // These numbers are the corner of the handle's box, not its middle: 180.674 plus half of 9
    // gives 185.174, the axle's centre, which is also what centreLowerHandles aims for.
    QPointF handle;
};

// SVG paints in document order, so the bar comes first, the wheels cover it and the handles end up
// on top. barEnd lies a little beyond hookY (223.646 against 221.289), so the bar and the hook's
// stem overlap without a gap.
QString blockTemplate(double height, const QVector<Wheel> &wheels, double hookY, double barEnd)
{
    const double x = 51.209;
    QString svg = QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"105.917px\" height=\"%1px\" "
                                 "viewBox=\"0 0 105.917 %1\">")
                      .arg(height);
    svg += QStringLiteral("<line id=\"line_1\" x1=\"%1\" y1=\"28.717\" x2=\"%1\" y2=\"%2\" %3/>").arg(x).arg(barEnd).arg(kBarStyle);
    svg += topHook(x, 30.789);
    for (int k = 0; k < wheels.size(); ++k) {
        svg += circle(wheelId(k + 1), x, wheels[k].cy, wheels[k].r);
        svg += circle(axleId(k + 1), x, wheels[k].axleCy, wheels[k].axleR);
    }
    svg += bottomHook(x, hookY);
    // The lower limit 46.709 is the axis at 51.209 less half a handle, so at that limit the
    // handle's middle is on the axis and the wheel has shrunk to about nothing.
    for (int k = 0; k < wheels.size(); ++k)
        svg += roundControl(controlId(k + 1), wheels[k].handle.x(), wheels[k].handle.y(), 9,
                           QStringLiteral("x_from=\"46.709\" x_to=\"200\""));
    return svg + QStringLiteral("</svg>");
}

} // namespace

// ---- single pulley ----

CPulley::CPulley(CSVGObj *owner) : CBasic(owner)
{
}

// The bar and both hooks are inside rotate1, which turns about the wheel's centre; the wheel, the
// axle and the handles are outside it and must be moved separately. The bar is two lines meeting
// near the centre so that the lower half can be hidden with its hook.
QString CPulley::getSVG()
{
    return QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"105.917px\" height=\"196.289px\" "
                          "viewBox=\"0 0 105.917 196.289\">"
                          "<g id=\"rotate1\" rotate_x=\"51.612\" rotate_y=\"98.146\" rotate_from=\"-180\" "
                          "rotate_to=\"180\" rotate_angle=\"0\">"
                          "<line id=\"line_1\" x1=\"51.612\" y1=\"28.717\" x2=\"51.612\" y2=\"97.1815\" %1/>"
                          "<line id=\"line_2\" x1=\"51.612\" y1=\"97.1815\" x2=\"51.612\" y2=\"165.646\" %1/>")
               .arg(kBarStyle)
           + topHook(51.209, 30.789) + bottomHook(51.209, 165.5) + QStringLiteral("</g>")
           + circle(wheelId(1), 51.612, 98.146, 50.209) + circle(axleId(1), 51.612, 98.146, 6.344)
           + roundControl(controlId(1), 96.917, 93.674, 9, QStringLiteral("x_from=\"47.112\" x_to=\"300\""))
           + roundControl(controlId(2), 47.112, 28.718, 9,
                         QStringLiteral("x_from=\"-1000\" x_to=\"1000\" y_from=\"-1000\" y_to=\"1000\""))
           + QStringLiteral("</svg>");
}

QString CPulley::getPropName(int id)
{
    const QString label = pulleyPropName(id);
    return label.isEmpty() ? CBasic::getPropName(id) : label;
}

void CPulley::initAttributes()
{
    m_attributes.clear();
    addAttribute(kHook, DT_INT, QStringLiteral("IDS_SVG_PHYSICAL_HOOK"), QColor(0, 0, 0, 255), false, 1);
}

QByteArray CPulley::getIntPropExtra()
{
    return hookChoices(QStringLiteral("IDS_SVG_PHYSICAL_HOOK_WITH_ONE_END"), QStringLiteral("IDS_SVG_PHYSICAL_HOOK_WITH_TWO_ENDS"));
}

// The stored value is a choice index: 0 becomes state 1 (upper hook) and 1 becomes state 2 (both
// hooks). Another value leaves the last state in force.
void CPulley::applyIntAttributes(bool)
{
    const int value = m_attributes.value(kHook).nValue;
    if (value == 0 || value == 1)
        m_nHookState = value + 1;
    setHookState(m_nHookState);
}

// The upper hook and half-bar show in both states; state 2 adds the lower pair. Other states
// change nothing. The stored attribute is not written here, so the next applyIntAttributes with a
// value of 0 or 1 overrides a state set directly.
void CPulley::setHookState(int state)
{
    if (state != 1 && state != 2)
        return;
    m_nHookState = state;
    for (const QString &id : {QStringLiteral("path1"), QStringLiteral("line_1")}) {
        if (QZoSvgNode *n = node(id))
            n->setVisible(true);
    }
    for (const QString &id : {QStringLiteral("path2"), QStringLiteral("line_2")}) {
        if (QZoSvgNode *n = node(id))
            n->setVisible(state == 2);
    }
}

// The radii read here are the base for the wheel-to-axle ratio, so they must be taken before a
// drag changes them. The two zero-delta calls at the end bring the angle, handle and fit into line
// with the drawing.
void CPulley::onSVGLoaded(bool, bool)
{
    m_dAngle = 0;
    QZoSvgNode *wheel = node(wheelId(1));
    QZoSvgNode *axle = node(axleId(1));
    QZoSvgNode *turn = node(controlId(2));
    m_dWheelRadius0 = wheel ? wheel->numAttribute(QStringLiteral("r")) : 0;
    m_dAxleRadius0 = axle ? axle->numAttribute(QStringLiteral("r")) : 0;
    // The vertical distance is enough because the bar is taken to be upright at this point;
    // onRecordLoaded needs the full distance, as a stored bar may be turned.
    m_dHandleDist = turn && wheel ? std::abs(turn->bounds().center().y() - wheel->numAttribute(QStringLiteral("cy"))) : 0;
    if (QZoSvgNode *group = node(QStringLiteral("rotate1")))
        group->setNumAttribute(QStringLiteral("rotate_angle"), 0);
    if (QZoSvgNode *control = node(controlId(1)))
        updateSVG(control, QPointF(0, 0), false);
    if (turn)
        updateSVG(turn, QPointF(0, 0), false);
}

void CPulley::onRecordLoaded()
{
    // The bar's turn and the handle's reach are those of the stored drawing.
    QZoSvgNode *group = node(QStringLiteral("rotate1"));
    QZoSvgNode *wheel = node(wheelId(1));
    QZoSvgNode *turn = node(controlId(2));
    const double degrees = group ? group->numAttribute(QStringLiteral("rotate_angle"), 0) : 0;
    // The drawing holds degrees and m_dAngle holds radians, so 90 becomes about 1.571. A value
    // that is not finite counts as upright.
    m_dAngle = std::isfinite(degrees) ? degrees * kPi / 180 : 0;
    if (turn && wheel) {
        const QPointF c = turn->bounds().center();
        const double reach = std::hypot(c.x() - wheel->numAttribute(QStringLiteral("cx")),
                                        c.y() - wheel->numAttribute(QStringLiteral("cy")));
        if (std::isfinite(reach))
            m_dHandleDist = reach;
    }
}

// The size handle changes the radius by the horizontal drag d and lengthens the bar by d at both
// ends. The turning handle changes the angle alone. Other controls cause just a refit and redraw.
bool CPulley::updateSVG(QZoSvgNode *control, QPointF delta, bool fit)
{
    if (!control)
        return false;
    QZoSvgNode *wheel = node(wheelId(1));
    QZoSvgNode *axle = node(axleId(1));
    QZoSvgNode *top = node(QStringLiteral("path1"));
    QZoSvgNode *bottom = node(QStringLiteral("path2"));
    QZoSvgNode *upper = node(QStringLiteral("line_1"));
    QZoSvgNode *lower = node(QStringLiteral("line_2"));
    QZoSvgNode *turn = node(controlId(2));
    const double d = delta.x();
    if (control->id() == QLatin1String("control_1") && wheel && std::isfinite(d)) {
        // The hooks move straight up and down even on a turned bar, because they are inside
        // rotate1 and its rotation is applied on top.
        if (top)
            top->translate(QPointF(0, -d));
        if (bottom)
            bottom->translate(QPointF(0, d));
        const double r = wheel->numAttribute(QStringLiteral("r")) + d;
        wheel->setNumAttribute(QStringLiteral("r"), std::max(0.0, r));
        // The axle keeps its starting proportion to the wheel: with d = 10 the wheel goes from
        // 50.209 to 60.209 and the axle from 6.344 to about 7.608. If the starting radii are 0 the
        // division gives no finite number, and the axle is left as it is.
        const double axleR = r / m_dWheelRadius0 * m_dAxleRadius0;
        if (axle && std::isfinite(axleR))
            axle->setNumAttribute(QStringLiteral("r"), std::max(0.0, axleR));
        if (upper)
            upper->setNumAttribute(QStringLiteral("y1"), upper->numAttribute(QStringLiteral("y1")) - d);
        if (lower)
            lower->setNumAttribute(QStringLiteral("y2"), lower->numAttribute(QStringLiteral("y2")) + d);
        // This handle is outside rotate1, so it has to be moved along the bar by hand. With y
        // pointing down, the bar's direction is (sin, -cos): (0, -1) when upright and (1, 0) at a
        // quarter turn clockwise.
        if (turn)
            turn->translate(QPointF(std::sin(m_dAngle) * d, -std::cos(m_dAngle) * d));
        // The stored reach must grow with the bar, or the next turn would pull the handle back to
        // the old distance.
        m_dHandleDist += d;
    } else if (control == turn && wheel) {
        // The handle's present centre gives the new angle. Straight above the wheel is 0; directly
        // to its right, dx is positive and dy is 0, which gives 90 degrees.
        const QPointF c = turn->bounds().center();
        const double dx = c.x() - wheel->numAttribute(QStringLiteral("cx"));
        const double dy = c.y() - wheel->numAttribute(QStringLiteral("cy"));
        // On the centre (or off the page's numbers) the bar keeps its turn.
        if (std::isfinite(dx) && std::isfinite(dy) && std::hypot(dx, dy) >= 1e-9)
            m_dAngle = std::atan2(dx, -dy);
        if (QZoSvgNode *group = node(QStringLiteral("rotate1")))
            group->setNumAttribute(QStringLiteral("rotate_angle"), m_dAngle * 180 / kPi);
        // The handle goes back onto the circle of radius m_dHandleDist, so dragging it nearer or
        // further does not change the bar's length. Half its width and height come off because x
        // and y are its corner.
        turn->setNumAttribute(QStringLiteral("x"), wheel->numAttribute(QStringLiteral("cx")) + std::sin(m_dAngle) * m_dHandleDist
                                                       - turn->numAttribute(QStringLiteral("width")) * 0.5);
        turn->setNumAttribute(QStringLiteral("y"), wheel->numAttribute(QStringLiteral("cy")) - std::cos(m_dAngle) * m_dHandleDist
                                                       - turn->numAttribute(QStringLiteral("height")) * 0.5);
    }
    fitToContent(fit);
    updateItem();
    // A size that arrives through setControlValue is not reported back while the flag is set;
    // turning the bar is not reported at all.
    if (control->id() == QLatin1String("control_1") && !m_bSettingByCode)
        notifySetting();
    return true;
}

// Combines the wheel, the size handle and the turned bar. If one of the needed nodes is missing,
// min and max keep the caller's values.
void CPulley::getContentBounds(QPointF &min, QPointF &max)
{
    QZoSvgNode *wheel = node(wheelId(1));
    QZoSvgNode *top = node(QStringLiteral("path1"));
    QZoSvgNode *bottom = node(QStringLiteral("path2"));
    QZoSvgNode *size = node(controlId(1));
    if (!wheel || !top || !bottom || !size)
        return;
    const double cx = wheel->numAttribute(QStringLiteral("cx"));
    const double cy = wheel->numAttribute(QStringLiteral("cy"));
    const double r = wheel->numAttribute(QStringLiteral("r"));
    // The hooks' reach along the bar, before the turn.
    const double L = (bottom->path().boundingRect().bottom() - top->path().boundingRect().top()) * 0.5 + 30;
    // The bar's two ends, L on either side of the centre. For L = 100 and a turn of 30 degrees, a
    // is 50 left of and about 86.6 above the centre, and b is its mirror point. Either can be the
    // outer one, depending on the angle, hence the min and max below.
    const QPointF a(cx - std::sin(m_dAngle) * L, cy - std::cos(m_dAngle) * L);
    const QPointF b(cx + std::sin(m_dAngle) * L, cy + std::cos(m_dAngle) * L);
    double lowX = std::min(a.x(), b.x()), highX = std::max(a.x(), b.x());
    double lowY = std::min(a.y(), b.y()), highY = std::max(a.y(), b.y());
    const QRectF hook = top->bounds();
    lowX = std::min(lowX, hook.left());
    highX = std::max(highX, hook.right());
    lowY = std::min(lowY, hook.top());
    highY = std::max(highY, bottom->bounds().bottom());
    min = QPointF(std::min(cx - r, lowX) - 2, std::min(cy - r, lowY));
    max = QPointF(std::max(size->bounds().right(), highX), std::max(cy + r, highY));
}

QString CPulley::settingValue()
{
    return controlPercent(controlId(1), true);
}

void CPulley::notifySetting()
{
    notifyOneSetting(kPulleySizeId, settingValue());
}

void CPulley::setControlValue(double x)
{
    moveControl(controlId(1), true, x, true, m_bSettingByCode);
}

bool CPulley::GetSettingArray(QJsonArray &out)
{
    if (m_attributes.contains(kHook))
        out.append(CBaseObject::GetSettingJsonComboBox(kPulleyHookId, QStringLiteral("IDS_PHYSICSOBJ_HOOKCOUNT"),
                                                       m_attributes.value(kHook).nValue,
                                                       {QStringLiteral("1"), QStringLiteral("2")}, {}));
    out.append(positionInput(kPulleySizeId, QStringLiteral("IDS_PHYSICSOBJ_PULLY_SIZE"), settingValue()));
    return true;
}

// Keys that are absent leave their setting alone. Text that is not a number becomes hook value 0,
// since toInt then returns 0.
bool CPulley::SetSettingArray(QMap<QString, QString> &settings, bool bRecord, bool bUndo)
{
    if (settings.contains(kPulleyHookId))
        setIntAttribute(kHook, settings.value(kPulleyHookId).toInt(), bRecord, bUndo);
    if (settings.contains(kPulleySizeId)) {
        setControlValue(controlFromPercent(controlId(1), true, settings.value(kPulleySizeId)));
    }
    return true;
}

// 2804 takes a snapshot of the hook choice and the size, and 2805 puts it back with both the
// record and undo flags off. Restoring before a snapshot would use the members' initial values.
// The size goes back through setControlValue so that hooks, bar and axle follow the wheel.
bool CPulley::SetAttribute(int id, QDataStream &stream, bool bRecord, bool bUndo)
{
    const bool done = CBasic::SetAttribute(id, stream, bRecord, bUndo);
    if (id == 2804) {
        m_nSavedHook = m_attributes.value(kHook).nValue;
        m_dSavedPos = controlValue(controlId(1), true);
    } else if (id == 2805) {
        setIntAttribute(kHook, m_nSavedHook, false, false);
        setControlValue(m_dSavedPos);
    }
    return done;
}

// ---- pulley blocks ----

CPulleyGroup::CPulleyGroup(CSVGObj *owner) : CPulleyGroup(owner, 2)
{
}

// The vectors get one entry for each wheel here, and the loops index them up to m_nWheels, so the
// count and the vector sizes must stay equal.
CPulleyGroup::CPulleyGroup(CSVGObj *owner, int wheels)
    : CBasic(owner), m_nWheels(wheels), m_wheelRadius0(wheels, 0), m_axleRadius0(wheels, 0), m_savedX(wheels, 0)
{
}

// The numbers leave a gap between the wheels: the upper one ends at 98.174 + 50.209 = 148.383 and
// the lower one starts at 184.67 - 24.619 = 160.051.
QString CPulleyGroup::getSVG()
{
    return blockTemplate(252.076,
                         {{98.174, 50.209, 98.174, 12.938, QPointF(96.917, 93.674)},
                          {184.67, 24.619, 185.174, 6.344, QPointF(71.689, 180.674)}},
                         221.289, 223.646);
}

QString CPulleyGroup::getPropName(int id)
{
    const QString label = pulleyPropName(id);
    return label.isEmpty() ? CBasic::getPropName(id) : label;
}

void CPulleyGroup::initAttributes()
{
    m_attributes.clear();
    addAttribute(kHook, DT_INT, QStringLiteral("IDS_SVG_PHYSICAL_HOOKS_AT_BOTH_ENDS"), QColor(0, 0, 0, 255), false, 1);
}

QByteArray CPulleyGroup::getIntPropExtra()
{
    return hookChoices(QStringLiteral("IDS_SVG_PHYSICAL_NO_HOOK"), QStringLiteral("IDS_SVG_PHYSICAL_HOOK_WITH_TWO_ENDS"));
}

// The hooks come as a pair: value 0 hides both and 1 shows both as state 2. The bar stays visible
// either way, and another value keeps the last state.
void CPulleyGroup::applyIntAttributes(bool)
{
    const int value = m_attributes.value(kHook).nValue;
    if (value == 0)
        m_nHookState = 0;
    else if (value == 1)
        m_nHookState = 2;
    if (m_nHookState > 2)
        return;
    for (const QString &id : {QStringLiteral("path1"), QStringLiteral("path2")}) {
        if (QZoSvgNode *n = node(id))
            n->setVisible(m_nHookState == 2);
    }
}

// Stores the radii that later resizing scales from. The zero-delta calls move no shapes, since
// updateSVG skips the geometry when d is 0; they refit, redraw and report the size.
void CPulleyGroup::onSVGLoaded(bool, bool)
{
    m_dGrowTop = m_dGrowBottom = 0;
    for (int k = 0; k < m_nWheels; ++k) {
        QZoSvgNode *wheel = node(wheelId(k + 1));
        QZoSvgNode *axle = node(axleId(k + 1));
        m_wheelRadius0[k] = wheel ? wheel->numAttribute(QStringLiteral("r")) : 0;
        m_axleRadius0[k] = axle ? axle->numAttribute(QStringLiteral("r")) : 0;
    }
    for (int k = 1; k <= 2; ++k) {
        if (QZoSvgNode *control = node(controlId(k)))
            updateSVG(control, QPointF(0, 0), false);
    }
}

// Starts at wheel 2, as the first wheel's centre does not move when it is resized. With an axle at
// 185.174 and a handle 9 high whose y is 190, the shift is 185.174 - 4.5 - 190 = -9.326. Handles
// without an axle are skipped.
void CPulleyGroup::centreLowerHandles()
{
    for (int k = 2; k <= m_nWheels; ++k) {
        QZoSvgNode *control = node(controlId(k));
        QZoSvgNode *axle = node(axleId(k));
        if (!control || !axle)
            continue;
        const double dy = axle->numAttribute(QStringLiteral("cy")) - control->numAttribute(QStringLiteral("height")) * 0.5
                          - control->numAttribute(QStringLiteral("y"));
        if (std::isfinite(dy))
            control->translate(QPointF(0, dy));
    }
    updateAllControlPoints();
}

// The handles are adjusted after the base class has succeeded, because their target positions come
// from the loaded axles.
bool CPulleyGroup::load(QDataStream &stream)
{
    const bool done = CBasic::load(stream);
    if (done)
        centreLowerHandles();
    return done;
}

bool CPulleyGroup::loadJson(QJsonObject &json)
{
    const bool done = CBasic::loadJson(json);
    if (done)
        centreLowerHandles();
    return done;
}

// The first wheel grows about a fixed centre, so both ends of the block move by d. A lower wheel
// keeps its top edge in place, so it moves down by d and all that lies below it moves by 2d.
// Horizontal positions of the other handles are not touched.
bool CPulleyGroup::updateSVG(QZoSvgNode *control, QPointF delta, bool fit)
{
    if (!control)
        return false;
    const double d = delta.x();
    // Stays -1 for a control that is not one of the wheel handles; the call then just refits and
    // redraws.
    int index = -1;
    for (int k = 1; k <= m_nWheels; ++k) {
        if (control->id() == controlId(k))
            index = k - 1;
    }
    QZoSvgNode *top = node(QStringLiteral("path1"));
    QZoSvgNode *bottom = node(QStringLiteral("path2"));
    QZoSvgNode *bar = node(QStringLiteral("line_1"));
    const auto shiftBelow = [&](int k, double dy) {
        // Wheels k+1 ... with their axles and handles.
        for (int j = k + 1; j < m_nWheels; ++j) {
            for (const QString &id : {wheelId(j + 1), axleId(j + 1), controlId(j + 1)}) {
                if (QZoSvgNode *n = node(id))
                    n->translate(QPointF(0, dy));
            }
        }
    };
    const auto resize = [&](int k, bool limitWheel) {
        QZoSvgNode *wheel = node(wheelId(k + 1));
        QZoSvgNode *axle = node(axleId(k + 1));
        if (!wheel)
            return;
        const double r = wheel->numAttribute(QStringLiteral("r")) + d;
        wheel->setNumAttribute(QStringLiteral("r"), limitWheel ? std::max(0.0, r) : r);
        // Uses the starting radii rather than the current ones, so repeated drags do not change
        // the proportion between axle and wheel.
        const double axleR = r / m_wheelRadius0.value(k) * m_axleRadius0.value(k);
        if (axle && std::isfinite(axleR))
            axle->setNumAttribute(QStringLiteral("r"), std::max(0.0, axleR));
    };
    if (index >= 0 && std::isfinite(d) && d != 0) {
        if (index == 0) {
            if (top)
                top->translate(QPointF(0, -d));
            if (bottom)
                bottom->translate(QPointF(0, d));
            resize(0, true);
            if (bar) {
                bar->setNumAttribute(QStringLiteral("y1"), bar->numAttribute(QStringLiteral("y1")) - d);
                bar->setNumAttribute(QStringLiteral("y2"), bar->numAttribute(QStringLiteral("y2")) + d);
            }
            // The wheels below make way for the upper wheel's lower edge, which came down by d.
            shiftBelow(0, d);
            // The growth of this step alone, assigned rather than added up. It has to be set
            // before fitToContent, since getContentBounds adds it to the current view box.
            m_dGrowTop = d;
            m_dGrowBottom = d;
        } else {
            // With d = 5 on the second wheel, the centre goes from 184.67 to 189.67 and the radius
            // from 24.619 to 29.619: the top edge stays at 160.051 while the bottom edge falls by
            // 10, and so must the hook and the bar's end.
            if (bottom)
                bottom->translate(QPointF(0, 2 * d));
            if (bar)
                bar->setNumAttribute(QStringLiteral("y2"), bar->numAttribute(QStringLiteral("y2")) + 2 * d);
            for (const QString &id : {wheelId(index + 1), axleId(index + 1)}) {
                if (QZoSvgNode *n = node(id))
                    n->translate(QPointF(0, d));
            }
            // A lower wheel dragged past its smallest size stays at radius 0
            // rather than writing a negative radius into the drawing.
            resize(index, true);
            // The handle keeps level with its axle, which has just moved down by the same amount.
            control->translate(QPointF(0, d));
            shiftBelow(index, 2 * d);
            m_dGrowBottom = 2 * d;
        }
    }
    fitToContent(fit);
    updateItem();
    if (index >= 0 && !m_bSettingByCode)
        notifySetting(index);
    return true;
}

// The width comes from the wheel whose handle reaches furthest right, widened by the upper hook.
// The height is not measured: it is the view box plus the growth left by updateSVG.
void CPulleyGroup::getContentBounds(QPointF &min, QPointF &max)
{
    // The handle furthest right; on a tie the second, the third only when further.
    const auto rightOf = [this](int k) {
        QZoSvgNode *control = node(controlId(k + 1));
        // A missing handle counts as infinitely far left, so it loses to one that exists; if the
        // chosen one is missing too, the finite check below returns.
        return control ? control->bounds().right() : -std::numeric_limits<double>::infinity();
    };
    int pick = rightOf(0) > rightOf(1) ? 0 : 1;
    if (m_nWheels > 2 && rightOf(2) > rightOf(pick))
        pick = 2;
    const double right = rightOf(pick);
    QZoSvgNode *wheel = node(wheelId(pick + 1));
    if (!wheel || !std::isfinite(right))
        return;
    double minX = wheel->numAttribute(QStringLiteral("cx")) - wheel->numAttribute(QStringLiteral("r"));
    double maxX = right;
    if (QZoSvgNode *hook = node(QStringLiteral("path1"))) {
        minX = std::min(minX, hook->bounds().left());
        maxX = std::max(maxX, hook->bounds().right());
    }
    // For a view box from 0 to 252.076, 5 units on the first wheel give -5 to 257.076, and on the
    // second 0 to 262.076.
    const QRectF vb = m_pSvgDoc->viewBox();
    min = QPointF(minX - 2, vb.top() - m_dGrowTop);
    max = QPointF(maxX, vb.bottom() + m_dGrowBottom);
    // Cleared once used, so a later fit without a drag does not enlarge the box again.
    m_dGrowTop = m_dGrowBottom = 0;
}

// Two wheels use the up and bottom ids, three add the middle one. With more than three, the middle
// wheels would share one id, so their settings could not be told apart.
QString CPulleyGroup::settingId(int index) const
{
    if (index == 0)
        return QStringLiteral("idPosUpValue");
    if (index == m_nWheels - 1)
        return QStringLiteral("idPosBotValue");
    return index > 0 && index < m_nWheels ? QStringLiteral("idPosMidValue") : QString();
}

QString CPulleyGroup::settingValue(int index)
{
    return controlPercent(controlId(index + 1), true);
}

void CPulleyGroup::notifySetting(int index)
{
    if (index >= 0 && index < m_nWheels)
        notifyOneSetting(settingId(index), settingValue(index));
}

// An index out of range or a missing handle gives 0, the same as a handle at x = 0.
double CPulleyGroup::getControlValue(int index)
{
    QZoSvgNode *control = index >= 0 && index < m_nWheels ? node(controlId(index + 1)) : nullptr;
    return control ? control->numAttribute(QStringLiteral("x")) : 0;
}

void CPulleyGroup::setControlValue(int index, double x)
{
    if (index >= 0 && index < m_nWheels)
        moveControl(controlId(index + 1), true, x, true, m_bSettingByCode);
}

bool CPulleyGroup::GetSettingArray(QJsonArray &out)
{
    if (m_attributes.contains(kHook))
        out.append(CBaseObject::GetSettingJsonComboBox(kPulleyHookId, QStringLiteral("IDS_PHYSICSOBJ_HOOKCOUNT"),
                                                       m_attributes.value(kHook).nValue,
                                                       {QStringLiteral("0"), QStringLiteral("2")}, {}));
    static const QString labels[] = {QStringLiteral("IDS_PHYSICSOBJ_PULLYUP_SIZE"), QStringLiteral("IDS_PHYSICSOBJ_PULLYMID_SIZE"),
                                     QStringLiteral("IDS_PHYSICSOBJ_PULLYBOT_SIZE")};
    for (int k = 0; k < m_nWheels; ++k) {
        // The labels follow the same first, last and middle rule as settingId; the two have to
        // agree, or a size would appear under the wrong name.
        const QString &label = k == 0 ? labels[0] : (k == m_nWheels - 1 ? labels[2] : labels[1]);
        out.append(positionInput(settingId(k), label, settingValue(k)));
    }
    return true;
}

// Each size is handled on its own, so the map may hold just some of them.
bool CPulleyGroup::SetSettingArray(QMap<QString, QString> &settings, bool bRecord, bool bUndo)
{
    if (settings.contains(kPulleyHookId))
        setIntAttribute(kHook, settings.value(kPulleyHookId).toInt(), bRecord, bUndo);
    for (int k = 0; k < m_nWheels; ++k) {
        const QString id = settingId(k);
        if (!settings.contains(id))
            continue;
        setControlValue(k, controlFromPercent(controlId(k + 1), true, settings.value(id)));
    }
    return true;
}

// Works like the single pulley's snapshot and restore, with one saved x for each wheel. Resizing a
// wheel shifts the others vertically, so restoring one does not upset the saved x of the next.
bool CPulleyGroup::SetAttribute(int id, QDataStream &stream, bool bRecord, bool bUndo)
{
    const bool done = CBasic::SetAttribute(id, stream, bRecord, bUndo);
    if (id == 2804) {
        m_nSavedHook = m_attributes.value(kHook).nValue;
        for (int k = 0; k < m_nWheels; ++k)
            m_savedX[k] = getControlValue(k);
    } else if (id == 2805) {
        setIntAttribute(kHook, m_nSavedHook, false, false);
        for (int k = 0; k < m_nWheels; ++k)
            setControlValue(k, m_savedX.at(k));
    }
    return done;
}

CPulleyGroup2::CPulleyGroup2(CSVGObj *owner) : CPulleyGroup(owner, 3)
{
}

// Supplies the geometry for three wheels; the inherited methods loop over m_nWheels, so the list's
// length must match the 3 passed to the constructor. The lowest hook point, 307.076 + 29.5 =
// 336.576, still fits the height of 337.861.
QString CPulleyGroup2::getSVG()
{
    return blockTemplate(337.861,
                         {{98.174, 50.209, 98.174, 12.938, QPointF(96.917, 93.674)},
                          {196.67, 40.619, 197.174, 10.467, QPointF(87.689, 192.674)},
                          {269.67, 24.619, 270.174, 6.344, QPointF(71.689, 265.674)}},
                         307.076, 309.432);
}

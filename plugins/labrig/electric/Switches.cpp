// The knife switch, the rotary knob, the lamp on its stand and the sliding rheostat.

#include "plugins/labrig/electric/Switches.h"

#include "plugins/labrig/base/ApparatusRegistry.h"
#include "plugins/labrig/base/TemplateMarkup.h"

#include <framework/BaseObject.h>

#include <svgobj/SVGObj.h>
#include <svgobj/SvgNode.h>

#include <QDataStream>
#include <QJsonArray>
#include <QJsonObject>

#include <cmath>

using namespace TemplateMarkup;

namespace {

// Provides four electrical bench pieces, each drawn from built-in SVG text. The switch and the
// knob's colours live in the attribute map and are applied to elements found by id, while the
// rheostat's state is the x of its control and the lamp is a plain drawing. Dragging a control
// leads to updateSVG, which derives the moving parts from the control's present place. The setting
// ids tie the rows written by GetSettingArray to the values read by SetSettingArray. For the three
// adjustable pieces, SetAttribute saves state on id 2804 and restores it on 2805.
const CApparatusRegistration knifeSwitchRegistration(400, &createApparatus<CSwitch>);
const CApparatusRegistration knobRegistration(401, &createApparatus<CKnob>);
const CApparatusRegistration lightRegistration(402, &createApparatus<CLight>);
const CApparatusRegistration slidingRheostatRegistration(407, &createApparatus<CSlidingRheostat>);

const QString kConnectedId = QStringLiteral("idSwitchIsConnected");
const QString kOuterId = QStringLiteral("idExtCircleColor");
const QString kInnerId = QStringLiteral("idIntCircleColor");
const QString kPointerId = QStringLiteral("idScaleColor");
const QString kSliderPosId = QStringLiteral("idPosValue");
const QString kSwitchesColourLabel = QStringLiteral("IDS_SVG_PHYSICAL_COLOR");
// One threshold serves lengths, radians and degrees in pointerAngle, so a point that is off an
// axis by mere rounding counts as lying on it.
constexpr double kKnobTolerance = 1e-7;

// The board and two terminals the switch and the lamp stand on.
QString boardAndTerminals(double w, double h)
{
    // Heights are measured up from the bottom edge and the right terminal from the right edge. For
    // 213 by 155 the board starts at y 117, the terminals at 101, the right terminal at x 179 and
    // the screws sit at y 109. Each arg call fills the lowest-numbered marker left, so the chain
    // must keep the order %1 to %6, though %3 and %5 appear twice.
    return QStringLiteral("<rect x=\"4\" y=\"%1\" width=\"%2\" height=\"34\" rx=\"4\" fill=\"#C69C6D\" stroke=\"#8B5E3C\" "
                          "stroke-width=\"2\"/>"
                          "<rect x=\"14\" y=\"%3\" width=\"20\" height=\"16\" fill=\"#B3B3B3\" stroke=\"#4D4D4D\"/>"
                          "<rect x=\"%4\" y=\"%3\" width=\"20\" height=\"16\" fill=\"#B3B3B3\" stroke=\"#4D4D4D\"/>"
                          "<circle cx=\"24\" cy=\"%5\" r=\"5\" fill=\"#666666\"/><circle cx=\"%6\" cy=\"%5\" r=\"5\" "
                          "fill=\"#666666\"/>")
        .arg(h - 38)
        .arg(w - 8)
        .arg(h - 54)
        .arg(w - 34)
        .arg(h - 46)
        .arg(w - 24);
}

} // namespace

// ---- knife switch ----

CSwitch::CSwitch(CSVGObj *owner) : CAttribute(owner)
{
    m_bOptionA = false;
}

QString CSwitch::getSVG()
{
    // The wires run at y 109, the screw height that boardAndTerminals gets from 155 - 46, so a new
    // canvas height means moving them too. Both blade groups start at the same hinge, 63, 97, and
    // applyBoolAttributes shows one of them.
    return QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"213px\" height=\"155px\" viewBox=\"0 0 213 155\">")
           + boardAndTerminals(213, 155)
           + QStringLiteral(
               "<rect x=\"56\" y=\"95\" width=\"14\" height=\"22\" fill=\"#999999\" stroke=\"#4D4D4D\"/>"
               "<rect x=\"150\" y=\"95\" width=\"14\" height=\"22\" fill=\"#999999\" stroke=\"#4D4D4D\"/>"
               "<line x1=\"34\" y1=\"109\" x2=\"56\" y2=\"109\" stroke=\"#B87333\" stroke-width=\"3\"/>"
               "<line x1=\"164\" y1=\"109\" x2=\"179\" y2=\"109\" stroke=\"#B87333\" stroke-width=\"3\"/>"
               "<g id=\"off\"><line x1=\"63\" y1=\"97\" x2=\"140\" y2=\"20\" stroke=\"#808080\" stroke-width=\"6\" "
               "stroke-linecap=\"round\"/><rect x=\"132\" y=\"4\" width=\"14\" height=\"22\" rx=\"4\" fill=\"#1A1A1A\" "
               "transform=\"rotate(45 139 15)\"/></g>"
               "<g id=\"on\"><line x1=\"63\" y1=\"97\" x2=\"170\" y2=\"97\" stroke=\"#808080\" stroke-width=\"6\" "
               "stroke-linecap=\"round\"/><rect x=\"170\" y=\"90\" width=\"22\" height=\"14\" rx=\"4\" fill=\"#1A1A1A\"/></g>"
               "</svg>");
}

QString CSwitch::getPropName(int id)
{
    return id == 5002 ? kSwitchesColourLabel : CAttribute::getPropName(id);
}

void CSwitch::initAttributes()
{
    // Clearing first drops whatever the map held, so the closed state is the one attribute left
    // and a repeated call gives the same map.
    m_attributes.clear();
    addAttribute(kClosed, DT_BOOL, QStringLiteral("IDS_SVG_PHYSICAL_Switch_is_closed"), QColor(0, 0, 0, 255), false, 0);
}

void CSwitch::applyBoolAttributes(bool)
{
    // Both groups are set from one value, so the open and the closed blade cannot show together.
    const bool closed = m_attributes.value(kClosed).bValue;
    if (QZoSvgNode *on = node(QStringLiteral("on")))
        on->setVisible(closed);
    if (QZoSvgNode *off = node(QStringLiteral("off")))
        off->setVisible(!closed);
}

bool CSwitch::GetSettingArray(QJsonArray &out)
{
    if (m_attributes.contains(kClosed))
        out.append(switchEntry(kConnectedId, QStringLiteral("IDS_PHYSICSOBJ_SWITCHONOFF"), kClosed));
    return true;
}

bool CSwitch::SetSettingArray(QMap<QString, QString> &settings, bool bRecord, bool bUndo)
{
    if (settings.contains(kConnectedId))
        setSwitchFromText(kClosed, settings.value(kConnectedId), bRecord, bUndo);
    return true;
}

bool CSwitch::SetAttribute(int id, QDataStream &stream, bool bRecord, bool bUndo)
{
    const bool done = CAttribute::SetAttribute(id, stream, bRecord, bUndo);
    if (id == 2804) {
        m_bSavedClosed = m_attributes.value(kClosed).bValue;
    } else if (id == 2805) {
        // The caller's record flag is passed on; the restore makes no undo step.
        QByteArray bytes;
        {
            // The value is passed on as streamed bytes. The inner block ends the stream before the
            // array is used.
            QDataStream out(&bytes, QIODevice::WriteOnly);
            out << m_bSavedClosed;
        }
        setAttributeValue(kClosed, bytes, bRecord, false);
    }
    return done;
}

// ---- knob ----

CKnob::CKnob(CSVGObj *owner) : CAttribute(owner)
{
}

QString CKnob::getSVG()
{
    QString svg = QStringLiteral(
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"78px\" height=\"78px\" viewBox=\"0.001 0 78 78\">"
        "<circle id=\"circle_1\" cx=\"39\" cy=\"39\" r=\"31\" fill=\"#C0C0C0\" stroke=\"#666666\" stroke-width=\"1\"/>");
    // The scale: a tick every 30 degrees around the disc.
    for (int k = 0; k < 12; ++k) {
        // The angle runs clockwise from twelve o'clock, hence sine for x and minus cosine for y,
        // as y grows downwards. For k = 3 the tick goes from 73, 39 to 77, 39, outside the disc of
        // radius 31.
        const double a = k * kPi / 6;
        svg += QStringLiteral("<line x1=\"%1\" y1=\"%2\" x2=\"%3\" y2=\"%4\" stroke=\"#333333\" stroke-width=\"1\"/>")
                   .arg(39 + std::sin(a) * 34, 0, 'f', 3)
                   .arg(39 - std::cos(a) * 34, 0, 'f', 3)
                   .arg(39 + std::sin(a) * 38, 0, 'f', 3)
                   .arg(39 - std::cos(a) * 38, 0, 'f', 3);
    }
    // The pointer line is drawn straight up, so a rotate_angle of 0 means twelve o'clock.
    // pointerAngle yields degrees on that same footing, within the range given here.
    svg += QStringLiteral(
        "<circle id=\"circle_2\" cx=\"39\" cy=\"39\" r=\"20\" fill=\"#808080\" stroke=\"#4D4D4D\" stroke-width=\"1\"/>"
        "<g id=\"knob\" rotate_x=\"39\" rotate_y=\"39\" rotate_from=\"-180\" rotate_to=\"180\" rotate_angle=\"0\">"
        "<path id=\"line\" d=\"M39,7.6 L39,17.5\" fill=\"none\" stroke=\"#3A3A3A\" stroke-width=\"3\"/></g>");
    svg += roundControl(QStringLiteral("control_1"), 35, 5, 8,
                        QStringLiteral("x_from=\"0\" x_to=\"70\" y_from=\"0\" y_to=\"70\""), 4);
    return svg + QStringLiteral("</svg>");
}

bool CKnob::loadSVG(bool bLoad)
{
    const bool result = CAttribute::loadSVG(bLoad);
    // The vertical distance equals the full radius because the template puts the control straight
    // above the centre: its centre is at y 5 + 8 / 2 = 9, which gives 39 - 9 = 30. A template with
    // the control elsewhere on the circle would give too small a radius here.
    if (QZoSvgNode *control = node(QStringLiteral("control_1")))
        m_dKnobRadius = m_pSvgDoc->viewBox().center().y() - control->bounds().center().y();
    return result;
}

// The defaults repeat the template's own colours, for example 192 is hex C0 and 58 is hex 3A, so
// applying them leaves the drawing unchanged. Change both places together.
void CKnob::initAttributes()
{
    addAttribute(kOuterColour, DT_COLOR, QStringLiteral("IDS_SVG_PHYSICAL_SWITCH_COLOR_1"), QColor(192, 192, 192, 255),
                 false, 0);
    addAttribute(kInnerColour, DT_COLOR, QStringLiteral("IDS_SVG_PHYSICAL_SWITCH_COLOR_2"), QColor(128, 128, 128, 255),
                 false, 0);
    addAttribute(kPointerColour, DT_COLOR, QStringLiteral("IDS_SVG_PHYSICAL_KNOB_COLOR"), QColor(58, 58, 58, 255), false, 0);
}

void CKnob::applyColorAttributes(bool)
{
    // An absent attribute keeps the template's colour; reading it without the check would paint a
    // default-constructed one. The pointer is an unfilled line, so it takes a stroke colour where
    // the discs take a fill.
    if (m_attributes.contains(kOuterColour)) {
        if (QZoSvgNode *disc = node(QStringLiteral("circle_1")))
            disc->setFill(QBrush(m_attributes.value(kOuterColour).clrValue, Qt::SolidPattern));
    }
    if (m_attributes.contains(kInnerColour)) {
        if (QZoSvgNode *disc = node(QStringLiteral("circle_2")))
            disc->setFill(QBrush(m_attributes.value(kInnerColour).clrValue, Qt::SolidPattern));
    }
    if (m_attributes.contains(kPointerColour)) {
        if (QZoSvgNode *pointer = node(QStringLiteral("line")))
            pointer->setStrokeColor(m_attributes.value(kPointerColour).clrValue);
    }
}

// Turns the place of p around k into degrees clockwise from straight up. The optional direction
// receives the same bearing in radians, counterclockwise from the right, which updateSVG uses to
// place the control. With k at 39, 39 and p at 9, 69 the arctangent is 45 degrees, the lower half
// adds 180, and 225 becomes 90 - 225 = -135.
double CKnob::pointerAngle(const QPointF &k, const QPointF &p, double *direction)
{
    double angle = 0;
    // Straight above or below, the quotient further down would divide by zero or nearly so. A
    // point on the centre itself counts as above and gives 0.
    if (std::abs(p.x() - k.x()) < kKnobTolerance) {
        angle = p.y() <= k.y() + kKnobTolerance ? kPi / 2 : 3 * kPi / 2;
    } else {
        angle = std::atan((k.y() - p.y()) / (p.x() - k.x()));
        const bool level = std::abs(p.y() - k.y()) < kKnobTolerance;
        // The arctangent covers half a turn, so the signs of both offsets pick the quadrant. Level
        // points come first, or a tiny negative angle on the right would be turned into almost a
        // full circle. A negative angle below the centre is lower right and gains 360 degrees, one
        // above is upper left and gains 180.
        if (std::abs(angle) < kKnobTolerance)
            angle = p.x() < k.x() ? kPi : 0;
        else if (angle < 0)
            angle += (level || p.y() > k.y()) ? 2 * kPi : kPi;
        else if (p.y() > k.y() && !level)
            angle += kPi;
    }
    if (direction)
        *direction = angle;
    const double b = angle * 180 / kPi;
    // The jump lies at straight down: a bearing of 270 gives -180, while 280 gives 450 - 280 =
    // 170. This keeps the result within half a turn either way.
    return b <= 270 + kKnobTolerance ? 90 - b : 450 - b;
}

// The drag distance is ignored: the control must already have been moved, and its centre gives the
// new direction. The knob turns to that direction and the control is then pulled back to the
// stored radius, however far out it was dragged. The angle is not among the knob's settings, so no
// report follows.
bool CKnob::updateSVG(QZoSvgNode *control, QPointF, bool)
{
    QZoSvgNode *knob = node(QStringLiteral("knob"));
    if (!control || !knob || !node(QStringLiteral("line")))
        return false;
    const QPointF k = m_pSvgDoc->viewBox().center();
    const QPointF p = control->bounds().center();
    // A control that is no point keeps the pointer where it was.
    if (std::isfinite(p.x()) && std::isfinite(p.y())) {
        double direction = 0;
        knob->setNumAttribute(QStringLiteral("rotate_angle"), pointerAngle(k, p, &direction));
        // Back onto the knob's circle.
        control->setNumAttribute(QStringLiteral("x"),
                                 k.x() + std::cos(direction) * m_dKnobRadius - control->numAttribute(QStringLiteral("width")) / 2);
        // The sine is subtracted because y grows downwards, and half the height turns the wanted
        // centre into the top edge that the attribute holds.
        control->setNumAttribute(QStringLiteral("y"),
                                 k.y() - std::sin(direction) * m_dKnobRadius - control->numAttribute(QStringLiteral("height")) / 2);
    }
    updateItem();
    return true;
}

bool CKnob::GetSettingArray(QJsonArray &out)
{
    const struct
    {
        // A reference is enough because the ids are file-level constants that outlive this table.
        const QString &id;
        const char *label;
        int attribute;
    } rows[] = {{kOuterId, "IDS_PHYSICSOBJ_KNOB_EXT_COLOR", kOuterColour},
                {kInnerId, "IDS_PHYSICSOBJ_KNOB_INT_COLOR", kInnerColour},
                {kPointerId, "IDS_PHYSICSOBJ_SCALE_COLOR", kPointerColour}};
    for (const auto &row : rows) {
        if (m_attributes.contains(row.attribute))
            out.append(colourEntry(row.id, QLatin1String(row.label), row.attribute));
    }
    return true;
}

bool CKnob::SetSettingArray(QMap<QString, QString> &settings, bool bRecord, bool bUndo)
{
    if (settings.contains(kOuterId))
        setColourFromText(kOuterColour, settings.value(kOuterId), bRecord, bUndo);
    if (settings.contains(kInnerId))
        setColourFromText(kInnerColour, settings.value(kInnerId), bRecord, bUndo);
    if (settings.contains(kPointerId))
        setColourFromText(kPointerColour, settings.value(kPointerId), bRecord, bUndo);
    return true;
}

bool CKnob::SetAttribute(int id, QDataStream &stream, bool bRecord, bool bUndo)
{
    const bool done = CAttribute::SetAttribute(id, stream, bRecord, bUndo);
    if (id == 2804) {
        m_clrSaved1 = m_attributes.value(kOuterColour).clrValue;
        m_clrSaved2 = m_attributes.value(kInnerColour).clrValue;
        m_clrSaved3 = m_attributes.value(kPointerColour).clrValue;
    } else if (id == 2805) {
        // Putting the colours back is neither recorded nor made an undo step, unlike a change from
        // the panel, which passes the caller's flags.
        setColourAttribute(kOuterColour, m_clrSaved1, false, false);
        setColourAttribute(kInnerColour, m_clrSaved2, false, false);
        setColourAttribute(kPointerColour, m_clrSaved3, false, false);
    }
    return done;
}

// ---- lamp ----

CLight::CLight(CSVGObj *owner) : CSVGBase(owner, true)
{
}

QString CLight::getSVG()
{
    // The wires meet the terminals at y 113, which is 159 - 46 in boardAndTerminals, so they
    // depend on the canvas height. The bulb is centred on 106.5, half the width.
    return QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"213px\" height=\"159px\" viewBox=\"0 0 213 159\">")
           + boardAndTerminals(213, 159)
           + QStringLiteral(
               "<rect x=\"91\" y=\"70\" width=\"31\" height=\"36\" fill=\"#4D4D4D\" stroke=\"#1A1A1A\"/>"
               "<path d=\"M96,70 L96,60 L117,60 L117,70 Z\" fill=\"#B3B3B3\" stroke=\"#4D4D4D\"/>"
               "<path d=\"M96,60 C70,40 80,4 106.5,4 C133,4 143,40 117,60 Z\" fill=\"#FFF7C2\" fill-opacity=\"0.8\" "
               "stroke=\"#808080\" stroke-width=\"1.5\"/>"
               "<path d=\"M101,60 L101,36 L104,30 L107,36 L110,30 L113,36 L113,60\" fill=\"none\" stroke=\"#8B5E3C\" "
               "stroke-width=\"1.5\"/>"
               "<line x1=\"34\" y1=\"113\" x2=\"91\" y2=\"100\" stroke=\"#B87333\" stroke-width=\"3\"/>"
               "<line x1=\"122\" y1=\"100\" x2=\"179\" y2=\"113\" stroke=\"#B87333\" stroke-width=\"3\"/>"
               "</svg>");
}

QString CLight::getPropName(int id)
{
    return id == 5002 ? QStringLiteral("IDS_SVG_PHYSICAL_WIRE_COLOR") : CSVGBase::getPropName(id);
}

// ---- sliding rheostat ----

CSlidingRheostat::CSlidingRheostat(CSVGObj *owner) : CSVGBase(owner, true)
{
}

QString CSlidingRheostat::getSVG()
{
    QString svg = QStringLiteral(
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"211.166px\" height=\"72.548px\" viewBox=\"0 0 211.166 72.548\">"
        "<defs><linearGradient id=\"coilShade\" x1=\"0\" y1=\"0\" x2=\"0\" y2=\"1\"><stop offset=\"0\" stop-color=\"#E6B980\"/>"
        "<stop offset=\"1\" stop-color=\"#9C6B30\"/></linearGradient></defs>"
        "<rect x=\"20\" y=\"40\" width=\"171\" height=\"24\" rx=\"12\" fill=\"url(#coilShade)\" stroke=\"#6B4A1F\"/>");
    for (int k = 0; k < 34; ++k)
        svg += QStringLiteral("<line x1=\"%1\" y1=\"40\" x2=\"%1\" y2=\"64\" stroke=\"#6B4A1F\" stroke-width=\"1\"/>").arg(30 + k * 5);
    // The x of the two slider groups is an offset from where their shapes are drawn, not a place
    // on the canvas. Both need the same range, or the block and its contacts would drift apart.
    svg += QStringLiteral(
        "<rect x=\"8\" y=\"46\" width=\"12\" height=\"12\" fill=\"#4D4D4D\"/><rect x=\"191\" y=\"46\" width=\"12\" "
        "height=\"12\" fill=\"#4D4D4D\"/>"
        "<rect x=\"20\" y=\"20\" width=\"171\" height=\"5\" fill=\"#B3B3B3\" stroke=\"#666666\"/>"
        "<rect x=\"14\" y=\"16\" width=\"8\" height=\"28\" fill=\"#666666\"/><rect x=\"189\" y=\"16\" width=\"8\" "
        "height=\"28\" fill=\"#666666\"/>"
        "<circle cx=\"193\" cy=\"12\" r=\"5\" fill=\"#333333\"/>"
        "<g id=\"sliding1\" x=\"0\" x_from=\"-33\" x_to=\"85\"><rect x=\"66\" y=\"14\" width=\"20\" height=\"17\" "
        "fill=\"#4D4D4D\" stroke=\"#1A1A1A\"/></g>"
        "<g id=\"sliding2\" x=\"0\" x_from=\"-33\" x_to=\"85\"><path d=\"M70,31 L70,40 M82,31 L82,40\" stroke=\"#1A1A1A\" "
        "stroke-width=\"2\"/></g>");
    // Equal y limits describe a purely horizontal track.
    svg += roundControl(QStringLiteral("control_1"), 72, 7, 8, QStringLiteral("x_from=\"38\" x_to=\"157\" y_from=\"7\" y_to=\"7\""),
                        4);
    return svg + QStringLiteral("</svg>");
}

bool CSlidingRheostat::loadSVG(bool bLoad)
{
    const bool result = CSVGBase::loadSVG(bLoad);
    // The slider's pieces are placed from the control once, unreported, so a
    // restore to the template's place writes the same numbers.
    if (QZoSvgNode *control = m_pSvgDoc->namedNode(QStringLiteral("control_1"))) {
        // updateSVG reports moves of control_1, so the flag must be up before the call and down
        // after it; otherwise loading would look like a user's drag.
        m_bSettingByCode = true;
        updateSVG(control, QPointF(0, 0), false);
        m_bSettingByCode = false;
    }
    return result;
}

QString CSlidingRheostat::getPropName(int id)
{
    return id == 5002 ? kSwitchesColourLabel : CSVGBase::getPropName(id);
}

// Maps the control's x from its own range onto the range of each slider group, without using the
// drag distance. From 38 to 157 onto -33 to 85, an x of 72 gives 118 * 34 / 119 - 33, about 0.71.
// The result is not limited here, so an x outside the control's range carries the slider past its
// ends.
bool CSlidingRheostat::updateSVG(QZoSvgNode *control, QPointF, bool)
{
    QZoSvgNode *first = m_pSvgDoc->namedNode(QStringLiteral("sliding1"));
    QZoSvgNode *second = m_pSvgDoc->namedNode(QStringLiteral("sliding2"));
    if (!control || !first || !second)
        return false;
    const double x = control->numAttribute(QStringLiteral("x"));
    const double from = control->numAttribute(QStringLiteral("x_from"));
    const double to = control->numAttribute(QStringLiteral("x_to"));
    for (QZoSvgNode *piece : {first, second}) {
        const double lo = piece->numAttribute(QStringLiteral("x_from"));
        const double hi = piece->numAttribute(QStringLiteral("x_to"));
        const double at = (hi - lo) * (x - from) / (to - from) + lo;
        // If the control's two limits are equal the division gives infinity or NaN, and the piece
        // then keeps its place.
        if (std::isfinite(at))
            piece->setNumAttribute(QStringLiteral("x"), at);
    }
    updateAllControlPoints();
    if (m_pOwner)
        m_pOwner->update();
    if (control->id() == QLatin1String("control_1") && !m_bSettingByCode)
        notifySetting();
    return true;
}

double CSlidingRheostat::getControlValue()
{
    QZoSvgNode *control = m_pSvgDoc->namedNode(QStringLiteral("control_1"));
    return control ? control->numAttribute(QStringLiteral("x")) : 0;
}

// Moves the slider from code without a report. The new x is written before updateSVG runs, because
// that method reads the attribute; the old one is read first to work out the distance. A missing
// control or a value that is no finite number changes nothing.
void CSlidingRheostat::setControlValue(double x)
{
    QZoSvgNode *control = m_pSvgDoc->namedNode(QStringLiteral("control_1"));
    if (!control || !std::isfinite(x))
        return;
    const double old = control->numAttribute(QStringLiteral("x"));
    control->setNumAttribute(QStringLiteral("x"), x);
    m_bSettingByCode = true;
    updateSVG(control, QPointF(x - old, 0), true);
    m_bSettingByCode = false;
}

QString CSlidingRheostat::percent()
{
    QZoSvgNode *control = m_pSvgDoc->namedNode(QStringLiteral("control_1"));
    return control ? rangeValueText(getControlValue(), getXMin(control), getXMax(control)) : QStringLiteral("0");
}

void CSlidingRheostat::notifySetting()
{
    // The id matches the panel row from GetSettingArray and both take their value from percent(),
    // so the panel and the report show the same number.
    CAttribute::notifySettings(QJsonArray{QJsonObject{{QStringLiteral("id"), kSliderPosId}, {QStringLiteral("value"), percent()}}});
}

bool CSlidingRheostat::GetSettingArray(QJsonArray &out)
{
    out.append(CBaseObject::GetSettingJsonInput(kSliderPosId, QStringLiteral("IDS_PHYSICSOBJ_POS"), percent(), QStringLiteral("int"),
                                                QStringLiteral("0"), QStringLiteral("100"), QString()));
    return true;
}

bool CSlidingRheostat::SetSettingArray(QMap<QString, QString> &settings, bool, bool)
{
    if (settings.contains(kSliderPosId)) {
        // Uses the same limits as percent(), so the text is read on the scale it was written on.
        // Without the control there is no range, and the setting is passed over.
        if (QZoSvgNode *control = m_pSvgDoc->namedNode(QStringLiteral("control_1")))
            setControlValue(rangeValueFromText(settings.value(kSliderPosId), getXMin(control), getXMax(control)));
    }
    return true;
}

bool CSlidingRheostat::SetAttribute(int id, QDataStream &stream, bool bRecord, bool bUndo)
{
    // The base class acts first, so the x saved at 2804 is the one after its work. A restore goes
    // through setControlValue and is therefore not reported.
    const bool done = CSVGBase::SetAttribute(id, stream, bRecord, bUndo);
    if (id == 2804)
        m_dSavedX = getControlValue();
    else if (id == 2805)
        setControlValue(m_dSavedX);
    return done;
}

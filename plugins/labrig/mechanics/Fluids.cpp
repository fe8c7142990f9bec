// The propeller, the manometer and the cylinder.

#include "plugins/labrig/mechanics/Fluids.h"

#include "plugins/labrig/base/ApparatusRegistry.h"
#include "plugins/labrig/base/TemplateMarkup.h"

#include <framework/BaseObject.h>

#include <svgobj/SvgNode.h>

#include <QDataStream>
#include <QJsonArray>
#include <QJsonObject>
#include <QTransform>

#include <cmath>

using namespace TemplateMarkup;

namespace {

// Each object ties one type number to the factory for one class. They are constants at namespace
// scope, so their constructors run during static initialisation and nothing in this file has to
// call them.
const CApparatusRegistration propellerRegistration(300, &createApparatus<CPropeller>);
const CApparatusRegistration pressureRegistration(301, &createApparatus<CPressure>);
const CApparatusRegistration cylinderRegistration(302, &createApparatus<Cylinder>);

const QString kPropellerFillId = QStringLiteral("idIfFill");
const QString kPropellerColourId = QStringLiteral("idEntityFillColor");
const QString kLiquidShowId = QStringLiteral("idShowLiquid");
const QString kLiquidColourId = QStringLiteral("idLiquidColor");
const QString kTubeBottomId = QStringLiteral("idPosValue");
const QString kLeftLevelId = QStringLiteral("idPosLeftValue");
const QString kRightLevelId = QStringLiteral("idPosRightValue");
// The same text as kTubeBottomId. The two do not clash, because the manometer and the cylinder
// each look the key up in the settings map passed to their own object.
const QString kCylinderDepthId = QStringLiteral("idPosValue");
// A bottom move this small is not drawn.
constexpr double kLeastBottomMove = 0.5;
// The tube's inside: two arms joined by the bend at the bottom.
const QString kTubePath = QStringLiteral("M5,0 L25,0 L25,171 C25,185 75,185 75,171 L75,0 L95,0 L95,171 C95,231 5,231 5,171 Z");

// Packs a switch the way QDataStream writes a bool, which is one byte, 1 or 0. The snapshot
// restores need it because setAttributeValue is given bytes and not a bool.
QByteArray boolBytes(bool value)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out << value;
    return bytes;
}

} // namespace

// ---- propeller ----

CPropeller::CPropeller(CSVGObj *owner) : CAttribute(owner)
{
    m_bOptionA = false;
    m_bOutlineAllItems = true;
}

// Builds the drawing as text. The ids path_1 to path_7 are a contract with applyColorAttributes,
// which finds the parts by number, so a part added here must also be added to that loop.
QString CPropeller::getSVG()
{
    const QPointF hub(61.762, 55.228);
    QString svg = QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"123.545px\" height=\"110.629px\" "
                                 "viewBox=\"0 0 123.545 110.629\">");
    // Six blades round the hub, each the first turned by a sixth of a turn.
    const QPointF blade[] = {{0, 0}, {10, -16}, {12, -44}, {0, -50}, {-12, -44}, {-10, -16}};
    // Worked example: for k = 1 the tip (0, -50) turns by 60 degrees to (43.301, -25), and with
    // the hub added it lands at (105.063, 30.228).
    for (int k = 0; k < 6; ++k) {
        QTransform turn;
        // Qt applies the later call to the point first, so a blade is turned about its own root
        // and then carried to the hub. With the two calls swapped, the hub offset itself would be
        // turned and the blades would scatter round the drawing's origin.
        turn.translate(hub.x(), hub.y());
        turn.rotate(60 * k);
        QPointF p[6];
        for (int i = 0; i < 6; ++i)
            p[i] = turn.map(blade[i]);
        // Two cubic curves make a blade: out from the root p[0] to the tip p[3], and back again.
        // %2 and %3 occur twice, and one arg() call fills both places, so the outline ends exactly
        // where it began.
        svg += QStringLiteral("<path id=\"path_%1\" d=\"M%2,%3 C%4,%5 %6,%7 %8,%9 C%10,%11 %12,%13 %2,%3 Z\" fill=\"#555555\" "
                              "stroke=\"#000000\" stroke-width=\"1.5\"/>")
                   .arg(k + 1)
                   .arg(p[0].x(), 0, 'f', 3)
                   .arg(p[0].y(), 0, 'f', 3)
                   .arg(p[1].x(), 0, 'f', 3)
                   .arg(p[1].y(), 0, 'f', 3)
                   .arg(p[2].x(), 0, 'f', 3)
                   .arg(p[2].y(), 0, 'f', 3)
                   .arg(p[3].x(), 0, 'f', 3)
                   .arg(p[3].y(), 0, 'f', 3)
                   .arg(p[4].x(), 0, 'f', 3)
                   .arg(p[4].y(), 0, 'f', 3)
                   .arg(p[5].x(), 0, 'f', 3)
                   .arg(p[5].y(), 0, 'f', 3);
    }
    // The hub comes last, so it is painted over the blade roots that meet at its centre. Its id
    // carries on the blades' numbering.
    svg += QStringLiteral("<circle id=\"path_7\" cx=\"61.762\" cy=\"55.228\" r=\"8.434\" fill=\"#555555\" stroke=\"#000000\" "
                          "stroke-width=\"1.5\"/>");
    return svg + QStringLiteral("</svg>");
}

void CPropeller::initAttributes()
{
    // Emptying the table first makes a repeated call end with the same two entries. The default
    // colour (85, 85, 85) equals the #555555 in the markup, so applying the defaults leaves the
    // look unchanged.
    m_attributes.clear();
    addAttribute(kFilled, DT_BOOL, QStringLiteral("IDS_SVG_PHYSICAL_BE_FILLED"), QColor(0, 0, 0, 255), true, 0);
    addAttribute(kFillColour, DT_COLOR, QStringLiteral("IDS_SVG_FILLCOLOR"), QColor(85, 85, 85, 255), false, 0);
}

// The switch has no drawing step of its own. It is copied to m_bFilled, and the colour step then
// picks the brush from the switch and the colour together.
void CPropeller::applyBoolAttributes(bool)
{
    m_bFilled = m_attributes.value(kFilled).bValue;
    applyColorAttributes(true);
}

void CPropeller::applyColorAttributes(bool)
{
    m_fillColor = m_attributes.value(kFillColour).clrValue;
    // Switched off, the parts get a fully transparent brush and keep their outlines. The chosen
    // colour stays in m_fillColor and in the attribute table, so switching on again brings it
    // back.
    const QBrush brush(m_bFilled ? m_fillColor : QColor(0, 0, 0, 0));
    for (int k = 1; k <= 7; ++k) {
        if (QZoSvgNode *part = node(strokeId(QStringLiteral("path"), k)))
            part->setFill(brush);
    }
}

// Offers an entry only for an attribute that is in the table. The keys have to match those read in
// SetSettingArray, or an edited value would find no taker.
bool CPropeller::GetSettingArray(QJsonArray &out)
{
    if (m_attributes.contains(kFilled))
        out.append(switchEntry(kPropellerFillId, QStringLiteral("IDS_PHYSICSOBJ_IF_FILL"), kFilled));
    if (m_attributes.contains(kFillColour))
        out.append(colourEntry(kPropellerColourId, QStringLiteral("IDS_SVG_FILLCOLOR"), kFillColour));
    return true;
}

bool CPropeller::SetSettingArray(QMap<QString, QString> &settings, bool bRecord, bool bUndo)
{
    if (settings.contains(kPropellerFillId))
        setSwitchFromText(kFilled, settings.value(kPropellerFillId), bRecord, bUndo);
    if (settings.contains(kPropellerColourId))
        setColourFromText(kFillColour, settings.value(kPropellerColourId), bRecord, bUndo);
    return true;
}

// Id 2804 stores the current switch and colour, and id 2805 puts the stored pair back. The base
// class handles the id first, so a snapshot holds the values as they are after that call. The
// result returned is the base class's alone.
bool CPropeller::SetAttribute(int id, QDataStream &stream, bool bRecord, bool bUndo)
{
    const bool done = CAttribute::SetAttribute(id, stream, bRecord, bUndo);
    if (id == 2804) {
        m_snapshotFilled = m_attributes.value(kFilled).bValue;
        m_snapshotColour = m_attributes.value(kFillColour).clrValue;
    } else if (id == 2805) {
        setAttributeValue(kFilled, boolBytes(m_snapshotFilled), false, false);
        setColourAttribute(kFillColour, m_snapshotColour, false, false);
    }
    return done;
}

// ---- manometer ----

CPressure::CPressure(CSVGObj *owner) : CAttribute(owner)
{
    m_bOutlineAllItems = true;
}

QString CPressure::getSVG()
{
    // Liquid and glass start from the same outline: "fill" has no stroke and "border" has no fill,
    // with the border painted on top. control_1 sits over the right arm, control_3 over the left
    // arm and control_2 on the bend.
    return QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"99.758px\" height=\"217.182px\" "
                          "viewBox=\"0 0 99.758 220\">"
                          "<path id=\"fill\" d=\"%1\" fill=\"#555555\" stroke=\"none\"/>"
                          "<path id=\"border\" d=\"%1\" fill=\"none\" stroke=\"#3c3c3c\" stroke-width=\"2\"/>")
               .arg(kTubePath)
           + roundControl(QStringLiteral("control_1"), 82, 0, 8, QStringLiteral("y_from=\"0\" y_to=\"200\""))
           + roundControl(QStringLiteral("control_2"), 46, 212, 8, QStringLiteral("y_from=\"50\" y_to=\"300\""))
           + roundControl(QStringLiteral("control_3"), 11, 0, 8, QStringLiteral("y_from=\"0\" y_to=\"200\""))
           + QStringLiteral("</svg>");
}

void CPressure::initAttributes()
{
    m_attributes.clear();
    addAttribute(kShowLiquid, DT_BOOL, QStringLiteral("IDS_SVG_PHYSICAL_FILLED_WITH_LIQUID"), QColor(0, 0, 0, 255), true, 0);
    addAttribute(kLiquidColour, DT_COLOR, QStringLiteral("IDS_SVG_PHYSICAL_LIQUID_COLOR"), QColor(85, 85, 85, 255), false, 0);
}

void CPressure::applyBoolAttributes(bool)
{
    m_bShowLiquid = m_attributes.value(kShowLiquid).bValue;
    applyColorAttributes(true);
}

void CPressure::applyColorAttributes(bool)
{
    m_liquidColor = m_attributes.value(kLiquidColour).clrValue;
    // Hidden liquid is only painted transparent. Its path is still cut to the levels, so it has
    // the right shape when it is shown again.
    if (QZoSvgNode *liquid = node(QStringLiteral("fill")))
        liquid->setFill(QBrush(m_bShowLiquid ? m_liquidColor : QColor(0, 0, 0, 0)));
}

// Keeps the bottom control below both liquid levels. Y grows downwards, so the lower level is the
// one with the larger y. With levels at 40 and 60 and a base limit of 50, the result is 60 plus
// m_dLevelGap.
double CPressure::getYMin(QZoSvgNode *control)
{
    const double base = CAttribute::getYMin(control);
    if (control && control->id() == QLatin1String("control_2")) {
        QZoSvgNode *right = node(QStringLiteral("control_1"));
        QZoSvgNode *left = node(QStringLiteral("control_3"));
        double lower = -kNoLimit;
        for (QZoSvgNode *level : {right, left}) {
            if (level)
                lower = std::max(lower, level->bounds().center().y());
        }
        return std::max(base, lower) + m_dLevelGap;
    }
    return base;
}

// The counterpart of getYMin: a level may go down only to m_dLevelGap above the top edge of the
// bottom control. The limit moves with the bottom, so it must be asked for afresh and not kept.
double CPressure::getYMax(QZoSvgNode *control)
{
    const QString id = control ? control->id() : QString();
    QZoSvgNode *bottom = node(QStringLiteral("control_2"));
    if ((id == QLatin1String("control_1") || id == QLatin1String("control_3")) && bottom)
        return bottom->bounds().top() - m_dLevelGap;
    return CAttribute::getYMax(control);
}

bool CPressure::loadSVG(bool bLoad)
{
    const bool result = CAttribute::loadSVG(bLoad);
    QZoSvgNode *right = node(QStringLiteral("control_1"));
    // With y = 0, y_from = 0 and y_to = 200 from the markup, the right level goes to 0 + 200 *
    // 0.25 = 50.
    if (bLoad && right) {
        // A new manometer stands a quarter down its levels' range.
        right->setNumAttribute(QStringLiteral("y"), right->numAttribute(QStringLiteral("y"))
                                                        + (right->numAttribute(QStringLiteral("y_to"))
                                                           - right->numAttribute(QStringLiteral("y_from")))
                                                              * 0.25);
        // The left control takes its y from the right one after that has moved, so both arms start
        // level.
        if (QZoSvgNode *left = node(QStringLiteral("control_3")))
            left->setNumAttribute(QStringLiteral("y"), right->bounds().top());
        updateAllControlPoints();
        layoutLiquid();
    }
    return result;
}

// Cuts the liquid by taking away one rectangle for each arm, from the top of the view box down to
// the centre of that arm's control. It can only remove area: before a level is raised, the caller
// must first give "fill" the whole tube outline again. If a node is missing, the liquid stays as
// it is.
void CPressure::layoutLiquid()
{
    QZoSvgNode *liquid = node(QStringLiteral("fill"));
    QZoSvgNode *right = node(QStringLiteral("control_1"));
    QZoSvgNode *left = node(QStringLiteral("control_3"));
    if (!liquid || !right || !left)
        return;
    // The halves meet at the middle of the view box. For a width of 99.758 that is x = 49.879,
    // between the left arm (5 to 25) and the right arm (75 to 95), so each rectangle cuts its own
    // arm only.
    const QRectF vb = m_pSvgDoc->viewBox();
    QPainterPath above;
    above.addRect(QRectF(QPointF(vb.left(), vb.top()), QPointF(vb.center().x(), left->bounds().center().y())));
    above.addRect(QRectF(QPointF(vb.center().x(), vb.top()), QPointF(vb.right(), right->bounds().center().y())));
    liquid->setPath(liquid->path().subtracted(above));
}

// Redraws after a control has moved. A level control only recuts the liquid, while the bottom
// control stretches the tube itself. The result tells whether anything was redrawn, so it is false
// for an unknown control and for a bottom move that is too small.
bool CPressure::updateSVG(QZoSvgNode *control, QPointF delta, bool)
{
    if (!control)
        return false;
    const QString id = control->id();
    QZoSvgNode *liquid = node(QStringLiteral("fill"));
    QZoSvgNode *tube = node(QStringLiteral("border"));
    if (id == QLatin1String("control_1") || id == QLatin1String("control_3")) {
        // Starts again from the uncut tube. Without this, a level moved up would show no more
        // liquid, because the part cut away earlier would still be missing.
        if (liquid && tube)
            liquid->setAttribute(QStringLiteral("d"), tube->attribute(QStringLiteral("d")));
        layoutLiquid();
        updateItem();
        if (!m_bSettingByCode) {
            notifySetting(id == QLatin1String("control_1") ? 1 : 0);
            // The bottom setting is sent as well, because getYMin for control_2 depends on the
            // levels: its range can change although the control itself has not moved.
            notifySetting(2);
        }
        return true;
    }
    if (id != QLatin1String("control_2"))
        return false;
    bool drawn = false;
    // The limit itself counts as too small: a move of 0.5 is undone below, and one of 0.6
    // stretches the tube.
    if (std::abs(delta.y()) > kLeastBottomMove && std::isfinite(delta.y())) {
        // The tube is stretched from its own outline (the liquid is the tube
        // less what lies above the levels), then the liquid is cut again.
        if (tube) {
            tube->setAttribute(QStringLiteral("d"), changePathHeight(tube->attribute(QStringLiteral("d")), delta.y(), 0));
            if (liquid)
                liquid->setAttribute(QStringLiteral("d"), tube->attribute(QStringLiteral("d")));
        }
        layoutLiquid();
        resizeSVG(0, delta.y(), false);
        updateItem();
        drawn = true;
    } else {
        // The control's y already includes the move, so delta is taken off again to keep the
        // handle on the undrawn tube. For example, 212.3 with a delta of 0.3 goes back to 212.
        control->setNumAttribute(QStringLiteral("y"), control->numAttribute(QStringLiteral("y")) - delta.y());
        updateAllControlPoints();
    }
    if (!m_bSettingByCode)
        notifySetting(2);
    return drawn;
}

QString CPressure::settingValue(int index)
{
    const QString id = index == 0 ? QStringLiteral("control_3") : (index == 1 ? QStringLiteral("control_1") : QStringLiteral("control_2"));
    const QString value = controlPercent(id, false);
    // Levels are shown as heights, while the control's percentage grows downwards, so a control 25
    // percent down its range reads as 75. The text has to be a whole number, since toLongLong
    // gives 0 for anything else. The bottom's value is passed on unturned.
    return index == 2 ? value : QString::number(100 - value.toLongLong());
}

void CPressure::notifySetting(int index)
{
    if (index == 0)
        notifyOneSetting(kLeftLevelId, settingValue(0));
    else if (index == 1)
        notifyOneSetting(kRightLevelId, settingValue(1));
    else if (index == 2)
        notifyOneSetting(kTubeBottomId, settingValue(2));
}

// Hands over m_bSettingByCode, the flag updateSVG looks at before it notifies, so that a move made
// by code is not reported back as if the user had dragged the control.
void CPressure::moveByCode(const QString &id, double y)
{
    moveControl(id, false, y, false, m_bSettingByCode);
}

bool CPressure::GetSettingArray(QJsonArray &out)
{
    if (m_attributes.contains(kShowLiquid))
        out.append(switchEntry(kLiquidShowId, QStringLiteral("IDS_CHEMICALOBJ_SHOW_LIQUID"), kShowLiquid));
    if (m_attributes.contains(kLiquidColour))
        out.append(colourEntry(kLiquidColourId, QStringLiteral("IDS_CHEMICALOBJ_LIQUID_COLOR"), kLiquidColour));
    const auto input = [](const QString &id, const QString &label, const QString &value) {
        return positionInput(id, label, value);
    };
    out.append(input(kTubeBottomId, QStringLiteral("IDS_PHYSICSOBJ_UPIPE_HEIGHT"), settingValue(2)));
    out.append(input(kLeftLevelId, QStringLiteral("IDS_PHYSICSOBJ_LEFT_HEIGHT"), settingValue(0)));
    out.append(input(kRightLevelId, QStringLiteral("IDS_PHYSICSOBJ_RIGHT_HEIGHT"), settingValue(1)));
    return true;
}

bool CPressure::SetSettingArray(QMap<QString, QString> &settings, bool bRecord, bool bUndo)
{
    if (settings.contains(kLiquidShowId))
        setSwitchFromText(kShowLiquid, settings.value(kLiquidShowId), bRecord, bUndo);
    if (settings.contains(kLiquidColourId))
        setColourFromText(kLiquidColour, settings.value(kLiquidColourId), bRecord, bUndo);
    const auto place = [&](const QString &settingId, const QString &controlId, bool level) {
        QZoSvgNode *control = node(controlId);
        if (!settings.contains(settingId) || !control)
            return;
        const int n = settings.value(settingId).toInt();
        // Undoes the turn made in settingValue: a level of 75 becomes 25, a quarter of the way
        // down. The limits are read at the moment of each move, so they take in the moves made
        // before it.
        moveByCode(controlId, rangeValueFromText(QString::number(level ? 100 - n : n), getYMin(control), getYMax(control)));
    };
    // The bottom goes first because getYMax for both levels reads its position. Placed the other
    // way round, the levels would be worked out against the old tube length.
    place(kTubeBottomId, QStringLiteral("control_2"), false);
    place(kLeftLevelId, QStringLiteral("control_3"), true);
    place(kRightLevelId, QStringLiteral("control_1"), true);
    return true;
}

bool CPressure::SetAttribute(int id, QDataStream &stream, bool bRecord, bool bUndo)
{
    const bool done = CAttribute::SetAttribute(id, stream, bRecord, bUndo);
    // One list serves both branches, so m_snapshotY[k] always belongs to order[k]. The bottom
    // again comes first, so the tube has its stored length before the levels are put back.
    static const QString order[3] = {QStringLiteral("control_2"), QStringLiteral("control_3"), QStringLiteral("control_1")};
    if (id == 2804) {
        m_snapshotShow = m_attributes.value(kShowLiquid).bValue;
        m_snapshotColour = m_attributes.value(kLiquidColour).clrValue;
        for (int k = 0; k < 3; ++k) {
            QZoSvgNode *control = node(order[k]);
            m_snapshotY[k] = control ? control->numAttribute(QStringLiteral("y")) : 0;
        }
    } else if (id == 2805) {
        setAttributeValue(kShowLiquid, boolBytes(m_snapshotShow), false, false);
        setColourAttribute(kLiquidColour, m_snapshotColour, false, false);
        for (int k = 0; k < 3; ++k)
            moveByCode(order[k], m_snapshotY[k]);
    }
    return done;
}

// ---- cylinder ----

Cylinder::Cylinder(CSVGObj *owner) : CBasic(owner)
{
}

QString Cylinder::getSVG()
{
    // %3 serves both ends, so each line is horizontal. The values follow as x1, y, x2 and stroke
    // width: line_2 runs from 96.325 to 165.895 at y = 37.483, with width 1.5.
    const QString line = QStringLiteral("<line id=\"%1\" x1=\"%2\" y1=\"%3\" x2=\"%4\" y2=\"%3\" stroke=\"#3c3c3c\" "
                                        "stroke-width=\"%5\"/>");
    // The numbers fit together. The body ends at 1.5 + 94.825 = 96.325, where line_2 starts, and
    // its lower edge is 1.5 + 71.967 = 73.467, the y of line_3. With a size of 9, control_1 at
    // 91.825 is centred on 96.325 as well.
    return QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"170.396px\" height=\"77.968px\" "
                          "viewBox=\"0 0 170.396 77.968\">"
                          "<rect id=\"rect1\" x=\"1.5\" y=\"1.5\" width=\"94.825\" height=\"71.967\" fill=\"#8FC7EC\"/>")
           + line.arg(QStringLiteral("line_1")).arg(1.5).arg(1.5).arg(165.895).arg(3)
           + line.arg(QStringLiteral("line_2")).arg(96.325).arg(37.483).arg(165.895).arg(1.5)
           + line.arg(QStringLiteral("line_3")).arg(1.5).arg(73.467).arg(165.895).arg(3)
           + roundControl(QStringLiteral("control_1"), 91.825, 32.983, 9, QStringLiteral("x_from=\"1.5\" x_to=\"1000\""))
           + roundControl(QStringLiteral("control_2"), 161.395, 32.983, 9, QStringLiteral("x_from=\"-1000\" x_to=\"1000\""))
           + roundControl(QStringLiteral("control_3"), 161.396, 68.967, 9,
                          QStringLiteral("x_from=\"-1000\" x_to=\"1000\" y_from=\"0\" y_to=\"1000\""))
           + QStringLiteral("</svg>");
}

// Gives two ids the cylinder's own label keys and leaves every other id to the base class.
QString Cylinder::getPropName(int id)
{
    if (id == 5002)
        return QStringLiteral("IDS_SVG_PHYSICAL_CYLINDER_WALL_COLOR");
    if (id == 5005)
        return QStringLiteral("IDS_SVG_PHYSICAL_CYLINDER_FILLED_WITH_COLOR");
    return CBasic::getPropName(id);
}

// Runs each control through updateSVG with no movement. Nothing is shifted, but the end of line_2
// is lined up with control_2 and the handles' limits are worked out. The loop goes over a copy of
// the list, so a change to m_controlPoints on the way cannot upset it.
void Cylinder::onSVGLoaded(bool, bool)
{
    const QList<QZoSvgNode *> controls = m_controlPoints;
    for (QZoSvgNode *control : controls)
        updateSVG(control, QPointF(0, 0), false);
}

// Carries a control's move over to the parts that hang on it. control_1 moves the body's right
// edge, control_2 the free end of line_2, and control_3 the length of the outer lines and the
// height. Any control that is not null gives true.
bool Cylinder::updateSVG(QZoSvgNode *control, QPointF delta, bool fit)
{
    if (!control)
        return false;
    QZoSvgNode *body = node(QStringLiteral("rect1"));
    QZoSvgNode *top = node(QStringLiteral("line_1"));
    QZoSvgNode *middle = node(QStringLiteral("line_2"));
    QZoSvgNode *bottom = node(QStringLiteral("line_3"));
    QZoSvgNode *c1 = node(QStringLiteral("control_1"));
    QZoSvgNode *c2 = node(QStringLiteral("control_2"));
    QZoSvgNode *c3 = node(QStringLiteral("control_3"));
    // Skips a missing node and a shift that is not finite, so that neither a NaN nor an infinity
    // gets into the markup, where every later sum would inherit it.
    const auto add = [](QZoSvgNode *n, const char *name, double d) {
        if (n && std::isfinite(d))
            n->setNumAttribute(QLatin1String(name), n->numAttribute(QLatin1String(name)) + d);
    };
    if (control == c1) {
        // Both ends of line_2 and control_2 go along, so the line keeps its length. A move of 20
        // widens the body from 94.825 to 114.825 and shifts the line to 116.325 and 185.895.
        add(body, "width", delta.x());
        add(middle, "x1", delta.x());
        add(middle, "x2", delta.x());
        if (c2 && std::isfinite(delta.x()))
            c2->translate(QPointF(delta.x(), 0));
    } else if (control == c2) {
        // Set from the handle's position and not by adding delta, so a call with zero movement
        // also lines the two up.
        if (middle)
            middle->setNumAttribute(QStringLiteral("x2"), c2->bounds().center().x());
    } else if (control == c3) {
        add(top, "x2", delta.x());
        add(bottom, "x2", delta.x());
        add(body, "height", delta.y());
        add(bottom, "y1", delta.y());
        add(bottom, "y2", delta.y());
        // Half the change in height keeps line_2 midway between the outer lines. A move of 10
        // takes line_3 from 73.467 to 83.467 and line_2 from 37.483 to 42.483, and the two handles
        // on it follow by the same 5.
        add(middle, "y1", delta.y() / 2);
        add(middle, "y2", delta.y() / 2);
        for (QZoSvgNode *n : {c1, c2}) {
            if (n && std::isfinite(delta.y()))
                n->translate(QPointF(0, delta.y() / 2));
        }
    }
    // The handles keep their order along the cylinder.
    if (c1 && c2 && c3) {
        // Worked out after the moves, from the new positions, in place of the wide limits in the
        // markup. With control_1's left edge at 91.825, the other two may go left to 96.825. The
        // upper limit of control_2 is left alone, so line_2 may reach past the outer lines.
        c1->setNumAttribute(QStringLiteral("x_to"), c3->bounds().left() - 5);
        c2->setNumAttribute(QStringLiteral("x_from"), c1->bounds().left() + 5);
        c3->setNumAttribute(QStringLiteral("x_from"), c1->bounds().left() + 5);
    }
    fitToContent(fit);
    updateItem();
    // Only control_1 stands behind a setting, so moving the other handles sends nothing.
    if (control == c1 && !m_bSettingByCode)
        notifySetting();
    return true;
}

// The right edge is that of control_2 or control_3, whichever reaches further, since either can be
// dragged past the other. If a node is missing, min and max keep the caller's values.
void Cylinder::getContentBounds(QPointF &min, QPointF &max)
{
    QZoSvgNode *body = node(QStringLiteral("rect1"));
    QZoSvgNode *c2 = node(QStringLiteral("control_2"));
    QZoSvgNode *c3 = node(QStringLiteral("control_3"));
    if (!body || !c2 || !c3)
        return;
    min = QPointF(body->numAttribute(QStringLiteral("x")), body->numAttribute(QStringLiteral("y")));
    max = QPointF(std::max(c2->bounds().right(), c3->bounds().right()), c3->bounds().bottom());
}

QString Cylinder::settingValue()
{
    return controlPercent(QStringLiteral("control_1"), true);
}

void Cylinder::notifySetting()
{
    notifyOneSetting(kCylinderDepthId, settingValue());
}

double Cylinder::getControlValue()
{
    return controlValue(QStringLiteral("control_1"), true);
}

void Cylinder::setControlValue(double x)
{
    moveControl(QStringLiteral("control_1"), true, x, true, m_bSettingByCode);
}

bool Cylinder::GetSettingArray(QJsonArray &out)
{
    out.append(positionInput(kCylinderDepthId, QStringLiteral("IDS_PHYSICSOBJ_DEPTH"), settingValue()));
    return true;
}

bool Cylinder::SetSettingArray(QMap<QString, QString> &settings, bool, bool)
{
    if (settings.contains(kCylinderDepthId)) {
        setControlValue(controlFromPercent(QStringLiteral("control_1"), true, settings.value(kCylinderDepthId)));
    }
    return true;
}

// Works as for the other apparatus with ids 2804 and 2805, but the snapshot is the x of control_1
// alone. Putting it back goes through setControlValue, so the body and line_2 follow the handle.
bool Cylinder::SetAttribute(int id, QDataStream &stream, bool bRecord, bool bUndo)
{
    const bool done = CBasic::SetAttribute(id, stream, bRecord, bUndo);
    if (id == 2804)
        m_snapshotX = getControlValue();
    else if (id == 2805)
        setControlValue(m_snapshotX);
    return done;
}

// The point charge and the electron or positron.

#include "plugins/labrig/electric/Charges.h"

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

const CApparatusRegistration chargeRegistration(508, &createApparatus<CElectriccharge>);
const CApparatusRegistration electronRegistration(509, &createApparatus<CNegativeelectron>);

const QString kChargeSizeId = QStringLiteral("idPosValue");
const QString kChargeColourId = QStringLiteral("idElectriFilleColor");
const QString kSignId = QStringLiteral("idElectricNegaPosi");
const QString kShowId = QStringLiteral("idShowDirection");
const QString kTip = QStringLiteral("control_1");
const QString kSize = QStringLiteral("control_2");

// Adds to a numeric attribute in place. A missing node or a step that is not finite changes
// nothing; a NaN added here would stay in the attribute through later additions.
void addTo(QZoSvgNode *n, const char *name, double d)
{
    if (n && std::isfinite(d))
        n->setNumAttribute(QLatin1String(name), n->numAttribute(QLatin1String(name)) + d);
}

// The arrow pointing right from the centre, the charge, the tip and the size handle.
QString chargeTemplate(double shaftStart, double tipX, const QString &circleFill, const QString &sign)
{
    const QString stroke = QStringLiteral("stroke=\"#000000\" stroke-width=\"1.5\"");
    // The circle follows the arrow's group, so a filled circle covers the shaft's start. The size
    // handle's centre is at y 15.584 + 4.5 = 20.084, the circle's lowest point.
    return QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"70.783px\" height=\"23.542px\" "
                          "viewBox=\"0 0 70.783 23.542\">"
                          "<g id=\"rotate1\" rotate_x=\"10.042\" rotate_y=\"10.042\" rotate_from=\"-180\" rotate_to=\"180\" "
                          "rotate_angle=\"0\">"
                          "<line id=\"line_1\" x1=\"%1\" y1=\"10.042\" x2=\"70.429\" y2=\"10.042\" %2/>"
                          "<line id=\"line_2\" x1=\"70.429\" y1=\"10.073\" x2=\"64.429\" y2=\"6.073\" %2/>"
                          "<line id=\"line_3\" x1=\"70.429\" y1=\"10.073\" x2=\"64.429\" y2=\"14.073\" %2/></g>"
                          "<circle id=\"circle\" cx=\"10.042\" cy=\"10.042\" r=\"10.042\" fill=\"%3\" stroke=\"#000000\" "
                          "stroke-width=\"1\"/>")
               .arg(shaftStart)
               .arg(stroke, circleFill)
           + sign
           + roundControl(kTip, tipX, 5.542, 9, QStringLiteral("x_from=\"-1000\" x_to=\"1000\" y_from=\"-1000\" y_to=\"1000\""))
           + roundControl(kSize, 5.542, 15.584, 9, QStringLiteral("y_from=\"10.042\" y_to=\"1000\"")) + QStringLiteral("</svg>");
}

} // namespace

// ---- the point charges' arrow ----

CPointCharge::CPointCharge(CSVGObj *owner) : CBasic(owner)
{
    m_bOptionA = false;
}

QPointF CPointCharge::centre() const
{
    QZoSvgNode *circle = node(QStringLiteral("circle"));
    return circle ? QPointF(circle->numAttribute(QStringLiteral("cx")), circle->numAttribute(QStringLiteral("cy"))) : QPointF();
}

double CPointCharge::arrowAngle(const QPointF &p) const
{
    return pointAngle(centre(), p, ApparatusRest::Right);
}

// Measures the template before the first layout, because layoutArrow needs both distances. In the
// point charge the tip's centre is at x 59.326 + 4.5 = 63.826, so the gap is 70.429 - 63.826 =
// 6.603, and the arrow's end lies 70.429 - 10.042 = 60.387 from the centre. Differences in x serve
// as lengths because the template's arrow points right.
void CPointCharge::initArrow()
{
    QZoSvgNode *shaft = node(QStringLiteral("line_1")), *head = node(QStringLiteral("line_2")), *tip = node(kTip);
    if (shaft && tip)
        m_dTipGap = shaft->numAttribute(QStringLiteral("x2")) - tip->bounds().center().x();
    if (head)
        m_dArrowEnd = head->numAttribute(QStringLiteral("x1")) - centre().x();
    m_dAngle = 0;
    if (tip)
        updateSVG(tip, QPointF(0, 0), false);
    if (QZoSvgNode *size = node(kSize))
        updateSVG(size, QPointF(0, 0), false);
}

void CPointCharge::onRecordLoaded()
{
    // The stored drawing holds the arrow it was saved with: its head's place
    // and its turn follow from it, not from the template.
    QZoSvgNode *head = node(QStringLiteral("line_2")), *group = node(QStringLiteral("rotate1"));
    // layoutArrow moves the head by the difference from m_dArrowEnd, so a stale value would
    // misplace it: with a stored end of 90 and the template's 60.387 the head would land 29.613
    // too far out.
    if (head) {
        const double end = head->numAttribute(QStringLiteral("x1")) - centre().x();
        if (std::isfinite(end))
            m_dArrowEnd = end;
    }
    // m_dTipGap is left as measured: in a turned drawing the tip's x no longer gives its distance
    // along the arrow.
    if (group) {
        const double a = group->numAttribute(QStringLiteral("rotate_angle"));
        if (std::isfinite(a))
            m_dAngle = a;
    }
}

// Lays the arrow out unturned, along x, with a length equal to the tip's distance from the centre
// plus the gap, then turns the whole group towards the tip. The distance does not depend on
// direction, so lengthening and turning stay separate steps.
void CPointCharge::layoutArrow(QZoSvgNode *tip)
{
    const QPointF c = centre();
    const QPointF t = tip->bounds().center();
    const double l = getDistance(t.x(), t.y(), c.x(), c.y());
    if (!std::isfinite(l))
        return;
    if (QZoSvgNode *shaft = node(QStringLiteral("line_1")))
        shaft->setNumAttribute(QStringLiteral("x2"), c.x() + l + m_dTipGap);
    // The head's two strokes move by the change in length: with a gap of 6.603, a tip dragged from
    // 53.784 to 70 from the centre gives 76.603 - 60.387 = 16.216.
    const double shift = l + m_dTipGap - m_dArrowEnd;
    for (const char *id : {"line_2", "line_3"}) {
        QZoSvgNode *n = node(QLatin1String(id));
        addTo(n, "x1", shift);
        addTo(n, "x2", shift);
    }
    m_dArrowEnd = l + m_dTipGap;
    // A tip on the centre has no direction: the arrow keeps the one it had.
    const double a = arrowAngle(t);
    if (std::isfinite(a))
        m_dAngle = a;
    if (QZoSvgNode *group = node(QStringLiteral("rotate1")))
        group->setNumAttribute(QStringLiteral("rotate_angle"), m_dAngle);
}

// The handle has already moved when this runs: the tip's place is read from its node, while the
// size change comes from delta. The size handle's limit is set before the panel is told, since the
// percentage shown depends on it.
bool CPointCharge::updateSVG(QZoSvgNode *control, QPointF delta, bool fit)
{
    if (!control)
        return false;
    QZoSvgNode *tip = node(kTip), *circle = node(QStringLiteral("circle"));
    const bool isTip = control->id() == kTip, isSize = control->id() == kSize;
    if (isTip && tip && circle) {
        layoutArrow(tip);
        const double r = circle->numAttribute(QStringLiteral("r"));
        const QPointF c = centre(), t = tip->bounds().center();
        // The tip's centre must stay at least 5 outside the circle. With a radius of 10.042, a tip
        // 12 away is inside 15.042 and is put at 16.042; using 6 leaves it clear of this test next
        // time. The second layout fits the arrow to the corrected tip.
        if (r + 5 > getDistance(t.x(), t.y(), c.x(), c.y())) {
            // Pushed out of the charge along the arrow.
            const double a = m_dAngle * kPi / 180;
            // Screen y runs downwards and the angle is clockwise, so cosine and sine apply without
            // a change of sign. Half the handle's size comes off because x and y are its corner.
            tip->setNumAttribute(QStringLiteral("x"), c.x() + (r + 6) * std::cos(a) - tip->numAttribute(QStringLiteral("width")) / 2);
            tip->setNumAttribute(QStringLiteral("y"), c.y() + (r + 6) * std::sin(a) - tip->numAttribute(QStringLiteral("height")) / 2);
            layoutArrow(tip);
        }
    }
    if (isSize)
        growCharge(std::isfinite(delta.y()) ? delta.y() : 0);
    if (QZoSvgNode *size = node(kSize)) {
        if (tip) {
            const QPointF c = centre(), t = tip->bounds().center();
            // The handle's y is 4.5 less than the circle's lowest point, so this limit allows a
            // radius up to the tip's distance less 5.5, just inside the 5 that the tip must keep.
            // The point charge's template gives 10.042 + 53.784 - 10 = 53.826.
            const double limit = c.y() + getDistance(t.x(), t.y(), c.x(), c.y()) - 10;
            if (std::isfinite(limit))
                size->setNumAttribute(QStringLiteral("y_to"), limit);
        }
    }
    fitToContent(fit);
    updateItem();
    // A moved tip changes the size handle's range and with it the percentage, so it is reported
    // even though the size stays. A size set by code is not reported back.
    if ((isSize && !m_bSettingByCode) || isTip)
        notifySetting();
    return true;
}

void CPointCharge::growCharge(double dy)
{
    addTo(node(QStringLiteral("circle")), "r", dy);
}

// In the point charge's template, y 15.584 between 10.042 and 53.826 is about 12.7 percent;
// drawing the tip further out lowers this without any change of the circle.
QString CPointCharge::sizePercent()
{
    return controlPercent(kSize, false);
}

void CPointCharge::notifySetting()
{
    notifyOneSetting(kChargeSizeId, sizePercent());
}

void CPointCharge::setControlValue(double y)
{
    moveControl(kSize, false, y, true, m_bSettingByCode);
}

// ---- point charge ----

CElectriccharge::CElectriccharge(CSVGObj *owner) : CPointCharge(owner)
{
    m_bOptionB = false;
}

QString CElectriccharge::getSVG()
{
    return chargeTemplate(10.042, 59.326, QStringLiteral("#000000"), QString());
}

QString CElectriccharge::getPropName(int id)
{
    return id == 5002 ? QStringLiteral("IDS_SVG_PHYSICAL_COLOR") : CPointCharge::getPropName(id);
}

void CElectriccharge::initAttributes()
{
    addAttribute(kColour, DT_COLOR, QStringLiteral("IDS_SVG_FILLCOLOR"), QColor(0, 0, 0, 255), false, 0);
}

// Colours nothing unless all four nodes are there, so charge and arrow do not end up in different
// colours; m_clrCharge changes either way.
void CElectriccharge::applyColorAttributes(bool)
{
    m_clrCharge = m_attributes.value(kColour).clrValue;
    QZoSvgNode *circle = node(QStringLiteral("circle"));
    QZoSvgNode *lines[3] = {node(QStringLiteral("line_1")), node(QStringLiteral("line_2")), node(QStringLiteral("line_3"))};
    if (!circle || !lines[0] || !lines[1] || !lines[2])
        return;
    circle->setFill(QBrush(m_clrCharge, Qt::SolidPattern));
    circle->setStrokeColor(m_clrCharge);
    for (QZoSvgNode *line : lines)
        line->setStrokeColor(m_clrCharge);
}

void CElectriccharge::onSVGLoaded(bool, bool)
{
    if (QZoSvgNode *shaft = node(QStringLiteral("line_1")))
        m_clrCharge = shaft->strokeColor();
    initArrow();
}

// The arrow's point runs 6.603 past the tip's centre in whatever direction it is turned; the
// margin of 10 round a handle of half-width 4.5 reaches 14.5 and holds it. With a node missing,
// min and max stay as passed in.
void CElectriccharge::getContentBounds(QPointF &min, QPointF &max)
{
    QZoSvgNode *circle = node(QStringLiteral("circle")), *tip = node(kTip), *size = node(kSize);
    if (!circle || !tip || !size)
        return;
    const QPointF c = centre();
    const double r = circle->numAttribute(QStringLiteral("r"));
    const QRectF t = tip->bounds();
    min = QPointF(std::min(c.x() - r, t.left() - 10) - 2, std::min(c.y() - r, t.top() - 10));
    max = QPointF(std::max(c.x() + r, t.right() + 10), std::max(size->bounds().bottom(), t.bottom() + 10));
}

bool CElectriccharge::GetSettingArray(QJsonArray &out)
{
    if (m_attributes.contains(kColour))
        out.append(colourEntry(kChargeColourId, QStringLiteral("IDS_SVG_FILLCOLOR"), kColour));
    out.append(positionInput(kChargeSizeId, QStringLiteral("IDS_PHYSICSOBJ_CHARGE_SIZE"), sizePercent()));
    return true;
}

bool CElectriccharge::SetSettingArray(QMap<QString, QString> &settings, bool bRecord, bool bUndo)
{
    if (settings.contains(kChargeColourId))
        setColourFromText(kColour, settings.value(kChargeColourId), bRecord, bUndo);
    if (settings.contains(kChargeSizeId))
        setControlValue(controlFromPercent(kSize, false, settings.value(kChargeSizeId)));
    return true;
}

// Id 2804 keeps the colour and the size handle's y, and 2805 puts them back with recording and
// undo off. The base class handles the id first, and its result is what the caller gets.
bool CElectriccharge::SetAttribute(int id, QDataStream &stream, bool bRecord, bool bUndo)
{
    const bool done = CPointCharge::SetAttribute(id, stream, bRecord, bUndo);
    if (id == 2804) {
        m_clrSaved = m_attributes.value(kColour).clrValue;
        m_dSavedY = controlValue(kSize, false);
    } else if (id == 2805) {
        setColourAttribute(kColour, m_clrSaved, false, false);
        setControlValue(m_dSavedY);
    }
    return done;
}

// ---- electron and positron ----

CNegativeelectron::CNegativeelectron(CSVGObj *owner) : CPointCharge(owner)
{
}

QString CNegativeelectron::getSVG()
{
    // This circle has no fill, so the shaft starts at its edge, 10.042 + 10.042 = 20.084, instead
    // of showing through from the centre. Both strokes of the sign are drawn; hiding line_5 turns
    // the plus into a minus.
    return chargeTemplate(20.084, 62.326, QStringLiteral("none"),
                          QStringLiteral("<line id=\"line_4\" x1=\"7.042\" y1=\"10.042\" x2=\"13.042\" y2=\"10.042\" "
                                         "stroke=\"#000000\" stroke-width=\"1.5\"/>"
                                         "<line id=\"line_5\" x1=\"10.042\" y1=\"7.042\" x2=\"10.042\" y2=\"13.042\" "
                                         "stroke=\"#000000\" stroke-width=\"1.5\"/>"));
}

QString CNegativeelectron::getPropName(int id)
{
    return id == 5002 ? QStringLiteral("IDS_SVG_PHYSICAL_COLOR") : CPointCharge::getPropName(id);
}

void CNegativeelectron::initAttributes()
{
    // 1 is the negative sign and agrees with the initial m_bNegative; 0 is the positive one.
    addAttribute(kSign, DT_INT, QStringLiteral("IDS_SVG_PHYSICAL_POSITRON_ELECTRON"), QColor(0, 0, 0, 255), false, 1);
    addAttribute(kShowDirection, DT_BOOL, QStringLiteral("IDS_SVG_PHYSICAL_SHOW_DIRECTION"), QColor(0, 0, 0, 255), true, 0);
}

QByteArray CNegativeelectron::getIntPropExtra()
{
    QByteArray extra;
    QDataStream out(&extra, QIODevice::WriteOnly);
    // The labels follow the attribute's values: positron for 0, negatron for 1.
    out << qint32(2) << qint32(0) << QStringLiteral("IDS_SVG_PHYSICAL_POSITRON_POSITRON") << QStringLiteral("IDS_SVG_PHYSICAL_NEGATRON");
    return extra;
}

void CNegativeelectron::applyIntAttributes(bool)
{
    const int value = m_attributes.value(kSign).nValue;
    if (value == 0 || value == 1)
        m_bNegative = value == 1;
    if (QZoSvgNode *vertical = node(QStringLiteral("line_5")))
        vertical->setVisible(!m_bNegative);
}

void CNegativeelectron::applyBoolAttributes(bool)
{
    m_bShowDirection = m_attributes.value(kShowDirection).bValue;
    for (const char *id : {"rotate1", "control_1"}) {
        if (QZoSvgNode *n = node(QLatin1String(id)))
            n->setVisible(m_bShowDirection);
    }
    // A zero step resizes nothing; the call is for the canvas, whose bounds leave out the arrow
    // when it is hidden.
    if (QZoSvgNode *size = node(kSize))
        updateSVG(size, QPointF(0, 0), true);
}

void CNegativeelectron::onSVGLoaded(bool, bool)
{
    if (QZoSvgNode *vertical = node(QStringLiteral("line_5")))
        vertical->setVisible(!m_bNegative);
    QZoSvgNode *horizontal = node(QStringLiteral("line_4")), *circle = node(QStringLiteral("circle"));
    if (horizontal && circle) {
        // The sign's width as a share of the diameter: 6 / 20.084, about 0.299, in the template. A
        // radius of 0 gives a quotient that is not finite; 0 then keeps the sign's size fixed.
        const double ratio = (horizontal->numAttribute(QStringLiteral("x2")) - horizontal->numAttribute(QStringLiteral("x1")))
                             / (2 * circle->numAttribute(QStringLiteral("r")));
        m_dSignRatio = std::isfinite(ratio) ? ratio : 0;
    }
    initArrow();
}

void CNegativeelectron::growCharge(double dy)
{
    CPointCharge::growCharge(dy);
    const double half = dy * m_dSignRatio / 2;
    QZoSvgNode *horizontal = node(QStringLiteral("line_4")), *vertical = node(QStringLiteral("line_5"));
    addTo(horizontal, "x1", -half);
    addTo(horizontal, "x2", half);
    addTo(vertical, "y1", -half);
    addTo(vertical, "y2", half);
    QZoSvgNode *circle = node(QStringLiteral("circle"));
    // Runs after the base class has grown the circle, because the shaft must start at the new
    // edge.
    if (QZoSvgNode *shaft = node(QStringLiteral("line_1")); shaft && circle)
        shaft->setNumAttribute(QStringLiteral("x1"), centre().x() + circle->numAttribute(QStringLiteral("r")));
}

void CNegativeelectron::getContentBounds(QPointF &min, QPointF &max)
{
    QZoSvgNode *circle = node(QStringLiteral("circle")), *tip = node(kTip), *size = node(kSize);
    if (!circle || !tip || !size)
        return;
    const QRectF c = circle->bounds(), t = tip->bounds();
    // A hidden tip keeps its place but is left out of the bounds, so the canvas shrinks to the
    // charge and its size handle.
    if (m_bShowDirection) {
        min = QPointF(std::min(c.left(), t.left() - 10) - 2, std::min(c.top(), t.top() - 10));
        max = QPointF(std::max(c.right(), t.right() + 10), std::max(size->bounds().bottom(), t.bottom() + 10));
    } else {
        min = QPointF(c.left() - 2, c.top());
        max = QPointF(c.right(), size->bounds().bottom());
    }
}

bool CNegativeelectron::GetSettingArray(QJsonArray &out)
{
    if (m_attributes.contains(kSign))
        out.append(CBaseObject::GetSettingJsonComboBox(
            kSignId, QStringLiteral("IDS_EDUOBJ_PHYSICS_51"), m_attributes.value(kSign).nValue, {},
            {QStringLiteral("IDS_PHYSICSOBJ_ELECTRON_POSITIVE"), QStringLiteral("IDS_PHYSICSOBJ_ELECTRON_NEGATIVE")}));
    if (m_attributes.contains(kShowDirection))
        out.append(switchEntry(kShowId, QStringLiteral("IDS_PHYSICSOBJ_ELECTRON_SHOWDIRECTION"), kShowDirection));
    out.append(positionInput(kChargeSizeId, QStringLiteral("IDS_PHYSICSOBJ_CHARGE_SIZE"), sizePercent()));
    return true;
}

bool CNegativeelectron::SetSettingArray(QMap<QString, QString> &settings, bool bRecord, bool bUndo)
{
    if (settings.contains(kSignId))
        setIntAttribute(kSign, settings.value(kSignId).toInt(), bRecord, bUndo);
    if (settings.contains(kShowId))
        setSwitchFromText(kShowDirection, settings.value(kShowId), bRecord, bUndo);
    if (settings.contains(kChargeSizeId))
        setControlValue(controlFromPercent(kSize, false, settings.value(kChargeSizeId)));
    return true;
}

bool CNegativeelectron::SetAttribute(int id, QDataStream &stream, bool bRecord, bool bUndo)
{
    const bool done = CPointCharge::SetAttribute(id, stream, bRecord, bUndo);
    if (id == 2804) {
        m_nSavedSign = m_attributes.value(kSign).nValue;
        m_bSavedShow = m_attributes.value(kShowDirection).bValue;
        m_dSavedY = controlValue(kSize, false);
    } else if (id == 2805) {
        setIntAttribute(kSign, m_nSavedSign, false, false);
        // The saved flag goes back as text because setSwitchFromText takes the panel's form.
        setSwitchFromText(kShowDirection, m_bSavedShow ? QStringLiteral("true") : QStringLiteral("false"), false, false);
        setControlValue(m_dSavedY);
    }
    return done;
}

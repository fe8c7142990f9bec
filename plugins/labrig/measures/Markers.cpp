// The scale mark and the dimension marker.

#include "plugins/labrig/measures/Markers.h"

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

// Draws a scale mark and a dimension marker, registered under 111 and 201, as SVG templates whose
// parts are rearranged when a handle moves. After loading, the drawing is measured and its handles
// are run through updateSVG, which redraws what depends on a handle, refits the content and
// reports the setting. Incoming settings take the opposite path: text becomes a handle coordinate
// for setControlValue, and updateSVG reports nothing while m_bSettingByCode is true. Markup and
// code are tied together by node ids, so an id must be changed in both places. Attribute ids 2804
// and 2805 save and restore the state.
const CApparatusRegistration calibrationRegistration(111, &createApparatus<Calibration>);
const CApparatusRegistration distanceRegistration(201, &createApparatus<CDistance>);

const QString kCalibrationColourId = QStringLiteral("idScaleColor");
const QString kMarkerPosId = QStringLiteral("idPosValue");

// A missing node counts as 0 here and in the other getters, so the layout code can combine lookups
// without testing each node first.
double cx(QZoSvgNode *n)
{
    return n ? n->bounds().center().x() : 0;
}

double cy(QZoSvgNode *n)
{
    return n ? n->bounds().center().y() : 0;
}

double num(QZoSvgNode *n, const char *name)
{
    return n ? n->numAttribute(QLatin1String(name)) : 0;
}

// Writes nothing when the node is missing or the value is NaN or infinite, so a bad intermediate
// result leaves the attribute at its last value.
void setNum(QZoSvgNode *n, const char *name, double value)
{
    if (n && std::isfinite(value))
        n->setNumAttribute(QLatin1String(name), value);
}

// Both ends move by the same amount, which keeps the line's length and slope.
void shiftX(QZoSvgNode *line, double d)
{
    setNum(line, "x1", num(line, "x1") + d);
    setNum(line, "x2", num(line, "x2") + d);
}

} // namespace

// ---- scale mark ----

Calibration::Calibration(CSVGObj *owner) : CBasic(owner)
{
    m_bOptionA = false;
}

QString Calibration::getSVG()
{
    // %2 stands twice and QString::arg fills both places with one value, so a mark is always
    // level.
    const QString mark = QStringLiteral("<line id=\"line_%1\" x1=\"151\" y1=\"%2\" x2=\"%3\" y2=\"%2\" stroke=\"#21409A\" "
                                        "stroke-width=\"2\"/>");
    QString svg = QStringLiteral(
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"273.607px\" height=\"267.259px\" "
        "viewBox=\"6.00 13.741 273.607 267.259\">"
        "<polygon id=\"polygon1\" points=\"117.611,134.5 12,160 117.611,186 \" fill=\"#BCBEC0\" stroke=\"#000000\" "
        "stroke-width=\"2\"/>"
        "<path d=\"M137.611,20 L259,20 Q279,20 279,40 L279,260 Q279,280 259,280 L137.611,280 Q117.611,280 117.611,260 "
        "L117.611,40 Q117.611,20 137.611,20 Z\" fill=\"#BCBEC0\" stroke=\"#000000\" stroke-width=\"2\"/>"
        "<line x1=\"118.611\" y1=\"136\" x2=\"118.611\" y2=\"184.5\" stroke=\"#BCBEC0\" stroke-width=\"3\"/>"
        "<path d=\"M146,44 Q152,40 158,44 T170,44 T182,44 T194,44 T206,44 T218,44 L218,256 L146,256 Z\" fill=\"#FFFFFF\" "
        "stroke=\"#6d6e71\" stroke-width=\"1\"/>");
    // The long marks take ids 9 to 11 and the short ones 1 to 8, so the numbers do not run down
    // the scale. Line_9 at 60 is the top end and line_11 at 240 the bottom, 180 apart.
    const double longAt[] = {60, 150, 240};
    for (int k = 0; k < 3; ++k)
        svg += mark.arg(9 + k).arg(longAt[k]).arg(209);
    // Together with the long marks these stand 18 apart throughout, as in 132, 150, 168. The step
    // is measured between line_1 and line_2, so those two must remain neighbours.
    const double shortAt[] = {78, 96, 114, 132, 168, 186, 204, 222};
    for (int k = 0; k < 8; ++k)
        svg += mark.arg(1 + k).arg(shortAt[k]).arg(181.333);
    svg += QStringLiteral(
        "<line id=\"fill_line\" x1=\"151\" y1=\"60\" x2=\"209\" y2=\"60\" stroke=\"#ED1C24\" stroke-width=\"3\"/>"
        "<text id=\"textstring\" transform=\"matrix(1 0 0 1 215 75.916)\" fill=\"#172A88\" font-family=\"ArialMT\" "
        "font-size=\"12\">1.00</text>"
        "<text x=\"232\" y=\"272\" fill=\"#172A88\" font-family=\"ArialMT\" font-size=\"12\">N</text>");
    // The range from 56 to 236 spans 180, just as the marks from 60 to 240 do. It lies 4 higher
    // because y is the handle's top edge while the red line follows its centre.
    svg += roundControl(QStringLiteral("control_1"), 140.833, 56, 8, QStringLiteral("y_from=\"56\" y_to=\"236\""));
    // An x_to of 86 stops the tip's handle short of the body, whose left edge is at 117.611.
    svg += roundControl(QStringLiteral("control_2"), 6, 155, 8,
                        QStringLiteral("x_from=\"-1000\" x_to=\"86.00\" y_from=\"13.741\" y_to=\"267.259\""), 0);
    return svg + QStringLiteral("</svg>");
}

// The list is rebuilt from empty, so the colour is the one attribute left. Its default equals
// #21409A, the stroke the template gives the marks.
void Calibration::initAttributes()
{
    m_attributes.clear();
    addAttribute(kScaleColour, DT_COLOR, QStringLiteral("IDS_SVG_PHYSICAL_SCALE_LINE_COLOR"), QColor(33, 64, 154, 255),
                 false, 0);
}

void Calibration::applyColorAttributes(bool)
{
    m_markColor = m_attributes.value(kScaleColour).clrValue;
    // Ids 1 to 11 cover short and long marks alike; fill_line is not among them and keeps its red.
    for (int k = 1; k <= 11; ++k) {
        if (QZoSvgNode *mark = node(strokeId(QStringLiteral("line"), k)))
            mark->setStrokeColor(m_markColor);
    }
}

// Updating both handles with zero movement snaps the red line and the pointer's tip to the handle
// centres, while the label stays where it was.
void Calibration::onSVGLoaded(bool, bool)
{
    if (QZoSvgNode *first = node(strokeId(QStringLiteral("line"), 1)))
        m_markColor = first->strokeColor();
    if (QZoSvgNode *red = node(QStringLiteral("fill_line")))
        red->setSwitchC(false);
    for (int k = 1; k <= 11; ++k) {
        if (QZoSvgNode *mark = node(strokeId(QStringLiteral("line"), k)))
            mark->setSwitchC(false);
    }
    if (QZoSvgNode *text = node(QStringLiteral("textstring")))
        text->setAttribute(QStringLiteral("value"), QStringLiteral("1.00"));
    if (QZoSvgNode *control = node(QStringLiteral("control_1"))) {
        // The step has to be measured before updateSVG, which divides by it to work out the label.
        // In the template it is 96 - 78 = 18.
        m_dMinorStep = num(node(QStringLiteral("line_2")), "y1") - num(node(QStringLiteral("line_1")), "y1");
        updateSVG(control, QPointF(0, 0), false);
    }
    if (QZoSvgNode *control = node(QStringLiteral("control_2")))
        updateSVG(control, QPointF(0, 0), false);
}

// Expects the handle to have been moved already: positions are read from its bounds, and delta
// serves only to shift the label. A null control returns false before anything is touched.
bool Calibration::updateSVG(QZoSvgNode *control, QPointF delta, bool fit)
{
    if (!control)
        return false;
    const bool handle = control->id() == QLatin1String("control_1");
    if (handle) {
        QZoSvgNode *red = node(QStringLiteral("fill_line"));
        setNum(red, "y1", cy(control));
        setNum(red, "y2", cy(control));
        if (QZoSvgNode *text = node(QStringLiteral("textstring"))) {
            // Ten steps make up the scale and stand for 2 units. With the red line at 150 and
            // line_9 at 60 this is 90 * 2 / 180 + 1 = 2.00.
            const double r = (num(red, "y1") - num(node(QStringLiteral("line_9")), "y1")) * 2 / (m_dMinorStep * 10) + 1;
            // A zero step gives infinity or NaN, and the old text is then kept.
            if (std::isfinite(r))
                text->setAttribute(QStringLiteral("value"), QString::number(r, 'f', 2));
            // Moving by the handle's own delta keeps the label at a constant offset from the red
            // line.
            text->translate(QPointF(0, delta.y()));
        }
    } else if (control->id() == QLatin1String("control_2")) {
        QZoSvgNode *pointer = node(QStringLiteral("polygon1"));
        // Point 1 is the tip, and points 0 and 2 keep the base on the body. The size test is
        // needed because at() requires a valid index.
        if (pointer && pointer->points().size() >= 3) {
            const QPolygonF old = pointer->points();
            QPolygonF points;
            points << old.at(0) << control->bounds().center() << old.at(2);
            pointer->setPoints(points);
        }
    }
    fitToContent(fit);
    updateItem();
    // Only the mark handle carries a setting; moving the pointer is not reported.
    if (handle && !m_bSettingByCode)
        notifySetting();
    return true;
}

// Only the left edge follows the drawing, since the pointer's tip can be pulled far out to the
// left. The other three edges are those of the view box.
void Calibration::getContentBounds(QPointF &min, QPointF &max)
{
    const QRectF vb = m_pSvgDoc->viewBox();
    QZoSvgNode *tipHandle = node(QStringLiteral("control_2"));
    min = QPointF(tipHandle ? tipHandle->bounds().left() : vb.left(), vb.top());
    max = vb.bottomRight();
}

// Works from the handle's y and its range, whereas updateSVG works from the drawn marks; the two
// agree because both span 180. A handle at y 146 gives (146 - 56) * 2 / 180 + 1 = 2.00. An empty
// range divides by zero, and the non-finite result is read as 1.00.
QString Calibration::reading()
{
    QZoSvgNode *control = node(QStringLiteral("control_1"));
    if (!control)
        return QStringLiteral("1.00");
    const double lo = getYMin(control), hi = getYMax(control);
    const double r = (control->numAttribute(QStringLiteral("y")) - lo) * 2 / (hi - lo) + 1;
    return QString::number(std::isfinite(r) ? r : 1.0, 'f', 2);
}

void Calibration::notifySetting()
{
    notifyOneSetting(kMarkerPosId, reading());
}

// The step is measured again first because the label text in updateSVG is computed from it.
void Calibration::setControlValue(double y)
{
    m_dMinorStep = num(node(QStringLiteral("line_2")), "y1") - num(node(QStringLiteral("line_1")), "y1");
    moveControl(QStringLiteral("control_1"), false, y, false, m_bSettingByCode);
}

bool Calibration::GetSettingArray(QJsonArray &out)
{
    if (m_attributes.contains(kScaleColour))
        out.append(colourEntry(kCalibrationColourId, QStringLiteral("IDS_PHYSICSOBJ_SCALE_COLOR"), kScaleColour));
    // A handle above its range is brought into it before it is read.
    if (QZoSvgNode *control = node(QStringLiteral("control_1"))) {
        if (control->numAttribute(QStringLiteral("y")) < getYMin(control))
            setControlValue(getYMin(control));
    }
    out.append(CBaseObject::GetSettingJsonInput(kMarkerPosId, QStringLiteral("IDS_PHYSICSOBJ_MARK_POS"), reading(),
                                                QStringLiteral("float"), QStringLiteral("1"), QStringLiteral("3"),
                                                QString()));
    return true;
}

// A setting is applied only when its key is present, so a partial map leaves the other one alone.
bool Calibration::SetSettingArray(QMap<QString, QString> &settings, bool bRecord, bool bUndo)
{
    if (settings.contains(kCalibrationColourId))
        setColourFromText(kScaleColour, settings.value(kCalibrationColourId), bRecord, bUndo);
    if (settings.contains(kMarkerPosId)) {
        if (QZoSvgNode *control = node(QStringLiteral("control_1"))) {
            // Text that is not a number converts to 0 and is lifted to 1, the top of the scale.
            // With 1.0 as its first argument std::max also returns 1 for NaN.
            const double v = std::max(1.0, settings.value(kMarkerPosId).toDouble());
            const double lo = getYMin(control), hi = getYMax(control);
            // This is the inverse of reading(): 2.5 on the range 56 to 236 gives 1.5 * 180 * 0.5 +
            // 56 = 191.
            setControlValue((v - 1) * (hi - lo) * 0.5 + lo);
        }
    }
    return true;
}

// The base class handles the id first, so the snapshot is taken after its work and restored over
// it. A 2805 presupposes an earlier 2804: until then the stored colour is an invalid QColor and
// the stored y is 0.
bool Calibration::SetAttribute(int id, QDataStream &stream, bool bRecord, bool bUndo)
{
    const bool done = CBasic::SetAttribute(id, stream, bRecord, bUndo);
    if (id == 2804) {
        m_snapshotColour = m_attributes.value(kScaleColour).clrValue;
        m_snapshotY = num(node(QStringLiteral("control_1")), "y");
    } else if (id == 2805) {
        setColourAttribute(kScaleColour, m_snapshotColour, false, false);
        setControlValue(m_snapshotY);
    }
    return done;
}

// ---- dimension marker ----

CDistance::CDistance(CSVGObj *owner) : CBasic(owner)
{
    m_bOptionA = false;
    m_bOptionB = true;
    m_bOptionC = true;
}

QString CDistance::getSVG()
{
    // Line_1 and line_2 are the upper and lower barb of the left arrowhead, line_3 and line_4
    // those of the right one. updateSVG relies on this numbering.
    const QString line = QStringLiteral("<line id=\"%1\" x1=\"%2\" y1=\"%3\" x2=\"%4\" y2=\"%5\" stroke=\"#414042\" "
                                        "stroke-width=\"2\"/>");
    QString svg = QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"222.669px\" height=\"39.569px\" "
                                 "viewBox=\"0 0 222.669 39.569\">");
    svg += line.arg(QStringLiteral("line_left")).arg(5.352).arg(3.586).arg(5.352).arg(39.569);
    svg += line.arg(QStringLiteral("line_right")).arg(221.669).arg(3.586).arg(221.669).arg(39.569);
    svg += line.arg(QStringLiteral("line_center1")).arg(5.352).arg(21.577).arg(95.31).arg(21.577);
    // x1 is the outer end of both centre lines, so this one runs from right to left. updateSVG
    // measures both lengths from x1 and depends on that.
    svg += line.arg(QStringLiteral("line_center2")).arg(221.669).arg(21.577).arg(131.711).arg(21.577);
    svg += line.arg(QStringLiteral("line_1")).arg(5.352).arg(21.577).arg(7.627).arg(15.301);
    svg += line.arg(QStringLiteral("line_2")).arg(5.352).arg(21.577).arg(7.627).arg(27.435);
    svg += line.arg(QStringLiteral("line_3")).arg(221.669).arg(21.577).arg(219.394).arg(15.301);
    svg += line.arg(QStringLiteral("line_4")).arg(221.669).arg(21.577).arg(219.394).arg(27.435);
    svg += QStringLiteral("<text id=\"text_0\" transform=\"matrix(1 0 0 1 107.5356 28.0879)\" fill=\"#1C75BC\" "
                          "font-family=\"ArialMT\" font-size=\"18\">S</text>");
    // The ranges written here are starting values; updateSVG replaces most of the limits with ones
    // taken from the current shape.
    svg += roundControl(QStringLiteral("control_1"), 0.852, 0, 9, QStringLiteral("y_from=\"-1000\" y_to=\"10.325\""));
    svg += roundControl(QStringLiteral("control_2"), 1.333, 17.325, 9, QStringLiteral("x_from=\"-1000\" x_to=\"1000\""));
    svg += roundControl(QStringLiteral("control_3"), 3.127, 27.435, 9, QStringLiteral("y_from=\"-1000\" y_to=\"1000\""));
    svg += roundControl(QStringLiteral("control_4"), 90.809, 17.325, 9, QStringLiteral("x_from=\"-1000\" x_to=\"1000\""));
    return svg + QStringLiteral("</svg>");
}

QString CDistance::getPropName(int id)
{
    return id == 5002 ? QStringLiteral("IDS_SVG_PHYSICAL_ARROW_COLOR") : CBasic::getPropName(id);
}

// Running the handles through updateSVG with no movement derives the lines and the handle ranges
// from where the handles stand.
void CDistance::onSVGLoaded(bool, bool)
{
    QZoSvgNode *tipHandle = node(QStringLiteral("control_2"));
    QZoSvgNode *barb = node(QStringLiteral("control_3"));
    // This must be set before the loop, because updating control_2 places control_3 at this
    // offset. In the template it is 3.127 - 1.333 = 1.794.
    m_dBarbOffset = tipHandle && barb ? barb->bounds().left() - tipHandle->bounds().left() : 0;
    const QList<QZoSvgNode *> controls = m_controlPoints;
    for (QZoSvgNode *control : controls)
        updateSVG(control, QPointF(0, 0), false);
}

void CDistance::onRecordLoaded()
{
    // The barb handle's offset is that of the stored drawing.
    QZoSvgNode *tipHandle = node(QStringLiteral("control_2"));
    QZoSvgNode *barb = node(QStringLiteral("control_3"));
    // With either handle missing the earlier offset is kept, and a non-finite difference is
    // dropped as well.
    const double offset = tipHandle && barb ? barb->bounds().left() - tipHandle->bounds().left() : m_dBarbOffset;
    if (std::isfinite(offset))
        m_dBarbOffset = offset;
}

// One branch per handle moves the lines that depend on it, keeping the marker symmetrical about
// its middle. The ranges are then recomputed whichever handle moved, since each limit depends on
// another handle or line.
bool CDistance::updateSVG(QZoSvgNode *control, QPointF delta, bool fit)
{
    if (!control)
        return false;
    QZoSvgNode *c1 = node(QStringLiteral("control_1"));
    QZoSvgNode *c2 = node(QStringLiteral("control_2"));
    QZoSvgNode *c3 = node(QStringLiteral("control_3"));
    QZoSvgNode *c4 = node(QStringLiteral("control_4"));
    QZoSvgNode *left = node(QStringLiteral("line_left"));
    QZoSvgNode *right = node(QStringLiteral("line_right"));
    QZoSvgNode *centre1 = node(QStringLiteral("line_center1"));
    QZoSvgNode *centre2 = node(QStringLiteral("line_center2"));
    QZoSvgNode *barb[4] = {node(QStringLiteral("line_1")), node(QStringLiteral("line_2")), node(QStringLiteral("line_3")),
                           node(QStringLiteral("line_4"))};
    if (control == c1) {
        // Twice the distance to control_2's centre makes the end lines reach as far below it as
        // above. Centres at 4.5 and 21.825 give lines from 4.5 to 39.15.
        const double h = 2 * (cy(c2) - cy(c1));
        for (QZoSvgNode *end : {left, right}) {
            setNum(end, "y1", cy(c1));
            setNum(end, "y2", cy(c1) + h);
        }
    } else if (control == c2 && std::isfinite(delta.x())) {
        // The left side moves by d and the right side by -d, so the length changes by 2d. A drag
        // of 10 to the right shortens the marker by 20.
        const double d = delta.x();
        for (QZoSvgNode *n : {left, barb[0], barb[1]})
            shiftX(n, d);
        for (QZoSvgNode *n : {right, barb[2], barb[3]})
            shiftX(n, -d);
        // Only the outer ends are rewritten, so the gap round the label keeps its place and width.
        setNum(centre1, "x1", cx(c2));
        setNum(centre2, "x1", num(right, "x2"));
        // control_1 and control_3 belong to the left end and have to travel with it; control_4
        // stays because it marks the gap.
        if (c1)
            setNum(c1, "x", c2->bounds().left());
        if (c3)
            setNum(c3, "x", c2->bounds().left() + m_dBarbOffset);
    } else if (control == c3) {
        // g is half the arrowhead's height. Centres at 20 and 30 give g = 10, so the lower barbs
        // end at 30 and the upper ones at 30 - 20 = 10.
        const double g = cy(c3) - cy(c2);
        setNum(barb[1], "y2", cy(c3));
        setNum(barb[3], "y2", cy(c3));
        setNum(barb[0], "y2", cy(c3) - 2 * g);
        setNum(barb[2], "y2", cy(c3) - 2 * g);
        // Sideways movement goes into the offset; otherwise the next length drag would put
        // control_3 back at its old distance.
        if (std::isfinite(delta.x()))
            m_dBarbOffset += delta.x();
    } else if (control == c4) {
        setNum(centre1, "x2", cx(c4));
        // Gives the right centre line the length of the left one: 95.31 - 5.352 = 89.958, and
        // 221.669 - 89.958 = 131.711. The left line's x2 has to be written first.
        setNum(centre2, "x2", num(centre2, "x1") - (num(centre1, "x2") - num(centre1, "x1")));
    }
    // The handles' ranges follow the drawing.
    if (c1 && c2 && c3)
        setNum(c1, "y_to", std::min(cy(c2) - (cy(c3) - cy(c2)) - 7, 0.0));
    // Leaves 3 units between the largest x of control_2 and the gap handle, so the end cannot be
    // dragged past the gap.
    if (c2 && c4)
        setNum(c2, "x_to", c4->bounds().left() - 3);
    if (c3 && c2) {
        // The arrowhead handle may move from control_2's top edge down to 7 units above the lower
        // end of the end lines.
        setNum(c3, "y_from", c2->bounds().top());
        setNum(c3, "y_to", num(left, "y2") - 7);
    }
    if (c4 && c2) {
        setNum(c4, "x_from", c2->bounds().left());
        // x is the handle's left edge, so half its width is taken off to let its centre reach the
        // middle and no further: (5.352 + 221.669) / 2 - 4.5 is about 109.01. There the two centre
        // lines meet.
        setNum(c4, "x_to", (num(left, "x1") + num(right, "x1")) * 0.5 - num(c4, "width") * 0.5);
    }
    fitToContent(fit);
    updateItem();
    if (control == c4 && !m_bSettingByCode)
        notifySetting();
    return true;
}

// The box runs from control_1's top left corner to the lower end of the right end line. With
// either node missing, min and max stay as the caller passed them.
void CDistance::getContentBounds(QPointF &min, QPointF &max)
{
    QZoSvgNode *c1 = node(QStringLiteral("control_1"));
    QZoSvgNode *right = node(QStringLiteral("line_right"));
    if (!c1 || !right)
        return;
    min = c1->bounds().topLeft();
    max = QPointF(num(right, "x2"), num(right, "y2"));
}

QString CDistance::settingValue()
{
    return controlPercent(QStringLiteral("control_4"), true);
}

void CDistance::notifySetting()
{
    notifyOneSetting(kMarkerPosId, settingValue());
}

double CDistance::getControlValue()
{
    return num(node(QStringLiteral("control_4")), "x");
}

void CDistance::setControlValue(double x)
{
    moveControl(QStringLiteral("control_4"), true, x, true, m_bSettingByCode);
}

// The one setting is the position of control_4, the gap handle. The overall length, set by
// control_2, is not among the settings.
bool CDistance::GetSettingArray(QJsonArray &out)
{
    out.append(positionInput(kMarkerPosId, QStringLiteral("IDS_PHYSICSOBJ_MARK_LENGTH"), settingValue()));
    return true;
}

bool CDistance::SetSettingArray(QMap<QString, QString> &settings, bool, bool)
{
    if (settings.contains(kMarkerPosId)) {
        setControlValue(controlFromPercent(QStringLiteral("control_4"), true, settings.value(kMarkerPosId)));
    }
    return true;
}

// Only the gap handle's x is saved at 2804 and put back at 2805; the other handles are not part of
// this snapshot.
bool CDistance::SetAttribute(int id, QDataStream &stream, bool bRecord, bool bUndo)
{
    const bool done = CBasic::SetAttribute(id, stream, bRecord, bUndo);
    if (id == 2804)
        m_snapshotX = getControlValue();
    else if (id == 2805)
        setControlValue(m_snapshotX);
    return done;
}

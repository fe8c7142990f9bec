// Inclines, the lever and the conveyor belt.

#include "plugins/labrig/mechanics/Inclines.h"

#include "plugins/labrig/base/ApparatusRegistry.h"
#include "plugins/labrig/base/TemplateMarkup.h"

#include <svgobj/SvgNode.h>

#include <QColor>
#include <QDataStream>
#include <QJsonArray>
#include <QJsonObject>

#include <cmath>

using namespace TemplateMarkup;

namespace {

// Builds and reshapes four drawings: a two-armed incline, a triangular incline, a lever that
// reuses the incline's arm code, and a conveyor belt. getSVG supplies markup with fixed node ids,
// and the other methods look those ids up again. Small square handles drive the shape: updateSVG
// ignores the passed offset, reads the handle's current centre, rewrites the geometry from it,
// then refits and refreshes the item. onSVGLoaded replays updateSVG so that the shape agrees with
// its handles from the start. The belt also keeps a fill switch and colour, which reach its
// pulleys through the attribute table.
const CApparatusRegistration bevelRegistration(101, &createApparatus<CBevel>);
const CApparatusRegistration triangleRegistration(102, &createApparatus<CTriangleBevel>);
const CApparatusRegistration beltRegistration(103, &createApparatus<Conveyerbelt>);
const CApparatusRegistration leverRegistration(108, &createApparatus<CLever>);

// These two ids are the keys of the belt's settings: GetSettingArray hands them out and
// SetSettingArray looks for the same ones, so both sides must keep using these constants.
const QString kFillId = QStringLiteral("idIfFill");
const QString kWheelColourId = QStringLiteral("idWheelFillColor");
const QString kFreeLimits = QStringLiteral("x_from=\"-1000\" x_to=\"1000\" y_from=\"-1000\" y_to=\"1000\"");
const QString kArmStroke = QStringLiteral("stroke=\"#3c3c3c\" stroke-width=\"2\"");

// An empty result means "no special label"; the getPropName methods then fall back to CBasic.
QString physicalColourLabel(int id)
{
    return id == 5002 ? QStringLiteral("IDS_SVG_PHYSICAL_COLOR") : QString();
}

} // namespace

// ---- adjustable incline ----

CBevel::CBevel(CSVGObj *owner) : CBasic(owner)
{
    m_bOptionA = false;
}

// Both groups turn about (168.521, 5.301), where hline_main starts and vline_main ends. The arms
// are drawn flat and their slope comes from rotate_angle alone. The handle control_2 is centred at
// (84.521, -56.301), off the flat left arm, so the first updateSVG shortens that arm from 163 to
// about 104 and tilts it.
QString CBevel::getSVG()
{
    return QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"337\" height=\"13\" viewBox=\"0 0 337 13\">"
                          "<g id=\"bevel1\" rotate_x=\"168.521\" rotate_y=\"5.301\" rotate_from=\"-180\" rotate_to=\"180\">"
                          "<line id=\"hline_main\" x1=\"168.521\" y1=\"5.301\" x2=\"331.46\" y2=\"5.301\" %1/>"
                          "<line id=\"hline_1\" x1=\"188.021\" y1=\"5.301\" x2=\"181.744\" y2=\"11.576\" %2/>"
                          "<line id=\"hline_2\" x1=\"178.021\" y1=\"5.301\" x2=\"171.744\" y2=\"11.576\" %2/>"
                          "</g>"
                          "<g id=\"bevel2\" rotate_x=\"168.521\" rotate_y=\"5.301\" rotate_from=\"-180\" rotate_to=\"180\">"
                          "<line id=\"vline_main\" x1=\"5.521\" y1=\"5.301\" x2=\"168.521\" y2=\"5.301\" %1/>"
                          "<line id=\"vline_1\" x1=\"155.236\" y1=\"11.576\" x2=\"148.959\" y2=\"5.301\" %2/>"
                          "<line id=\"vline_2\" x1=\"165.236\" y1=\"11.576\" x2=\"158.959\" y2=\"5.301\" %2/>"
                          "</g>")
               .arg(kArmStroke, hatchStroke())
           + controlRect(QStringLiteral("control_1"), 326.96, 0.801, 9, kFreeLimits)
           + controlRect(QStringLiteral("control_2"), 80.021, -60.801, 9, kFreeLimits) + QStringLiteral("</svg>");
}

QString CBevel::getPropName(int id)
{
    const QString label = physicalColourLabel(id);
    return label.isEmpty() ? CBasic::getPropName(id) : label;
}

void CBevel::onSVGLoaded(bool, bool)
{
    if (QZoSvgNode *control = node(QStringLiteral("control_2")))
        updateSVG(control, QPointF(0, 0), false);
    if (QZoSvgNode *control = node(QStringLiteral("control_1")))
        updateSVG(control, QPointF(0, 0), false);
}

// Recounts the strokes present in the drawing, because the counts live in members. The count stops
// at the first gap in the numbering and is at least 2. With a count left too low, say 2 while 17
// strokes exist, shrinking to 11 would look like growth and strokes 12 to 17 would stay behind.
void CBevel::onRecordLoaded()
{
    const auto countOf = [this](const QString &stem) {
        int count = 0;
        while (count < kMaxStrokes && node(strokeId(stem, count + 1)))
            ++count;
        return std::max(2, count);
    };
    m_nHCount = countOf(QStringLiteral("hline"));
    m_nVCount = countOf(QStringLiteral("vline"));
}

// Changes the length only; the line stays horizontal in its group. The pivot end is kept and the
// far end moves, x2 on the right arm and x1 on the left. A handle 30 across and 40 down from the
// pivot gives r = 50, so the right arm's x2 becomes 168.521 + 50 = 218.521.
void CBevel::setArmLength(QPointF p, bool right)
{
    QZoSvgNode *arm = node(right ? QStringLiteral("hline_main") : QStringLiteral("vline_main"));
    if (!arm || !std::isfinite(p.x()) || !std::isfinite(p.y()))
        return;
    if (right) {
        const double x1 = arm->numAttribute(QStringLiteral("x1"));
        const double r = getDistance(x1, arm->numAttribute(QStringLiteral("y1")), p.x(), p.y());
        arm->setNumAttribute(QStringLiteral("x2"), x1 + r);
    } else {
        const double x2 = arm->numAttribute(QStringLiteral("x2"));
        const double r = getDistance(x2, arm->numAttribute(QStringLiteral("y2")), p.x(), p.y());
        arm->setNumAttribute(QStringLiteral("x1"), x2 - r);
    }
}

// Measures the turn about the arm's pivot end, which setArmLength leaves alone, so the two can run
// in either order. The left arm rests pointing left and has its own zero direction. NaN reports a
// missing arm, and updateSVG then leaves the rotation as it was.
double CBevel::getArmAngle(QPointF p, bool right)
{
    QZoSvgNode *arm = node(right ? QStringLiteral("hline_main") : QStringLiteral("vline_main"));
    if (!arm)
        return std::nan("");
    const QPointF pivot = right ? QPointF(arm->numAttribute(QStringLiteral("x1")), arm->numAttribute(QStringLiteral("y1")))
                                : QPointF(arm->numAttribute(QStringLiteral("x2")), arm->numAttribute(QStringLiteral("y2")));
    return pointAngle(pivot, p, right ? ApparatusRest::Right : ApparatusRest::Left);
}

// Matches the number of hatch strokes to the arm's current length, so it has to run after
// setArmLength. Strokes 1 and 2 are permanent: their distance defines the step, and further
// strokes are cloned outward from them.
void CBevel::layoutArmHatch(bool right)
{
    const QString stem = right ? QStringLiteral("hline") : QStringLiteral("vline");
    QZoSvgNode *arm = node(stem + QStringLiteral("_main"));
    QZoSvgNode *first = node(strokeId(stem, 1));
    QZoSvgNode *second = node(strokeId(stem, 2));
    if (!arm || !first || !second)
        return;
    // A reference, so the assignment at the end updates the member for the right or left arm.
    int &count = right ? m_nHCount : m_nVCount;
    const double length = getDistance(arm->numAttribute(QStringLiteral("x1")), arm->numAttribute(QStringLiteral("y1")),
                                      arm->numAttribute(QStringLiteral("x2")), arm->numAttribute(QStringLiteral("y2")));
    const double step = std::abs(second->numAttribute(QStringLiteral("x1")) - first->numAttribute(QStringLiteral("x1")));
    // Written as a negated comparison so that a NaN step is rejected along with zero; either would
    // spoil the division below.
    if (!(step > 0) || !std::isfinite(length))
        return;
    // The left arm extends towards smaller x, so its new strokes are shifted by a negative step.
    m_dHatchStep = right ? step : -step;
    // The template's right arm is 162.939 long with a step of 10, so 16.29 + 1 truncates to 17
    // strokes, subject to kMaxStrokes. The limit is applied while the value is still a double,
    // since converting a huge length to int would be undefined.
    const int n = int(std::min(double(kMaxStrokes), std::trunc(length / step + 1)));
    if (n > count) {
        for (int k = count + 1; k <= n; ++k) {
            // A stroke already in the drawing is kept, which avoids a second node with the same
            // id.
            if (node(strokeId(stem, k)))
                continue;
            QZoSvgNode *previous = node(strokeId(stem, k - 1));
            QZoSvgNode *copy = previous ? previous->clone() : nullptr;
            // Later strokes are cloned from this one, so the chain cannot continue without it.
            if (!copy)
                break;
            copy->setAttribute(QStringLiteral("id"), strokeId(stem, k));
            copy->translate(QPointF(m_dHatchStep, 0));
            addNode(copy, strokeId(stem, k));
        }
    } else if (n < count) {
        // Removal runs from the highest number down and stops at stroke 2, which keeps the
        // numbering free of gaps and the step measurable.
        const int keep = std::max(n, 2);
        for (int k = count; k > keep; --k) {
            if (QZoSvgNode *stroke = node(strokeId(stem, k)))
                removeNode(stroke);
        }
    }
    const int kept = std::max(n, 2);
    // An arm shorter than one step shows no strokes.
    for (int k = 1; k <= kept; ++k) {
        // Visibility is set on the whole kept range, so strokes 1 and 2 come back once the arm is
        // long enough again, and clones made from a hidden stroke 2 are shown too.
        if (QZoSvgNode *stroke = node(strokeId(stem, k)))
            stroke->setVisible(n >= 2);
    }
    count = kept;
}

// The handle's centre sets the length first, then the hatching that depends on it, and last the
// rotation of the group. A node with another id changes no geometry but still causes a refit and
// refresh.
bool CBevel::updateSVG(QZoSvgNode *control, QPointF, bool fit)
{
    if (!control)
        return false;
    const QString id = control->id();
    if (id == QLatin1String("control_1") || id == QLatin1String("control_2")) {
        const bool right = id == QLatin1String("control_1");
        const QPointF c = control->bounds().center();
        setArmLength(c, right);
        layoutArmHatch(right);
        const double angle = getArmAngle(c, right);
        QZoSvgNode *group = node(right ? QStringLiteral("bevel1") : QStringLiteral("bevel2"));
        // An unusable angle keeps the previous rotation, although length and hatching have already
        // been updated.
        if (group && std::isfinite(angle))
            group->setNumAttribute(QStringLiteral("rotate_angle"), angle);
    }
    fitToContent(fit);
    updateItem();
    return true;
}

// Counts both handles and the pivot. One arm's inner end is enough for the pivot because the arms
// share it; the hatch strokes do not add to the bounds.
void CBevel::getContentBounds(QPointF &min, QPointF &max)
{
    widenBy(min, max, QStringLiteral("control_1"));
    widenBy(min, max, QStringLiteral("control_2"));
    if (QZoSvgNode *arm = node(QStringLiteral("hline_main")))
        widenBy(min, max, QPointF(arm->numAttribute(QStringLiteral("x1")), arm->numAttribute(QStringLiteral("y1"))));
}

// ---- triangular incline ----

CTriangleBevel::CTriangleBevel(CSVGObj *owner) : CBasic(owner)
{
    m_bOutlineAllItems = true;
}

// The points run apex, square corner, lower right tip. The handles are centred on the two ends:
// control_2 at (4.5, 4.5) and control_1 at (183.832, 111.166). The y_to of 106.566 is 0.1 less
// than the 106.666 at which control_2 would be level with the base.
QString CTriangleBevel::getSVG()
{
    return QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"188.332\" height=\"115.666\" "
                          "viewBox=\"0 0 188.332 115.666\">"
                          "<polygon id=\"triangle\" points=\"4.5,4.5 4.5,111.166 183.832,111.166\" fill=\"#d9d9d9\" "
                          "stroke=\"#3c3c3c\" stroke-width=\"2\"/>")
           + controlRect(QStringLiteral("control_1"), 179.332, 106.666, 9, QStringLiteral("x_from=\"0\" x_to=\"1000\""))
           + controlRect(QStringLiteral("control_2"), 0, 0, 9, QStringLiteral("y_from=\"-1000\" y_to=\"106.566\""))
           + QStringLiteral("</svg>");
}

QString CTriangleBevel::getPropName(int id)
{
    const QString label = physicalColourLabel(id);
    return label.isEmpty() ? CBasic::getPropName(id) : label;
}

void CTriangleBevel::onSVGLoaded(bool, bool)
{
    if (QZoSvgNode *control = node(QStringLiteral("control_2")))
        updateSVG(control, QPointF(0, 0), false);
    if (QZoSvgNode *control = node(QStringLiteral("control_1")))
        updateSVG(control, QPointF(0, 0), false);
}

// Handle control_1 owns point 2 and control_2 owns point 0; point 1, the square corner, has no
// handle and stays put. The order of points in the markup must therefore not change.
bool CTriangleBevel::updateSVG(QZoSvgNode *control, QPointF, bool fit)
{
    if (!control)
        return false;
    QZoSvgNode *triangle = node(QStringLiteral("triangle"));
    if (triangle && triangle->points().size() >= 3) {
        const QPolygonF old = triangle->points();
        QPolygonF points;
        // Copies just the first three points, so the polygon written back is a triangle even if
        // the old one had more.
        points << old.at(0) << old.at(1) << old.at(2);
        if (control->id() == QLatin1String("control_1"))
            points[2] = control->bounds().center();
        else if (control->id() == QLatin1String("control_2"))
            points[0] = control->bounds().center();
        triangle->setPoints(points);
    }
    fitToContent(fit);
    updateItem();
    return true;
}

void CTriangleBevel::getContentBounds(QPointF &min, QPointF &max)
{
    widenBy(min, max, QStringLiteral("control_1"));
    widenBy(min, max, QStringLiteral("control_2"));
    QZoSvgNode *triangle = node(QStringLiteral("triangle"));
    // The square corner is taken from the polygon itself, so it goes through the node's document
    // transform before it is compared with the other bounds.
    if (triangle && triangle->points().size() >= 2)
        widenBy(min, max, triangle->documentTransform().map(triangle->points().at(1)));
}

// ---- lever ----

CLever::CLever(CSVGObj *owner) : CBevel(owner)
{
}

// Reuses the ids bevel1 and hline_main from the incline, but here one line is the whole beam and
// both handles sit on its ends. The fulcrum at x = 249.9905 is the midpoint of 168.521 and 331.46.
// The stand lies outside the group, so it does not turn with the beam.
QString CLever::getSVG()
{
    return QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"337\" height=\"20.301\" "
                          "viewBox=\"0 0 337 20.301\">"
                          "<polygon id=\"triangle\" points=\"249.9905,5.301 243.9905,18.301 255.9905,18.301\" "
                          "fill=\"#9a9a9a\" stroke=\"#3c3c3c\" stroke-width=\"1\"/>"
                          "<line x1=\"240\" y1=\"18.301\" x2=\"260\" y2=\"18.301\" %2/>"
                          "<line x1=\"243\" y1=\"18.301\" x2=\"240\" y2=\"20.301\" %2/>"
                          "<line x1=\"249\" y1=\"18.301\" x2=\"246\" y2=\"20.301\" %2/>"
                          "<line x1=\"255\" y1=\"18.301\" x2=\"252\" y2=\"20.301\" %2/>"
                          "<g id=\"bevel1\" rotate_x=\"249.9905\" rotate_y=\"5.301\" rotate_from=\"-180\" "
                          "rotate_to=\"180\">"
                          "<line id=\"hline_main\" x1=\"168.521\" y1=\"5.301\" x2=\"331.46\" y2=\"5.301\" "
                          "stroke=\"#8a5a2b\" stroke-width=\"6\" %1/>"
                          "</g>")
               .arg(QStringLiteral("stroke-linecap=\"round\""), hatchStroke())
           + controlRect(QStringLiteral("control_1"), 326.96, 0.801, 9, kFreeLimits)
           + controlRect(QStringLiteral("control_2"), 164.021, 0.801, 9, kFreeLimits) + QStringLiteral("</svg>");
}

// Read from the group's rotation centre, because both ends of the beam can move and neither marks
// the fulcrum.
QPointF CLever::pivot() const
{
    QZoSvgNode *group = node(QStringLiteral("bevel1"));
    return group ? QPointF(group->numAttribute(QStringLiteral("rotate_x")), group->numAttribute(QStringLiteral("rotate_y")))
                 : QPointF();
}

// Replaying control_1 is enough, since updateSVG also places the opposite handle. The stand
// corners are set first so that bounds requested during the replay already include the stand.
void CLever::onSVGLoaded(bool, bool)
{
    m_standCorner[0] = QPointF(243, 20.301);
    m_standCorner[1] = QPointF(255.9905, 20.301);
    if (QZoSvgNode *control = node(QStringLiteral("control_1")))
        updateSVG(control, QPointF(0, 0), false);
}

// Resizes just the dragged side, measured from the fulcrum rather than from a line end as in
// CBevel. With the right handle 60 across and 80 down, r = 100 and x2 becomes 349.9905, while the
// left side keeps its length.
void CLever::setArmLength(QPointF p, bool right)
{
    QZoSvgNode *beam = node(QStringLiteral("hline_main"));
    if (!beam || !std::isfinite(p.x()) || !std::isfinite(p.y()))
        return;
    const QPointF centre = pivot();
    const double r = getDistance(centre.x(), centre.y(), p.x(), p.y());
    beam->setNumAttribute(right ? QStringLiteral("x2") : QStringLiteral("x1"), right ? centre.x() + r : centre.x() - r);
}

double CLever::getArmAngle(QPointF p, bool right)
{
    return pointAngle(pivot(), p, right ? ApparatusRest::Right : ApparatusRest::Left);
}

// Dragging one handle sets that side's length and the turn of the whole beam, then carries the
// other handle to the beam's far end. No hatching is laid out here. The null check comes first
// because a null control would otherwise match a missing handle in the comparisons below.
bool CLever::updateSVG(QZoSvgNode *control, QPointF, bool fit)
{
    if (!control)
        return false;
    QZoSvgNode *first = node(QStringLiteral("control_1"));
    QZoSvgNode *second = node(QStringLiteral("control_2"));
    QZoSvgNode *beam = node(QStringLiteral("hline_main"));
    QZoSvgNode *group = node(QStringLiteral("bevel1"));
    const bool right = control == first;
    if ((control == first || control == second) && beam && group) {
        // Handles are positioned by their corner, so half a width converts a centre to x and y.
        // The width of control_1 serves for both.
        const double h = first ? first->numAttribute(QStringLiteral("width")) / 2 : 0;
        const QPointF c = control->bounds().center();
        setArmLength(c, right);
        double angle = getArmAngle(c, right);
        // On the fulcrum itself the beam keeps its turn.
        if (!std::isfinite(angle))
            angle = group->numAttribute(QStringLiteral("rotate_angle"));
        // Taken after setArmLength, so it is the full beam length including the side just changed.
        const double L = std::abs(beam->numAttribute(QStringLiteral("x1")) - beam->numAttribute(QStringLiteral("x2")));
        const double a = angle * kPi / 180;
        QZoSvgNode *other = right ? second : first;
        if (other) {
            const double sign = right ? -1 : 1;
            // Steps the full length L back along the beam from the dragged handle. With a level
            // beam and the right handle at x = 349.9905, L is 181.4695, so the other centre lands
            // on 168.521 and its x is 164.021. The sign flips when the left handle is dragged.
            other->setNumAttribute(QStringLiteral("x"), c.x() + sign * std::cos(a) * L - h);
            other->setNumAttribute(QStringLiteral("y"), c.y() + sign * std::sin(a) * L - h);
        }
        group->setNumAttribute(QStringLiteral("rotate_angle"), angle);
    }
    fitToContent(fit);
    updateItem();
    return true;
}

void CLever::getContentBounds(QPointF &min, QPointF &max)
{
    widenBy(min, max, QStringLiteral("control_1"));
    widenBy(min, max, QStringLiteral("control_2"));
    // The stand is fixed, so its two stored corners keep it within the bounds however the beam is
    // turned.
    widenBy(min, max, m_standCorner[0]);
    widenBy(min, max, m_standCorner[1]);
}

// ---- conveyor belt ----

Conveyerbelt::Conveyerbelt(CSVGObj *owner) : CBasic(owner)
{
    m_bOptionA = false;
    m_bOutlineAllItems = true;
}

// Handle control_1 is centred on the bottom of the left pulley and control_2 on the centre of the
// right one; updateSVG and getContentBounds both rely on this. Taking y_from as the handle's top
// edge, 18.965 puts its centre at 23.465, which leaves a radius of 2. Likewise x_from stops the
// right pulley level with the left one.
QString Conveyerbelt::getSVG()
{
    return QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"202\" height=\"46\" viewBox=\"0 0 202 46\">"
                          "<circle id=\"circle_1\" cx=\"20.939\" cy=\"21.465\" r=\"20\" fill=\"#bcbec0\" "
                          "stroke=\"#3c3c3c\" stroke-width=\"2\"/>"
                          "<circle id=\"circle_2\" cx=\"180.939\" cy=\"21.465\" r=\"20\" fill=\"#bcbec0\" "
                          "stroke=\"#3c3c3c\" stroke-width=\"2\"/>"
                          "<line id=\"line_1\" x1=\"20.939\" y1=\"1.465\" x2=\"180.939\" y2=\"1.465\" %1/>"
                          "<line id=\"line_2\" x1=\"20.939\" y1=\"41.464\" x2=\"180.939\" y2=\"41.464\" %1/>")
               .arg(kArmStroke)
           + controlRect(QStringLiteral("control_1"), 16.439, 36.965, 9, QStringLiteral("y_from=\"18.965\" y_to=\"1000\""))
           + controlRect(QStringLiteral("control_2"), 176.439, 16.965, 9, QStringLiteral("x_from=\"16.439\" x_to=\"1000\""))
           + QStringLiteral("</svg>");
}

QString Conveyerbelt::getPropName(int id)
{
    const QString label = physicalColourLabel(id);
    return label.isEmpty() ? CBasic::getPropName(id) : label;
}

// The table is emptied first, so a repeated call starts again from these defaults. The colour
// equals the #bcbec0 used in the markup.
void Conveyerbelt::initAttributes()
{
    m_attributes.clear();
    addAttribute(kFilled, DT_BOOL, QStringLiteral("IDS_SVG_PHYSICAL_BE_FILLED"), QColor(0, 0, 0, 255), true, 0);
    addAttribute(kFillColour, DT_COLOR, QStringLiteral("IDS_SVG_FILLCOLOR"), QColor(188, 190, 192, 255), false, 0);
}

void Conveyerbelt::onSVGLoaded(bool, bool)
{
    if (QZoSvgNode *control = node(QStringLiteral("control_1")))
        updateSVG(control, QPointF(0, 0), false);
    if (QZoSvgNode *control = node(QStringLiteral("control_2")))
        updateSVG(control, QPointF(0, 0), false);
}

// Paints both pulleys from the cached switch and colour. Without circle_1 in the drawing nothing
// is painted, but the cached values remain for the next call. Switching the fill off uses a fully
// transparent brush and leaves m_fillColor alone, so switching it on again restores the colour.
void Conveyerbelt::fillPulleys()
{
    if (!node(QStringLiteral("circle_1")))
        return;
    const QBrush brush = m_bFilled ? QBrush(m_fillColor) : QBrush(QColor(0, 0, 0, 0));
    for (const QString &id : {QStringLiteral("circle_1"), QStringLiteral("circle_2")}) {
        if (QZoSvgNode *pulley = node(id))
            pulley->setFill(brush);
    }
}

// Refreshes the cached switch alone and repaints with the colour cached by applyColorAttributes,
// so the two may be called in either order.
void Conveyerbelt::applyBoolAttributes(bool)
{
    m_bFilled = m_attributes.value(kFilled).bValue;
    fillPulleys();
}

void Conveyerbelt::applyColorAttributes(bool)
{
    m_fillColor = m_attributes.value(kFillColour).clrValue;
    fillPulleys();
}

// Handle control_1 sets one radius for both pulleys, and control_2 moves the right pulley and the
// right ends of the belt lines. The pulleys' cy and the left ends' x1 are not changed here.
bool Conveyerbelt::updateSVG(QZoSvgNode *control, QPointF, bool fit)
{
    if (!control)
        return false;
    const QPointF c = control->bounds().center();
    QZoSvgNode *upper = node(QStringLiteral("line_1"));
    QZoSvgNode *lower = node(QStringLiteral("line_2"));
    if (control->id() == QLatin1String("control_1")) {
        QZoSvgNode *left = node(QStringLiteral("circle_1"));
        // The radius is the handle's distance below the pulley centre. A handle centre at y =
        // 51.465 over cy = 21.465 gives r = 30, so the upper line goes to 51.465 - 60 = -8.535 and
        // the lower one to 51.465.
        const double r = c.y() - (left ? left->numAttribute(QStringLiteral("cy")) : 0);
        for (const QString &id : {QStringLiteral("circle_1"), QStringLiteral("circle_2")}) {
            if (QZoSvgNode *pulley = node(id))
                pulley->setNumAttribute(QStringLiteral("r"), r);
        }
        if (upper) {
            upper->setNumAttribute(QStringLiteral("y1"), c.y() - 2 * r);
            upper->setNumAttribute(QStringLiteral("y2"), c.y() - 2 * r);
        }
        if (lower) {
            lower->setNumAttribute(QStringLiteral("y1"), c.y());
            lower->setNumAttribute(QStringLiteral("y2"), c.y());
        }
    } else if (control->id() == QLatin1String("control_2")) {
        if (upper)
            upper->setNumAttribute(QStringLiteral("x2"), c.x());
        if (lower)
            lower->setNumAttribute(QStringLiteral("x2"), c.x());
        if (QZoSvgNode *right = node(QStringLiteral("circle_2")))
            right->setNumAttribute(QStringLiteral("cx"), c.x());
    }
    fitToContent(fit);
    updateItem();
    return true;
}

// Replaces min and max instead of widening them; if a handle is missing they are returned as they
// came in.
void Conveyerbelt::getContentBounds(QPointF &min, QPointF &max)
{
    QZoSvgNode *first = node(QStringLiteral("control_1"));
    QZoSvgNode *second = node(QStringLiteral("control_2"));
    if (!first || !second)
        return;
    QZoSvgNode *left = node(QStringLiteral("circle_1"));
    QZoSvgNode *right = node(QStringLiteral("circle_2"));
    const double a = left ? left->numAttribute(QStringLiteral("r")) : 0;
    const double b = right ? right->numAttribute(QStringLiteral("r")) : 0;
    const double h = first->numAttribute(QStringLiteral("width")) / 2;
    const QPointF c1 = first->bounds().center();
    const QPointF c2 = second->bounds().center();
    // The top is two radii above control_1 because that handle sits at the pulley's bottom, while
    // the lower edge below is one radius under control_2 at a pulley centre. With r = 20 and h =
    // 4.5 the box runs from (-1.061, -0.535) to (202.939, 45.715). Taking the larger of h and the
    // radius leaves room for a handle bigger than its pulley.
    min = QPointF(c1.x() - std::max(h, a) - 2, c1.y() - 2 * std::max(h, a) - 2);
    max = QPointF(c2.x() + std::max(h, b) + 2, c2.y() + std::max(h, b) + h / 2 + 2);
}

bool Conveyerbelt::GetSettingArray(QJsonArray &out)
{
    if (m_attributes.contains(kFilled))
        out.append(switchEntry(kFillId, QStringLiteral("IDS_PHYSICSOBJ_IF_FILL"), kFilled));
    if (m_attributes.contains(kFillColour))
        out.append(colourEntry(kWheelColourId, QStringLiteral("IDS_SVG_FILLCOLOR"), kFillColour));
    return true;
}

// Applies just the keys that are present, so a partial map leaves the other setting untouched. The
// result is true even when no key matches.
bool Conveyerbelt::SetSettingArray(QMap<QString, QString> &settings, bool bRecord, bool bUndo)
{
    if (settings.contains(kFillId))
        setSwitchFromText(kFilled, settings.value(kFillId), bRecord, bUndo);
    if (settings.contains(kWheelColourId))
        setColourFromText(kFillColour, settings.value(kWheelColourId), bRecord, bUndo);
    return true;
}

// CBasic handles the id first and its result is what the caller gets. In addition, 2804 copies the
// current switch and colour into the snapshot members, and 2805 writes that snapshot back.
bool Conveyerbelt::SetAttribute(int id, QDataStream &stream, bool bRecord, bool bUndo)
{
    const bool done = CBasic::SetAttribute(id, stream, bRecord, bUndo);
    if (id == 2804) {
        m_snapshotFilled = m_attributes.value(kFilled).bValue;
        m_snapshotColour = m_attributes.value(kFillColour).clrValue;
    } else if (id == 2805) {
        // setAttributeValue takes serialised bytes, so the snapshot is streamed as a bool and a
        // QColor. The inner scopes end each stream before its buffer is used.
        QByteArray filled, colour;
        {
            QDataStream out(&filled, QIODevice::WriteOnly);
            out << m_snapshotFilled;
        }
        {
            QDataStream out(&colour, QIODevice::WriteOnly);
            out << m_snapshotColour;
        }
        // Both flags are false, so putting the snapshot back asks for neither recording nor an
        // undo step.
        setAttributeValue(kFilled, filled, false, false);
        setAttributeValue(kFillColour, colour, false, false);
    }
    return done;
}

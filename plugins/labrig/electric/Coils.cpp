// The wire, the coil and the solenoid.

#include "plugins/labrig/electric/Coils.h"

#include "plugins/labrig/base/ApparatusRegistry.h"
#include "plugins/labrig/base/TemplateMarkup.h"

#include <framework/BaseObject.h>

#include <svgobj/SVGObj.h>
#include <svgobj/SvgNode.h>

#include <QDataStream>
#include <QJsonArray>
#include <QJsonObject>

#include <cmath>
#include <limits>

using namespace TemplateMarkup;

namespace {

const CApparatusRegistration wireRegistration(500, &createApparatus<CWire>);
const CApparatusRegistration coilRegistration(501, &createApparatus<CCoil>);
const CApparatusRegistration solenoidRegistration(502, &createApparatus<CCoilA>);

const QString kLeadCountId = QStringLiteral("idLeadCount");
const QString kDensityId = QStringLiteral("idPosValue");
const QString kDirectionId = QStringLiteral("idCurrentDirection");
// Indexed alike: 0 is the core's thickness, 1 its length, 2 the left lead and 3 the right lead.
// The same number goes through getControlValue, setControlValue and notifySetting, and 1 is the
// one that moves along x, hence the which == 1 tests.
const QString kSolenoidIds[4] = {QStringLiteral("idPosValue"), QStringLiteral("idPosLenValue"),
                                 QStringLiteral("idPosLeftValue"), QStringLiteral("idPosRightValue")};
const QString kSolenoidControls[4] = {QStringLiteral("control_2"), QStringLiteral("control_1"), QStringLiteral("control_3"),
                                      QStringLiteral("control_4")};
const QString kPenColourLabel = QStringLiteral("IDS_SVG_PHYSICAL_COLOR");
// The core's lower edge keeps this far above the shorter lead's end.
constexpr double kLeadGap = 15;

// j is 1 for the hook at a turn's upper end and 2 for the lower one; i is the turn, so path_2_3 is
// the lower hook of turn 3.
QString turnHook(int j, int i)
{
    return QStringLiteral("path_%1_%2").arg(j).arg(i);
}

void grow(QZoSvgNode *n, const char *name, double d)
{
    if (n && std::isfinite(d))
        n->setNumAttribute(QLatin1String(name), n->numAttribute(QLatin1String(name)) + d);
}

} // namespace

// ---- wire ----

CWire::CWire(CSVGObj *owner) : CSVGBase(owner, true)
{
    m_bOptionD = true;
}

QString CWire::getSVG()
{
    // The path has no data yet; loadSVG has it drawn from the handles. Handles of side 8 with
    // corner radius 4 are circles, centred at (4, 4), (4, 96), (96, 4) and (96, 96).
    QString svg = QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"100px\" height=\"100px\" viewBox=\"0 0 100 100\">"
                                 "<path id=\"path\" fill=\"none\" stroke=\"#DD7926\" stroke-width=\"4\"/>");
    const QPointF at[4] = {{0, 0}, {0, 92}, {92, 0}, {92, 92}};
    for (int k = 0; k < 4; ++k)
        svg += roundControl(QStringLiteral("control_%1").arg(k + 1), at[k].x(), at[k].y(), 8,
                            QStringLiteral("x_from=\"-200\" x_to=\"300\" y_from=\"-200\" y_to=\"300\""), 4);
    return svg + QStringLiteral("</svg>");
}

QString CWire::getPropName(int id)
{
    return id == 5002 ? kPenColourLabel : CSVGBase::getPropName(id);
}

bool CWire::loadSVG(bool bLoad)
{
    const bool result = CSVGBase::loadSVG(bLoad);
    // One handle is enough, since updateSVG works out the whole wire from all the handles' places.
    // It has to come after the base class has loaded the drawing.
    if (QZoSvgNode *control = m_pSvgDoc->namedNode(QStringLiteral("control_1")))
        updateSVG(control, QPointF(0, 0), false);
    return result;
}

// One cubic Bézier curve: it starts at the first handle and ends at the fourth, while the second
// and third pull it towards them. The order of m_controlPoints therefore decides the shape. The
// template's places in order give M4,4C4,96,96,4,96,96.
void CWire::updatePath()
{
    QZoSvgNode *path = m_pSvgDoc->namedNode(QStringLiteral("path"));
    if (!path || m_controlPoints.size() < 4)
        return;
    QPointF p[4];
    for (int k = 0; k < 4; ++k)
        p[k] = m_controlPoints.at(k)->bounds().center();
    path->setAttribute(QStringLiteral("d"), QStringLiteral("M%1,%2C%3,%4,%5,%6,%7,%8")
                                                .arg(p[0].x())
                                                .arg(p[0].y())
                                                .arg(p[1].x())
                                                .arg(p[1].y())
                                                .arg(p[2].x())
                                                .arg(p[2].y())
                                                .arg(p[3].x())
                                                .arg(p[3].y()));
}

// The step is unnamed because the layout uses the handles' present places, not the distance moved.
// A node that is not among the first four control points is refused.
bool CWire::updateSVG(QZoSvgNode *control, QPointF, bool fit)
{
    const int index = m_controlPoints.indexOf(control);
    if (!control || index < 0 || index > 3)
        return false;
    // The canvas is the union of the control squares, wherever they lie (a
    // stored wire may lie below y 1000 or left of the origin).
    const double inf = std::numeric_limits<double>::infinity();
    // Starting from infinities lets the first handle set each edge; if no handle yields a finite
    // edge, an infinity remains and the test below skips the canvas.
    double left = inf, top = inf, right = -inf, bottom = -inf;
    for (QZoSvgNode *c : qAsConst(m_controlPoints)) {
        const QRectF b = c->bounds();
        left = std::min(left, b.left());
        top = std::min(top, b.top());
        right = std::max(right, b.right());
        bottom = std::max(bottom, b.bottom());
    }
    updatePath();
    const QRectF vb = m_pSvgDoc->viewBox();
    if (std::isfinite(left) && std::isfinite(top) && std::isfinite(right) && std::isfinite(bottom)) {
        // grow is how far the right and lower edges move, offset how far the left and upper ones
        // do. A handle dragged to x -20 on a canvas from 0 to 100 gives offset -20 and, with the
        // right edge unmoved, a width change of 0 - (-20) = 20.
        const QPointF grow(right - vb.right(), bottom - vb.bottom());
        const QPointF offset(left - vb.left(), top - vb.top());
        adjustSvgPosition(offset, grow.x() - offset.x(), grow.y() - offset.y(), fit);
    }
    // Handles and outline are refreshed once the canvas is settled, and the owner is told last,
    // when the new outline is in place.
    updateAllControlPoints();
    updateOutlineRegion();
    if (m_pOwner) {
        m_pOwner->notifyOutlineRegionChanged();
        m_pOwner->update();
    }
    return true;
}

// ---- coil ----

CCoil::CCoil(CSVGObj *owner) : CSpring(owner)
{
    m_nCoilCount = 5;
}

QString CCoil::getSVG()
{
    const QString stroke = QStringLiteral("fill=\"none\" stroke=\"#000000\" stroke-width=\"2\"");
    return QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"50px\" height=\"90px\" viewBox=\"-10 20 50 90\">"
                          "<path id=\"top\" d=\"M22,45 L-10,45\" %1/>"
                          "<path id=\"top1\" d=\"M22,45 C30,45 40,47 43,53\" %1/>"
                          "<ellipse id=\"spring_ellipse_1\" cx=\"20\" cy=\"60\" rx=\"20\" ry=\"4\" %1/>"
                          "<path id=\"spring_up_1\" d=\"M40,60c0.5,-1,3,-3.5,3,-7\" %1/>"
                          "<path id=\"spring_down_1\" d=\"M40,60c0.5,1,3,3.5,3,7\" %1/>"
                          "<path id=\"bottom\" d=\"M43,66 C40,70 30,73.3 22,73.3\" %1/>"
                          "<path id=\"bottom1\" d=\"M22,73 L-10,73\" %1/>")
               .arg(stroke)
           + QStringLiteral("<rect id=\"control_1\" x=\"19\" y=\"70\" width=\"8\" height=\"8\" rx=\"4\" ry=\"4\" "
                            "fill=\"#1700FE\" y_from=\"50\" y_to=\"200\"/>")
           + QStringLiteral("</svg>");
}

// Where the handle stands in its range, in whole percent. For the template, (70 - 50) * 100 / 150
// = 13.333, plus 150 / 10000 = 0.015, is truncated to 13. The small addition lifts a value that
// rounding left just under a whole number, which truncation would otherwise show one lower. An
// empty range divides by zero and shows 0.
QString CCoil::density()
{
    QZoSvgNode *control = node(QStringLiteral("control_1"));
    if (!control)
        return QStringLiteral("0");
    const double lo = getYMin(control), hi = getYMax(control);
    const double value = (control->numAttribute(QStringLiteral("y")) - lo) * 100 / (hi - lo) + (hi - lo) / 10000;
    return std::isfinite(value) ? QString::number(qint64(std::trunc(value))) : QStringLiteral("0");
}

void CCoil::notifySetting()
{
    notifyOneSetting(kDensityId, density());
}

bool CCoil::GetSettingArray(QJsonArray &out)
{
    if (m_attributes.contains(kHook))
        out.append(CBaseObject::GetSettingJsonComboBox(kLeadCountId, QStringLiteral("IDS_PHYSICSOBJ_LEADCOUNT"),
                                                       m_attributes.value(kHook).nValue, {},
                                                       {QStringLiteral("0"), QStringLiteral("2")}));
    out.append(positionInput(kDensityId, QStringLiteral("IDS_PHYSICSOBJ_DENSITY"), density()));
    return true;
}

bool CCoil::SetSettingArray(QMap<QString, QString> &settings, bool bRecord, bool bUndo)
{
    if (settings.contains(kLeadCountId))
        setIntAttribute(kHook, settings.value(kLeadCountId).toInt(), bRecord, bUndo);
    if (settings.contains(kDensityId)) {
        setControlValue(controlFromPercent(QStringLiteral("control_1"), false, settings.value(kDensityId)));
    }
    return true;
}

// The base class handles the id first; this adds the lead setting, kept at 2804 and put back at
// 2805 without recording or undo.
bool CCoil::SetAttribute(int id, QDataStream &stream, bool bRecord, bool bUndo)
{
    const bool done = CSpring::SetAttribute(id, stream, bRecord, bUndo);
    if (id == 2804)
        m_nSavedLeads = m_attributes.value(kHook).nValue;
    else if (id == 2805)
        setIntAttribute(kHook, m_nSavedLeads, false, false);
    return done;
}

// ---- solenoid ----

CCoilA::CCoilA(CSVGObj *owner) : CBasic(owner)
{
    m_bOptionA = false;
}

QString CCoilA::getSVG()
{
    const QString wire = QStringLiteral("stroke=\"#B5651D\" stroke-width=\"2\" fill=\"none\"");
    QString svg = QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"163.578px\" height=\"130.864px\" "
                                 "viewBox=\"0 0 163.578 130.864\">"
                                 "<rect id=\"rect\" x=\"0.5\" y=\"4.5\" width=\"158.578\" height=\"56.904\" fill=\"#FFFFFF\" "
                                 "stroke=\"#3c3c3c\" stroke-width=\"1\"/>");
    // Two turns, 20 apart: regenerateTurns measures the pitch from them and copies the rest. Each
    // is a slanted line across the core with a hook at either end; for i = 2 the line runs from x
    // 37.923 to 47.165.
    for (int i = 1; i <= 2; ++i) {
        const double dx = 20 * (i - 1);
        svg += QStringLiteral("<line id=\"line_%1\" x1=\"%2\" y1=\"3.177\" x2=\"%3\" y2=\"62.658\" %4/>")
                   .arg(i)
                   .arg(17.923 + dx)
                   .arg(27.165 + dx)
                   .arg(wire);
        svg += QStringLiteral("<path id=\"path_1_%1\" d=\"M%2,3.177 C%3,0.5 %4,0.5 %5,4.5\" %6/>")
                   .arg(i)
                   .arg(17.923 + dx)
                   .arg(16.5 + dx)
                   .arg(11 + dx)
                   .arg(8 + dx)
                   .arg(wire);
        svg += QStringLiteral("<path id=\"path_2_%1\" d=\"M%2,62.658 C%3,65.5 %4,65.5 %5,61.4\" %6/>")
                   .arg(i)
                   .arg(27.165 + dx)
                   .arg(28.6 + dx)
                   .arg(34 + dx)
                   .arg(37 + dx)
                   .arg(wire);
    }
    svg += QStringLiteral("<line id=\"line_first\" x1=\"14.307\" y1=\"61.404\" x2=\"14.307\" y2=\"126.364\" %1/>"
                          "<line id=\"line_last\" x1=\"137.923\" y1=\"2.881\" x2=\"137.923\" y2=\"125.76\" %1/>"
                          "<path id=\"path_last\" d=\"M137.923,2.881 C136.5,0.5 131,0.5 128,4.5\" %1/>")
               .arg(wire);
    const QString arrow = QStringLiteral("<line id=\"line_arrow%1\" x1=\"%2\" y1=\"%3\" x2=\"%4\" y2=\"%5\" stroke=\"#ED1C24\" "
                                         "stroke-width=\"2\"/>");
    // Two strokes from the tip to 4 left and 4 right of it. A negative back puts their far ends
    // above the tip, so the head points down: the first pair has its tip at y 95.047 and its ends
    // at 89.047.
    const auto pair = [&](int first, double x, double tip, double back) {
        svg += arrow.arg(first).arg(x).arg(tip).arg(x - 4).arg(tip + back);
        svg += arrow.arg(first + 1).arg(x).arg(tip).arg(x + 4).arg(tip + back);
    };
    pair(1, 14.307, 95.047, -6);  // first lead, down
    pair(3, 14.307, 91.202, 6);   // first lead, up
    pair(5, 137.923, 91.202, 6);  // last lead, up
    pair(7, 137.923, 95.047, -6); // last lead, down
    // No y is given, which SVG takes as 0: the handle's centre is then at y 4.5, the core's upper
    // edge, and at x 159.078, its right edge.
    svg += QStringLiteral("<rect id=\"control_1\" x=\"154.578\" width=\"9\" height=\"9\" rx=\"4.5\" ry=\"4.5\" fill=\"#1700FE\" "
                          "x_from=\"70\" x_to=\"1000\"/>");
    const QString leadLimits = QStringLiteral("y_from=\"5\" y_to=\"1000\"");
    svg += roundControl(QStringLiteral("control_2"), 69.807, 56.903, 9, leadLimits);
    svg += roundControl(QStringLiteral("control_3"), 10.807, 121.864, 9, leadLimits);
    svg += roundControl(QStringLiteral("control_4"), 134.346, 121.864, 9, leadLimits);
    return svg + QStringLiteral("</svg>");
}

QString CCoilA::getPropName(int id)
{
    return id == 5002 ? kPenColourLabel : CBasic::getPropName(id);
}

void CCoilA::initAttributes()
{
    m_attributes.clear();
    addAttribute(kDirection, DT_INT, QStringLiteral("IDS_SVG_PHYSICAL_CURRENT_DIRECTION"), QColor(0, 0, 0, 255), false, 1);
}

QByteArray CCoilA::getIntPropExtra()
{
    QByteArray extra;
    QDataStream out(&extra, QIODevice::WriteOnly);
    out << qint32(2) << qint32(0) << QStringLiteral("IDS_SVG_PHYSICAL_UP") << QStringLiteral("IDS_SVG_PHYSICAL_DOWN");
    return extra;
}

// Gives one set of arrows the wanted visibility and the other set the opposite. Each set runs
// opposite ways in the two leads: 3, 4, 7 and 8 point up the first lead and down the last. The
// callers pass false, which hides the named set and shows the other, so value 1 shows these four.
void CCoilA::showArrows(bool upArrows, bool visible)
{
    static const int up[4] = {3, 4, 7, 8};
    static const int down[4] = {1, 2, 5, 6};
    for (int k = 0; k < 4; ++k) {
        QZoSvgNode *a = node(QStringLiteral("line_arrow%1").arg(upArrows ? up[k] : down[k]));
        QZoSvgNode *b = node(QStringLiteral("line_arrow%1").arg(upArrows ? down[k] : up[k]));
        if (a)
            a->setVisible(visible);
        if (b)
            b->setVisible(!visible);
    }
}

void CCoilA::applyIntAttributes(bool)
{
    const int value = m_attributes.value(kDirection).nValue;
    // Other numbers leave the direction as it was.
    if (value == 0 || value == 1)
        m_bDirectionDown = value == 1;
    showArrows(!m_bDirectionDown, false);
}

void CCoilA::onSVGLoaded(bool, bool)
{
    showArrows(!m_bDirectionDown, false);
    // Works on a copy of the list, as updateSVG can add and remove nodes while the loop runs. The
    // zero steps resize nothing but fill the core with turns, centre the arrows on the leads and
    // set the drag limits.
    const QList<QZoSvgNode *> controls = m_controlPoints;
    for (QZoSvgNode *control : controls)
        updateSVG(control, QPointF(0, 0), false);
}

void CCoilA::onRecordLoaded()
{
    // The stored drawing holds the turns it was saved with.
    int count = 0;
    // Counts upwards to the first missing number, so the turns must be numbered without a gap.
    // line_first and line_last have no number and do not count.
    while (count < kMaxStrokes && node(strokeId(QStringLiteral("line"), count + 1)))
        ++count;
    m_nTurnCount = count;
}

// Moves the tips to h and the other ends by the same amount, so the heads keep their size and
// direction. With h 93.884 the first arrow goes from 95.047 and 89.047 to 93.884 and 87.884.
// Arrows 1 to 4 belong to the first lead, 5 to 8 to the last.
void CCoilA::placeArrows(double h, bool lastLead)
{
    if (!std::isfinite(h))
        return;
    for (int k = lastLead ? 5 : 1; k <= (lastLead ? 8 : 4); ++k) {
        QZoSvgNode *a = node(QStringLiteral("line_arrow%1").arg(k));
        if (!a)
            continue;
        const double y1 = a->numAttribute(QStringLiteral("y1")), y2 = a->numAttribute(QStringLiteral("y2"));
        a->setNumAttribute(QStringLiteral("y1"), h);
        a->setNumAttribute(QStringLiteral("y2"), h - (y1 - y2));
    }
}

// Fits the number of turns to the core's length by copying turns onto the right end or removing
// them from it.
void CCoilA::regenerateTurns()
{
    QZoSvgNode *core = node(QStringLiteral("rect"));
    QZoSvgNode *first = node(strokeId(QStringLiteral("line"), 1));
    QZoSvgNode *second = node(strokeId(QStringLiteral("line"), 2));
    QZoSvgNode *last = node(QStringLiteral("line_last"));
    if (!core || !first || !second || !last)
        return;
    const double pitch = std::abs(second->numAttribute(QStringLiteral("x1")) - first->numAttribute(QStringLiteral("x1")));
    // In the template (137.923 - 0.5) / 20 = 6.87, so six turns; with the last lead moved 40 to
    // the right, 8.87 gives eight.
    const double fit = (last->numAttribute(QStringLiteral("x1")) - core->numAttribute(QStringLiteral("x"))) / pitch;
    // Written this way round, the test also refuses a NaN pitch. The clamp below works on doubles,
    // so a huge quotient is cut to the limit before it becomes an int.
    if (!(pitch > 0) || !std::isfinite(fit))
        return;
    // Two turns at the least: the two the pitch is measured from.
    const int wanted = int(std::clamp(std::trunc(fit), 2.0, double(kMaxStrokes)));
    if (wanted > m_nTurnCount) {
        for (int i = m_nTurnCount + 1; i <= wanted; ++i) {
            if (node(strokeId(QStringLiteral("line"), i)))
                continue;
            // Copied from its left neighbour, a turn takes over the present thickness and lands
            // one pitch further on; this needs the loop to run upwards.
            QZoSvgNode *from = node(strokeId(QStringLiteral("line"), i - 1));
            QZoSvgNode *copy = from ? from->clone() : nullptr;
            if (!copy)
                continue;
            copy->setAttribute(QStringLiteral("id"), strokeId(QStringLiteral("line"), i));
            copy->translate(QPointF(pitch, 0));
            addNode(copy, strokeId(QStringLiteral("line"), i));
            for (int j = 1; j <= 2; ++j) {
                QZoSvgNode *hook = node(turnHook(j, i - 1));
                QZoSvgNode *hookCopy = hook ? hook->clone() : nullptr;
                if (!hookCopy)
                    continue;
                hookCopy->setAttribute(QStringLiteral("id"), turnHook(j, i));
                hookCopy->translate(QPointF(pitch, 0));
                addNode(hookCopy, turnHook(j, i));
            }
        }
    } else if (wanted < m_nTurnCount) {
        // Removing from the highest number down leaves the numbers without a gap, as
        // onRecordLoaded and the copying above need.
        for (int i = m_nTurnCount; i > wanted; --i) {
            for (const QString &id : {strokeId(QStringLiteral("line"), i), turnHook(1, i), turnHook(2, i)}) {
                if (QZoSvgNode *n = node(id))
                    removeNode(n);
            }
        }
    }
    m_nTurnCount = wanted;
}

// The dragged handle is already in its new place; delta is the step that the parts tied to it
// still have to make. One branch moves those parts, then limits, canvas and panel follow. which
// stays -1 for another node or a step that is not finite.
bool CCoilA::updateSVG(QZoSvgNode *control, QPointF delta, bool fit)
{
    if (!control)
        return false;
    QZoSvgNode *core = node(QStringLiteral("rect"));
    QZoSvgNode *firstLead = node(QStringLiteral("line_first"));
    QZoSvgNode *lastLead = node(QStringLiteral("line_last"));
    QZoSvgNode *lastHook = node(QStringLiteral("path_last"));
    QZoSvgNode *c1 = node(QStringLiteral("control_1"));
    QZoSvgNode *c2 = node(QStringLiteral("control_2"));
    QZoSvgNode *c3 = node(QStringLiteral("control_3"));
    QZoSvgNode *c4 = node(QStringLiteral("control_4"));
    const auto cy = [](QZoSvgNode *n) { return n ? n->bounds().center().y() : 0.0; };
    // The middle of each lead's free part, between the core's lower edge and the lead's end, where
    // the arrows go: (126.364 + 61.403) / 2, about 93.884, in the template.
    const double c = (cy(c3) + cy(c2)) / 2;
    const double d = (cy(c4) + cy(c2)) / 2;
    int which = -1;
    if (control == c1 && std::isfinite(delta.x())) {
        which = 1;
        const double dx = delta.x();
        grow(core, "width", dx);
        grow(lastLead, "x1", dx);
        grow(lastLead, "x2", dx);
        if (lastHook)
            lastHook->translate(QPointF(dx, 0));
        for (int k = 5; k <= 8; ++k) {
            QZoSvgNode *a = node(QStringLiteral("line_arrow%1").arg(k));
            grow(a, "x1", dx);
            grow(a, "x2", dx);
        }
        // Comes after the last lead has moved, because the turns are counted up to its x1.
        regenerateTurns();
        // The core grows on its right side, so its middle moves by half the step, and this handle
        // with it.
        if (c2)
            c2->translate(QPointF(dx / 2, 0));
        if (c4)
            c4->translate(QPointF(dx, 0));
    } else if (control == c2 && std::isfinite(delta.y())) {
        which = 0;
        const double dy = delta.y();
        grow(core, "height", dy);
        // The first lead starts at the core's lower edge and follows it; the last starts at the
        // upper edge and stays, as do the turns' upper ends.
        grow(firstLead, "y1", dy);
        for (int i = 1; i <= m_nTurnCount; ++i) {
            grow(node(strokeId(QStringLiteral("line"), i)), "y2", dy);
            if (QZoSvgNode *hook = node(turnHook(2, i)))
                hook->translate(QPointF(0, dy));
        }
        placeArrows(c, false);
        placeArrows(d, true);
    } else if (control == c3 && std::isfinite(delta.y())) {
        which = 2;
        grow(firstLead, "y2", delta.y());
        placeArrows(c, false);
    } else if (control == c4 && std::isfinite(delta.y())) {
        which = 3;
        grow(lastLead, "y2", delta.y());
        placeArrows(d, true);
    }
    // The core's lower edge stays 15 above the shorter lead's end.
    if (c2 && c3 && c4) {
        // The ranges depend on one another, so they are rewritten after each move: in the template
        // y_to becomes 126.364 - 15 = 111.364 and both y_from 61.403 + 15 = 76.403.
        const double m = std::min(cy(c3), cy(c4));
        c2->setNumAttribute(QStringLiteral("y_to"), m - kLeadGap);
        c3->setNumAttribute(QStringLiteral("y_from"), cy(c2) + kLeadGap);
        c4->setNumAttribute(QStringLiteral("y_from"), cy(c2) + kLeadGap);
    }
    fitToContent(fit);
    updateItem();
    if (!m_bSettingByCode && which >= 0)
        notifySetting(which);
    // A lead's end sets the thickness handle's limit, so that percentage can change although the
    // handle stays; it is reported for moves by code too.
    if (control == c3 || control == c4)
        notifySetting(0);
    return true;
}

void CCoilA::getContentBounds(QPointF &min, QPointF &max)
{
    QZoSvgNode *core = node(QStringLiteral("rect"));
    QZoSvgNode *c1 = node(QStringLiteral("control_1"));
    QZoSvgNode *c3 = node(QStringLiteral("control_3"));
    QZoSvgNode *c4 = node(QStringLiteral("control_4"));
    if (!core || !c1 || !c3 || !c4)
        return;
    // The length handle sticks out above and to the right of the core, so it gives those two
    // edges; the lower of the two lead handles gives the bottom.
    min = QPointF(core->bounds().left(), c1->bounds().top());
    max = QPointF(c1->bounds().right(), std::max(c3->bounds().bottom(), c4->bounds().bottom()));
}

QString CCoilA::settingValue(int which)
{
    return which >= 0 && which <= 3 ? controlPercent(kSolenoidControls[which], which == 1) : QStringLiteral("0");
}

void CCoilA::notifySetting(int which)
{
    if (which >= 0 && which <= 3)
        notifyOneSetting(kSolenoidIds[which], settingValue(which));
}

// Returns the raw coordinate that setControlValue takes, so the two can save and restore a place.
double CCoilA::getControlValue(int which)
{
    if (which < 0 || which > 3)
        return 0;
    QZoSvgNode *control = node(kSolenoidControls[which]);
    return control ? control->numAttribute(which == 1 ? QStringLiteral("x") : QStringLiteral("y")) : 0;
}

void CCoilA::setControlValue(int which, double v)
{
    if (which >= 0 && which <= 3)
        moveControl(kSolenoidControls[which], which == 1, v, true, m_bSettingByCode);
}

bool CCoilA::GetSettingArray(QJsonArray &out)
{
    if (m_attributes.contains(kDirection))
        out.append(CBaseObject::GetSettingJsonComboBox(
            kDirectionId, QStringLiteral("IDS_PHYSICSOBJ_DIRECTION"), m_attributes.value(kDirection).nValue, {},
            {QStringLiteral("IDS_PHYSICSOBJ_DIRECTIONTUP"), QStringLiteral("IDS_PHYSICSOBJ_DIRECTIONDOWN")}));
    static const QString labels[4] = {QStringLiteral("IDS_PHYSICSOBJ_IRON_THICKNESS"), QStringLiteral("IDS_PHYSICSOBJ_LENGTH"),
                                      QStringLiteral("IDS_PHYSICSOBJ_LEFT_WIRE_LENGTH"),
                                      QStringLiteral("IDS_PHYSICSOBJ_RIGHT_WIRE_LENGTH")};
    for (int which = 0; which < 4; ++which)
        out.append(positionInput(kSolenoidIds[which], labels[which], settingValue(which)));
    return true;
}

bool CCoilA::SetSettingArray(QMap<QString, QString> &settings, bool bRecord, bool bUndo)
{
    if (settings.contains(kDirectionId))
        setIntAttribute(kDirection, settings.value(kDirectionId).toInt(), bRecord, bUndo);
    for (int which = 0; which < 4; ++which) {
        QZoSvgNode *control = node(kSolenoidControls[which]);
        if (!settings.contains(kSolenoidIds[which]) || !control)
            continue;
        // Read inside the loop because a move can change the limits of the handles that follow. A
        // thickness of 50 on the template's range from 5 to 111.364 gives y 58.182.
        const double lo = which == 1 ? getXMin(control) : getYMin(control);
        const double hi = which == 1 ? getXMax(control) : getYMax(control);
        setControlValue(which, rangeValueFromText(settings.value(kSolenoidIds[which]), lo, hi));
    }
    return true;
}

bool CCoilA::SetAttribute(int id, QDataStream &stream, bool bRecord, bool bUndo)
{
    const bool done = CBasic::SetAttribute(id, stream, bRecord, bUndo);
    if (id == 2804) {
        m_nSavedDirection = m_attributes.value(kDirection).nValue;
        // Places are kept as coordinates, not percentages: a percentage would mean another place
        // once a different handle had changed the range.
        m_dSavedThickness = getControlValue(0);
        m_dSavedLength = getControlValue(1);
        m_dSavedLeftLead = getControlValue(2);
        m_dSavedRightLead = getControlValue(3);
    } else if (id == 2805) {
        setIntAttribute(kDirection, m_nSavedDirection, false, false);
        setControlValue(0, m_dSavedThickness);
        setControlValue(1, m_dSavedLength);
        setControlValue(2, m_dSavedLeftLead);
        setControlValue(3, m_dSavedRightLead);
    }
    return done;
}

// The iron core and the compass needle.

#include "plugins/labrig/electric/Cores.h"

#include "plugins/labrig/base/ApparatusRegistry.h"
#include "plugins/labrig/base/TemplateMarkup.h"

#include <framework/BaseObject.h>

#include <svgobj/SVGObj.h>
#include <svgobj/SvgNode.h>

#include <QDataStream>
#include <QJsonArray>
#include <QJsonObject>

#include <algorithm>
#include <cmath>

using namespace TemplateMarkup;

namespace {

// Registers two figures, draws them and reshapes them when their handles move: a rectangular core
// with a window cut in it, and a needle pivoted on a stand. getSVG supplies the markup with its
// handles, and updateSVG turns a handle's place or shift into new rectangles, tips and limits,
// refits the canvas and then reports the changed percentage. Settings and restored values go
// through moveControl together with m_bSettingByCode, the flag updateSVG tests before it reports.
// The needle also keeps its angle and radius between calls, so onSVGLoaded or onRecordLoaded has
// to set them before a later drag measures its change.
const CApparatusRegistration ironCoreRegistration(503, &createApparatus<CIroncore>);
const CApparatusRegistration needleRegistration(510, &createApparatus<CSmallneedle>);

// One row ties a setting to the handle that carries it. The percentage is not stored: it is worked
// out from the handle whenever it is asked for.
struct CoreSetting
{
    const char *id;
    const char *label;
    const char *control;
    // True when the handle is measured along x, false along y; the wrong axis would read a
    // coordinate the setting does not control.
    bool horizontal;
};
// The row number is the index taken by notifySetting, getControlValue, setControlValue and
// m_dSaved. It differs from the handle's number: row 0 is control_2 and row 1 is control_1, so a
// change of order here must be matched in the reported table in updateSVG.
const CoreSetting kCoreSettings[4] = {{"idPosWidthValue", "IDS_PHYSICSOBJ_LENGTH", "control_2", true},
                                      {"idPosHeightValue", "IDS_PHYSICSOBJ_THICKNESS", "control_1", false},
                                      {"idPosInnerWidthValue", "IDS_PHYSICSOBJ_IRON_LENGTH", "control_4", true},
                                      {"idPosInnerHeightValue", "IDS_PHYSICSOBJ_IRON_WIDTH", "control_3", false}};
const QString kShowBracketId = QStringLiteral("idShowBracket");
const QString kStandHeightId = QStringLiteral("idPosValue");

// Adds to the number already in the node, so calls accumulate. A missing node or a non-finite
// shift leaves the drawing as it was.
void shiftNumber(QZoSvgNode *n, const char *name, double d)
{
    if (n && std::isfinite(d))
        n->setNumAttribute(QLatin1String(name), n->numAttribute(QLatin1String(name)) + d);
}

} // namespace

// ---- iron core ----

CIroncore::CIroncore(CSVGObj *owner) : CBasic(owner)
{
    m_bOptionB = false;
}

QString CIroncore::getSVG()
{
    // Handles are placed by their top left corner, so half their size of 9 puts the centre on an
    // edge: control_1 at y 112.237 + 4.5 = 116.737, the bottom of bigrect, and control_3 at 82.611
    // + 4.5 = 87.111, the bottom of smallrect.
    return QStringLiteral(
               "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"181.986px\" height=\"121.737px\" viewBox=\"0 0 181.986 121.737\">"
               "<rect id=\"bigrect\" x=\"0\" y=\"0\" width=\"176.987\" height=\"116.737\" fill=\"#BCBEC0\" stroke=\"#000000\"/>"
               "<rect id=\"smallrect\" x=\"37.738\" y=\"30.626\" width=\"101.511\" height=\"56.485\" fill=\"#FFFFFF\" "
               "stroke=\"#000000\"/>")
           + roundControl(QStringLiteral("control_1"), 83.9935, 112.237, 9, QStringLiteral("y_from=\"0\" y_to=\"1000\""))
           + roundControl(QStringLiteral("control_2"), 172.986, 54.368, 9, QStringLiteral("x_from=\"0\" x_to=\"1000\""))
           + roundControl(QStringLiteral("control_3"), 83.9935, 82.611, 9, QStringLiteral("y_from=\"0\" y_to=\"1000\""))
           + roundControl(QStringLiteral("control_4"), 135.748, 54.37, 9, QStringLiteral("x_from=\"0\" x_to=\"1000\""))
           + QStringLiteral("</svg>");
}

void CIroncore::onSVGLoaded(bool, bool)
{
    if (QZoSvgNode *window = node(QStringLiteral("smallrect"))) {
        window->setSwitchC(false);
        window->setSwitchB(false);
    }
    // A zero shift leaves both rectangles alone but makes updateSVG replace the wide limits of the
    // markup with ones taken from the neighbouring handles. Each pass sets the limits of all four
    // handles, control_4 included.
    for (const char *id : {"control_1", "control_2", "control_3"}) {
        if (QZoSvgNode *control = node(QLatin1String(id)))
            updateSVG(control, QPointF(0, 0), false);
    }
}

void CIroncore::getContentBounds(QPointF &min, QPointF &max)
{
    // The right and bottom sides come from the handles, which stick out past the core: 172.986 + 9
    // = 181.986, the drawing's width, against 176.987 for the rectangle. If a node is missing, min
    // and max stay as the caller gave them.
    QZoSvgNode *core = node(QStringLiteral("bigrect")), *right = node(QStringLiteral("control_2")),
               *bottom = node(QStringLiteral("control_1"));
    if (!core || !right || !bottom)
        return;
    min = QPointF(core->numAttribute(QStringLiteral("x")), core->numAttribute(QStringLiteral("y")));
    max = QPointF(right->bounds().right(), bottom->bounds().bottom());
}

bool CIroncore::updateSVG(QZoSvgNode *control, QPointF delta, bool fit)
{
    if (!control)
        return false;
    // A non-finite part of the shift counts as zero, so one bad coordinate does not spoil the
    // other.
    const double dx = std::isfinite(delta.x()) ? delta.x() : 0, dy = std::isfinite(delta.y()) ? delta.y() : 0;
    QZoSvgNode *c[5] = {nullptr, node(QStringLiteral("control_1")), node(QStringLiteral("control_2")),
                        node(QStringLiteral("control_3")), node(QStringLiteral("control_4"))};
    QZoSvgNode *core = node(QStringLiteral("bigrect")), *window = node(QStringLiteral("smallrect"));
    // Stays 0 for a node that is none of the four handles; the limits and the canvas are then
    // still refreshed, but nothing is resized or reported.
    int which = 0;
    for (int k = 1; k <= 4; ++k) {
        if (control == c[k])
            which = k;
    }
    QZoSvgNode *rect = which == 1 || which == 2 ? core : window;
    // The edge opposite the handle moves by the same amount the other way, so the centre stays
    // put. With dy = 10 on control_1, y goes from 0 to -10 and the height from 116.737 to 136.737:
    // the bottom edge drops by 10, along with the handle.
    if (which == 1 || which == 3) {
        shiftNumber(rect, "y", -dy);
        shiftNumber(rect, "height", 2 * dy);
    } else if (which == 2 || which == 4) {
        shiftNumber(rect, "x", -dx);
        shiftNumber(rect, "width", 2 * dx);
    }
    // Each limit is taken from where the neighbour is now, so the order of these lines does not
    // matter. A gap of 5 between inner and outer handles keeps the window inside the core, and the
    // lower limits of controls 3 and 4 keep its sides from crossing its centre. As drawn,
    // control_1 may rise to about 82.611 + 5 = 87.611.
    if (c[1] && c[2] && c[3] && c[4]) {
        c[1]->setNumAttribute(QStringLiteral("y_from"), c[3]->bounds().top() + 5);
        c[2]->setNumAttribute(QStringLiteral("x_from"), c[4]->bounds().left() + 5);
        c[3]->setNumAttribute(QStringLiteral("y_from"), c[4]->bounds().top() + 5);
        c[3]->setNumAttribute(QStringLiteral("y_to"), c[1]->bounds().top() - 5);
        c[4]->setNumAttribute(QStringLiteral("x_from"), c[3]->bounds().left() + 5);
        c[4]->setNumAttribute(QStringLiteral("x_to"), c[2]->bounds().left() - 5);
    }
    fitToContent(fit);
    updateItem();
    // Translates a handle's number into a row of kCoreSettings; entry 0 is unused because which
    // must be positive.
    static const int reported[5] = {-1, 1, 0, 3, 2};
    if (which > 0 && !m_bSettingByCode)
        notifySetting(reported[which]);
    // The outer handles' limits moved, and so their percentages.
    if (which == 4)
        notifySetting(0);
    else if (which == 3)
        notifySetting(1);
    return true;
}

// An index outside the table is ignored, and the percentage is worked out afresh, so call this
// after the handle and its limits have settled.
void CIroncore::notifySetting(int index)
{
    if (index >= 0 && index < 4) {
        const CoreSetting &s = kCoreSettings[index];
        notifyOneSetting(QLatin1String(s.id), controlPercent(QLatin1String(s.control), s.horizontal));
    }
}

double CIroncore::getControlValue(int index)
{
    if (index < 0 || index >= 4)
        return 0;
    return controlValue(QLatin1String(kCoreSettings[index].control), kCoreSettings[index].horizontal);
}

void CIroncore::setControlValue(int index, double c)
{
    if (index >= 0 && index < 4)
        moveControl(QLatin1String(kCoreSettings[index].control), kCoreSettings[index].horizontal, c, true, m_bSettingByCode);
}

bool CIroncore::GetSettingArray(QJsonArray &out)
{
    for (const CoreSetting &s : kCoreSettings)
        out.append(positionInput(QLatin1String(s.id), QLatin1String(s.label), controlPercent(QLatin1String(s.control), s.horizontal)));
    return true;
}

bool CIroncore::SetSettingArray(QMap<QString, QString> &settings, bool, bool)
{
    // Goes through the rows in order, outer size before window. Each percentage is converted just
    // before its own move, so it is read against the limits left by the moves before it.
    for (int index = 0; index < 4; ++index) {
        const CoreSetting &s = kCoreSettings[index];
        if (settings.contains(QLatin1String(s.id)))
            setControlValue(index, controlFromPercent(QLatin1String(s.control), s.horizontal, settings.value(QLatin1String(s.id))));
    }
    return true;
}

bool CIroncore::SetAttribute(int id, QDataStream &stream, bool bRecord, bool bUndo)
{
    // The base class handles the id first; its result is returned whatever is saved or restored
    // here.
    const bool done = CBasic::SetAttribute(id, stream, bRecord, bUndo);
    if (id == 2804) {
        // Keeps the handles' control values, not their percentages, which would mean another place
        // once the limits had moved.
        for (int index = 0; index < 4; ++index)
            m_dSaved[index] = getControlValue(index);
    } else if (id == 2805) {
        for (int index = 0; index < 4; ++index)
            setControlValue(index, m_dSaved[index]);
    }
    return done;
}

// ---- compass needle ----

CSmallneedle::CSmallneedle(CSVGObj *owner) : CBasic(owner)
{
    m_bOptionA = false;
}

QString CSmallneedle::getSVG()
{
    return QStringLiteral(
               "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"241.256px\" height=\"184.89px\" viewBox=\"0 0 241.256 184.89\">"
               "<rect id=\"rect_bottom\" x=\"85.357\" y=\"176.21\" width=\"70.939\" height=\"8.18\" fill=\"#666666\" "
               "stroke=\"#333333\" stroke-width=\"0.5\"/>"
               "<path id=\"path_bottom\" d=\"M110.75,176.21 L116.75,169.09 L123.75,169.09 L129.75,176.21 Z\" fill=\"#808080\"/>"
               "<rect id=\"rect_center\" x=\"116.75\" y=\"39.59\" width=\"7\" height=\"129.5\" fill=\"#999999\"/>"
               "<rect id=\"rect_center1\" x=\"119.25\" y=\"29.84\" width=\"2\" height=\"9.75\" fill=\"#4D4D4D\"/>"
               "<g id=\"rotate1\" rotate_x=\"120\" rotate_y=\"18.59\" rotate_from=\"-180\" rotate_to=\"180\" rotate_angle=\"0\">"
               "<polygon id=\"polygon1\" points=\"120,0.59 12,18.59 120,36.59\" fill=\"#ED1C24\"/>"
               "<polygon id=\"polygon2\" points=\"120,0.59 228,18.59 120,36.59\" fill=\"#2E3192\"/>"
               "<text id=\"textN\" x=\"-5\" y=\"25.5898\" fill=\"#2E3192\" font-family=\"ArialMT, Arial\" font-size=\"15\">N</text>"
               "<text id=\"textS\" x=\"234.25\" y=\"25.5898\" fill=\"#ED1C24\" font-family=\"ArialMT, Arial\" font-size=\"15\">S</text>"
               "</g>")
           + roundControl(QStringLiteral("control_1"), 224.75, 14.09, 9,
                          QStringLiteral("x_from=\"-1000\" x_to=\"1000\" y_from=\"-1000\" y_to=\"1000\""))
           + roundControl(QStringLiteral("control_2"), 115.75, 169.09, 9, QStringLiteral("y_from=\"10\" y_to=\"1000\""))
           + QStringLiteral("</svg>");
}

void CSmallneedle::initAttributes()
{
    addAttribute(kBracket, DT_BOOL, QStringLiteral("IDS_SVG_PHYSICAL_SMALLNEEDLE_WITH_BRACKET"), QColor(0, 0, 0, 255), true, 0);
}

void CSmallneedle::onSVGLoaded(bool, bool)
{
    // The markup starts with the needle level. The radius must be measured before the loop below,
    // since updateSVG shifts the letters by the difference from it: here the handle's centre is at
    // 224.75 + 4.5 = 229.25, so 109.25 from the pivot at 120.
    m_dNeedleAngle = 0;
    QZoSvgNode *group = node(QStringLiteral("rotate1")), *handle = node(QStringLiteral("control_1"));
    if (group && handle) {
        const QPointF g = handle->bounds().center();
        m_dNeedleRadius = getDistance(group->numAttribute(QStringLiteral("rotate_x")), group->numAttribute(QStringLiteral("rotate_y")),
                                      g.x(), g.y());
    }
    // Loops over a copy, so a change to m_controlPoints during updateSVG cannot upset the
    // iteration. The handle's pass also moves the tip of polygon1 from the left, where the markup
    // has it, to the right beside the S of its own colour.
    const QList<QZoSvgNode *> controls = m_controlPoints;
    for (QZoSvgNode *control : controls)
        updateSVG(control, QPointF(0, 0), false);
}

void CSmallneedle::onRecordLoaded()
{
    // The needle's turn and length as stored.
    QZoSvgNode *group = node(QStringLiteral("rotate1")), *handle = node(QStringLiteral("control_1"));
    if (!group || !handle)
        return;
    // Same sign and unit as updateSVG uses: a stored rotate_angle of 90 degrees gives -pi/2.
    // Without this the next drag would shift the letters by a difference from the wrong length.
    const double a = -group->numAttribute(QStringLiteral("rotate_angle")) * kPi / 180;
    const QPointF g = handle->bounds().center();
    const double r = getDistance(group->numAttribute(QStringLiteral("rotate_x")), group->numAttribute(QStringLiteral("rotate_y")),
                                 g.x(), g.y());
    if (std::isfinite(a))
        m_dNeedleAngle = a;
    if (std::isfinite(r))
        m_dNeedleRadius = r;
}

bool CSmallneedle::updateSVG(QZoSvgNode *control, QPointF delta, bool fit)
{
    if (!control)
        return false;
    QZoSvgNode *group = node(QStringLiteral("rotate1")), *handle = node(QStringLiteral("control_1")),
               *stand = node(QStringLiteral("control_2"));
    // The shift is not used here: angle and length both come from where the handle now stands, so
    // a call with a zero shift simply brings the needle into line with it.
    if (control == handle && group) {
        const double rx = group->numAttribute(QStringLiteral("rotate_x")), ry = group->numAttribute(QStringLiteral("rotate_y"));
        const QPointF g = handle->bounds().center();
        const double r = getDistance(rx, ry, g.x(), g.y());
        // A handle on the pivot has no direction: the needle keeps its turn and length.
        const double t = pointAngle(QPointF(rx, ry), g, ApparatusRest::Right);
        if (std::isfinite(r) && std::isfinite(t)) {
            for (const char *id : {"polygon1", "polygon2"}) {
                QZoSvgNode *half = node(QLatin1String(id));
                QPolygonF points = half ? half->points() : QPolygonF();
                if (points.size() >= 3) {
                    // Point 1 is the tip. The tips are set along the level line through the pivot,
                    // whatever the turn, because rotate_angle on the group turns the whole needle
                    // afterwards.
                    points[1] = QPointF(qstrcmp(id, "polygon1") == 0 ? rx + r : rx - r, ry);
                    half->setPoints(points);
                }
            }
            // The letters move only by the change in length, so the old radius must still be in
            // place. Going from 109.25 to 129.25 moves S 20 to the right and N 20 to the left,
            // before the turn.
            const double d = r - m_dNeedleRadius;
            if (QZoSvgNode *s = node(QStringLiteral("textS")))
                s->translate(d, 0);
            if (QZoSvgNode *n = node(QStringLiteral("textN")))
                n->translate(-d, 0);
            group->setNumAttribute(QStringLiteral("rotate_angle"), t);
            m_dNeedleAngle = -t * kPi / 180;
            m_dNeedleRadius = r;
        }
    } else if (control == stand) {
        const double dy = std::isfinite(delta.y()) ? delta.y() : 0;
        // The post keeps its top and grows downward while the foot and the plate slide by the same
        // dy, so the three stay joined.
        shiftNumber(node(QStringLiteral("rect_center")), "height", dy);
        for (const char *id : {"path_bottom", "rect_bottom"}) {
            if (QZoSvgNode *n = node(QLatin1String(id)))
                n->translate(0, dy);
        }
    }
    fitToContent(fit);
    updateItem();
    // Only the stand's height has a setting, so turning the needle reports nothing.
    if (control == stand && !m_bSettingByCode)
        notifySetting();
    return true;
}

void CSmallneedle::getContentBounds(QPointF &min, QPointF &max)
{
    QZoSvgNode *group = node(QStringLiteral("rotate1")), *handle = node(QStringLiteral("control_1")),
               *stand = node(QStringLiteral("control_2")), *plate = node(QStringLiteral("rect_bottom")),
               *half = node(QStringLiteral("polygon1"));
    if (!group || !handle || !stand || !plate || !half || half->points().isEmpty())
        return;
    const double rx = group->numAttribute(QStringLiteral("rotate_x")), ry = group->numAttribute(QStringLiteral("rotate_y"));
    const QPointF g = handle->bounds().center();
    // The extra 30 leaves room for the letters beyond the tips. For the level needle it makes
    // 139.25, so x runs from 120 - 139.25 = -19.25 to 259.25.
    const double d = getDistance(rx, ry, g.x(), g.y()) + 30;
    const double cx = std::cos(m_dNeedleAngle) * d, sy = std::sin(m_dNeedleAngle) * d;
    const QRectF p = plate->bounds();
    // Both ends of the needle are tried with either sign, so the box holds whichever way it
    // points. The first point of polygon1 less 15 sets the top when the needle is level: 0.59 - 15
    // = -14.41.
    min = QPointF(std::min({rx - cx, rx + cx, p.left()}), std::min({ry + sy, ry - sy, half->points().first().y() - 15}));
    max = QPointF(std::max({rx - cx, rx + cx, p.right()}), std::max({ry + sy, ry - sy, stand->bounds().bottom() + 10}));
}

void CSmallneedle::applyBoolAttributes(bool)
{
    // Hides or shows the stand's parts along with its handle, so a hidden stand cannot be dragged;
    // the needle stays visible.
    m_bShowBracket = m_attributes.value(kBracket).bValue;
    for (const char *id : {"rect_bottom", "rect_center", "path_bottom", "rect_center1"}) {
        if (QZoSvgNode *n = node(QLatin1String(id))) {
            n->setSwitchB(false);
            n->setSwitchC(false);
            n->setVisible(m_bShowBracket);
        }
    }
    if (QZoSvgNode *stand = node(QStringLiteral("control_2")))
        stand->setVisible(m_bShowBracket);
    // Run through the needle's handle to refit the canvas: its length has not changed, so the
    // letters stay, and no height is reported as it would be through control_2.
    if (QZoSvgNode *handle = node(QStringLiteral("control_1")))
        updateSVG(handle, QPointF(0, 0), true);
}

void CSmallneedle::notifySetting()
{
    notifyOneSetting(kStandHeightId, controlPercent(QStringLiteral("control_2"), false));
}

bool CSmallneedle::GetSettingArray(QJsonArray &out)
{
    // The switch is offered only once initAttributes has registered it, while the height is listed
    // even when the stand is hidden.
    if (m_attributes.contains(kBracket))
        out.append(switchEntry(kShowBracketId, QStringLiteral("IDS_PHYSICSOBJ_SHOWBRACKET"), kBracket));
    out.append(positionInput(kStandHeightId, QStringLiteral("IDS_PHYSICSOBJ_BRACKET_HEIGHT"),
                             controlPercent(QStringLiteral("control_2"), false)));
    return true;
}

bool CSmallneedle::SetSettingArray(QMap<QString, QString> &settings, bool bRecord, bool bUndo)
{
    // Only the keys present are applied. bRecord and bUndo go with the switch alone; the height
    // moves without them.
    if (settings.contains(kShowBracketId))
        setSwitchFromText(kBracket, settings.value(kShowBracketId), bRecord, bUndo);
    if (settings.contains(kStandHeightId))
        moveControl(QStringLiteral("control_2"), false,
                    controlFromPercent(QStringLiteral("control_2"), false, settings.value(kStandHeightId)), true, m_bSettingByCode);
    return true;
}

bool CSmallneedle::SetAttribute(int id, QDataStream &stream, bool bRecord, bool bUndo)
{
    const bool done = CBasic::SetAttribute(id, stream, bRecord, bUndo);
    // 2804 remembers the switch and the stand's place, and 2805 puts them back. The needle's turn
    // and length are not among the values kept here.
    if (id == 2804) {
        if (m_attributes.contains(kBracket))
            m_bSavedShowBracket = m_attributes.value(kBracket).bValue;
        m_dSavedBracketY = controlValue(QStringLiteral("control_2"), false);
    } else if (id == 2805) {
        // The flag goes back as text, through the same path as a panel setting, but with recording
        // and undo both off.
        setSwitchFromText(kBracket, m_bSavedShowBracket ? QStringLiteral("true") : QStringLiteral("false"), false, false);
        moveControl(QStringLiteral("control_2"), false, m_dSavedBracketY, true, m_bSettingByCode);
    }
    return done;
}

// The coil spring and the spring balance.

#include "plugins/labrig/forces/Springs.h"

#include "plugins/labrig/base/ApparatusRegistry.h"
#include "plugins/labrig/base/TemplateMarkup.h"

#include <framework/BaseObject.h>

#include <svgobj/SVGObj.h>
#include <svgobj/SvgNode.h>

#include <QDataStream>
#include <QDebug>
#include <QJsonArray>
#include <QJsonObject>

#include <cmath>

using namespace TemplateMarkup;

namespace {

// Registers types 202 and 203 with the apparatus registry and supplies their SVG text, attributes
// and settings. A drag reaches updateSVG as a delta, while a setting arrives as text in
// SetSettingArray and is turned into a handle position for setControlValue. The spring keeps its
// first coil as the master and derives the others from it, so the master must have its final shape
// before regenerateCoils runs; the balance shifts whole SVG groups instead. In both,
// m_bSettingByCode keeps updateSVG from announcing a change, and SetAttribute saves the state on
// id 2804 and puts it back on 2805.
const CApparatusRegistration springRegistration(202, &createApparatus<CSpring>);
const CApparatusRegistration balanceRegistration(203, &createApparatus<CSpringbalance>);

const QString kHookId = QStringLiteral("idHookCount");
// Both apparatus use this id, but with different units: the spring gives a percentage, the balance
// a reading on its 0 to 5 scale.
const QString kStretchId = QStringLiteral("idPosValue");
const QString kBodyFillId = QStringLiteral("idEntityFillColor");
// Stems of the coil node ids. Coil 1 comes from getSVG with the ids spring_ellipse_1, spring_up_1
// and spring_down_1; regenerateCoils makes the coils from 2 on.
const QString kRing = QStringLiteral("spring_ellipse");
const QString kUp = QStringLiteral("spring_up");
const QString kDown = QStringLiteral("spring_down");
// Moves shorter than this are not drawn.
constexpr double kLeastMove = 1;

QString balanceScale()
{
    // The first value is also the y of the pointer line in getSVG, so an undragged pointer stands
    // on 0. The gaps are not quite equal (30.272, then 29.834), which is why the minor ticks are
    // worked out gap by gap.
    const double major[] = {87.478, 117.75, 147.584, 177.75, 207.584, 237.521};
    // The third placeholder serves both y1 and y2, so one arg call keeps the line level.
    const QString tick = QStringLiteral("<line x1=\"%1\" y1=\"%3\" x2=\"%2\" y2=\"%3\" stroke=\"#231f20\" stroke-width=\"%4\"/>");
    QString svg;
    for (int i = 0; i < 6; ++i) {
        svg += tick.arg(19.5).arg(27.5).arg(major[i]).arg(1) + tick.arg(52.835).arg(60.835).arg(major[i]).arg(1);
        svg += QStringLiteral("<text x=\"12.2\" y=\"%1\" font-family=\"ArialMT\" font-size=\"7\" fill=\"#231f20\">%2</text>")
                   .arg(major[i] + 2.5)
                   .arg(i);
        // The mark for 5 closes the scale; going on would read major[6], past the end of the
        // array.
        if (i == 5)
            break;
        for (int k = 1; k < 5; ++k) {
            // Splits the gap into fifths: the first minor tick after 0 lies at 87.478 + 30.272 / 5
            // = 93.532.
            const double y = major[i] + (major[i + 1] - major[i]) * k / 5;
            svg += tick.arg(19.5).arg(24).arg(y).arg(0.6) + tick.arg(56.335).arg(60.835).arg(y).arg(0.6);
        }
    }
    return svg;
}

} // namespace

// ---- spring ----

CSpring::CSpring(CSVGObj *owner) : CAttribute(owner)
{
}

// Draws only coil 1 between the hooks. The half-turns both start at the ring's right end (40,60)
// and end at y 53 and y 67; the upper one meets the end of top1 at (43,53). The ids are what the
// other methods look nodes up by, and the handle's y_from and y_to are replaced in loadSVG.
QString CSpring::getSVG()
{
    const QString stroke = QStringLiteral("fill=\"none\" stroke=\"#000000\" stroke-width=\"2\"");
    return QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"50px\" height=\"120px\" viewBox=\"0 0 50 120\">"
                          "<path id=\"top\" d=\"M22,45 L22,15 C22,3 8,3 8,13\" %1/>"
                          "<path id=\"top1\" d=\"M22,45 C30,45 40,47 43,53\" %1/>"
                          "<ellipse id=\"spring_ellipse_1\" cx=\"20\" cy=\"60\" rx=\"20\" ry=\"4\" %1/>"
                          "<path id=\"spring_up_1\" d=\"M40,60c0.5,-1,3,-3.5,3,-7\" %1/>"
                          "<path id=\"spring_down_1\" d=\"M40,60c0.5,1,3,3.5,3,7\" %1/>"
                          "<path id=\"bottom\" d=\"M43,66 C40,70 30,73.3 22,73.3\" %1/>"
                          "<path id=\"bottom1\" d=\"M22,73 L22,104 C22,118 36,118 36,108\" %1/>")
               .arg(stroke)
           + QStringLiteral("<rect id=\"control_1\" x=\"19\" y=\"70\" width=\"8\" height=\"8\" rx=\"4\" ry=\"4\" "
                            "fill=\"#1700FE\" y_from=\"50\" y_to=\"200\"/>")
           + QStringLiteral("</svg>");
}

QString CSpring::getPropName(int id)
{
    return id == 5002 ? QStringLiteral("IDS_SVG_PHYSICAL_COLOR") : CSVGBase::getPropName(id);
}

void CSpring::initAttributes()
{
    m_attributes.clear();
    // The default 1 means hooks at both ends, which agrees with the initial m_nHookState of 2.
    addAttribute(kHook, DT_INT, QStringLiteral("IDS_SVG_PHYSICAL_HOOK"), QColor(0, 0, 0, 255), false, 1);
}

QByteArray CSpring::getIntPropExtra()
{
    QByteArray extra;
    QDataStream out(&extra, QIODevice::WriteOnly);
    // The two names stand in the order of the attribute's values: 0 for no hook, 1 for hooks at
    // both ends.
    out << qint32(2) << qint32(0) << QStringLiteral("IDS_SVG_PHYSICAL_NO_HOOK")
        << QStringLiteral("IDS_SVG_PHYSICAL_HOOK_WITH_TWO_ENDS");
    return extra;
}

// The attribute and the hook state count differently: attribute 0 gives state 0, attribute 1 gives
// state 2. Another value keeps the current state, which is then applied again.
void CSpring::applyIntAttributes(bool)
{
    const int value = m_attributes.value(kHook).nValue;
    if (value == 0)
        m_nHookState = 0;
    else if (value == 1)
        m_nHookState = 2;
    setHookState(m_nHookState);
}

// A state above 2 is ignored. Only 0 and 2 change what is shown; another value is stored but
// leaves the visibility as it was.
void CSpring::setHookState(int state)
{
    if (state > 2)
        return;
    m_nHookState = state;
    if (state != 0 && state != 2)
        return;
    // The hook parts are hidden, not removed, because loadSVG, updateSVG and regenerateCoils still
    // measure or move them.
    for (const QString &id : {QStringLiteral("top"), QStringLiteral("top1"), QStringLiteral("bottom"), QStringLiteral("bottom1")}) {
        if (QZoSvgNode *n = node(id))
            n->setVisible(state == 2);
    }
}

// Completes the drawing after the base class has loaded it: coils first, then the handle and its
// range, then the size of the drawing. Each stage measures what the one before it placed.
bool CSpring::loadSVG(bool bLoad)
{
    const bool result = CAttribute::loadSVG(bLoad);
    QZoSvgNode *top = node(QStringLiteral("top"));
    QZoSvgNode *top1 = node(QStringLiteral("top1"));
    if (top && top1)
        m_dTopOffset = std::max(top->bounds().bottom(), top1->bounds().bottom()) + 2;
    // Must come before the handle is placed, since it sets m_dCoilPitch and moves the lower hook
    // to the end of the chain.
    regenerateCoils();
    QZoSvgNode *control = node(QStringLiteral("control_1"));
    QZoSvgNode *bottom = node(QStringLiteral("bottom"));
    if (control && bottom) {
        // Centres the handle on the lower edge of the part that joins the last coil to the hook.
        control->translate(QPointF(0, bottom->bounds().bottom() - control->bounds().center().y()));
        // The upper limit leaves 4 units per coil. By the path coordinates of getSVG, with 10
        // coils: 7.3 + 40 + 55 + 0.1 = 102.4.
        control->setNumAttribute(QStringLiteral("y_from"), bottom->bounds().height() + 4 * m_nCoilCount + m_dTopOffset + 0.1);
        // Read after the handle has moved, so the limit counts from its new top: each coil may
        // take its pitch plus 4. With a pitch of 14 and a top of 195.4 that is 18 * 10 + 195.4 =
        // 375.4.
        control->setNumAttribute(QStringLiteral("y_to"), (m_dCoilPitch + 4) * m_nCoilCount + control->bounds().top());
        updateAllControlPoints();
    }
    const QRectF vb = m_pSvgDoc->viewBox();
    // This class reports 202, so this branch serves a derived class that reports 501; there the
    // drawing ends at the handle instead of the hook.
    if (svgTypeId() == 501) {
        if (control)
            resizeSVG(5, control->bounds().bottom() - vb.bottom(), bLoad);
    } else if (QZoSvgNode *hook = node(QStringLiteral("bottom1"))) {
        resizeSVG(0, hook->bounds().bottom() - vb.bottom() + 2, bLoad);
    }
    return result;
}

// Lays out coils 2 to m_nCoilCount as shifted copies of coil 1 and hangs the lower hook under the
// last one. It can be called again after coil 1 changes: copies that exist are reused, missing
// ones are cloned.
void CSpring::regenerateCoils()
{
    QZoSvgNode *ring = node(strokeId(kRing, 1));
    QZoSvgNode *up = node(strokeId(kUp, 1));
    QZoSvgNode *down = node(strokeId(kDown, 1));
    if (ring && up && down) {
        const QRectF r = ring->bounds(), u = up->bounds(), d = down->bounds();
        // The pitch is the full height of coil 1, ring and both half-turns together: by the path
        // coordinates, 67 - 53 = 14.
        m_dCoilPitch = std::max({r.bottom(), u.bottom(), d.bottom()}) - std::min({r.top(), u.top(), d.top()});
        for (int i = 2; i <= m_nCoilCount && std::isfinite(m_dCoilPitch); ++i) {
            // Neighbouring coils overlap by 0.1 so that no gap shows between them. With a pitch of
            // 14, coil 3 is shifted by 2 * 13.9 = 27.8.
            const QPointF offset(0, (i - 1) * (m_dCoilPitch - 0.1));
            if (QZoSvgNode *copy = node(strokeId(kRing, i))) {
                // Taking coil 1's numbers again makes the offset count from coil 1 and not from
                // where the previous call left this copy.
                for (const QString &name : {QStringLiteral("cx"), QStringLiteral("cy"), QStringLiteral("rx"), QStringLiteral("ry")})
                    copy->setNumAttribute(name, ring->numAttribute(name));
                copy->translate(offset);
            } else if ((copy = ring->clone())) {
                // The copy needs an id of its own, because the next call finds it by that id.
                copy->setAttribute(QStringLiteral("id"), strokeId(kRing, i));
                addNode(copy, strokeId(kRing, i));
                copy->translate(offset);
            }
            for (QZoSvgNode *half : {up, down}) {
                const QString stem = half == up ? kUp : kDown;
                if (QZoSvgNode *copy = node(strokeId(stem, i))) {
                    // As with the ring, the path is reset to coil 1's before the offset is
                    // applied.
                    copy->setAttribute(QStringLiteral("d"), half->attribute(QStringLiteral("d")));
                    copy->translate(offset);
                } else if ((copy = half->clone())) {
                    copy->setAttribute(QStringLiteral("id"), strokeId(stem, i));
                    addNode(copy, strokeId(stem, i));
                    copy->translate(offset);
                }
            }
        }
    }
    QZoSvgNode *bottom = node(QStringLiteral("bottom"));
    QZoSvgNode *hook = node(QStringLiteral("bottom1"));
    QZoSvgNode *last = node(strokeId(kDown, m_nCoilCount));
    if (bottom && hook && last) {
        // The shift is measured from where the hook stands now, so a repeated call with unchanged
        // coils gives 0. On first loading, by the path coordinates, coil 10 ends at 67 + 9 * 13.9
        // = 192.1 and the shift is 192.1 - 66 = 126.1. Both parts move by the same amount to stay
        // joined.
        const QPointF shift(0, last->bounds().bottom() - bottom->bounds().top());
        bottom->translate(shift);
        hook->translate(shift);
    }
}

// Rebuilds the path from the parts it can read: a start of two numbers and a curve of six. A part
// with another count of numbers is left out of the result.
QString CSpring::rewriteCoilPath(const QString &d, double y0, double shift)
{
    QString out;
    const int move = d.indexOf(QLatin1Char('M'));
    if (move >= 0) {
        QList<double> start = parseNumbersList(d, move + 1);
        if (start.size() == 2 && std::isfinite(y0)) {
            start[1] = y0;
            out += QLatin1Char('M') + numbersToString(start);
        }
    }
    const int curve = d.indexOf(QLatin1Char('c'), 1);
    if (curve > 0) {
        QList<double> c = parseNumbersList(d, curve + 1);
        if (c.size() == 6) {
            // The curve is relative, so c[5] is the height of the half-turn, negative for the
            // upper one. With an end of -7 and a shift of -0.5 the end becomes -7.5, k is 1.071
            // and c[3] goes from -3.5 to -3.75.
            const double end = c[5] + shift;
            const double k = end / c[5];
            // A flat half-turn has no length to scale: its end alone moves.
            if (std::isfinite(k))
                c[3] *= k;
            if (std::isfinite(end))
                c[5] = end;
            out += QLatin1Char('c') + numbersToString(c);
        }
    }
    return out;
}

// Spreads the drag evenly over the coils by reshaping coil 1 and copying it. Returns false only
// when the control is null or is not control_1; a move too small to draw still returns true.
bool CSpring::updateSVG(QZoSvgNode *control, QPointF delta, bool fit)
{
    if (!control || control->id() != QLatin1String("control_1"))
        return false;
    if (std::abs(delta.y()) >= kLeastMove && std::isfinite(delta.y())) {
        QZoSvgNode *ring = node(strokeId(kRing, 1));
        QZoSvgNode *up = node(strokeId(kUp, 1));
        QZoSvgNode *down = node(strokeId(kDown, 1));
        if (ring && up && down && m_nCoilCount > 0) {
            // A coil has two half-turns, and each takes half of the coil's share. A drag of 20
            // over 10 coils gives s = 1, so the pitch grows from 14 to 16 and the chain by 20.
            const double s = delta.y() / m_nCoilCount * 0.5;
            const double H = ring->bounds().height();
            const double h = up->bounds().height();
            // Half the ring's growth, in proportion to the half-turn's. With H = 8, h = 7 and s =
            // 1: 4 * 8 / 7 - 4 = 0.571. A half-turn without height gives no ratio, so the ring
            // then keeps its size.
            const double g = h > 0 ? (H * 0.5) * (h + s) / h - H * 0.5 : 0;
            if (std::isfinite(g)) {
                // Adding g to both the centre and the radius keeps the ring's top edge in place
                // and lets it grow downwards.
                ring->setNumAttribute(QStringLiteral("cy"), ring->bounds().center().y() + g);
                ring->setNumAttribute(QStringLiteral("ry"), ring->bounds().height() * 0.5 + g);
            }
            // Measured after the ring has changed, so that both half-turns start at its new
            // centre. The upper one gets -s because its end lies above its start.
            const double centre = ring->bounds().center().y();
            up->setAttribute(QStringLiteral("d"), rewriteCoilPath(up->attribute(QStringLiteral("d")), centre, -s));
            down->setAttribute(QStringLiteral("d"), rewriteCoilPath(down->attribute(QStringLiteral("d")), centre, s));
            if (QZoSvgNode *top1 = node(QStringLiteral("top1"))) {
                // Reshaping moves the top of coil 1 away from the upper hook; this offset brings
                // it back. In the example above the top is at 60.571 - 8 = 52.571 and the hook
                // ends at 53, so the coil moves down by 0.429.
                const double offset = top1->bounds().bottom() - up->bounds().top();
                if (std::abs(offset) >= 1e-7) {
                    qDebug().nospace() << "CSpring::updateSVG ptOffset=" << delta;
                    for (QZoSvgNode *n : {ring, up, down})
                        n->translate(QPointF(0, offset));
                }
            }
            // Has to follow the offset correction, as the copies take over coil 1's position as
            // well as its shape.
            regenerateCoils();
        }
        resizeSVG(delta.x(), delta.y(), fit);
    } else {
        // Too small a move: the handle goes back where it was.
        control->setNumAttribute(QStringLiteral("y"), control->numAttribute(QStringLiteral("y")) - delta.y());
    }
    updateAllControlPoints();
    if (m_pOwner)
        m_pOwner->update();
    if (!m_bSettingByCode)
        notifySetting();
    return true;
}

QString CSpring::settingValue()
{
    return controlPercent(QStringLiteral("control_1"), false);
}

void CSpring::notifySetting()
{
    notifyOneSetting(kStretchId, settingValue());
}

double CSpring::getControlValue()
{
    return controlValue(QStringLiteral("control_1"), false);
}

// Takes a handle position, not a percentage; SetSettingArray converts before calling it.
void CSpring::setControlValue(double y)
{
    moveControl(QStringLiteral("control_1"), false, y, true, m_bSettingByCode);
}

bool CSpring::GetSettingArray(QJsonArray &out)
{
    if (m_attributes.contains(kHook))
        out.append(CBaseObject::GetSettingJsonComboBox(kHookId, QStringLiteral("IDS_PHYSICSOBJ_HOOKCOUNT"),
                                                       m_attributes.value(kHook).nValue,
                                                       {QStringLiteral("0"), QStringLiteral("2")}, {}));
    out.append(positionInput(kStretchId, QStringLiteral("IDS_PHYSICSOBJ_DENSITY"), settingValue()));
    return true;
}

// Settings missing from the map leave their values alone.
bool CSpring::SetSettingArray(QMap<QString, QString> &settings, bool bRecord, bool bUndo)
{
    if (settings.contains(kHookId))
        setIntAttribute(kHook, settings.value(kHookId).toInt(), bRecord, bUndo);
    if (settings.contains(kStretchId)) {
        setControlValue(controlFromPercent(QStringLiteral("control_1"), false, settings.value(kStretchId)));
    }
    return true;
}

// The base class handles the id first. Saving and restoring go through the virtual getControlValue
// and setControlValue, so a derived class that overrides one should override both to keep the
// units alike.
bool CSpring::SetAttribute(int id, QDataStream &stream, bool bRecord, bool bUndo)
{
    const bool done = CAttribute::SetAttribute(id, stream, bRecord, bUndo);
    if (id == 2804) {
        if (m_attributes.contains(kHook))
            m_nSavedHook = m_attributes.value(kHook).nValue;
        m_dSavedPos = getControlValue();
    } else if (id == 2805) {
        // Neither recorded nor undoable, since both flags are false. If nothing was saved before,
        // the initial values apply: hook attribute 1 and position 0.
        setIntAttribute(kHook, m_nSavedHook, false, false);
        setControlValue(m_dSavedPos);
    }
    return done;
}

// ---- spring balance ----

CSpringbalance::CSpringbalance(CSVGObj *owner) : CBasic(owner)
{
    m_bOptionA = false;
}

// The order of the groups is the paint order: the rod and hook in layer1 lie under the body in
// layer2, and the pointer in layer3 lies over the scale. layer1 and layer3 carry a y attribute, in
// which updateSVG adds up the drags. The handle starts at its y_from, which reads as 0.
QString CSpringbalance::getSVG()
{
    return QStringLiteral(
               "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"80px\" height=\"326px\" viewBox=\"0 0 80 326\">"
               "<g id=\"layer1\" y=\"0\">"
               "<rect id=\"rect_1\" x=\"37\" y=\"84.478\" width=\"6.238\" height=\"205.922\" fill=\"#a7a9ac\" "
               "stroke=\"#58595b\" stroke-width=\"1\"/>"
               "<circle cx=\"40.119\" cy=\"287.4\" r=\"1.6\" fill=\"#58595b\"/>"
               "<path id=\"path_1\" d=\"M40.119,290.4 L40.119,304 C40.119,318 26,318 26,306\" fill=\"none\" "
               "stroke=\"#333333\" stroke-width=\"2.5\"/>"
               "</g>"
               "<g id=\"layer2\">"
               "<circle cx=\"40\" cy=\"14\" r=\"9\" fill=\"none\" stroke=\"#333333\" stroke-width=\"3\"/>"
               "<line x1=\"40\" y1=\"23\" x2=\"40\" y2=\"36\" stroke=\"#333333\" stroke-width=\"3\"/>"
               "<path id=\"path_2\" d=\"M14,36 L66,36 Q70,36 70,40 L70,256 Q70,260 66,260 L14,260 Q10,260 10,256 "
               "L10,40 Q10,36 14,36 Z\" fill=\"#ffffff\" stroke=\"#3c3c3c\" stroke-width=\"1.5\"/>"
               "<path id=\"path_3\" d=\"M19.5,78 L60.835,78 L60.835,247 L19.5,247 Z\" fill=\"#ffffff\" "
               "stroke=\"#3c3c3c\" stroke-width=\"1\"/>")
           + balanceScale()
           + QStringLiteral("<text x=\"36\" y=\"72\" font-family=\"ArialMT\" font-size=\"8\" fill=\"#231f20\">N</text>"
                            "</g>"
                            "<g id=\"layer3\" y=\"0\">"
                            "<line id=\"fill_line\" x1=\"19.5\" y1=\"87.478\" x2=\"60.835\" y2=\"87.478\" "
                            "stroke=\"#DE2726\" stroke-width=\"1.5\"/>"
                            "<circle cx=\"40.119\" cy=\"87.478\" r=\"2\" fill=\"#DE2726\"/>"
                            "</g>"
                            "<rect id=\"control_1\" x=\"35.5\" y=\"290.184\" width=\"9\" height=\"9\" rx=\"4.5\" "
                            "ry=\"4.5\" fill=\"#1700FE\" y_from=\"290.184\" y_to=\"440.622\"/>"
                            "</svg>");
}

void CSpringbalance::initAttributes()
{
    m_attributes.clear();
    addAttribute(kBodyColour, DT_COLOR, QStringLiteral("IDS_SVG_FILLCOLOR"), QColor(255, 255, 255, 255), false, 0);
}

void CSpringbalance::onSVGLoaded(bool, bool)
{
    if (QZoSvgNode *pointer = node(QStringLiteral("fill_line")))
        pointer->setSwitchC(false);
    if (QZoSvgNode *body = node(QStringLiteral("path_2")))
        m_clrBody = body->fill().color();
    m_dPendingGrow = 0;
    // A zero move shifts nothing but runs the fitting and redrawing once. It also announces the
    // reading, unless m_bSettingByCode is set.
    if (QZoSvgNode *control = node(QStringLiteral("control_1")))
        updateSVG(control, QPointF(0, 0), false);
}

void CSpringbalance::applyColorAttributes(bool)
{
    m_clrBody = m_attributes.value(kBodyColour).clrValue;
    // The body and the scale window behind the marks share one colour.
    for (const QString &id : {QStringLiteral("path_2"), QStringLiteral("path_3")}) {
        if (QZoSvgNode *n = node(id))
            n->setFill(QBrush(m_clrBody));
    }
}

// Reports the view box with its lower edge moved by the last drag: for a box 326 high and a drag
// of 30, the bottom is 356. An upward drag shrinks it.
void CSpringbalance::getContentBounds(QPointF &min, QPointF &max)
{
    const QRectF vb = m_pSvgDoc->viewBox();
    min = vb.topLeft();
    max = vb.bottomRight() + QPointF(0, m_dPendingGrow);
    // The growth is used up by one call; otherwise a second call would add the same drag again.
    m_dPendingGrow = 0;
}

// Moves the rod with its hook and the pointer by the same delta; the handle itself is not moved
// here. A delta that is not finite moves nothing, but the drawing is still fitted and redrawn.
bool CSpringbalance::updateSVG(QZoSvgNode *control, QPointF delta, bool fit)
{
    if (!control)
        return false;
    if (std::isfinite(delta.y())) {
        for (const QString &id : {QStringLiteral("layer1"), QStringLiteral("layer3")}) {
            if (QZoSvgNode *group = node(id))
                group->setNumAttribute(QStringLiteral("y"), group->numAttribute(QStringLiteral("y"), 0) + delta.y());
        }
        // Must be set before fitToContent, so that getContentBounds can report the new height.
        m_dPendingGrow = delta.y();
    }
    fitToContent(fit);
    updateItem();
    if (control->id() == QLatin1String("control_1") && !m_bSettingByCode)
        notifySetting();
    return true;
}

QString CSpringbalance::reading()
{
    QZoSvgNode *control = node(QStringLiteral("control_1"));
    if (!control)
        return QStringLiteral("0.00");
    const double lo = getYMin(control), hi = getYMax(control);
    // Maps the handle's range linearly onto 0 to 5. With the limits from getSVG, y = 365.403 gives
    // 75.219 * 5 / 150.438 = 2.50.
    const double r = (control->numAttribute(QStringLiteral("y")) - lo) * 5 / (hi - lo);
    // An empty range divides by zero; the result is then shown as 0.00.
    return QString::number(std::isfinite(r) ? r : 0.0, 'f', 2);
}

void CSpringbalance::notifySetting()
{
    notifyOneSetting(kStretchId, reading());
}

void CSpringbalance::setControlValue(double y)
{
    moveControl(QStringLiteral("control_1"), false, y, true, m_bSettingByCode);
}

bool CSpringbalance::GetSettingArray(QJsonArray &out)
{
    if (m_attributes.contains(kBodyColour))
        out.append(colourEntry(kBodyFillId, QStringLiteral("IDS_SVG_FILLCOLOR"), kBodyColour));
    out.append(CBaseObject::GetSettingJsonInput(kStretchId, QStringLiteral("IDS_PHYSICSOBJ_MARK_POS"), reading(),
                                                QStringLiteral("float"), QStringLiteral("0"), QStringLiteral("5"),
                                                QString()));
    return true;
}

bool CSpringbalance::SetSettingArray(QMap<QString, QString> &settings, bool bRecord, bool bUndo)
{
    if (settings.contains(kBodyFillId))
        setColourFromText(kBodyColour, settings.value(kBodyFillId), bRecord, bUndo);
    if (settings.contains(kStretchId)) {
        if (QZoSvgNode *control = node(QStringLiteral("control_1"))) {
            const double lo = getYMin(control), hi = getYMax(control);
            // The inverse of reading(): 2.5 gives 150.438 * 2.5 / 5 + 290.184 = 365.403. Text that
            // is not a number converts to 0 and so asks for the start of the range.
            setControlValue((hi - lo) * settings.value(kStretchId).toDouble() / 5 + lo);
        }
    }
    return true;
}

// Works like the spring's version, with the body colour in place of the hooks. The position is
// kept as a handle coordinate and not as a reading, so no rounding to two decimals creeps in.
bool CSpringbalance::SetAttribute(int id, QDataStream &stream, bool bRecord, bool bUndo)
{
    const bool done = CBasic::SetAttribute(id, stream, bRecord, bUndo);
    if (id == 2804) {
        if (m_attributes.contains(kBodyColour))
            m_clrSaved = m_attributes.value(kBodyColour).clrValue;
        m_dSavedPos = controlValue(QStringLiteral("control_1"), false);
    } else if (id == 2805) {
        setColourAttribute(kBodyColour, m_clrSaved, false, false);
        setControlValue(m_dSavedPos);
    }
    return done;
}

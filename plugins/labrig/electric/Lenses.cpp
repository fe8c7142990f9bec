// The lenses and the lens symbols.

#include "plugins/labrig/electric/Lenses.h"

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

// Builds four lenses out of handles and hidden construction shapes, and two lens symbols as fixed
// drawings. The handles' centres define circles and a rectangle; convex lenses take the
// intersection of these shapes, concave ones subtract the circles from the rectangle, and the
// result becomes the visible path "lens". A drag enters at updateSVG, which places the shapes,
// rebuilds the path, adjusts the drawing's extent and reports the thickness as a percentage.
// One-sided lenses can face right or left, and their limits and percentages are mirrored with
// them.
const CApparatusRegistration biconvexRegistration(600, &createApparatus<CLensRaised>);
const CApparatusRegistration planoConvexRegistration(601, &createApparatus<CLensSemiRaised>);
const CApparatusRegistration convexSymbolRegistration(602, &createApparatus<CLensRaisedImage>);
const CApparatusRegistration biconcaveRegistration(603, &createApparatus<CLensConcave>);
const CApparatusRegistration planoConcaveRegistration(604, &createApparatus<CLensSemiConcave>);
const CApparatusRegistration concaveSymbolRegistration(605, &createApparatus<CLensConcaveImage>);

const QString kLensDirectionId = QStringLiteral("idLensDirection");
const QString kThicknessId = QStringLiteral("idPosValue");
const QString kThicknessLabel = QStringLiteral("IDS_PHYSICSOBJ_LEN_THICKNESS");
// Marks a vertical bisector, for which b holds an x position instead of the y intercept. It is
// compared exactly, so the bisector code must store this very constant.
constexpr double kNoSlope = 65535;

QString controlName(int k)
{
    return QStringLiteral("control_%1").arg(k);
}

// Takes the pixel size from the third and fourth fields of the view box: "-19 -50 38 100" gives
// 38px by 100px. The path "lens" has no outline yet; it stays empty until setLensPath fills it.
QString lensTemplate(const QString &viewBox, const QString &shapes, const QString &controls)
{
    const QString size = viewBox.section(QLatin1Char(' '), 2, 2) + QStringLiteral("px");
    const QString height = viewBox.section(QLatin1Char(' '), 3, 3) + QStringLiteral("px");
    return QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%1\" height=\"%2\" viewBox=\"%3\">"
                          "<path id=\"lens\" fill=\"#666AAA\" stroke=\"#000000\" stroke-width=\"2\"/>")
               .arg(size, height, viewBox)
           + shapes + controls + QStringLiteral("</svg>");
}

// The shape comes without any geometry. placeCircle or the lens's own update code sets its
// position and size before the path is computed from it.
QString construction(const QString &id, bool rect)
{
    return rect ? QStringLiteral("<rect id=\"%1\" fill=\"#BCBEC0\" stroke=\"#000000\" stroke-width=\"2\"/>").arg(id)
                : QStringLiteral("<circle id=\"%1\" fill=\"#FFFFFF\" stroke=\"#000000\" stroke-width=\"2\"/>").arg(id);
}

QString lensControl(int k, double x, double y, const QString &limits)
{
    return roundControl(controlName(k), x, y, 8, limits, 4);
}

// Right comes first because the one-sided lenses read value 0 as facing right.
QByteArray facingChoices()
{
    QByteArray extra;
    QDataStream out(&extra, QIODevice::WriteOnly);
    out << qint32(2) << qint32(0) << QStringLiteral("IDS_SVG_PHYSICAL_RIGHT") << QStringLiteral("IDS_SVG_PHYSICAL_LEFT");
    return extra;
}

QJsonObject facingEntry(int value)
{
    return CBaseObject::GetSettingJsonComboBox(kLensDirectionId, QStringLiteral("IDS_PHYSICSOBJ_DIRECTION"), value, {},
                                               {QStringLiteral("IDS_PHYSICSOBJ_DIRECTIONTRIGHT"),
                                                QStringLiteral("IDS_PHYSICSOBJ_DIRECTIONTLEFT")});
}

} // namespace

// ---- circles ----

bool CGenCircle::circleThroughPoints(const QPointF &p1, const QPointF &p2, const QPointF &p3, QPointF &centre, double &radius)
{
    // Finds the centre where the perpendicular bisectors of the chords p1-p2 and p2-p3 meet. Equal
    // x values are handled apart to avoid dividing by zero. For (0,-46), (15,0), (0,46) the
    // bisectors have slopes of about -0.326 and 0.326 and meet at (-63.03, 0), which gives a
    // radius of about 78.03.
    const double a1 = p1.x() == p2.x() ? kPi / 2 : std::atan((p2.y() - p1.y()) / (p2.x() - p1.x()));
    const double a2 = p3.x() == p2.x() ? kPi / 2 : std::atan((p2.y() - p3.y()) / (p2.x() - p3.x()));
    const QPointF m1 = (p1 + p2) / 2, m2 = (p2 + p3) / 2;
    // Describes a bisector as y = k * x + b. A level chord has a vertical bisector, marked by
    // kNoSlope. A chord within 0.01 radians of vertical is taken as vertical and gets a level
    // bisector, because its tangent grows too large to be useful.
    auto bisector = [](double a, const QPointF &m, double &k, double &b) {
        if (a == 0) {
            k = kNoSlope;
            b = m.x();
        } else if (std::abs(std::abs(a) - kPi / 2) < 0.01) {
            k = 0;
            b = m.y();
        } else {
            k = -1 / std::tan(a);
            b = m.y() - m.x() * k;
        }
    };
    double k1 = 0, b1 = 0, k2 = 0, b2 = 0;
    bisector(a1, m1, k1, b1);
    bisector(a2, m2, k2, b2);
    QPointF c(-1, -1);
    bool found = false;
    // With one vertical bisector the centre's x is known, and the other line gives its y.
    if (k1 == kNoSlope && k2 != kNoSlope) {
        c = QPointF(b1, k2 * b1 + b2);
        found = true;
    } else if (k2 == kNoSlope && k1 != kNoSlope) {
        c = QPointF(b2, k1 * b2 + b1);
        found = true;
    } else if (k1 != kNoSlope && k2 != kNoSlope && k1 != 0 && k2 != 0) {
        const double x = (b1 - b2) / (k2 - k1);
        c = QPointF(x, x * k2 + b2);
        found = true;
    }
    // When no centre was found this is (-1, -1) and the radius is measured from there, so both are
    // meaningless unless the method returns true. Three points on a vertical line end up here,
    // since both bisectors are level.
    centre = c;
    radius = std::hypot(p1.x() - c.x(), p1.y() - c.y());
    return found;
}

void CGenCircle::placeCircle(const QString &id, const QPointF &p1, const QPointF &p2, const QPointF &p3)
{
    QZoSvgNode *circle = node(id);
    if (!circle)
        return;
    QPointF c;
    double r = 0;
    if (!circleThroughPoints(p1, p2, p3, c, r)) {
        // A radius of zero is the sign for "no circle": discOf then returns an empty path. The old
        // centre is left in place.
        circle->setNumAttribute(QStringLiteral("r"), 0);
        return;
    }
    // Points on one slanted line give parallel bisectors: the circle stays.
    if (!std::isfinite(c.x()) || !std::isfinite(c.y()) || !std::isfinite(r))
        return;
    circle->setNumAttribute(QStringLiteral("cx"), c.x());
    circle->setNumAttribute(QStringLiteral("cy"), c.y());
    circle->setNumAttribute(QStringLiteral("r"), r);
}

QPainterPath CGenCircle::discOf(const QString &id) const
{
    QPainterPath disc;
    if (QZoSvgNode *circle = node(id)) {
        const double r = circle->numAttribute(QStringLiteral("r"));
        // An empty disc acts differently in the two families. Intersecting with it empties a
        // convex lens, while subtracting it leaves a concave lens with a straight side.
        if (r > 0)
            disc.addEllipse(QPointF(circle->numAttribute(QStringLiteral("cx")), circle->numAttribute(QStringLiteral("cy"))), r, r);
    }
    return disc;
}

QPainterPath CGenCircle::rectOf(const QString &id) const
{
    QPainterPath rect;
    if (QZoSvgNode *n = node(id))
        rect.addRect(QRectF(n->numAttribute(QStringLiteral("x")), n->numAttribute(QStringLiteral("y")),
                            n->numAttribute(QStringLiteral("width")), n->numAttribute(QStringLiteral("height"))));
    return rect;
}

// The handles' centres, not their corners, are the points of the lens geometry. A missing handle
// reads as the origin.
QPointF CGenCircle::centreOf(int k) const
{
    QZoSvgNode *control = node(controlName(k));
    return control ? control->bounds().center() : QPointF();
}

QRectF CGenCircle::boundsOf(int k) const
{
    QZoSvgNode *control = node(controlName(k));
    return control ? control->bounds() : QRectF();
}

// Hidden shapes keep their attributes, and discOf and rectOf read those, so hiding a construction
// shape before or after the path is computed makes no difference to the result.
void CGenCircle::hide(const QString &id)
{
    if (QZoSvgNode *n = node(id))
        n->setVisible(false);
}

void CGenCircle::setLensPath(const QPainterPath &path)
{
    // Simplifying turns the result of the path operations into an outline without overlapping
    // parts.
    if (QZoSvgNode *lens = node(QStringLiteral("lens")))
        lens->setPath(path.simplified());
}

// Fits a one-sided lens's drawing to its handles. Horizontally it reads the handles' actual
// extent, so no dx is needed; vertically it grows by dy at the top and at the bottom.
void CGenCircle::spanControls(int lower, double dy, bool fit)
{
    const QRectF vb = m_pSvgDoc->viewBox();
    const QRectF first = boundsOf(1), flat = boundsOf(lower);
    // The sign of handle 1's left edge tells which way the lens faces and so which handle forms
    // which end. With handles 8 wide, at 20 and -4, and a view box from 0 to 38, the extent is -4
    // to 28. The offset becomes -4 and the width change (28 - 38) + 4 = -6, leaving 32.
    const double l = first.left() > 0 ? flat.left() : first.left();
    const double r = first.left() > 0 ? first.right() : flat.right();
    const QPointF offset(l - vb.left(), -dy);
    const double dw = (r - vb.right()) - offset.x();
    // A single value that is infinite or NaN skips the whole adjustment, so the drawing keeps its
    // previous extent.
    if (std::isfinite(offset.x()) && std::isfinite(offset.y()) && std::isfinite(dw))
        adjustSvgPosition(offset, dw, 2 * dy, fit);
}

void CGenCircle::lensOutline()
{
    QZoSvgNode *lens = node(QStringLiteral("lens"));
    if (!lens)
        return;
    auto *path = new QPainterPath(lens->shape());
    // Winding fill keeps the places where a handle overlaps the lens filled; with the odd-even
    // rule they would become holes in the region.
    path->setFillRule(Qt::WindingFill);
    addAllControlPointsRegion(*path);
    // The object owns this path. The old one is released once its replacement is complete, and it
    // is kept if the lens node is missing.
    delete m_pOutlinePath;
    m_pOutlinePath = path;
}

// ---- convex lenses ----

CLens::CLens(CSVGObj *owner) : CGenCircle(owner)
{
    m_bOptionA = true;
}

bool CLens::loadSVG(bool bLoad)
{
    const bool result = CAttribute::loadSVG(bLoad);
    // With bLoad true, handle 1 goes through the full update with a zero delta, which also adjusts
    // the extent. Otherwise the path alone is computed from the handles as they stand.
    if (bLoad) {
        if (QZoSvgNode *control = node(controlName(1)))
            updateSVG(control, QPointF(0, 0), false);
    } else {
        rebuildPath();
    }
    return result;
}

void CLens::updateOutlineRegion()
{
    lensOutline();
}

QString CLens::getPropName(int id)
{
    return id == 5002 ? QStringLiteral("IDS_SVG_PHYSICAL_COLOR") : CGenCircle::getPropName(id);
}

// Empty on purpose at this level, as the shape differs between the two convex lenses, which bring
// their own.
void CLens::rebuildPath()
{
}

CLensRaised::CLensRaised(CSVGObj *owner) : CLens(owner)
{
    m_bOptionB = false;
}

// The view box is centred on the origin, so mirroring a point only takes a change of sign. Handle
// 1 has its centre at (15, 0), half the thickness, and handle 2 at (0, 46), half the height.
QString CLensRaised::getSVG()
{
    return lensTemplate(QStringLiteral("-19 -50 38 100"), construction(QStringLiteral("circle_1"), false) + construction(QStringLiteral("circle_2"), false),
                        lensControl(1, 11, -4, QStringLiteral("x_from=\"3\" x_to=\"23\""))
                            + lensControl(2, -4, 42, QStringLiteral("y_from=\"10\" y_to=\"150\"")));
}

void CLensRaised::rebuildPath()
{
    // Two handles define the whole lens: the top point is handle 2 mirrored upwards, and the
    // second circle runs through handle 1 mirrored to the left. In the template the circles'
    // overlap reaches from -15 to 15 across and from -46 to 46 down.
    const QPointF c1 = centreOf(1), c2 = centreOf(2), top(c2.x(), -c2.y());
    placeCircle(QStringLiteral("circle_1"), top, c1, c2);
    placeCircle(QStringLiteral("circle_2"), top, QPointF(-c1.x(), c1.y()), c2);
    hide(QStringLiteral("circle_1"));
    hide(QStringLiteral("circle_2"));
    setLensPath(discOf(QStringLiteral("circle_1")).intersected(discOf(QStringLiteral("circle_2"))));
}

bool CLensRaised::updateSVG(QZoSvgNode *control, QPointF delta, bool fit)
{
    if (!control || !node(QStringLiteral("lens")))
        return false;
    const bool bulge = control == node(controlName(1));
    if (bulge && !m_bSettingByCode)
        notifySetting();
    rebuildPath();
    const double dx = std::isfinite(delta.x()) ? delta.x() : 0, dy = std::isfinite(delta.y()) ? delta.y() : 0;
    const QRectF vb = m_pSvgDoc->viewBox();
    QPointF offset(0, 0), grow(dx, dy);
    // A centred lens grows on both sides when one handle moves. Dragging handle 1 by 2 shifts the
    // left edge by -2 and widens the drawing by 4. A view box that does not start below zero is
    // taken as not centred and grows by the plain delta.
    if ((bulge && vb.left() < 0) || (control == node(controlName(2)) && vb.top() < 0)) {
        offset = QPointF(-dx, -dy);
        grow = QPointF(2 * dx, 2 * dy);
    }
    adjustSvgPosition(offset, grow.x(), grow.y(), fit);
    updateItem();
    return true;
}

double CLensRaised::getXMax(QZoSvgNode *n)
{
    // Ties the thickness to the height and takes the place of the template's upper limit for this
    // handle. At half height 46 the limit is 46 * 0.5 - 8 = 15; subtracting the handle's width
    // turns the limit into a left edge.
    if (n && n == node(controlName(1)))
        return centreOf(2).y() * 0.5 - boundsOf(1).width();
    return CLens::getXMax(n);
}

double CLensRaised::getYMin(QZoSvgNode *n)
{
    // The counterpart of getXMax: a thick lens cannot be made arbitrarily low. At half thickness
    // 15 the handle's top stops at 2 * 15 - 8 = 22.
    if (n && n == node(controlName(2)))
        return 2 * centreOf(1).x() - boundsOf(2).height();
    return CLens::getYMin(n);
}

double CLensRaised::getControlValue()
{
    return controlValue(controlName(1), true);
}

void CLensRaised::setControlValue(double x)
{
    // The flag passed along is the one updateSVG tests before it notifies, so a value set from the
    // panel is not announced again.
    moveControl(controlName(1), true, x, true, m_bSettingByCode);
}

void CLensRaised::notifySetting()
{
    notifyOneSetting(kThicknessId, controlPercent(controlName(1), true));
}

bool CLensRaised::GetSettingArray(QJsonArray &out)
{
    out.append(positionInput(kThicknessId, kThicknessLabel, controlPercent(controlName(1), true)));
    return true;
}

bool CLensRaised::SetSettingArray(QMap<QString, QString> &settings, bool, bool)
{
    if (settings.contains(kThicknessId))
        setControlValue(controlFromPercent(controlName(1), true, settings.value(kThicknessId)));
    return true;
}

bool CLensRaised::SetAttribute(int id, QDataStream &stream, bool bRecord, bool bUndo)
{
    const bool done = CLens::SetAttribute(id, stream, bRecord, bUndo);
    // 2804 remembers the position of the thickness handle and 2805 moves it back there; the height
    // is not part of this snapshot.
    if (id == 2804)
        m_dSavedX = getControlValue();
    else if (id == 2805)
        setControlValue(m_dSavedX);
    return done;
}

CLensSemiRaised::CLensSemiRaised(CSVGObj *owner) : CLens(owner)
{
    m_bOptionB = false;
}

// The flat side runs through handle 2, whose centre is (0, 46.5). Handle 1 at (24, 0) marks the
// top of the bulge.
QString CLensSemiRaised::getSVG()
{
    return lensTemplate(QStringLiteral("0 -50 38 100"), construction(QStringLiteral("circle_1"), false) + construction(QStringLiteral("lens_rect"), true),
                        lensControl(1, 20, -4, QStringLiteral("x_from=\"4\" x_to=\"42\""))
                            + lensControl(2, -4, 42.5, QStringLiteral("y_from=\"42.5\" y_to=\"300\"")));
}

void CLensSemiRaised::initAttributes()
{
    addAttribute(kFacing, DT_INT, QStringLiteral("IDS_SVG_PHYSICAL_DIRECTION"), QColor(0, 0, 0, 255), false, 0);
}

QByteArray CLensSemiRaised::getIntPropExtra()
{
    return facingChoices();
}

void CLensSemiRaised::rebuildPath()
{
    // The rectangle cuts the circle off at the flat side and starts at whichever handle is further
    // left. Facing right in the template it has x 0, y -46.5, width 25 and height 93. The circle
    // runs through both ends of the flat side and the bulge.
    const QPointF c1 = centreOf(1), c2 = centreOf(2);
    if (QZoSvgNode *rect = node(QStringLiteral("lens_rect"))) {
        rect->setNumAttribute(QStringLiteral("x"), m_bFacingRight ? c2.x() : c1.x());
        rect->setNumAttribute(QStringLiteral("y"), -c2.y());
        rect->setNumAttribute(QStringLiteral("width"), std::abs(c1.x() - c2.x()) + 1);
        rect->setNumAttribute(QStringLiteral("height"), 2 * c2.y());
    }
    placeCircle(QStringLiteral("circle_1"), QPointF(c2.x(), -c2.y()), c1, c2);
    hide(QStringLiteral("circle_1"));
    hide(QStringLiteral("lens_rect"));
    setLensPath(rectOf(QStringLiteral("lens_rect")).intersected(discOf(QStringLiteral("circle_1"))));
}

bool CLensSemiRaised::updateSVG(QZoSvgNode *control, QPointF delta, bool fit)
{
    if (!control || !node(QStringLiteral("lens")))
        return false;
    rebuildPath();
    // Comes after the handles have moved, because spanControls reads their present bounds. Only dy
    // is passed on, since the vertical change cannot be read from them.
    spanControls(2, std::isfinite(delta.y()) ? delta.y() : 0, fit);
    updateItem();
    if (control == node(controlName(1)) && !m_bSettingByCode)
        notifySetting();
    return true;
}

double CLensSemiRaised::getXMin(QZoSvgNode *n)
{
    // Facing left, the handle's range is the mirror image of the base range. For a left edge the
    // mirror of x is -x minus the handle's width, so a range of 4 to 42 becomes -50 to -12 with a
    // width of 8. The lower limit comes from the old upper one, and getXMax does the reverse.
    if (!m_bFacingRight && n && n == node(controlName(1)))
        return -CLens::getXMax(n) - boundsOf(2).width();
    return CLens::getXMin(n);
}

double CLensSemiRaised::getXMax(QZoSvgNode *n)
{
    if (!m_bFacingRight && n && n == node(controlName(1)))
        return -CLens::getXMin(n) - boundsOf(2).width();
    return CLens::getXMax(n);
}

void CLensSemiRaised::applyIntAttributes(bool)
{
    const int value = m_attributes.value(kFacing).nValue;
    if (value == 0 || value == 1)
        m_bFacingRight = value == 0;
    QZoSvgNode *bulge = node(controlName(1));
    if (!bulge)
        return;
    // Works with the distance between the two handles, not with the sign, so applying the same
    // direction twice changes nothing. With the flat handle at -4 and the bulge at 20 the distance
    // is 24, and facing left puts the bulge at -28.
    const double flat = boundsOf(2).left(), d = std::abs(boundsOf(1).left() - flat);
    bulge->setNumAttribute(QStringLiteral("x"), m_bFacingRight ? flat + d : flat - d);
    // The direction and the handle's new side must both be set by now, since the rectangle and the
    // limits depend on them. The outline is then rebuilt from the new path before the owner is
    // told of the change.
    updateSVG(bulge, QPointF(0, 0), false);
    updateOutlineRegion();
    if (m_pOwner)
        m_pOwner->notifyOutlineRegionChanged();
}

QString CLensSemiRaised::percent()
{
    // Facing left, a thicker lens has its handle further left and so at a lower raw percentage.
    // Taking it from 100 makes a larger number mean a thicker lens on both sides; a raw 30 is
    // shown as 70.
    const int pct = controlPercent(controlName(1), true).toInt();
    return QString::number(m_bFacingRight ? pct : 100 - pct);
}

void CLensSemiRaised::notifySetting()
{
    notifyOneSetting(kThicknessId, percent());
}

void CLensSemiRaised::setControlValue(double x)
{
    moveControl(controlName(1), true, x, true, m_bSettingByCode);
}

bool CLensSemiRaised::GetSettingArray(QJsonArray &out)
{
    if (m_attributes.contains(kFacing))
        out.append(facingEntry(m_attributes.value(kFacing).nValue));
    out.append(positionInput(kThicknessId, kThicknessLabel, percent()));
    return true;
}

bool CLensSemiRaised::SetSettingArray(QMap<QString, QString> &settings, bool bRecord, bool bUndo)
{
    // The direction goes first because the thickness conversion below reads m_bFacingRight.
    if (settings.contains(kLensDirectionId))
        setIntAttribute(kFacing, settings.value(kLensDirectionId).toInt(), bRecord, bUndo);
    if (settings.contains(kThicknessId)) {
        const int n = settings.value(kThicknessId).toInt();
        // Reverses what percent does: 70 on a lens facing left becomes a raw 30. Text that is not
        // a number counts as 0 before the conversion.
        setControlValue(controlFromPercent(controlName(1), true, QString::number(m_bFacingRight ? n : 100 - n)));
    }
    return true;
}

bool CLensSemiRaised::SetAttribute(int id, QDataStream &stream, bool bRecord, bool bUndo)
{
    const bool done = CLens::SetAttribute(id, stream, bRecord, bUndo);
    if (id == 2804) {
        m_nSavedDirection = m_attributes.value(kFacing).nValue;
        m_dSavedX = controlValue(controlName(1), true);
    } else if (id == 2805) {
        // The flags the restore was given go on to the attribute.
        setIntAttribute(kFacing, m_nSavedDirection, bRecord, bUndo);
        // Has to follow the direction, since the saved position belongs to the side the lens faced
        // then.
        setControlValue(m_dSavedX);
    }
    return done;
}

// ---- concave lenses ----

CLensConcave::CLensConcave(CSVGObj *owner) : CGenCircle(owner)
{
    m_bOptionA = true;
    m_bOptionB = false;
}

// Handle 1 is the upper right corner with its centre at (20, 4), handle 2 the deepest point of the
// right hollow at (11, 50), and handle 3 the bottom at (0, 96). The left half is mirrored about x
// 0.
QString CLensConcave::getSVG()
{
    return lensTemplate(QStringLiteral("-24 0 48 100"),
                        construction(QStringLiteral("lens_rect"), true) + construction(QStringLiteral("circle_1"), false)
                            + construction(QStringLiteral("circle_2"), false),
                        lensControl(1, 16, 0, QStringLiteral("x_from=\"3\" x_to=\"50\""))
                            + lensControl(2, 7, 46, QStringLiteral("x_from=\"-4\" x_to=\"23\""))
                            + lensControl(3, -4, 92, QStringLiteral("y_from=\"0\" y_to=\"300\"")));
}

bool CLensConcave::loadSVG(bool bLoad)
{
    const bool result = CAttribute::loadSVG(bLoad);
    if (bLoad) {
        if (QZoSvgNode *control = node(controlName(1)))
            updateSVG(control, QPointF(0, 0), false);
    } else {
        rebuildPath();
        // Handle 2 is used because its update places the rectangle and the circles again without
        // touching the drawing's extent.
        if (QZoSvgNode *control = node(controlName(2)))
            updateSVG(control, QPointF(0, 0), true);
    }
    return result;
}

void CLensConcave::updateOutlineRegion()
{
    lensOutline();
}

QString CLensConcave::getPropName(int id)
{
    return id == 5002 ? QStringLiteral("IDS_SVG_PHYSICAL_COLOR") : CGenCircle::getPropName(id);
}

// Unlike in the convex lenses, this places nothing. updateSVG must have set the rectangle and
// circles first, or the path shows the previous handle positions.
void CLensConcave::rebuildPath()
{
    hide(QStringLiteral("lens_rect"));
    hide(QStringLiteral("circle_1"));
    hide(QStringLiteral("circle_2"));
    setLensPath(rectOf(QStringLiteral("lens_rect")).subtracted(discOf(QStringLiteral("circle_1"))).subtracted(discOf(QStringLiteral("circle_2"))));
}

bool CLensConcave::updateSVG(QZoSvgNode *control, QPointF delta, bool fit)
{
    if (!control)
        return false;
    const double dx = std::isfinite(delta.x()) ? delta.x() : 0, dy = std::isfinite(delta.y()) ? delta.y() : 0;
    if (control == node(controlName(3))) {
        // When the bottom moves, the deepest point goes back to half height, so the hollow stays
        // symmetrical. Moving the bottom from 96 to 106 puts it at (4 + 106) / 2 = 55. This
        // happens before the centres are read below.
        if (QZoSvgNode *vertex = node(controlName(2)))
            vertex->translate(0, (centreOf(1).y() + centreOf(3).y()) / 2 - centreOf(2).y());
    }
    const QPointF c1 = centreOf(1), c2 = centreOf(2), c3 = centreOf(3);
    if (QZoSvgNode *rect = node(QStringLiteral("lens_rect"))) {
        rect->setNumAttribute(QStringLiteral("x"), -c1.x());
        rect->setNumAttribute(QStringLiteral("y"), c1.y());
        rect->setNumAttribute(QStringLiteral("width"), 2 * c1.x());
        rect->setNumAttribute(QStringLiteral("height"), c3.y() - c1.y());
    }
    // Each side's circle runs through the upper corner, the deepest point and the lower corner.
    // With depth 9 and half height 46 the template's radius is about 122.06, and a thickness of 22
    // remains in the middle.
    placeCircle(QStringLiteral("circle_1"), c1, c2, QPointF(c1.x(), c3.y()));
    placeCircle(QStringLiteral("circle_2"), QPointF(-c1.x(), c1.y()), QPointF(-c2.x(), c2.y()), QPointF(-c1.x(), c3.y()));
    rebuildPath();
    // Handle 2 lies inside the outline, so its moves leave the extent alone. Moving the corner by
    // 3 widens the drawing by 6 with the left edge shifted by -3; moving the bottom keeps the
    // upper edge where it is.
    if (control != node(controlName(2))) {
        const bool corner = control == node(controlName(1));
        adjustSvgPosition(corner ? QPointF(-dx, -dy) : QPointF(0, 0), corner ? 2 * dx : dx, corner ? 2 * dy : dy, fit);
    }
    updateItem();
    // The corner is included although the percentage is that of handle 2, because handle 2's
    // limits depend on where the corner is.
    if ((control == node(controlName(1)) || control == node(controlName(2))) && !m_bSettingByCode)
        notifySetting();
    return true;
}

double CLensConcave::getXMin(QZoSvgNode *n)
{
    if (n && n == node(controlName(1)))
        return boundsOf(2).left();
    // The hollow may be no deeper than half the height, which would be a half circle, and handle 2
    // may not pass handle 3's left edge near the middle line. The template gives max(16 - 46, -4)
    // = -4.
    if (n && n == node(controlName(2)))
        return std::max(boundsOf(1).left() - (centreOf(2).y() - centreOf(1).y()), boundsOf(3).left());
    return CGenCircle::getXMin(n);
}

double CLensConcave::getXMax(QZoSvgNode *n)
{
    // The same rule seen from the corner: it may lie at most half a height to the right of the
    // deepest point, 7 + 46 = 53 in the template.
    if (n && n == node(controlName(1)))
        return boundsOf(2).left() + (centreOf(2).y() - centreOf(1).y());
    if (n && n == node(controlName(2)))
        return boundsOf(1).left();
    return CGenCircle::getXMax(n);
}

double CLensConcave::getYMin(QZoSvgNode *n)
{
    // Twice the depth is the least height that still leaves room for a half circle. With depth 20
    // - 11 = 9 the bottom handle stops 18 below the corner handle's top.
    if (n && n == node(controlName(3)))
        return boundsOf(1).top() + 2 * (centreOf(1).x() - centreOf(2).x());
    return CGenCircle::getYMin(n);
}

QString CLensConcave::percent()
{
    // Reads handle 2, the depth of the hollow, where the convex lenses read handle 1.
    return controlPercent(controlName(2), true);
}

void CLensConcave::notifySetting()
{
    notifyOneSetting(kThicknessId, percent());
}

void CLensConcave::setControlValue(double x)
{
    moveControl(controlName(2), true, x, true, m_bSettingByCode);
}

bool CLensConcave::GetSettingArray(QJsonArray &out)
{
    out.append(positionInput(kThicknessId, kThicknessLabel, percent()));
    return true;
}

bool CLensConcave::SetSettingArray(QMap<QString, QString> &settings, bool, bool)
{
    if (settings.contains(kThicknessId))
        setControlValue(controlFromPercent(controlName(2), true, settings.value(kThicknessId)));
    return true;
}

bool CLensConcave::SetAttribute(int id, QDataStream &stream, bool bRecord, bool bUndo)
{
    const bool done = CGenCircle::SetAttribute(id, stream, bRecord, bUndo);
    if (id == 2804)
        m_dSavedX = controlValue(controlName(2), true);
    else if (id == 2805)
        setControlValue(m_dSavedX);
    return done;
}

CLensSemiConcave::CLensSemiConcave(CSVGObj *owner) : CLensConcave(owner)
{
}

// The flat side runs through handle 3, centred at (4, 46). The corner's centre is (44, -46) and
// the deepest point (24, 0), so the lens is symmetrical about y 0.
QString CLensSemiConcave::getSVG()
{
    return lensTemplate(QStringLiteral("0 -50 48 100"),
                        construction(QStringLiteral("lens_rect"), true) + construction(QStringLiteral("circle_1"), false),
                        lensControl(1, 40, -50, QStringLiteral("x_from=\"4\" x_to=\"80\""))
                            + lensControl(2, 20, -4, QStringLiteral("x_from=\"4\" x_to=\"80\""))
                            + lensControl(3, 0, 42, QStringLiteral("y_from=\"10\" y_to=\"300\"")));
}

void CLensSemiConcave::initAttributes()
{
    addAttribute(kFacing, DT_INT, QStringLiteral("IDS_SVG_PHYSICAL_DIRECTION"), QColor(0, 0, 0, 255), false, 0);
}

QByteArray CLensSemiConcave::getIntPropExtra()
{
    return facingChoices();
}

// A single circle is subtracted because the other side is flat. As in the base class, updateSVG
// has to place the shapes beforehand.
void CLensSemiConcave::rebuildPath()
{
    hide(QStringLiteral("lens_rect"));
    hide(QStringLiteral("circle_1"));
    setLensPath(rectOf(QStringLiteral("lens_rect")).subtracted(discOf(QStringLiteral("circle_1"))));
}

bool CLensSemiConcave::updateSVG(QZoSvgNode *control, QPointF delta, bool fit)
{
    if (!control || !node(QStringLiteral("lens")))
        return false;
    const double dy = std::isfinite(delta.y()) ? delta.y() : 0;
    if (control == node(controlName(3))) {
        // The corner moves up as far as the bottom moves down, which keeps handle 2 at half height
        // without moving it. spanControls assumes the same symmetry when it adds dy at both ends.
        if (QZoSvgNode *corner = node(controlName(1)))
            corner->translate(0, -dy);
    }
    const QPointF c1 = centreOf(1), c2 = centreOf(2), c3 = centreOf(3);
    if (QZoSvgNode *rect = node(QStringLiteral("lens_rect"))) {
        // The rectangle starts at the flat side when facing right and at the corner when facing
        // left. The absolute values keep width and height positive in both cases; the template
        // gives x 4, y -46, width 40 and height 92.
        rect->setNumAttribute(QStringLiteral("x"), m_bFacingRight ? c3.x() : c1.x());
        rect->setNumAttribute(QStringLiteral("y"), c1.y());
        rect->setNumAttribute(QStringLiteral("width"), std::abs(c1.x() - c3.x()));
        rect->setNumAttribute(QStringLiteral("height"), std::abs(c3.y() - c1.y()));
    }
    placeCircle(QStringLiteral("circle_1"), c1, c2, QPointF(c1.x(), c3.y()));
    rebuildPath();
    spanControls(3, dy, fit);
    updateItem();
    if ((control == node(controlName(1)) || control == node(controlName(2))) && !m_bSettingByCode)
        notifySetting();
    return true;
}

double CLensSemiConcave::getXMin(QZoSvgNode *n)
{
    // The depth here is half the height, the farthest the hollow may reach before its arc passes a
    // half circle. It is added or subtracted depending on the side the lens faces.
    const double depth = std::abs(centreOf(2).y() - centreOf(1).y());
    if (n && n == node(controlName(1)))
        return m_bFacingRight ? boundsOf(2).left() : boundsOf(2).left() - depth;
    // Facing right, handle 2 stays between the flat side and the corner, from max(40 - 46, 0) = 0
    // up to 40 in the template. Facing left the order of the handles is reversed, so the corner
    // becomes the lower limit and getXMax applies the flat side.
    if (n && n == node(controlName(2)))
        return m_bFacingRight ? std::max(boundsOf(1).left() - (centreOf(2).y() - centreOf(1).y()), boundsOf(3).left())
                              : boundsOf(1).left();
    return CGenCircle::getXMin(n);
}

double CLensSemiConcave::getXMax(QZoSvgNode *n)
{
    const double depth = std::abs(centreOf(2).y() - centreOf(1).y());
    if (n && n == node(controlName(1)))
        return m_bFacingRight ? boundsOf(2).left() + depth : boundsOf(2).left();
    if (n && n == node(controlName(2)))
        return m_bFacingRight ? boundsOf(1).left() : std::min(boundsOf(1).left() + depth, boundsOf(3).left());
    return CGenCircle::getXMax(n);
}

double CLensSemiConcave::getYMin(QZoSvgNode *n)
{
    // Measured from the middle, so half the height has to be at least the depth of the hollow. The
    // template gives -4 + 20 = 16.
    if (n && n == node(controlName(3)))
        return boundsOf(2).top() + std::abs(centreOf(1).x() - centreOf(2).x());
    return CGenCircle::getYMin(n);
}

void CLensSemiConcave::applyIntAttributes(bool)
{
    const int value = m_attributes.value(kFacing).nValue;
    if (value == 0 || value == 1)
        m_bFacingRight = value == 0;
    // The flat side's handle stays put and serves as the mirror axis. With it at 0, the handles at
    // 40 and 20 go to -40 and -20; the absolute distance makes a repeated call with the same
    // direction harmless to the positions.
    const double flat = boundsOf(3).left();
    for (int k = 1; k <= 2; ++k) {
        if (QZoSvgNode *control = node(controlName(k))) {
            const double d = std::abs(control->bounds().left() - flat);
            control->setNumAttribute(QStringLiteral("x"), m_bFacingRight ? flat + d : flat - d);
        }
    }
    // Runs after both handles have changed sides, because the circle needs the corner and the
    // deepest point together. The zero delta leaves the height as it is.
    if (QZoSvgNode *corner = node(controlName(1)))
        updateSVG(corner, QPointF(0, 0), false);
    updateOutlineRegion();
    if (m_pOwner)
        m_pOwner->notifyOutlineRegionChanged();
}

QString CLensSemiConcave::percent()
{
    // Mirrored as in the convex one-sided lens, but for handle 2: facing left, a raw 25 is shown
    // as 75, and SetSettingArray turns it back.
    const int pct = controlPercent(controlName(2), true).toInt();
    return QString::number(m_bFacingRight ? pct : 100 - pct);
}

bool CLensSemiConcave::GetSettingArray(QJsonArray &out)
{
    if (m_attributes.contains(kFacing))
        out.append(facingEntry(m_attributes.value(kFacing).nValue));
    out.append(positionInput(kThicknessId, kThicknessLabel, percent()));
    return true;
}

bool CLensSemiConcave::SetSettingArray(QMap<QString, QString> &settings, bool bRecord, bool bUndo)
{
    // Comes before the thickness so that the conversion below uses the side the lens is to face.
    if (settings.contains(kLensDirectionId))
        setIntAttribute(kFacing, settings.value(kLensDirectionId).toInt(), bRecord, bUndo);
    if (settings.contains(kThicknessId)) {
        const int n = settings.value(kThicknessId).toInt();
        setControlValue(controlFromPercent(controlName(2), true, QString::number(m_bFacingRight ? n : 100 - n)));
    }
    return true;
}

bool CLensSemiConcave::SetAttribute(int id, QDataStream &stream, bool bRecord, bool bUndo)
{
    const bool done = CLensConcave::SetAttribute(id, stream, bRecord, bUndo);
    if (id == 2804)
        m_nSavedDirection = m_attributes.value(kFacing).nValue;
    else if (id == 2805)
        setIntAttribute(kFacing, m_nSavedDirection, false, false);
    return done;
}

// ---- lens symbols ----

CLensSymbol::CLensSymbol(CSVGObj *owner, bool convex) : CSVGBase(owner, true), m_bConvex(convex)
{
}

QString CLensSymbol::getSVG()
{
    const QString stroke = QStringLiteral("stroke=\"#000000\" stroke-width=\"2\" fill=\"none\"");
    // Arrowheads pointing out (convex) or in (concave) at both ends.
    const double tip = m_bConvex ? 1.5 : 8, back = m_bConvex ? 8 : 1.5;
    // The lower arrowhead mirrors the upper one by 112 - y. A convex symbol has its tips at 1.5
    // and 110.5 with the barbs at 8 and 104; a concave one swaps the two, which turns the
    // arrowheads inwards.
    return QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"15px\" height=\"112px\" viewBox=\"0 0 15 112\">"
                          "<line x1=\"7.919\" y1=\"1.5\" x2=\"7.919\" y2=\"110.5\" %1/>"
                          "<path d=\"M1.5,%3 L7.919,%2 L14.338,%3\" %1/>"
                          "<path d=\"M1.5,%5 L7.919,%4 L14.338,%5\" %1/>"
                          "</svg>")
        .arg(stroke)
        .arg(tip)
        .arg(back)
        .arg(112 - tip)
        .arg(112 - back);
}

QString CLensSymbol::getPropName(int id)
{
    return id == 5002 ? QStringLiteral("IDS_SVG_PHYSICAL_COLOR") : CSVGBase::getPropName(id);
}

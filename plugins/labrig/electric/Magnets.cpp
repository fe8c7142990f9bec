// The bar magnet and the U-shaped magnet.

#include "plugins/labrig/electric/Magnets.h"

#include "plugins/labrig/base/ApparatusRegistry.h"
#include "plugins/labrig/base/TemplateMarkup.h"

#include <framework/BaseObject.h>

#include <svgobj/SVGObj.h>
#include <svgobj/SvgNode.h>

#include <QDataStream>
#include <QJsonArray>
#include <QJsonObject>
#include <QPainterPath>

#include <cmath>

using namespace TemplateMarkup;

namespace {

// Draws two magnets whose shape follows their drag handles: a bar with a slanted top and end face,
// and a U made of two mirrored halves. A handle's movement arrives in updateSVG, which shifts the
// dependent nodes, rebuilds the outlines from marker points or handle centres, resizes the canvas
// and reports a percentage to the settings panel. Panel values go the other way, from text to a
// control value to moveControl. Both magnets also save colours and handle values on attribute 2804
// and put them back on 2805, so a save has to come before a restore. Loading runs updateSVG with a
// zero movement, because the templates leave several paths without geometry.
const CApparatusRegistration barMagnetRegistration(504, &createApparatus<CBarMagnet>);
const CApparatusRegistration uMagnetRegistration(505, &createApparatus<CUtypeMagnet>);

const QString kNorthColourId = QStringLiteral("idNorthColor");
const QString kSouthColourId = QStringLiteral("idSouthColor");
// Shared by both magnets, with different meanings: slot 0 is the bar's length but the U's width,
// slot 1 the bar's thickness but the U's length, and slot 2 is the U's thickness. The index passed
// to percent, notifySetting and setControlValue follows this order.
const QString kMagnetIds[3] = {QStringLiteral("idWPosValue"), QStringLiteral("idHPosValue"), QStringLiteral("idPosValue")};

// An empty rectangle that draws nothing but carries a position: rebuildFace reads its top left
// corner, and updateSVG moves it to reshape a face.
QString marker(const QString &id, double x, double y)
{
    return QStringLiteral("<rect id=\"%1\" x=\"%2\" y=\"%3\" width=\"0\" height=\"0\"/>").arg(id).arg(x).arg(y);
}

// Adds to the attribute's present value, so repeated drags accumulate. A missing node or a
// non-finite amount leaves the drawing untouched, since one NaN stored here would spoil every
// later sum.
void growBy(QZoSvgNode *n, const char *name, double d)
{
    if (n && std::isfinite(d))
        n->setNumAttribute(QLatin1String(name), n->numAttribute(QLatin1String(name)) + d);
}

// Colour entries of the two poles, listed when their attributes exist.
void appendPoleEntries(const QMap<int, AttributeItem> &attributes, QJsonArray &out)
{
    // HexArgb keeps the alpha in the text, so opaque red is sent as #ffff0000.
    if (attributes.contains(5100))
        out.append(CBaseObject::GetSettingJsonColorPicker(kNorthColourId, QStringLiteral("IDS_PHYSICSOBJ_NORTHPOLE_COLOR"),
                                                          attributes.value(5100).clrValue.name(QColor::HexArgb)));
    if (attributes.contains(5101))
        out.append(CBaseObject::GetSettingJsonColorPicker(kSouthColourId, QStringLiteral("IDS_PHYSICSOBJ_SOUTHPOLE_COLOR"),
                                                          attributes.value(5101).clrValue.name(QColor::HexArgb)));
}

} // namespace

// ---- bar magnet ----

CBarMagnet::CBarMagnet(CSVGObj *owner) : CAttribute(owner)
{
    m_bOptionB = false;
}

CBarMagnet::~CBarMagnet() = default;

// The top and end faces have no path data here; they stay empty until rebuildFace runs. The south
// half starts at 65 while the north half ends at 65.689, a small overlap that updateSVG preserves.
QString CBarMagnet::getSVG()
{
    QString svg = QStringLiteral(
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"150.689px\" height=\"40.277px\" viewBox=\"0 0 150.689 40.277\">"
        "<rect id=\"left\" x=\"0\" y=\"9\" width=\"65.689\" height=\"26.777\" fill=\"#ED1C24\"/>"
        "<rect id=\"right_down\" x=\"65\" y=\"9\" width=\"65.689\" height=\"26.777\" fill=\"#0066B0\"/>"
        "<path id=\"left_up\" fill=\"#962733\"/><path id=\"right_up\" fill=\"#2B3990\"/><path id=\"right\" fill=\"#21409A\"/>");
    // Marker ids are the face's id plus 1 to 4, as rebuildFace looks them up, and their order runs
    // round the face. For the top faces that is front left, front right, back right, back left,
    // with the back edge 20 to the right and 8.786 higher.
    svg += marker(QStringLiteral("left_up1"), 0, 9) + marker(QStringLiteral("left_up2"), 65.69, 9)
           + marker(QStringLiteral("left_up3"), 85.69, 0.214) + marker(QStringLiteral("left_up4"), 20, 0.214)
           + marker(QStringLiteral("right_up1"), 65, 9) + marker(QStringLiteral("right_up2"), 130.69, 9)
           + marker(QStringLiteral("right_up3"), 150.69, 0.214) + marker(QStringLiteral("right_up4"), 85, 0.214)
           + marker(QStringLiteral("right1"), 130.69, 9) + marker(QStringLiteral("right2"), 150.69, 0)
           + marker(QStringLiteral("right3"), 150.69, 26.778) + marker(QStringLiteral("right4"), 130.69, 35.778);
    // Both letter groups start with x and y of 0, so growBy can add their shift to a known value.
    svg += QStringLiteral(
        "<g id=\"n\" x=\"0\" y=\"0\"><path d=\"M24,16 L24,30 L27,30 L27,21 L35,30 L38,30 L38,16 L35,16 L35,25 L27,16 Z\" "
        "fill=\"#2B3990\"/></g>"
        "<g id=\"s\" x=\"0\" y=\"0\"><path d=\"M103,17 C100,15 92,15 92,19 C92,23 103,22 103,26.5 C103,31 94,31 91,28.5 "
        "L92.5,26.5 C95,28.5 100,28.5 100,26.5 C100,24 89,25 89,19 C89,13.5 99,13.5 104.5,15.5 Z\" fill=\"#EC008C\"/></g>");
    svg += roundControl(QStringLiteral("control_1"), 61.191, 31.278, 9, QStringLiteral("y_from=\"20\" y_to=\"280\""))
           + roundControl(QStringLiteral("control_2"), 126.19, 17.889, 9, QStringLiteral("x_from=\"40\" x_to=\"480\""));
    return svg + QStringLiteral("</svg>");
}

// Defaults for the pole colours; loadSVG replaces them with the fills found on the two front
// halves.
void CBarMagnet::initAttributes()
{
    addAttribute(kNorth, DT_COLOR, QStringLiteral("IDS_SVG_PHYSICAL_N_COLOR"), QColor(255, 0, 0, 255), false, 0);
    addAttribute(kSouth, DT_COLOR, QStringLiteral("IDS_SVG_PHYSICAL_S_COLOR"), QColor(0, 0, 255, 255), false, 0);
}

// The two front faces take the plain colour and the others a darker shade of it, which gives the
// bar its depth. darker(150) divides the brightness by 1.5, so a red of 255 becomes 170 on top;
// darker(120) takes a blue of 255 to about 212 on the end face. A pole with a node missing is not
// repainted at all.
void CBarMagnet::paintPoles(const QColor &north, const QColor &south)
{
    QZoSvgNode *left = node(QStringLiteral("left")), *leftUp = node(QStringLiteral("left_up"));
    if (left && leftUp) {
        left->setFill(QBrush(north, Qt::SolidPattern));
        leftUp->setFill(QBrush(north.darker(150), Qt::SolidPattern));
    }
    QZoSvgNode *down = node(QStringLiteral("right_down")), *end = node(QStringLiteral("right")),
               *up = node(QStringLiteral("right_up"));
    if (down && end && up) {
        down->setFill(QBrush(south, Qt::SolidPattern));
        end->setFill(QBrush(south.darker(120), Qt::SolidPattern));
        up->setFill(QBrush(south.darker(150), Qt::SolidPattern));
    }
}

void CBarMagnet::applyColorAttributes(bool)
{
    paintPoles(m_attributes.value(kNorth).clrValue, m_attributes.value(kSouth).clrValue);
}

bool CBarMagnet::loadSVG(bool bLoad)
{
    const bool result = CAttribute::loadSVG(bLoad);
    // A zero movement changes no size, but it builds the three slanted faces and lines up the end
    // face's markers with the top face.
    if (bLoad) {
        if (QZoSvgNode *control = node(QStringLiteral("control_1")))
            updateSVG(control, QPointF(0, 0), false);
    }
    // The faces take the colours of the front halves.
    QZoSvgNode *left = node(QStringLiteral("left")), *down = node(QStringLiteral("right_down"));
    // The fills are read before applyColorAttributes runs; in the other order the attributes' old
    // values would overwrite the colours stored in the drawing. The repaint then derives the
    // darker faces from them.
    if (left && m_attributes.contains(kNorth))
        m_attributes[kNorth].clrValue = left->fill().color();
    if (down && m_attributes.contains(kSouth))
        m_attributes[kSouth].clrValue = down->fill().color();
    applyColorAttributes(bLoad);
    return result;
}

// Joins the four markers named by the prefix and a digit into a closed outline. If the face or one
// of its corners is missing, the face keeps its previous path.
void CBarMagnet::rebuildFace(const QString &face, const QString &corners)
{
    QZoSvgNode *path = node(face);
    if (!path)
        return;
    QPolygonF polygon;
    for (int k = 1; k <= 4; ++k) {
        QZoSvgNode *corner = node(corners + QString::number(k));
        if (!corner)
            return;
        polygon << corner->bounds().topLeft();
    }
    QPainterPath outline;
    outline.addPolygon(polygon);
    outline.closeSubpath();
    path->setPath(outline);
}

// Returns false, changing nothing, for a null node or one that is not a handle of the bar. The
// dragged handle itself is not moved here, only the parts that depend on it. If a front half is
// missing the geometry stays as it is, but the item is still refreshed and true returned.
bool CBarMagnet::updateSVG(QZoSvgNode *control, QPointF delta, bool fit)
{
    if (!control)
        return false;
    const bool thickness = control->id() == QLatin1String("control_1");
    const bool length = control->id() == QLatin1String("control_2");
    if (!thickness && !length)
        return false;
    QZoSvgNode *left = node(QStringLiteral("left")), *down = node(QStringLiteral("right_down"));
    QZoSvgNode *up2 = node(QStringLiteral("right_up2")), *up3 = node(QStringLiteral("right_up3"));
    double s = 0;
    // Horizontal run per unit of rise along the depth edge, taken before the markers move. The
    // template gives 20 / 8.786, about 2.276. Level points divide by zero, giving infinity or NaN,
    // which the finite test below turns into 0.
    if (up2 && up3) {
        const QPointF a = up2->bounds().topLeft(), b = up3->bounds().topLeft();
        s = std::abs(b.x() - a.x()) / std::abs(b.y() - a.y());
    }
    // A depth edge lying flat has no slope to follow.
    if (!std::isfinite(s))
        s = 0;
    auto move = [this](const QString &id, double dx, double dy) {
        if (QZoSvgNode *n = node(id))
            n->translate(dx, dy);
    };
    if (thickness && left && down) {
        const double j = std::isfinite(delta.y()) ? delta.y() : 0;
        growBy(down, "height", j);
        growBy(left, "height", j);
        const double h = left->numAttribute(QStringLiteral("height"));
        // The back edge rises by half the added thickness and slides along the depth slope. For j
        // = 10 that is 5 up and about 11.38 right, so the slope stays 31.38 / 13.786, again about
        // 2.276.
        const double m = s * j * 0.5, n = -j * 0.5;
        move(QStringLiteral("left_up3"), m, n);
        move(QStringLiteral("left_up4"), m, n);
        rebuildFace(QStringLiteral("left_up"), QStringLiteral("left_up"));
        move(QStringLiteral("right_up3"), m, n);
        move(QStringLiteral("right_up4"), m, n);
        rebuildFace(QStringLiteral("right_up"), QStringLiteral("right_up"));
        QZoSvgNode *r2 = node(QStringLiteral("right2")), *r3 = node(QStringLiteral("right3"));
        // The end face shares its upper back corner with the top face, so right2 is copied from
        // right_up3 instead of being moved separately. The template has them at 0 and 0.214, and
        // the zero movement on load closes that gap. right3 then hangs one front height below
        // right2.
        if (r2 && r3 && up3) {
            const QPointF corner = up3->bounds().topLeft();
            r2->setNumAttribute(QStringLiteral("x"), corner.x());
            r2->setNumAttribute(QStringLiteral("y"), corner.y());
            r3->setNumAttribute(QStringLiteral("x"), r2->bounds().left());
            r3->setNumAttribute(QStringLiteral("y"), r2->bounds().top() + h);
        }
        // Of the end face's front corners only the lower one follows the bottom edge; the upper
        // one stays, as the top of the front never moves.
        move(QStringLiteral("right4"), 0, j);
        rebuildFace(QStringLiteral("right"), QStringLiteral("right"));
        // Half the growth keeps the letters at the same place relative to the middle of the front.
        growBy(node(QStringLiteral("n")), "y", j * 0.5);
        growBy(node(QStringLiteral("s")), "y", j * 0.5);
        // Centres the length handle on the front face: with a top of 9, a height of 26.777 and a
        // handle 9 high, y is about 17.889, its place in the template.
        if (QZoSvgNode *lengthHandle = node(QStringLiteral("control_2")))
            lengthHandle->setNumAttribute(QStringLiteral("y"), down->numAttribute(QStringLiteral("y")) + h * 0.5
                                                                   - lengthHandle->numAttribute(QStringLiteral("height")) * 0.5);
        // The canvas top goes up by half of j with the back edge, and the height grows by that
        // half plus the full j added at the bottom. For j = 10 the origin moves 5 up and the
        // height grows by 15.
        adjustSvgPosition(QPointF(0, n), m, j * 1.5, fit);
    } else if (length && left && down) {
        // The left end stays put and each half takes half of the movement. For k = 20 the north
        // width goes from 65.689 to 75.689, the south half starts at 75 instead of 65, and its
        // right end moves the full 20.
        const double k = std::isfinite(delta.x()) ? delta.x() : 0;
        const double l = k * 0.5;
        // The south half and the thickness handle move with the north half's
        // end, keeping where the template lets the halves meet.
        growBy(left, "width", l);
        growBy(down, "x", l);
        growBy(down, "width", l);
        // Corners on the line between the halves move by l and corners at the right end by k.
        // left_up1 and left_up4 stay, being at the fixed left end.
        move(QStringLiteral("left_up2"), l, 0);
        move(QStringLiteral("left_up3"), l, 0);
        rebuildFace(QStringLiteral("left_up"), QStringLiteral("left_up"));
        move(QStringLiteral("right_up1"), l, 0);
        move(QStringLiteral("right_up4"), l, 0);
        move(QStringLiteral("right_up2"), k, 0);
        move(QStringLiteral("right_up3"), k, 0);
        rebuildFace(QStringLiteral("right_up"), QStringLiteral("right_up"));
        for (int c = 1; c <= 4; ++c)
            move(QStringLiteral("right%1").arg(c), k, 0);
        rebuildFace(QStringLiteral("right"), QStringLiteral("right"));
        // The S keeps its distance from the right end, while the N needs no change because the
        // left end is fixed.
        growBy(node(QStringLiteral("s")), "x", k);
        growBy(node(QStringLiteral("control_1")), "x", l);
        resizeSVG(k, 0, fit);
    }
    updateItem();
    // While m_bSettingByCode is set the panel is not told. Index 0 stands for length, 1 for
    // thickness.
    if (!m_bSettingByCode)
        notifySetting(length ? 0 : 1);
    return true;
}

// Leaves the old outline in place when a part of the drawing is missing. The new path is completed
// before the old one is deleted, so the member never points at a half-built outline.
void CBarMagnet::updateOutlineRegion()
{
    QZoSvgNode *left = node(QStringLiteral("left")), *leftUp = node(QStringLiteral("left_up"));
    QZoSvgNode *down = node(QStringLiteral("right_down")), *up = node(QStringLiteral("right_up"));
    QZoSvgNode *end = node(QStringLiteral("right"));
    if (!left || !leftUp || !down || !up || !end)
        return;
    auto *path = new QPainterPath;
    // The two front rectangles overlap slightly. Under the default odd-even rule that strip would
    // count as a hole; the winding rule keeps it inside.
    path->setFillRule(Qt::WindingFill);
    path->addRect(left->bounds());
    path->addRect(down->bounds());
    path->addPath(leftUp->shape());
    path->addPath(up->shape());
    path->addPath(end->shape());
    addAllControlPointsRegion(*path);
    delete m_pOutlinePath;
    m_pOutlinePath = path;
}

// Length is read from the horizontal handle and thickness from the vertical one; other indexes
// give 0.
double CBarMagnet::getControlValue(int index)
{
    if (index == 0)
        return controlValue(QStringLiteral("control_2"), true);
    if (index == 1)
        return controlValue(QStringLiteral("control_1"), false);
    return 0;
}

void CBarMagnet::setControlValue(int index, double value)
{
    if (index == 0)
        moveControl(QStringLiteral("control_2"), true, value, true, m_bSettingByCode);
    else if (index == 1)
        moveControl(QStringLiteral("control_1"), false, value, true, m_bSettingByCode);
}

QString CBarMagnet::percent(int index)
{
    return index == 0 ? controlPercent(QStringLiteral("control_2"), true) : controlPercent(QStringLiteral("control_1"), false);
}

// The check matters because percent treats every index but 0 as thickness.
void CBarMagnet::notifySetting(int index)
{
    if (index == 0 || index == 1)
        notifyOneSetting(kMagnetIds[index], percent(index));
}

bool CBarMagnet::GetSettingArray(QJsonArray &out)
{
    appendPoleEntries(m_attributes, out);
    out.append(positionInput(kMagnetIds[0], QStringLiteral("IDS_PHYSICSOBJ_LENGTH"), percent(0)));
    out.append(positionInput(kMagnetIds[1], QStringLiteral("IDS_PHYSICSOBJ_THICKNESS"), percent(1)));
    return true;
}

// Handles just the keys present in the map, so a partial set of settings leaves the rest of the
// magnet alone.
bool CBarMagnet::SetSettingArray(QMap<QString, QString> &settings, bool bRecord, bool bUndo)
{
    if (settings.contains(kNorthColourId))
        setColourFromText(kNorth, settings.value(kNorthColourId), bRecord, bUndo);
    if (settings.contains(kSouthColourId))
        setColourFromText(kSouth, settings.value(kSouthColourId), bRecord, bUndo);
    if (settings.contains(kMagnetIds[0]))
        setControlValue(0, controlFromPercent(QStringLiteral("control_2"), true, settings.value(kMagnetIds[0])));
    if (settings.contains(kMagnetIds[1]))
        setControlValue(1, controlFromPercent(QStringLiteral("control_1"), false, settings.value(kMagnetIds[1])));
    return true;
}

bool CBarMagnet::SetAttribute(int id, QDataStream &stream, bool bRecord, bool bUndo)
{
    const bool done = CAttribute::SetAttribute(id, stream, bRecord, bUndo);
    // The base class has already handled the id, and its result is what the caller gets. The
    // snapshot takes the colours from the front faces' fills, and the sizes as raw control values,
    // not as rounded percentages.
    if (id == 2804) {
        QZoSvgNode *left = node(QStringLiteral("left")), *down = node(QStringLiteral("right_down"));
        m_clrSavedNorth = left ? left->fill().color() : QColor();
        m_clrSavedSouth = down ? down->fill().color() : QColor();
        m_dSavedLength = getControlValue(0);
        m_dSavedThickness = getControlValue(1);
    } else if (id == 2805) {
        // Through the attributes, so the drawing and the saved colours agree.
        setColourAttribute(kNorth, m_clrSavedNorth, false, false);
        setColourAttribute(kSouth, m_clrSavedSouth, false, false);
        setControlValue(0, m_dSavedLength);
        setControlValue(1, m_dSavedThickness);
    }
    return done;
}

// ---- U-shaped magnet ----

CUtypeMagnet::CUtypeMagnet(CSVGObj *owner) : CBasic(owner)
{
    m_bOptionB = false;
    m_bOptionA = false;
    m_bOutlineAllItems = true;
}

CUtypeMagnet::~CUtypeMagnet() = default;

// Neither half has path data yet, and the N at x = -87 lies outside the 100 by 100 view box;
// onSVGLoaded puts both right. The handles are centred at (0, 0) for the arm tops, (50, 90) for
// the inner edge and (90, 90) for the outer edge of the right arm.
QString CUtypeMagnet::getSVG()
{
    return QStringLiteral(
               "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 100 100\" style=\"width:100px; height:100px\">"
               "<path id=\"path\" fill=\"#FF0000\" stroke=\"#000000\" stroke-width=\"4\"/>"
               "<path id=\"path2\" fill=\"#0000FF\" stroke=\"#000000\" stroke-width=\"4\"/>"
               "<text id=\"textN\" transform=\"matrix(1 0 0 1 -87 20)\" fill=\"#2E3192\" font-family=\"Arial-BoldMT, Arial\" "
               "font-weight=\"bold\" font-size=\"18\">N</text>"
               "<text id=\"textS\" transform=\"matrix(1 0 0 1 50 20)\" fill=\"#ED1C24\" font-family=\"Arial-BoldMT, Arial\" "
               "font-weight=\"bold\" font-size=\"18\">S</text>")
           + roundControl(QStringLiteral("control_1"), -4, -4, 8, QStringLiteral("y_from=\"-1000\" y_to=\"80\""), 4)
           + roundControl(QStringLiteral("control_2"), 46, 86, 8, QStringLiteral("x_from=\"-3\" x_to=\"1000\""), 4)
           + roundControl(QStringLiteral("control_3"), 86, 86, 8, QStringLiteral("x_from=\"-1000\" x_to=\"1000\""), 4)
           + QStringLiteral("</svg>");
}

void CUtypeMagnet::initAttributes()
{
    addAttribute(kNorth, DT_COLOR, QStringLiteral("IDS_SVG_PHYSICAL_N_COLOR"), QColor(255, 0, 0, 255), false, 0);
    addAttribute(kSouth, DT_COLOR, QStringLiteral("IDS_SVG_PHYSICAL_S_COLOR"), QColor(0, 0, 255, 255), false, 0);
}

void CUtypeMagnet::applyColorAttributes(bool)
{
    if (QZoSvgNode *north = node(QStringLiteral("path")))
        north->setFill(QBrush(m_attributes.value(kNorth).clrValue, Qt::SolidPattern));
    if (QZoSvgNode *south = node(QStringLiteral("path2")))
        south->setFill(QBrush(m_attributes.value(kSouth).clrValue, Qt::SolidPattern));
}

// The zero movement builds both halves, sets the handles' limits against each other and fits the
// canvas to the real size.
void CUtypeMagnet::onSVGLoaded(bool, bool)
{
    if (QZoSvgNode *control = node(QStringLiteral("control_1")))
        updateSVG(control, QPointF(0, 0), false);
}

// Traces one half from the outer top corner: across the arm, down the inner side, along the inner
// curve to the axis, down through the thickness and back along the outer curve. With w 90, g 50, t
// 40, a 90 and y0 0, the right half passes (90,0), (50,0), (50,90), (0,140), (0,180) and (90,90)
// before closing. The sign -1 mirrors it about x = 0, where the halves meet. The outer curve
// closes properly because g + t equals w.
QString CUtypeMagnet::halfPath(double sign, double w, double g, double t, double a, double y0)
{
    const auto n = [](double v) { return QString::number(v, 'g', 6); };
    return QStringLiteral("M%1,%2h%3v%4q%5,%6,%7,%8v%9q%10,%11,%12,%13z")
        .arg(n(sign * w), n(y0), n(-sign * t), n(a), QStringLiteral("0"), n(g), n(-sign * g), n(g), n(t))
        .arg(n(sign * w), QStringLiteral("0"), n(sign * w), n(-w));
}

void CUtypeMagnet::rebuildPaths()
{
    QZoSvgNode *c1 = node(QStringLiteral("control_1")), *c2 = node(QStringLiteral("control_2")),
               *c3 = node(QStringLiteral("control_3"));
    if (!c1 || !c2 || !c3)
        return;
    const QPointF p0 = c1->bounds().center(), p1 = c2->bounds().center(), p2 = c3->bounds().center();
    // Measured from the axis through control_1: w to the outer edge, g to the inner edge, t the
    // arm's thickness and a the length of its straight part. t is the difference of the other two,
    // which keeps g + t = w.
    const double w = p2.x() - p0.x(), g = p1.x() - p0.x(), t = p2.x() - p1.x(), a = p2.y() - p0.y();
    // One non-finite number would make the path text unreadable, so both halves then keep their
    // last shape.
    for (double v : {w, g, t, a, p0.y()}) {
        if (!std::isfinite(v))
            return;
    }
    if (QZoSvgNode *north = node(QStringLiteral("path")))
        north->setAttribute(QStringLiteral("d"), halfPath(-1, w, g, t, a, p0.y()));
    if (QZoSvgNode *south = node(QStringLiteral("path2")))
        south->setAttribute(QStringLiteral("d"), halfPath(1, w, g, t, a, p0.y()));
}

bool CUtypeMagnet::updateSVG(QZoSvgNode *control, QPointF delta, bool fit)
{
    if (!control)
        return false;
    const QString id = control->id();
    const int which = id == QLatin1String("control_1") ? 1 : id == QLatin1String("control_2") ? 2 : id == QLatin1String("control_3") ? 3 : 0;
    if (which == 0)
        return false;
    QZoSvgNode *textN = node(QStringLiteral("textN")), *textS = node(QStringLiteral("textS"));
    // The letters ride on the arms: both follow the arm tops, the S follows the inner edge of the
    // right arm, and the N follows the outer edge of the left arm, which moves opposite to
    // control_3.
    if (which == 1) {
        if (textN)
            textN->translate(0, delta.y());
        if (textS)
            textS->translate(0, delta.y());
    } else if (which == 2 && textS) {
        textS->translate(delta.x(), 0);
    } else if (which == 3 && textN) {
        textN->translate(-delta.x(), 0);
    }
    QZoSvgNode *c1 = node(QStringLiteral("control_1")), *c2 = node(QStringLiteral("control_2")),
               *c3 = node(QStringLiteral("control_3"));
    // Each of these handles limits the other, with 5 units between them, so the inner edge cannot
    // be dragged past the outer one. With control_3's left edge at 86, control_2 may go up to 81.
    if (c2 && c3) {
        c2->setNumAttribute(QStringLiteral("x_to"), c3->bounds().left() - 5);
        c3->setNumAttribute(QStringLiteral("x_from"), c2->bounds().right() + 5);
    }
    rebuildPaths();
    if (c1 && c2 && c3) {
        const double x0 = c1->bounds().center().x(), x2 = c3->bounds().center().x();
        // The left border mirrors the outer edge about the axis, and the bottom lies w below
        // control_2, where the outer curve ends. With the template's handles, 8 across, the
        // drawing spans -90 to 94 and -4 to 184.
        const QPointF min(x0 - x2, c1->bounds().top());
        const QPointF max(c3->bounds().right(), c2->bounds().bottom() + (x2 - x0));
        const QRectF vb = m_pSvgDoc->viewBox();
        const QPointF offset = min - vb.topLeft();
        // The size change is the shift of the far edge less the shift of the origin. From a 100 by
        // 100 box, an offset of (-90, -4) gives dw = -6 + 90 = 84 and dh = 84 + 4 = 88, so a
        // canvas of 184 by 188.
        const double dw = (max.x() - vb.right()) - offset.x(), dh = (max.y() - vb.bottom()) - offset.y();
        if (std::isfinite(offset.x()) && std::isfinite(offset.y()) && std::isfinite(dw) && std::isfinite(dh))
            adjustSvgPosition(offset, dw, dh, fit);
    }
    updateItem();
    // Maps the handles to panel slots: control_3 to width, control_1 to length, control_2 to
    // thickness. The flag holds back the moved handle's own value; the notice for its partner
    // below is sent regardless.
    if (!m_bSettingByCode)
        notifySetting(which == 3 ? 0 : which == 1 ? 1 : 2);
    // The other handle's limit moved, and so its percentage.
    if (which == 3)
        notifySetting(2);
    else if (which == 2)
        notifySetting(0);
    return true;
}

double CUtypeMagnet::getControlValue(int index)
{
    switch (index) {
    case 0:
        return controlValue(QStringLiteral("control_3"), true);
    case 1:
        return controlValue(QStringLiteral("control_1"), false);
    case 2:
        return controlValue(QStringLiteral("control_2"), true);
    default:
        return 0;
    }
}

void CUtypeMagnet::setControlValue(int index, double value)
{
    if (index == 0)
        moveControl(QStringLiteral("control_3"), true, value, true, m_bSettingByCode);
    else if (index == 1)
        moveControl(QStringLiteral("control_1"), false, value, true, m_bSettingByCode);
    else if (index == 2)
        moveControl(QStringLiteral("control_2"), true, value, true, m_bSettingByCode);
}

// Length and thickness run against their handles: arms get longer as control_1 goes up, and
// thicker as control_2 goes left. A handle at 30 percent is therefore shown as 70.
QString CUtypeMagnet::percent(int index)
{
    if (index == 0)
        return controlPercent(QStringLiteral("control_3"), true);
    if (index == 1)
        return QString::number(100 - controlPercent(QStringLiteral("control_1"), false).toInt());
    return QString::number(100 - controlPercent(QStringLiteral("control_2"), true).toInt());
}

void CUtypeMagnet::notifySetting(int index)
{
    if (index >= 0 && index <= 2)
        notifyOneSetting(kMagnetIds[index], percent(index));
}

bool CUtypeMagnet::GetSettingArray(QJsonArray &out)
{
    appendPoleEntries(m_attributes, out);
    out.append(positionInput(kMagnetIds[0], QStringLiteral("IDS_PHYSICSOBJ_WIDTH"), percent(0)));
    out.append(positionInput(kMagnetIds[1], QStringLiteral("IDS_PHYSICSOBJ_LENGTH"), percent(1)));
    out.append(positionInput(kMagnetIds[2], QStringLiteral("IDS_PHYSICSOBJ_MAGNET_THICKNESS"), percent(2)));
    return true;
}

bool CUtypeMagnet::SetSettingArray(QMap<QString, QString> &settings, bool bRecord, bool bUndo)
{
    if (settings.contains(kNorthColourId))
        setColourFromText(kNorth, settings.value(kNorthColourId), bRecord, bUndo);
    if (settings.contains(kSouthColourId))
        setColourFromText(kSouth, settings.value(kSouthColourId), bRecord, bUndo);
    // Undoes the reversal made by percent, so a typed 70 becomes 30 for the handle. Text that is
    // not a whole number counts as 0 and gives 100.
    const auto inverted = [](const QString &text) { return QString::number(100 - text.toInt()); };
    if (settings.contains(kMagnetIds[0]))
        setControlValue(0, controlFromPercent(QStringLiteral("control_3"), true, settings.value(kMagnetIds[0])));
    if (settings.contains(kMagnetIds[1]))
        setControlValue(1, controlFromPercent(QStringLiteral("control_1"), false, inverted(settings.value(kMagnetIds[1]))));
    if (settings.contains(kMagnetIds[2]))
        setControlValue(2, controlFromPercent(QStringLiteral("control_2"), true, inverted(settings.value(kMagnetIds[2]))));
    return true;
}

bool CUtypeMagnet::SetAttribute(int id, QDataStream &stream, bool bRecord, bool bUndo)
{
    const bool done = CBasic::SetAttribute(id, stream, bRecord, bUndo);
    // Control values are stored because a percentage of width or thickness also depends on where
    // the other handle stands. Colours come from the attributes here, and the restore sets them
    // through the attributes too.
    if (id == 2804) {
        m_clrSavedNorth = m_attributes.value(kNorth).clrValue;
        m_clrSavedSouth = m_attributes.value(kSouth).clrValue;
        m_dSavedWidth = getControlValue(0);
        m_dSavedLength = getControlValue(1);
        m_dSavedGap = getControlValue(2);
    } else if (id == 2805) {
        setColourAttribute(kNorth, m_clrSavedNorth, false, false);
        setColourAttribute(kSouth, m_clrSavedSouth, false, false);
        setControlValue(0, m_dSavedWidth);
        setControlValue(1, m_dSavedLength);
        setControlValue(2, m_dSavedGap);
    }
    return done;
}

// The magnetic field and the electric field.

#include "plugins/labrig/electric/Fields.h"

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

// Draws two field apparatus, each resized through the handle "control_1", and keeps their repeated
// symbols in step with the size. A drag reaches updateSVG, which changes the rectangle or plates
// first, then rebuilds the grid or columns from the new width, refits the drawing and reports the
// drag as percentages. Values from the settings panel go the other way, through setControlValue
// and moveControl, with m_bSettingByCode silencing the report. The row and column counts kept as
// members must match the nodes in the drawing, so onRecordLoaded counts them again after a stored
// drawing is loaded.
const CApparatusRegistration magneticFieldRegistration(506, &createApparatus<CMagneticfield>);
const CApparatusRegistration electricFieldRegistration(507, &createApparatus<CElectricfield>);

// Indexed by axis, so the order must stay width, then height: axis 0 is also what turns into the
// "horizontal" flag in the control helpers.
const QString kFieldAxisIds[2] = {QStringLiteral("idWPosValue"), QStringLiteral("idHPosValue")};
const QString kCorner = QStringLiteral("control_1");

// The two numbers are row and column for the magnetic grid, but stroke part (1 to 3) and column
// for the electric lines. For example ("line", 1, 2) gives "line_1_2". The templates spell the
// same names out by hand, so a change here has to be made there too.
QString symbolId(const QString &kind, int a, int b)
{
    return QStringLiteral("%1_%2_%3").arg(kind).arg(a).arg(b);
}

QString kindOf(bool crosses)
{
    return crosses ? QStringLiteral("path") : QStringLiteral("line");
}

QString columnKind(bool down)
{
    return down ? QStringLiteral("line") : QStringLiteral("upline");
}

// Packs the choices of an integer attribute in stream order: the count 2, a 0, then the two
// labels. The first label belongs to value 0 and the second to value 1, as the applyIntAttributes
// methods read them.
QByteArray twoChoices(const QString &first, const QString &second)
{
    QByteArray extra;
    QDataStream out(&extra, QIODevice::WriteOnly);
    out << qint32(2) << qint32(0) << first << second;
    return extra;
}

// Whole symbols that fit a length, at most the generated strokes' limit.
int fitting(double length, double spacing)
{
    // A spacing of zero makes the quotient infinite or NaN, which the next line turns into 0. The
    // limit is applied while the value is still a double, so a huge quotient is cut down before
    // the cast to int. A width of 171.054 at spacing 20 gives 8.55 and so 8 symbols.
    const double n = std::trunc(length / spacing);
    return std::isfinite(n) && n > 0 ? int(std::min<double>(n, kMaxStrokes)) : 0;
}

} // namespace

// ---- the fields' corner ----

CCornerField::CCornerField(CSVGObj *owner, const QString &directionId, const QStringList &directionKeys)
    : CBasic(owner), m_strDirectionId(directionId), m_directionKeys(directionKeys)
{
    m_bOptionA = false;
}

void CCornerField::reportDrag(double dx, double dy)
{
    // moveControl is handed this flag by setControlValue. While it is true nothing is reported, so
    // a value that came from the panel is not sent back to it.
    if (m_bSettingByCode)
        return;
    // The zero test also keeps the refresh after loading quiet, because onSVGLoaded calls
    // updateSVG with a delta of (0, 0).
    if (dx != 0)
        notifySetting(0);
    if (dy != 0)
        notifySetting(1);
}

// An axis other than 0 or 1 reads as 0, and the setter and notifySetting ignore it.
double CCornerField::getControlValue(int axis)
{
    return axis == 0 || axis == 1 ? controlValue(kCorner, axis == 0) : 0;
}

void CCornerField::setControlValue(int axis, double v)
{
    if (axis == 0 || axis == 1)
        moveControl(kCorner, axis == 0, v, true, m_bSettingByCode);
}

void CCornerField::notifySetting(int axis)
{
    if (axis == 0 || axis == 1)
        notifyOneSetting(kFieldAxisIds[axis], controlPercent(kCorner, axis == 0));
}

bool CCornerField::GetSettingArray(QJsonArray &out)
{
    // The direction entry is offered only when the attribute exists; width and height are listed
    // in any case, as percentages of the handle's range.
    if (m_attributes.contains(kDirection))
        out.append(CBaseObject::GetSettingJsonComboBox(m_strDirectionId, QStringLiteral("IDS_PHYSICSOBJ_DIRECTION"),
                                                       m_attributes.value(kDirection).nValue, {}, m_directionKeys));
    out.append(positionInput(kFieldAxisIds[0], QStringLiteral("IDS_PHYSICSOBJ_WIDTH"), controlPercent(kCorner, true)));
    out.append(positionInput(kFieldAxisIds[1], QStringLiteral("IDS_PHYSICSOBJ_HEIGHT"), controlPercent(kCorner, false)));
    return true;
}

bool CCornerField::SetSettingArray(QMap<QString, QString> &settings, bool bRecord, bool bUndo)
{
    // Keys missing from the map leave their value as it is. The record and undo flags go to the
    // direction alone, since the handle moves take none.
    if (settings.contains(m_strDirectionId))
        setIntAttribute(kDirection, settings.value(m_strDirectionId).toInt(), bRecord, bUndo);
    for (int axis = 0; axis < 2; ++axis) {
        if (settings.contains(kFieldAxisIds[axis]))
            setControlValue(axis, controlFromPercent(kCorner, axis == 0, settings.value(kFieldAxisIds[axis])));
    }
    return true;
}

bool CCornerField::SetAttribute(int id, QDataStream &stream, bool bRecord, bool bUndo)
{
    const bool done = CBasic::SetAttribute(id, stream, bRecord, bUndo);
    // 2804 takes a snapshot of the direction and the handle position, and 2805 puts it back. Both
    // run after the base class has handled the id. The direction is restored with both flags
    // false, so the restore asks for neither a record nor an undo step.
    if (id == 2804) {
        m_nSavedDirection = m_attributes.value(kDirection).nValue;
        m_dSavedX = getControlValue(0);
        m_dSavedY = getControlValue(1);
    } else if (id == 2805) {
        setIntAttribute(kDirection, m_nSavedDirection, false, false);
        setControlValue(0, m_dSavedX);
        setControlValue(1, m_dSavedY);
    }
    return done;
}

// ---- magnetic field ----

CMagneticfield::CMagneticfield(CSVGObj *owner)
    : CCornerField(owner, QStringLiteral("idMagneticFieldDirect"),
                   {QStringLiteral("IDS_PHYSICSOBJ_DIRECTIONINWARD"), QStringLiteral("IDS_PHYSICSOBJ_DIRECTIONOUTWARD")})
{
}

QString CMagneticfield::getSVG()
{
    return QStringLiteral(
               "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"176.054px\" height=\"114.979px\" "
               "viewBox=\"0 0 176.054 114.979\">"
               "<rect id=\"rect\" x=\"0.5\" y=\"0.5\" width=\"171.054\" height=\"109.979\" fill=\"#FFFFFF\" stroke=\"#000000\"/>"
               "<g><path id=\"path_1_1\" d=\"M12.245,12 L19.245,19 M19.245,12 L12.245,19\" fill=\"none\" stroke=\"#000000\" "
               "stroke-width=\"1\"/></g>"
               "<g><path id=\"path_1_2\" d=\"M32.245,12 L39.245,19 M39.245,12 L32.245,19\" fill=\"none\" stroke=\"#000000\" "
               "stroke-width=\"1\"/></g>"
               "<line id=\"line_1_1\" x1=\"15.745\" y1=\"15.5\" x2=\"16.745\" y2=\"15.5\" stroke=\"#000000\" stroke-width=\"2\"/>"
               "<line id=\"line_1_2\" x1=\"35.745\" y1=\"15.5\" x2=\"36.745\" y2=\"15.5\" stroke=\"#000000\" stroke-width=\"2\"/>")
           + roundControl(kCorner, 167.054, 105.979, 9,
                          QStringLiteral("x_from=\"40\" x_to=\"1000\" y_from=\"20\" y_to=\"1000\""))
           + QStringLiteral("</svg>");
}

QString CMagneticfield::getPropName(int id)
{
    return id == 5002 ? QStringLiteral("IDS_SVG_PHYSICAL_WIRE_COLOR") : CCornerField::getPropName(id);
}

void CMagneticfield::initAttributes()
{
    addAttribute(kDirection, DT_INT, QStringLiteral("IDS_SVG_PHYSICAL_MAGNETICFIELDDIRECTION"), QColor(0, 0, 0, 255), false, 1);
}

// Inward comes first because applyIntAttributes takes value 0 for crosses.
QByteArray CMagneticfield::getIntPropExtra()
{
    return twoChoices(QStringLiteral("IDS_SVG_PHYSICAL_INWARD"), QStringLiteral("IDS_SVG_PHYSICAL_OUTWARD"));
}

// Measures the spacing from the first two symbols, works out how many columns and rows fit the
// rectangle, hides the surplus, adds what is missing and stores the new counts. It handles one
// kind per call and leaves the other kind's nodes and counts alone. Without the rectangle or
// either of the two symbols the counts stay unchanged.
void CMagneticfield::rebuildGrid(bool crosses)
{
    const QString k = kindOf(crosses);
    QZoSvgNode *first = node(symbolId(k, 1, 1)), *second = node(symbolId(k, 1, 2));
    if (first)
        first->setSwitchC(true);
    if (second)
        second->setSwitchC(true);
    QZoSvgNode *rect = node(QStringLiteral("rect"));
    if (!rect || !first || !second)
        return;
    const double w = rect->numAttribute(QStringLiteral("width")), h = rect->numAttribute(QStringLiteral("height"));
    // A cross is a path and has no x1, so its left bound is used; a dot is a line and gives x1
    // directly. Both come to 20 in the template.
    const double s = crosses ? std::abs(second->bounds().left() - first->bounds().left())
                             : std::abs(second->numAttribute(QStringLiteral("x1")) - first->numAttribute(QStringLiteral("x1")));
    // Rows use the horizontal spacing as well, which makes the grid square. The template's 171.054
    // by 109.979 gives 8 columns and 5 rows.
    const int newCols = fitting(w, s), newRows = fitting(h, s);
    // These are references, so the assignments at the end write to the counts of the kind being
    // rebuilt.
    int &cols = crosses ? m_nCrossCols : m_nDotCols;
    int &rowCount = crosses ? m_nCrossRows : m_nDotRows;
    const int oldCols = cols, oldRows = rowCount;
    auto hide = [&](int r, int c) {
        if (QZoSvgNode *n = node(symbolId(k, r, c)))
            n->setVisible(false);
    };
    if (oldCols > newCols) {
        // Surplus symbols stay in the drawing, merely invisible, so that place can show them again
        // later. Names without a node are skipped by hide, so running to twice the old count costs
        // lookups and nothing else.
        for (int c = 2 * oldCols; c > newCols; --c)
            for (int r = 1; r <= 2 * oldRows; ++r)
                hide(r, c);
    }
    if (oldRows > newRows) {
        for (int c = 2 * oldCols; c >= 1; --c)
            for (int r = 2 * oldRows; r > newRows; --r)
                hide(r, c);
    }
    // Shows the symbol if it exists, otherwise clones its left neighbour one spacing to the right.
    // Column 1 has no left neighbour, so there the symbol above is cloned one spacing down. With
    // neither source present the cell stays empty.
    auto place = [&](int r, int c) {
        const QString name = symbolId(k, r, c);
        if (QZoSvgNode *n = node(name)) {
            n->setVisible(true);
            return;
        }
        QPointF shift(s, 0);
        QZoSvgNode *source = node(symbolId(k, r, c - 1));
        if (!source) {
            source = node(symbolId(k, r - 1, c));
            shift = QPointF(0, s);
        }
        if (!source)
            return;
        source->setVisible(true);
        QZoSvgNode *copy = source->clone();
        if (!copy)
            return;
        // The clone needs its own id before it is added, or two nodes would carry the source's
        // name.
        copy->setAttribute(QStringLiteral("id"), name);
        copy->translate(shift);
        addNode(copy, name);
    };
    // Growth starts along row 1, which gives later cells something to clone. Going from 1 row and
    // 2 columns to 5 rows and 8 columns, this loop adds columns 3 to 8 of row 1, the next fills
    // rows 2 to 5 of columns 1 and 2, and the last fills the same rows of columns 3 to 8. Columns
    // go upwards so that the left neighbour exists in time.
    for (int c = oldCols + 1; c <= newCols; ++c)
        place(1, c);
    for (int c = 1; c <= oldCols; ++c)
        for (int r = oldRows + 1; r <= newRows; ++r)
            place(r, c);
    for (int c = oldCols + 1; c <= newCols; ++c)
        for (int r = 1; r <= newRows; ++r)
            place(r, c);
    cols = newCols;
    rowCount = newRows;
}

// Walks each kind within its own counts, so symbols that rebuildGrid hid beyond the counts are not
// brought back.
void CMagneticfield::showSymbolKind(bool crosses)
{
    m_bCrosses = crosses;
    for (bool kind : {crosses, !crosses}) {
        for (int c = 1; c <= columns(kind); ++c)
            for (int r = 1; r <= rows(kind); ++r) {
                if (QZoSvgNode *n = node(symbolId(kindOf(kind), r, c)))
                    n->setVisible(kind == crosses);
            }
    }
}

void CMagneticfield::onRecordLoaded()
{
    // The stored drawing holds the grid it was saved with: a kind counts the
    // rows and columns it shows (none while the other kind is shown).
    for (bool crosses : {true, false}) {
        const QString k = kindOf(crosses);
        auto shown = [&](int r, int c) {
            QZoSvgNode *n = node(symbolId(k, r, c));
            return n && n->isVisible();
        };
        // Row 1 gives the columns and column 1 the rows, and the first hidden or absent symbol
        // ends the count. A hidden kind comes out as 0 by 0; when it is chosen later, rebuildGrid
        // starts from zero and shows its existing nodes again before it needs clones.
        int cols = 0, rowCount = 0;
        while (cols < kMaxStrokes && shown(1, cols + 1))
            ++cols;
        while (rowCount < kMaxStrokes && shown(rowCount + 1, 1))
            ++rowCount;
        (crosses ? m_nCrossCols : m_nDotCols) = cols;
        (crosses ? m_nCrossRows : m_nDotRows) = rowCount;
    }
}

void CMagneticfield::applyIntAttributes(bool)
{
    const int value = m_attributes.value(kDirection).nValue;
    // Any value other than 0 or 1 keeps the current kind.
    if (value == 0 || value == 1)
        m_bCrosses = value == 0;
    // The rebuild is needed before the switch because a resize updates the visible kind alone. The
    // newly chosen kind may still have the counts of an older size.
    rebuildGrid(m_bCrosses);
    showSymbolKind(m_bCrosses);
}

void CMagneticfield::onSVGLoaded(bool, bool)
{
    showSymbolKind(m_bCrosses);
    // The loop runs over a copy of the list, so it is not disturbed if m_controlPoints changes
    // during updateSVG. The zero delta fills the grid to the loaded size without reporting a
    // change.
    const QList<QZoSvgNode *> controls = m_controlPoints;
    for (QZoSvgNode *control : controls)
        updateSVG(control, QPointF(0, 0), false);
}

// Reaches to the handle's bottom right rather than the rectangle's, so the half of the handle that
// sticks out is included. With a node missing, min and max are left as the caller set them.
void CMagneticfield::getContentBounds(QPointF &min, QPointF &max)
{
    QZoSvgNode *rect = node(QStringLiteral("rect")), *corner = node(kCorner);
    if (!rect || !corner)
        return;
    min = QPointF(rect->numAttribute(QStringLiteral("x")), rect->numAttribute(QStringLiteral("y")));
    max = corner->bounds().bottomRight();
}

bool CMagneticfield::updateSVG(QZoSvgNode *control, QPointF delta, bool fit)
{
    if (!control)
        return false;
    // A delta that is infinite or NaN counts as no movement, which keeps such values out of the
    // stored width and height.
    const double dx = std::isfinite(delta.x()) ? delta.x() : 0, dy = std::isfinite(delta.y()) ? delta.y() : 0;
    if (control->id() == kCorner) {
        if (QZoSvgNode *rect = node(QStringLiteral("rect"))) {
            rect->setNumAttribute(QStringLiteral("width"), rect->numAttribute(QStringLiteral("width")) + dx);
            rect->setNumAttribute(QStringLiteral("height"), rect->numAttribute(QStringLiteral("height")) + dy);
        }
        // Has to follow the two size changes, since the grid is computed from the rectangle's
        // attributes.
        rebuildGrid(m_bCrosses);
    }
    fitToContent(fit);
    updateItem();
    reportDrag(dx, dy);
    return true;
}

// ---- electric field ----

CElectricfield::CElectricfield(CSVGObj *owner)
    : CCornerField(owner, QStringLiteral("idElectricFieldDirect"),
                   {QStringLiteral("IDS_PHYSICSOBJ_DIRECTIONTUP"), QStringLiteral("IDS_PHYSICSOBJ_DIRECTIONDOWN")})
{
}

QString CElectricfield::getSVG()
{
    QString svg = QStringLiteral(
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"175.833px\" height=\"106.674px\" viewBox=\"0 0 175.833 106.674\">"
        "<rect id=\"rect1\" x=\"7.316\" y=\"0.5\" width=\"164.017\" height=\"3.348\" fill=\"#FFFFFF\" stroke=\"#000000\"/>"
        "<rect id=\"rect2\" x=\"7.316\" y=\"100.5\" width=\"164.017\" height=\"3.348\" fill=\"#FFFFFF\" stroke=\"#000000\"/>"
        "<g id=\"roate1\" rotate_x=\"168.521\" rotate_y=\"5.301\" rotate_from=\"-180\" rotate_to=\"180\" rotate_angle=\"0\">");
    const QString stroke = QStringLiteral("stroke=\"#000000\" stroke-width=\"1\"");
    // Both directions are drawn in full for columns 1 and 2: part 1 is the shaft, parts 2 and 3
    // the two strokes of the head. Down heads meet the lower plate at 100.5, up heads the upper
    // plate's lower edge at 3.848 (0.5 + 3.348). The columns lie at 15.267 and 35.267, and that
    // gap of 20 becomes the spacing in rebuildColumns.
    for (int c = 1; c <= 2; ++c) {
        const double x = 15.267 + 20 * (c - 1);
        svg += QStringLiteral("<line id=\"line_1_%1\" x1=\"%2\" y1=\"3.848\" x2=\"%2\" y2=\"100.5\" %3/>"
                              "<line id=\"line_2_%1\" x1=\"%4\" y1=\"94.5\" x2=\"%2\" y2=\"100.5\" %3/>"
                              "<line id=\"line_3_%1\" x1=\"%5\" y1=\"94.5\" x2=\"%2\" y2=\"100.5\" %3/>"
                              "<line id=\"upline_1_%1\" x1=\"%2\" y1=\"3.848\" x2=\"%2\" y2=\"100.5\" %3/>"
                              "<line id=\"upline_2_%1\" x1=\"%4\" y1=\"9.848\" x2=\"%2\" y2=\"3.848\" %3/>"
                              "<line id=\"upline_3_%1\" x1=\"%5\" y1=\"9.848\" x2=\"%2\" y2=\"3.848\" %3/>")
                   .arg(c)
                   .arg(x)
                   .arg(stroke)
                   .arg(x - 4)
                   .arg(x + 4);
    }
    svg += QStringLiteral(
        "<text id=\"path1\" x=\"0\" y=\"12\" fill=\"#FF0000\" font-family=\"TimesNewRomanPS-BoldMT, Times New Roman\" "
        "font-weight=\"bold\" font-size=\"12\">+</text>"
        "<text id=\"path2\" x=\"0\" y=\"99\" fill=\"#FF0000\" font-family=\"TimesNewRomanPS-BoldMT, Times New Roman\" "
        "font-weight=\"bold\" font-size=\"12\">-</text></g>");
    // Half of the size 9 added to the position gives (171.333, 102.174): the plates' right edge
    // and the middle of the lower plate.
    svg += roundControl(kCorner, 166.833, 97.674, 9, QStringLiteral("x_from=\"50\" x_to=\"1000\" y_from=\"20\" y_to=\"1000\""));
    return svg + QStringLiteral("</svg>");
}

QString CElectricfield::getPropName(int id)
{
    return id == 5002 ? QStringLiteral("IDS_SVG_PHYSICAL_COLOR") : CCornerField::getPropName(id);
}

void CElectricfield::initAttributes()
{
    addAttribute(kDirection, DT_INT, QStringLiteral("IDS_SVG_PHYSICAL_DIRECTION"), QColor(0, 0, 0, 255), false, 1);
}

// Up comes first because applyIntAttributes reads value 1 as down.
QByteArray CElectricfield::getIntPropExtra()
{
    return twoChoices(QStringLiteral("IDS_SVG_PHYSICAL_UP"), QStringLiteral("IDS_SVG_PHYSICAL_DOWN"));
}

// Fits the columns of one direction to the upper plate's width: 164.017 at spacing 20 gives 8.
// updateSVG calls it for both directions, so the hidden set keeps the same number of columns and
// is ready when the direction changes.
void CElectricfield::rebuildColumns(bool down)
{
    const QString k = columnKind(down);
    QZoSvgNode *first = node(symbolId(k, 1, 1)), *second = node(symbolId(k, 1, 2)), *plate = node(QStringLiteral("rect1"));
    if (!first || !second || !plate)
        return;
    const double s = std::abs(second->numAttribute(QStringLiteral("x1")) - first->numAttribute(QStringLiteral("x1")));
    const int f = fitting(plate->numAttribute(QStringLiteral("width")), s);
    int &count = down ? m_nDownCols : m_nUpCols;
    // A drag that does not cross a multiple of the spacing leaves the nodes untouched.
    if (f == count)
        return;
    if (count < f) {
        for (int c = count + 1; c <= f; ++c)
            for (int p = 1; p <= 3; ++p) {
                const QString name = symbolId(k, p, c);
                QZoSvgNode *source = node(symbolId(k, p, c - 1));
                if (node(name) || !source)
                    continue;
                // The source is given the visibility of its direction before it is cloned, so a
                // hidden direction is not copied from a visible line.
                source->setVisible(down == m_bPointsDown);
                QZoSvgNode *copy = source->clone();
                if (!copy)
                    continue;
                copy->setAttribute(QStringLiteral("id"), name);
                copy->translate(QPointF(s, 0));
                addNode(copy, name);
            }
    } else {
        for (int c = count; c > f; --c)
            for (int p = 1; p <= 3; ++p) {
                if (QZoSvgNode *n = node(symbolId(k, p, c))) {
                    // Columns 1 and 2 are kept as nodes because the spacing is measured between
                    // them; without them the method would return early from then on. Later columns
                    // can be cloned again and are removed.
                    if (c > 2)
                        removeNode(n);
                    else
                        n->setVisible(false);
                }
            }
    }
    count = f;
}

// Follows a vertical move of the lower plate. Clones just made by rebuildColumns still have the
// old length and are stretched here with the others.
void CElectricfield::stretchLines(double dy)
{
    if (!std::isfinite(dy) || dy == 0)
        return;
    auto grow = [this](const QString &id, const char *name, double d) {
        if (QZoSvgNode *n = node(id))
            n->setNumAttribute(QLatin1String(name), n->numAttribute(QLatin1String(name)) + d);
    };
    for (bool down : {true, false}) {
        const QString k = columnKind(down);
        for (int c = 1; c <= columns(down); ++c) {
            // Shafts of both directions end at the lower plate with y2. Down heads sit there too,
            // so both their ends move; up heads stay at the upper plate, which does not move. With
            // dy 10 a down shaft ends at 110.5 instead of 100.5 and its head starts at 104.5
            // instead of 94.5.
            grow(symbolId(k, 1, c), "y2", dy);
            if (down) {
                for (int p = 2; p <= 3; ++p) {
                    grow(symbolId(k, p, c), "y1", dy);
                    grow(symbolId(k, p, c), "y2", dy);
                }
            }
        }
    }
}

void CElectricfield::applyDirection()
{
    QZoSvgNode *top = node(QStringLiteral("path1")), *bottom = node(QStringLiteral("path2"));
    // The lines run from plus to minus, so the upper sign is "+" when they point down. The two
    // signs must change together with the visible set of lines below.
    if (top)
        top->setAttribute(QStringLiteral("value"), m_bPointsDown ? QStringLiteral("+") : QStringLiteral("-"));
    if (bottom)
        bottom->setAttribute(QStringLiteral("value"), m_bPointsDown ? QStringLiteral("-") : QStringLiteral("+"));
    for (bool down : {true, false}) {
        for (int c = 1; c <= columns(down); ++c)
            for (int p = 1; p <= 3; ++p) {
                if (QZoSvgNode *n = node(symbolId(columnKind(down), p, c)))
                    n->setVisible(down == m_bPointsDown);
            }
    }
}

void CElectricfield::onRecordLoaded()
{
    // The stored drawing holds the columns it was saved with.
    for (bool down : {true, false}) {
        int count = 0;
        // Existence is enough here, unlike in the magnetic field, because surplus columns past the
        // second are removed rather than hidden. Both directions can therefore be counted
        // whichever one is shown.
        while (count < kMaxStrokes && node(symbolId(columnKind(down), 1, count + 1)))
            ++count;
        (down ? m_nDownCols : m_nUpCols) = count;
    }
}

void CElectricfield::applyIntAttributes(bool)
{
    const int value = m_attributes.value(kDirection).nValue;
    // Other values keep the direction. No rebuild follows, since each resize already keeps the
    // columns of both directions up to date.
    if (value == 0 || value == 1)
        m_bPointsDown = value == 1;
    applyDirection();
}

void CElectricfield::onSVGLoaded(bool, bool)
{
    applyDirection();
    if (QZoSvgNode *corner = node(kCorner))
        updateSVG(corner, QPointF(0, 0), false);
}

void CElectricfield::getContentBounds(QPointF &min, QPointF &max)
{
    QZoSvgNode *plate = node(QStringLiteral("rect1")), *corner = node(kCorner);
    if (!plate || !corner)
        return;
    // The margin of 10 brings the left edge to -2.684 in the template, which takes in the signs
    // drawn at x 0, left of the plates.
    min = QPointF(plate->numAttribute(QStringLiteral("x")) - 10, plate->numAttribute(QStringLiteral("y")) - 10);
    max = corner->bounds().bottomRight();
}

bool CElectricfield::updateSVG(QZoSvgNode *control, QPointF delta, bool fit)
{
    if (!control)
        return false;
    const double dx = std::isfinite(delta.x()) ? delta.x() : 0, dy = std::isfinite(delta.y()) ? delta.y() : 0;
    if (control->id() == kCorner) {
        // Both plates take the same dx. The upper one stays in place vertically, while the lower
        // one and its sign move by dy as a whole.
        for (const char *plate : {"rect1", "rect2"}) {
            if (QZoSvgNode *n = node(QLatin1String(plate)))
                n->setNumAttribute(QStringLiteral("width"), n->numAttribute(QStringLiteral("width")) + dx);
        }
        for (const char *moved : {"rect2", "path2"}) {
            if (QZoSvgNode *n = node(QLatin1String(moved)))
                n->translate(0, dy);
        }
        // Both directions are rebuilt after the plates have their new width, which is where the
        // number of columns is read.
        rebuildColumns(true);
        rebuildColumns(false);
        stretchLines(dy);
    }
    fitToContent(fit);
    updateItem();
    reportDrag(dx, dy);
    return true;
}

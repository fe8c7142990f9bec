// The ruler and the vernier caliper.

#include "plugins/labrig/measures/Measures.h"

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

// Draws a ruler and a sliding caliper, registered under 109 and 110, each worked by a single
// handle, control_1. Handle movement goes through updateSVG: the ruler widens its body and adds or
// removes marks to fit, while the caliper shifts two groups by a running offset and leaves its
// marks alone. Marks are found by number through strokeId, so the numbering in the markup, the
// loops and the stored count have to agree. After a stored drawing is loaded, onRecordLoaded takes
// the count or the offsets from it. Settings travel as text both ways, and updateSVG holds back
// its report while m_bSettingByCode is true.
const CApparatusRegistration rulerRegistration(109, &createApparatus<CRuler>);
const CApparatusRegistration caliperRegistration(110, &createApparatus<CVernierCalipers>);

const QString kScaleColourId = QStringLiteral("idScaleColor");
const QString kMarkPosId = QStringLiteral("idPosValue");
const QString kLine = QStringLiteral("line");
const QString kText = QStringLiteral("text");
// Equals #2B3990, the stroke of the marks in the ruler's template. The caliper's template draws
// its marks in #040000 and takes this colour only when the attribute is applied.
const QColor kDefaultScaleColour(43, 57, 144, 255);
// A medium mark is this much longer than a short one.
constexpr double kMediumExtra = 4;

QString caliperTemplate()
{
    // %2 stands twice and receives one value, so each mark is upright.
    const QString mark = QStringLiteral("<line id=\"line_%1\" x1=\"%2\" y1=\"%3\" x2=\"%2\" y2=\"%4\" stroke=\"#040000\" "
                                        "stroke-width=\"0.4\"/>");
    QString svg = QStringLiteral(
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"528.5px\" height=\"167.801px\" "
        "viewBox=\"-0.5 1.199 528.5 167.801\">"
        // The depth rod, behind the beam.
        "<g id=\"layer0\" x=\"0\">"
        "<path id=\"path1\" d=\"M150,77.5 L515,77.5 L515,80.5 L150,80.5 Z\" fill=\"#B5B4B4\" stroke=\"#6d6d6d\" "
        "stroke-width=\"0.5\"/></g>"
        // The beam with the fixed jaws and the main scale.
        "<g id=\"layer1\">"
        "<path d=\"M16,58 L470,58 L470,82 L39.01,82 L39.01,160 L30,166 L16,166 Z\" fill=\"#D5D7DA\" stroke=\"#3c3c3c\" "
        "stroke-width=\"1\"/>"
        "<path d=\"M24,58 L24,12 L39.01,30 L39.01,58 Z\" fill=\"#D5D7DA\" stroke=\"#3c3c3c\" stroke-width=\"1\"/>"
        "<line x1=\"39.01\" y1=\"60.5\" x2=\"468\" y2=\"60.5\" stroke=\"#6d6d6d\" stroke-width=\"0.5\"/>"
        "<line x1=\"39.01\" y1=\"79.5\" x2=\"468\" y2=\"79.5\" stroke=\"#6d6d6d\" stroke-width=\"0.5\"/>");
    // Main scale: line_3 is division 0 at 39.01; there is no line_20; line_1
    // and line_2 are divisions 199 and 200.
    const auto mainMark = [&](int k, int division) {
        // A smaller y reaches higher, so tens are the longest marks and fives come next. Ten has
        // to be tested first because its multiples are also multiples of five.
        const double top = division % 10 == 0 ? 67.76 : (division % 5 == 0 ? 69.096 : 70.283);
        // A division is 2 units wide, so division 10 stands at 39.01 + 20 = 59.01.
        svg += mark.arg(k).arg(39.01 + 2 * division).arg(75.181).arg(top);
    };
    mainMark(1, 199);
    mainMark(2, 200);
    for (int k = 3; k <= 202; ++k) {
        // Past the unused number the ids run one further ahead of the division: line_19 is
        // division 16, line_21 is 17 and line_202 is 198, just before the 199 of line_1.
        if (k != 20)
            mainMark(k, k < 20 ? k - 3 : k - 4);
    }
    // There is one label per ten divisions, which is 20 units. Two-digit numbers start 1.8 further
    // left to make up for their width.
    for (int cm = 0; cm <= 15; ++cm) {
        svg += QStringLiteral("<text x=\"%1\" y=\"66.5\" font-family=\"ArialMT\" font-size=\"6.6782\">%2</text>")
                   .arg(37.5056 + 20 * cm - (cm >= 10 ? 1.8 : 0))
                   .arg(cm);
    }
    svg += QStringLiteral("<text x=\"360\" y=\"66.5\" font-family=\"ArialMT\" font-size=\"6.6782\">cm</text></g>");
    // The sliding jaw with the vernier scale: 50 divisions over 99 units.
    svg += QStringLiteral(
        "<g id=\"layer2\" x=\"0\" x_from=\"0\" x_to=\"1000\">"
        "<path d=\"M75.01,72.88 L190,72.88 L190,104 L120,104 L100,112 L96,112 L96,166 L84,166 L75.01,160 Z\" "
        "fill=\"#E8E9EB\" fill-opacity=\"0.9\" stroke=\"#3c3c3c\" stroke-width=\"1\"/>"
        "<path d=\"M75.01,58 L75.01,30 L90,12 L90,58 Z\" fill=\"#E8E9EB\" stroke=\"#3c3c3c\" stroke-width=\"1\"/>");
    // The vernier marks take ids 203 to 253 and hang down from the sliding jaw's top edge at
    // 72.88, every fifth one longer. The last stands at 75.01 + 99 = 174.01.
    for (int d = 0; d <= 50; ++d)
        svg += mark.arg(203 + d).arg(75.01 + 1.98 * d).arg(72.88).arg(d % 5 == 0 ? 79.336 : 76.962);
    for (int n = 0; n <= 10; ++n) {
        svg += QStringLiteral("<text x=\"%1\" y=\"84.5\" font-family=\"ArialMT\" font-size=\"4.4521\">%2</text>")
                   .arg(73.5681 + 10 * n - (n == 10 ? 1.2 : 0))
                   .arg(n);
    }
    svg += QStringLiteral("<text x=\"150\" y=\"100\" font-family=\"ArialMT\" font-size=\"4.4521\">0.02mm</text></g>");
    // The handle starts at the vernier's zero, 36 units right of the main scale's zero. Its lower
    // limit is the main zero itself, so at that end the jaw has moved by -36 and the two zeros
    // coincide.
    svg += roundControl(QStringLiteral("control_1"), 75.01, 95, 8, QStringLiteral("x_from=\"39.01\" x_to=\"460\""));
    return svg + QStringLiteral("</svg>");
}

} // namespace

// ---- ruler ----

CRuler::CRuler(CSVGObj *owner) : CBasic(owner)
{
    m_bOptionA = false;
}

// Only two marks and the label 0 are in the template; rebuildScale clones the rest from them. The
// first mark gives the long length, the second the short one, and their distance of 3 is the step,
// so changing either changes the whole scale.
QString CRuler::getSVG()
{
    return QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"170.875px\" height=\"48.25px\" "
                          "viewBox=\"0 0 170.875 48.25\">"
                          "<rect id=\"rect\" x=\"0.5\" y=\"0.5\" width=\"166\" height=\"47.25\" fill=\"#94AAD8\" "
                          "stroke=\"#2E3192\" stroke-width=\"1\"/>"
                          "<line id=\"line_1\" x1=\"7.667\" y1=\"0.5\" x2=\"7.667\" y2=\"28\" stroke=\"#2B3990\" "
                          "stroke-width=\"1\"/>"
                          "<line id=\"line_2\" x1=\"10.667\" y1=\"0.5\" x2=\"10.667\" y2=\"18.833\" stroke=\"#2B3990\" "
                          "stroke-width=\"1\"/>"
                          "<text id=\"text_0\" x=\"4\" y=\"42\" font-family=\"ArialMT\" font-size=\"12\" "
                          "fill=\"#1b1b1b\">0</text>")
           + roundControl(QStringLiteral("control_1"), 161.875, 21.833, 9, QStringLiteral("x_from=\"50\" x_to=\"800\""))
           + QStringLiteral("</svg>");
}

void CRuler::initAttributes()
{
    m_attributes.clear();
    addAttribute(kScaleColour, DT_COLOR, QStringLiteral("IDS_SVG_PHYSICAL_SCALE_LINE_COLOR"), kDefaultScaleColour, false,
                 0);
}

// Zero movement leaves the body's width alone but still runs rebuildScale, which fills in the
// marks the template lacks.
void CRuler::onSVGLoaded(bool, bool)
{
    if (QZoSvgNode *control = node(QStringLiteral("control_1")))
        updateSVG(control, QPointF(0, 0), false);
}

void CRuler::onRecordLoaded()
{
    // The stored drawing holds the marks it was saved with, not the template's two.
    int count = 0;
    // Counting stops at the first missing number, so marks have to be numbered from 1 without
    // gaps. The result is at least 2, the two marks that rebuildScale measures from.
    while (count < kMaxStrokes && node(strokeId(kLine, count + 1)))
        ++count;
    m_nLineCount = std::max(2, count);
}

// Only marks up to m_nLineCount are coloured, so the count has to be current before this runs.
void CRuler::applyColorAttributes(bool)
{
    m_markColor = m_attributes.value(kScaleColour).clrValue;
    for (int k = 1; k <= m_nLineCount; ++k) {
        if (QZoSvgNode *mark = node(strokeId(kLine, k)))
            mark->setStrokeColor(m_markColor);
    }
}

// Compares the number of marks that fit the body with m_nLineCount and works only on the
// difference; marks already there are not moved. If the body or one of the first two marks is
// missing, the count and the marks stay as they are.
void CRuler::rebuildScale()
{
    QZoSvgNode *first = node(strokeId(kLine, 1));
    QZoSvgNode *second = node(strokeId(kLine, 2));
    QZoSvgNode *rect = node(QStringLiteral("rect"));
    if (first && second && rect) {
        const double longExtra = first->numAttribute(QStringLiteral("y2")) - second->numAttribute(QStringLiteral("y2"));
        // This is the room from the first mark to the body's right end. With the body's left edge
        // at 0.5 it is 166 - (7.667 - 0.5) = 158.833.
        const double usable = rect->numAttribute(QStringLiteral("width"))
                              - (first->numAttribute(QStringLiteral("x1")) - rect->bounds().left());
        const double step = std::abs(second->numAttribute(QStringLiteral("x1")) - first->numAttribute(QStringLiteral("x1")));
        // One is added for the mark at zero: 158.833 / 3 + 1 = 53.94, which is cut to 53 marks.
        const double fit = usable / step + 1;
        // Whatever length it is given, the ruler keeps its first two marks.
        const int n = step > 0 && std::isfinite(fit) && std::isfinite(longExtra)
                          ? int(std::clamp(std::trunc(fit), 2.0, double(kMaxStrokes)))
                          : m_nLineCount;
        // n was clamped while still a double, since converting an out-of-range double to int is
        // undefined. A zero step or a non-finite value leaves n equal to the present count, so
        // neither branch runs.
        if (n > m_nLineCount) {
            // Mark i + 1 stands for division i and is copied from the mark before it, so the loop
            // has to run upwards.
            for (int i = m_nLineCount; i < n; ++i) {
                QZoSvgNode *from = node(strokeId(kLine, i));
                // A number already in use is not made twice, and without a predecessor there is
                // nothing to copy.
                if (!node(strokeId(kLine, i + 1)) && from) {
                    if (QZoSvgNode *copy = from->clone()) {
                        copy->setAttribute(QStringLiteral("id"), strokeId(kLine, i + 1));
                        copy->translate(QPointF(step, 0));
                        double y2 = copy->numAttribute(QStringLiteral("y2"));
                        // The clone has its predecessor's length, so the correction depends on
                        // both divisions. Division 10 adds 9.167 to a short mark, turning 18.833
                        // into 28, and division 11 takes it off again. Division 5 gets 4 more,
                        // 22.833, and division 6 loses it. Tens are tested before fives because
                        // every ten is also a multiple of five.
                        if (i % 10 == 0)
                            y2 += longExtra;
                        else if (i % 5 == 0)
                            y2 += kMediumExtra;
                        else if ((i - 1) % 10 == 0)
                            y2 -= longExtra;
                        else if ((i - 1) % 5 == 0)
                            y2 -= kMediumExtra;
                        copy->setNumAttribute(QStringLiteral("y2"), y2);
                        addNode(copy, strokeId(kLine, i + 1));
                    }
                }
                // Labels are numbered by division, not by mark: text_10 is cloned from text_0,
                // shows 1 and stands 10 * 3 = 30 further right. For an i that is not a multiple of
                // ten the result of this lookup is not used.
                QZoSvgNode *label = node(strokeId(kText, i - 10));
                if (i % 10 == 0 && !node(strokeId(kText, i)) && label) {
                    if (QZoSvgNode *copy = label->clone()) {
                        copy->setNumAttribute(QStringLiteral("width"), 25);
                        copy->setAttribute(QStringLiteral("id"), strokeId(kText, i));
                        copy->setAttribute(QStringLiteral("value"), QString::number(i / 10));
                        copy->translate(QPointF(10 * step, 0));
                        addNode(copy, strokeId(kText, i));
                    }
                }
            }
        } else if (n < m_nLineCount) {
            // Each mark takes the label of its own division with it, so line_11 goes together with
            // text_10. Since n is at least 2 here, the first two marks and the label 0 survive as
            // patterns for later growth.
            for (int i = m_nLineCount; i > n; --i) {
                if (QZoSvgNode *mark = node(strokeId(kLine, i)))
                    removeNode(mark);
                if (QZoSvgNode *label = node(strokeId(kText, i - 1)))
                    removeNode(label);
            }
        }
        // New marks are clones and carry their predecessor's colour.
        m_nLineCount = n;
    }
    // The loop uses the new count, so marks just added are covered too.
    for (int k = 1; k <= m_nLineCount; ++k) {
        if (QZoSvgNode *mark = node(strokeId(kLine, k)))
            mark->setSwitchC(false);
    }
}

// The body grows by as much as the handle moved. A move of 30 widens it from 166 to 196, and
// rebuildScale then finds (196 - 7.167) / 3 + 1 = 63.94, so 63 marks.
bool CRuler::updateSVG(QZoSvgNode *control, QPointF delta, bool fit)
{
    if (!control)
        return false;
    if (QZoSvgNode *rect = node(QStringLiteral("rect"))) {
        const double width = rect->numAttribute(QStringLiteral("width")) + delta.x();
        // A NaN or infinite movement is dropped, and the body keeps its last width.
        if (std::isfinite(width))
            rect->setNumAttribute(QStringLiteral("width"), width);
    }
    // The new width has to be in the node by now, because rebuildScale reads it from there.
    rebuildScale();
    fitToContent(fit);
    updateItem();
    if (control->id() == QLatin1String("control_1") && !m_bSettingByCode)
        notifySetting();
    return true;
}

// The right edge is the handle's, which sticks out beyond the body; the view box supplies the
// other edges and stands in when the handle is missing.
void CRuler::getContentBounds(QPointF &min, QPointF &max)
{
    const QRectF vb = m_pSvgDoc->viewBox();
    QZoSvgNode *control = node(QStringLiteral("control_1"));
    min = vb.topLeft();
    max = QPointF(control ? control->bounds().right() : vb.right(), vb.bottom());
}

QString CRuler::settingValue()
{
    return controlPercent(QStringLiteral("control_1"), true);
}

void CRuler::notifySetting()
{
    notifyOneSetting(kMarkPosId, settingValue());
}

double CRuler::getControlValue()
{
    return controlValue(QStringLiteral("control_1"), true);
}

void CRuler::setControlValue(double x)
{
    moveControl(QStringLiteral("control_1"), true, x, true, m_bSettingByCode);
}

bool CRuler::GetSettingArray(QJsonArray &out)
{
    if (m_attributes.contains(kScaleColour))
        out.append(colourEntry(kScaleColourId, QStringLiteral("IDS_PHYSICSOBJ_SCALE_COLOR"), kScaleColour));
    out.append(positionInput(kMarkPosId, QStringLiteral("IDS_PHYSICSOBJ_LENGTH"), settingValue()));
    return true;
}

// The colour is applied before the length because new marks are clones: those the new length adds
// copy the colour just set.
bool CRuler::SetSettingArray(QMap<QString, QString> &settings, bool bRecord, bool bUndo)
{
    if (settings.contains(kScaleColourId))
        setColourFromText(kScaleColour, settings.value(kScaleColourId), bRecord, bUndo);
    if (settings.contains(kMarkPosId)) {
        setControlValue(controlFromPercent(QStringLiteral("control_1"), true, settings.value(kMarkPosId)));
    }
    return true;
}

// 2804 saves the colour and the handle's x after the base class has handled the id, and 2805 puts
// them back. The marks themselves are not saved, since their number follows from the length.
bool CRuler::SetAttribute(int id, QDataStream &stream, bool bRecord, bool bUndo)
{
    const bool done = CBasic::SetAttribute(id, stream, bRecord, bUndo);
    if (id == 2804) {
        m_snapshotColour = m_attributes.value(kScaleColour).clrValue;
        m_snapshotX = getControlValue();
    } else if (id == 2805) {
        setColourAttribute(kScaleColour, m_snapshotColour, false, false);
        setControlValue(m_snapshotX);
    }
    return done;
}

// ---- vernier caliper ----

CVernierCalipers::CVernierCalipers(CSVGObj *owner) : CBasic(owner)
{
    m_bOptionA = false;
}

QString CVernierCalipers::getSVG()
{
    return caliperTemplate();
}

void CVernierCalipers::initAttributes()
{
    m_attributes.clear();
    addAttribute(kScaleColour, DT_COLOR, QStringLiteral("IDS_SVG_PHYSICAL_SCALE_LINE_COLOR"), kDefaultScaleColour, false,
                 0);
}

// Places the marks from first up to but not including end, each one step to the right of its
// predecessor. The order must be ascending because each x builds on the one just written.
void CVernierCalipers::layoutMarks(int first, int end, double step)
{
    for (int k = first; k < end; ++k) {
        QZoSvgNode *reference = node(strokeId(kLine, k - 1));
        // Bridges the unused number 20: line_21 is placed from line_19 at 71.01 and gets 73.01,
        // the place of division 17. Two missing numbers in a row leave the mark where it is.
        if (!reference)
            reference = node(strokeId(kLine, k - 2));
        QZoSvgNode *mark = node(strokeId(kLine, k));
        if (!reference || !mark)
            continue;
        const double x = reference->numAttribute(QStringLiteral("x1")) + step;
        mark->setNumAttribute(QStringLiteral("x1"), x);
        mark->setNumAttribute(QStringLiteral("x2"), x);
    }
}

void CVernierCalipers::onSVGLoaded(bool, bool)
{
    for (int k = 1; k <= kMarks; ++k) {
        if (QZoSvgNode *mark = node(strokeId(kLine, k)))
            mark->setSwitchC(false);
    }
    // Line_3 and line_203 are the fixed starts of the two scales and are not moved. Beginning
    // again at 204 keeps the vernier from being chained to the end of the main scale. Line_1 and
    // line_2 stay where the markup puts them.
    layoutMarks(4, 203, 2.0);
    layoutMarks(204, 254, 1.98);
    if (QZoSvgNode *first = node(strokeId(kLine, 1)))
        m_markColor = first->strokeColor();
    if (QZoSvgNode *control = node(QStringLiteral("control_1"))) {
        m_dLastDx = 0;
        QZoSvgNode *jaw = node(QStringLiteral("layer2"));
        QZoSvgNode *rod = node(QStringLiteral("layer0"));
        // The offsets have to be read before updateSVG, which writes them back to the groups; with
        // zero movement the jaw and the rod then stay in place.
        m_dJawX = jaw ? jaw->numAttribute(QStringLiteral("x"), 0) : 0;
        m_dRodX = rod ? rod->numAttribute(QStringLiteral("x"), 0) : 0;
        updateSVG(control, QPointF(0, 0), false);
    }
}

// Without this the next drag would add its movement to offsets taken from another drawing, and the
// jaw would jump away from its stored place.
void CVernierCalipers::onRecordLoaded()
{
    // The jaw and the rod stand where the stored drawing has them.
    QZoSvgNode *jaw = node(QStringLiteral("layer2"));
    QZoSvgNode *rod = node(QStringLiteral("layer0"));
    m_dJawX = jaw ? jaw->numAttribute(QStringLiteral("x"), 0) : 0;
    m_dRodX = rod ? rod->numAttribute(QStringLiteral("x"), 0) : 0;
    // A NaN or an infinity would persist through later additions, so the sum starts from 0
    // instead.
    if (!std::isfinite(m_dJawX))
        m_dJawX = 0;
    if (!std::isfinite(m_dRodX))
        m_dRodX = 0;
    m_dLastDx = 0;
}

void CVernierCalipers::applyColorAttributes(bool)
{
    m_markColor = m_attributes.value(kScaleColour).clrValue;
    // Both scales share one colour. The null test is needed because number 20 has no mark.
    for (int k = 1; k <= kMarks; ++k) {
        if (QZoSvgNode *mark = node(strokeId(kLine, k)))
            mark->setStrokeColor(m_markColor);
    }
}

// The jaw's and the rod's places are running sums, so each call must bring only the newest
// movement: 10 and then 5 shift both groups by 15. Non-finite movement is left out to keep the
// sums usable.
bool CVernierCalipers::updateSVG(QZoSvgNode *control, QPointF delta, bool fit)
{
    if (!control)
        return false;
    const bool handle = control->id() == QLatin1String("control_1");
    if (handle && std::isfinite(delta.x())) {
        // getContentBounds uses this value, so it is set before the content is refitted.
        m_dLastDx = delta.x();
        m_dJawX += delta.x();
        m_dRodX += delta.x();
        if (QZoSvgNode *jaw = node(QStringLiteral("layer2")))
            jaw->setNumAttribute(QStringLiteral("x"), m_dJawX);
        if (QZoSvgNode *rod = node(QStringLiteral("layer0")))
            rod->setNumAttribute(QStringLiteral("x"), m_dRodX);
    }
    fitToContent(fit);
    updateItem();
    if (handle && !m_bSettingByCode)
        notifySetting();
    return true;
}

// Extends the right edge by the last movement and then clears it, so that each movement counts
// once. With a view box ending at 528, a move of 10 gives 538, and a second call adds nothing
// more. The call therefore changes state and must not be used as a mere query.
void CVernierCalipers::getContentBounds(QPointF &min, QPointF &max)
{
    const QRectF vb = m_pSvgDoc->viewBox();
    min = vb.topLeft();
    max = QPointF(vb.right() + m_dLastDx, vb.bottom());
    m_dLastDx = 0;
}

QString CVernierCalipers::settingValue()
{
    return controlPercent(QStringLiteral("control_1"), true);
}

void CVernierCalipers::notifySetting()
{
    notifyOneSetting(kMarkPosId, settingValue());
}

void CVernierCalipers::setControlValue(double x)
{
    moveControl(QStringLiteral("control_1"), true, x, true, m_bSettingByCode);
}

// The colour is offered only when its attribute exists, while the position is always listed.
bool CVernierCalipers::GetSettingArray(QJsonArray &out)
{
    if (m_attributes.contains(kScaleColour))
        out.append(colourEntry(kScaleColourId, QStringLiteral("IDS_PHYSICSOBJ_SCALE_COLOR"), kScaleColour));
    out.append(positionInput(kMarkPosId, QStringLiteral("IDS_PHYSICSOBJ_VERNIER_POS"), settingValue()));
    return true;
}

bool CVernierCalipers::SetSettingArray(QMap<QString, QString> &settings, bool bRecord, bool bUndo)
{
    if (settings.contains(kScaleColourId))
        setColourFromText(kScaleColour, settings.value(kScaleColourId), bRecord, bUndo);
    if (settings.contains(kMarkPosId)) {
        setControlValue(controlFromPercent(QStringLiteral("control_1"), true, settings.value(kMarkPosId)));
    }
    return true;
}

// The handle's x stands for the whole slide at 2804 and 2805. The offsets of the jaw and the rod
// are not saved, because they follow from the handle's movement back to that x.
bool CVernierCalipers::SetAttribute(int id, QDataStream &stream, bool bRecord, bool bUndo)
{
    const bool done = CBasic::SetAttribute(id, stream, bRecord, bUndo);
    if (id == 2804) {
        m_snapshotColour = m_attributes.value(kScaleColour).clrValue;
        m_snapshotX = controlValue(QStringLiteral("control_1"), true);
    } else if (id == 2805) {
        setColourAttribute(kScaleColour, m_snapshotColour, false, false);
        setControlValue(m_snapshotX);
    }
    return done;
}

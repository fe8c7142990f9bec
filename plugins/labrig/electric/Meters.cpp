// The dial meters: ammeter, voltmeter, centre-zero meter and plain meter.

#include "plugins/labrig/electric/Meters.h"

#include "plugins/labrig/base/ApparatusRegistry.h"
#include "plugins/labrig/base/TemplateMarkup.h"

#include <framework/BaseObject.h>
#include <framework/JsonUtil.h>

#include <svgobj/SVGObj.h>
#include <svgobj/SvgNode.h>

#include <QDataStream>
#include <QJsonArray>
#include <QJsonObject>
#include <QStringList>

#include <algorithm>
#include <cmath>

using namespace TemplateMarkup;

namespace {

// Each of these objects ties a type id to a factory for one meter class, and does so as a side
// effect of its construction during static initialization. Nothing reads them by name afterwards,
// so they must stay even though they look idle.
const CApparatusRegistration dialAmmeterRegistration(403, &createApparatus<CMeterAmpere>);
const CApparatusRegistration dialVoltmeterRegistration(404, &createApparatus<CMeterVolt>);
const CApparatusRegistration centreZeroRegistration(405, &createApparatus<CMeterElectric>);
const CApparatusRegistration plainMeterRegistration(406, &createApparatus<CMeterCustom>);

// The panel ids link three places: the field a GetSettingArray builds, the entry SetSettingArray
// looks up and the message notifySetting sends. A changed id has to reach all of them, which is
// why they are shared constants.
const QString kGradeId = QStringLiteral("idMeterGrade");
const QString kValueId = QStringLiteral("idMeterValue");
// These keys go into saved records through m_extra. Renaming one makes applyRecordState miss the
// value in records written before and use its fallback instead.
const QString kGradeKey = QStringLiteral("meterGrade");
const QString kAngleKey = QStringLiteral("meterAngle");
// The ratio of the two ranges of the ammeter (3 / 0.6) and the voltmeter (15 / 3).
constexpr double kRangeRatio = 5;
// Degrees in one radian: dividing by it turns degrees into radians for sin and cos, multiplying
// turns the result of atan back.
constexpr double kDegrees = 57.29577951308232;

// A meter's case, its scale from -51 to 51 degrees about the pivot (107, 143)
// with the numerals of one or two rows, its letter and two terminals, then
// the needle and its handle.
QString meterTemplate(double w, double h, const QString &letter, const QStringList &upper, const QStringList &lower)
{
    // The arc's ends lie at radius 101 from the pivot at -51 and 51 degrees, so they meet the
    // outer ends of the first and last tick. Pivot, angles and radius are literals repeated
    // through this function and must change together.
    QString svg = QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%1px\" height=\"%2px\" viewBox=\"0 0 %1 %2\">"
                                 "<rect x=\"1\" y=\"1\" width=\"%3\" height=\"%4\" rx=\"10\" fill=\"#F2F2F2\" stroke=\"#4D4D4D\" "
                                 "stroke-width=\"2\"/>"
                                 "<path d=\"M28.6,79.5 A101,101 0 0 1 185.4,79.5\" fill=\"none\" stroke=\"#1A1A1A\" "
                                 "stroke-width=\"1.5\"/>")
                      .arg(w)
                      .arg(h)
                      .arg(w - 2)
                      .arg(h - 2);
    const int ticks = 30;
    // Thirty steps over 102 degrees give 3.4 degrees a tick, with k = 15 pointing straight up.
    // Every fifth tick reaches further in, so the long ones stand 17 degrees apart.
    for (int k = 0; k <= ticks; ++k) {
        const double a = (-51 + 102.0 * k / ticks) / kDegrees;
        const double inner = k % 5 == 0 ? 90 : 95;
        svg += QStringLiteral("<line x1=\"%1\" y1=\"%2\" x2=\"%3\" y2=\"%4\" stroke=\"#1A1A1A\" stroke-width=\"1\"/>")
                   .arg(107 + std::sin(a) * inner, 0, 'f', 3)
                   .arg(143 - std::cos(a) * inner, 0, 'f', 3)
                   .arg(107 + std::sin(a) * 101, 0, 'f', 3)
                   .arg(143 - std::cos(a) * 101, 0, 'f', 3);
    }
    auto numerals = [&](const QStringList &labels, double radius, const QString &colour) {
        for (int k = 0; k < labels.size(); ++k) {
            // The labels spread evenly from end to end: four land at -51, -17, 17 and 51 degrees,
            // on long ticks. The max keeps a single label from dividing by zero and puts it at
            // -51; an empty list draws nothing.
            const double a = (-51 + 102.0 * k / std::max(1, int(labels.size()) - 1)) / kDegrees;
            svg += QStringLiteral("<text x=\"%1\" y=\"%2\" fill=\"%3\" font-family=\"Arial\" font-size=\"9\" "
                                  "text-anchor=\"middle\">%4</text>")
                       .arg(107 + std::sin(a) * radius, 0, 'f', 3)
                       .arg(143 - std::cos(a) * radius + 3, 0, 'f', 3)
                       .arg(colour, labels.at(k));
        }
    };
    numerals(upper, 110, QStringLiteral("#1A1A1A"));
    numerals(lower, 80, QStringLiteral("#B3261E"));
    // The right terminal starts at w - 70 and is 30 wide, which leaves the same margin of 40 as on
    // the left. The rotate_ attributes of the pointer group are the source of the pivot and limits
    // that updateSVG reads back, so they have to agree with the scale drawn above.
    svg += QStringLiteral("<text x=\"107\" y=\"118\" fill=\"#1A1A1A\" font-family=\"Arial\" font-weight=\"bold\" "
                          "font-size=\"20\" text-anchor=\"middle\">%1</text>"
                          "<rect x=\"40\" y=\"%2\" width=\"30\" height=\"18\" rx=\"3\" fill=\"#1A1A1A\"/>"
                          "<rect x=\"%3\" y=\"%2\" width=\"30\" height=\"18\" rx=\"3\" fill=\"#B3261E\"/>"
                          "<circle cx=\"107\" cy=\"143\" r=\"6\" fill=\"#4D4D4D\"/>"
                          "<g id=\"pointer\" rotate_x=\"107\" rotate_y=\"143\" rotate_from=\"-51\" rotate_to=\"51\" "
                          "rotate_angle=\"0\"><line id=\"line\" x1=\"107\" y1=\"143\" x2=\"107\" y2=\"29\" "
                          "stroke=\"#ED1F24\" stroke-width=\"2\"/></g>")
               .arg(letter)
               .arg(h - 34)
               .arg(w - 70);
    svg += QStringLiteral("<rect id=\"control_1\" x=\"103\" y=\"24\" width=\"8\" height=\"8\" rx=\"4\" ry=\"4\" "
                          "fill=\"#1700FE\" x_from=\"0\" y_from=\"0\"/>");
    return svg + QStringLiteral("</svg>");
}

} // namespace

// ---- CMeter ----

CMeter::CMeter(CSVGObj *owner) : CSVGBase(owner, true)
{
}

CMeter::~CMeter() = default;

int CMeter::svgTypeId() const
{
    return 0;
}

QString CMeter::getPropName(int id)
{
    return id == 5002 ? QStringLiteral("IDS_SVG_PHYSICAL_COLOR") : CSVGBase::getPropName(id);
}

bool CMeter::save(QDataStream &stream)
{
    // The members are copied into m_extra before the base call, so that it sees the current range
    // and angle and not those of an earlier save.
    m_extra.insert(kGradeKey, m_nGrade);
    m_extra.insert(kAngleKey, m_dAngle);
    return CSVGBase::save(stream);
}

bool CMeter::load(QDataStream &stream)
{
    if (!CSVGBase::load(stream))
        return false;
    // applyRecordState takes its values from m_extra, so it can run only after the base has
    // loaded; a failed load leaves range and angle as they were.
    applyRecordState();
    return true;
}

bool CMeter::saveJson(QJsonObject &json)
{
    m_extra.insert(kGradeKey, m_nGrade);
    m_extra.insert(kAngleKey, m_dAngle);
    json.insert(QStringLiteral("Meter_extra"), GetJsonUtil()->variantToJson(QVariant(m_extra)));
    return CSVGBase::saveJson(json);
}

bool CMeter::loadJson(QJsonObject &json)
{
    if (!CSVGBase::loadJson(json))
        return false;
    const QVariant extra = GetJsonUtil()->jsonToVariant(json.value(QStringLiteral("Meter_extra")).toObject());
    // The map is replaced, not merged. Anything but a map becomes an empty one, which sends both
    // values to their fallbacks in applyRecordState.
    m_extra = extra.type() == QVariant::Map ? extra.toMap() : QVariantMap();
    applyRecordState();
    return true;
}

// The range and the needle's angle of a stored meter; an unknown range or an
// angle that is no finite number falls back to the smaller range and the
// angle the drawing shows.
void CMeter::applyRecordState()
{
    bool ok = false;
    // A missing key also leaves ok false, so older or partial records get range 0. Only the
    // members are set here; the needle in the drawing is not turned.
    const int grade = m_extra.value(kGradeKey).toInt(&ok);
    m_nGrade = ok && (grade == 0 || grade == 1) ? grade : 0;
    const double angle = m_extra.value(kAngleKey).toDouble(&ok);
    m_dAngle = ok && std::isfinite(angle) ? angle : getNeedleAngle();
}

bool CMeter::SetAttribute(int id, QDataStream &stream, bool bRecord, bool bUndo)
{
    const bool done = CSVGBase::SetAttribute(id, stream, bRecord, bUndo);
    // 2804 stores the state and 2805 brings it back. Two angles are kept because they can differ:
    // setNeedleAngle clamps what is drawn, while m_dAngle may hold a typed value beyond the scale.
    // Since setNeedleAngle leaves m_dAngle alone, that is restored separately.
    if (id == 2804) {
        m_dSavedPointerAngle = getNeedleAngle();
        m_dSavedAngle = m_dAngle;
    } else if (id == 2805) {
        setNeedleAngle(m_dSavedPointerAngle);
        m_dAngle = m_dSavedAngle;
    }
    return done;
}

bool CMeter::loadSVG(bool bLoad)
{
    const bool result = CSVGBase::loadSVG(bLoad);
    if (!m_pSvgDoc)
        return result;
    if (QZoSvgNode *needle = m_pSvgDoc->namedNode(QStringLiteral("line"))) {
        needle->setSwitchC(false);
        // The needle points up in the template, so its length is the difference in y, 143 - 29 =
        // 114. It must be known before the updateSVG call below, which places the handle at that
        // distance from the pivot.
        m_dNeedleLength = needle->numAttribute(QStringLiteral("y1")) - needle->numAttribute(QStringLiteral("y2"));
    }
    if (!m_controlPoints.isEmpty())
        updateSVG(m_controlPoints.first(), QPointF(0, 0), false);
    return result;
}

// Turns the needle towards the handle. The angle comes from the handle's present centre, not from
// the delta, and the handle is then put back on the needle's tip, however far it was dragged.
bool CMeter::updateSVG(QZoSvgNode *control, QPointF, bool)
{
    QZoSvgNode *pointer = m_pSvgDoc->namedNode(QStringLiteral("pointer"));
    if (!control || !pointer || !m_pSvgDoc->namedNode(QStringLiteral("line")))
        return false;
    const double from = pointer->numAttribute(QStringLiteral("rotate_from"));
    const double to = pointer->numAttribute(QStringLiteral("rotate_to"));
    const double rx = pointer->numAttribute(QStringLiteral("rotate_x"));
    const double ry = pointer->numAttribute(QStringLiteral("rotate_y"));
    const QPointF c = control->bounds().center();
    const bool wasInited = m_bInited;
    double o = m_dAngle;
    if (std::isfinite(c.x()) && std::isfinite(c.y())) {
        // b is the acute angle to the horizontal, 0 to 90; a handle right above or below the pivot
        // would divide by zero and gets 90 directly. The branches below extend it to h, counted
        // anticlockwise from the right over the full circle.
        const double b = std::abs(rx - c.x()) < 1e-7 ? 90 : std::atan(std::abs(ry - c.y()) / std::abs(rx - c.x())) * kDegrees;
        double h;
        if (ry >= c.y())
            h = c.x() >= rx ? b : 180 - b;
        else
            h = c.x() < rx ? b + 180 : 360 - b;
        // Zero now means straight up and positive means right: a handle 100 right of and 100 above
        // the pivot has h = 45 and o = 45, its mirror image h = 135 and o = -45.
        o = 90 - h;
        // Beyond the scale the needle stops at the end on the handle's side. Lower left, h = 225
        // gives -135 and becomes -51; lower right, h = 315 gives -225 and must become 51, so a
        // plain clamp of o would pick the wrong end.
        if (h >= 90 && h < 270) {
            if (o < from || o > to)
                o = from;
        } else if (o > to || o < from) {
            o = to;
        }
    }
    // The first run ignores the handle and picks the starting angle, the left end or the middle.
    // It also stores the limits that readingOf, angleOf and setNeedleAngle depend on, so it has to
    // come before them.
    if (!m_bInited) {
        o = m_nInitMode == 0 ? from : (from + to) * 0.5;
        m_dAngleFrom = from;
        m_dAngleTo = to;
        m_bInited = true;
    }
    pointer->setNumAttribute(QStringLiteral("rotate_angle"), o);
    m_dAngle = o;
    const double a = o * kPi / 180;
    // x and y are the handle's top left corner, hence the half sizes. At angle 0 the handle of 8
    // by 8 goes to 103, 25, with its centre on the tip at 107, 29.
    control->setNumAttribute(QStringLiteral("x"), rx + std::sin(a) * m_dNeedleLength - control->numAttribute(QStringLiteral("width")) * 0.5);
    control->setNumAttribute(QStringLiteral("y"), ry - std::cos(a) * m_dNeedleLength - control->numAttribute(QStringLiteral("height")) * 0.5);
    if (m_pOwner)
        m_pOwner->update();
    // The flag was read before the first run set it, so the initial placement sends no message to
    // the panel.
    if (wasInited)
        notifySetting(m_dAngle);
    return true;
}

void CMeter::notifySetting(double)
{
}

double CMeter::getNeedleAngle() const
{
    QZoSvgNode *pointer = m_pSvgDoc->namedNode(QStringLiteral("pointer"));
    return pointer ? pointer->numAttribute(QStringLiteral("rotate_angle")) : 0;
}

// Draws the needle at x, limited to the scale, and moves the handle along; 60 is drawn as 51. It
// neither changes m_dAngle nor calls notifySetting, so callers set the member themselves and a
// value from the panel is not echoed back.
void CMeter::setNeedleAngle(double x)
{
    QZoSvgNode *control = m_pSvgDoc->namedNode(QStringLiteral("control_1"));
    QZoSvgNode *pointer = m_pSvgDoc->namedNode(QStringLiteral("pointer"));
    if (!control || !pointer || !std::isfinite(x))
        return;
    const double a = std::max(m_dAngleFrom, std::min(m_dAngleTo, x));
    const double rx = pointer->numAttribute(QStringLiteral("rotate_x"));
    const double ry = pointer->numAttribute(QStringLiteral("rotate_y"));
    pointer->setNumAttribute(QStringLiteral("rotate_angle"), a);
    const double r = a * kPi / 180;
    control->setNumAttribute(QStringLiteral("x"), rx + std::sin(r) * m_dNeedleLength - control->numAttribute(QStringLiteral("width")) * 0.5);
    control->setNumAttribute(QStringLiteral("y"), ry - std::cos(r) * m_dNeedleLength - control->numAttribute(QStringLiteral("height")) * 0.5);
    if (m_pOwner)
        m_pOwner->update();
}

// Maps the angle linearly onto the scale: with span 60 and offset -30, 17 degrees is 68 / 102 * 60
// - 30 = 10. Equal limits would give no finite number, and the result is then the offset.
double CMeter::readingOf(double angle, double span, double offset) const
{
    const double r = (angle - m_dAngleFrom) / (m_dAngleTo - m_dAngleFrom) * span + offset;
    return std::isfinite(r) ? r : offset;
}

// The inverse of readingOf, without limits: 10 on a span of 15 gives -51 + 102 * 10 / 15 = 17. The
// result may lie off the scale or overflow, so callers test it for being finite.
double CMeter::angleOf(double reading, double span, double offset) const
{
    return m_dAngleFrom + (m_dAngleTo - m_dAngleFrom) * (reading - offset) / span;
}

// Text that is no finite number, an empty field included, counts as 0.
double CMeter::panelNumber(const QString &text)
{
    bool ok = false;
    const double v = text.toDouble(&ok);
    return ok && std::isfinite(v) ? v : 0;
}

// Values smaller than cut are written as zero, which also avoids a text such as -0.0 for -0.04. A
// cut of 0 switches this off.
QString CMeter::fixed(double value, int decimals, double cut)
{
    return QString::number(std::abs(value) < cut ? 0.0 : value, 'f', decimals);
}

// ---- ammeter and voltmeter ----

CRangedMeter::CRangedMeter(CSVGObj *owner, bool volts) : CMeter(owner), m_bVolts(volts)
{
}

// The upper numerals belong to range 0 and the lower ones to range 1; their last labels must match
// what span() returns.
QString CRangedMeter::getSVG()
{
    if (m_bVolts)
        return meterTemplate(214.447, 209.564, QStringLiteral("V"), {"0", "1", "2", "3"}, {"0", "5", "10", "15"});
    return meterTemplate(214.566, 209.681, QStringLiteral("A"), {"0", "0.2", "0.4", "0.6"}, {"0", "1", "2", "3"});
}

double CRangedMeter::span() const
{
    if (m_bVolts)
        return m_nGrade == 0 ? 3 : 15;
    return m_nGrade == 0 ? 0.6 : 3;
}

QString CRangedMeter::readingText(double angle) const
{
    // Anything under 0.01, negative rounding noise included, reads 0.00; 0.006 would otherwise
    // round up to 0.01.
    const double r = readingOf(angle, span(), 0);
    return fixed(r < 0.01 ? 0.0 : r, 2, 0);
}

bool CRangedMeter::GetSettingArray(QJsonArray &out)
{
    const QStringList grades = m_bVolts ? QStringList{QStringLiteral("IDS_PHYSICAL_VOLT_METER_GRADE1"),
                                                      QStringLiteral("IDS_PHYSICAL_VOLT_METER_GRADE2")}
                                        : QStringList{QStringLiteral("IDS_PHYSICAL_CURRENT_METER_GRADE1"),
                                                      QStringLiteral("IDS_PHYSICAL_CURRENT_METER_GRADE2")};
    QJsonObject combo =
        CBaseObject::GetSettingJsonComboBox(kGradeId, QStringLiteral("IDS_PHYSICAL_METER_GRADE"), m_nGrade, {}, grades);
    // The value field below depends on the range, both in its text and in its upper limit, so the
    // flag belongs to this choice.
    combo.insert(QStringLiteral("refreshAfterSet"), true);
    out.append(combo);
    // The text comes from the drawn angle, which setNeedleAngle limits, and not from m_dAngle,
    // which may lie off the scale.
    out.append(CBaseObject::GetSettingJsonInput(kValueId, QStringLiteral("IDS_PHYSICAL_METER_VALUE"),
                                                readingText(getNeedleAngle()), QStringLiteral("float"), QStringLiteral("0"),
                                                QString::number(span()), QString()));
    return true;
}

bool CRangedMeter::SetSettingArray(QMap<QString, QString> &settings, bool, bool)
{
    if (settings.contains(kGradeId)) {
        const int g = settings.value(kGradeId).toInt();
        if (g != m_nGrade) {
            // The reading stays: the needle is rescaled to the other range.
            const double d = m_dAngle - m_dAngleFrom;
            // The old range decides the direction, so m_nGrade changes only afterwards. 2 V on the
            // 15 V range is 13.6 degrees from the left; times 5 that is 68, again 2 V on the 3 V
            // range. 10 V gives 340 and the needle stops at the end, but m_dAngle keeps the full
            // value, so switching straight back finds 10 V again.
            m_dAngle = m_nGrade != 0 ? m_dAngleFrom + d * kRangeRatio : m_dAngleFrom + d / kRangeRatio;
            setNeedleAngle(m_dAngle);
            m_nGrade = g;
            // A changed range with a value in the same map changes only the range.
            return true;
        }
    }
    if (settings.contains(kValueId)) {
        const double a = angleOf(panelNumber(settings.value(kValueId)), span(), 0);
        // A huge entry such as 1e308 overflows to infinity in angleOf and is ignored, leaving the
        // needle where it was.
        if (std::isfinite(a)) {
            m_dAngle = a;
            setNeedleAngle(m_dAngle);
        }
    }
    return true;
}

bool CRangedMeter::SetAttribute(int id, QDataStream &stream, bool bRecord, bool bUndo)
{
    // Range and angle are saved and restored as a pair, because an angle alone has no fixed
    // meaning: 17 degrees is 2 V on one range and 10 V on the other.
    const bool done = CMeter::SetAttribute(id, stream, bRecord, bUndo);
    if (id == 2804)
        m_nSavedGrade = m_nGrade;
    else if (id == 2805)
        m_nGrade = m_nSavedGrade;
    return done;
}

// updateSVG calls this after a move of the handle; the text has the same form as the one
// GetSettingArray puts in the field.
void CRangedMeter::notifySetting(double angle)
{
    CAttribute::notifySettings(
        QJsonArray{QJsonObject{{QStringLiteral("id"), kValueId}, {QStringLiteral("value"), readingText(angle)}}});
}

// ---- centre-zero and plain meters ----

CFixedMeter::CFixedMeter(CSVGObj *owner, bool centreZero) : CMeter(owner), m_bCentreZero(centreZero)
{
    // With zero in the middle of the scale the needle has to start there, otherwise at the left
    // end. updateSVG uses the mode only in its first run, so it is set here.
    m_nInitMode = centreZero ? 1 : 0;
}

QString CFixedMeter::getSVG()
{
    // Seven labels stand 17 degrees apart, one at each long tick. The first and last must agree
    // with the spans and offsets passed to readingOf and angleOf in this class.
    if (m_bCentreZero)
        return meterTemplate(214.139, 209.372, QStringLiteral("G"), {"-30", "-20", "-10", "0", "10", "20", "30"}, {});
    return meterTemplate(212.713, 207.87, QString(), {"0", "1", "2", "3", "4", "5", "6"}, {});
}

bool CFixedMeter::GetSettingArray(QJsonArray &out)
{
    // Spans 60 from -30 and 6 from 0 are the two scales. With the cut at 0.1, readings closer to
    // zero than that show as 0.0.
    const double r = m_bCentreZero ? readingOf(getNeedleAngle(), 60, -30) : readingOf(getNeedleAngle(), 6, 0);
    out.append(CBaseObject::GetSettingJsonInput(kValueId, QStringLiteral("IDS_PHYSICAL_METER_VALUE"), fixed(r, 1, 0.1),
                                                QStringLiteral("float"), m_bCentreZero ? QStringLiteral("-30") : QStringLiteral("0"),
                                                m_bCentreZero ? QStringLiteral("30") : QStringLiteral("6"), QString()));
    return true;
}

bool CFixedMeter::SetSettingArray(QMap<QString, QString> &settings, bool, bool)
{
    if (settings.contains(kValueId)) {
        const double v = panelNumber(settings.value(kValueId));
        const double a = m_bCentreZero ? angleOf(v, 60, -30) : angleOf(v, 6, 0);
        if (std::isfinite(a)) {
            // As in the ranged meters, m_dAngle takes the typed value unlimited while the needle
            // stops at the end of the scale.
            m_dAngle = a;
            setNeedleAngle(m_dAngle);
        }
    }
    return true;
}

void CFixedMeter::notifySetting(double angle)
{
    // The angle passed in is the one updateSVG has just limited, so the reading sent stays within
    // the scale.
    const double r = m_bCentreZero ? readingOf(angle, 60, -30) : readingOf(angle, 6, 0);
    CAttribute::notifySettings(
        QJsonArray{QJsonObject{{QStringLiteral("id"), kValueId}, {QStringLiteral("value"), fixed(r, 2, 0)}}});
}

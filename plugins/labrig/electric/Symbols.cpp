// The symbols of circuit diagrams: labelled, state and static symbols.

#include "plugins/labrig/electric/Symbols.h"

#include "plugins/labrig/base/ApparatusRegistry.h"
#include "plugins/labrig/base/TemplateMarkup.h"

#include <framework/BaseObject.h>
#include <framework/BoundedStream.h>
#include <framework/JsonUtil.h>

#include <svgobj/SVGBaseUndoCmd.h>
#include <svgobj/SVGObj.h>
#include <svgobj/SvgNode.h>

#include <QDataStream>
#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QJsonArray>
#include <QJsonObject>

#include <algorithm>
#include <cmath>

using namespace TemplateMarkup;

namespace {

// Each line ties a type number to the factory that builds its class, and the objects are
// constructed during static initialisation. The numbers recur further down: staticTemplate picks
// markup by them and the getPropName overrides test 704, 705 and 712, so renumbering a symbol
// means changing those places together.
const CApparatusRegistration batteryRegistration(700, &createApparatus<CBatteryImage>);
const CApparatusRegistration packRegistration(701, &createApparatus<CBatteryPackImage>);
const CApparatusRegistration twoWayRegistration(702, &createApparatus<CBilateralSwitchImage>);
const CApparatusRegistration switchRegistration(703, &createApparatus<CSwitchImage>);
const CApparatusRegistration lampRegistration(704, &createApparatus<CLampImage>);
const CApparatusRegistration bellRegistration(705, &createApparatus<CRingImage>);
const CApparatusRegistration dcMotorRegistration(706, &createApparatus<CDCMotorImage>);
const CApparatusRegistration acMotorRegistration(707, &createApparatus<CACMotorImage>);
const CApparatusRegistration ammeterRegistration(708, &createApparatus<CAmmeterImage>);
const CApparatusRegistration voltmeterRegistration(709, &createApparatus<CVoltmeterImage>);
const CApparatusRegistration resistorRegistration(710, &createApparatus<CResistanceImage>);
const CApparatusRegistration rheostatRegistration(711, &createApparatus<CSlideRhostImage>);
const CApparatusRegistration earthRegistration(712, &createApparatus<CEarthWireImage>);
const CApparatusRegistration capacitorRegistration(713, &createApparatus<CCapacitanceImage>);
const CApparatusRegistration speakerRegistration(714, &createApparatus<CSpeakerImage>);

// The setting ids are a contract between GetSettingArray, which publishes an entry under the id,
// and SetSettingArray, which looks for the same key in the incoming map. kLabelNode must equal the
// id written by labelNode, or the label is never found and stays unmanaged.
const QString kTextId = QStringLiteral("idTextContent");
const QString kTextColourId = QStringLiteral("idTextColor");
const QString kSliderId = QStringLiteral("idPosValue");
const QString kSwitchStateId = QStringLiteral("idSwitchState");
const QString kSwitchConnectedId = QStringLiteral("idSwitchIsConnected");
const QString kBellId = QStringLiteral("idBellIsRinging");
const QString kLabelNode = QStringLiteral("textInput");
const QString kWireColourLabel = QStringLiteral("IDS_SVG_PHYSICAL_WIRE_COLOR");
const QString kColourLabel = QStringLiteral("IDS_SVG_PHYSICAL_COLOR");
const QString kStroke = QStringLiteral("fill=\"none\" stroke=\"#000000\" stroke-width=\"1.5\"");

// The match is exact and case-sensitive: "true" and "1" are on, while "True", "yes" or an empty
// text count as off.
bool isOn(const QString &text)
{
    return text == QLatin1String("true") || text == QLatin1String("1");
}

// Width and height go both into the pixel size and into a view box starting at 0 0, so one
// template unit is one pixel. The element is left open; the caller appends the closing tag.
QString svgOpen(double w, double h)
{
    return QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%1px\" height=\"%2px\" viewBox=\"0 0 %1 %2\">")
        .arg(w)
        .arg(h);
}

// The baseline at y = -10 lies above the view box that svgOpen starts at 0. The text gets its room
// only when initLabel extends the canvas upwards by m_dLabelSpace.
QString labelNode(double x, const QString &text)
{
    return QStringLiteral("<text id=\"textInput\" x=\"%1\" y=\"-10\" fill=\"#2E3192\" font-family=\"Arial-BoldMT, Arial\" "
                          "font-weight=\"bold\" font-size=\"10\">%2</text>")
        .arg(x)
        .arg(text);
}

// A non-empty id is inserted with its own trailing space, so the attribute after it stays separate
// and an unnamed line gets no stray text. Lines that are later moved or hidden need an id here.
QString line(double x1, double y1, double x2, double y2, const QString &id = QString())
{
    return QStringLiteral("<line %1x1=\"%2\" y1=\"%3\" x2=\"%4\" y2=\"%5\" %6/>")
        .arg(id.isEmpty() ? QString() : QStringLiteral("id=\"%1\" ").arg(id))
        .arg(x1)
        .arg(y1)
        .arg(x2)
        .arg(y2)
        .arg(kStroke);
}

// The radius runs to the middle of the 1.5 wide stroke, so the ink reaches 0.75 further out; a
// lead that ends at cx - r therefore meets the ring without a gap.
QString circle(double cx, double cy, double r, const QString &fill = QStringLiteral("none"))
{
    return QStringLiteral("<circle cx=\"%1\" cy=\"%2\" r=\"%3\" fill=\"%4\" stroke=\"#000000\" stroke-width=\"1.5\"/>")
        .arg(cx)
        .arg(cy)
        .arg(r)
        .arg(fill);
}

// A meter or a motor: a circle with its letter and two leads.
QString lettered(double w, double h, const QString &letter, const QString &extra = QString())
{
    // The radius leaves room for the stroke at the top and bottom edges. For 43 by 30 it is 13.5
    // about (21.5, 15), so the leads run from 0 to 8 and from 35 to 43, and the ink stops 0.75
    // short of the edge.
    const double cx = w / 2, cy = h / 2, r = h / 2 - 1.5;
    return svgOpen(w, h) + line(0, cy, cx - r, cy) + line(cx + r, cy, w, cy) + circle(cx, cy, r)
           + QStringLiteral("<text x=\"%1\" y=\"%2\" fill=\"#000000\" font-family=\"Arial-BoldMT, Arial\" font-weight=\"bold\" font-size=\"14\" "
                            "text-anchor=\"middle\">%3</text>")
                 .arg(cx)
                 .arg(cy + 5)
                 .arg(letter)
           + extra + QStringLiteral("</svg>");
}

// Serves the symbols that have neither label nor state. A type without a case gives an empty
// string, so a new static symbol needs a case here as well as its registration.
QString staticTemplate(int type)
{
    switch (type) {
    case 704: // lamp: a circle with a cross
        // The cross ends on the ring: 15 times cos 45 degrees is about 10.6, which gives 39 - 10.6
        // = 28.4 and 16 - 10.6 = 5.4 for the upper left end. The circle is written out instead of
        // using circle() because it carries an id.
        return svgOpen(78, 32) + line(0, 16, 23, 16) + line(55, 16, 78, 16)
               + QStringLiteral("<circle id=\"lamp\" cx=\"39\" cy=\"16\" r=\"15\" fill=\"#FFFFFF\" stroke=\"#000000\" "
                                "stroke-width=\"1.5\"/>")
               + line(28.4, 5.4, 49.6, 26.6) + line(49.6, 5.4, 28.4, 26.6) + QStringLiteral("</svg>");
    case 706:
        return lettered(43, 30, QStringLiteral("M"));
    case 707:
        // The wave under the letter goes from x = 15 to 28, centred on 21.5, half the width. The
        // "t" command mirrors the previous control point, so the first half rises and the second
        // dips.
        return lettered(43, 31, QStringLiteral("M"),
                        QStringLiteral("<path d=\"M15,25 q3.25,-3 6.5,0 t6.5,0\" %1/>").arg(kStroke));
    case 708:
        return lettered(45, 31, QStringLiteral("A"));
    case 709:
        return lettered(45, 31, QStringLiteral("V"));
    case 712: // earth: a lead down to three bars
        return svgOpen(20, 28) + line(10, 0, 10, 16) + line(1, 16, 19, 16) + line(4, 21, 16, 21) + line(7, 26, 13, 26)
               + QStringLiteral("</svg>");
    case 714: // loudspeaker: a box and its cone
        return svgOpen(23, 40)
               + QStringLiteral("<rect x=\"1\" y=\"13\" width=\"8\" height=\"14\" %1/>"
                                "<path d=\"M9,13 L21,2 L21,38 L9,27\" %1/>")
                     .arg(kStroke)
               + QStringLiteral("</svg>");
    default:
        return QString();
    }
}

} // namespace

// ---- labelled symbols ----

CImageTextBasic::CImageTextBasic(CSVGObj *owner) : CSVGBase(owner, true)
{
}

CImageTextBasic::~CImageTextBasic() = default;

// The base has no drawing of its own; a labelled symbol overrides this with a template that
// contains the label node.
QString CImageTextBasic::getSVG()
{
    return QString();
}

int CImageTextBasic::svgTypeId() const
{
    return 0;
}

// The text and colour precede the base part, and load reads them in that same order, so the
// sequence is part of the stored format. The base part is not written once the stream has failed.
bool CImageTextBasic::save(QDataStream &stream)
{
    stream << m_strText << m_clrText;
    return stream.status() == QDataStream::Ok && CSVGBase::save(stream);
}

bool CImageTextBasic::load(QDataStream &stream)
{
    // Nothing is taken unless the whole part reads.
    QString text;
    QColor colour;
    if (!BoundedStream::readString(stream, text) || !BoundedStream::readColor(stream, colour))
        return false;
    if (!CSVGBase::load(stream))
        return false;
    // Assigned only after the base has loaded, so the stored label wins over anything the base
    // load does to these members. updateLabel then carries both into the node and refits the
    // canvas.
    m_strText = text;
    m_clrText = colour;
    updateLabel();
    return true;
}

// Same content as the stream form, but keyed by name, so order does not matter. The colour is
// stored as a JSON object through the variant conversion, and loadJson reverses it.
bool CImageTextBasic::saveJson(QJsonObject &json)
{
    json.insert(QStringLiteral("ImageTextBasic_text"), m_strText);
    json.insert(QStringLiteral("ImageTextBasic_textClr"), GetJsonUtil()->variantToJson(QVariant(m_clrText)));
    return CSVGBase::saveJson(json);
}

// More lenient than the stream form: a missing text key reads as an empty string, and a value that
// does not convert to QColor leaves an invalid colour. Only the base part can make the load fail,
// and then the current label is kept.
bool CImageTextBasic::loadJson(QJsonObject &json)
{
    const QString text = json.value(QStringLiteral("ImageTextBasic_text")).toString();
    const QVariant colour = GetJsonUtil()->jsonToVariant(json.value(QStringLiteral("ImageTextBasic_textClr")).toObject());
    QColor clr;
    if (colour.canConvert<QColor>())
        clr = colour.value<QColor>();
    if (!CSVGBase::loadJson(json))
        return false;
    m_strText = text;
    m_clrText = clr;
    updateLabel();
    return true;
}

// Id 2804 takes a snapshot of the label and 2805 puts it back; other ids are left to the base
// class. The base runs first in each case and its result is returned, whatever happens to the
// label. Only the restore needs updateLabel, since the snapshot changes nothing visible.
bool CImageTextBasic::SetAttribute(int id, QDataStream &stream, bool bRecord, bool bUndo)
{
    const bool done = CSVGBase::SetAttribute(id, stream, bRecord, bUndo);
    if (id == 2804) {
        m_strTextSaved = m_strText;
        m_clrTextSaved = m_clrText;
    } else if (id == 2805) {
        m_strText = m_strTextSaved;
        m_clrText = m_clrTextSaved;
        updateLabel();
    }
    return done;
}

bool CImageTextBasic::loadSVG(bool bLoad)
{
    // The base call comes first because initLabel looks up the label node and view box of the
    // loaded drawing. The label is set up whatever the base reports, but that result is what the
    // caller gets.
    const bool result = CSVGBase::loadSVG(bLoad);
    initLabel(false);
    return result;
}

double CImageTextBasic::measureText() const
{
    // Where the label's own face is missing, its metric twin measures it.
    QFont font(QStringLiteral("Arial-BoldMT"), m_nFontSize, -1, false);
    // This list replaces the family given to the constructor. Qt tries the names in order, so the
    // first one installed decides the width.
    font.setFamilies({QStringLiteral("Arial-BoldMT"), QStringLiteral("Arial"), QStringLiteral("Liberation Sans")});
    // Measured at 96 dpi whatever the screen: the canvas must not depend on it.
    static const QImage device = [] {
        // 3780 dots per metre times 0.0254 is about 96 dots per inch. The font size is in points,
        // so the resolution matters: 12 points come to 16 pixels here. The one-pixel image is
        // never drawn on, only asked for its resolution, and is built once.
        QImage image(1, 1, QImage::Format_ARGB32_Premultiplied);
        image.setDotsPerMeterX(3780);
        image.setDotsPerMeterY(3780);
        return image;
    }();
    const double width = QFontMetricsF(font, &device).horizontalAdvance(m_strText);
    // A width that is not finite becomes 0, which keeps it out of the canvas arithmetic in
    // updateLabel and updateSVG.
    return std::isfinite(width) ? width : 0;
}

// Does its main work once: while m_dLabelSpace is not 0 it takes text and colour from the
// template's label, measures the text and adds the space above the drawing. It then zeroes
// m_dLabelSpace, so later calls merely reset m_rcSymbol to the current view box and leave an
// edited label alone.
void CImageTextBasic::initLabel(bool fit)
{
    QZoSvgNode *label = m_pSvgDoc->namedNode(kLabelNode);
    if (m_dLabelSpace != 0 && label) {
        QBrush brush = label->fill();
        m_clrText = brush.color();
        m_strText = label->attribute(QStringLiteral("value"));
        label->setFill(QBrush(m_clrText, Qt::SolidPattern));
        m_dTextWidth = measureText();
    }
    const QRectF vb = m_pSvgDoc->viewBox();
    // Taken before the canvas is adjusted, so the label space is added by hand. With a view box of
    // 0 0 28 28 and a space of 20 the rectangle runs from (0, -20) to (28, 28).
    m_rcSymbol = QRectF(QPointF(vb.left(), vb.top() - m_dLabelSpace), vb.bottomRight());
    if (m_dLabelSpace != 0)
        adjustSvgPosition(QPointF(0, -m_dLabelSpace), 0, m_dLabelSpace, fit);
    m_dLabelSpace = 0;
}

// Pushes the members into the label node and fits the canvas to them. Without a label node it
// returns early; the members keep their values but nothing is redrawn.
void CImageTextBasic::updateLabel()
{
    QZoSvgNode *label = m_pSvgDoc->namedNode(kLabelNode);
    if (!label)
        return;
    label->setFill(QBrush(m_clrText, Qt::SolidPattern));
    label->setAttribute(QStringLiteral("value"), m_strText);
    m_dTextWidth = measureText();
    const double x = label->numAttribute(QStringLiteral("x"), 0);
    // The symbol's own right edge is the lower limit, so a short text never cuts into the drawing.
    // With the label at x = 0, a symbol edge of 28 and a text 40 wide, a view box ending at 28
    // grows by 12; a later text 15 wide gives -12 and shrinks it back.
    const double right = std::max(x + m_dTextWidth, m_rcSymbol.right());
    const double change = right - m_pSvgDoc->viewBox().right();
    if (std::isfinite(change))
        adjustSvgPosition(QPointF(0, 0), change, 0, true);
    if (m_pOwner) {
        m_pOwner->notifyOutlineRegionChanged();
        m_pOwner->update();
    }
}

// Changes the text and its node but neither measures nor resizes. Whether the ohm sign counts
// towards the canvas depends on when the caller runs this relative to the measuring.
void CImageTextBasic::setOhmLabel()
{
    m_strText = QStringLiteral("10\u03A9");
    if (QZoSvgNode *label = m_pSvgDoc->namedNode(kLabelNode))
        label->setAttribute(QStringLiteral("value"), m_strText);
}

// The colour is sent as #AARRGGBB so that its alpha survives the round trip; SetSettingArray hands
// the returned text to QColor, which reads the same form.
bool CImageTextBasic::GetSettingArray(QJsonArray &out)
{
    out.append(CBaseObject::GetSettingJsonInput(kTextId, QStringLiteral("IDS_PHYSICSOBJ_TEXT_CONTENT"), m_strText,
                                                QStringLiteral("text"), QString(), QString(), QString()));
    out.append(CBaseObject::GetSettingJsonColorPicker(kTextColourId, QStringLiteral("IDS_LABEL_TEXT_COLOR"),
                                                      m_clrText.name(QColor::HexArgb)));
    return true;
}

// Keys that are absent leave their property alone, so a partial map is fine. Each value is packed
// into a byte array because SetAttribute reads from a stream; that way the change carries the
// caller's record and undo flags. The result is true whatever SetAttribute returns.
bool CImageTextBasic::SetSettingArray(QMap<QString, QString> &settings, bool bRecord, bool bUndo)
{
    if (settings.contains(kTextId)) {
        QByteArray bytes;
        {
            // The inner scope ends the writing stream before the same bytes are opened for
            // reading.
            QDataStream out(&bytes, QIODevice::WriteOnly);
            out << settings.value(kTextId);
        }
        QDataStream in(bytes);
        SetAttribute(kTextProp, in, bRecord, bUndo);
    }
    if (settings.contains(kTextColourId)) {
        QByteArray bytes;
        {
            QDataStream out(&bytes, QIODevice::WriteOnly);
            out << QColor(settings.value(kTextColourId));
        }
        QDataStream in(bytes);
        SetAttribute(kColourProp, in, bRecord, bUndo);
    }
    return true;
}

// A plain labelled symbol has no part that follows a control, so a drag is reported as not
// handled. The slide rheostat overrides this.
bool CImageTextBasic::updateSVG(QZoSvgNode *, QPointF, bool)
{
    return false;
}

// Writes the bare value with no type tag, so the reader must know from the id whether a string or
// a colour follows. Ids other than the label's two go to the base class.
bool CImageTextBasic::getInnerProperty(int id, QDataStream &out)
{
    if (id == m_nTextPropId) {
        out << m_strText;
        return true;
    }
    if (id == m_nColorPropId) {
        out << m_clrText;
        return true;
    }
    return CSVGBase::getInnerProperty(id, out);
}

bool CImageTextBasic::setInnerProperty(int id, QDataStream &in, bool bRecord, bool bUndo)
{
    if (id == m_nTextPropId) {
        QString text;
        // The value is read completely before anything else happens, so a bad stream leaves the
        // label, the undo stack and the recording untouched.
        if (!BoundedStream::readString(in, text))
            return false;
        // The undo command needs the old text as well as the new one, so it has to be built before
        // m_strText is overwritten below.
        if (bUndo) {
            auto *cmd = new CSVGBaseUndoCmd(this, m_nTextRecordId, nullptr, true);
            cmd->setString(m_strText, text);
            addUndoRedo(cmd);
        }
        // The recorded bytes hold the new text in the form that readString has just taken it from,
        // and they go out under the record id, not the property id. Recording needs an owner; the
        // assignment below does not.
        if (bRecord && m_pOwner) {
            QByteArray bytes;
            {
                QDataStream out(&bytes, QIODevice::WriteOnly);
                out << text;
            }
            m_pOwner->RecordAction(m_nTextRecordId, bytes);
        }
        m_strText = text;
        updateLabel();
        return true;
    }
    if (id == m_nColorPropId) {
        QColor colour;
        if (!BoundedStream::readColor(in, colour))
            return false;
        // Same order as for the text: read, undo with old and new colour, record, assign, refresh.
        // Moving the assignment up would make the undo command store the new colour twice.
        if (bUndo) {
            auto *cmd = new CSVGBaseUndoCmd(this, m_nColorRecordId, nullptr, true);
            cmd->setColor(m_clrText, colour);
            addUndoRedo(cmd);
        }
        if (bRecord)
            RecordColor(colour, m_nColorRecordId);
        m_clrText = colour;
        updateLabel();
        return true;
    }
    return CSVGBase::setInnerProperty(id, in, bRecord, bUndo);
}

// Each item pairs a property id with the record id that setInnerProperty uses for its undo command
// and its recording, so the two places must keep the same pairs.
void CImageTextBasic::initSpecialPropItems()
{
    m_propItems.append(new CSVGPropItem(m_nColorPropId, QStringLiteral("IDS_SVG_PHYSICAL_TEXT_COLOR"), m_nColorRecordId,
                                        DT_COLOR, nullptr, true));
    m_propItems.append(new CSVGPropItem(m_nTextPropId, QStringLiteral("IDS_SVG_PHYSICAL_WRITING"), m_nTextRecordId,
                                        DT_STRING, nullptr, true));
}

QString CImageTextBasic::getPropName(int id)
{
    return id == 5002 ? kWireColourLabel : CSVGBase::getPropName(id);
}

// The long thin plate spans y 4 to 24 and the short thick one 9 to 19, both centred on the leads
// at 14. The label in the template is also the starting text, because initLabel copies it into
// m_strText.
QString CBatteryImage::getSVG()
{
    return svgOpen(28, 28) + labelNode(0, QStringLiteral("1.5V")) + line(0, 14, 11, 14) + line(11, 4, 11, 24)
           + QStringLiteral("<line x1=\"17\" y1=\"9\" x2=\"17\" y2=\"19\" fill=\"none\" stroke=\"#000000\" "
                            "stroke-width=\"3\"/>")
           + line(17, 14, 28, 14) + QStringLiteral("</svg>");
}

QString CBatteryPackImage::getSVG()
{
    // Two cells joined by a dashed line from 19 to 29, which stands between the short plate at 17
    // and the long plate at 31. The label starts at x = 5, and updateLabel adds that offset to the
    // text width.
    return svgOpen(48, 25) + labelNode(5, QStringLiteral("3.0V")) + line(0, 12.5, 11, 12.5) + line(11, 3, 11, 22)
           + QStringLiteral("<line x1=\"17\" y1=\"8\" x2=\"17\" y2=\"17\" fill=\"none\" stroke=\"#000000\" "
                            "stroke-width=\"3\"/>")
           + QStringLiteral("<line x1=\"19\" y1=\"12.5\" x2=\"29\" y2=\"12.5\" fill=\"none\" stroke=\"#000000\" "
                            "stroke-width=\"1.5\" stroke-dasharray=\"2 2\"/>")
           + line(31, 3, 31, 22)
           + QStringLiteral("<line x1=\"37\" y1=\"8\" x2=\"37\" y2=\"17\" fill=\"none\" stroke=\"#000000\" "
                            "stroke-width=\"3\"/>")
           + line(37, 12.5, 48, 12.5) + QStringLiteral("</svg>");
}

QString CResistanceImage::getSVG()
{
    // The label says just "10" because loadSVG adds the ohm sign afterwards. The box covers 18 to
    // 53, exactly where the two leads stop.
    return svgOpen(71, 20) + labelNode(1, QStringLiteral("10")) + line(0, 10, 18, 10)
           + QStringLiteral("<rect x=\"18\" y=\"3\" width=\"35\" height=\"14\" %1/>").arg(kStroke) + line(53, 10, 71, 10)
           + QStringLiteral("</svg>");
}

bool CResistanceImage::loadSVG(bool bLoad)
{
    // The canvas was measured for "10".
    const bool result = CImageTextBasic::loadSVG(bLoad);
    // Has to follow the base load: initLabel copies the node's "10" into m_strText and would
    // overwrite the ohm text if this ran first.
    setOhmLabel();
    return result;
}

QString CCapacitanceImage::getSVG()
{
    return svgOpen(50, 30) + labelNode(1, QStringLiteral("10uF")) + line(0, 15, 21, 15) + line(21, 3, 21, 27)
           + line(29, 3, 29, 27) + line(29, 15, 50, 15) + QStringLiteral("</svg>");
}

// ---- slide rheostat symbol ----

QString CSlideRhostImage::getSVG()
{
    // The three arrow lines meet at the tip x = 38.327, and line_1 starts at the same x. updateSVG
    // adds one delta to these ends, which keeps arrow and wire joined; it finds them by id, so the
    // ids must not change.
    return svgOpen(80, 31) + labelNode(15, QStringLiteral("10"))
           + QStringLiteral("<rect id=\"rect\" x=\"20\" y=\"14\" width=\"40\" height=\"12\" %1/>").arg(kStroke)
           + line(2.463, 20, 20, 20, QStringLiteral("line_x1")) + line(60, 20, 77.537, 20, QStringLiteral("line_x2"))
           + line(38.327, 1.417, 38.327, 11.948, QStringLiteral("line_arrow1"))
           + line(35.327, 7.948, 38.327, 11.948, QStringLiteral("line_arrow2"))
           + line(41.327, 7.948, 38.327, 11.948, QStringLiteral("line_arrow3"))
           + line(38.327, 1.417, 77.198, 1.417, QStringLiteral("line_1")) + line(77.198, 1.417, 77.198, 20)
           + roundControl(QStringLiteral("control_1"), 34.627, -2.383, 9, QStringLiteral("x_from=\"15.136\" x_to=\"55.094\""))
           + QStringLiteral("</svg>");
}

bool CSlideRhostImage::loadSVG(bool bLoad)
{
    // Goes straight to CSVGBase, skipping the labelled symbol's loadSVG, so initLabel has not run
    // yet. The ohm text can thus be placed in the node first, and the initLabel call inside
    // updateSVG then reads and measures it.
    const bool result = CSVGBase::loadSVG(bLoad);
    setOhmLabel();
    // The first layout measures the canvas with the ohm sign and reports the slider once.
    const QList<QZoSvgNode *> controls = m_controlPoints;
    // A zero delta moves nothing but runs the whole layout. The loop walks a copy of the list, so
    // it does not depend on m_controlPoints staying unchanged while updateSVG refreshes the
    // control points.
    for (QZoSvgNode *control : controls)
        updateSVG(control, QPointF(0, 0), false);
    return result;
}

// Shifts the arrow with the slider, refits the canvas to drawing and label, refreshes control
// points and outline, and finally reports the new position. A null control is refused; a control
// other than control_1 gets the layout without the shift or the report.
bool CSlideRhostImage::updateSVG(QZoSvgNode *control, QPointF delta, bool fit)
{
    if (!control)
        return false;
    // Adds d to one attribute. A missing node or a delta that is not finite is skipped, so a bad
    // value never reaches the drawing.
    auto grow = [this](const QString &id, const char *name, double d) {
        QZoSvgNode *n = m_pSvgDoc->namedNode(id);
        if (n && std::isfinite(d))
            n->setNumAttribute(QLatin1String(name), n->numAttribute(QLatin1String(name)) + d);
    };
    auto num = [this](const QString &id, const char *name) {
        QZoSvgNode *n = m_pSvgDoc->namedNode(id);
        return n ? n->numAttribute(QLatin1String(name)) : 0.0;
    };
    const bool slider = control->id() == QLatin1String("control_1");
    if (slider) {
        grow(QStringLiteral("line_1"), "x1", delta.x());
        // Only the left end of the top wire follows the slider; its right end is tied to the end
        // of the right lead, x = 77.537 in the template.
        if (QZoSvgNode *wire = m_pSvgDoc->namedNode(QStringLiteral("line_1")))
            wire->setNumAttribute(QStringLiteral("x2"), num(QStringLiteral("line_x2"), "x2"));
        for (const char *arrow : {"line_arrow1", "line_arrow2", "line_arrow3"}) {
            grow(QLatin1String(arrow), "x1", delta.x());
            grow(QLatin1String(arrow), "x2", delta.x());
        }
    }
    initLabel(fit);
    const double g = std::max(num(QStringLiteral("line_1"), "x2"), num(QStringLiteral("line_x2"), "x2"));
    double change = 0;
    if (QZoSvgNode *label = m_pSvgDoc->namedNode(kLabelNode)) {
        m_dTextWidth = measureText();
        // The canvas ends at the drawing or the text, whichever reaches further right. With g =
        // 77.537, the label at 15 and a text 20 wide, the text ends at 35, so a view box ending at
        // 80 changes by -2.463.
        change = std::max(g, label->numAttribute(QStringLiteral("x"), 0) + m_dTextWidth) - m_pSvgDoc->viewBox().right();
    }
    // initLabel has just set m_rcSymbol to the whole view box, which may have been widened for a
    // long text. Putting back the drawing's own edge lets updateLabel shrink the canvas again when
    // the text gets shorter.
    m_rcSymbol.setRight(g);
    if (std::isfinite(change))
        resizeSVG(change, 0, fit);
    updateAllControlPoints();
    updateOutlineRegion();
    if (m_pOwner) {
        m_pOwner->notifyOutlineRegionChanged();
        m_pOwner->update();
    }
    // A move made through setControlValue is not reported, so a value that came from the settings
    // is not echoed back to them. Drags and the first layout are reported.
    if (slider && !m_bSettingByCode)
        notifySetting();
    return true;
}

// Gives the control's x as text relative to its drag limits, or "0" if there is no control. The
// cast is there because the limit getters are not const.
QString CSlideRhostImage::sliderPercent() const
{
    QZoSvgNode *control = m_pSvgDoc->namedNode(QStringLiteral("control_1"));
    if (!control)
        return QStringLiteral("0");
    auto *self = const_cast<CSlideRhostImage *>(this);
    return rangeValueText(control->numAttribute(QStringLiteral("x")), self->getXMin(control), self->getXMax(control));
}

void CSlideRhostImage::notifySetting()
{
    CAttribute::notifySettings(
        QJsonArray{QJsonObject{{QStringLiteral("id"), kSliderId}, {QStringLiteral("value"), sliderPercent()}}});
}

// x is a coordinate in the drawing, not a percentage, and no range is applied here. A missing
// control or a value that is not finite is ignored.
void CSlideRhostImage::setControlValue(double x)
{
    QZoSvgNode *control = m_pSvgDoc->namedNode(QStringLiteral("control_1"));
    if (!control || !std::isfinite(x))
        return;
    const double old = control->numAttribute(QStringLiteral("x"));
    control->setNumAttribute(QStringLiteral("x"), x);
    m_bSettingByCode = true;
    // The control has already been moved, so the arrow gets the difference. From 34.627 to 40 the
    // delta is 5.373, and the arrow tip goes from 38.327 to 43.7.
    updateSVG(control, QPointF(x - old, 0), true);
    m_bSettingByCode = false;
}

bool CSlideRhostImage::GetSettingArray(QJsonArray &out)
{
    CImageTextBasic::GetSettingArray(out);
    out.append(CBaseObject::GetSettingJsonInput(kSliderId, QStringLiteral("IDS_PHYSICSOBJ_SLIDER_POS"), sliderPercent(),
                                                QStringLiteral("int"), QStringLiteral("0"), QStringLiteral("100"),
                                                QString()));
    return true;
}

// Handles text and colour first, then turns the slider text into a coordinate between the
// control's limits. This is the inverse of sliderPercent, so both must use the same pair of
// limits.
bool CSlideRhostImage::SetSettingArray(QMap<QString, QString> &settings, bool bRecord, bool bUndo)
{
    CImageTextBasic::SetSettingArray(settings, bRecord, bUndo);
    if (settings.contains(kSliderId)) {
        if (QZoSvgNode *control = m_pSvgDoc->namedNode(QStringLiteral("control_1")))
            setControlValue(rangeValueFromText(settings.value(kSliderId), getXMin(control), getXMax(control)));
    }
    return true;
}

bool CSlideRhostImage::SetAttribute(int id, QDataStream &stream, bool bRecord, bool bUndo)
{
    const bool done = CImageTextBasic::SetAttribute(id, stream, bRecord, bUndo);
    // Adds the slider's x to the label snapshot that the parent takes and restores under the same
    // two ids. The restore goes through setControlValue, so the arrow moves along and no setting
    // is reported.
    if (id == 2804) {
        QZoSvgNode *control = m_pSvgDoc->namedNode(QStringLiteral("control_1"));
        m_dSavedX = control ? control->numAttribute(QStringLiteral("x")) : 0;
    } else if (id == 2805) {
        setControlValue(m_dSavedX);
    }
    return done;
}

// ---- state symbols ----

CStateSymbol::CStateSymbol(CSVGObj *owner, int attributeId) : CAttribute(owner), m_nAttributeId(attributeId)
{
}

// Saves the state on 2804 and restores it on 2805 for the state symbols. The item is a copy
// fetched after the base call, and a missing attribute yields a default one.
bool CStateSymbol::SetAttribute(int id, QDataStream &stream, bool bRecord, bool bUndo)
{
    const bool done = CAttribute::SetAttribute(id, stream, bRecord, bUndo);
    const AttributeItem item = m_attributes.value(m_nAttributeId);
    if (id == 2804) {
        m_nSavedState = item.nValue;
        m_bSavedRinging = item.bValue;
    } else if (id == 2805) {
        QByteArray bytes;
        {
            QDataStream out(&bytes, QIODevice::WriteOnly);
            // The stored type decides which saved member is written: a bool for the bell, an int
            // for the switches. The stream must carry exactly the type the attribute expects.
            if (item.nDataType == DT_BOOL)
                out << m_bSavedRinging;
            else
                out << m_nSavedState;
        }
        setAttributeValue(m_nAttributeId, bytes, false, false);
    }
    return done;
}

QString CStateSymbol::getPropName(int id)
{
    if (id == 5002)
        return svgTypeId() == 705 ? kColourLabel : kWireColourLabel;
    return CAttribute::getPropName(id);
}

CBilateralSwitchImage::CBilateralSwitchImage(CSVGObj *owner) : CStateSymbol(owner, kState)
{
    // State 0 is the level blade that touches neither contact, so a restore with no snapshot
    // before it leaves the switch disconnected.
    m_nSavedState = 0;
}

QString CBilateralSwitchImage::getSVG()
{
    // The three blades start at one point, 23.697, which is the pivot's centre 19.988 plus its
    // radius 3.709. The markup contains all three at once; applyIntAttributes leaves one visible.
    return svgOpen(60, 28) + line(0, 14.156, 16.279, 14.156) + circle(19.988, 14.156, 3.709)
           + QStringLiteral("<g>%1</g><g>%2</g><g>%3</g>")
                 .arg(line(23.697, 14.156, 40, 8.265, QStringLiteral("line_1")),
                      line(23.697, 14.156, 40, 14.156, QStringLiteral("line_2")),
                      line(23.697, 14.156, 40, 19.75, QStringLiteral("line_3")))
           + circle(37.988, 5.156, 3.709) + circle(37.988, 23.156, 3.709) + line(41.697, 5.156, 60, 5.156)
           + line(41.697, 23.156, 60, 23.156) + QStringLiteral("</svg>");
}

void CBilateralSwitchImage::initAttributes()
{
    addAttribute(kState, DT_INT, QStringLiteral("IDS_SVG_PHYSICAL_SWITCH_STACE"), QColor(0, 0, 0, 255), false, 1);
}

QByteArray CBilateralSwitchImage::getIntPropExtra()
{
    QByteArray extra;
    QDataStream out(&extra, QIODevice::WriteOnly);
    // The leading 3 is the number of labels that follow, and a label's position is its state: 0
    // disconnected, 1 up, 2 down. A new state needs the count, a label and a blade in
    // applyIntAttributes.
    out << qint32(3) << qint32(0) << QStringLiteral("IDS_SVG_PHYSICAL_DISCONNECT") << QStringLiteral("IDS_SVG_PHYSICAL_CLOSEUP")
        << QStringLiteral("IDS_SVG_PHYSICAL_CLOSEDOWN");
    return extra;
}

// The blade numbers do not follow the states: state 0 shows line_2, 1 shows line_1 and 2 shows
// line_3. A state outside 0 to 2 leaves the blades as they are.
void CBilateralSwitchImage::applyIntAttributes(bool)
{
    const int state = m_attributes.value(kState).nValue;
    if (state < 0 || state > 2)
        return;
    for (int k = 0; k < 3; ++k) {
        if (QZoSvgNode *blade = node(QStringLiteral("line_%1").arg(k + 1)))
            blade->setVisible((state == 0 && k == 1) || (state == 1 && k == 0) || (state == 2 && k == 2));
    }
}

bool CBilateralSwitchImage::GetSettingArray(QJsonArray &out)
{
    // The combo index is the state itself, with no mapping, so the texts must stay in state order.
    out.append(CBaseObject::GetSettingJsonComboBox(
        kSwitchStateId, QStringLiteral("IDS_PHYSICSOBJ_SWITCHSTATE"), m_attributes.value(kState).nValue, {},
        {QStringLiteral("IDS_PHYSICSOBJ_SWITCHDISCONNECT"), QStringLiteral("IDS_PHYSICSOBJ_SWITCHCONNECTUP"),
         QStringLiteral("IDS_PHYSICSOBJ_SWITCHCONNECTDOWN")}));
    return true;
}

bool CBilateralSwitchImage::SetSettingArray(QMap<QString, QString> &settings, bool bRecord, bool bUndo)
{
    // Text that is not a number converts to 0, which is the disconnected state.
    if (settings.contains(kSwitchStateId))
        setIntAttribute(kState, settings.value(kSwitchStateId).toInt(), bRecord, bUndo);
    return true;
}

CSwitchImage::CSwitchImage(CSVGObj *owner) : CStateSymbol(owner, kState)
{
}

QString CSwitchImage::getSVG()
{
    // line_1 is the raised blade and line_2 the closed one. The closed blade ends about 3.96 from
    // the far contact's centre, inside the ring's stroke, which extends from 2.97 to 4.47, so the
    // two visibly touch.
    return svgOpen(60, 18) + line(0, 12.135, 16.147, 12.135) + circle(19.868, 12.135, 3.721)
           + line(23.191, 10.468, 37.125, 1.5, QStringLiteral("line_1")) + line(23.191, 10.468, 39.75, 8.2, QStringLiteral("line_2"))
           + circle(39.348, 12.135, 3.721) + line(43.069, 12.135, 60, 12.135) + QStringLiteral("</svg>");
}

void CSwitchImage::initAttributes()
{
    // Emptied first, so entries from an earlier call do not linger beside the state.
    m_attributes.clear();
    addAttribute(kState, DT_INT, QStringLiteral("IDS_SVG_PHYSICAL_SWITCH_STACE"), QColor(0, 0, 0, 255), false, 1);
}

QByteArray CSwitchImage::getIntPropExtra()
{
    QByteArray extra;
    QDataStream out(&extra, QIODevice::WriteOnly);
    // Two labels in state order, 0 closed and 1 open. Note the sense: the lower value is the
    // connected one.
    out << qint32(2) << qint32(0) << QStringLiteral("IDS_SVG_PHYSICAL_CLOSE") << QStringLiteral("IDS_SVG_PHYSICAL_OPEN");
    return extra;
}

// Exactly one of the two blades shows, closed for 0 and raised for 1. Other values change nothing.
void CSwitchImage::applyIntAttributes(bool)
{
    const int state = m_attributes.value(kState).nValue;
    if (state != 0 && state != 1)
        return;
    if (QZoSvgNode *raised = node(QStringLiteral("line_1")))
        raised->setVisible(state == 1);
    if (QZoSvgNode *closed = node(QStringLiteral("line_2")))
        closed->setVisible(state == 0);
}

bool CSwitchImage::GetSettingArray(QJsonArray &out)
{
    // The setting is a yes/no switch while the attribute is a number, so state 0 is reported as
    // on. SetSettingArray applies the same inversion: "true" becomes 0 and "false" becomes 1.
    out.append(CBaseObject::GetSettingJsonSwitch(kSwitchConnectedId, QStringLiteral("IDS_PHYSICSOBJ_SWITCHONOFF"),
                                                 m_attributes.value(kState).nValue == 0));
    return true;
}

bool CSwitchImage::SetSettingArray(QMap<QString, QString> &settings, bool bRecord, bool bUndo)
{
    if (settings.contains(kSwitchConnectedId))
        setIntAttribute(kState, isOn(settings.value(kSwitchConnectedId)) ? 0 : 1, bRecord, bUndo);
    return true;
}

CRingImage::CRingImage(CSVGObj *owner) : CStateSymbol(owner, kRinging)
{
}

QString CRingImage::getSVG()
{
    // Only the two arcs and the stroke above the dome are in the group "ring"; the dome and its
    // legs lie outside it and stay visible when the bell is silent.
    return svgOpen(50, 65)
           + QStringLiteral("<g id=\"ring\">%1%2%3</g>")
                 .arg(QStringLiteral("<path d=\"M13,14 q-5,-6 0,-12\" %1/>").arg(kStroke),
                      QStringLiteral("<path d=\"M37,14 q5,-6 0,-12\" %1/>").arg(kStroke), line(25, 2, 25, 12))
           + QStringLiteral("<path d=\"M7,45 A18,18 0 0 1 43,45 Z\" %1/>").arg(kStroke) + line(16, 45, 16, 65)
           + line(34, 45, 34, 65) + QStringLiteral("</svg>");
}

void CRingImage::initAttributes()
{
    m_attributes.clear();
    addAttribute(kRinging, DT_BOOL, QStringLiteral("IDS_SVG_PHYSICAL_ELECTRIC_BELL"), QColor(0, 0, 0, 255), false, 0);
}

void CRingImage::applyBoolAttributes(bool)
{
    if (QZoSvgNode *ring = node(QStringLiteral("ring")))
        ring->setVisible(m_attributes.value(kRinging).bValue);
}

bool CRingImage::GetSettingArray(QJsonArray &out)
{
    out.append(switchEntry(kBellId, QStringLiteral("IDS_PHYSICSOBJ_BELLRING"), kRinging));
    return true;
}

bool CRingImage::SetSettingArray(QMap<QString, QString> &settings, bool bRecord, bool bUndo)
{
    if (settings.contains(kBellId))
        setSwitchFromText(kRinging, settings.value(kBellId), bRecord, bUndo);
    return true;
}

// ---- static symbols ----

CStaticSymbol::CStaticSymbol(CSVGObj *owner, int type) : CSVGBase(owner, true), m_nType(type)
{
}

// The number given to the constructor is the sole difference between most static symbols'
// drawings, so it must be one that staticTemplate knows.
QString CStaticSymbol::getSVG()
{
    return staticTemplate(m_nType);
}

QString CStaticSymbol::getPropName(int id)
{
    // The lamp (704) and the earth (712) call this property the wire colour; the remaining static
    // symbols call it plain colour.
    if (id == 5002)
        return m_nType == 704 || m_nType == 712 ? kWireColourLabel : kColourLabel;
    return CSVGBase::getPropName(id);
}

CLampImage::CLampImage(CSVGObj *owner) : CStaticSymbol(owner, 704)
{
    m_bOptionA = true;
}

QString CLampImage::getPropName(int id)
{
    // Adds one name for the lamp; other ids pass to CStaticSymbol, which names 5002 itself and
    // leaves the rest to CSVGBase.
    return id == 5005 ? QStringLiteral("IDS_SVG_PHYSICAL_LIGHTCOLOR") : CStaticSymbol::getPropName(id);
}

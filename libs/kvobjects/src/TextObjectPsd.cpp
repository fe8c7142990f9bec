// CTextObject: the text of a layered picture's text layer (special property
// 108), rebuilt paragraph by paragraph and run by run.

#include "kvobjects/TextObject.h"

#include <framework/ObjectTypes.h>

#include <QIODevice>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <cmath>

namespace {

// QDataStream's QByteArray form, its length checked against the bytes left
// before anything is allocated.
bool readBoundedBytes(QDataStream &stream, QByteArray &out, int limit)
{
    // A QByteArray travels as a 32-bit length followed by its bytes. The length is read by hand so
    // that a false one can be refused before resize() asks for memory.
    quint32 length = 0;
    stream >> length;
    if (stream.status() != QDataStream::Ok)
        return false;
    // QDataStream writes this length for a null array, with no bytes after it, so the read
    // succeeds with an empty result. As a layer's attributes it is still refused later, because
    // empty text is not a JSON object.
    if (length == 0xffffffffu) {
        out.clear();
        return true;
    }
    QIODevice *device = stream.device();
    // The limit test comes before the casts to int, so a length above the int range can't turn
    // negative. bytesAvailable() catches a length that claims more than the stream holds.
    if (!device || length > quint32(limit) || qint64(length) > device->bytesAvailable())
        return false;
    out.resize(int(length));
    return stream.readRawData(out.data(), int(length)) == int(length);
}

// Reads one double and refuses NaN and infinity as well as a short stream, so the clamping and
// rounding in applyPsdLayer work on real numbers.
bool readFinite(QDataStream &stream, double &value)
{
    stream >> value;
    return stream.status() == QDataStream::Ok && std::isfinite(value);
}

// The program's alignment flags (as the text panels send them) on a paragraph.
Qt::Alignment paragraphAlignment(int flags)
{
    // The tests run from the highest priority down: any of the four justify bits wins, then
    // centre, then right. Flags 0x0006 give centre, and 0, which is also what a missing value
    // reads as, gives left.
    if (flags & (0x0008 | 0x0200 | 0x0400 | 0x0800))
        return Qt::AlignJustify;
    if (flags & 0x0004)
        return Qt::AlignHCenter;
    if (flags & 0x0002)
        return Qt::AlignRight;
    return Qt::AlignLeft;
}

// Builds one run's character format from its JSON object. Missing keys read as an empty string, 0
// or false, so an empty object gives plain black text in the document's default font.
QTextCharFormat runFormat(const QJsonObject &run)
{
    QTextCharFormat format;
    const QString family = run.value(QStringLiteral("font_family")).toString();
    if (!family.isEmpty())
        format.setFontFamily(family);
    const double size = run.value(QStringLiteral("font_pointsize")).toDouble();
    // A missing size reads as 0 and stays unset, which leaves the default font's size in force;
    // layoutJson() fills such a gap when it writes.
    if (size > 0 && size <= 10000)
        format.setFontPointSize(size);
    format.setFontWeight(run.value(QStringLiteral("font_bold")).toBool() ? QFont::Bold : QFont::Normal);
    format.setFontItalic(run.value(QStringLiteral("font_italic")).toBool());
    format.setFontUnderline(run.value(QStringLiteral("font_underline")).toBool());
    format.setFontStrikeOut(run.value(QStringLiteral("font_strikeout")).toBool());
    if (run.value(QStringLiteral("text_upper")).toBool())
        format.setFontCapitalization(QFont::AllUppercase);
    if (run.value(QStringLiteral("text_superscript")).toBool())
        format.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
    else if (run.value(QStringLiteral("text_subscript")).toBool())
        format.setVerticalAlignment(QTextCharFormat::AlignSubScript);
    // An empty or unreadable colour name makes an invalid QColor, which becomes black. The
    // #AARRGGBB names written by layoutJson() are read back here with their alpha.
    const QColor colour(run.value(QStringLiteral("pen_color")).toString());
    format.setForeground(colour.isValid() ? colour : QColor(Qt::black));
    return format;
}

} // namespace

// Reads the fields in their fixed stream order into a local payload and copies it to out at the
// very end, so a failure halfway leaves the caller's payload as it was.
bool CTextObject::readPsdLayerPayload(QDataStream &stream, PsdLayerPayload &out)
{
    PsdLayerPayload p;
    if (!readBoundedBytes(stream, p.attributes, kMaxPsdAttributes))
        return false;
    stream >> p.boxText >> p.orientation;
    if (stream.status() != QDataStream::Ok)
        return false;
    for (double *value : {&p.width, &p.height, &p.left, &p.top}) {
        if (!readFinite(stream, *value))
            return false;
    }
    for (double &value : p.transform) {
        if (!readFinite(stream, value))
            return false;
    }
    stream >> p.warpStyle >> p.warpOrientation;
    if (stream.status() != QDataStream::Ok)
        return false;
    for (double *value : {&p.warpHorizontal, &p.warpVertical, &p.warpValue}) {
        if (!readFinite(stream, *value))
            return false;
    }
    // The two rectangles are in the stream only when boxText is set; reading them for other text
    // would eat the bytes that follow.
    if (p.boxText) {
        for (double &value : p.bounds) {
            if (!readFinite(stream, value))
                return false;
        }
        for (double &value : p.box) {
            if (!readFinite(stream, value))
                return false;
        }
    }
    out = p;
    return true;
}

// Everything that can fail is checked before the document is cleared, so a bad payload leaves the
// present text alone. After that the text is rebuilt, the parameters are set and the layout runs
// last.
bool CTextObject::applyPsdLayer(QDataStream &stream)
{
    PsdLayerPayload payload;
    if (!readPsdLayerPayload(stream, payload))
        return false;
    QJsonParseError error{};
    const QJsonDocument json = QJsonDocument::fromJson(payload.attributes, &error);
    if (error.error != QJsonParseError::NoError || !json.isObject())
        return false;
    // The two arrays run in parallel: entry i of "block" holds paragraph i's alignment and entry i
    // of "fragment" holds its runs.
    const QJsonArray blocks = json.object().value(QStringLiteral("block")).toArray();
    const QJsonArray fragments = json.object().value(QStringLiteral("fragment")).toArray();
    if (fragments.isEmpty())
        return false;

    QTextDocument *doc = document();
    doc->clear();
    QTextCursor cursor(doc);
    int length = 0;
    QJsonObject first;
    for (int i = 0; i < fragments.size() && length < kMaxTextLength; ++i) {
        // A cleared document still has one empty block, which serves as the first paragraph. Each
        // later paragraph adds a block, and its break counts as one character towards
        // kMaxTextLength.
        if (i > 0) {
            cursor.insertBlock();
            ++length;
        }
        QTextBlockFormat block;
        // If "block" is shorter than "fragment", at(i) gives an undefined value, which reads as 0
        // and so as left alignment.
        block.setAlignment(paragraphAlignment(blocks.at(i).toObject().value(QStringLiteral("textalignment")).toInt()));
        cursor.setBlockFormat(block);
        for (const QJsonValue &value : fragments.at(i).toArray()) {
            const QJsonObject run = value.toObject();
            // Keeps the first run that has any keys; its font and colour go to the parameters
            // below.
            if (first.isEmpty())
                first = run;
            // A carriage return is a line break inside the paragraph. As a line separator it stays
            // in the same block, so paragraphs and "block" entries keep matching; layoutJson()
            // turns it back.
            QString content = run.value(QStringLiteral("content")).toString();
            content.replace(QLatin1Char('\r'), QChar::LineSeparator);
            // Cuts the run to the room left: with 10 characters to go, a run of 25 keeps 10, and
            // later runs of the paragraph become empty.
            content.truncate(qMax(0, kMaxTextLength - length));
            length += content.size();
            cursor.insertText(content, runFormat(run));
        }
    }

    // The first run's font and colour are the text's own for the panels; the
    // layout JSON is kept for writing the layer back.
    for (const QString &key : {QStringLiteral("font_family"), QStringLiteral("font_pointsize"),
                               QStringLiteral("font_bold"), QStringLiteral("font_italic"),
                               QStringLiteral("font_underline"), QStringLiteral("font_strikeout")}) {
        if (first.contains(key) && !first.value(key).isNull())
            m_params.insert(key, first.value(key).toVariant());
    }
    if (first.value(QStringLiteral("pen_color")).isString())
        m_params.insert(QStringLiteral("pen_color"), first.value(QStringLiteral("pen_color")).toString());
    // The default of 1 is the left flag, used when the first block names no alignment.
    if (!blocks.isEmpty())
        m_params.insert(QStringLiteral("textalignment"),
                        blocks.first().toObject().value(QStringLiteral("textalignment")).toInt(1));
    m_params.insert(QLatin1String(OtherParam::DocumentData), QString::fromUtf8(payload.attributes));
    m_params.insert(QStringLiteral("text_vertical"), payload.orientation == 2);
    m_params.insert(QStringLiteral("text_init_flag"), true);
    // Without a warp style the warp parameters are not touched.
    if (payload.warpStyle > 0) {
        m_params.insert(QStringLiteral("warp_style"), int(payload.warpStyle));
        // Clamped before rounding: 250.7 gives 100 and -12.6 gives -13.
        m_params.insert(QStringLiteral("warp_value"), qRound(qBound(-100.0, payload.warpValue, 100.0)));
        m_params.insert(QStringLiteral("warp_horizontal_value"), qRound(qBound(-100.0, payload.warpHorizontal, 100.0)));
        m_params.insert(QStringLiteral("warp_vertical_value"), qRound(qBound(-100.0, payload.warpVertical, 100.0)));
        m_params.insert(QStringLiteral("warp_oriention"), payload.warpOrientation == 2 ? 2 : 1);
    }
    // Entries 0 and 2 are the left and right edges, so 40 and 240 give a wrapping width of 200. A
    // box of no width, or with its edges swapped, is ignored and the text stays unwrapped.
    if (payload.boxText && payload.box[2] > payload.box[0]) {
        m_params.insert(QStringLiteral("text_wordwrap"), true);
        m_objRect.setWidth(payload.box[2] - payload.box[0]);
    }
    setPos(payload.left, payload.top);
    relayout();
    update();
    return true;
}

// Writes the document in the form applyPsdLayer() reads: one "block" and one "fragment" entry for
// each paragraph, with one object for each stretch of equal character format.
QString CTextObject::layoutJson() const
{
    QJsonArray blocks;
    QJsonArray fragments;
    const QFont base = document()->defaultFont();
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next()) {
        // The vertical bits are masked off; a paragraph with no horizontal flag is written as
        // left, so the value is not 0.
        const Qt::Alignment alignment = block.blockFormat().alignment() & Qt::AlignHorizontal_Mask;
        blocks.append(QJsonObject{{QStringLiteral("textalignment"), int(alignment ? alignment : Qt::AlignLeft)}});
        QJsonArray runs;
        for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.isValid())
                continue;
            const QTextCharFormat format = fragment.charFormat();
            QString content = fragment.text();
            content.replace(QChar::LineSeparator, QLatin1Char('\r'));
            const QString family = format.fontFamily().isEmpty() ? base.family() : format.fontFamily();
            // A run without its own size takes the default font's. pointSizeF() is -1 for a font
            // sized in pixels, and then 12 is written.
            const double size = format.fontPointSize() > 0 ? format.fontPointSize() : base.pointSizeF();
            const QColor colour = format.foreground().style() != Qt::NoBrush ? format.foreground().color()
                                                                              : QColor(Qt::black);
            runs.append(QJsonObject{{QStringLiteral("content"), content},
                                    {QStringLiteral("font_family"), family},
                                    {QStringLiteral("font_pointsize"), size > 0 ? size : 12.0},
                                    {QStringLiteral("font_bold"), format.fontWeight() >= QFont::Bold},
                                    {QStringLiteral("font_italic"), format.fontItalic()},
                                    {QStringLiteral("font_underline"), format.fontUnderline()},
                                    {QStringLiteral("font_strikeout"), format.fontStrikeOut()},
                                    {QStringLiteral("text_upper"),
                                     format.fontCapitalization() == QFont::AllUppercase},
                                    {QStringLiteral("pen_color"), colour.name(QColor::HexArgb)}});
        }
        // An empty paragraph has no fragments. It gets one run with empty content, so it keeps its
        // place in the array and a font to read back.
        if (runs.isEmpty())
            runs.append(QJsonObject{{QStringLiteral("content"), QString()},
                                    {QStringLiteral("font_family"), base.family()},
                                    {QStringLiteral("font_pointsize"), base.pointSizeF() > 0 ? base.pointSizeF() : 12.0}});
        fragments.append(runs);
    }
    return QString::fromUtf8(QJsonDocument(QJsonObject{{QStringLiteral("block"), blocks},
                                                       {QStringLiteral("fragment"), fragments}})
                                 .toJson(QJsonDocument::Compact));
}

// Photoshop document export: text layers. The text object's layout
// ("document_data": paragraphs and their runs) becomes the layer's text
// record; the PSD library turns the record into the text block and its
// engine data.

#include "formats/PsdSaveHelper.h"

#include "formats/PsdSaveHost.h"

#include <framework/KVRootObject.h>
#include <qimageex/QImageEx.h>
#include <zopsdutil/PSDLayerRecord.h>
#include <zopsdutil/ZoPsdSaver.h>

#include <QColor>
#include <QDataStream>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace psdsave {

namespace {

// The engine's fractional constants are single-precision values.
double single(double v)
{
    // The detour through float changes the digits that get written: 0.583 becomes about
    // 0.5830000043.
    return double(float(v));
}

// A missing key, or a value that is not a number, gives 0, so callers that must tell "absent" from
// 0 have to test for the key first.
double number(const QVariantMap &map, const char *key)
{
    return map.value(QLatin1String(key)).toDouble();
}

// Alpha comes first, then red, green and blue. The grid colour engineColor(0, 0, 0, 1) is
// therefore blue with alpha 0.
QVariantMap engineColor(double a, double r, double g, double b)
{
    return {{QStringLiteral("Type"), 1}, {QStringLiteral("Values"), QVariantList{a, r, g, b}}};
}

// Takes its arguments in the same order as the engine's "Values" list, so the four entries can be
// passed straight on.
ZO_TextColor textColor(double a, double r, double g, double b)
{
    ZO_TextColor c;
    c.alpha = a;
    c.red = r;
    c.green = g;
    c.blue = b;
    return c;
}

// The style every run starts from.
ZO_StyleProps defaultStyle()
{
    ZO_StyleProps s;
    s.font = 2;
    s.fontSize = 12.0;
    s.autoLeading = true;
    // Goes with a run that is not underlined; fillStyleRuns sets it to 0 when the underline is on.
    s.yUnderline = 1;
    s.fillColor = textColor(1, 0, 0, 0);
    s.strokeColor = textColor(1, single(0.77255), single(0.4549), single(0.23923));
    return s;
}

ZO_ParagraphProps defaultParagraph()
{
    ZO_ParagraphProps p;
    p.autoLeading = 1.75;
    // 999 stands for "no set chosen" here and in paragraphProps, which falls back to it when the
    // block names none.
    p.kinsoku = 999;
    p.mojikumi = 999;
    // Taken by reference so that the record's own spacing values are rounded in place.
    for (double &v : p.wordSpacing)
        v = single(v);
    return p;
}

// Builds one paragraph's settings on top of the defaults. Lengths in the block are in points and
// become pixels through scale: at 144 dpi the scale is 2, so an indent of 12 becomes 24. An absent
// length counts as 0.
ZO_ParagraphProps paragraphProps(const QVariantMap &block, double scale)
{
    ZO_ParagraphProps p = defaultParagraph();
    p.justification = justificationOf(block.value(QStringLiteral("textalignment")).toInt());
    p.startIndent = number(block, "paragraph_left_indent") * scale;
    p.endIndent = number(block, "paragraph_right_indent") * scale;
    p.spaceBefore = number(block, "paragraph_before_space") * scale;
    p.spaceAfter = number(block, "paragraph_after_space") * scale;
    p.firstLineIndent = number(block, "paragraph_first_indent") * scale;
    if (block.contains(QStringLiteral("paragraph_head_tail_punctuation"))) {
        const int v = block.value(QStringLiteral("paragraph_head_tail_punctuation")).toInt();
        // The stored choice 1 stays 1, 2 becomes 0, and other values mean none (999).
        p.kinsoku = v == 1 ? 1 : v == 2 ? 0 : 999;
    }
    if (block.contains(QStringLiteral("paragraph_punctuation_extra"))) {
        const int v = block.value(QStringLiteral("paragraph_punctuation_extra")).toInt();
        // The stored choice counts from 1 with 0 for none, while the record counts from 0: 1
        // becomes 0, 4 becomes 3, and 0 becomes 999.
        p.mojikumi = v != 0 ? v - 1 : 999;
    }
    return p;
}

// Takes the settings from the blocks and the lengths from the fragments. The two lists are matched
// by position, so each fragment is expected to have its own non-empty block. It must run after the
// carriage returns were added to the fragments, because they count towards the lengths.
void fillParagraphRuns(ZO_TextRecord &text, const QVariantList &paragraphs, const QVariantList &fragments,
                       int resolution)
{
    const double scale = resolution / 72.0;
    text.paragraphRuns = ZO_RunList<ZO_ParagraphRun>();
    text.paragraphRuns.joinable = 1;
    for (const QVariant &paragraph : paragraphs) {
        const QVariantMap block = paragraph.toMap();
        if (block.isEmpty())
            continue;
        ZO_ParagraphRun run;
        run.properties = paragraphProps(block, scale);
        text.paragraphRuns.entries.append(run);
    }
    for (int i = 0; i < fragments.size(); ++i) {
        int length = 0;
        // QString::size counts UTF-16 units, so a character outside the basic plane counts as two,
        // the same as in the engine text.
        for (const QVariant &run : fragments.at(i).toList())
            length += run.toMap().value(QStringLiteral("content")).toString().size();
        // The last paragraph gets one more for the return that closes the engine text. "ab" and
        // "c" give the lengths 3 and 2, together the five characters of "ab\rc\r".
        if (i == fragments.size() - 1)
            ++length;
        text.paragraphRuns.lengths.append(length);
    }
}

// Describes the text's frame for the engine: type 1 with box bounds for text that flows in a box,
// type 0 with a base point at the origin for the rest. The same type number is repeated on all
// three levels and must agree.
QVariantMap textShapes(int orientation, bool boxText, const QRectF &box)
{
    const int type = boxText ? 1 : 0;
    QVariantMap base{{QStringLiteral("ShapeType"), type},
                     {QStringLiteral("TransformPoint0"), QVariantList{1.0, 0.0}},
                     {QStringLiteral("TransformPoint1"), QVariantList{0.0, 1.0}},
                     {QStringLiteral("TransformPoint2"), QVariantList{0.0, 0.0}}};
    QVariantMap photoshop{{QStringLiteral("ShapeType"), type}, {QStringLiteral("Base"), base}};
    if (boxText)
        photoshop.insert(QStringLiteral("BoxBounds"), QVariantList{box.x(), box.y(), box.width(), box.height()});
    else
        photoshop.insert(QStringLiteral("PointBase"), QVariantList{0.0, 0.0});
    QVariantMap shape{{QStringLiteral("ShapeType"), type},
                      {QStringLiteral("Procession"), 0},
                      {QStringLiteral("Lines"), QVariantMap{{QStringLiteral("WritingDirection"), 0},
                                                            {QStringLiteral("Children"), QVariantList()}}},
                      {QStringLiteral("Cookie"), QVariantMap{{QStringLiteral("Photoshop"), photoshop}}}};
    // Orientation 2 is vertical text. It is marked here on the shape and once more below, where
    // the writing direction becomes 2 instead of 0.
    if (orientation == 2)
        shape.insert(QStringLiteral("Vertical"), true);
    return {{QStringLiteral("Version"), 1},
            {QStringLiteral("Shapes"),
             QVariantMap{{QStringLiteral("WritingDirection"), orientation == 1 ? 0 : 2},
                         {QStringLiteral("Children"), QVariantList{shape}}}}};
}

// Makes one style run from each run of the layout and returns their joined text without the
// closing return. The fonts list must be the one textResources writes, since runs refer to fonts
// by position. Keys a run lacks keep the default style.
QString fillStyleRuns(ZO_TextRecord &text, const QVariantList &fragments, const QStringList &fonts, int resolution)
{
    const double scale = resolution / 72.0;
    text.styleRuns = ZO_RunList<ZO_StyleRun>();
    text.styleRuns.joinable = 2;
    QString out;
    for (const QVariant &paragraph : fragments) {
        for (const QVariant &value : paragraph.toList()) {
            const QVariantMap run = value.toMap();
            ZO_StyleProps s = defaultStyle();
            auto has = [&run](const char *key) { return run.contains(QLatin1String(key)); };
            if (has("font_rowspacing")) {
                const double v = number(run, "font_rowspacing");
                // A row spacing of 0 means automatic, so autoLeading stays on. Another value is a
                // fixed distance in points and has to turn it off to take effect.
                if (v == 0) {
                    s.leading = 0;
                } else {
                    s.leading = v * scale;
                    s.autoLeading = false;
                }
            }
            if (has("font_letterspacing"))
                s.tracking = run.value(QStringLiteral("font_letterspacing")).toInt();
            if (has("selected_letterspacing"))
                s.kerning = run.value(QStringLiteral("selected_letterspacing")).toInt();
            if (has("font_strikeout"))
                s.strikethrough = run.value(QStringLiteral("font_strikeout")).toBool();
            if (has("font_underline")) {
                s.underline = run.value(QStringLiteral("font_underline")).toBool();
                // The two fields move in opposite directions: underlined text has yUnderline 0,
                // plain text 1.
                s.yUnderline = s.underline ? 0 : 1;
            }
            if (has("text_upper"))
                s.fontCaps = run.value(QStringLiteral("text_upper")).toBool() ? 2 : 0;
            if (has("font_family"))
                s.font = fontIndex(fonts, run.value(QStringLiteral("font_family")).toString());
            if (has("pen_color")) {
                const QVariantMap c = colorToEngineColor(run.value(QStringLiteral("pen_color")).toString());
                const QVariantList v = c.value(QStringLiteral("Values")).toList();
                // A colour that cannot be read comes back with an empty list, and the run then
                // keeps the default opaque black.
                if (v.size() == 4)
                    s.fillColor = textColor(v[0].toDouble(), v[1].toDouble(), v[2].toDouble(), v[3].toDouble());
            }
            // Points to pixels: a size of 12 at 300 dpi becomes 12 * 300 / 72 = 50.
            if (has("font_pointsize"))
                s.fontSize = number(run, "font_pointsize") * scale;
            // Stored in percent and written as a factor, so 100 becomes 1.0. The horizontal scale
            // below works the same way.
            if (has("vertical_scaled"))
                s.verticalScale = number(run, "vertical_scaled") / 100.0;
            if (has("horizontal_scaled"))
                s.horizontalScale = number(run, "horizontal_scaled") / 100.0;
            if (has("baseline_offset"))
                s.baselineShift = number(run, "baseline_offset") * scale;
            // Superscript is tested first and wins when both flags are set. With neither, the
            // default baseline stays.
            if (run.value(QStringLiteral("text_superscript")).toBool())
                s.fontBaseline = 1;
            else if (run.value(QStringLiteral("text_subscript")).toBool())
                s.fontBaseline = 2;
            if (has("font_bold"))
                s.fauxBold = run.value(QStringLiteral("font_bold")).toBool();
            if (has("font_italic"))
                s.fauxItalic = run.value(QStringLiteral("font_italic")).toBool();
            ZO_StyleRun entry;
            entry.properties = s;
            text.styleRuns.entries.append(entry);
            const QString content = run.value(QStringLiteral("content")).toString();
            out += content;
            // Appended together with the entry, so both lists stay equally long. A run without
            // content still gets an entry, of length 0.
            text.styleRuns.lengths.append(content.size());
        }
    }
    // Counts the closing return that the caller adds to the engine text, so both run lists cover
    // the same number of characters. A text without runs has no last length to raise.
    if (!text.styleRuns.lengths.isEmpty())
        ++text.styleRuns.lengths.last();
    return out;
}

// Builds the fonts, sheets and constants that the engine data refers to by index. The caller
// stores the result twice, as the resource dictionary and as the document resources.
QVariantMap textResources(const QStringList &fonts, IPsdSaveHost *host)
{
    QVariantList fontSet;
    for (const QString &font : fonts) {
        // The host may be null or may return an empty short name; the full family name is used
        // then, so no entry is written without a name.
        const QString name = host ? host->abbrFamily(font) : font;
        fontSet.append(QVariantMap{{QStringLiteral("Name"), name.isEmpty() ? font : name},
                                   {QStringLiteral("Script"), 3},
                                   {QStringLiteral("FontType"), 2},
                                   {QStringLiteral("Synthetic"), 0}});
    }
    // The two fixed fonts come after the text's own. Placed before them, they would shift the
    // indexes the runs got from fontIndex.
    fontSet.append(QVariantMap{{QStringLiteral("Name"), QStringLiteral("AdobeInvisFont")},
                               {QStringLiteral("Script"), 0},
                               {QStringLiteral("FontType"), 0},
                               {QStringLiteral("Synthetic"), 0}});
    fontSet.append(QVariantMap{{QStringLiteral("Name"), QStringLiteral("AdobeHeitiStd-Regular")},
                               {QStringLiteral("Script"), 3},
                               {QStringLiteral("FontType"), 2},
                               {QStringLiteral("Synthetic"), 0}});
    // This sheet does not use defaultParagraph: its automatic leading is 1.2, while the paragraph
    // runs carry 1.75.
    ZO_ParagraphProps sheet;
    sheet.kinsoku = 999;
    sheet.mojikumi = 999;
    sheet.autoLeading = single(1.2);
    for (double &v : sheet.wordSpacing)
        v = single(v);
    ZO_StyleProps style = defaultStyle();
    // Both colours are set to opaque black, so the sheet differs from the runs' default style in
    // its stroke colour.
    style.fillColor = textColor(1, 0, 0, 0);
    style.strokeColor = textColor(1, 0, 0, 0);
    QVariantList mojikumi;
    // Gives the names Photoshop6MojiKumiSet1 to Photoshop6MojiKumiSet4 in order.
    for (int i = 1; i <= 4; ++i)
        mojikumi.append(QVariantMap{{QStringLiteral("InternalName"), QStringLiteral("Photoshop6MojiKumiSet%1").arg(i)}});
    return {{QStringLiteral("FontSet"), fontSet},
            {QStringLiteral("MojiKumiSet"), mojikumi},
            {QStringLiteral("ParagraphSheetSet"),
             QVariantList{QVariantMap{{QStringLiteral("Name"), QStringLiteral("Normal RGB")},
                                      {QStringLiteral("DefaultStyleSheet"), 0},
                                      {QStringLiteral("Properties"), sheet.toEngine()}}}},
            {QStringLiteral("StyleSheetSet"),
             QVariantList{QVariantMap{{QStringLiteral("Name"), QStringLiteral("Normal RGB")},
                                      {QStringLiteral("StyleSheetData"), style.toEngine()}}}},
            {QStringLiteral("SmallCapSize"), single(0.7)},
            {QStringLiteral("SuperScriptSize"), single(0.583)},
            {QStringLiteral("SuperScriptPosition"), single(0.333)},
            {QStringLiteral("SubScriptSize"), single(0.583)},
            {QStringLiteral("SubScriptPosition"), single(0.333)},
            {QStringLiteral("TheNormalStyleSheet"), 0},
            {QStringLiteral("TheNormalParagraphSheet"), 0}};
}

// The characters of a layout's runs, line ends left out.
QString layoutText(const QString &json)
{
    QString out;
    // Invalid JSON, or JSON without fragments, leads to an empty list and so to an empty text,
    // with no error.
    const QJsonArray paragraphs = QJsonDocument::fromJson(json.toUtf8()).object().value(QStringLiteral("fragment")).toArray();
    for (const QJsonValue &paragraph : paragraphs)
        for (const QJsonValue &run : paragraph.toArray())
            out += run.toObject().value(QStringLiteral("content")).toString();
    // Line ends are dropped because two layouts of the same text may mark them differently. "a\r"
    // followed by "b" then compares equal to "a" followed by "b".
    out.remove(QLatin1Char('\r'));
    out.remove(QLatin1Char('\n'));
    out.remove(QChar::LineSeparator);
    return out;
}

// Translates the record's anti-alias key into the number the engine data uses. An unknown key
// gives 4, the same as "antiAliasSharp".
int antiAliasNumber(const QString &key)
{
    static const QHash<QString, int> numbers{{QStringLiteral("Anno"), 0},
                                             {QStringLiteral("AnCr"), 1},
                                             {QStringLiteral("AnSt"), 2},
                                             {QStringLiteral("AnSm"), 3},
                                             {QStringLiteral("antiAliasSharp"), 4},
                                             {QStringLiteral("antiAliasPlatformLCD"), 6},
                                             {QStringLiteral("antiAliasPlatformGray"), 7}};
    return numbers.value(key, 4);
}

} // namespace

// Translates the program's alignment value into the engine's justification number. Two values can
// share a result, as 4 and 128 both give 2, and values not listed give 0.
int justificationOf(int textAlignment)
{
    switch (textAlignment) {
    case 2:
    case 64:
        return 1;
    case 4:
    case 128:
        return 2;
    case 8:
    case 256:
        return 6;
    case 512:
        return 3;
    case 1024:
        return 5;
    case 2048:
        return 4;
    default:
        return 0;
    }
}

// Lists each family once in the order of first appearance. The position is what style runs store,
// so the order must not change later: Arial, Times, Arial gives Arial at 0 and Times at 1. Runs
// without a family are skipped.
QStringList collectTextFonts(const QVariantList &fragments)
{
    QStringList fonts;
    for (const QVariant &paragraph : fragments)
        for (const QVariant &run : paragraph.toList()) {
            const QVariantMap map = run.toMap();
            if (!map.contains(QStringLiteral("font_family")))
                continue;
            const QString family = map.value(QStringLiteral("font_family")).toString();
            if (!fonts.contains(family))
                fonts.append(family);
        }
    return fonts;
}

// The font set holds families only, so a run finds its font by family; its
// style is carried by the faux flags.
int fontIndex(const QStringList &fonts, const QString &family)
{
    // An unknown family falls back to the first font, so the index is never negative. The
    // comparison is exact, upper and lower case included.
    const int index = fonts.indexOf(family);
    return index < 0 ? 0 : index;
}

// "#ff0000" gives the values 1, 1, 0, 0, alpha first. For a text QColor cannot read the list stays
// empty, which callers can recognise by its size.
QVariantMap colorToEngineColor(const QString &text)
{
    const QColor c(text);
    QVariantList values;
    if (c.isValid())
        values = {c.alphaF(), c.redF(), c.greenF(), c.blueF()};
    return {{QStringLiteral("Type"), 1}, {QStringLiteral("Values"), values}};
}

// Fills the layer's text record in a fixed order: geometry, carriage returns, paragraph and style
// runs, then the engine data that quotes the finished text. The layer must exist already; a null
// record is ignored.
void fillTextRecord(PSDLayerRecord *record, QVariantMap &document, int resolution, const QRectF &boundingBox,
                    const QRectF &boxBounds, const QTransform &transform, int orientation, bool boxText,
                    IPsdSaveHost *host)
{
    if (!record)
        return;
    ZO_TextRecord &text = record->textInfo;
    const double m[6] = {transform.m11(), transform.m12(), transform.m21(),
                         transform.m22(), transform.dx(),  transform.dy()};
    std::copy(m, m + 6, text.transform);
    // The record wants edges, not a size: a box at 10, 20 that is 100 wide and 50 high becomes 10,
    // 20, 110, 70.
    const double edges[4] = {boundingBox.x(), boundingBox.y(), boundingBox.x() + boundingBox.width(),
                             boundingBox.y() + boundingBox.height()};
    std::copy(edges, edges + 4, text.bounds);
    std::copy(edges, edges + 4, text.boundingBox);

    const QVariantList paragraphs = document.value(QStringLiteral("block")).toList();
    QVariantList fragments = document.value(QStringLiteral("fragment")).toList();
    // The same list goes to fillStyleRuns for the indexes and to textResources for the font set,
    // which keeps the two in step.
    const QStringList fonts = collectTextFonts(fragments);

    // Every paragraph but the last ends in a carriage return.
    for (int i = 0; i + 1 < fragments.size(); ++i) {
        QVariantList runs = fragments.at(i).toList();
        // A paragraph without runs has nowhere to put the return and is left as it is.
        if (runs.isEmpty())
            continue;
        QVariantMap last = runs.last().toMap();
        if (!last.contains(QStringLiteral("content")))
            continue;
        // The return joins the content of the last run, so the paragraph length, the style run
        // length and the text all count it without further handling.
        last.insert(QStringLiteral("content"), QString(last.value(QStringLiteral("content")).toString() + QLatin1Char(0x0d)));
        // The lists and maps taken out of a QVariant are copies, so the changed run goes back into
        // its list and the list back into fragments.
        runs.last() = last;
        fragments[i] = runs;
    }
    fillParagraphRuns(text, paragraphs, fragments, resolution);
    const QString content = fillStyleRuns(text, fragments, fonts, resolution);
    text.text = content;
    // The engine text has one more character than the plain text. Both run lists have already
    // added it to their last length, so the three must be changed together.
    text.engineText = content + QLatin1Char('\r');

    const QVariantMap resources = textResources(fonts, host);
    const QVariantMap grid{{QStringLiteral("GridIsOn"), false},
                           {QStringLiteral("ShowGrid"), false},
                           {QStringLiteral("GridSize"), 18.0},
                           {QStringLiteral("GridLeading"), 22.0},
                           {QStringLiteral("GridColor"), engineColor(0, 0, 0, 1)},
                           {QStringLiteral("GridLeadingFillColor"), engineColor(0, 0, 0, 1)},
                           {QStringLiteral("AlignLineHeightToGridFlags"), false}};
    // The paragraph and style entries stay empty here; the runs themselves stand in
    // text.paragraphRuns and text.styleRuns.
    const QVariantMap engineDict{
        {QStringLiteral("Editor"), QVariantMap{{QStringLiteral("Text"), text.engineText}}},
        {QStringLiteral("ParagraphRun"), QVariantMap()},
        {QStringLiteral("StyleRun"), QVariantMap()},
        {QStringLiteral("GridInfo"), grid},
        {QStringLiteral("AntiAlias"), antiAliasNumber(text.antiAliasKey)},
        {QStringLiteral("UseFractionalGlyphWidths"), true},
        {QStringLiteral("Rendered"), textShapes(orientation, boxText, boxBounds)}};
    text.engineData = {{QStringLiteral("EngineDict"), engineDict},
                       {QStringLiteral("ResourceDict"), resources},
                       {QStringLiteral("DocumentResources"), resources}};

    // Horizontal text leaves the key at the record's own value.
    if (orientation == 2)
        text.orientationKey = QStringLiteral("Vrtc");
    text.warpStyle = document.value(QStringLiteral("warp_style")).toInt();
    text.warpValue = document.value(QStringLiteral("warp_value")).toDouble();
    text.warpPerspective = document.value(QStringLiteral("warp_horizontal_value")).toDouble();
    text.warpPerspectiveOther = document.value(QStringLiteral("warp_vertical_value")).toDouble();
    // The key is read with exactly this spelling. 1 becomes 0, and other values, a missing key
    // included, become 1.
    text.warpOrientation = document.value(QStringLiteral("warp_oriention")).toInt() != 1 ? 1 : 0;
}

} // namespace psdsave

using namespace psdsave;

// Writes a text as an image layer holding its rendered pixels and then attaches the text record,
// so the layer has both a picture and editable text. Without a usable layout or a picture no layer
// is added. Mask, blending and style follow last.
void CPsdSaveHelper::writeTextLayer(CKVRootObject *object, int resolution)
{
    if (!object || !m_host)
        return;
    // Serialising the object brings its parameters up to date; the layer
    // style survives it unchanged.
    const QString style = object->getOtherParams(QStringLiteral("layerStyleData")).toString();
    {
        // The stream has no device, so what the object writes goes nowhere; just the side effect
        // on its parameters is wanted.
        QDataStream discard;
        object->save(discard);
    }
    object->setOtherParams(QStringLiteral("layerStyleData"), style);

    // The layout a layered file gave the text is kept while the text reads
    // the same; once edited here, the text's own layout holds.
    QString data = object->getOtherParams(QStringLiteral("document_data")).toString();
    const QString live = m_host->textLayout(object);
    // An empty live layout does not replace a stored one, because there is nothing to compare it
    // with. Line ends play no part in the comparison, so a change of line ends alone keeps the
    // stored layout.
    if (data.isEmpty() || (!live.isEmpty() && layoutText(data) != layoutText(live)))
        data = live;
    // State 2 asks whether the text runs horizontally: yes gives orientation 1, no gives 2, the
    // numbers textShapes and fillTextRecord expect.
    const int orientation = m_host->queryTextState(2, object) ? 1 : 2;
    const bool boxText = m_host->queryTextState(1, object);
    const QJsonDocument json = QJsonDocument::fromJson(data.toUtf8());
    // Also covers the case that neither source has a layout, since an empty text is not a JSON
    // object.
    if (!json.isObject())
        return;
    QVariantMap document = json.object().toVariantMap();

    QImageEx image;
    QRect rect;
    renderObjectImage(image, rect, object);
    // Tested before the layer is added, so an object that renders to nothing leaves no layer
    // behind.
    if (image.isNull())
        return;
    PSDLayerRecord *record = m_saver->addImageLayer(m_host->layerName(object), rect.topLeft(), image);

    const QVariantMap params = object->getOtherParams();
    // A missing parameter reads as 0. The checks for transform_xx and the right edges below tell a
    // true 0 from an absent value.
    auto value = [&params](const char *key) { return params.value(QLatin1String(key)).toDouble(); };
    QRectF bounds;
    // Each setter moves its own edge and leaves the opposite one in place, so the order of the
    // four does not matter.
    bounds.setTop(value("boundingBox_top"));
    bounds.setLeft(value("boundingBox_left"));
    bounds.setRight(value("boundingBox_right"));
    bounds.setBottom(value("boundingBox_bottom"));
    QRectF box;
    if (boxText) {
        // The text object keeps the box's top edge beside the other three.
        box.setTop(value("boxBounds_top"));
        box.setLeft(value("boxBounds_left"));
        box.setRight(value("boxBounds_right"));
        box.setBottom(value("boxBounds_bottom"));
    }
    if (!record)
        return;
    record->isTextLayer = true;
    // A text typed here (not read from a layered file) has no transform of
    // its own: it stands unscaled at its place, its box its own size.
    QTransform transform(value("transform_xx"), value("transform_xy"), value("transform_yx"),
                         value("transform_yy"), value("transform_tx"), value("transform_ty"));
    if (!params.contains(QStringLiteral("transform_xx"))) {
        // The bounds then start at 0, 0 and the translation carries them to the place where the
        // text was rendered: a picture at 40, 60 gets the offset 40, 60.
        transform = QTransform::fromTranslate(rect.left(), rect.top());
        if (!params.contains(QStringLiteral("boundingBox_right")))
            bounds = QRectF(QPointF(0, 0), QSizeF(rect.size()));
        // Comes after the bounds were settled, because the box takes them over. Point text keeps
        // an empty box, which textShapes does not read.
        if (boxText && !params.contains(QStringLiteral("boxBounds_right")))
            box = bounds;
    }
    fillTextRecord(record, document, resolution, bounds, box, transform, orientation, boxText, m_host);
    writeLayerMask(object, record);
    applyBlending(object, record);
    writeLayerStyle(object, record);
}

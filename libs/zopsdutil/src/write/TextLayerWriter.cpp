/*
 * Builds the bytes of a text layer's block and the engine tree nested in it. block() copies the
 * record's text and warp descriptors, overwrites the items it owns and appends everything to one
 * ByteWriter, so the order of its writes is the layout of the block. engineTree() makes the
 * innermost part: it starts from the record's own tree or from defaultTree(), puts in the text and
 * the typed runs, and lets fittedRuns() match the run lengths to that text. Both normalise line
 * ends by the same steps, and their texts must differ by just the closing "\r".
 */
#include "TextLayerWriter.h"

#include "write/DescriptorWriter.h"
#include "write/EffectsWriter.h"
#include "write/EngineDataWriter.h"
#include "write/FileSink.h"
#include "map/TextRunMap.h"
#include "zopsdutil/PsdDescriptorMap.h"

#include <cstring>

namespace zopsd {

namespace {

// A descriptor's class ID travels in the same map as its items, under this key. The three kinds of
// descriptor made here all set it: the point rectangles, the text and the warp.
const QString kTextClassKey = QStringLiteral("_classID");

// The order of v is left, top, right, bottom. Each edge becomes a small map of unit and value, so
// the numbers are marked as points and not as pixels.
QVariantMap pointEdges(const char *classId, const double v[4])
{
    auto points = [](double value) {
        return QVariantMap{{QStringLiteral("unit"), QStringLiteral("#Pnt")}, {QStringLiteral("value"), value}};
    };
    return {{kTextClassKey, QLatin1String(classId)},
            {QStringLiteral("Left"), points(v[0])},
            {QStringLiteral("Top"), points(v[1])},
            {QStringLiteral("Rght"), points(v[2])},
            {QStringLiteral("Btom"), points(v[3])}};
}

// Copies the bit pattern through memcpy, because reading a double through an integer pointer would
// be undefined behaviour. The byte order is then the one that ByteWriter::u64 gives to every
// 64-bit value.
void putDouble(ByteWriter &w, double d)
{
    quint64 bits;
    std::memcpy(&bits, &d, sizeof bits);
    w.u64(bits);
}


// Line-breaking rules for CJK text: characters that may not start a line,
// may not end one, must stay together and may hang past the margin.
QVariantMap kinsoku(const char *setName, const QString &noStart, const QString &noEnd)
{
    return {{QStringLiteral("Name"), QString::fromLatin1(setName)},
            {QStringLiteral("NoStart"), noStart},
            {QStringLiteral("NoEnd"), noEnd},
            {QStringLiteral("Keep"), QStringLiteral("\u2015\u2025")},
            {QStringLiteral("Hanging"), QStringLiteral("\u3001\u3002.,")}};
}

// The hard set holds all that the soft one forbids and adds to it: small kana and further signs at
// the start of a line, currency and similar signs at its end. A character put into closing or
// opening therefore changes both sets, one put into small or currency only the hard set.
QVariantList kinsokuSets()
{
    const QString closing = QStringLiteral("\u3001\u3002\uff0c\uff0e\u30fb\uff1a\uff1b\uff1f\uff01\u2019\u201d\uff09"
                                           "\u3015\uff3d\uff5d\u3009\u300b\u300d\u300f\u3011\u30fd\u30fe\u309d\u309e\u3005");
    const QString small = QStringLiteral("\u30fc\u2015\u3041\u3043\u3045\u3047\u3049\u3063\u3083\u3085\u3087\u308e"
                                         "\u30a1\u30a3\u30a5\u30a7\u30a9\u30c3\u30e3\u30e5\u30e7\u30ee\u30f5\u30f6"
                                         "\u309b\u309c?!)]},.:;\u2103\u2109\u00a2\uff05\u2030");
    const QString opening = QStringLiteral("\u2018\u201c\uff08\u3014\uff3b\uff5b\u3008\u300a\u300c\u300e\u3010");
    const QString currency = QStringLiteral("([{\uffe5\uff04\u00a3\uff20\u00a7\u3012\uff03");
    // The hard set is index 0, the soft set index 1.
    return {kinsoku("PhotoshopKinsokuHard", closing + small, opening + currency),
            kinsoku("PhotoshopKinsokuSoft", closing, opening)};
}

QVariantList mojikumiSets()
{
    return {QVariantMap{{QStringLiteral("InternalName"), QStringLiteral("Photoshop6MojiKumiSet1")}},
            QVariantMap{{QStringLiteral("InternalName"), QStringLiteral("Photoshop6MojiKumiSet2")}},
            QVariantMap{{QStringLiteral("InternalName"), QStringLiteral("Photoshop6MojiKumiSet3")}},
            QVariantMap{{QStringLiteral("InternalName"), QStringLiteral("Photoshop6MojiKumiSet4")}}};
}

// Takes the map by value and returns the changed copy. A set that is already there stays as it is,
// even if it is empty, since only the key is tested; so the sets read from a file are not
// replaced.
QVariantMap withLineRules(QVariantMap resources)
{
    if (!resources.contains(QStringLiteral("KinsokuSet")))
        resources.insert(QStringLiteral("KinsokuSet"), kinsokuSets());
    if (!resources.contains(QStringLiteral("MojiKumiSet")))
        resources.insert(QStringLiteral("MojiKumiSet"), mojikumiSets());
    return resources;
}

// One paragraph run per paragraph, one style run of 12 points in black, for
// a record without a tree; text ends in "\r".
QVariantMap defaultTree(const QString &text)
{
    // Each length counts its closing "\r": "ab\rc\r" gives the lengths 3 and 2, which sum to the
    // text's 5. Characters after the last "\r" would belong to no paragraph, which is why
    // engineTree() appends one before it calls this.
    const int length = text.size();
    QVariantList paragraphLengths;
    int start = 0;
    for (int i = 0; i < length; ++i)
        if (text.at(i) == QLatin1Char('\r')) {
            paragraphLengths.append(i + 1 - start);
            start = i + 1;
        }
    // The same style map serves the single style run and the "Normal RGB" sheet in the resources,
    // so run and sheet agree. Font 0 is an index into the FontSet below, which has one entry.
    const QVariantMap style{{QStringLiteral("Font"), 0},
                            {QStringLiteral("FontSize"), 12.0},
                            {QStringLiteral("AutoLeading"), true},
                            {QStringLiteral("FillColor"),
                             QVariantMap{{QStringLiteral("Type"), 1},
                                         {QStringLiteral("Values"), QVariantList{1.0, 0.0, 0.0, 0.0}}}}};
    const QVariantMap paragraph{{QStringLiteral("Justification"), 0}};
    const QVariantMap paragraphEntry{
        {QStringLiteral("ParagraphSheet"),
         QVariantMap{{QStringLiteral("DefaultStyleSheet"), 0}, {QStringLiteral("Properties"), paragraph}}},
        {QStringLiteral("Adjustments"),
         QVariantMap{{QStringLiteral("Axis"), QVariantList{1.0, 0.0, 1.0}},
                     {QStringLiteral("XY"), QVariantList{0.0, 0.0}}}}};
    QVariantList paragraphs;
    for (int i = 0; i < paragraphLengths.size(); ++i)
        paragraphs.append(paragraphEntry);
    // The editor text is left empty here because engineTree() sets it for every tree, whether read
    // or made. The line-breaking sets are likewise missing from the resources and come from
    // withLineRules().
    const QVariantMap engineDict{
        {QStringLiteral("Editor"), QVariantMap{{QStringLiteral("Text"), QString()}}},
        {QStringLiteral("ParagraphRun"),
         QVariantMap{{QStringLiteral("RunArray"), paragraphs},
                     {QStringLiteral("RunLengthArray"), paragraphLengths},
                     {QStringLiteral("IsJoinable"), 1}}},
        {QStringLiteral("StyleRun"),
         QVariantMap{{QStringLiteral("RunArray"),
                      QVariantList{QVariantMap{
                          {QStringLiteral("StyleSheet"), QVariantMap{{QStringLiteral("StyleSheetData"), style}}}}}},
                     {QStringLiteral("RunLengthArray"), QVariantList{length}},
                     {QStringLiteral("IsJoinable"), 2}}},
        {QStringLiteral("AntiAlias"), 4},
        {QStringLiteral("UseFractionalGlyphWidths"), true}};
    const QVariantMap fontSet{{QStringLiteral("Name"), QStringLiteral("AdobeInvisFont")},
                              {QStringLiteral("Script"), 0},
                              {QStringLiteral("FontType"), 0},
                              {QStringLiteral("Synthetic"), 0}};
    const QVariantMap resources{
        {QStringLiteral("FontSet"), QVariantList{fontSet}},
        {QStringLiteral("StyleSheetSet"),
         QVariantList{QVariantMap{{QStringLiteral("Name"), QStringLiteral("Normal RGB")},
                                  {QStringLiteral("StyleSheetData"), style}}}},
        {QStringLiteral("ParagraphSheetSet"),
         QVariantList{QVariantMap{{QStringLiteral("Name"), QStringLiteral("Normal RGB")},
                                  {QStringLiteral("DefaultStyleSheet"), 0},
                                  {QStringLiteral("Properties"), paragraph}}}},
        {QStringLiteral("TheNormalStyleSheet"), 0},
        {QStringLiteral("TheNormalParagraphSheet"), 0}};
    return {{QStringLiteral("EngineDict"), engineDict},
            {QStringLiteral("ResourceDict"), resources},
            {QStringLiteral("DocumentResources"), resources}};
}

// Run lengths that sum to the text's: the last run takes what is over or
// missing (runs it empties are dropped).
QVariantMap fittedRuns(QVariantMap run, int length)
{
    // With the lengths 5, 4, 3 and a text of 8, the sum is 12. The last run would start at 9, past
    // the end, and is dropped; the next starts at 5 and stays, cut from 4 to 3. For a text of 15
    // nothing is dropped and the last run grows from 3 to 6.
    QVariantList lengths = run.value(QStringLiteral("RunLengthArray")).toList();
    QVariantList entries = run.value(QStringLiteral("RunArray")).toList();
    qint64 sum = 0;
    for (const QVariant &l : lengths)
        sum += l.toInt();
    // The sum without the last run is the position where that run starts. As engineTree() passes a
    // length of at least 1, a first run starting at 0 fails this test and is kept.
    while (!lengths.isEmpty() && sum - lengths.last().toInt() >= length) {
        sum -= lengths.last().toInt();
        lengths.removeLast();
        if (entries.size() > lengths.size())
            entries.removeLast();
    }
    // Without a length and an entry there is no run to stretch, so the map goes back as it came,
    // not with the shortened lists.
    if (lengths.isEmpty() || entries.isEmpty())
        return run;
    lengths.last() = int(lengths.last().toInt() + (length - sum));
    run.insert(QStringLiteral("RunLengthArray"), lengths);
    run.insert(QStringLiteral("RunArray"), entries);
    return run;
}

} // namespace

QVariantMap TextLayerWriter::engineTree(const ZO_TextRecord &t)
{
    // "a" and "a\n" both end up as "a\r", while "a\n\n" keeps its empty paragraph as "a\r\r". An
    // empty text becomes "\r" with length 1, so there is at least one character for the runs to
    // cover.
    QString text = t.text;
    text.replace(QLatin1Char('\n'), QLatin1Char('\r'));
    if (text.endsWith(QLatin1Char('\r')))
        text.chop(1);
    text += QLatin1Char('\r');
    const int length = text.size();
    QVariantMap tree = t.engineData.contains(QStringLiteral("EngineDict")) ? t.engineData : defaultTree(text);
    QVariantMap dict = tree.value(QStringLiteral("EngineDict")).toMap();
    QVariantMap editor = dict.value(QStringLiteral("Editor")).toMap();
    editor.insert(QStringLiteral("Text"), text);
    dict.insert(QStringLiteral("Editor"), editor);
    // Typed runs, when the record has them, say what every run holds.
    if (!t.paragraphRuns.entries.isEmpty() && t.paragraphRuns.entries.size() == t.paragraphRuns.lengths.size())
        dict.insert(QStringLiteral("ParagraphRun"),
                    TextRunMap::paragraphRunTree(t.paragraphRuns, dict.value(QStringLiteral("ParagraphRun")).toMap()));
    if (!t.styleRuns.entries.isEmpty() && t.styleRuns.entries.size() == t.styleRuns.lengths.size())
        dict.insert(QStringLiteral("StyleRun"),
                    TextRunMap::styleRunTree(t.styleRuns, dict.value(QStringLiteral("StyleRun")).toMap()));
    // Fitting has to come after the typed runs are put in, since their lengths also come from the
    // record and may not match the text. Typed runs are used only when entries and lengths pair up
    // one to one; otherwise the runs of the tree remain.
    for (const QString &key : {QStringLiteral("ParagraphRun"), QStringLiteral("StyleRun")})
        if (dict.contains(key))
            dict.insert(key, fittedRuns(dict.value(key).toMap(), length));
    tree.insert(QStringLiteral("EngineDict"), dict);
    // A resource dictionary missing from the tree reads as an empty map, so both keys exist
    // afterwards and hold at least the line-breaking sets.
    for (const QString &key : {QStringLiteral("ResourceDict"), QStringLiteral("DocumentResources")})
        tree.insert(key, withLineRules(tree.value(key).toMap()));
    return tree;
}

QByteArray TextLayerWriter::block(const ZO_TextRecord &t)
{
    // The index is the record's warpStyle, so the order of the names must not change. There are 16
    // names; the qBound below maps a negative style to 0, "warpNone", and one above 15 to
    // "warpTwist".
    static const char *const warpNames[] = {"warpNone", "warpArc", "warpArcLower", "warpArcUpper", "warpArch",
                                            "warpBulge", "warpShellLower", "warpShellUpper", "warpFlag", "warpWave",
                                            "warpFish", "warpRise", "warpFisheye", "warpInflate", "warpSqueeze",
                                            "warpTwist"};
    ByteWriter w;
    w.u16(1);
    for (double v : t.transform)
        putDouble(w, v);
    w.u16(50);

    QString text = t.text;
    text.replace(QLatin1Char('\n'), QLatin1Char('\r'));
    if (text.endsWith(QLatin1Char('\r')))
        text.chop(1);
    // Items are inserted into a copy of the descriptor from the record. Those set here replace the
    // old values; textGridding is written only when the descriptor has none.
    QVariantMap d = t.textDescriptor;
    d.insert(kTextClassKey, QStringLiteral("TxLr"));
    d.insert(QStringLiteral("Txt"), text);
    if (!d.contains(QStringLiteral("textGridding")))
        d.insert(QStringLiteral("textGridding"), EffectsWriter::enumeration("textGridding", QStringLiteral("None")));
    // Only "Vrtc" gives vertical text; an empty or unknown orientation falls back to horizontal.
    // The anti-alias key is different: just an empty one is replaced, others are passed on
    // unchanged.
    d.insert(QStringLiteral("Ornt"), EffectsWriter::enumeration("Ornt", t.orientationKey == QLatin1String("Vrtc") ? QStringLiteral("Vrtc")
                                                                                               : QStringLiteral("Hrzn")));
    d.insert(QStringLiteral("AntA"), EffectsWriter::enumeration("Annt", t.antiAliasKey.isEmpty() ? QStringLiteral("AnCr") : t.antiAliasKey));
    d.insert(QStringLiteral("bounds"), pointEdges("bounds", t.bounds));
    d.insert(QStringLiteral("boundingBox"), pointEdges("boundingBox", t.boundingBox));
    d.insert(QStringLiteral("TextIndex"), t.textIndex);
    // The engine tree starts again from t.text and not from the local text, which has already lost
    // its closing "\r".
    d.insert(QStringLiteral("EngineData"), EngineDataWriter::write(engineTree(t)));
    w.u32(16);
    DescriptorWriter::write(w, d);

    QVariantMap warp = t.warpDescriptor;
    warp.insert(kTextClassKey, QStringLiteral("warp"));
    warp.insert(QStringLiteral("warpStyle"),
                EffectsWriter::enumeration("warpStyle", QLatin1String(warpNames[qBound(0, t.warpStyle, 15)])));
    warp.insert(QStringLiteral("warpValue"), t.warpValue);
    warp.insert(QStringLiteral("warpPerspective"), t.warpPerspective);
    warp.insert(QStringLiteral("warpPerspectiveOther"), t.warpPerspectiveOther);
    warp.insert(QStringLiteral("warpRotate"),
                EffectsWriter::enumeration("Ornt", t.warpOrientation == 1 ? QStringLiteral("Vrtc") : QStringLiteral("Hrzn")));
    w.u16(1);
    w.u32(16);
    DescriptorWriter::write(w, warp);

    // QRect::right() and bottom() name the last pixel inside, hence the + 1: left 10 and width 20
    // give right() 29, and 30 is written. An invalid or empty rectangle is written as four zeros,
    // so that the block keeps its length.
    const QRect r = t.textRect;
    const bool set = r.isValid();
    w.i32(set ? r.left() : 0);
    w.i32(set ? r.top() : 0);
    w.i32(set ? r.right() + 1 : 0);
    w.i32(set ? r.bottom() + 1 : 0);
    return w.bytes;
}

} // namespace zopsd

/*
 * Turns the engine data tree of a text layer into runs, and typed runs back into that tree. For
 * reading, parse() gathers the text, the style and paragraph runs laid over their normal sheets,
 * and the font list; runs() then cuts the text at every boundary of both lists, while
 * programRuns() follows the style runs alone. fillTypedRuns() and the two tree builders are a
 * pair: the first reads entries by position, the others lay typed values over the entry at the
 * same position. The one piece of shared state is the font name resolver, which is touched only
 * under its mutex.
 */
#include "TextRunMap.h"

#include "zopsdutil/PsdDescriptorMap.h"

#include "qimageex/PsdLayerData.h"

#include <QColor>

#include <algorithm>
#include <cmath>
#include <mutex>
#include <set>

namespace zopsd {

namespace {

// Function-local, so it is built on first use and is ready even when another static's initialiser
// sets a resolver.
std::mutex &resolverMutex()
{
    static std::mutex m;
    return m;
}

// Hold resolverMutex() for as long as the returned reference is used. An empty function here means
// the default split at the dash.
TextRunMap::FontNameResolver &resolverSlot()
{
    static TextRunMap::FontNameResolver resolver;
    return resolver;
}

// One run of the engine's style or paragraph list: its properties (over the
// document's normal sheet) and where it ends.
struct EngineRun
{
    QVariantMap properties;
    // Exclusive offset from the start of the text, not a length: runs of 3 and 4 characters end at
    // 3 and 7.
    int end = 0;
};

// Merges the top level only: a key in `over` replaces the whole value of `base`, so a nested map
// such as FillColor is taken as one and not combined field by field.
QVariantMap merged(const QVariantMap &base, const QVariantMap &over)
{
    QVariantMap out = base;
    for (auto it = over.cbegin(); it != over.cend(); ++it)
        out.insert(it.key(), it.value());
    return out;
}

// The result has at least one run, its ends rise strictly, and the last one equals textLength.
// pieces() and runs() index into the list without further checks and depend on this.
QList<EngineRun> engineRuns(const QVariantMap &engine, const char *list, const char *sheetPath, const QVariantMap &base,
                            int textLength)
{
    const QVariantList array = zoDescriptorValue(engine, QStringLiteral("EngineDict/%1/RunArray").arg(QLatin1String(list))).toList();
    const QVariantList lengths =
        zoDescriptorValue(engine, QStringLiteral("EngineDict/%1/RunLengthArray").arg(QLatin1String(list))).toList();
    QList<EngineRun> runs;
    int at = 0;
    for (int i = 0; i < array.size() && i < lengths.size() && at < textLength; ++i) {
        const int length = lengths[i].toInt();
        // Dropping empty and negative runs keeps the ends strictly rising.
        if (length <= 0)
            continue;
        EngineRun run;
        run.properties = merged(base, zoDescriptorValue(array[i], QString::fromLatin1(sheetPath)).toMap());
        // Added in 64 bits, since a length near the int limit would overflow, then cut to the
        // text: at 7 with length 5 in a text of 10 gives 10, and the loop stops.
        at = int(qMin<qint64>(textLength, qint64(at) + length));
        run.end = at;
        runs.append(run);
    }
    // Text past the last run keeps the last run's (or the normal) properties.
    if (runs.isEmpty() || runs.last().end < textLength) {
        EngineRun rest;
        rest.properties = runs.isEmpty() ? base : runs.last().properties;
        rest.end = textLength;
        runs.append(rest);
    }
    return runs;
}

// Finds the document's default sheet by its index in the resource list. An index outside the list
// gives an empty map, so the runs then hold nothing but their own properties.
QVariantMap normalSheet(const QVariantMap &engine, const char *set, const char *index, const char *inner)
{
    const QVariantList sheets = zoDescriptorValue(engine, QStringLiteral("ResourceDict/%1").arg(QLatin1String(set))).toList();
    const int i = zoDescriptorValue(engine, QStringLiteral("ResourceDict/%1").arg(QLatin1String(index))).toInt();
    if (i < 0 || i >= sheets.size())
        return QVariantMap();
    return zoDescriptorValue(sheets[i], QString::fromLatin1(inner)).toMap();
}

// Values holds alpha first, then red, green and blue, as fractions: {1, 0.5, 0, 0} becomes opaque
// (128, 0, 0), because 127.5 rounds up. Fewer than four values give opaque black.
QColor fillColour(const QVariantMap &style)
{
    const QVariantList values = zoDescriptorValue(style, QStringLiteral("FillColor/Values")).toList();
    if (values.size() < 4)
        return QColor(0, 0, 0);
    // Clamped before rounding: a file's huge or NaN value has no int.
    auto channel = [&](int i) {
        const double v = values[i].toDouble() * 255.0;
        // NaN fails the comparison and becomes 0; infinity is cut to 255 by the min.
        return v > 0 ? int(std::lround(std::min(v, 255.0))) : 0;
    };
    return QColor(channel(1), channel(2), channel(3), channel(0));
}

// Opaque colours take the short "#rrggbb" form; others put alpha in front, "#aarrggbb".
QString colourText(const QColor &c)
{
    if (c.alpha() < 255)
        return c.name(QColor::HexArgb);
    return c.name(QColor::HexRgb);
}

// Looks the engine's value up by position, so 3 gives 512. Anything outside 0 to 6 gets the same
// result as 0, which is 1.
int alignmentOf(int justification)
{
    static const int table[] = {1, 2, 4, 512, 2048, 1024, 8};
    return justification >= 0 && justification < 7 ? table[justification] : 1;
}

// Pieces of the text between every style and paragraph boundary.
struct Piece
{
    // Half-open range [from, to) in the text; style and paragraph are indexes into the two run
    // lists.
    int from = 0;
    int to = 0;
    int style = 0;
    int paragraph = 0;
};

// Walks the sorted cuts once and moves both run indexes forward with them. Style ends 3 and 7 with
// paragraph ends 5 and 7 give [0,3) style 0 paragraph 0, [3,5) style 1 paragraph 0, and [5,7)
// style 1 paragraph 1. Both lists must hold at least one run.
QList<Piece> pieces(const QList<EngineRun> &styles, const QList<EngineRun> &paragraphs, int length)
{
    // The set sorts the cuts and merges an end that both lists share, so no empty piece comes out.
    std::set<int> cuts{0, length};
    for (const EngineRun &r : styles)
        cuts.insert(r.end);
    for (const EngineRun &r : paragraphs)
        cuts.insert(r.end);
    QList<Piece> out;
    int s = 0;
    int p = 0;
    int from = 0;
    for (int cut : cuts) {
        if (cut <= from)
            continue;
        // A run that ends at `from` is already used up. Stopping at the last index keeps s valid
        // whatever the ends are.
        while (s < styles.size() - 1 && styles[s].end <= from)
            ++s;
        while (p < paragraphs.size() - 1 && paragraphs[p].end <= from)
            ++p;
        out.append(Piece{from, cut, s, p});
        from = cut;
    }
    return out;
}

// What both readers start from. The run ends are offsets into this very text, so it must not be
// trimmed before the pieces are cut.
struct Parsed
{
    QString text;
    QList<EngineRun> styles;
    QList<EngineRun> paragraphs;
    QVariantList fonts;
};

Parsed parse(const ZO_TextRecord &t)
{
    Parsed p;
    // Without engine text the plain text gets a closing "\r" of its own, so the text has at least
    // one character in either case.
    p.text = t.engineText.isEmpty() ? t.text + QLatin1Char('\r') : t.engineText;
    // Counted in QString's UTF-16 units. Both lists get the same length and therefore end together
    // at the end of the text.
    const int length = p.text.size();
    p.styles = engineRuns(t.engineData, "StyleRun", "StyleSheet/StyleSheetData",
                          normalSheet(t.engineData, "StyleSheetSet", "TheNormalStyleSheet", "StyleSheetData"), length);
    p.paragraphs = engineRuns(t.engineData, "ParagraphRun", "ParagraphSheet/Properties",
                              normalSheet(t.engineData, "ParagraphSheetSet", "TheNormalParagraphSheet", "Properties"),
                              length);
    p.fonts = zoDescriptorValue(t.engineData, QStringLiteral("ResourceDict/FontSet")).toList();
    return p;
}

// The style holds only an index into the font set. A style without "Font" reads as index 0, the
// first font; an index outside the set gives an empty name.
QString fontName(const Parsed &p, const QVariantMap &style)
{
    const int index = style.value(QStringLiteral("Font")).toInt();
    if (index < 0 || index >= p.fonts.size())
        return QString();
    return zoDescriptorValue(p.fonts[index], QStringLiteral("Name")).toString();
}

// Run lengths of the engine as ints: negative ones count as empty, huge
// ones are clamped.
int runLength(const QVariant &v)
{
    const double d = v.toDouble();
    // Written as a negation so that NaN also counts as empty.
    if (!(d > 0))
        return 0;
    return d >= 2147483647.0 ? 2147483647 : int(d);
}

QVariantList numbers(const double *v, int n)
{
    QVariantList out;
    for (int i = 0; i < n; ++i)
        out.append(v[i]);
    return out;
}

// All or nothing: `out` keeps its old values unless the list has exactly N finite numbers. The
// first loop only checks, so a bad last element cannot leave the array half written.
template <int N>
void readNumbers(const QVariant &list, double (&out)[N])
{
    const QVariantList v = list.toList();
    if (v.size() != N)
        return;
    for (int i = 0; i < N; ++i) {
        bool ok = false;
        const double d = v[i].toDouble(&ok);
        if (!ok || !std::isfinite(d))
            return;
    }
    for (int i = 0; i < N; ++i)
        out[i] = v[i].toDouble();
}

// Starts from the previous dictionary so that its other keys survive, and replaces just these
// three. Entries and lengths belong together by index, so callers must pass lists of equal size.
QVariantMap runTree(const QVariantMap &previous, const QVariantList &entries, const QList<int> &lengths, int joinable)
{
    QVariantMap tree = previous;
    QVariantList lengthList;
    for (int l : lengths)
        lengthList.append(l);
    tree.insert(QStringLiteral("RunArray"), entries);
    tree.insert(QStringLiteral("RunLengthArray"), lengthList);
    tree.insert(QStringLiteral("IsJoinable"), joinable);
    return tree;
}

// A position past the end of the old list gives an empty map, so added runs start with nothing
// carried over.
QVariantMap previousEntry(const QVariantMap &previous, int i)
{
    return previous.value(QStringLiteral("RunArray")).toList().value(i).toMap();
}

} // namespace

// Reads the run arrays directly and not through engineRuns(): empty runs stay in the list and
// lengths are not cut to the text. Typed run i therefore matches engine entry i, which the tree
// builders need to find what to carry over.
void TextRunMap::fillTypedRuns(ZO_TextRecord &t)
{
    // Both lists are replaced before anything is read, so a second call does not add to the first.
    // The joinable values 1 and 2 are set here and not taken from the engine data.
    t.paragraphRuns = ZO_RunList<ZO_ParagraphRun>{{}, {}, 1};
    t.styleRuns = ZO_RunList<ZO_StyleRun>{{}, {}, 2};
    const QVariantMap &e = t.engineData;
    // A text has at most one run per character; a list longer than that, or
    // than any text layer holds, is not given a typed view at all, so the
    // writer keeps the engine's own runs rather than a cut list.
    const int maxRuns = int(qMin<qint64>(t.engineText.size() + 1LL, 1 << 16));

    const ZO_ParagraphProps normalParagraph = ZO_ParagraphProps::fromEngine(
        normalSheet(e, "ParagraphSheetSet", "TheNormalParagraphSheet", "Properties"));
    const QVariantList paragraphs = zoDescriptorValue(e, QStringLiteral("EngineDict/ParagraphRun/RunArray")).toList();
    const QVariantList paragraphLengths =
        zoDescriptorValue(e, QStringLiteral("EngineDict/ParagraphRun/RunLengthArray")).toList();
    for (int i = 0; i < paragraphs.size() && i < paragraphLengths.size() && paragraphs.size() <= maxRuns; ++i) {
        const QVariantMap entry = paragraphs[i].toMap();
        const QVariantMap sheet = entry.value(QStringLiteral("ParagraphSheet")).toMap();
        ZO_ParagraphRun run;
        run.defaultStyleSheet = sheet.value(QStringLiteral("DefaultStyleSheet")).toInt();
        run.name = sheet.value(QStringLiteral("Name")).toString();
        run.properties = ZO_ParagraphProps::fromEngine(sheet.value(QStringLiteral("Properties")).toMap(), normalParagraph);
        const QVariantMap adjustments = entry.value(QStringLiteral("Adjustments")).toMap();
        // An absent or malformed list leaves the defaults of the new run in place.
        readNumbers(adjustments.value(QStringLiteral("Axis")), run.adjustmentsAxis);
        readNumbers(adjustments.value(QStringLiteral("XY")), run.adjustmentsOffset);
        t.paragraphRuns.entries.append(run);
        // Entry and length are appended in the same step, so the two lists stay equally long.
        t.paragraphRuns.lengths.append(runLength(paragraphLengths[i]));
    }

    const ZO_StyleProps normalStyle =
        ZO_StyleProps::fromEngine(normalSheet(e, "StyleSheetSet", "TheNormalStyleSheet", "StyleSheetData"));
    const QVariantList styles = zoDescriptorValue(e, QStringLiteral("EngineDict/StyleRun/RunArray")).toList();
    const QVariantList styleLengths = zoDescriptorValue(e, QStringLiteral("EngineDict/StyleRun/RunLengthArray")).toList();
    for (int i = 0; i < styles.size() && i < styleLengths.size() && styles.size() <= maxRuns; ++i) {
        ZO_StyleRun run;
        run.properties = ZO_StyleProps::fromEngine(
            zoDescriptorValue(styles[i], QStringLiteral("StyleSheet/StyleSheetData")).toMap(), normalStyle);
        t.styleRuns.entries.append(run);
        t.styleRuns.lengths.append(runLength(styleLengths[i]));
    }
}

// Takes the nested maps out of the old entry, changes the copies and puts them back from the
// inside outwards. QVariant hands out copies, so leaving out one of the inserts would lose the
// changes below it.
QVariantMap TextRunMap::paragraphRunTree(const ZO_RunList<ZO_ParagraphRun> &runs, const QVariantMap &previous)
{
    QVariantList entries;
    for (int i = 0; i < runs.entries.size(); ++i) {
        const ZO_ParagraphRun &run = runs.entries[i];
        // Old entries are matched by position alone: after a run is inserted in front, the runs
        // behind it carry over the untyped keys of a different old entry.
        QVariantMap entry = previousEntry(previous, i);
        QVariantMap sheet = entry.value(QStringLiteral("ParagraphSheet")).toMap();
        QVariantMap properties = sheet.value(QStringLiteral("Properties")).toMap();
        const QVariantMap typed = run.properties.toEngine();
        // Typed values win over the old ones; keys that toEngine() does not give keep their old
        // value.
        for (auto it = typed.cbegin(); it != typed.cend(); ++it)
            properties.insert(it.key(), it.value());
        sheet.insert(QStringLiteral("DefaultStyleSheet"), run.defaultStyleSheet);
        // An empty name leaves the name of the old entry standing and does not blank it.
        if (!run.name.isEmpty())
            sheet.insert(QStringLiteral("Name"), run.name);
        sheet.insert(QStringLiteral("Properties"), properties);
        entry.insert(QStringLiteral("ParagraphSheet"), sheet);
        // Replaced as a whole, unlike the sheet: other keys of an old Adjustments map are not
        // carried over.
        entry.insert(QStringLiteral("Adjustments"),
                     QVariantMap{{QStringLiteral("Axis"), numbers(run.adjustmentsAxis, 3)},
                                 {QStringLiteral("XY"), numbers(run.adjustmentsOffset, 2)}});
        entries.append(entry);
    }
    return runTree(previous, entries, runs.lengths, runs.joinable);
}

// Same layering as paragraphRunTree(), with the properties under StyleSheet/StyleSheetData and
// matched to the old entries by position.
QVariantMap TextRunMap::styleRunTree(const ZO_RunList<ZO_StyleRun> &runs, const QVariantMap &previous)
{
    QVariantList entries;
    for (int i = 0; i < runs.entries.size(); ++i) {
        QVariantMap entry = previousEntry(previous, i);
        QVariantMap sheet = entry.value(QStringLiteral("StyleSheet")).toMap();
        QVariantMap data = sheet.value(QStringLiteral("StyleSheetData")).toMap();
        const QVariantMap typed = runs.entries[i].properties.toEngine();
        for (auto it = typed.cbegin(); it != typed.cend(); ++it)
            data.insert(it.key(), it.value());
        sheet.insert(QStringLiteral("StyleSheetData"), data);
        entry.insert(QStringLiteral("StyleSheet"), sheet);
        entries.append(entry);
    }
    return runTree(previous, entries, runs.lengths, runs.joinable);
}

// Applies to lookups that start afterwards; one already running goes on with the copy it took.
void TextRunMap::setFontNameResolver(FontNameResolver resolver)
{
    std::lock_guard<std::mutex> lock(resolverMutex());
    resolverSlot() = std::move(resolver);
}

QPair<QString, QString> TextRunMap::resolveFontName(const QString &postScriptName)
{
    // Copied under the lock but called outside it: a slow resolver blocks nobody, and one that
    // sets a new resolver does not deadlock on the non-recursive mutex. The resolver may thus run
    // on several threads at once.
    FontNameResolver resolver;
    {
        std::lock_guard<std::mutex> lock(resolverMutex());
        resolver = resolverSlot();
    }
    if (resolver)
        return resolver(postScriptName);
    // "A-B-Bold" has its last dash at 3 and gives ("A-B", "Bold"). A name without a dash is all
    // family, with an empty style.
    const int dash = postScriptName.lastIndexOf(QLatin1Char('-'));
    if (dash < 0)
        return qMakePair(postScriptName, QString());
    return qMakePair(postScriptName.left(dash), postScriptName.mid(dash + 1));
}

QList<QVariantMap> TextRunMap::runs(const ZO_TextRecord &t, double resolution)
{
    // A zero, negative or NaN resolution counts as 72, which leaves lengths unscaled. At 144 the
    // factor is 0.5, so a FontSize of 24 comes out as 12 points.
    const double r = resolution > 0 ? resolution : 72.0;
    const double toPoints = 72.0 / r;
    const Parsed p = parse(t);
    QList<QVariantMap> out;
    const QList<Piece> all = pieces(p.styles, p.paragraphs, p.text.size());
    for (const Piece &piece : all) {
        QString text = p.text.mid(piece.from, piece.to - piece.from);
        // The paragraph break itself is not passed on; paragraphListId tells the reader where a
        // new paragraph begins.
        text.remove(QLatin1Char('\r'));
        // True when the piece covers its paragraph run exactly, that is, when no style boundary
        // splits it.
        const bool wholeParagraph = (piece.paragraph == 0 ? 0 : p.paragraphs[piece.paragraph - 1].end) == piece.from
                                    && p.paragraphs[piece.paragraph].end == piece.to;
        // Keeps blank lines: in "a\r\rb\r" with paragraph lengths 2, 1 and 2, the piece [2,3) is
        // empty but is a paragraph of its own. A lone "\r" cut off by a style boundary, or one at
        // the very end of the text, is dropped.
        if (text.isEmpty() && !(wholeParagraph && piece.to < p.text.size()))
            continue;
        const QVariantMap &style = p.styles[piece.style].properties;
        const QVariantMap &para = p.paragraphs[piece.paragraph].properties;
        // The fallback serves absent keys only; a value that is present but not numeric reads as
        // 0.
        auto num = [](const QVariantMap &m, const char *key, double fallback = 0.0) {
            const QVariant v = m.value(QLatin1String(key));
            return v.isValid() ? v.toDouble() : fallback;
        };
        const QString name = fontName(p, style);
        const QPair<QString, QString> font = resolveFontName(name);
        const QVariant kinsoku = para.value(QStringLiteral("Kinsoku"));
        const QVariant mojikumi = para.value(QStringLiteral("Mojikumi"));
        // Absent must differ from index 0, which is a real choice: -1 and 999 both lead to 0
        // below.
        const int kinsokuIndex = kinsoku.isValid() ? kinsoku.toInt() : -1;
        const int mojikumiIndex = mojikumi.isValid() ? mojikumi.toInt() : 999;
        QVariantMap run;
        // The index of the paragraph run, so pieces of one paragraph in different styles share it.
        run.insert(QStringLiteral("paragraphListId"), piece.paragraph);
        run.insert(QStringLiteral("text"), text);
        run.insert(QStringLiteral("paragraph_left_indent"), num(para, "StartIndent") * toPoints);
        run.insert(QStringLiteral("paragraph_right_indent"), num(para, "EndIndent") * toPoints);
        run.insert(QStringLiteral("paragraph_before_space"), num(para, "SpaceBefore") * toPoints);
        run.insert(QStringLiteral("paragraph_after_space"), num(para, "SpaceAfter") * toPoints);
        run.insert(QStringLiteral("paragraph_first_indent"), num(para, "FirstLineIndent") * toPoints);
        run.insert(QStringLiteral("textalignment"), alignmentOf(int(num(para, "Justification"))));
        run.insert(QStringLiteral("text_ligature"), style.value(QStringLiteral("Ligatures")).toBool());
        // Index 1 maps to 1 and index 0 to 2; everything else, absent included, is 0.
        run.insert(QStringLiteral("paragraph_head_tail_punctuation"), kinsokuIndex == 1 ? 1 : kinsokuIndex == 0 ? 2 : 0);
        // Shifted by one so that 0 can mean none: index 3 becomes 4.
        run.insert(QStringLiteral("paragraph_punctuation_extra"),
                   mojikumiIndex >= 0 && mojikumiIndex != 999 ? mojikumiIndex + 1 : 0);
        run.insert(QStringLiteral("font_family"), font.first);
        run.insert(QStringLiteral("font_style"), font.second);
        run.insert(QStringLiteral("font_pointsize"), num(style, "FontSize", 12.0) * toPoints);
        run.insert(QStringLiteral("baseline_offset"), num(style, "BaselineShift") * toPoints);
        // 0 stands for automatic spacing, which also applies when the style does not say; Leading
        // counts only once AutoLeading is explicitly off.
        run.insert(QStringLiteral("font_rowspacing"),
                   style.value(QStringLiteral("AutoLeading"), true).toBool() ? 0.0 : num(style, "Leading") * toPoints);
        // Tracking and kerning are passed on as they are, without the scaling to points that the
        // lengths get.
        run.insert(QStringLiteral("font_letterspacing"), num(style, "Tracking"));
        run.insert(QStringLiteral("selected_letterspacing"), num(style, "Kerning"));
        run.insert(QStringLiteral("font_bold"), style.value(QStringLiteral("FauxBold")).toBool());
        run.insert(QStringLiteral("font_italic"), style.value(QStringLiteral("FauxItalic")).toBool());
        run.insert(QStringLiteral("font_underline"), style.value(QStringLiteral("Underline")).toBool());
        run.insert(QStringLiteral("font_strikeout"), style.value(QStringLiteral("Strikethrough")).toBool());
        run.insert(QStringLiteral("text_upper"), int(num(style, "FontCaps")) == 2);
        run.insert(QStringLiteral("text_superscript"), int(num(style, "FontBaseline")) == 1);
        run.insert(QStringLiteral("text_subscript"), int(num(style, "FontBaseline")) == 2);
        // The engine stores a fraction and the program reads percent: 1.0, also the default,
        // becomes 100.
        run.insert(QStringLiteral("horizontal_scaled"), num(style, "HorizontalScale", 1.0) * 100.0);
        run.insert(QStringLiteral("vertical_scaled"), num(style, "VerticalScale", 1.0) * 100.0);
        run.insert(QStringLiteral("pen_color"), colourText(fillColour(style)));
        out.append(run);
    }
    return out;
}

// Paragraph runs play no part here. The text keeps its "\r", and the font is the raw name from the
// font set, without a pass through the resolver.
QList<PsdTextRun> TextRunMap::programRuns(const ZO_TextRecord &t, double resolution)
{
    const double r = resolution > 0 ? resolution : 72.0;
    const Parsed p = parse(t);
    QList<PsdTextRun> out;
    int from = 0;
    for (const EngineRun &s : p.styles) {
        if (s.end <= from)
            continue;
        PsdTextRun run;
        run.text = p.text.mid(from, s.end - from);
        run.font = fontName(p, s.properties);
        // Scaled by 100 / r where runs() uses 72 / r: a FontSize of 24 at resolution 300 gives 8
        // here and 5.76 there.
        run.size = s.properties.value(QStringLiteral("FontSize"), 12.0).toDouble() * 100.0 / r;
        run.color = fillColour(s.properties);
        // One bit for each switch, so bold with underline is 1 + 4 = 5.
        run.flag = (s.properties.value(QStringLiteral("FauxBold")).toBool() ? 1 : 0)
                   | (s.properties.value(QStringLiteral("FauxItalic")).toBool() ? 2 : 0)
                   | (s.properties.value(QStringLiteral("Underline")).toBool() ? 4 : 0)
                   | (s.properties.value(QStringLiteral("Strikethrough")).toBool() ? 8 : 0);
        out.append(run);
        from = s.end;
    }
    return out;
}

} // namespace zopsd

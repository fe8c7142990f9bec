// Layout of presentation MathML on the math font's constants: every element
// becomes a Box of glyph runs, rules and paths around its baseline.

#include "layout/Box.h"

#include "fmlcore/FS_TextStyles.h"
#include "layout/Lengths.h"
#include "layout/Operators.h"
#include "model/Document.h"
#include "style/Snapshot.h"

#include <QHash>
#include <QRawFont>

#include <algorithm>
#include <cmath>

namespace fml {

namespace {

// Added on all four sides of the extent in layoutDocument, so a drawRect is 4 px wider and 4 px
// taller than what it encloses, and an empty extent still gives a 4 by 4 rectangle.
constexpr double kMargin = 2.0;

// A glyph's ink from its unhinted outline: the same shape at every size, so
// layouts scale exactly with the point size.
QRectF inkRect(const QRawFont &font, quint32 glyph)
{
    // Shared by every layout in the process. The key names the face by family, style, pixel size
    // and glyph id instead of by font object, so equal copies of a font find the same entry and
    // each size has its own.
    static QHash<QString, QRectF> cache;
    const QString key = font.familyName() + QLatin1Char('/') + font.styleName() + QLatin1Char('/')
        + QString::number(font.pixelSize(), 'g', 8) + QLatin1Char('/') + QString::number(glyph);
    auto it = cache.constFind(key);
    if (it != cache.cend())
        return it.value();
    // The whole cache goes at once when it has passed 20000 entries. Rectangles are returned by
    // value, so clearing it takes nothing away from a caller that still holds a result.
    if (cache.size() > 20000)
        cache.clear();
    // The outline has its origin on the baseline with y growing downwards, so ink above the
    // baseline has a negative top. Callers therefore take -top as an ascent.
    const QRectF r = font.pathForGlyph(glyph).boundingRect();
    cache.insert(key, r);
    return r;
}
// Upper bound of a stretch in em, for both directions. With an em of 20 px no operator is asked to
// grow beyond 2000 px, however large its neighbours are.
constexpr double kMaxStretchEm = 100;

// The inherited state of the recursion. Methods take it by const reference and change a copy for
// their children, so what a child's context sets does not leak to its siblings or back to its
// parent.
struct Ctx
{
    // May grow past 2 with nested scripts; levelIndex() then stays at the smallest size, while the
    // tests for a level above 0 keep working.
    int scriptLevel = 0;
    bool display = true;
    bool hasColour = false;
    QColor colour;
    double sizeFactor = 1;  // mathsize relative to the level's size
    // While this is above 0, em() returns it whatever the script level is.
    double absoluteSize = 0; // px, when mathsize gave an absolute size
    // Counts nested layout() calls. layout() returns an empty box beyond Limits::kMaxDepth, which
    // bounds the recursion on deeply nested input.
    int depth = 0;
};

// Turns a node tree into boxes by recursive descent. layout() picks a method by tag; that method
// lays out the children with a derived context, computes shifts from their sizes, then moves them
// into the parent box. The styles are held by reference and must outlive the object, and node ids
// exist only after numberNodes().
class Layouter
{
public:
    // Without a math font the default values of MathConstants stand in, so the layout code can use
    // the constants without a test.
    explicit Layouter(const ResolvedStyles &styles) : s(styles), k(styles.math ? styles.math->constants() : MathConstants()) {}

    // Numbers every node in document order, so boxes can name the node they
    // show without holding a pointer to it.
    void numberNodes(const Node &root)
    {
        // The keys are node addresses, so the tree has to stay in place between numbering and
        // layout. The walk is the one layoutDocument uses to count nodes, which keeps each id
        // within 0 to count - 1.
        int next = 0;
        forEachNode(root, [&](const Node &node, const QVector<int> &) { m_ids.insert(&node, next++); });
    }
    // Gives -1 for a node that was not numbered, a value rectsInto skips.
    int idOf(const Node &node) const { return m_ids.value(&node, -1); }

    Box layout(const Node &node, const Ctx &ctx);
    Box errorBox();
    Box emptySlot(const Ctx &ctx) const;

private:
    // Slot of a script level in the per-level arrays: levels 0, 1 and 2 use slots 1, 2 and 3, and
    // a deeper level such as 5 stays at slot 3.
    int levelIndex(const Ctx &ctx) const { return std::min(ctx.scriptLevel, 2) + 1; }
    double em(const Ctx &ctx) const
    {
        // An absolute mathsize comes before the level's size, so this test has to stay first.
        if (ctx.absoluteSize > 0)
            return ctx.absoluteSize;
        return s.pixelSize[size_t(levelIndex(ctx))] * ctx.sizeFactor;
    }
    // A level of -2 means "take the level and size from the context"; another value names the
    // level itself.
    QRawFont styleFont(int style, const Ctx &ctx, int level = -2) const;
    // The math axis in px above the baseline: the middle of the operators' "+",
    // so fraction rules, fences and tables line up with the operators drawn;
    // the math font's AxisHeight where the style font has no "+".
    double axis(const Ctx &ctx) const;
    QRawFont mathFont(const Ctx &ctx, int level = -2) const;
    QColor colourOf(int style, const Ctx &ctx) const
    {
        // A colour set on an element or one of its ancestors wins over the style's own colour.
        return ctx.hasColour ? ctx.colour : s.colours[size_t(style)];
    }
    Ctx applyCommon(const Node &node, Ctx ctx) const;

    Box token(const Node &node, const Ctx &ctx);
    Box glyphText(const QString &text, int style, const Ctx &ctx, bool mathFirst, int level = -2);
    Box row(const std::vector<const Node *> &children, const Ctx &ctx, bool slot);
    Box rowOf(const Node &node, const Ctx &ctx, bool slot = true);
    Box child(const Node &node, size_t index, const Ctx &ctx);
    Box fraction(const Node &node, const Ctx &ctx);
    Box radical(const Node &node, const Ctx &ctx, bool withIndex);
    Box scripts(const Node &node, const Ctx &ctx);
    Box scriptsOf(Box base, bool baseIsToken, const Box *sub, const Box *sup, const Ctx &ctx);
    Box underOver(const Node &node, const Ctx &ctx);
    Box multiscripts(const Node &node, const Ctx &ctx);
    Box table(const Node &node, const Ctx &ctx);
    QHash<const Node *, int> m_ids;
    Box enclose(const Node &node, const Ctx &ctx);
    Box padded(const Node &node, const Ctx &ctx);
    Box space(const Node &node, const Ctx &ctx);
    Box stretchVertical(const Node &op, const Ctx &ctx, double ascent, double descent);
    Box stretchHorizontal(const Node &op, const Ctx &ctx, double width);
    Box operatorBox(const Node &node, const Ctx &ctx, OperatorForm form);
    Box frame(Box content, double pad, double thickness, const QColor &colour);

    const ResolvedStyles &s;
    // A copy of the font's constants, in em; each use multiplies by em() to get px.
    MathConstants k;
};

QRawFont Layouter::styleFont(int style, const Ctx &ctx, int level) const
{
    // An explicit level goes straight to its slot, level 0 to slot 1, without the cap that
    // levelIndex() puts on the context's level.
    const int index = level == -2 ? levelIndex(ctx) : level + 1;
    const QRawFont &font = s.fonts[size_t(style)][size_t(index)];
    // The stored font already has the level's size, so a scaled copy is made only when mathsize
    // changes it. For an explicit level the slot's own pixel size is the base instead of em().
    if (ctx.absoluteSize > 0 || ctx.sizeFactor != 1)
        return s.scaled(font, level == -2 ? em(ctx) : font.pixelSize() * ctx.sizeFactor);
    return font;
}

double Layouter::axis(const Ctx &ctx) const
{
    const QRawFont font = styleFont(FS_TextStyles::Symbol, ctx);
    const QVector<quint32> plus = font.isValid() ? font.glyphIndexesForString(QStringLiteral("+")) : QVector<quint32>();
    // Glyph 0 is the font's missing-glyph shape, so a font that answers with it has no "+" and the
    // constant below is used.
    if (!plus.isEmpty() && plus.first() != 0) {
        const QRectF ink = inkRect(font, plus.first());
        // The ink lies above the baseline at negative y, hence the sign change: ink from -10 to -2
        // has its centre at -6 and gives an axis of 6 px.
        if (ink.isValid())
            return -ink.center().y();
    }
    return k.axisHeight * em(ctx);
}

QRawFont Layouter::mathFont(const Ctx &ctx, int level) const
{
    const int index = level == -2 ? levelIndex(ctx) : level + 1;
    const QRawFont &font = s.mathFonts[size_t(index)];
    // An invalid font is handed back unscaled. Callers test isValid() and then take their fallback
    // path.
    if (!font.isValid())
        return font;
    if (ctx.absoluteSize > 0 || ctx.sizeFactor != 1)
        return s.scaled(font, level == -2 ? em(ctx) : font.pixelSize() * ctx.sizeFactor);
    return font;
}

// The placeholder for a missing child or an empty row. It has a size but no draw ops, so it keeps
// room in the formula: with an em of 10 px it is 6 wide, 8 above and 3 below the baseline.
Box Layouter::emptySlot(const Ctx &ctx) const
{
    Box box;
    box.tag = QStringLiteral("slot");
    const double e = em(ctx);
    box.width = 0.6 * e;
    box.ascent = 0.8 * e;
    box.descent = 0.3 * e;
    return box;
}

// Picks the text style for an identifier: one character goes by its alphabet, while longer text
// such as "sin" counts as a function name. Empty text also ends up as Function.
int styleForIdentifier(const QString &text)
{
    // A character outside the basic plane takes two UTF-16 units. It still counts as one
    // character, and since its high surrogate lies in none of the ranges below it gets the Symbol
    // style.
    if (text.size() == 1 || (text.size() == 2 && text.at(0).isHighSurrogate())) {
        const ushort c = text.at(0).unicode();
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))
            return FS_TextStyles::Variable;
        // Lower case alpha to omega, including final sigma; the next test covers capital Alpha to
        // Omega. Greek symbol variants outside these ranges fall through to Symbol.
        if (c >= 0x03B1 && c <= 0x03C9)
            return FS_TextStyles::LCGreek;
        if (c >= 0x0391 && c <= 0x03A9)
            return FS_TextStyles::UCGreek;
        return FS_TextStyles::Symbol;
    }
    return FS_TextStyles::Function;
}

// Sets a string one code point at a time, adding up design advances, without kerning or ligatures.
// Each character is looked up in the primary font and then in the secondary one; mathFirst decides
// which of the two is the math font. Neighbouring glyphs of one font share a run.
Box Layouter::glyphText(const QString &text, int style, const Ctx &ctx, bool mathFirst, int level)
{
    Box box;
    const QRawFont primary = mathFirst ? mathFont(ctx, level) : styleFont(style, ctx, level);
    const QRawFont secondary = mathFirst ? styleFont(style, ctx, level) : mathFont(ctx, level);
    const QColor colour = colourOf(style, ctx);
    double x = 0;
    double top = 0, bottom = 0;
    bool any = false;
    QVector<quint32> glyphs;
    QVector<QPointF> positions;
    QRawFont current;
    // Ends the current run, because a QGlyphRun holds a single font. Positions are already
    // relative to the box, so the op's origin stays at zero. It has to run before `current`
    // changes and once more after the loop, or the last run would be lost.
    auto flush = [&] {
        if (glyphs.isEmpty())
            return;
        DrawOp op;
        op.kind = DrawOp::Glyphs;
        op.colour = colour;
        op.run.setRawFont(current);
        op.run.setGlyphIndexes(glyphs);
        op.run.setPositions(positions);
        box.ops.push_back(op);
        glyphs.clear();
        positions.clear();
    };
    const QVector<uint> codePoints = text.toUcs4();
    quint32 lastGlyph = 0;
    QRawFont lastFont;
    for (uint cp : codePoints) {
        // Invisible operators and spaces take no room and draw nothing.
        if ((cp >= 0x2061 && cp <= 0x2064) || cp == 0x200B || cp == 0xFEFF)
            continue;
        const QString one = QString::fromUcs4(&cp, 1);
        QRawFont font = primary;
        QVector<quint32> ids = font.isValid() ? font.glyphIndexesForString(one) : QVector<quint32>();
        // If the secondary font lacks the character too, the primary's glyph 0 is kept, so an
        // unknown character shows as the missing-glyph shape instead of vanishing.
        if ((ids.isEmpty() || ids.first() == 0) && secondary.isValid()) {
            QVector<quint32> other = secondary.glyphIndexesForString(one);
            if (!other.isEmpty() && other.first() != 0) {
                font = secondary;
                ids = other;
            }
        }
        // Reached when the primary font is invalid and the secondary has no glyph: the character
        // is left out and takes no width.
        if (ids.isEmpty() || !font.isValid())
            continue;
        if (!(font == current)) {
            flush();
            current = font;
        }
        const quint32 glyph = ids.first();
        // Design metrics are unhinted, so advances grow in proportion to the font size, as the
        // outlines measured by inkRect do.
        const QVector<QPointF> advances =
            font.advancesForGlyphIndexes(QVector<quint32>{glyph}, QRawFont::SeparateAdvances | QRawFont::UseDesignMetrics);
        const QRectF ink = inkRect(font, glyph);
        glyphs.append(glyph);
        positions.append(QPointF(x, 0));
        // A glyph without ink, such as a space, moves x on but has no say in the ascent and
        // descent.
        if (!ink.isEmpty()) {
            top = any ? std::min(top, ink.top()) : ink.top();
            bottom = any ? std::max(bottom, ink.bottom()) : ink.bottom();
            any = true;
        }
        x += advances.isEmpty() ? 0 : advances.first().x();
        lastGlyph = glyph;
        lastFont = font;
        // Overhang of the ink past the advance: an advance of 10 with ink reaching 11.5 gives 1.5.
        // Each glyph overwrites it, so the last one decides, as a following script needs.
        box.italic = std::max(0.0, ink.right() - (advances.isEmpty() ? 0 : advances.first().x()));
    }
    flush();
    // For a glyph of the math font the MATH table's correction replaces the measured overhang. The
    // table value is in em, hence the multiplication by the pixel size.
    if (lastGlyph && s.math && lastFont == mathFont(ctx, level))
        box.italic = s.math->italicCorrection(lastGlyph) * lastFont.pixelSize();
    // The width is the sum of the advances and leaves the italic overhang out; scriptsOf adds that
    // itself for a superscript.
    box.width = x;
    box.ascent = any ? std::max(0.0, -top) : 0;
    box.descent = any ? std::max(0.0, bottom) : 0;
    return box;
}

// Applies the colour and size attributes that elements share and returns the changed context. Code
// that lays out a node without going through layout() has to call this itself, as row, table and
// underOver do.
Ctx Layouter::applyCommon(const Node &node, Ctx ctx) const
{
    const QString colour = node.attribute(QStringLiteral("mathcolor"), node.attribute(QStringLiteral("color")));
    if (!colour.isEmpty()) {
        const QColor c(colour);
        // An unknown colour name leaves the inherited colour in place.
        if (c.isValid()) {
            ctx.hasColour = true;
            ctx.colour = c;
        }
    }
    const QString size = node.attribute(QStringLiteral("mathsize"), node.attribute(QStringLiteral("fontsize")));
    if (!size.isEmpty()) {
        // The base is the size in force here, so nested sizes multiply: "big" inside "big" turns
        // 20 px into 24 and then 28.8.
        const double base = em(ctx);
        double px = 0;
        if (size == QLatin1String("small"))
            px = base * 0.8;
        else if (size == QLatin1String("normal"))
            px = base;
        else if (size == QLatin1String("big"))
            px = base * 1.2;
        else
            px = parseLength(size, base, base, base);
        // The lower bound keeps the size above 0, which em() needs to tell an absolute size from
        // none; the upper bound stops absurd glyph sizes.
        px = std::clamp(px, 0.5, 2000.0);
        ctx.absoluteSize = px;
    }
    return ctx;
}

// Lays out a text element: the tag chooses the style, then mathvariant may replace it. A tag
// without a branch of its own here gets the Text style.
Box Layouter::token(const Node &node, const Ctx &ctx)
{
    const QString &tag = node.tag;
    QString text = node.text;
    int style = FS_TextStyles::Text;
    if (tag == QLatin1String("mi"))
        style = styleForIdentifier(text);
    else if (tag == QLatin1String("mn"))
        style = FS_TextStyles::Number;
    else if (tag == QLatin1String("ms")) {
        style = FS_TextStyles::String;
        // The quotes become part of the string, so they are measured and drawn like its other
        // characters. Each defaults to a plain double quote.
        text = node.attribute(QStringLiteral("lquote"), QStringLiteral("\"")) + text
            + node.attribute(QStringLiteral("rquote"), QStringLiteral("\""));
    }
    const QString variant = node.attribute(QStringLiteral("mathvariant"));
    bool mathFirst = false;
    // Both bold variants use the VectorMatrix style. "normal" and "italic" leave the tag's style
    // alone, and another variant, such as "fraktur", goes to ExtraMath with the math font tried
    // first.
    if (variant == QLatin1String("bold") || variant == QLatin1String("bold-italic"))
        style = FS_TextStyles::VectorMatrix;
    else if (!variant.isEmpty() && variant != QLatin1String("normal") && variant != QLatin1String("italic")) {
        style = FS_TextStyles::ExtraMath;
        mathFirst = true;
    }
    Box box = glyphText(text, style, ctx, mathFirst);
    box.tag = tag;
    return box;
}

// Lays out an operator at its own size plus the space its form asks for. A large operator in
// display style takes a bigger variant from the math font. Stretching to the neighbours is done
// elsewhere, by row and underOver.
Box Layouter::operatorBox(const Node &node, const Ctx &ctx, OperatorForm form)
{
    OperatorInfo info = operatorInfo(node.text, form);
    const QString largeop = node.attribute(QStringLiteral("largeop"));
    // A largeop attribute overrides the operator table both ways: "true" turns it on, another
    // non-empty value turns it off.
    if (!largeop.isEmpty())
        info.largeOp = largeop == QLatin1String("true");
    Box box;
    if (info.largeOp && ctx.display && s.math && s.math->hasMathTable()) {
        // Display style: the math font's variant that is at least DisplayOperatorMinHeight.
        const QRawFont font = mathFont(ctx);
        const double e = font.pixelSize();
        // The first code point stands for the operator; value(0) yields 0 when the text is empty.
        const uint cp = node.text.toUcs4().value(0);
        const quint32 glyph = s.math->glyphFor(cp);
        const StretchedGlyph v = s.math->stretch(glyph, true, k.displayOperatorMinHeight);
        // A result of one glyph is a ready-made variant. When the font would build the size from
        // several parts, or has nothing, the operator is set at its natural size below.
        if (v.found && v.glyphs.size() == 1) {
            const QRectF ink = inkRect(font, v.glyphs.first());
            DrawOp op;
            op.kind = DrawOp::Glyphs;
            op.colour = colourOf(FS_TextStyles::LargeOperator, ctx);
            op.run.setRawFont(font);
            op.run.setGlyphIndexes({v.glyphs.first()});
            // Centred on the axis.
            const double shift = -(axis(ctx)) - (ink.top() + ink.bottom()) / 2;
            // With an axis of 5 and ink from -14 to 2, the ink's centre is at -6, so the shift is
            // 1. The ink then runs from -13 to 3, centred on -5, which gives an ascent of 13 and a
            // descent of 3.
            op.run.setPositions({QPointF(0, shift)});
            box.ops.push_back(op);
            const QVector<QPointF> adv = font.advancesForGlyphIndexes(QVector<quint32>{v.glyphs.first()},
                                                                      QRawFont::SeparateAdvances | QRawFont::UseDesignMetrics);
            box.width = adv.isEmpty() ? ink.width() : adv.first().x();
            box.ascent = -(ink.top() + shift);
            box.descent = ink.bottom() + shift;
            box.italic = s.math->italicCorrection(v.glyphs.first()) * e;
        } else {
            box = glyphText(node.text, FS_TextStyles::LargeOperator, ctx, true);
        }
    } else if (info.largeOp) {
        // In inline style a large operator keeps its natural size, but the flag set below still
        // tells scriptsOf and underOver how to place its limits.
        box = glyphText(node.text, FS_TextStyles::LargeOperator, ctx, true);
    } else if (info.fence || info.stretchyVertical) {
        // Fences look in the math font first, so an unstretched bracket matches the shapes
        // stretchVertical takes from it. Plain operators look in the style font first, the one
        // axis() measures the "+" in.
        box = glyphText(node.text, FS_TextStyles::Fence, ctx, true);
    } else {
        box = glyphText(node.text, FS_TextStyles::Symbol, ctx, false);
    }
    box.tag = QStringLiteral("mo");
    box.largeOp = info.largeOp;
    const double e = em(ctx);
    double lspace = parseLength(node.attribute(QStringLiteral("lspace")), info.lspace * e, e, e);
    double rspace = parseLength(node.attribute(QStringLiteral("rspace")), info.rspace * e, e, e);
    // Operator spacing is halved inside scripts: 4 px on a side becomes 2 px.
    if (ctx.scriptLevel > 0) {
        lspace *= 0.5;
        rspace *= 0.5;
    }
    // Negative space is allowed and pulls neighbours closer; the bound keeps extreme values from
    // blowing up the formula's extent.
    lspace = std::clamp(lspace, -1000 * e, 1000 * e);
    rspace = std::clamp(rspace, -1000 * e, 1000 * e);
    // The spacing needs an outer box with the operator shifted inside it. The tag, largeOp and
    // italic are copied outwards, because scriptsOf and underOver look at the outer box alone and
    // would otherwise treat a sum sign as plain text.
    if (lspace != 0 || rspace != 0) {
        Box spaced;
        spaced.tag = box.tag;
        spaced.largeOp = box.largeOp;
        spaced.ascent = box.ascent;
        spaced.descent = box.descent;
        spaced.italic = box.italic;
        spaced.width = lspace + box.width + rspace;
        spaced.add(std::move(box), QPointF(lspace, 0));
        return spaced;
    }
    return box;
}

// Tells whether row has to stretch an operator to the height of its neighbours. "false" switches
// this off; "true" switches it on even for an operator the table does not list as stretchy, except
// for horizontal ones such as those underOver widens.
bool stretchyVertical(const Node &node)
{
    if (node.tag != QLatin1String("mo"))
        return false;
    const QString attr = node.attribute(QStringLiteral("stretchy"));
    const OperatorInfo info = operatorInfo(node.text, OperatorForm::Infix);
    if (attr == QLatin1String("false"))
        return false;
    if (attr == QLatin1String("true"))
        return !info.stretchyHorizontal;
    return info.stretchyVertical;
}

// Builds an operator tall enough for a row's ascent and descent, centred on the math axis. It
// tries the math font's variants and assemblies first, then an outline scaled in height.
Box Layouter::stretchVertical(const Node &op, const Ctx &ctx, double ascent, double descent)
{
    const QRawFont font = mathFont(ctx);
    const double e = em(ctx);
    const double axis = this->axis(ctx);
    // The reach is the distance from the axis to the farther edge, used on both sides. With an
    // ascent of 20, a descent of 4 and an axis of 5 it is max(15, 9) = 15, so the target is 30:
    // from 20 above the baseline to 10 below.
    double half = std::max(ascent - axis, descent + axis);
    double target = std::min(2 * half, kMaxStretchEm * e);
    const double minSize = parseLength(op.attribute(QStringLiteral("minsize")), 0, e, e);
    const double maxSize = parseLength(op.attribute(QStringLiteral("maxsize")), kMaxStretchEm * e, e, e);
    // minsize and maxsize bound the computed height: a minsize of 20 px lifts a 12 px target to
    // 20. The general stretch limit holds on top of maxsize.
    target = std::clamp(target, std::max(0.0, minSize), std::max(0.0, std::min(maxSize, kMaxStretchEm * e)));
    const uint cp = op.text.toUcs4().value(0);
    const QColor colour = colourOf(FS_TextStyles::Fence, ctx);
    Box box;
    box.tag = QStringLiteral("mo");
    box.stretchyV = true;
    if (s.math && s.math->hasMathTable() && font.isValid()) {
        const quint32 glyph = s.math->glyphFor(cp);
        // The font works in em, so the target goes in divided by e, and sizes and offsets come
        // back to be multiplied by it.
        const StretchedGlyph st = s.math->stretch(glyph, true, target / e);
        if (st.found) {
            double width = 0;
            double bottomY = 0, topY = 0;
            for (int i = 0; i < st.glyphs.size(); ++i) {
                const QRectF ink = inkRect(font, st.glyphs[i]);
                const QVector<QPointF> adv = font.advancesForGlyphIndexes(
                    QVector<quint32>{st.glyphs[i]}, QRawFont::SeparateAdvances | QRawFont::UseDesignMetrics);
                // The parts stand on top of one another, so the widest advance is the box's width,
                // not their sum.
                width = std::max(width, adv.isEmpty() ? ink.right() : adv.first().x());
            }
            // Centre the whole on the axis.
            const double total = st.size * e;
            // With an axis of 5 and a total of 30 this is -10, meaning 10 px below the baseline.
            // The sign is turned when the parts are placed, since box coordinates grow downwards.
            const double bottom = axis - total / 2; // height above the baseline of the bottom, y up
            for (int i = 0; i < st.glyphs.size(); ++i) {
                const QRectF ink = inkRect(font, st.glyphs[i]);
                DrawOp drawOp;
                drawOp.kind = DrawOp::Glyphs;
                drawOp.colour = colour;
                drawOp.run.setRawFont(font);
                drawOp.run.setGlyphIndexes({st.glyphs[i]});
                double y;
                if (st.glyphs.size() == 1)
                    y = -axis - (ink.top() + ink.bottom()) / 2; // the variant's ink centred on the axis
                else
                    y = -(bottom + st.offsets[i] * e) - ink.bottom(); // ink bottom at the part's offset
                drawOp.run.setPositions({QPointF(0, y)});
                box.ops.push_back(drawOp);
                // The first glyph sets both edges and the others widen them. The box's size thus
                // comes from the ink as placed and not from the size the font reported.
                topY = i == 0 ? ink.top() + y : std::min(topY, ink.top() + y);
                bottomY = i == 0 ? ink.bottom() + y : std::max(bottomY, ink.bottom() + y);
            }
            box.width = width;
            box.ascent = std::max(0.0, -topY);
            box.descent = std::max(0.0, bottomY);
            return box;
        }
    }
    // Degraded: the style font's glyph, scaled vertically to the size.
    const QRawFont plain = font.isValid() ? font : styleFont(FS_TextStyles::Fence, ctx);
    // Two UTF-16 units are enough for one character outside the basic plane. Just the first glyph
    // is drawn.
    const QVector<quint32> ids = plain.glyphIndexesForString(op.text.left(2));
    // Returns a box of zero size; row then picks the natural glyph, because it compares the two
    // heights.
    if (ids.isEmpty())
        return box;
    QPainterPath path = plain.pathForGlyph(ids.first());
    const QRectF r = path.boundingRect();
    // A glyph without height would make the scale below divide by zero.
    if (r.height() <= 0)
        return box;
    // A glyph already taller than the target keeps its height; the scale never shrinks it.
    const double sy = std::max(1.0, target / r.height());
    // QTransform applies the last call first: centre the ink on 0, scale it, then move it to the
    // axis. Ink from -8 to 2 with a target of 30 and an axis of 5 becomes -5 to 5, then -15 to 15,
    // then -20 to 10.
    QTransform t;
    t.translate(0, -axis);
    t.scale(1, sy);
    t.translate(0, -(r.top() + r.bottom()) / 2);
    path = t.map(path);
    DrawOp drawOp;
    drawOp.kind = DrawOp::FillPath;
    drawOp.path = path;
    drawOp.colour = colour;
    box.ops.push_back(drawOp);
    const QVector<QPointF> adv = plain.advancesForGlyphIndexes(ids, QRawFont::SeparateAdvances | QRawFont::UseDesignMetrics);
    // The scale leaves x alone, so the unscaled advance is still the right width.
    box.width = adv.isEmpty() ? r.width() : adv.first().x();
    box.ascent = std::max(0.0, -path.boundingRect().top());
    box.descent = std::max(0.0, path.boundingRect().bottom());
    return box;
}

// Widens an operator, such as an arrow, brace or bar, to the given width for underOver. Bars
// become plain rules, others use the math font's horizontal variants or assemblies, and the last
// resort is a glyph outline scaled in width.
Box Layouter::stretchHorizontal(const Node &op, const Ctx &ctx, double width)
{
    const double e = em(ctx);
    const QColor colour = colourOf(FS_TextStyles::Symbol, ctx);
    const QString text = op.text;
    Box box;
    box.tag = QStringLiteral("mo");
    width = std::min(width, kMaxStretchEm * e);
    if (text == QStringLiteral("\u00AF") || text == QStringLiteral("\u203E") || text == QStringLiteral("_")) {
        // Bars are rules of the bar thickness.
        const double t = k.overbarRuleThickness * e;
        DrawOp rule;
        rule.kind = DrawOp::Fill;
        rule.colour = colour;
        // A bar's lower edge lies 0.1 em above the baseline, an underscore's upper edge 0.1 em
        // below it. With an em of 20 and a thickness of 1, the bar fills -3 to -2 (ascent 3,
        // descent 0) and the underscore 2 to 3.
        const double y = text == QLatin1String("_") ? 0.1 * e : -0.1 * e - t;
        rule.rect = QRectF(0, y, width, t);
        box.ops.push_back(rule);
        box.width = width;
        box.ascent = std::max(0.0, -y);
        box.descent = std::max(0.0, y + t);
        return box;
    }
    const QRawFont font = mathFont(ctx);
    if (s.math && s.math->hasMathTable() && font.isValid()) {
        const quint32 glyph = s.math->glyphFor(text.toUcs4().value(0));
        const StretchedGlyph st = s.math->stretch(glyph, false, width / e);
        if (st.found) {
            double top = 0, bottom = 0;
            for (int i = 0; i < st.glyphs.size(); ++i) {
                const QRectF ink = inkRect(font, st.glyphs[i]);
                DrawOp drawOp;
                drawOp.kind = DrawOp::Glyphs;
                drawOp.colour = colour;
                drawOp.run.setRawFont(font);
                drawOp.run.setGlyphIndexes({st.glyphs[i]});
                // A single variant has its ink centred in the final width: a width of 30 with ink
                // 28 wide starting at 1 gives x = 0, so the ink runs from 1 to 29. The parts of an
                // assembly put the left edge of their ink at their offset.
                const double x = st.glyphs.size() == 1 ? (std::max(width, st.size * e) - ink.width()) / 2 - ink.left()
                                                       : st.offsets[i] * e - ink.left();
                drawOp.run.setPositions({QPointF(x, 0)});
                box.ops.push_back(drawOp);
                top = i == 0 ? ink.top() : std::min(top, ink.top());
                bottom = i == 0 ? ink.bottom() : std::max(bottom, ink.bottom());
            }
            // A variant may be wider than asked for. The box reports the larger value, which
            // underOver feeds into its own width.
            box.width = std::max(width, st.size * e);
            box.ascent = std::max(0.0, -top);
            box.descent = std::max(0.0, bottom);
            return box;
        }
    }
    Box plain = glyphText(text, FS_TextStyles::Symbol, ctx, true);
    // The glyph is stretched when too narrow and otherwise returned as it is. The test for a
    // positive width also protects the division below.
    if (plain.width > 0 && width > plain.width) {
        // Degraded: the glyph's outline, scaled horizontally.
        Box scaled;
        scaled.tag = plain.tag;
        const double sx = width / plain.width;
        for (const DrawOp &o : plain.ops) {
            if (o.kind != DrawOp::Glyphs)
                continue;
            const QVector<quint32> ids = o.run.glyphIndexes();
            const QVector<QPointF> pos = o.run.positions();
            for (int i = 0; i < ids.size(); ++i) {
                // The glyph is moved to its place in the run before the scale is applied, so the
                // distances between glyphs grow along with the shapes.
                QPainterPath p = o.run.rawFont().pathForGlyph(ids[i]).translated(pos[i]);
                QTransform t;
                t.scale(sx, 1);
                DrawOp path;
                path.kind = DrawOp::FillPath;
                path.colour = colour;
                path.path = t.map(p);
                scaled.ops.push_back(path);
            }
        }
        scaled.width = width;
        // The stretch is horizontal, so the height and depth of the natural glyph still hold.
        scaled.ascent = plain.ascent;
        scaled.descent = plain.descent;
        return scaled;
    }
    return plain;
}

// Sets nodes side by side on one baseline in passes: fixed children first, to learn the row's
// height, then the stretchy operators at that height, then the placing from left to right. `slot`
// decides whether an empty row shows a placeholder or takes no room.
Box Layouter::row(const std::vector<const Node *> &children, const Ctx &ctx, bool slot)
{
    Box box;
    box.tag = QStringLiteral("mrow");
    if (children.empty())
        return slot ? emptySlot(ctx) : box;
    // First pass: everything but the vertical stretchy operators.
    std::vector<Box> boxes(children.size());
    std::vector<bool> stretch(children.size(), false);
    double ascent = 0, descent = 0;
    bool anyFixed = false;
    for (size_t i = 0; i < children.size(); ++i) {
        const Node &node = *children[i];
        // A stretchy operator on its own has nothing to grow to, so it goes through operatorBox
        // and gets its natural size.
        if (stretchyVertical(node) && children.size() > 1) {
            stretch[i] = true;
            continue;
        }
        if (node.tag == QLatin1String("mo")) {
            // An explicit form attribute wins, and a value other than "prefix" or "postfix" means
            // infix. Otherwise the place decides: first is prefix, last is postfix, the middle and
            // a lone operator are infix. In "-a+b" the minus is a prefix and the plus an infix,
            // which gives them different spacing.
            const OperatorForm form = node.hasAttribute(QStringLiteral("form"))
                ? (node.attribute(QStringLiteral("form")) == QLatin1String("prefix")
                       ? OperatorForm::Prefix
                       : node.attribute(QStringLiteral("form")) == QLatin1String("postfix") ? OperatorForm::Postfix
                                                                                              : OperatorForm::Infix)
                : (children.size() == 1 ? OperatorForm::Infix
                                        : i == 0 ? OperatorForm::Prefix
                                                 : i + 1 == children.size() ? OperatorForm::Postfix : OperatorForm::Infix);
            // Operators bypass layout() here because it knows nothing of the form, so the shared
            // attributes and the node id have to be applied by hand.
            boxes[i] = operatorBox(node, applyCommon(node, ctx), form);
            boxes[i].node = idOf(node);
        } else {
            boxes[i] = layout(node, ctx);
        }
        ascent = std::max(ascent, boxes[i].ascent);
        descent = std::max(descent, boxes[i].descent);
        anyFixed = true;
    }
    if (!anyFixed) {
        // Only fences: they take their natural size.
        const double e = em(ctx);
        // Without a fixed child both extents would be 0, so typical text extents stand in: 7 px up
        // and 2 px down at an em of 10.
        ascent = 0.7 * e;
        descent = 0.2 * e;
    }
    for (size_t i = 0; i < children.size(); ++i)
        if (stretch[i]) {
            // Each operator's own size and colour apply, but the height to cover is the one
            // measured from the fixed children.
            const Ctx c = applyCommon(*children[i], ctx);
            Box stretched = stretchVertical(*children[i], c, ascent, descent);
            // Natural size at least.
            Box natural = glyphText(children[i]->text, FS_TextStyles::Fence, c, true);
            // On equal heights the natural glyph wins. This also covers the empty box
            // stretchVertical returns when it finds no glyph.
            boxes[i] = (natural.ascent + natural.descent >= stretched.ascent + stretched.descent) ? natural : stretched;
            boxes[i].node = idOf(*children[i]);
            boxes[i].tag = QStringLiteral("mo");
            boxes[i].stretchyV = true;
        }
    double x = 0;
    for (size_t i = 0; i < boxes.size(); ++i) {
        Box &b = boxes[i];
        // A function name applied to an argument that is not bracketed keeps a
        // thin space before it ("sin x", but "f(x)").
        if (i > 0 && children[i - 1]->tag == QLatin1String("mo") && children[i - 1]->text == QStringLiteral("\u2061")
            && !(children[i]->tag == QLatin1String("mo") && operatorInfo(children[i]->text, OperatorForm::Prefix).fence)
            && !(children[i]->tag == QLatin1String("mrow") && !children[i]->children.empty()
                 && children[i]->children.front()->tag == QLatin1String("mo")
                 && operatorInfo(children[i]->children.front()->text, OperatorForm::Prefix).fence))
            x += 3.0 / 18 * em(ctx);
        // The row ends up with the largest ascent and descent of its children and with the italic
        // of the last one, so a script on the row clears the overhang of its last glyph.
        box.ascent = std::max(box.ascent, b.ascent);
        box.descent = std::max(box.descent, b.descent);
        const double w = b.width;
        box.italic = b.italic;
        box.add(std::move(b), QPointF(x, 0));
        x += w;
    }
    box.width = x;
    // Lets scriptsOf and underOver recognise a sum sign wrapped in an mrow as a large operator.
    if (box.children.size() == 1) {
        // A row of one keeps what its atom is.
        box.largeOp = box.children.front().box.largeOp;
    }
    return box;
}

// Lays out the children of a node as a row. Opaque ones are left out beforehand, so they neither
// take room nor influence which operator counts as first or last.
Box Layouter::rowOf(const Node &node, const Ctx &ctx, bool slot)
{
    std::vector<const Node *> children;
    for (const auto &c : node.children)
        if (!c->opaque)
            children.push_back(c.get());
    return row(children, ctx, slot);
}

// Fetches a child by its position, for elements whose children have fixed roles. A missing or
// opaque child becomes a placeholder, so callers need no check of the child count. The index
// counts opaque children too, unlike in rowOf.
Box Layouter::child(const Node &node, size_t index, const Ctx &ctx)
{
    if (index >= node.children.size() || node.children[index]->opaque)
        return emptySlot(ctx);
    return layout(*node.children[index], ctx);
}

Box Layouter::frame(Box content, double pad, double t, const QColor &colour)
{
    Box box;
    box.tag = content.tag;
    box.width = content.width + 2 * pad;
    box.ascent = content.ascent + pad;
    box.descent = content.descent + pad;
    QPainterPath path;
    // The pen is centred on its path, so the path is inset by half the thickness: with a width of
    // 40 and a pen of 2 it runs from 1 to 39 and the stroke fills 0 to 40 exactly.
    path.addRect(QRectF(t / 2, -box.ascent + t / 2, box.width - t, box.ascent + box.descent - t));
    DrawOp op;
    op.kind = DrawOp::Stroke;
    op.path = path;
    op.penWidth = t;
    op.colour = colour;
    box.ops.push_back(op);
    // The content is shifted to the right alone; its baseline stays the baseline of the framed
    // box.
    box.add(std::move(content), QPointF(pad, 0));
    return box;
}

// A framed "?" shown instead of a document in error. It uses level 0 explicitly, whose font and
// pixel size are in slot 1, so both measures agree.
Box Layouter::errorBox()
{
    Ctx ctx;
    Box mark = glyphText(QStringLiteral("?"), FS_TextStyles::Error, ctx, false, 0);
    const double e = s.pixelSize[1];
    Box box = frame(std::move(mark), 0.15 * e, std::max(1.0, 0.05 * e), s.colours[FS_TextStyles::Error]);
    box.tag = QStringLiteral("error");
    return box;
}

Box Layouter::fraction(const Node &node, const Ctx &ctx)
{
    Ctx inner = ctx;
    // In display style the parts keep their size and lose only the display flag. A fraction nested
    // inside is then no longer in display style, and its parts go down one script level.
    if (!ctx.display)
        inner.scriptLevel += 1;
    inner.display = false;
    const double e = em(ctx);
    Box num = child(node, 0, inner);
    Box den = child(node, 1, inner);
    const double axis = this->axis(ctx);
    const QString lt = node.attribute(QStringLiteral("linethickness"));
    double t = k.fractionRuleThickness * e;
    if (lt == QLatin1String("thin"))
        t *= 0.5;
    else if (lt == QLatin1String("thick"))
        t *= 2;
    else if (!lt.isEmpty() && lt != QLatin1String("medium"))
        t = parseLength(lt, t, e, t);
    // Zero is a valid thickness and gives a stack without a rule, as binomials need.
    t = std::clamp(t, 0.0, e);
    const QColor colour = colourOf(FS_TextStyles::Symbol, ctx);
    Box box;
    box.tag = QStringLiteral("mfrac");
    const double pad = 0.1 * e;
    // Bevelled form: numerator raised, denominator lowered, a slash between. With a numerator
    // ascent of 8 the raise is 4, so the numerator's top is 12 above the baseline, and the
    // denominator goes down by 2.
    if (node.attribute(QStringLiteral("bevelled")) == QLatin1String("true")) {
        const double raise = 0.5 * num.ascent;
        const double slashHeight = num.ascent + num.descent + den.ascent + den.descent;
        QPainterPath slash;
        const double sw = 0.35 * std::max(e, slashHeight * 0.5);
        const double x0 = pad + num.width;
        const double top = -(raise + num.ascent);
        const double bottom = den.descent + raise * 0.5;
        slash.moveTo(x0 + sw, top);
        slash.lineTo(x0, bottom);
        DrawOp op;
        op.kind = DrawOp::Stroke;
        op.path = slash;
        op.penWidth = std::max(t, 0.05 * e);
        op.colour = colour;
        box.ops.push_back(op);
        box.ascent = raise + num.ascent;
        box.descent = std::max(bottom, den.descent + raise * 0.5);
        box.add(std::move(num), QPointF(pad, -raise));
        box.add(std::move(den), QPointF(x0 + sw, raise * 0.5));
        box.width = x0 + sw + box.children.back().box.width + pad;
        return box;
    }
    double shiftUp, shiftDown, gapNum, gapDen;
    if (ctx.display) {
        shiftUp = k.fractionNumeratorDisplayStyleShiftUp * e;
        shiftDown = k.fractionDenominatorDisplayStyleShiftDown * e;
        gapNum = k.fractionNumDisplayStyleGapMin * e;
        gapDen = k.fractionDenomDisplayStyleGapMin * e;
    } else {
        shiftUp = k.fractionNumeratorShiftUp * e;
        shiftDown = k.fractionDenominatorShiftDown * e;
        gapNum = k.fractionNumeratorGapMin * e;
        gapDen = k.fractionDenominatorGapMin * e;
    }
    // The numerator's baseline takes the font's shift, or more if its descent would come too near
    // the rule. With an axis of 5, a rule of 1, a gap of 3 and a descent of 8 it needs 5 + 0.5 + 3
    // + 8 = 16.5.
    const double u = std::max(shiftUp, axis + t / 2 + gapNum + num.descent);
    // The same below the rule, whose lower edge is at t/2 - axis: with those values and a
    // denominator ascent of 14 the baseline needs 3 + 0.5 - 5 + 14 = 12.5 px down.
    const double d = std::max(shiftDown, gapDen + t / 2 - axis + den.ascent);
    const double inner_w = std::max(num.width, den.width);
    box.width = inner_w + 2 * pad;
    box.ascent = std::max(u + num.ascent, axis + t / 2);
    box.descent = std::max(d + den.descent, t / 2 - axis);
    // Without a rule the gaps and the axis still separate the two parts.
    if (t > 0) {
        DrawOp rule;
        rule.kind = DrawOp::Fill;
        rule.colour = colour;
        rule.rect = QRectF(pad, -axis - t / 2, inner_w, t);
        box.ops.push_back(rule);
    }
    // Both parts are centred over the wider one. The offsets are worked out before the boxes are
    // moved away.
    const double nx = pad + (inner_w - num.width) / 2;
    const double dx = pad + (inner_w - den.width) / 2;
    box.add(std::move(num), QPointF(nx, -u));
    box.add(std::move(den), QPointF(dx, d));
    return box;
}

// Lays out a square root, whose children all form the body, or a root with an index, where child 0
// is the body and child 1 the index. enclose uses it too, for the "radical" notation.
Box Layouter::radical(const Node &node, const Ctx &ctx, bool withIndex)
{
    const double e = em(ctx);
    Box body = withIndex ? child(node, 0, ctx) : rowOf(node, ctx);
    const double t = k.radicalRuleThickness * e;
    const double gap = (ctx.display ? k.radicalDisplayStyleVerticalGap : k.radicalVerticalGap) * e;
    // The surd has to cover the body, the gap above it and the rule.
    const double target = body.ascent + body.descent + gap + t;
    const QColor colour = colourOf(FS_TextStyles::Fence, ctx);
    // The surd, from the math font (its variants and assembly) or as a path.
    Box surd;
    double surdTop = 0, surdBottom = 0, surdWidth = 0;
    const QRawFont font = mathFont(ctx);
    bool drawn = false;
    if (s.math && s.math->hasMathTable() && font.isValid()) {
        const quint32 glyph = s.math->glyphFor(0x221A);
        const StretchedGlyph st = s.math->stretch(glyph, true, target / e);
        if (st.found) {
            const double total = st.size * e;
            const double bottom = body.descent; // y of the surd's bottom (down positive)
            double top = 0, bot = 0;
            for (int i = 0; i < st.glyphs.size(); ++i) {
                const QRectF ink = inkRect(font, st.glyphs[i]);
                DrawOp op;
                op.kind = DrawOp::Glyphs;
                op.colour = colour;
                op.run.setRawFont(font);
                op.run.setGlyphIndexes({st.glyphs[i]});
                double y = st.glyphs.size() == 1 ? bottom - ink.bottom() - std::max(0.0, total - target) / 2
                                                 : bottom - st.offsets[i] * e - ink.bottom();
                op.run.setPositions({QPointF(0, y)});
                surd.ops.push_back(op);
                top = i == 0 ? ink.top() + y : std::min(top, ink.top() + y);
                bot = i == 0 ? ink.bottom() + y : std::max(bot, ink.bottom() + y);
                const QVector<QPointF> adv = font.advancesForGlyphIndexes(
                    QVector<quint32>{st.glyphs[i]}, QRawFont::SeparateAdvances | QRawFont::UseDesignMetrics);
                surdWidth = std::max(surdWidth, adv.isEmpty() ? ink.right() : adv.first().x());
            }
            surdTop = top;
            surdBottom = bot;
            drawn = true;
        }
    }
    // Without a usable math font the surd is a stroked zigzag of 0.6 em width. Its last point is
    // at top + t / 2, the middle of the rule drawn later, so that the stroke and the rule meet.
    if (!drawn) {
        const double w = 0.6 * e;
        const double top = -(body.ascent + gap + t);
        const double bottom = body.descent;
        QPainterPath p;
        p.moveTo(0, (top + bottom) * 0.5 + 0.1 * e);
        p.lineTo(0.15 * w, (top + bottom) * 0.5);
        p.lineTo(0.45 * w, bottom);
        p.lineTo(w, top + t / 2);
        DrawOp op;
        op.kind = DrawOp::Stroke;
        op.path = p;
        op.penWidth = t;
        op.colour = colour;
        surd.ops.push_back(op);
        surdTop = top;
        surdBottom = bottom;
        surdWidth = w;
    }
    surd.width = surdWidth;
    // The surd's box takes the edges actually drawn, with the sign turned for the part above the
    // baseline.
    surd.ascent = -surdTop;
    surd.descent = surdBottom;
    Box box;
    box.tag = withIndex ? QStringLiteral("mroot") : QStringLiteral("msqrt");
    double x = 0;
    double ascent = -surdTop + k.radicalExtraAscender * e;
    if (withIndex) {
        Ctx indexCtx = ctx;
        // The index goes down two script levels at once, so it uses the smallest size straight
        // away.
        indexCtx.scriptLevel += 2;
        indexCtx.display = false;
        Box index = child(node, 1, indexCtx);
        const double before = k.radicalKernBeforeDegree * e;
        const double after = k.radicalKernAfterDegree * e;
        const double height = surdBottom - surdTop;
        const double raise = k.radicalDegreeBottomRaisePercent * height;
        // Puts the index's lower edge at a given share of the surd's height. With the bottom at 4,
        // a height of 30, a share of 0.6 and an index descent of 1, the baseline is 4 - 18 - 1 =
        // -15, which is 15 above the root's baseline.
        const double indexBaseline = surdBottom - raise - index.descent;
        ascent = std::max(ascent, -indexBaseline + index.ascent);
        x = before;
        const double iw = index.width;
        box.add(std::move(index), QPointF(x, indexBaseline));
        // The kern after the index is negative by default and pulls the surd under it: with an em
        // of 20 and an index 8 wide, 5.6 + 8 - 11 = 2.6. The lower bound keeps the surd from
        // starting left of the box.
        x = std::max(0.0, x + iw + after);
    }
    const double bodyX = x + surdWidth;
    // The rule over the body, from the surd's top.
    DrawOp rule;
    rule.kind = DrawOp::Fill;
    rule.colour = colour;
    // The rule starts 0.01 em early so that it overlaps the surd and no seam shows between them.
    rule.rect = QRectF(bodyX - 0.01 * e, surdTop, body.width + 0.01 * e, t);
    box.ops.push_back(rule);
    box.add(std::move(surd), QPointF(x, 0));
    box.width = bodyX + body.width;
    box.ascent = ascent;
    box.descent = std::max(body.descent, surdBottom);
    box.add(std::move(body), QPointF(bodyX, 0));
    return box;
}

// Places a subscript, a superscript or both to the right of a base; a null pointer means there is
// none. u is the distance the superscript goes up and v the distance the subscript goes down, both
// counted as positive until the boxes are added.
Box Layouter::scriptsOf(Box base, bool baseIsToken, const Box *sub, const Box *sup, const Ctx &ctx)
{
    const double e = em(ctx);
    Box box;
    box.tag = QStringLiteral("mscripts");
    double u = 0, v = 0;
    // True for every large operator, not for integrals alone.
    const bool integral = base.largeOp;
    // The shift keeps the superscript's lower edge above a minimum height. A base that is not a
    // simple token also ties it to the base's top: an ascent of 30 with a drop of 0.25 em at 20 px
    // asks for at least 25.
    if (sup) {
        u = std::max(k.superscriptShiftUp * e, k.superscriptBottomMin * e + sup->descent);
        if (!baseIsToken)
            u = std::max(u, base.ascent - k.superscriptBaselineDropMax * e);
    }
    if (sub) {
        // A tall subscript is pushed down until its top is no higher than the font allows. For a
        // base that is not a token, the shift also has to reach below the base's descent.
        v = std::max(k.subscriptShiftDown * e, sub->ascent - k.subscriptTopMax * e);
        if (!baseIsToken)
            v = std::max(v, base.descent + k.subscriptBaselineDropMin * e);
    }
    if (sub && sup) {
        // Distance between the two scripts. With an em of 10, u = 4, v = 3, a superscript descent
        // of 1 and a subscript ascent of 5 it is 3 - 2 = 1, short of the default minimum of 2, so
        // v becomes 4.
        const double gap = (u - sup->descent) - (sub->ascent - v);
        if (gap < k.subSuperscriptGapMin * e) {
            v += k.subSuperscriptGapMin * e - gap;
            const double supBottom = u - sup->descent;
            // Then both scripts go up together until the superscript's lower edge reaches its
            // limit, which leaves the gap as it is. In the same example the lift is 3.4 - 3 = 0.4,
            // giving u = 4.4 and v = 3.6.
            const double lift = k.superscriptBottomMaxWithSubscript * e - supBottom;
            if (lift > 0) {
                u += lift;
                v -= lift;
            }
        }
    }
    const double italic = base.italic;
    const double baseW = base.width;
    box.ascent = base.ascent;
    box.descent = base.descent;
    box.add(std::move(base), QPointF(0, 0));
    double right = baseW;
    if (sup) {
        box.ascent = std::max(box.ascent, u + sup->ascent);
        box.descent = std::max(box.descent, sup->descent - u);
        // The superscript clears the overhang of a slanted base.
        right = std::max(right, baseW + italic + sup->width);
        box.add(*sup, QPointF(baseW + italic, -u));
    }
    if (sub) {
        // The subscript of a large operator tucks in by the italic correction: with a correction
        // of 4, the superscript of an integral sign starts 4 px right of the base's width and the
        // subscript 4 px left of it.
        const double x = integral ? baseW - italic : baseW;
        box.ascent = std::max(box.ascent, sub->ascent - v);
        box.descent = std::max(box.descent, v + sub->descent);
        right = std::max(right, x + sub->width);
        box.add(*sub, QPointF(x, v));
    }
    box.width = right + k.spaceAfterScript * e;
    return box;
}

Box Layouter::scripts(const Node &node, const Ctx &ctx)
{
    Ctx sctx = ctx;
    sctx.scriptLevel += 1;
    sctx.display = false;
    Box base = child(node, 0, ctx);
    // For a simple token the font's standard shifts are enough, so that scripts on "x" and "b"
    // line up. A large operator counts as tall even though it is a token, and its scripts follow
    // its real height.
    const bool token = !node.children.empty() && node.children[0]->isToken() && !base.largeOp;
    if (node.tag == QLatin1String("msub")) {
        Box sub = child(node, 1, sctx);
        return scriptsOf(std::move(base), token, &sub, nullptr, ctx);
    }
    if (node.tag == QLatin1String("msup")) {
        Box sup = child(node, 1, sctx);
        return scriptsOf(std::move(base), token, nullptr, &sup, ctx);
    }
    // msubsup: child 1 is the subscript and child 2 the superscript. A missing one becomes a
    // placeholder through child().
    Box sub = child(node, 1, sctx);
    Box sup = child(node, 2, sctx);
    return scriptsOf(std::move(base), token, &sub, &sup, ctx);
}

// Unlike stretchyVertical, stretchy="true" cannot turn this on; the operator table has to list the
// operator as horizontal.
bool horizontalStretchy(const Node &node)
{
    if (node.tag != QLatin1String("mo"))
        return false;
    if (node.attribute(QStringLiteral("stretchy")) == QLatin1String("false"))
        return false;
    return operatorInfo(node.text, OperatorForm::Infix).stretchyHorizontal;
}

// Lays out munder, mover and munderover. Parts of fixed width are measured first and stretchy ones
// then cover the widest of them, so the order of the steps matters. Limits of a movable operator
// go to scriptsOf when the style is inline.
Box Layouter::underOver(const Node &node, const Ctx &ctx)
{
    const double e = em(ctx);
    const bool hasUnder = node.tag != QLatin1String("mover");
    const bool hasOver = node.tag != QLatin1String("munder");
    const Node *baseNode = node.children.empty() ? nullptr : node.children[0].get();
    const Node *underNode = hasUnder && node.children.size() > 1 ? node.children[1].get() : nullptr;
    // The over part is child 2 when there is an under part before it and child 1 otherwise; a
    // missing part stays null and is not drawn.
    const Node *overNode = hasOver ? (node.children.size() > (hasUnder ? 2u : 1u) ? node.children[hasUnder ? 2 : 1].get() : nullptr)
                                   : nullptr;
    // An explicit accent attribute decides; without one, an operator the table knows as an accent
    // counts as such. The under part follows the same rule with accentunder.
    const bool accent = overNode
        && (node.attribute(QStringLiteral("accent")) == QLatin1String("true")
            || (!node.hasAttribute(QStringLiteral("accent")) && overNode->tag == QLatin1String("mo")
                && operatorInfo(overNode->text, OperatorForm::Infix).accent));
    const bool accentUnder = underNode
        && (node.attribute(QStringLiteral("accentunder")) == QLatin1String("true")
            || (!node.hasAttribute(QStringLiteral("accentunder")) && underNode->tag == QLatin1String("mo")
                && operatorInfo(underNode->text, OperatorForm::Infix).accent));
    Box base = child(node, 0, ctx);
    // Limits of a movable operator in inline style are scripts.
    bool movable = false;
    if (baseNode && baseNode->tag == QLatin1String("mo")) {
        // The prefix form is looked up because a sum or limit sign stands before its operand. An
        // attribute on the operator itself overrides the table.
        const OperatorInfo info = operatorInfo(baseNode->text, OperatorForm::Prefix);
        movable = baseNode->hasAttribute(QStringLiteral("movablelimits"))
            ? baseNode->attribute(QStringLiteral("movablelimits")) == QLatin1String("true")
            : info.movableLimits;
    }
    Ctx sctx = ctx;
    sctx.display = false;
    sctx.scriptLevel += 1;
    if (movable && !ctx.display) {
        Box sub = underNode ? layout(*underNode, sctx) : Box();
        Box sup = overNode ? layout(*overNode, sctx) : Box();
        // The base is passed as a token, so the standard script shifts apply instead of ones that
        // follow its height.
        return scriptsOf(std::move(base), true, underNode ? &sub : nullptr, overNode ? &sup : nullptr, ctx);
    }
    Ctx overCtx = sctx;
    // An accent stays at the size of its base, while other parts are one script level smaller.
    if (accent)
        overCtx.scriptLevel = ctx.scriptLevel;
    Ctx underCtx = sctx;
    if (accentUnder)
        underCtx.scriptLevel = ctx.scriptLevel;
    // Horizontal stretchy parts cover the widest of the others.
    double width = base.width;
    Box over, under;
    bool overStretch = overNode && horizontalStretchy(*overNode);
    bool underStretch = underNode && horizontalStretchy(*underNode);
    if (overNode && !overStretch) {
        over = layout(*overNode, overCtx);
        width = std::max(width, over.width);
    }
    if (underNode && !underStretch) {
        under = layout(*underNode, underCtx);
        width = std::max(width, under.width);
    }
    const bool baseStretch = baseNode && horizontalStretchy(*baseNode);
    if (baseStretch) {
        // A stretchy base, such as an arrow with a label, covers its labels and is at least one em
        // wide, so a bare arrow stays readable. It replaces the base box laid out above.
        base = stretchHorizontal(*baseNode, applyCommon(*baseNode, ctx), std::max(width, e));
        width = std::max(width, base.width);
    }
    // stretchHorizontal does not read the shared attributes, so they are applied here.
    if (overStretch)
        over = stretchHorizontal(*overNode, applyCommon(*overNode, overCtx), width);
    if (underStretch)
        under = stretchHorizontal(*underNode, applyCommon(*underNode, underCtx), width);
    // A stretched part may come out wider than asked, so the width is taken once more before
    // everything is centred in it.
    width = std::max({width, over.width, under.width});
    Box box;
    box.tag = node.tag;
    box.width = width;
    box.ascent = base.ascent;
    box.descent = base.descent;
    const double baseAscent = base.ascent, baseDescent = base.descent;
    const double bw = base.width;
    const bool largeOp = base.largeOp;
    box.add(std::move(base), QPointF((width - bw) / 2, 0));
    if (overNode) {
        double y;
        if (accent) {
            // An accent glyph already sits at the height of a low letter, so it is lifted just by
            // what the base has beyond that. With an em of 20 the limit is 9: a base 14 high lifts
            // the accent by 5, a base 8 high by 0.
            const double lift = std::max(0.0, baseAscent - k.accentBaseHeight * e);
            y = -lift;
            // A stretched accent is placed by its extent instead: its lower edge lies half the bar
            // gap above the base.
            if (overStretch)
                y = -(baseAscent + k.overbarVerticalGap * e * 0.5) - over.descent;
        } else {
            const double gap = largeOp ? k.upperLimitGapMin * e : k.overbarVerticalGap * e * 0.6;
            const double rise = largeOp ? k.upperLimitBaselineRiseMin * e : 0;
            // The larger of two demands wins: a clear gap below the limit's descent, or a minimum
            // rise of its baseline above the base.
            y = -std::max(baseAscent + gap + over.descent, baseAscent + rise);
        }
        box.ascent = std::max(box.ascent, -y + over.ascent);
        const double ow = over.width;
        box.add(std::move(over), QPointF((width - ow) / 2, y));
    }
    if (underNode) {
        double y;
        if (accentUnder) {
            y = baseDescent + under.ascent + 0.05 * e;
        } else {
            const double gap = largeOp ? k.lowerLimitGapMin * e : k.underbarVerticalGap * e * 0.6;
            const double drop = largeOp ? k.lowerLimitBaselineDropMin * e : 0;
            // The mirror of the rule for the upper limit: keep the gap above the part's ascent, or
            // drop its baseline by the minimum.
            y = std::max(baseDescent + gap + under.ascent, baseDescent + drop);
        }
        box.descent = std::max(box.descent, y + under.descent);
        const double uw = under.width;
        box.add(std::move(under), QPointF((width - uw) / 2, y));
    }
    return box;
}

// Lays out a base with columns of scripts on both sides. The children after the base come in
// pairs, subscript then superscript, and mprescripts switches from the right-hand list to the
// left-hand one.
Box Layouter::multiscripts(const Node &node, const Ctx &ctx)
{
    Ctx sctx = ctx;
    sctx.scriptLevel += 1;
    sctx.display = false;
    const double e = em(ctx);
    Box base = child(node, 0, ctx);
    std::vector<std::pair<Box, Box>> post, pre;
    bool prescripts = false;
    for (size_t i = 1; i < node.children.size(); ++i) {
        const Node &c = *node.children[i];
        if (c.tag == QLatin1String("mprescripts")) {
            prescripts = true;
            continue;
        }
        auto &list = prescripts ? pre : post;
        Box b = c.tag == QLatin1String("none") ? Box() : layout(c, sctx);
        // A pair is full once its second box has a tag. An empty superscript therefore gets the
        // tag "none" below; without it the next child would fill the same pair again. The children
        // a, none, b, c give the pairs (a, none) and (b, c).
        if (list.empty() || !list.back().second.tag.isNull())
            list.push_back({std::move(b), Box()});
        else {
            list.back().second = std::move(b);
            if (list.back().second.tag.isNull())
                list.back().second.tag = QStringLiteral("none");
        }
    }
    // One pair of shifts serves all columns, so scripts line up on both sides of the base.
    double u = k.superscriptShiftUp * e, v = k.subscriptShiftDown * e;
    for (auto *list : {&post, &pre})
        for (auto &p : *list) {
            v = std::max(v, p.first.ascent - k.subscriptTopMax * e);
            u = std::max(u, k.superscriptBottomMin * e + p.second.descent);
        }
    Box box;
    box.tag = QStringLiteral("mmultiscripts");
    double x = 0;
    // Adds one list of columns at the running x. A column is as wide as its wider script, and both
    // scripts start at its left edge.
    auto place = [&](std::vector<std::pair<Box, Box>> &list) {
        for (auto &p : list) {
            const double w = std::max(p.first.width, p.second.width);
            box.ascent = std::max({box.ascent, p.first.ascent - v, u + p.second.ascent});
            box.descent = std::max({box.descent, v + p.first.descent, p.second.descent - u});
            box.add(std::move(p.first), QPointF(x, v));
            box.add(std::move(p.second), QPointF(x, -u));
            x += w + k.spaceAfterScript * e;
        }
    };
    // x runs from left to right, so the prescripts have to be placed before the base and the
    // others after it.
    place(pre);
    box.ascent = std::max(box.ascent, base.ascent);
    box.descent = std::max(box.descent, base.descent);
    const double bw = base.width;
    box.add(std::move(base), QPointF(x, 0));
    x += bw;
    place(post);
    box.width = x;
    return box;
}

// Splits an attribute at white space. A missing attribute gives an empty list, from which value()
// returns an empty string.
QStringList listAttribute(const Node &node, const QString &name)
{
    return node.attribute(name).simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

// Lays out a table in two rounds: first the cells, to learn column widths and row heights, then
// their placing along with the lines. The finished grid is centred on the math axis. Rows may
// differ in length; the longest sets the number of columns.
Box Layouter::table(const Node &node, const Ctx &ctx)
{
    const double e = em(ctx);
    Ctx cctx = ctx;
    cctx.display = false;
    std::vector<std::vector<Box>> cells;
    std::vector<std::vector<QString>> aligns;
    for (const auto &rowNode : node.children) {
        std::vector<Box> row;
        std::vector<QString> rowAlign;
        const bool labelled = rowNode->tag == QLatin1String("mlabeledtr");
        if (rowNode->tag == QLatin1String("mtr") || labelled) {
            // The first child of a labelled row is its label and is not laid out.
            for (size_t i = labelled ? 1 : 0; i < rowNode->children.size(); ++i) {
                const Node &cell = *rowNode->children[i];
                // An mtd is a row of its children and does not pass through layout(), so its
                // shared attributes are applied here.
                row.push_back(cell.tag == QLatin1String("mtd") ? rowOf(cell, applyCommon(cell, cctx)) : layout(cell, cctx));
                rowAlign.push_back(cell.attribute(QStringLiteral("columnalign")));
            }
        } else if (!rowNode->opaque) {
            // A child that is not a table row is shown as a row with one cell.
            row.push_back(layout(*rowNode, cctx));
            rowAlign.push_back(QString());
        }
        cells.push_back(std::move(row));
        aligns.push_back(std::move(rowAlign));
    }
    size_t columns = 0;
    for (const auto &r : cells)
        columns = std::max(columns, r.size());
    std::vector<double> colW(columns, 0);
    std::vector<double> rowA(cells.size(), 0), rowD(cells.size(), 0);
    for (size_t r = 0; r < cells.size(); ++r)
        for (size_t c = 0; c < cells[r].size(); ++c) {
            colW[c] = std::max(colW[c], cells[r][c].width);
            rowA[r] = std::max(rowA[r], cells[r][c].ascent);
            rowD[r] = std::max(rowD[r], cells[r][c].descent);
        }
    const QStringList colAlign = listAttribute(node, QStringLiteral("columnalign"));
    // The first value of the list serves for all rows, and likewise for the columns below.
    const double rowSpacing = parseLength(listAttribute(node, QStringLiteral("rowspacing")).value(0), 0.45 * e, e, e);
    const double colSpacing = parseLength(listAttribute(node, QStringLiteral("columnspacing")).value(0), 0.8 * e, e, e);
    const QStringList rowLines = listAttribute(node, QStringLiteral("rowlines"));
    const QStringList colLines = listAttribute(node, QStringLiteral("columnlines"));
    const QString frameAttr = node.attribute(QStringLiteral("frame"));
    // A padding of 0 also stands for "no frame" in the test near the end.
    const double framePad = frameAttr.isEmpty() || frameAttr == QLatin1String("none") ? 0 : 0.4 * e;
    Box box;
    box.tag = QStringLiteral("mtable");
    double height = 0;
    // Spacing lies between rows, so the first one adds none; the columns are summed the same way.
    for (size_t r = 0; r < cells.size(); ++r)
        height += rowA[r] + rowD[r] + (r ? rowSpacing : 0);
    double width = 0;
    for (size_t c = 0; c < columns; ++c)
        width += colW[c] + (c ? colSpacing : 0);
    width += 2 * framePad;
    height += 2 * framePad;
    const double axis = this->axis(ctx);
    // A height of 40 and an axis of 5 put the top at -25, so the table has an ascent of 25 and a
    // descent of 15, with its middle 5 px above the baseline.
    const double top = -(height / 2 + axis);
    const double t = std::max(0.5, 0.05 * e);
    const QColor colour = colourOf(FS_TextStyles::Symbol, ctx);
    double y = top + framePad;
    for (size_t r = 0; r < cells.size(); ++r) {
        if (r > 0) {
            // The last value repeats for further rows: "solid none" in a table of four rows gives
            // solid, none, none. With an empty list the index is -1, for which value() returns an
            // empty string and no line is drawn.
            const QString line = rowLines.value(std::min<int>(int(r) - 1, rowLines.size() - 1));
            if (line == QLatin1String("solid") || line == QLatin1String("dashed")) {
                DrawOp op;
                op.kind = DrawOp::Fill;
                op.colour = colour;
                // y is already the top of row r here, so the line lies in the middle of the
                // spacing above it.
                op.rect = QRectF(0, y - rowSpacing / 2 - t / 2, width, t);
                box.ops.push_back(op);
            }
        }
        const double baseline = y + rowA[r];
        double x = framePad;
        for (size_t c = 0; c < cells[r].size(); ++c) {
            // A cell's own alignment comes before the table's list, whose last value repeats for
            // further columns. With neither, the cell is centred.
            QString align = aligns[r][c];
            if (align.isEmpty())
                align = colAlign.value(std::min<int>(int(c), colAlign.size() - 1));
            Box &cell = cells[r][c];
            double cx = x + (colW[c] - cell.width) / 2;
            if (align == QLatin1String("left"))
                cx = x;
            else if (align == QLatin1String("right"))
                cx = x + colW[c] - cell.width;
            box.add(std::move(cell), QPointF(cx, baseline));
            x += colW[c] + colSpacing;
        }
        y += rowA[r] + rowD[r] + rowSpacing;
    }
    double x = framePad;
    // Walks over the gaps between columns, so the last column gets no line after it. After the
    // addition x is the right edge of column c, and the line goes to the middle of the gap.
    for (size_t c = 0; c + 1 < columns; ++c) {
        x += colW[c];
        const QString line = colLines.value(std::min<int>(int(c), colLines.size() - 1));
        if (line == QLatin1String("solid") || line == QLatin1String("dashed")) {
            DrawOp op;
            op.kind = DrawOp::Fill;
            op.colour = colour;
            op.rect = QRectF(x + colSpacing / 2 - t / 2, top, t, height);
            box.ops.push_back(op);
        }
        x += colSpacing;
    }
    if (framePad > 0) {
        QPainterPath p;
        p.addRect(QRectF(t / 2, top + t / 2, width - t, height - t));
        DrawOp op;
        op.kind = DrawOp::Stroke;
        op.path = p;
        op.penWidth = t;
        op.colour = colour;
        box.ops.push_back(op);
    }
    box.width = width;
    box.ascent = -top;
    box.descent = height + top;
    return box;
}

// Draws notations around a row of children. All of them go into one path with one pen; each begins
// a subpath of its own, so they can be combined freely.
Box Layouter::enclose(const Node &node, const Ctx &ctx)
{
    const double e = em(ctx);
    QStringList notations = listAttribute(node, QStringLiteral("notation"));
    // Without the attribute the notation is long division; a present but empty attribute draws
    // nothing and just keeps the padding.
    if (!node.hasAttribute(QStringLiteral("notation")))
        notations = QStringList{QStringLiteral("longdiv")};
    // A radical needs its own layout and replaces all other notations in the list.
    if (notations.contains(QStringLiteral("radical"))) {
        Box inner = radical(node, ctx, false);
        inner.tag = QStringLiteral("menclose");
        return inner;
    }
    Box content = rowOf(node, ctx);
    const double pad = 0.2 * e;
    const double t = std::max(0.5, 0.05 * e);
    const QColor colour = colourOf(FS_TextStyles::Symbol, ctx);
    Box box;
    box.tag = QStringLiteral("menclose");
    const bool longdiv = notations.contains(QStringLiteral("longdiv"));
    // Long division needs extra room on the left for its curve.
    const double left = pad + (longdiv ? 0.4 * e : 0);
    box.width = content.width + left + pad;
    box.ascent = content.ascent + pad + t;
    box.descent = content.descent + pad + t;
    // Inset by half the pen width, so the strokes along the edges stay inside the box.
    const QRectF r(t / 2, -box.ascent + t / 2, box.width - t, box.ascent + box.descent - t);
    QPainterPath path;
    for (const QString &n : notations) {
        if (n == QLatin1String("box"))
            path.addRect(r);
        else if (n == QLatin1String("roundedbox"))
            path.addRoundedRect(r, 0.25 * e, 0.25 * e);
        else if (n == QLatin1String("circle"))
            path.addEllipse(r);
        else if (n == QLatin1String("left")) {
            path.moveTo(r.topLeft());
            path.lineTo(r.bottomLeft());
        } else if (n == QLatin1String("right")) {
            path.moveTo(r.topRight());
            path.lineTo(r.bottomRight());
        } else if (n == QLatin1String("top")) {
            path.moveTo(r.topLeft());
            path.lineTo(r.topRight());
        } else if (n == QLatin1String("bottom")) {
            path.moveTo(r.bottomLeft());
            path.lineTo(r.bottomRight());
        } else if (n == QLatin1String("updiagonalstrike")) {
            path.moveTo(r.bottomLeft());
            path.lineTo(r.topRight());
        } else if (n == QLatin1String("downdiagonalstrike")) {
            path.moveTo(r.topLeft());
            path.lineTo(r.bottomRight());
        } else if (n == QLatin1String("verticalstrike")) {
            path.moveTo(r.center().x(), r.top());
            path.lineTo(r.center().x(), r.bottom());
        } else if (n == QLatin1String("horizontalstrike")) {
            path.moveTo(r.left(), r.center().y());
            path.lineTo(r.right(), r.center().y());
        } else if (n == QLatin1String("actuarial")) {
            path.moveTo(r.topLeft());
            path.lineTo(r.topRight());
            path.lineTo(r.bottomRight());
        } else if (n == QLatin1String("madruwb")) {
            path.moveTo(r.topRight());
            path.lineTo(r.bottomRight());
            path.lineTo(r.bottomLeft());
        } else if (n == QLatin1String("longdiv")) {
            // The bar runs from the right along the top, then bends down to the lower left as the
            // division's curve.
            path.moveTo(r.topRight());
            path.lineTo(r.left() + 0.3 * e, r.top());
            path.quadTo(QPointF(r.left() + 0.45 * e, r.center().y()), QPointF(r.left() + 0.2 * e, r.bottom()));
        }
    }
    DrawOp op;
    op.kind = DrawOp::Stroke;
    op.path = path;
    op.penWidth = t;
    op.colour = colour;
    box.ops.push_back(op);
    box.add(std::move(content), QPointF(left, 0));
    return box;
}

Box Layouter::space(const Node &node, const Ctx &ctx)
{
    const double e = em(ctx);
    Box box;
    box.tag = QStringLiteral("mspace");
    // The width may be negative and moves what follows to the left; height and depth cannot go
    // below 0.
    box.width = std::clamp(parseLength(node.attribute(QStringLiteral("width")), 0, e, e), -1000 * e, 1000 * e);
    box.ascent = std::clamp(parseLength(node.attribute(QStringLiteral("height")), 0, e, e), 0.0, 1000 * e);
    box.descent = std::clamp(parseLength(node.attribute(QStringLiteral("depth")), 0, e, e), 0.0, 1000 * e);
    return box;
}

// Reads a size of mpadded: with a sign it changes the current value, without one it replaces it.
// For a current value of 10 and an amount of 3, "+" gives 13, "-" gives 7 and no sign gives 3.
// Empty text keeps the current value.
double paddedValue(const QString &text, double current, double e)
{
    if (text.isEmpty())
        return current;
    QString v = text.trimmed();
    double sign = 0;
    if (v.startsWith(QLatin1Char('+'))) {
        sign = 1;
        v.remove(0, 1);
    } else if (v.startsWith(QLatin1Char('-'))) {
        sign = -1;
        v.remove(0, 1);
    }
    const double amount = parseLength(v, 0, e, current);
    const double result = sign == 0 ? amount : current + sign * amount;
    return std::clamp(result, -1000 * e, 1000 * e);
}

// Gives a row a declared size other than its own. The content is neither scaled nor clipped, so it
// may reach outside the box; extent() still counts it.
Box Layouter::padded(const Node &node, const Ctx &ctx)
{
    const double e = em(ctx);
    Box content = rowOf(node, ctx);
    Box box;
    box.tag = QStringLiteral("mpadded");
    box.width = std::max(0.0, paddedValue(node.attribute(QStringLiteral("width")), content.width, e));
    box.ascent = std::max(0.0, paddedValue(node.attribute(QStringLiteral("height")), content.ascent, e));
    box.descent = std::max(0.0, paddedValue(node.attribute(QStringLiteral("depth")), content.descent, e));
    const double lspace = paddedValue(node.attribute(QStringLiteral("lspace")), 0, e);
    const double voffset = paddedValue(node.attribute(QStringLiteral("voffset")), 0, e);
    // A positive voffset raises the content, hence the minus sign in coordinates that grow
    // downwards.
    box.add(std::move(content), QPointF(lspace, -voffset));
    return box;
}

// Removes the drawing of a box and its descendants and leaves sizes and offsets alone, which is
// what makes an mphantom invisible yet as large as its content.
void dropOps(Box &box)
{
    box.ops.clear();
    for (auto &c : box.children)
        dropOps(c.box);
}

// Entry point of the recursion: applies the shared attributes, picks the method for the tag, then
// adds the background and the node id. Opaque nodes and nodes nested too deeply give an empty box
// without an id.
Box Layouter::layout(const Node &node, const Ctx &parent)
{
    if (node.opaque)
        return Box();
    Ctx ctx = applyCommon(node, parent);
    ctx.depth = parent.depth + 1;
    if (ctx.depth > Limits::kMaxDepth)
        return Box();
    const QString &tag = node.tag;
    Box box;
    // Tested before isToken(), so operators get their spacing and large variants instead of plain
    // text. Rows call operatorBox themselves, so infix is the form for an operator standing alone,
    // for instance as a base.
    if (tag == QLatin1String("mo")) {
        box = operatorBox(node, ctx, OperatorForm::Infix);
    } else if (node.isToken()) {
        box = tag == QLatin1String("mspace") ? space(node, ctx) : token(node, ctx);
    } else if (tag == QLatin1String("mfrac")) {
        box = fraction(node, ctx);
    } else if (tag == QLatin1String("msqrt")) {
        box = radical(node, ctx, false);
    } else if (tag == QLatin1String("mroot")) {
        box = radical(node, ctx, true);
    } else if (tag == QLatin1String("msub") || tag == QLatin1String("msup") || tag == QLatin1String("msubsup")) {
        box = scripts(node, ctx);
    } else if (tag == QLatin1String("munder") || tag == QLatin1String("mover") || tag == QLatin1String("munderover")) {
        box = underOver(node, ctx);
    } else if (tag == QLatin1String("mmultiscripts")) {
        box = multiscripts(node, ctx);
    } else if (tag == QLatin1String("mtable")) {
        box = table(node, ctx);
    } else if (tag == QLatin1String("menclose")) {
        box = enclose(node, ctx);
    } else if (tag == QLatin1String("mpadded")) {
        box = padded(node, ctx);
    } else if (tag == QLatin1String("mphantom")) {
        box = rowOf(node, ctx);
        dropOps(box);
    } else if (tag == QLatin1String("mstyle")) {
        const QString level = node.attribute(QStringLiteral("scriptlevel"));
        if (!level.isEmpty()) {
            bool ok = false;
            const int n = level.toInt(&ok);
            // A sign makes the level relative: "+1" at level 1 gives 2, while "1" gives 1. Text
            // that is not a number leaves the level alone.
            if (ok)
                ctx.scriptLevel = (level.startsWith('+') || level.startsWith('-')) ? ctx.scriptLevel + n : n;
            ctx.scriptLevel = std::clamp(ctx.scriptLevel, 0, 8);
        }
        const QString ds = node.attribute(QStringLiteral("displaystyle"));
        if (!ds.isEmpty())
            ctx.display = ds == QLatin1String("true");
        box = rowOf(node, ctx);
    } else if (tag == QLatin1String("merror")) {
        Ctx errCtx = ctx;
        // The error colour is inherited by the content, though a mathcolor further down still
        // replaces it.
        errCtx.hasColour = true;
        errCtx.colour = s.colours[FS_TextStyles::Error];
        const double e = em(ctx);
        box = frame(rowOf(node, errCtx), 0.1 * e, std::max(0.5, 0.05 * e), errCtx.colour);
    } else if (tag == QLatin1String("maction")) {
        bool ok = false;
        const int selection = node.attribute(QStringLiteral("selection"), QStringLiteral("1")).toInt(&ok);
        // The selection counts from 1. Values below 1 and unreadable ones mean the first child;
        // one past the end shows a placeholder.
        box = child(node, size_t(std::max(1, ok ? selection : 1) - 1), ctx);
    } else if (tag == QLatin1String("semantics")) {
        // The first child carries the presentation; the annotations after it are not shown.
        box = node.children.empty() ? Box() : child(node, 0, ctx);
    } else if (tag == QLatin1String("none") || tag == QLatin1String("mprescripts")) {
        box = Box();
    } else {
        // mrow, math, and everything kept but not understood: a row of its children.
        box = rowOf(node, ctx, tag == QLatin1String("mrow") || tag == QLatin1String("math"));
    }
    const QString background = node.attribute(QStringLiteral("mathbackground"), node.attribute(QStringLiteral("background")));
    if (!background.isEmpty() && QColor(background).isValid()) {
        DrawOp fill;
        fill.kind = DrawOp::Fill;
        fill.colour = QColor(background);
        fill.rect = box.logicalRect();
        // Goes to the front of the list, so that ops painted in order put it under the box's own
        // glyphs and rules. It is added after mphantom has dropped its ops, so a phantom's own
        // background stays.
        box.ops.insert(box.ops.begin(), fill);
    }
    if (box.tag.isEmpty())
        box.tag = tag;
    // Set on the finished box, after the branches above may have replaced it. rectsInto uses the
    // number to map boxes back to nodes.
    box.node = idOf(node);
    return box;
}

// Bounds of what an op paints, in box coordinates. For glyphs this is the ink of the outlines and
// not their advances, so overhanging shapes are covered.
QRectF opBounds(const DrawOp &op)
{
    switch (op.kind) {
    case DrawOp::Glyphs: {
        QRectF r;
        const QVector<quint32> ids = op.run.glyphIndexes();
        const QVector<QPointF> pos = op.run.positions();
        const QRawFont font = op.run.rawFont();
        for (int i = 0; i < ids.size(); ++i)
            r |= inkRect(font, ids[i]).translated(pos.value(i));
        return r.translated(op.origin);
    }
    case DrawOp::Fill:
        return op.rect;
    case DrawOp::Stroke:
        // Half of the pen lies outside the path on each side.
        return op.path.boundingRect().adjusted(-op.penWidth / 2, -op.penWidth / 2, op.penWidth / 2, op.penWidth / 2);
    case DrawOp::FillPath:
        return op.path.boundingRect();
    }
    return QRectF();
}

// Unites the logical and painted bounds of a box and its descendants into r, adding up the offsets
// on the way down.
void extentInto(const Box &box, QPointF at, QRectF &r, int depth)
{
    // Some nodes make more than one level of boxes, such as an operator inside its spacing box, so
    // the limit is set a little above that for nodes.
    if (depth > Limits::kMaxDepth + 8)
        return;
    // A box without size adds no rectangle of its own, but its ops and children are still counted.
    if (box.width > 0 || box.ascent + box.descent > 0)
        r |= box.logicalRect().translated(at);
    for (const DrawOp &op : box.ops)
        r |= opBounds(op).translated(at);
    for (const auto &c : box.children)
        extentInto(c.box, at + c.offset, r, depth + 1);
}

// Writes the absolute logical rectangle of each numbered box into the slot of its node. Slots of
// nodes without a box are left as they were.
void rectsInto(const Box &box, QPointF at, std::vector<QRectF> &rects, int depth)
{
    if (depth > Limits::kMaxDepth + 8)
        return;
    if (box.node >= 0 && size_t(box.node) < rects.size())
        rects[size_t(box.node)] = box.logicalRect().translated(at);
    for (const auto &c : box.children)
        rectsInto(c.box, at + c.offset, rects, depth + 1);
}

} // namespace

QRectF Box::extent() const
{
    QRectF r;
    extentInto(*this, QPointF(), r, 0);
    return r;
}

// Lays out a document in a fixed order: choose the root's style, number the nodes, lay out,
// collect the node rectangles, then measure. The result keeps the styles alive through its shared
// pointer.
std::shared_ptr<const Layout> layoutDocument(const Document &document, std::shared_ptr<const ResolvedStyles> styles)
{
    auto out = std::make_shared<Layout>();
    out->styles = styles;
    out->error = document.error;
    // Without styles there is nothing to measure with, so the result is an empty box with a 1 by 1
    // drawRect and no node rectangles.
    if (!styles) {
        out->drawRect = QRectF(0, -1, 1, 1);
        return out;
    }
    Layouter layouter(*styles);
    Ctx ctx;
    // The error mark and the empty slot stand for no node, so nodeRects stays empty in both cases.
    if (document.error) {
        out->root = layouter.errorBox();
    } else if (!document.root) {
        out->root = layouter.emptySlot(ctx);
    } else {
        const QString display = document.root->attribute(QStringLiteral("display"), QStringLiteral("block"));
        const QString mode = document.root->attribute(QStringLiteral("mode"));
        // Without attributes the formula is in display style. display="inline" turns that off
        // unless mode is "display", and a displaystyle attribute on the root overrides both.
        ctx.display = display == QLatin1String("block") || mode == QLatin1String("display");
        if (document.root->hasAttribute(QStringLiteral("displaystyle")))
            ctx.display = document.root->attribute(QStringLiteral("displaystyle")) == QLatin1String("true");
        // Has to come before layout(), or every box would carry -1 and no rectangle would be
        // found.
        layouter.numberNodes(*document.root);
        out->root = layouter.layout(*document.root, ctx);
        int count = 0;
        forEachNode(*document.root, [&](const Node &, const QVector<int> &) { ++count; });
        // Sized for every node in advance with null rectangles, so nodes that are not drawn keep a
        // null one.
        out->nodeRects.assign(size_t(count), QRectF());
        rectsInto(out->root, QPointF(), out->nodeRects, 0);
    }
    QRectF r = out->root.extent();
    // An extent without area, or one that is not finite, falls back to the root's logical box, and
    // then to an empty rectangle at the origin, so that an invalid extent does not reach the
    // margin step.
    if (!r.isValid() || !std::isfinite(r.width()) || !std::isfinite(r.height()))
        r = out->root.logicalRect();
    if (!r.isValid())
        r = QRectF(0, 0, 0, 0);
    out->drawRect = r.adjusted(-kMargin, -kMargin, kMargin, kMargin);
    return out;
}

} // namespace fml

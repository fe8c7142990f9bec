/*
 * Converts text-engine property maps into typed paragraph, style and colour structs and back.
 * Reading copies a base struct, then a visitor passes each key and field to a Reader, which
 * overwrites only the fields the map supplies in a usable form. Writing walks the same fields with
 * a Writer that inserts them all. Two property structs are equal when the maps written from them
 * are equal.
 */
#include "zopsdutil/PsdTextRecord.h"

#include <cmath>

// Each sheet lists its (engine key, field) pairs once, in visitParagraph and
// visitStyle; reading and writing (and so comparing) walk that one list, so
// they can never disagree on a key or its type.

namespace {

// Bools and numeric strings are refused although QVariant could convert them, and so are NaN and
// infinity. toInt relies on that: a NaN would pass both of its range tests and reach the cast.
bool isNumber(const QVariant &v)
{
    switch (int(v.type())) {
    case QVariant::Int:
    case QVariant::UInt:
    case QVariant::LongLong:
    case QVariant::ULongLong:
    case QVariant::Double:
        return std::isfinite(v.toDouble());
    default:
        return false;
    }
}

// Integers of the engine fit an int; a file's larger value is clamped.
int toInt(const QVariant &v)
{
    // The range is tested on the double because casting an out-of-range double to int is
    // undefined. Values inside it truncate toward zero: 2.9 gives 2 and -2.9 gives -2.
    const double d = v.toDouble();
    if (d >= 2147483647.0)
        return 2147483647;
    // The minimum is returned as a subtraction because 2147483648 does not fit an int literal.
    if (d <= -2147483648.0)
        return -2147483647 - 1;
    return int(d);
}

// Props is deduced as const when toEngine calls this, so one template serves both directions. A
// field left out here would be neither read, written nor compared.
template <typename Props, typename Visit>
void visitParagraph(Props &p, Visit &&v)
{
    v("Justification", p.justification);
    v("FirstLineIndent", p.firstLineIndent);
    v("StartIndent", p.startIndent);
    v("EndIndent", p.endIndent);
    v("SpaceBefore", p.spaceBefore);
    v("SpaceAfter", p.spaceAfter);
    v("AutoHyphenate", p.autoHyphenate);
    v("HyphenatedWordSize", p.hyphenatedWordSize);
    v("PreHyphen", p.preHyphen);
    v("PostHyphen", p.postHyphen);
    v("ConsecutiveHyphens", p.consecutiveHyphens);
    v("Zone", p.zone);
    v("WordSpacing", p.wordSpacing);
    v("LetterSpacing", p.letterSpacing);
    v("GlyphSpacing", p.glyphSpacing);
    v("AutoLeading", p.autoLeading);
    v("LeadingType", p.leadingType);
    v("Hanging", p.hanging);
    v("Burasagari", p.burasagari);
    v("Kinsoku", p.kinsoku);
    v("Mojikumi", p.mojikumi);
    v("KinsokuOrder", p.kinsokuOrder);
    v("EveryLineComposer", p.everyLineComposer);
}

// The field's declared type picks the visitor's overload, so changing a field's type in the struct
// also changes which values are accepted and what is written.
template <typename Props, typename Visit>
void visitStyle(Props &s, Visit &&v)
{
    v("Font", s.font);
    v("FontSize", s.fontSize);
    v("FauxBold", s.fauxBold);
    v("FauxItalic", s.fauxItalic);
    v("AutoLeading", s.autoLeading);
    v("Leading", s.leading);
    v("HorizontalScale", s.horizontalScale);
    v("VerticalScale", s.verticalScale);
    v("Tracking", s.tracking);
    v("AutoKerning", s.autoKerning);
    v("Kerning", s.kerning);
    v("BaselineShift", s.baselineShift);
    v("FontCaps", s.fontCaps);
    v("FontBaseline", s.fontBaseline);
    v("Underline", s.underline);
    v("Strikethrough", s.strikethrough);
    v("Ligatures", s.ligatures);
    v("DLigatures", s.dLigatures);
    v("BaselineDirection", s.baselineDirection);
    v("Tsume", s.tsume);
    v("StyleRunAlignment", s.styleRunAlignment);
    v("Language", s.language);
    v("NoBreak", s.noBreak);
    v("FillColor", s.fillColor);
    v("StrokeColor", s.strokeColor);
    v("FillFlag", s.fillFlag);
    v("StrokeFlag", s.strokeFlag);
    v("FillFirst", s.fillFirst);
    v("YUnderline", s.yUnderline);
    v("OutlineWidth", s.outlineWidth);
    v("CharacterDirection", s.characterDirection);
    v("HindiNumbers", s.hindiNumbers);
    v("Kashida", s.kashida);
    v("DiacriticPos", s.diacriticPos);
}

// A key absent or of another type keeps the field as it is.
struct Reader
{
    // Only a reference: a Reader must not outlive the map, which holds for the temporaries made
    // within one visit call.
    const QVariantMap &m;
    QVariant at(const char *key) const { return m.value(QLatin1String(key)); }
    void operator()(const char *key, int &f) const
    {
        const QVariant v = at(key);
        if (isNumber(v))
            f = toInt(v);
    }
    void operator()(const char *key, double &f) const
    {
        const QVariant v = at(key);
        if (isNumber(v))
            f = v.toDouble();
    }
    void operator()(const char *key, bool &f) const
    {
        // Strict on purpose of type: a number 0 or 1 does not count as a bool and leaves the field
        // alone.
        const QVariant v = at(key);
        if (v.type() == QVariant::Bool)
            f = v.toBool();
    }
    void operator()(const char *key, double (&f)[3]) const
    {
        // All or nothing: a list of two numbers, or of three with a string among them, changes
        // none of the elements.
        const QVariantList v = at(key).toList();
        if (v.size() == 3 && isNumber(v[0]) && isNumber(v[1]) && isNumber(v[2]))
            for (int i = 0; i < 3; ++i)
                f[i] = v[i].toDouble();
    }
    // The current colour is its own fallback, so a malformed one leaves it unchanged.
    void operator()(const char *key, ZO_TextColor &f) const { f = ZO_TextColor::fromEngine(at(key), f); }
};

struct Writer
{
    QVariantMap &m;
    void operator()(const char *key, const int &f) const { m.insert(QLatin1String(key), f); }
    void operator()(const char *key, const double &f) const { m.insert(QLatin1String(key), f); }
    void operator()(const char *key, const bool &f) const { m.insert(QLatin1String(key), f); }
    // Without this overload the array would decay to a pointer, convert to bool and be written as
    // true.
    void operator()(const char *key, const double (&f)[3]) const
    {
        m.insert(QLatin1String(key), QVariantList{f[0], f[1], f[2]});
    }
    void operator()(const char *key, const ZO_TextColor &f) const { m.insert(QLatin1String(key), f.toEngine()); }
};

} // namespace

ZO_ParagraphProps ZO_ParagraphProps::fromEngine(const QVariantMap &properties, const ZO_ParagraphProps &base)
{
    ZO_ParagraphProps p = base;
    visitParagraph(p, Reader{properties});
    return p;
}

ZO_ParagraphProps ZO_ParagraphProps::fromEngine(const QVariantMap &properties)
{
    return fromEngine(properties, ZO_ParagraphProps());
}

QVariantMap ZO_ParagraphProps::toEngine() const
{
    QVariantMap m;
    visitParagraph(*this, Writer{m});
    return m;
}

bool ZO_ParagraphProps::operator==(const ZO_ParagraphProps &o) const
{
    return toEngine() == o.toEngine();
}

ZO_StyleProps ZO_StyleProps::fromEngine(const QVariantMap &properties, const ZO_StyleProps &base)
{
    ZO_StyleProps s = base;
    visitStyle(s, Reader{properties});
    return s;
}

ZO_StyleProps ZO_StyleProps::fromEngine(const QVariantMap &properties)
{
    return fromEngine(properties, ZO_StyleProps());
}

QVariantMap ZO_StyleProps::toEngine() const
{
    QVariantMap m;
    visitStyle(*this, Writer{m});
    return m;
}

bool ZO_StyleProps::operator==(const ZO_StyleProps &o) const
{
    return toEngine() == o.toEngine();
}

// A value that is not a map yields an empty list here and so ends in the fallback, as does a wrong
// count or a single element that is not a number.
ZO_TextColor ZO_TextColor::fromEngine(const QVariant &value, const ZO_TextColor &fallback)
{
    const QVariantMap m = value.toMap();
    const QVariantList values = m.value(QStringLiteral("Values")).toList();
    if (values.size() != 4)
        return fallback;
    for (const QVariant &v : values)
        if (!isNumber(v))
            return fallback;
    ZO_TextColor c;
    const QVariant type = m.value(QStringLiteral("Type"));
    // A missing type becomes 1, not the fallback's type, once the four values are accepted.
    c.type = isNumber(type) ? toInt(type) : 1;
    // Alpha comes first: the values 1, 0.5, 0, 0 are an opaque dark red.
    c.alpha = values[0].toDouble();
    c.red = values[1].toDouble();
    c.green = values[2].toDouble();
    c.blue = values[3].toDouble();
    return c;
}

QVariantMap ZO_TextColor::toEngine() const
{
    return {{QStringLiteral("Type"), type}, {QStringLiteral("Values"), QVariantList{alpha, red, green, blue}}};
}

bool ZO_TextColor::operator==(const ZO_TextColor &o) const
{
    return type == o.type && alpha == o.alpha && red == o.red && green == o.green && blue == o.blue;
}

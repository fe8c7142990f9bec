/*
 * Finds an installed font with a MATH table and answers glyph and layout measures from it through
 * HarfBuzz. open picks the family, builds the HarfBuzz face on tables read through QRawFont and
 * loads the constants; the other methods query that face. Lengths are returned as fractions of an
 * em, so callers multiply by their font size. Without usable math data m_hb stays null, and the
 * measuring methods answer 0, the given fallback or a result that is not found.
 */
#include "font/MathFont.h"

#include "api/Logging.h"

#include <QFont>
#include <QFontDatabase>
#include <QHash>

#include <hb-ot.h>
#include <hb.h>

#include <algorithm>

namespace fml {

struct MathFont::HbData
{
    QRawFont raw; // answers the tables HarfBuzz asks for
    // Keeps the bytes alive for the blobs handed to HarfBuzz, which point into them, so entries
    // must stay until the face is destroyed.
    QHash<quint32, QByteArray> tables;
    hb_face_t *face = nullptr;
    hb_font_t *font = nullptr;
};

namespace {

hb_blob_t *referenceTable(hb_face_t *, hb_tag_t tag, void *userData)
{
    auto *data = static_cast<MathFont::HbData *>(userData);
    auto it = data->tables.find(tag);
    if (it == data->tables.end()) {
        // The tag holds its first letter in the top byte, so 0x4D415448 becomes "MATH". The four
        // bytes have no terminating zero.
        const char name[4] = {char(tag >> 24), char(tag >> 16), char(tag >> 8), char(tag)};
        // A missing table is stored as an empty array, so the raw font is asked just once for each
        // tag.
        it = data->tables.insert(tag, data->raw.fontTable(name));
    }
    const QByteArray &bytes = it.value();
    if (bytes.isEmpty())
        return hb_blob_get_empty();
    // Read-only mode makes HarfBuzz use the bytes in place, and without a destroy callback it does
    // not free them; the cache remains the owner.
    return hb_blob_create(bytes.constData(), unsigned(bytes.size()), HB_MEMORY_MODE_READONLY, nullptr, nullptr);
}

const char *const kPreferredFamilies[] = {"TeX Gyre Termes Math", "STIX Math", "Latin Modern Math",
                                          "STIX Two Math", "DejaVu Math TeX Gyre"};

} // namespace

std::shared_ptr<const MathFont> MathFont::open(const QString &overrideFamily)
{
    std::shared_ptr<MathFont> font(new MathFont);
    QStringList candidates;
    // The override is merely the first candidate: if it is not installed or has no MATH table, the
    // preferred families are tried next.
    if (!overrideFamily.isEmpty())
        candidates << overrideFamily;
    for (const char *family : kPreferredFamilies)
        candidates << QLatin1String(family);
    const QStringList installed = QFontDatabase().families();
    for (const QString &family : candidates) {
        // Qt substitutes another font for an unknown family, so the name is checked against the
        // installed list first.
        if (!installed.contains(family, Qt::CaseInsensitive))
            continue;
        QFont qfont(family);
        qfont.setHintingPreference(QFont::PreferNoHinting);
        QRawFont raw = QRawFont::fromFont(qfont);
        if (!raw.isValid() || raw.fontTable("MATH").isEmpty())
            continue;
        font->m_family = family;
        font->m_raw = raw;
        break;
    }
    // The caller still gets an object, with an invalid raw font and no HarfBuzz data. The static
    // flag limits the warning to the first such call.
    if (font->m_family.isEmpty()) {
        static bool logged = false;
        if (!logged)
            qCWarning(lcFml) << "no math font is installed; formulas are drawn with built-in measures";
        logged = true;
        return font;
    }
    // The lower bound of 1 keeps the later divisions by m_upem from dividing by zero.
    font->m_upem = std::max<qreal>(1, font->m_raw.unitsPerEm());
    // At a pixel size equal to the units per em, one pixel is one font unit, the same scale the
    // HarfBuzz font gets below.
    font->m_raw.setPixelSize(font->m_upem);
    auto *hb = new HbData;
    hb->raw = font->m_raw;
    hb->face = hb_face_create_for_tables(&referenceTable, hb, nullptr);
    hb_face_set_upem(hb->face, unsigned(font->m_upem));
    hb->font = hb_font_create(hb->face);
    hb_font_set_scale(hb->font, int(font->m_upem), int(font->m_upem));
    // A table that is present can still be unusable to HarfBuzz. The raw font and family are kept,
    // so glyphFor keeps working, but the constants below are not loaded.
    if (!hb_ot_math_has_data(hb->face)) {
        hb_font_destroy(hb->font);
        hb_face_destroy(hb->face);
        delete hb;
        return font;
    }
    font->m_hb = hb;
    // Turns font units into em fractions: 250 in a font with 1000 units per em becomes 0.25.
    auto c = [&](hb_ot_math_constant_t which) {
        return hb_ot_math_get_constant(hb->font, which) / font->m_upem;
    };
    MathConstants &k = font->m_constants;
    k.axisHeight = c(HB_OT_MATH_CONSTANT_AXIS_HEIGHT);
    k.accentBaseHeight = c(HB_OT_MATH_CONSTANT_ACCENT_BASE_HEIGHT);
    k.fractionRuleThickness = c(HB_OT_MATH_CONSTANT_FRACTION_RULE_THICKNESS);
    k.fractionNumeratorShiftUp = c(HB_OT_MATH_CONSTANT_FRACTION_NUMERATOR_SHIFT_UP);
    k.fractionNumeratorDisplayStyleShiftUp = c(HB_OT_MATH_CONSTANT_FRACTION_NUMERATOR_DISPLAY_STYLE_SHIFT_UP);
    k.fractionDenominatorShiftDown = c(HB_OT_MATH_CONSTANT_FRACTION_DENOMINATOR_SHIFT_DOWN);
    k.fractionDenominatorDisplayStyleShiftDown = c(HB_OT_MATH_CONSTANT_FRACTION_DENOMINATOR_DISPLAY_STYLE_SHIFT_DOWN);
    k.fractionNumeratorGapMin = c(HB_OT_MATH_CONSTANT_FRACTION_NUMERATOR_GAP_MIN);
    k.fractionNumDisplayStyleGapMin = c(HB_OT_MATH_CONSTANT_FRACTION_NUM_DISPLAY_STYLE_GAP_MIN);
    k.fractionDenominatorGapMin = c(HB_OT_MATH_CONSTANT_FRACTION_DENOMINATOR_GAP_MIN);
    k.fractionDenomDisplayStyleGapMin = c(HB_OT_MATH_CONSTANT_FRACTION_DENOM_DISPLAY_STYLE_GAP_MIN);
    k.radicalVerticalGap = c(HB_OT_MATH_CONSTANT_RADICAL_VERTICAL_GAP);
    k.radicalDisplayStyleVerticalGap = c(HB_OT_MATH_CONSTANT_RADICAL_DISPLAY_STYLE_VERTICAL_GAP);
    k.radicalRuleThickness = c(HB_OT_MATH_CONSTANT_RADICAL_RULE_THICKNESS);
    k.radicalExtraAscender = c(HB_OT_MATH_CONSTANT_RADICAL_EXTRA_ASCENDER);
    k.radicalKernBeforeDegree = c(HB_OT_MATH_CONSTANT_RADICAL_KERN_BEFORE_DEGREE);
    k.radicalKernAfterDegree = c(HB_OT_MATH_CONSTANT_RADICAL_KERN_AFTER_DEGREE);
    // Percentages are not lengths, so they bypass the em conversion: 60 becomes 0.6. The two
    // script scales below are read the same way.
    k.radicalDegreeBottomRaisePercent =
        hb_ot_math_get_constant(hb->font, HB_OT_MATH_CONSTANT_RADICAL_DEGREE_BOTTOM_RAISE_PERCENT) / 100.0;
    k.superscriptShiftUp = c(HB_OT_MATH_CONSTANT_SUPERSCRIPT_SHIFT_UP);
    k.superscriptShiftUpCramped = c(HB_OT_MATH_CONSTANT_SUPERSCRIPT_SHIFT_UP_CRAMPED);
    k.superscriptBottomMin = c(HB_OT_MATH_CONSTANT_SUPERSCRIPT_BOTTOM_MIN);
    k.superscriptBaselineDropMax = c(HB_OT_MATH_CONSTANT_SUPERSCRIPT_BASELINE_DROP_MAX);
    k.subscriptShiftDown = c(HB_OT_MATH_CONSTANT_SUBSCRIPT_SHIFT_DOWN);
    k.subscriptTopMax = c(HB_OT_MATH_CONSTANT_SUBSCRIPT_TOP_MAX);
    k.subscriptBaselineDropMin = c(HB_OT_MATH_CONSTANT_SUBSCRIPT_BASELINE_DROP_MIN);
    k.subSuperscriptGapMin = c(HB_OT_MATH_CONSTANT_SUB_SUPERSCRIPT_GAP_MIN);
    k.superscriptBottomMaxWithSubscript = c(HB_OT_MATH_CONSTANT_SUPERSCRIPT_BOTTOM_MAX_WITH_SUBSCRIPT);
    k.spaceAfterScript = c(HB_OT_MATH_CONSTANT_SPACE_AFTER_SCRIPT);
    k.upperLimitGapMin = c(HB_OT_MATH_CONSTANT_UPPER_LIMIT_GAP_MIN);
    k.upperLimitBaselineRiseMin = c(HB_OT_MATH_CONSTANT_UPPER_LIMIT_BASELINE_RISE_MIN);
    k.lowerLimitGapMin = c(HB_OT_MATH_CONSTANT_LOWER_LIMIT_GAP_MIN);
    k.lowerLimitBaselineDropMin = c(HB_OT_MATH_CONSTANT_LOWER_LIMIT_BASELINE_DROP_MIN);
    k.overbarVerticalGap = c(HB_OT_MATH_CONSTANT_OVERBAR_VERTICAL_GAP);
    k.overbarRuleThickness = c(HB_OT_MATH_CONSTANT_OVERBAR_RULE_THICKNESS);
    k.underbarVerticalGap = c(HB_OT_MATH_CONSTANT_UNDERBAR_VERTICAL_GAP);
    k.underbarRuleThickness = c(HB_OT_MATH_CONSTANT_UNDERBAR_RULE_THICKNESS);
    k.displayOperatorMinHeight = c(HB_OT_MATH_CONSTANT_DISPLAY_OPERATOR_MIN_HEIGHT);
    k.delimitedSubFormulaMinHeight = c(HB_OT_MATH_CONSTANT_DELIMITED_SUB_FORMULA_MIN_HEIGHT);
    k.scriptPercentScaleDown =
        hb_ot_math_get_constant(hb->font, HB_OT_MATH_CONSTANT_SCRIPT_PERCENT_SCALE_DOWN) / 100.0;
    k.scriptScriptPercentScaleDown =
        hb_ot_math_get_constant(hb->font, HB_OT_MATH_CONSTANT_SCRIPT_SCRIPT_PERCENT_SCALE_DOWN) / 100.0;
    // The direction only selects which scale applies. Both scales are equal, so the value also
    // serves vertical assemblies.
    k.minConnectorOverlap = hb_ot_math_get_min_connector_overlap(hb->font, HB_DIRECTION_LTR) / font->m_upem;
    return font;
}

MathFont::~MathFont()
{
    if (m_hb) {
        // The face's table callback uses the HbData, and its blobs point into the cache there, so
        // the data is deleted last.
        hb_font_destroy(m_hb->font);
        hb_face_destroy(m_hb->face);
        delete m_hb;
    }
}

quint32 MathFont::glyphFor(uint codePoint) const
{
    if (!m_raw.isValid())
        return 0;
    // A code point above U+FFFF takes two UTF-16 units, so it is converted through a string rather
    // than a single QChar.
    QString text = QString::fromUcs4(&codePoint, 1);
    QVector<quint32> glyphs = m_raw.glyphIndexesForString(text);
    return glyphs.isEmpty() ? 0 : glyphs.first();
}

double MathFont::italicCorrection(quint32 glyph) const
{
    // Glyph 0 is the font's missing-glyph entry and gets no correction.
    if (!m_hb || !glyph)
        return 0;
    return hb_ot_math_get_glyph_italics_correction(m_hb->font, glyph) / m_upem;
}

double MathFont::topAccentAttachment(quint32 glyph, double fallback) const
{
    // The fallback is used only without math data or for glyph 0.
    if (!m_hb || !glyph)
        return fallback;
    const hb_position_t v = hb_ot_math_get_glyph_top_accent_attachment(m_hb->font, glyph);
    // HarfBuzz answers half the advance when the font gives no attachment.
    return v / m_upem;
}

// Takes the first ready-made variant that reaches the size, given in ems, and otherwise assembles
// the glyph from parts. Offsets run along the stretch direction, from the bottom up when vertical.
StretchedGlyph MathFont::stretch(quint32 glyph, bool vertical, double size) const
{
    StretchedGlyph out;
    if (!m_hb || !glyph)
        return out;
    const hb_direction_t dir = vertical ? HB_DIRECTION_BTT : HB_DIRECTION_LTR;
    hb_ot_math_glyph_variant_t variants[32];
    unsigned count = 32;
    hb_ot_math_get_glyph_variants(m_hb->font, glyph, dir, 0, &count, variants);
    quint32 best = 0;
    double bestSize = 0;
    for (unsigned i = 0; i < count; ++i) {
        // Fonts list variants by increasing size, so after a loop without a match this holds the
        // largest one read, as a substitute if no assembly is possible.
        best = variants[i].glyph;
        bestSize = variants[i].advance / m_upem;
        if (bestSize >= size) {
            out.glyphs = {best};
            out.offsets = {0};
            out.size = bestSize;
            out.found = true;
            return out;
        }
    }
    hb_ot_math_glyph_part_t parts[64];
    unsigned partCount = 64;
    hb_position_t italic = 0;
    const unsigned total = hb_ot_math_get_glyph_assembly(m_hb->font, glyph, dir, 0, &partCount, parts, &italic);
    // An assembly with more than 64 parts would be cut short by the buffer, so the largest variant
    // is used instead.
    if (total == 0 || partCount == 0 || total > 64) {
        if (best) {
            out.glyphs = {best};
            out.offsets = {0};
            out.size = bestSize;
            out.found = true;
        }
        return out;
    }
    const double overlap = m_constants.minConnectorOverlap;
    // Repeat the extenders until the assembly covers the size; at most 1,000 parts.
    int repeats = 0;
    QVector<int> sequence;
    double natural = 0;
    for (;;) {
        sequence.clear();
        natural = 0;
        for (unsigned i = 0; i < partCount; ++i) {
            const bool extender = parts[i].flags & HB_OT_MATH_GLYPH_PART_FLAG_EXTENDER;
            const int times = extender ? repeats : 1;
            for (int t = 0; t < times; ++t) {
                sequence.append(int(i));
                natural += parts[i].full_advance / m_upem;
            }
        }
        // Each join hides at least the minimum overlap. With two fixed parts of 0.5, an extender
        // of 0.4 and an overlap of 0.1, two repeats give 1.8 - 3 * 0.1 = 1.5, enough for a size of
        // 1.4.
        const double covered = natural - std::max(0, sequence.size() - 1) * overlap;
        if (covered >= size || sequence.size() >= 1000)
            break;
        ++repeats;
    }
    // Spread the spare length over the joins, never overlapping less than the minimum.
    double join = overlap;
    if (sequence.size() > 1) {
        // In that example the join grows to (1.8 - 1.4) / 3, about 0.133, which brings the total
        // down to 1.4.
        join = std::max(overlap, (natural - size) / (sequence.size() - 1));
        double maxJoin = 1e9;
        for (int i = 1; i < sequence.size(); ++i) {
            const auto &a = parts[sequence[i - 1]];
            const auto &b = parts[sequence[i]];
            // Two neighbours can overlap no further than the shorter of their facing connectors,
            // and the tightest pair limits all joins. If that limit is 0.12, the example ends at
            // 1.44, slightly above the size asked for.
            maxJoin = std::min(maxJoin, std::min(a.end_connector_length, b.start_connector_length) / m_upem);
        }
        // The minimum overlap wins even where the connectors are shorter than it.
        join = std::min(join, std::max(overlap, maxJoin));
    }
    double at = 0;
    for (int i = 0; i < sequence.size(); ++i) {
        if (i > 0)
            at -= join;
        // Each part starts one join before the end of the previous one, so after the last part the
        // running position is the assembled length.
        out.glyphs.append(parts[sequence[i]].glyph);
        out.offsets.append(at);
        at += parts[sequence[i]].full_advance / m_upem;
    }
    out.size = at;
    out.found = true;
    return out;
}

} // namespace fml

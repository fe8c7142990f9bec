#pragma once

#include <QRawFont>
#include <QString>
#include <QVector>

#include <memory>

namespace fml {

// The constants of a math font's MATH table the layout uses, in em.
struct MathConstants
{
    double axisHeight = 0.25;
    double accentBaseHeight = 0.45;
    double fractionRuleThickness = 0.05;
    double fractionNumeratorShiftUp = 0.39;
    double fractionNumeratorDisplayStyleShiftUp = 0.68;
    double fractionDenominatorShiftDown = 0.35;
    double fractionDenominatorDisplayStyleShiftDown = 0.69;
    double fractionNumeratorGapMin = 0.05;
    double fractionNumDisplayStyleGapMin = 0.15;
    double fractionDenominatorGapMin = 0.05;
    double fractionDenomDisplayStyleGapMin = 0.15;
    double radicalVerticalGap = 0.06;
    double radicalDisplayStyleVerticalGap = 0.15;
    double radicalRuleThickness = 0.05;
    double radicalExtraAscender = 0.05;
    double radicalKernBeforeDegree = 0.28;
    double radicalKernAfterDegree = -0.55;
    double radicalDegreeBottomRaisePercent = 0.6;
    double superscriptShiftUp = 0.36;
    double superscriptShiftUpCramped = 0.29;
    double superscriptBottomMin = 0.11;
    double superscriptBaselineDropMax = 0.25;
    double subscriptShiftDown = 0.2;
    double subscriptTopMax = 0.34;
    double subscriptBaselineDropMin = 0.2;
    double subSuperscriptGapMin = 0.2;
    double superscriptBottomMaxWithSubscript = 0.34;
    double spaceAfterScript = 0.05;
    double upperLimitGapMin = 0.2;
    double upperLimitBaselineRiseMin = 0.11;
    double lowerLimitGapMin = 0.17;
    double lowerLimitBaselineDropMin = 0.6;
    double overbarVerticalGap = 0.15;
    double overbarRuleThickness = 0.05;
    double underbarVerticalGap = 0.15;
    double underbarRuleThickness = 0.05;
    double displayOperatorMinHeight = 1.3;
    double delimitedSubFormulaMinHeight = 1.5;
    double scriptPercentScaleDown = 0.7;
    double scriptScriptPercentScaleDown = 0.5;
    double minConnectorOverlap = 0.02;
};

// One glyph of a stretched character: the glyphs to draw (a variant, or the
// parts of an assembly) with their offsets along the stretch, in em.
struct StretchedGlyph
{
    QVector<quint32> glyphs;
    QVector<double> offsets; // from the start (bottom for vertical, left for horizontal)
    double size = 0;         // total extent along the stretch, em
    bool found = false;
};

// The math font: its face for glyph ids and outlines, and its MATH table read
// through HarfBuzz. Without one (degraded mode) the built-in constants stand.
class MathFont
{
public:
    // The first installed of the preferred math families, or the override.
    static std::shared_ptr<const MathFont> open(const QString &overrideFamily);
    ~MathFont();

    bool hasMathTable() const { return m_hb != nullptr; }
    QString family() const { return m_family; }
    const MathConstants &constants() const { return m_constants; }
    // The face at 1 px; scale with setPixelSize on a copy.
    const QRawFont &rawFont() const { return m_raw; }
    quint32 glyphFor(uint codePoint) const;
    double italicCorrection(quint32 glyph) const;             // em
    double topAccentAttachment(quint32 glyph, double fallback) const; // em
    // The smallest variant covering `size` em along the direction, else an assembly.
    StretchedGlyph stretch(quint32 glyph, bool vertical, double size) const;

    struct HbData;

private:
    MathFont() = default;
    QString m_family;
    QRawFont m_raw;
    MathConstants m_constants;
    HbData *m_hb = nullptr;
    double m_upem = 1000;
};

} // namespace fml

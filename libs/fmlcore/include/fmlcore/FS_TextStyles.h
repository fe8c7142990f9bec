#pragma once

#include "fmlcore/fmlcore_export.h"

#include <QColor>
#include <QFont>
#include <QString>

#include <array>

namespace fml {
class StyleSnapshots;
}

// One text style of the formula table, written in place through getFontStyle.
struct FS_LogFont_Color
{
    QString family;
    bool fixedPitch = false;
    bool bold = false;
    bool italic = false;
    QFont::StyleHint styleHint = QFont::Serif;
    QColor color = Qt::black;
};

// The process-wide table of text styles and size levels. Writing it changes
// nothing drawn: updateDefaults() makes the current table take effect, and
// formulas measured before keep the styles they were measured with.
class FMLCORE_EXPORT FS_TextStyles
{
public:
    enum { StyleCount = 13 };
    enum Style {
        Text,
        Variable,
        Function,
        LCGreek,
        UCGreek,
        Number,
        Symbol,
        VectorMatrix,
        ExtraMath,
        LargeOperator,
        Fence,
        String,
        Error
    };
    enum Level { Large = -1, Regular = 0, Sub = 1, SubSub = 2 };

    FS_TextStyles();

    // Outside 0..12: a scratch record, reset on every such call and never read.
    FS_LogFont_Color &getFontStyle(int style);
    const FS_LogFont_Color &getFontStyle(int style) const;
    // Point size of a level; an unknown level answers level 0's.
    double getKegl(int level) const;
    // Unknown levels and non-finite sizes are ignored; sizes clamp to 1..1000 pt.
    void setKegl(int level, double pointSize);
    // Makes the table's changes take effect: a new revision when the table
    // (styles, levels, math font) differs from the one in effect.
    void updateDefaults();
    quint64 revision() const;
    void resetToLibraryDefaults();

private:
    friend class FmlGlobalsStorage;
    friend class fml::StyleSnapshots;
    void setMathFontFamily(const QString &family);
    QString mathFontFamily() const { return m_mathFamily; }
    QByteArray tableHash() const;

    std::array<FS_LogFont_Color, StyleCount> m_styles;
    std::array<double, 4> m_kegl; // levels -1, 0, 1, 2
    QString m_mathFamily;
    mutable FS_LogFont_Color m_scratch;
    QByteArray m_effectiveHash;
    // The table as it was at the last updateDefaults() that changed it: what
    // formulas measured from now on are laid out with.
    std::array<FS_LogFont_Color, StyleCount> m_effectiveStyles;
    std::array<double, 4> m_effectiveKegl;
    QString m_effectiveMathFamily;
    quint64 m_revision = 1;
};

// The library's global storage: the style table and the base point size.
class FMLCORE_EXPORT FmlGlobalsStorage
{
public:
    FmlGlobalsStorage();

    FS_TextStyles &textStyles();
    // The nominal size of fonts made from the styles; no effect on layout.
    // Non-finite values are ignored; sizes clamp to 1..1000 pt.
    double basePointSize() const;
    void setBasePointSize(double pt);
    // Empty: the first installed of the preferred math fonts is used.
    QString mathFontFamily() const;
    void setMathFontFamily(const QString &family);

private:
    FS_TextStyles m_styles;
    double m_basePointSize = 12.0;
};

// Never null; lives from the first call to the end of the process.
FMLCORE_EXPORT FmlGlobalsStorage *getProjectGlobalsStorage();

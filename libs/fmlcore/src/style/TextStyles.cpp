/*
 * Holds the table of text styles, sizes and math family in two copies: the one being edited and
 * the one in effect. Setters and the references from getFontStyle() touch only the edited copy.
 * updateDefaults() compares hashes, copies the edited table over the one in effect and raises the
 * revision, by which the font snapshots notice the change. A single process-wide storage object
 * owns the table together with a base point size.
 */
#include "fmlcore/FS_TextStyles.h"

#include <QCryptographicHash>
#include <QDataStream>

#include <cmath>

namespace {

constexpr double kMinPointSize = 1.0;
constexpr double kMaxPointSize = 1000.0;
const char kDefaultFamily[] = "Times New Roman";
// The preferred math font; the glyphs of the math styles come from the math
// font in effect, and this family only stands in without one.
const char kMathFallbackFamily[] = "TeX Gyre Termes Math";

// Maps a level to its index in m_kegl, or -1 when out of range; callers must test for -1 before
// indexing.
int levelSlot(int level)
{
    return (level >= FS_TextStyles::Large && level <= FS_TextStyles::SubSub) ? level + 1 : -1;
}

} // namespace

FS_TextStyles::FS_TextStyles()
{
    resetToLibraryDefaults();
    // The defaults count as already in effect, so an updateDefaults() right after construction
    // changes nothing.
    m_effectiveHash = tableHash();
    m_effectiveStyles = m_styles;
    m_effectiveKegl = m_kegl;
}

// Resets the edited table only; the styles in effect follow at the next updateDefaults().
void FS_TextStyles::resetToLibraryDefaults()
{
    for (int i = 0; i < StyleCount; ++i) {
        FS_LogFont_Color &style = m_styles[size_t(i)];
        style = FS_LogFont_Color();
        style.family = QLatin1String(kDefaultFamily);
    }
    m_styles[VectorMatrix].bold = true;
    for (int i : {ExtraMath, LargeOperator, Fence})
        m_styles[size_t(i)].family = QLatin1String(kMathFallbackFamily);
    m_styles[Error].color = QColor(200, 0, 0);
    m_kegl = {20.0, 25.0, 12.0, 9.0};
    m_mathFamily.clear();
}

FS_LogFont_Color &FS_TextStyles::getFontStyle(int style)
{
    // A bad index yields a scratch record, reset on each such call, so writes to it never reach
    // the table.
    if (style < 0 || style >= StyleCount) {
        m_scratch = FS_LogFont_Color();
        return m_scratch;
    }
    return m_styles[size_t(style)];
}

const FS_LogFont_Color &FS_TextStyles::getFontStyle(int style) const
{
    if (style < 0 || style >= StyleCount) {
        m_scratch = FS_LogFont_Color();
        return m_scratch;
    }
    return m_styles[size_t(style)];
}

// An unknown level reads as Regular, whereas setKegl() ignores one.
double FS_TextStyles::getKegl(int level) const
{
    const int slot = levelSlot(level);
    return m_kegl[size_t(slot < 0 ? levelSlot(Regular) : slot)];
}

void FS_TextStyles::setKegl(int level, double pointSize)
{
    const int slot = levelSlot(level);
    // NaN and infinity are refused here, because NaN has no place in the ordering qBound relies
    // on.
    if (slot < 0 || !std::isfinite(pointSize))
        return;
    m_kegl[size_t(slot)] = qBound(kMinPointSize, pointSize, kMaxPointSize);
}

// A field added to the table must be written here too, or updateDefaults() will not see edits to
// it.
QByteArray FS_TextStyles::tableHash() const
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    for (const FS_LogFont_Color &style : m_styles)
        out << style.family << style.fixedPitch << style.bold << style.italic << int(style.styleHint)
            << style.color.rgba();
    for (double size : m_kegl)
        out << size;
    out << m_mathFamily;
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha1);
}

void FS_TextStyles::updateDefaults()
{
    // An unchanged table keeps the styles in effect, so an install-measure-restore
    // cycle of a caller costs nothing.
    const QByteArray hash = tableHash();
    if (hash == m_effectiveHash)
        return;
    m_effectiveHash = hash;
    m_effectiveStyles = m_styles;
    m_effectiveKegl = m_kegl;
    m_effectiveMathFamily = m_mathFamily;
    // Must follow any change of the effective copy, as StyleSnapshots::current() rebuilds only
    // when this number differs.
    ++m_revision;
}

quint64 FS_TextStyles::revision() const
{
    return m_revision;
}

void FS_TextStyles::setMathFontFamily(const QString &family)
{
    m_mathFamily = family;
}

FmlGlobalsStorage::FmlGlobalsStorage() = default;

FS_TextStyles &FmlGlobalsStorage::textStyles()
{
    return m_styles;
}

double FmlGlobalsStorage::basePointSize() const
{
    return m_basePointSize;
}

// Separate from the style table: it applies at once and needs no updateDefaults().
void FmlGlobalsStorage::setBasePointSize(double pt)
{
    if (std::isfinite(pt))
        m_basePointSize = qBound(kMinPointSize, pt, kMaxPointSize);
}

QString FmlGlobalsStorage::mathFontFamily() const
{
    return m_styles.mathFontFamily();
}

// Part of the table: takes effect at the next updateDefaults().
void FmlGlobalsStorage::setMathFontFamily(const QString &family)
{
    m_styles.setMathFontFamily(family);
}

FmlGlobalsStorage *getProjectGlobalsStorage()
{
    static FmlGlobalsStorage storage;
    return &storage;
}

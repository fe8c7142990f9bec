/*
 * Translates between the program's blend-mode names and the four-character or longer keys used for
 * layers and effects. The lookups scan one shared table from the top and return the first match,
 * falling back to normal blending when nothing fits, so callers get a usable mode but cannot tell
 * an unknown key from a normal one.
 */
#include "BlendKeys.h"

namespace zopsd {

namespace {

struct BlendRow
{
    const char *name;
    const char *layerKey;
    const char *effectKey;
};

// The name spellings and the blanks inside keys are part of the match: "mul" without its blank
// would not be found. A new mode needs just a row here, as the lookups and count() follow the
// array.
const BlendRow kBlendRows[] = {
    {"PassThrough", "pass", nullptr},
    {"SourceOver", "norm", "Nrml"},
    {"Dissolve", "diss", "Dslv"},
    {"Darken", "dark", "Drkn"},
    {"Multiply", "mul ", "Mltp"},
    {"ColorBurn", "idiv", "CBrn"},
    {"LinerBurn", "lbrn", "linearBurn"},
    {"DarkenColor", "dkCl", "darkerColor"},
    {"Lighten", "lite", "Lghn"},
    {"Screen", "scrn", "Scrn"},
    {"ColorDodge", "div ", "CDdg"},
    {"LinearDodge", "lddg", "linearDodge"},
    {"LighterColor", "lgCl", "lighterColor"},
    {"Overlay", "over", "Ovrl"},
    {"SoftLight", "sLit", "SftL"},
    {"HardLight", "hLit", "HrdL"},
    {"VividLight", "vLit", "vividLight"},
    {"LinearLight", "lLit", "linearLight"},
    {"PinLight", "pLit", "pinLight"},
    {"HardMix", "hMix", "hardMix"},
    {"Difference", "diff", "Dfrn"},
    {"Exclusion", "smud", "Xclu"},
    {"Substraction", "fsub", "blendSubtraction"},
    {"Divide", "fdiv", "blendDivide"},
    {"Hue", "hue ", "H   "},
    {"Saturation", "sat ", "Strt"},
    {"Color", "colr", "Clr "},
    {"Luminosity", "lum ", "Lmns"},
};

} // namespace

QString BlendKeys::nameOfLayerKey(const QByteArray &key)
{
    for (const BlendRow &row : kBlendRows)
        if (key == row.layerKey)
            return QString::fromLatin1(row.name);
    return QStringLiteral("SourceOver");
}

QString BlendKeys::nameOfEffectKey(const QByteArray &key)
{
    // The null test matters: a QByteArray that is empty compares equal to a null pointer, so an
    // empty key would otherwise give "PassThrough".
    for (const BlendRow &row : kBlendRows)
        if (row.effectKey && key == row.effectKey)
            return QString::fromLatin1(row.name);
    return QStringLiteral("SourceOver");
}

QByteArray BlendKeys::layerKeyOfName(const QString &name)
{
    for (const BlendRow &row : kBlendRows)
        if (name == QLatin1String(row.name))
            return QByteArray(row.layerKey);
    return QByteArrayLiteral("norm");
}

int BlendKeys::count()
{
    return int(sizeof(kBlendRows) / sizeof(kBlendRows[0]));
}

} // namespace zopsd

/*
 * Turns loosely typed key/value maps into bounded brush settings and back. toNumber() and toFlag()
 * decide what counts as a number or a flag; the set helpers build on them to convert one value,
 * clamp or replace it, and report whether it was usable. BrushParams::apply() walks the setter
 * table, so the table and not the caller's map decides which keys can be written and in what
 * order. A value that cannot be converted leaves its field as it was.
 */
#include "params.h"

#include "log.h"

#include <QtMath>

#include <functional>

namespace kvp {

// Switches on the stored type instead of letting QVariant convert freely: QVariant would turn a
// bool into 1 or 0, while here a bool gives no value.
std::optional<double> toNumber(const QVariant &value)
{
    bool ok = false;
    double number = 0.0;
    switch (value.userType()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Float:
    case QMetaType::Double:
        number = value.toDouble(&ok);
        break;
    case QMetaType::QString:
        number = value.toString().toDouble(&ok);
        break;
    default:
        return std::nullopt;
    }
    // Text such as "inf" or "nan" parses with ok set, so this check is what stops it. A NaN
    // compares false with both limits and could not be clamped by the setters.
    if (!ok || !qIsFinite(number))
        return std::nullopt;
    return number;
}

std::optional<bool> toFlag(const QVariant &value)
{
    // Bools have to be handled before the numeric path, because toNumber() refuses them.
    if (value.userType() == QMetaType::Bool)
        return value.toBool();
    // Text does not fall through to the numeric path: the number 2 means true, but the text "2"
    // gives no value.
    if (value.userType() == QMetaType::QString) {
        const QString text = value.toString().toLower();
        if (text == QLatin1String("true") || text == QLatin1String("1"))
            return true;
        if (text == QLatin1String("false") || text == QLatin1String("0"))
            return false;
        return std::nullopt;
    }
    if (const std::optional<double> number = toNumber(value))
        return *number != 0.0;
    return std::nullopt;
}

const QStringList &compositeOpNames()
{
    // Lookups are exact and case-sensitive, and the spelling mixes underscores and spaces
    // ("linear_burn" but "linear light"). Evening out a name here would make stored presets that
    // use the old spelling fail to parse.
    static const QStringList names = {
        QStringLiteral("normal"),        QStringLiteral("dissolve"),     QStringLiteral("erase"),
        QStringLiteral("darken"),        QStringLiteral("lighten"),      QStringLiteral("multiply"),
        QStringLiteral("screen"),        QStringLiteral("burn"),         QStringLiteral("dodge"),
        QStringLiteral("linear_burn"),   QStringLiteral("linear_dodge"), QStringLiteral("darker color"),
        QStringLiteral("lighter color"), QStringLiteral("overlay"),      QStringLiteral("hard_light"),
        QStringLiteral("soft_light"),    QStringLiteral("linear light"), QStringLiteral("vivid_light"),
        QStringLiteral("pin_light"),     QStringLiteral("hard mix"),     QStringLiteral("diff"),
        QStringLiteral("exclusion"),     QStringLiteral("subtract"),     QStringLiteral("divide"),
        QStringLiteral("hue"),           QStringLiteral("saturation"),   QStringLiteral("color"),
        QStringLiteral("inc_luminosity")};
    return names;
}

const QStringList &paintKinds()
{
    // parsePreset() checks a preset's "kind" against this same list, so a new entry becomes valid
    // in preset files and in "paintopid" together.
    static const QStringList kinds = {QStringLiteral("pixel"), QStringLiteral("smudge"),
                                      QStringLiteral("clone"), QStringLiteral("filter")};
    return kinds;
}

namespace {

// Out-of-range numbers are clamped and count as success: a radius of 5000 is stored as 3000. False
// means that nothing was converted and `target` is untouched.
bool setNumber(double &target, const QVariant &value, double low, double high)
{
    const std::optional<double> number = toNumber(value);
    if (!number)
        return false;
    target = qBound(low, *number, high);
    return true;
}

bool setInteger(int &target, const QVariant &value, int low, int high)
{
    const std::optional<double> number = toNumber(value);
    if (!number)
        return false;
    // Clamping happens in double, before the conversion to int, so 1e12 with a limit of 100
    // becomes 100 instead of overflowing. In-range fractions are rounded: 12.6 gives 13.
    target = int(qRound(qBound(double(low), *number, double(high))));
    return true;
}

bool setFlag(bool &target, const QVariant &value)
{
    const std::optional<bool> flag = toFlag(value);
    if (!flag)
        return false;
    target = *flag;
    return true;
}

bool setColor(QColor &target, const QVariant &value)
{
    // Stays invalid for any type other than QColor or text, so one validity check covers both a
    // wrong type and a colour name that cannot be parsed.
    QColor color;
    if (value.userType() == QMetaType::QColor)
        color = value.value<QColor>();
    else if (value.userType() == QMetaType::QString)
        color = QColor(value.toString());
    if (!color.isValid())
        return false;
    // Converts HSV, CMYK and other specs so that the stored colour has the RGB spec.
    target = color.toRgb();
    return true;
}

// Only a non-text value is refused. An unknown name resets the field to "normal" and still returns
// true, so the key is reported as applied.
bool setCompositeOp(QString &target, const QVariant &value)
{
    if (value.userType() != QMetaType::QString)
        return false;
    const QString name = value.toString();
    if (compositeOpNames().contains(name)) {
        target = name;
    } else {
        qCWarning(lcKvPainter) << "unknown composite operation" << name << "- using \"normal\"";
        target = QStringLiteral("normal");
    }
    return true;
}

// Follows the same rule as setCompositeOp(): an unknown kind replaces the current one with
// "pixel", even if "clone" was set before, and counts as applied.
bool setPaintOp(QString &target, const QVariant &value)
{
    if (value.userType() != QMetaType::QString)
        return false;
    const QString kind = value.toString();
    if (paintKinds().contains(kind)) {
        target = kind;
    } else {
        qCWarning(lcKvPainter) << "unknown paint kind" << kind << "- using \"pixel\"";
        target = QStringLiteral("pixel");
    }
    return true;
}

std::optional<QVariantMap> toMap(const QVariant &value)
{
    // The type is tested because toMap() on an unrelated value returns an empty map, which would
    // look like a valid configuration without keys.
    if (value.userType() == QMetaType::QVariantMap || value.userType() == QMetaType::QVariantHash)
        return value.toMap();
    return std::nullopt;
}

using Setter = std::function<bool(BrushParams &, const QVariant &)>;

// The keys "set" accepts; "kpp_file" and "current_kpp_file" are read-only.
const QVector<QPair<QString, Setter>> &setters()
{
    // The order of entries is the order of application and of the key list that apply() returns. A
    // new setting needs an entry here to be writable and a separate one in toMap() to be readable;
    // "clone_source" and "preset_name" are only in the latter.
    static const QVector<QPair<QString, Setter>> table = {
        {QStringLiteral("radius"), [](BrushParams &p, const QVariant &v) { return setNumber(p.radius, v, 0.5, 3000.0); }},
        {QStringLiteral("color"), [](BrushParams &p, const QVariant &v) { return setColor(p.color, v); }},
        {QStringLiteral("opacity"), [](BrushParams &p, const QVariant &v) { return setNumber(p.opacity, v, 0.0, 1.0); }},
        {QStringLiteral("flow"), [](BrushParams &p, const QVariant &v) { return setNumber(p.flow, v, 0.01, 1.0); }},
        {QStringLiteral("eraserMode"), [](BrushParams &p, const QVariant &v) { return setFlag(p.eraserMode, v); }},
        {QStringLiteral("compositeOp"), [](BrushParams &p, const QVariant &v) { return setCompositeOp(p.compositeOp, v); }},
        {QStringLiteral("preserve_alpha"), [](BrushParams &p, const QVariant &v) { return setFlag(p.preserveAlpha, v); }},
        {QStringLiteral("disable_pressure"), [](BrushParams &p, const QVariant &v) { return setFlag(p.disablePressure, v); }},
        {QStringLiteral("paintopid"), [](BrushParams &p, const QVariant &v) { return setPaintOp(p.paintOp, v); }},
        {QStringLiteral("Filter/id"),
         [](BrushParams &p, const QVariant &v) {
             if (v.userType() != QMetaType::QString)
                 return false;
             // Any text is taken as it is, including an empty one.
             p.filterId = v.toString();
             return true;
         }},
        {QStringLiteral("filterconfig"),
         [](BrushParams &p, const QVariant &v) {
             const std::optional<QVariantMap> config = toMap(v);
             if (!config)
                 return false;
             // Counts as applied even if no key inside the map was usable, because
             // FilterConfig::apply() reports nothing back.
             p.filterConfig.apply(*config);
             return true;
         }},
        {QStringLiteral("spacing"), [](BrushParams &p, const QVariant &v) { return setNumber(p.spacing, v, 0.02, 10.0); }},
        {QStringLiteral("hardness"), [](BrushParams &p, const QVariant &v) { return setNumber(p.hardness, v, 0.0, 1.0); }},
        {QStringLiteral("clone_interrupt"), [](BrushParams &p, const QVariant &v) { return setFlag(p.cloneInterrupt, v); }},
    };
    return table;
}

} // namespace

void FilterConfig::apply(const QVariantMap &config)
{
    // A missing key yields an invalid QVariant, which toNumber() and toFlag() refuse, so missing
    // and unusable values take the same path. The results are dropped on purpose: each field
    // simply keeps its value.
    setInteger(horizRadius, config.value(QStringLiteral("horizRadius")), 0, 100);
    setInteger(vertRadius, config.value(QStringLiteral("vertRadius")), 0, 100);
    // Has to follow both radii. With horizRadius 25, vertRadius 5 and lockAspect true, both end up
    // as 25. The lock itself is not stored, so toMap() shows only the equal radii.
    if (toFlag(config.value(QStringLiteral("lockAspect"))).value_or(false))
        vertRadius = horizRadius;
    setNumber(halfSize, config.value(QStringLiteral("halfSize")), 0.5, 50.0);
    setNumber(amount, config.value(QStringLiteral("amount")), 0.0, 10.0);
    setInteger(threshold, config.value(QStringLiteral("threshold")), 0, 255);
    setFlag(lightnessOnly, config.value(QStringLiteral("lightnessOnly")));
}

QVariantMap FilterConfig::toMap() const
{
    return {{QStringLiteral("horizRadius"), horizRadius}, {QStringLiteral("vertRadius"), vertRadius},
            {QStringLiteral("halfSize"), halfSize},       {QStringLiteral("amount"), amount},
            {QStringLiteral("threshold"), threshold},     {QStringLiteral("lightnessOnly"), lightnessOnly}};
}

QStringList BrushParams::apply(const QVariantMap &params)
{
    QStringList applied;
    // Keys in `params` without a table entry are passed over without a message.
    for (const auto &[key, setter] : setters()) {
        const auto it = params.constFind(key);
        if (it == params.constEnd())
            continue;
        // True also covers clamped and replaced values, so a listed key does not mean that the
        // value was stored exactly as given.
        if (setter(*this, *it))
            applied.append(key);
        else
            qCDebug(lcKvPainter) << "ignored unusable value for" << key << *it;
    }
    return applied;
}

QVariantMap BrushParams::toMap() const
{
    // "color" goes out as a QColor and "filterconfig" as a nested map, both of which the setters
    // accept again.
    return {{QStringLiteral("radius"), radius},
            {QStringLiteral("opacity"), opacity},
            {QStringLiteral("flow"), flow},
            {QStringLiteral("spacing"), spacing},
            {QStringLiteral("hardness"), hardness},
            {QStringLiteral("color"), color},
            {QStringLiteral("eraserMode"), eraserMode},
            {QStringLiteral("preserve_alpha"), preserveAlpha},
            {QStringLiteral("disable_pressure"), disablePressure},
            {QStringLiteral("clone_interrupt"), cloneInterrupt},
            {QStringLiteral("clone_source"), cloneSource},
            {QStringLiteral("compositeOp"), compositeOp},
            {QStringLiteral("paintopid"), paintOp},
            {QStringLiteral("Filter/id"), filterId},
            {QStringLiteral("kpp_file"), kppFile},
            {QStringLiteral("current_kpp_file"), currentKppFile},
            {QStringLiteral("preset_name"), presetName},
            {QStringLiteral("filterconfig"), filterConfig.toMap()}};
}

bool BrushParams::needsExistingImage() const
{
    // Smudge, clone and filter need the image whatever the flags say. For "pixel" only the alpha
    // lock counts, and eraser mode cancels it; compositeOp plays no part in the answer.
    if (paintOp != QLatin1String("pixel"))
        return true;
    return preserveAlpha && !eraserMode;
}

} // namespace kvp

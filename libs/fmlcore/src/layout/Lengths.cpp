/*
 * Turns a length written as text into pixels. Named spaces are tried first, then a number with an
 * optional unit, and whatever fits neither gives the caller's fallback. Percentages and bare
 * numbers scale by `percentOf`, while em and ex scale by `em`.
 */
#include "layout/Lengths.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace fml {

double parseLength(const QString &input, double fallback, double em, double percentOf)
{
    const QString text = input.trimmed();
    if (text.isEmpty())
        return fallback;
    static const struct
    {
        const char *name;
        int eighteenths;
    } kNamed[] = {{"veryverythinmathspace", 1}, {"verythinmathspace", 2}, {"thinmathspace", 3},
                  {"mediummathspace", 4},       {"thickmathspace", 5},    {"verythickmathspace", 6},
                  {"veryverythickmathspace", 7}};
    bool negative = text.startsWith(QLatin1String("negative"));
    // "negative" is 8 characters long, so "negativethinmathspace" leaves "thinmathspace"; at em =
    // 18 that gives -3 px.
    const QString bare = negative ? text.mid(8) : text;
    for (const auto &n : kNamed)
        if (bare == QLatin1String(n.name))
            return (negative ? -1 : 1) * n.eighteenths / 18.0 * em;
    static const QRegularExpression re(QStringLiteral("^([+-]?(?:\\d+\\.?\\d*|\\.\\d+))\\s*(em|ex|px|pt|pc|in|cm|mm|%)?$"));
    const QRegularExpressionMatch m = re.match(text);
    if (!m.hasMatch())
        return fallback;
    const double value = m.captured(1).toDouble();
    if (!std::isfinite(value))
        return fallback;
    const QString unit = m.captured(2);
    double px;
    if (unit == QLatin1String("em"))
        px = value * em;
    else if (unit == QLatin1String("ex"))
        px = value * em * 0.45;
    else if (unit == QLatin1String("px"))
        px = value;
    else if (unit == QLatin1String("pt"))
        px = value * 96.0 / 72.0;
    else if (unit == QLatin1String("pc"))
        px = value * 16.0;
    else if (unit == QLatin1String("in"))
        px = value * 96.0;
    else if (unit == QLatin1String("cm"))
        px = value * 96.0 / 2.54;
    else if (unit == QLatin1String("mm"))
        px = value * 96.0 / 25.4;
    else if (unit == QLatin1String("%"))
        px = value / 100.0 * percentOf;
    else
        px = value * percentOf;
    // A finite number can still overflow when multiplied by its unit, and clamping would hide that
    // as a plausible length.
    if (!std::isfinite(px))
        return fallback;
    // The floor of 1 keeps the lower bound below the upper one, as std::clamp requires, even when
    // em is zero or negative; em = 16 gives ±16000 px.
    const double limit = 1000 * std::max(1.0, em);
    return std::clamp(px, -limit, limit);
}

} // namespace fml

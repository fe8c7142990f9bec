/*
 * Turns Latin-1 text into doubles and back without consulting the locale. The readers move a
 * private copy of the position and write back position and result only on success, so after a
 * failure the caller can try something else at the same place. toNumber puts a Latin1 buffer and
 * readNumber together for a string that must be one number from end to end.
 */
#include "SvgNumbers.h"

#include <QtCore/QLocale>

#include <charconv>
#include <cmath>

namespace svgnum {

void skipSpace(const char *&pos, const char *end)
{
    while (pos < end && isSpace(*pos))
        ++pos;
}

void skipCommaSpace(const char *&pos, const char *end)
{
    skipSpace(pos, end);
    if (pos < end && *pos == ',') {
        ++pos;
        skipSpace(pos, end);
    }
}

bool readAnyNumber(const char *&pos, const char *end, double &out)
{
    const char *p = pos;
    bool negative = false;
    if (p < end && (*p == '+' || *p == '-')) {
        negative = *p == '-';
        ++p;
    }
    // from_chars takes no leading plus, so the sign is consumed here and put back at the end.
    const char *start = p;
    bool digits = false;
    while (p < end && *p >= '0' && *p <= '9') {
        ++p;
        digits = true;
    }
    if (p < end && *p == '.') {
        ++p;
        while (p < end && *p >= '0' && *p <= '9') {
            ++p;
            digits = true;
        }
    }
    if (!digits)
        return false;
    // An exponent only counts when digits follow ("10em" is 10 and a unit).
    if (p < end && (*p == 'e' || *p == 'E')) {
        const char *q = p + 1;
        if (q < end && (*q == '+' || *q == '-'))
            ++q;
        if (q < end && *q >= '0' && *q <= '9') {
            while (q < end && *q >= '0' && *q <= '9')
                ++q;
            p = q;
        }
    }
    double value = 0;
    const auto result = std::from_chars(start, p, value, std::chars_format::general);
    if (result.ptr != p)
        return false;
    if (result.ec == std::errc::result_out_of_range) {
        // Too small reads as zero, too large is refused: the exponent's sign tells which.
        const char *e = start;
        while (e < p && *e != 'e' && *e != 'E')
            ++e;
        // "1e-400" becomes 0, while "1e400" fails.
        if (e + 1 < p && e[1] == '-')
            value = 0;
        else
            return false;
    } else if (result.ec != std::errc()) {
        return false;
    }
    if (!std::isfinite(value))
        return false;
    out = negative ? -value : value;
    pos = p;
    return true;
}

bool readNumber(const char *&pos, const char *end, double &out)
{
    const char *p = pos;
    double value = 0;
    // A value such as 1e10 passes readAnyNumber but is refused here, with pos and out untouched.
    if (!readAnyNumber(p, end, value) || std::fabs(value) > kMaxMagnitude)
        return false;
    out = value;
    pos = p;
    return true;
}

Latin1::Latin1(QStringView text) : m_data(m_small), m_size(int(text.size()))
{
    // m_data points either into this object's own array or at m_large's bytes, which is why
    // copying is deleted.
    if (m_size > kSmall) {
        m_large = text.toLatin1();
        m_data = m_large.constData();
        return;
    }
    const QChar *in = text.data();
    for (int i = 0; i < m_size; ++i) {
        const ushort u = in[i].unicode();
        m_small[i] = u < 0x100 ? char(u) : '?';
    }
}

bool toNumber(QStringView text, double &out)
{
    const Latin1 bytes(text);
    const char *pos = bytes.begin();
    const char *end = bytes.end();
    skipSpace(pos, end);
    double value = 0;
    if (!readNumber(pos, end, value))
        return false;
    skipSpace(pos, end);
    if (pos != end)
        return false;
    out = value;
    return true;
}

QString format(double value)
{
    // Negative zero compares equal too, so it prints without a sign.
    if (value == 0)
        return QStringLiteral("0");
    // The shortest digits that read back as the same double: 0.1 gives "0.1".
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

} // namespace svgnum

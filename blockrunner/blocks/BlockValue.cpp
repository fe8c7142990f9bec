/*
 * Turns block values into numbers, ints, truth values and texts. Texts read as numbers go through
 * textToDouble, which tries a small ring of remembered texts, then the plain digit reader, then
 * Qt's parser; toNumber adds the finiteness test, and readNumber, numberOrZero and toBool build on
 * it. toInt for a variant parses on its own, because it must tell a number that is too large from
 * a word. The ring is shared by the whole file and has no lock, so remembering and reading must
 * stay on one thread.
 */
#include "blockrunner/blocks/BlockValue.h"

#include "blockrunner/blocks/VPBaseBlock.h"
#include "blockrunner/core/ProgramValueStore.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cmath>

namespace {

// Texts made from numbers, held so that their characters stay theirs. Engines
// run on the GUI thread only.
struct KnownText
{
    QString text;
    double number = 0;
};
constexpr int kKnownTexts = 8;
KnownText t_known[kKnownTexts];
int t_nextKnown = 0;

} // namespace

double BlockValue::textToDouble(const QString &text, bool *ok)
{
    const QChar *data = text.constData();
    for (const KnownText &known : t_known) {
        // Compares addresses, not characters: the slot's copy shares the buffer, so no other text
        // can occupy that address meanwhile. An equal text in another buffer just misses and is
        // parsed. The empty test keeps an empty text from matching an unused slot and reading as
        // 0.
        if (known.text.constData() == data && known.text.size() == text.size() && !text.isEmpty()) {
            if (ok)
                *ok = true;
            return known.number;
        }
    }
    double number = 0;
    if (readDigits(text, number)) {
        if (ok)
            *ok = true;
        return number;
    }
    return text.toDouble(ok);
}

bool BlockValue::readDigits(const QString &text, double &number, bool asWritten)
{
    const int size = text.size();
    const QChar *at = text.constData();
    const int sign = size > 0 && at->unicode() == '-' ? 1 : 0;
    const int digits = size - sign;
    // Fifteen digits stay below 2^53 (999,999,999,999,999 against 9,007,199,254,740,992), so the
    // conversion to double is exact.
    if (digits < 1 || digits > 15)
        return false;
    // Refuses "007", "-0" and "-05", but takes "0" and "-5".
    if (asWritten && at[sign].unicode() == '0' && (digits > 1 || sign))
        return false;
    qint64 whole = 0;
    for (const QChar *c = at + sign, *end = at + size; c != end; ++c) {
        const ushort u = c->unicode();
        if (u < '0' || u > '9')
            return false;
        whole = whole * 10 + (u - '0');
    }
    // Negated as a double, so that "-0" gives negative zero; an integer would lose the sign.
    number = sign ? -double(whole) : double(whole);
    return true;
}

void BlockValue::rememberNumberText(const QString &text, double number)
{
    KnownText &slot = t_known[t_nextKnown];
    // The ninth text takes the place of the first.
    t_nextKnown = (t_nextKnown + 1) % kKnownTexts;
    slot.text = text;
    slot.number = number;
}

// A remembered 3000000000 comes back as -1294967296, cut to its low 32 bits.
int BlockValue::variantToInt(const QVariant &value)
{
    if (value.userType() == QMetaType::QString) {
        const QString &text = *static_cast<const QString *>(value.constData());
        const QChar *data = text.constData();
        for (const KnownText &known : t_known) {
            // Only whole numbers below 1e15 are remembered: their digits read
            // as a 64-bit number, which the variant cuts to an int.
            if (known.text.constData() == data && known.text.size() == text.size() &&
                !text.isEmpty() && known.number == std::trunc(known.number) &&
                std::fabs(known.number) < 1e15)
                return int(qint64(known.number));
        }
    }
    return value.toInt();
}

QString BlockValue::text(const QVariant &value)
{
    if (value.userType() == QMetaType::Double) {
        // A number written as a whole number's digits is made without the
        // toolkit's shortest-form search.
        const double number = *static_cast<const double *>(value.constData());
        // The cast to qint64 relies on this test having accepted the number first.
        if (CProgramValueStore::writtenAsDigits(number))
            return CProgramValueStore::wholeNumberText(qint64(number));
    }
    return value.toString();
}

double BlockValue::toNumber(const QVariant &value, bool *ok)
{
    bool read = false;
    double number = 0;
    switch (value.userType()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        number = value.toDouble(&read);
        break;
    case QMetaType::QString:
        return toNumber(*static_cast<const QString *>(value.constData()), ok);
    // A bool lands here too: its text "true" is no number, so *ok becomes false.
    default:
        number = value.toString().toDouble(&read);
        break;
    }
    // Qt reads "nan" and "inf" successfully, so a successful read alone is not enough.
    if (!read || !std::isfinite(number)) {
        read = false;
        number = 0;
    }
    if (ok)
        *ok = read;
    return number;
}

double BlockValue::toNumber(const QString &text, bool *ok)
{
    bool read = false;
    double number = textToDouble(text, &read);
    if (!read || !std::isfinite(number)) {
        read = false;
        number = 0;
    }
    if (ok)
        *ok = read;
    return number;
}

bool BlockValue::readNumber(const QVariant &value, double &number)
{
    bool ok = false;
    const double read = toNumber(value, &ok);
    if (ok)
        number = read;
    return ok;
}

double BlockValue::numberOrZero(const QVariant &value)
{
    return toNumber(value);
}

int BlockValue::toInt(double number)
{
    // Tested before the cast, which is undefined for values out of range. The lower bound is
    // exclusive at -2147483649, since -2147483648.9 still truncates to a valid int.
    if (!std::isfinite(number) || number >= 2147483648.0 || number <= -2147483649.0)
        return INT_MIN;
    return int(std::trunc(number));
}

int BlockValue::toInt(const QVariant &value)
{
    // Read without the finiteness test: a number too large for a double is
    // out of the int range too, not "no number".
    const QString written = value.toString().trimmed();
    bool ok = false;
    const double number = written.toDouble(&ok);
    if (ok)
        return toInt(number);
    // The toolkit refuses a number beyond the double range; it is still one.
    const QByteArray latin = written.toLatin1();
    char *end = nullptr;
    // strtod sets errno only on a range error and never clears it, so an old ERANGE would count
    // here.
    errno = 0;
    const double wide = std::strtod(latin.constData(), &end);
    // "1e999" gives the int minimum. "1e999x" is not read to its end and gives 0, and "1e-999" is
    // out of range without being infinite, so it gives 0 too.
    if (!latin.isEmpty() && end == latin.constData() + latin.size() && errno == ERANGE &&
        std::isinf(wide))
        return INT_MIN;
    return 0;
}

bool BlockValue::toBool(const QVariant &value)
{
    if (value.userType() == QMetaType::Bool)
        return value.toBool();
    bool ok = false;
    const double number = toNumber(value, &ok);
    if (ok)
        return number != 0;
    // Reached only by what is no finite number, so "nan" counts as true like any other word.
    const QString t = value.toString();
    return !t.isEmpty() && t.compare(QLatin1String("false"), Qt::CaseInsensitive) != 0;
}

bool BlockValue::toBool(const QString &text)
{
    bool ok = false;
    const double number = toNumber(text, &ok);
    if (ok)
        return number != 0;
    return !text.isEmpty() && text.compare(QLatin1String("false"), Qt::CaseInsensitive) != 0;
}

QString BlockValue::colorName(const QVariant &value)
{
    return CVPBaseBlock::variantToColorName(value);
}

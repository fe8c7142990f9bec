/*
 * Judges a number while it is still being typed: after a check of the decimals, validate accepts
 * what lies in the range and asks canReachRange whether more digits could bring the rest there.
 * The decimal point is the one of the validator's locale.
 */
#include "ui/TextFieldDoubleValidator.h"

#include <cmath>

TextFieldDoubleValidator::TextFieldDoubleValidator(QObject *parent)
    : QDoubleValidator(parent)
{
}

QValidator::State TextFieldDoubleValidator::validate(QString &input, int &pos) const
{
    Q_UNUSED(pos)
    if (input.isEmpty() || input == QLatin1String("-"))
        return Intermediate;
    const QLocale loc = locale();
    const QString point = loc.decimalPoint();
    const int at = input.indexOf(point);
    // The digits behind the point count even inside the range: with two decimals "1.25" passes and
    // "1.250" is refused.
    if (at >= 0 && input.size() - at - point.size() > decimals())
        return Invalid;
    bool ok = false;
    const double value = loc.toDouble(input, &ok);
    if (ok && value >= bottom() && value <= top())
        return Acceptable;
    return canReachRange(input) ? Intermediate : Invalid;
}

// Whether appending digits (and a decimal point) to a plain number such as
// "-12" or "3.5" can give a value in the range.
bool TextFieldDoubleValidator::canReachRange(const QString &input) const
{
    const QString point = locale().decimalPoint();
    const bool negative = input.startsWith(QLatin1Char('-'));
    const QString magnitude = negative ? input.mid(1) : input;
    const int at = magnitude.indexOf(point);
    const QString whole = at >= 0 ? magnitude.left(at) : magnitude;
    const QString fraction = at >= 0 ? magnitude.mid(at + point.size()) : QString();
    auto digitsOnly = [](const QString &text) {
        for (const QChar c : text) {
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                return false;
        }
        return true;
    };
    // An empty part passes digitsOnly, so "5." and ".5" go on, but a point alone does not.
    if (!digitsOnly(whole) || !digitsOnly(fraction) || (whole.isEmpty() && fraction.isEmpty()))
        return false;

    // A minus sign mirrors the interval: magnitudes 10 to 20 become -20 to -10 before the overlap
    // test.
    auto meets = [this, negative](double low, double high) {
        const double from = negative ? -high : low;
        const double to = negative ? -low : high;
        return from <= top() && to >= bottom();
    };
    const double wholeValue = whole.isEmpty() ? 0.0 : whole.toDouble();
    if (at >= 0) {
        // Further digits only refine the fraction typed so far.
        const double value = wholeValue + (fraction.isEmpty() ? 0.0 : QString(QLatin1String("0.") + fraction).toDouble());
        // With two decimals allowed "3.5" spans 3.5 to 3.6; with none left only the value itself
        // counts.
        const double step = fraction.size() < decimals() ? std::pow(10.0, -fraction.size()) : 0.0;
        return meets(value, value + step);
    }
    // Each appended digit multiplies the whole part by ten; a fraction may follow.
    const double limit = qMax(std::fabs(bottom()), std::fabs(top()));
    double scale = 1.0;
    // For a range of 10 to 40, "5" tests 5 to 6, then 50 to 60, and stops because 50 is past the
    // limit. With a top of 99 the second round succeeds.
    for (int extra = 0; extra < 309; ++extra, scale *= 10.0) {
        const double low = wholeValue * scale;
        if (meets(low, (wholeValue + 1.0) * scale))
            return true;
        if (wholeValue == 0.0 || low > limit || std::isinf(low))
            break;
    }
    return false;
}

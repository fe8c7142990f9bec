#pragma once

#include <QString>
#include <QVariant>

// The one place where block values change type. Every input has a defined
// result: a number is read from the value's text, and a text that reads as no
// finite number (a word, an empty text, "nan", "inf", a number too large for a
// double) reads as none, so that nothing built from it reaches the page.
namespace BlockValue {

// The value's text, as blocks show and compare it (the variant's own).
QString text(const QVariant &value);

// text.toDouble(ok), answered at once for a text lately made from a number
// with rememberNumberText (engines make texts of whole numbers and read them
// back on the next block).
double textToDouble(const QString &text, bool *ok = nullptr);
// Reads a text of 1 to 15 digits, a minus before them or not, exactly as
// toDouble reads it; `asWritten` takes only the text a whole number is written
// as (no leading zero, no sign on 0). false for any other text.
bool readDigits(const QString &text, double &number, bool asWritten = false);
// Remembers that `text`, made from `number`, reads back as it.
void rememberNumberText(const QString &text, double number);
// value.toInt(), answered at once for a text lately made from a whole number
// with rememberNumberText (its digits read as the variant reads them: a
// number past the int range wraps as the variant's own reading wraps it).
int variantToInt(const QVariant &value);

// The number `value` reads as; *ok tells whether it read as one (0 when not).
double toNumber(const QVariant &value, bool *ok = nullptr);
// The same for a text value, read where it stands.
double toNumber(const QString &text, bool *ok = nullptr);
// Replaces `number` only when `value` reads as a number (the tested read).
bool readNumber(const QVariant &value, double &number);
// The number, or 0 when the value reads as none (the untested read).
double numberOrZero(const QVariant &value);

// Truncation toward zero to a whole number. NaN, infinities and values outside
// the int range give the int minimum, -2147483648. A value that reads as no
// number at all gives 0.
int toInt(double number);
int toInt(const QVariant &value);

// True unless the value is empty, 0 or "false" (any case), like the variant's
// own reading; a text number is read as a number first ("0.0" is false).
bool toBool(const QVariant &value);
bool toBool(const QString &text);

// A colour value as a colour name: a text stays as it is, any other value is
// read as 0xAARRGGBB and named "#rrggbb".
QString colorName(const QVariant &value);

// True when every number given is finite: what a block checks before it sends
// a position, size or angle.
inline bool finite(double a) { return a - a == 0; }
inline bool finite(double a, double b) { return finite(a) && finite(b); }

} // namespace BlockValue

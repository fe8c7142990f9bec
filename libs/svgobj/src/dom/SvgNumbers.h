#pragma once

// Locale-independent number reading shared by the parser, the style code and
// the path data. Every function reads from [pos, end) and advances pos.

#include <QtCore/QString>

namespace svgnum {

// Largest magnitude accepted for any coordinate or length.
constexpr double kMaxMagnitude = 1e9;

inline bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

void skipSpace(const char *&pos, const char *end);
// Whitespace, an optional comma, whitespace.
void skipCommaSpace(const char *&pos, const char *end);
// An SVG number (sign, digits, fraction, exponent). False, pos unchanged, when
// there is none or when it is not finite or larger than kMaxMagnitude.
bool readNumber(const char *&pos, const char *end, double &out);
// As readNumber without the magnitude cap (only finite).
bool readAnyNumber(const char *&pos, const char *end, double &out);
// Whole string as one number (spaces around allowed).
bool toNumber(const QString &text, double &out);
QString format(double value);

} // namespace svgnum

#pragma once

// Locale-independent number reading shared by the parser, the style code and
// the path data. Every function reads from [pos, end) and advances pos.

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <QtCore/QStringView>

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
bool toNumber(QStringView text, double &out);
QString format(double value);

// The Latin-1 bytes of a text for the readers above (characters past Latin-1 read
// as '?', as QString::toLatin1 gives them). Short texts stay on the stack: values
// are read for every element drawn, and a heap block each would dominate.
class Latin1
{
public:
    explicit Latin1(QStringView text);
    Latin1(const Latin1 &) = delete;
    Latin1 &operator=(const Latin1 &) = delete;
    const char *begin() const { return m_data; }
    const char *end() const { return m_data + m_size; }

private:
    static constexpr int kSmall = 256;
    char m_small[kSmall];
    QByteArray m_large;
    const char *m_data;
    int m_size;
};

} // namespace svgnum

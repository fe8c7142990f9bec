#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

// The program text every block writes for the "python" language. A pattern's
// markers %1 to %9 are all filled in one pass, so a slot's text is never read
// as a marker of a later slot.
namespace PythonText {

struct Slot
{
    enum Kind { Code, Quoted, Number, Text };
    Kind kind = Code;
    QString text;
    double number = 0;
};

// Text of another block, put in as it stands.
Slot code(const QString &text);
// Text between quotes of the pattern: backslash, quote, CR and LF escaped.
Slot quoted(const QString &text);
// A number as the block read it (whole numbers without a decimal point).
Slot number(double value);
// A text value written as a string literal: the quotes come with it.
Slot text(const QString &text);

QString fill(const QString &pattern, const QVector<Slot> &args);
QString escape(const QString &text);
QString formatNumber(double value);

// The body of a nested script under a header line: each non-empty line of
// `body` indented by four spaces and ended by CR LF; "pass" for a body
// without lines.
QString indent(const QString &body);

extern const char *const kLineEnd; // "\r\n"

} // namespace PythonText

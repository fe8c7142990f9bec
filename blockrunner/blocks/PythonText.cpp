/*
 * Builds Python source text from patterns and typed slots. Each value is wrapped in a slot that
 * records how it must be written, and fill() walks the pattern once, turning markers into text
 * through escape() or formatNumber() as the slot's kind asks. indent() moves finished lines one
 * level to the right. The functions share no state but the constant line end, which indent() both
 * splits on and writes.
 */
#include "blockrunner/blocks/PythonText.h"

#include <cmath>

const char *const PythonText::kLineEnd = "\r\n";

namespace {

PythonText::Slot textSlot(PythonText::Slot::Kind kind, const QString &text)
{
    PythonText::Slot slot;
    slot.kind = kind;
    slot.text = text;
    return slot;
}

} // namespace

PythonText::Slot PythonText::code(const QString &text)
{
    return textSlot(Slot::Code, text);
}

PythonText::Slot PythonText::quoted(const QString &text)
{
    return textSlot(Slot::Quoted, text);
}

PythonText::Slot PythonText::number(double value)
{
    Slot slot;
    slot.kind = Slot::Number;
    slot.number = value;
    return slot;
}

PythonText::Slot PythonText::text(const QString &text)
{
    return textSlot(Slot::Text, text);
}

QString PythonText::escape(const QString &text)
{
    QString out;
    out.reserve(text.size());
    // Source characters are read and the result is written apart, so an added backslash is not
    // escaped again: it's becomes it\'s.
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '\\': out += QLatin1String("\\\\"); break;
        case '\'': out += QLatin1String("\\'"); break;
        case '\r': out += QLatin1String("\\r"); break;
        case '\n': out += QLatin1String("\\n"); break;
        default: out += c;
        }
    }
    return out;
}

QString PythonText::formatNumber(double value)
{
    // NaN and the infinities have no Python literal, so they are written as 0.
    if (!std::isfinite(value))
        return QStringLiteral("0");
    // Below 1e15 a whole double converts to qint64 exactly: 3.0 gives 3 and -0.0 gives 0. Other
    // values get 17 significant digits, enough to read back as the same double.
    if (value == std::floor(value) && std::fabs(value) < 1e15)
        return QString::number(qint64(value));
    return QString::number(value, 'g', 17);
}

QString PythonText::fill(const QString &pattern, const QVector<Slot> &args)
{
    QString out;
    out.reserve(pattern.size());
    for (int i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern.at(i);
        if (c == QLatin1Char('%') && i + 1 < pattern.size()) {
            const int n = pattern.at(i + 1).digitValue();
            // A percent sign without a matching slot stays as text: with two slots, %3 and %0 are
            // copied unchanged. Just one digit counts, so %12 is slot 1 followed by a 2.
            if (n >= 1 && n <= args.size()) {
                const Slot &slot = args.at(n - 1);
                switch (slot.kind) {
                case Slot::Code: out += slot.text; break;
                case Slot::Quoted: out += escape(slot.text); break;
                case Slot::Number: out += formatNumber(slot.number); break;
                case Slot::Text:
                    out += QLatin1Char('\'');
                    out += escape(slot.text);
                    out += QLatin1Char('\'');
                    break;
                }
                ++i;
                continue;
            }
        }
        out += c;
    }
    return out;
}

QString PythonText::indent(const QString &body)
{
    const QStringList parts = body.split(QLatin1String(kLineEnd));
    QString out;
    // Reserved once: appending a built piece reserves just its own size, so
    // without this every line would copy the whole text again.
    out.reserve(body.size() + 6 * parts.size());
    for (const QString &part : parts) {
        // A body ending in CR LF splits into a last empty part, which must not become a line of
        // bare spaces.
        if (part.isEmpty())
            continue;
        out.append(QLatin1String("    "));
        out.append(part);
        out.append(QLatin1String(kLineEnd));
    }
    // A header line needs a body: an empty one would not parse.
    if (out.isEmpty())
        out = QLatin1String("    pass") + QLatin1String(kLineEnd);
    return out;
}

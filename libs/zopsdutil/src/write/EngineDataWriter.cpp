/*
 * Serialises a tree of QVariants into engine-data text. write starts at the root map, and writeMap
 * and writeValue call each other down the tree, appending to one shared buffer and passing the
 * depth for tabs. The QVariant type alone picks the notation, so a caller chooses between a string
 * and a name by storing a QString or a QByteArray.
 */
#include "EngineDataWriter.h"

#include <cmath>

namespace zopsd {

namespace {

void writeString(QByteArray &out, const QString &text)
{
    out += '(';
    QByteArray raw("\xfe\xff", 2);
    for (const QChar ch : text) {
        raw += char(ch.unicode() >> 8);
        raw += char(ch.unicode() & 0xff);
    }
    // Escaping works on bytes, not characters, because either half of a UTF-16 unit can equal a
    // delimiter. "(" is 00 28 and becomes 00 5C 28; the high byte of U+2801 is escaped as well.
    for (const char b : raw) {
        if (b == '(' || b == ')' || b == '\\')
            out += '\\';
        out += b;
    }
    out += ')';
}

void indent(QByteArray &out, int depth)
{
    out += QByteArray(depth, '\t');
}

void writeValue(QByteArray &out, const QVariant &value, int depth);

void writeMap(QByteArray &out, const QVariantMap &map, int depth)
{
    out += "<<\n";
    for (auto it = map.cbegin(); it != map.cend(); ++it) {
        indent(out, depth + 1);
        out += '/';
        out += it.key().toLatin1();
        const int type = int(it.value().type());
        // A nested map or list opens on its own line at the key's indentation; any other value
        // follows the key after one space.
        out += (type == QVariant::Map || type == QVariant::List) ? "\n" : " ";
        if (type == QVariant::Map || type == QVariant::List)
            indent(out, depth + 1);
        writeValue(out, it.value(), depth + 1);
        out += '\n';
    }
    indent(out, depth);
    out += ">>";
}

void writeValue(QByteArray &out, const QVariant &value, int depth)
{
    switch (int(value.type())) {
    case QVariant::Map:
        writeMap(out, value.toMap(), depth);
        break;
    case QVariant::List: {
        out += "[";
        for (const QVariant &item : value.toList()) {
            out += ' ';
            writeValue(out, item, depth);
        }
        out += " ]";
        break;
    }
    case QVariant::String:
        writeString(out, value.toString());
        break;
    case QVariant::ByteArray:
        out += '/';
        out += value.toByteArray();
        break;
    case QVariant::Bool:
        out += value.toBool() ? "true" : "false";
        break;
    case QVariant::Int:
    case QVariant::LongLong:
    case QVariant::UInt:
        out += QByteArray::number(value.toLongLong());
        break;
    // Doubles land here, as does any type not listed; one that cannot be converted gives 0 and is
    // written as "0.0".
    default:
        out += EngineDataWriter::number(value.toDouble());
        break;
    }
}

} // namespace

QByteArray EngineDataWriter::number(double value)
{
    if (!std::isfinite(value))
        return "0.0";
    // Five decimals; what rounds to a whole number is written as one, so
    // that reading the text back and writing it again gives the same text.
    const double rounded = std::fabs(value) < 1e15 ? std::round(value * 100000.0) / 100000.0 : value;
    // The bound keeps the cast within qint64. 2.000001 rounds to 2 and gives "2.0"; -0.000001
    // rounds to negative zero, which the cast turns into "0.0" without a sign.
    if (rounded == std::floor(rounded) && std::fabs(rounded) < 1e15)
        return QByteArray::number(qint64(rounded)) + ".0";
    // Trailing zeros go first, then the leading one: 0.5 runs "0.50000", "0.5", ".5", and -0.25
    // ends as "-.25".
    QByteArray text = QByteArray::number(rounded, 'f', 5);
    while (text.endsWith('0'))
        text.chop(1);
    if (text.endsWith('.'))
        text.append('0');
    if (text.startsWith("0."))
        text.remove(0, 1);
    else if (text.startsWith("-0."))
        text.remove(1, 1);
    if (text == "-." || text == ".")
        return "0.0";
    return text;
}

QByteArray EngineDataWriter::write(const QVariantMap &root)
{
    QByteArray out("\n\n");
    writeMap(out, root, 0);
    out += '\n';
    return out;
}

} // namespace zopsd

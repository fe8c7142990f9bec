/*
 * Serialises a QVariantMap tree into the binary descriptor format. write puts out name, class and
 * item count, then key, type code and body for each item. typeOf derives the code from the
 * QVariant's type and, for maps, from marker keys such as _classID or unit; value writes the
 * matching body and calls write or itself for nested data. The type code goes out before value is
 * called, so the two functions must agree on each type.
 */
#include "DescriptorWriter.h"

#include <cstring>

namespace zopsd {

namespace {

const QString kClassId = QStringLiteral("_classID");
const QString kName = QStringLiteral("_name");

quint64 bitsOf(double d)
{
    quint64 bits;
    std::memcpy(&bits, &d, sizeof bits);
    return bits;
}

// Tells a reference from an ordinary list: all items must be maps with a "_form". An empty list is
// reported as ordinary, since the loop alone would accept it.
bool isReferenceList(const QVariantList &list)
{
    if (list.isEmpty())
        return false;
    for (const QVariant &v : list)
        if (v.type() != QVariant::Map || !v.toMap().contains(QStringLiteral("_form")))
            return false;
    return true;
}

// Writes exactly four bytes with no length in front, cutting longer text and padding shorter. This
// differs from id, which marks its form with a leading number.
void key4(ByteWriter &w, const QString &text)
{
    w.bytes += text.toLatin1().leftJustified(4, ' ', true);
}

} // namespace

void DescriptorWriter::id(ByteWriter &w, const QString &id)
{
    const QByteArray latin = id.toLatin1();
    // Reading drops the blanks that pad four-character codes starting with a
    // capital ("Top " is "Top"); short words stored with their own length
    // ("url") are lower case, and lower-case codes keep their blanks ("hue ").
    const bool code = latin.size() == 4 || latin.isEmpty() || (latin.size() < 4 && !(latin[0] >= 'a' && latin[0] <= 'z'));
    // A leading 0 announces a four-byte code, any other number is the length of the text. So "Top"
    // becomes 0 and "Top ", "url" becomes 3 and "url", and "vibrance" becomes 8 and the word. An
    // empty id is stored as four blanks.
    if (code) {
        w.u32(0);
        w.bytes += latin.leftJustified(4, ' ');
    } else {
        w.u32(quint32(latin.size()));
        w.bytes += latin;
    }
}

// Puts the number 16 in front of the outermost descriptor. Nested ones go through write directly
// and do not get it.
QByteArray DescriptorWriter::versioned(const QVariantMap &descriptor)
{
    ByteWriter w;
    w.u32(16);
    write(w, descriptor);
    return w.bytes;
}

void DescriptorWriter::write(ByteWriter &w, const QVariantMap &descriptor)
{
    w.unicode(descriptor.value(kName).toString());
    id(w, descriptor.value(kClassId).toString());
    int count = 0;
    // The count precedes the items, so this loop has to skip the same two keys as the one below.
    // They are already written as the header, and a wrong count would make a reader lose its
    // place.
    for (auto it = descriptor.cbegin(); it != descriptor.cend(); ++it)
        if (it.key() != kClassId && it.key() != kName)
            ++count;
    w.u32(quint32(count));
    for (auto it = descriptor.cbegin(); it != descriptor.cend(); ++it) {
        if (it.key() == kClassId || it.key() == kName)
            continue;
        id(w, it.key());
        w.bytes += typeOf(it.value());
        value(w, it.value());
    }
}

// The order of the map tests matters, because the first marker found decides. A map with _classID
// is an object even if it also has an item called "type" or "unit", and a map without markers
// falls back to an object with a blank class.
QByteArray DescriptorWriter::typeOf(const QVariant &v)
{
    switch (int(v.type())) {
    case QVariant::Map: {
        const QVariantMap m = v.toMap();
        if (m.contains(kClassId))
            return "Objc";
        if (m.contains(QStringLiteral("_class")))
            return "type";
        if (m.contains(QStringLiteral("unit")))
            return m.contains(QStringLiteral("values")) ? "UnFl" : "UntF";
        if (m.contains(QStringLiteral("type")))
            return "enum";
        return "Objc";
    }
    case QVariant::List:
        return isReferenceList(v.toList()) ? "obj " : "VlLs";
    case QVariant::String:
        return "TEXT";
    case QVariant::Bool:
        return "bool";
    case QVariant::Int:
    case QVariant::UInt:
        return "long";
    case QVariant::LongLong:
    case QVariant::ULongLong:
        return "comp";
    case QVariant::ByteArray:
        return "tdta";
    default:
        return "doub";
    }
}

void DescriptorWriter::value(ByteWriter &w, const QVariant &v)
{
    // Asks typeOf again instead of taking the code as a parameter, so the body always follows the
    // same decision as the code written before it.
    const QByteArray type = typeOf(v);
    if (type == "Objc") {
        write(w, v.toMap());
    } else if (type == "type") {
        const QVariantMap m = v.toMap();
        w.unicode(m.value(QStringLiteral("name")).toString());
        id(w, m.value(QStringLiteral("_class")).toString());
    } else if (type == "UntF") {
        const QVariantMap m = v.toMap();
        key4(w, m.value(QStringLiteral("unit")).toString());
        w.u64(bitsOf(m.value(QStringLiteral("value")).toDouble()));
    } else if (type == "UnFl") {
        const QVariantMap m = v.toMap();
        key4(w, m.value(QStringLiteral("unit")).toString());
        const QVariantList values = m.value(QStringLiteral("values")).toList();
        w.u32(quint32(values.size()));
        for (const QVariant &d : values)
            w.u64(bitsOf(d.toDouble()));
    } else if (type == "enum") {
        const QVariantMap m = v.toMap();
        id(w, m.value(QStringLiteral("type")).toString());
        id(w, m.value(QStringLiteral("value")).toString());
    } else if (type == "VlLs") {
        const QVariantList list = v.toList();
        w.u32(quint32(list.size()));
        for (const QVariant &item : list) {
            // Items of a list may differ in type, so each carries its own code, but no key.
            w.bytes += typeOf(item);
            value(w, item);
        }
    } else if (type == "obj ") {
        const QVariantList list = v.toList();
        w.u32(quint32(list.size()));
        for (const QVariant &item : list) {
            const QVariantMap m = item.toMap();
            const QString form = m.value(QStringLiteral("_form")).toString();
            // The form decides which fields follow, and they carry no keys or type codes. A field
            // missing from the map is still written, as an empty string, blank id or 0, which
            // keeps the layout intact.
            key4(w, form);
            const QString classId = m.value(kClassId).toString();
            if (form == QLatin1String("prop")) {
                w.unicode(m.value(QStringLiteral("name")).toString());
                id(w, classId);
                id(w, m.value(QStringLiteral("keyID")).toString());
            } else if (form == QLatin1String("Clss")) {
                w.unicode(m.value(QStringLiteral("name")).toString());
                id(w, classId);
            } else if (form == QLatin1String("Enmr")) {
                w.unicode(m.value(QStringLiteral("name")).toString());
                id(w, classId);
                id(w, m.value(QStringLiteral("type")).toString());
                id(w, m.value(QStringLiteral("value")).toString());
            } else if (form == QLatin1String("rele")) {
                w.unicode(m.value(QStringLiteral("name")).toString());
                id(w, classId);
                w.i32(m.value(QStringLiteral("value")).toInt());
            } else if (form == QLatin1String("name")) {
                w.unicode(m.value(QStringLiteral("name")).toString());
                id(w, classId);
                w.unicode(m.value(QStringLiteral("value")).toString());
            } else {
                // Forms not named above are written as a bare 32-bit number, without name and
                // class.
                w.i32(m.value(QStringLiteral("value")).toInt());
            }
        }
    } else if (type == "TEXT") {
        // Stored with its terminating zero, as other writers do.
        w.unicode(v.toString() + QChar(0));
    } else if (type == "bool") {
        w.u8(v.toBool() ? 1 : 0);
    } else if (type == "long") {
        w.i32(v.toInt());
    } else if (type == "comp") {
        // The cast to unsigned keeps the bit pattern, so -1 is stored as eight 0xFF bytes.
        w.u64(quint64(v.toLongLong()));
    } else if (type == "tdta") {
        const QByteArray raw = v.toByteArray();
        // Raw data is stored behind its length in bytes, with no padding after it.
        w.u32(quint32(raw.size()));
        w.bytes += raw;
    } else {
        w.u64(bitsOf(v.toDouble()));
    }
}

} // namespace zopsd

/*
 * Turns the binary form of an action descriptor into nested QVariant maps and lists. The reading
 * is recursive: a descriptor reads its items by type, and an item may itself be a descriptor, a
 * list or a reference, so the depth is handed down and compared with the limit. Counts are
 * compared with the bytes left before they drive a loop. A failure returns false up the whole
 * chain while m_why keeps the first message; read() then empties the map and passes the message
 * on.
 */
#include "DescriptorReader.h"

#include "io/ByteSource.h"

#include <cstring>

namespace zopsd {

namespace {

// Every item takes at least a key length and a type: a count the bytes left
// cannot hold is damage, whatever the item.
constexpr quint64 kMinItemBytes = 8;

// Copies the 64 bits unchanged, where a cast would convert the integer's value instead:
// 0x3FF0000000000000 gives 1.0.
double toDouble(quint64 bits)
{
    double d;
    std::memcpy(&d, &bits, sizeof d);
    return d;
}

} // namespace

QString DescriptorReader::readId(BoundedReader &r)
{
    const quint32 length = r.u32();
    if (!r.ok())
        return QString();
    const QByteArray raw = r.bytes(length == 0 ? 4 : length);
    QString id = QString::fromLatin1(raw);
    // The blanks that pad a four-character code go ("Top " is "Top"): the
    // writer pads short codes again. It takes short lower-case ids for words
    // stored with their own length ("url"), so a lower-case code keeps its
    // blanks ("hue ") and is written back as the code it was.
    if (length == 0 && !raw.isEmpty() && raw[0] >= 'a' && raw[0] <= 'z')
        return id;
    // Ids stored with their own length are trimmed here too, whatever their first letter.
    while (id.endsWith(QLatin1Char(' ')))
        id.chop(1);
    return id;
}

// Returns false so that a caller can report and give up in one statement. A later, more general
// text cannot replace the first one, which is nearest to the cause.
bool DescriptorReader::fail(const QString &text)
{
    if (m_why.isEmpty())
        m_why = text;
    return false;
}

// Clearing m_why first lets one reader object be used again. A read past the end sets no text of
// its own, hence the general message below. On success *why is left as it was.
bool DescriptorReader::read(BoundedReader &r, QVariantMap *out, QString *why)
{
    m_why.clear();
    out->clear();
    const bool ok = readDescriptor(r, out, 0) && r.ok();
    if (!ok) {
        out->clear();
        *why = m_why.isEmpty() ? QStringLiteral("a descriptor runs past its block") : m_why;
    }
    return ok;
}

// A wrong version returns before out is touched; only read() clears it.
bool DescriptorReader::readVersioned(BoundedReader &r, QVariantMap *out, QString *why)
{
    const quint32 version = r.u32();
    if (!r.ok() || version != 16) {
        *why = QStringLiteral("descriptor version %1 is not known").arg(version);
        return false;
    }
    return read(r, out, why);
}

// The reader gets a plain pointer to the source, so the source is declared first and destroyed
// last. Bytes after the descriptor are not looked at.
bool DescriptorReader::fromBytes(const QByteArray &bytes, QVariantMap *out, QString *why, int maxDepth)
{
    std::unique_ptr<ByteSource> source = ByteSource::fromData(bytes);
    BoundedReader r(source.get(), 0, source->size());
    DescriptorReader reader(maxDepth);
    return reader.readVersioned(r, out, why);
}

// The stored order is name, class id, item count, then for each item a key, a four-byte type and
// the value. With a limit of 32, depths 0 to 31 are accepted.
bool DescriptorReader::readDescriptor(BoundedReader &r, QVariantMap *out, int depth)
{
    if (depth >= m_maxDepth)
        return fail(QStringLiteral("descriptors nested deeper than %1").arg(m_maxDepth));
    const QString name = r.unicodeString();
    const QString classId = readId(r);
    const quint32 count = r.u32();
    if (!r.ok())
        return false;
    // The product is taken in 64 bits: a count of 0x20000000 times 8 would wrap to 0 in 32 bits
    // and pass. With 80 bytes left, 10 items pass and 11 are refused.
    if (quint64(count) * kMinItemBytes > r.remaining())
        return fail(QStringLiteral("a descriptor claims %1 items past its block").arg(count));
    // The class id and name go in before the items. A key that occurs twice keeps its last value,
    // because insert() replaces.
    out->insert(QStringLiteral("_classID"), classId);
    if (!name.isEmpty())
        out->insert(QStringLiteral("_name"), name);
    for (quint32 i = 0; i < count; ++i) {
        const QString key = readId(r);
        const QByteArray type = r.bytes(4);
        if (!r.ok())
            return false;
        QVariant value;
        if (!readValue(r, type, &value, depth))
            return false;
        out->insert(key, value);
    }
    return r.ok();
}

// Each item is a form code followed by fields that depend on the form. No length is stored, so an
// unknown form cannot be stepped over and ends the read.
bool DescriptorReader::readReference(BoundedReader &r, QVariant *out)
{
    const quint32 count = r.u32();
    // The form code alone takes 4 bytes, the least an item can need.
    if (!r.ok() || quint64(count) * 4 > r.remaining())
        return fail(QStringLiteral("a reference claims %1 items past its block").arg(count));
    QVariantList items;
    for (quint32 i = 0; i < count && r.ok(); ++i) {
        const QByteArray form = r.bytes(4);
        QVariantMap item;
        item.insert(QStringLiteral("_form"), QString::fromLatin1(form).trimmed());
        if (form == "prop") {
            // Each call moves the reader on, so the order of the statements in a branch is the
            // stored order of the fields and must not change.
            item.insert(QStringLiteral("name"), r.unicodeString());
            item.insert(QStringLiteral("_classID"), readId(r));
            item.insert(QStringLiteral("keyID"), readId(r));
        } else if (form == "Clss") {
            item.insert(QStringLiteral("name"), r.unicodeString());
            item.insert(QStringLiteral("_classID"), readId(r));
        } else if (form == "Enmr") {
            item.insert(QStringLiteral("name"), r.unicodeString());
            item.insert(QStringLiteral("_classID"), readId(r));
            item.insert(QStringLiteral("type"), readId(r));
            item.insert(QStringLiteral("value"), readId(r));
        } else if (form == "rele") {
            item.insert(QStringLiteral("name"), r.unicodeString());
            item.insert(QStringLiteral("_classID"), readId(r));
            item.insert(QStringLiteral("value"), qint64(r.i32()));
        } else if (form == "Idnt" || form == "indx") {
            item.insert(QStringLiteral("value"), qint64(r.i32()));
        } else if (form == "name") {
            item.insert(QStringLiteral("name"), r.unicodeString());
            item.insert(QStringLiteral("_classID"), readId(r));
            item.insert(QStringLiteral("value"), r.unicodeString());
        } else if (r.ok()) {
            // Reached only while the reader is still good: a form cut short by the end of the
            // block gets the general message from read() instead.
            return fail(QStringLiteral("unknown reference form '%1'").arg(QString::fromLatin1(form)));
        }
        items.append(item);
    }
    *out = items;
    return r.ok();
}

// Types are compared as the raw four bytes, so "obj " and "Pth " need their blanks, unlike ids
// that went through readId().
bool DescriptorReader::readValue(BoundedReader &r, const QByteArray &type, QVariant *out, int depth)
{
    if (type == "Objc" || type == "GlbO") {
        QVariantMap map;
        if (!readDescriptor(r, &map, depth + 1))
            return false;
        *out = map;
    } else if (type == "VlLs") {
        const quint32 count = r.u32();
        if (!r.ok() || quint64(count) * 4 > r.remaining())
            return fail(QStringLiteral("a list claims %1 items past its block").arg(count));
        // A list inside a list does not pass through readDescriptor(), so the depth is checked
        // here as well; without this, lists could recurse as deep as the block has bytes for.
        if (depth + 1 >= m_maxDepth)
            return fail(QStringLiteral("descriptors nested deeper than %1").arg(m_maxDepth));
        QVariantList list;
        for (quint32 i = 0; i < count; ++i) {
            const QByteArray itemType = r.bytes(4);
            QVariant item;
            if (!r.ok() || !readValue(r, itemType, &item, depth + 1))
                return false;
            list.append(item);
        }
        *out = list;
    } else if (type == "doub") {
        *out = toDouble(r.u64());
    } else if (type == "UntF") {
        // Number and unit stay together in a map, so code that wants only the number has to take
        // "value" out of it.
        QVariantMap unit;
        unit.insert(QStringLiteral("unit"), QString::fromLatin1(r.bytes(4)).trimmed());
        unit.insert(QStringLiteral("value"), toDouble(r.u64()));
        *out = unit;
    } else if (type == "UnFl") {
        // A unit and a list of values.
        QVariantMap unit;
        unit.insert(QStringLiteral("unit"), QString::fromLatin1(r.bytes(4)).trimmed());
        const quint32 count = r.u32();
        // Each value takes 8 bytes: with 24 bytes left, 3 values pass and a count of 4 is refused.
        if (!r.ok() || quint64(count) * 8 > r.remaining())
            return fail(QStringLiteral("a list of values runs past its block"));
        QVariantList values;
        for (quint32 i = 0; i < count; ++i)
            values.append(toDouble(r.u64()));
        unit.insert(QStringLiteral("values"), values);
        *out = unit;
    } else if (type == "TEXT") {
        *out = r.unicodeString();
    } else if (type == "enum") {
        QVariantMap e;
        e.insert(QStringLiteral("type"), readId(r));
        e.insert(QStringLiteral("value"), readId(r));
        *out = e;
    } else if (type == "long") {
        *out = int(r.i32());
    } else if (type == "comp") {
        *out = qint64(r.u64());
    } else if (type == "bool") {
        *out = r.u8() != 0;
    } else if (type == "type" || type == "GlbC") {
        QVariantMap c;
        c.insert(QStringLiteral("name"), r.unicodeString());
        c.insert(QStringLiteral("_class"), readId(r));
        *out = c;
    } else if (type == "alis" || type == "tdta" || type == "Pth ") {
        const quint32 length = r.u32();
        if (!r.ok() || length > r.remaining())
            return fail(QStringLiteral("raw data runs past its block"));
        *out = r.bytes(length);
    } else if (type == "obj ") {
        return readReference(r, out);
    } else if (type == "ObAr") {
        // An object array: a descriptor whose items are lists of values.
        const quint32 version = r.u32();
        // The array carries a version of its own; what follows is read as an ordinary descriptor,
        // one level deeper.
        if (!r.ok() || version != 16)
            return fail(QStringLiteral("object array version %1 is not known").arg(version));
        QVariantMap map;
        if (!readDescriptor(r, &map, depth + 1))
            return false;
        *out = map;
    } else {
        // A type cut short matches no branch either, so a failed read is told apart from an
        // unknown type first. The type is shown in hex because its bytes need not be printable.
        if (!r.ok())
            return false;
        return fail(QStringLiteral("unknown descriptor item type '%1'").arg(QString::fromLatin1(type.toHex())));
    }
    return r.ok();
}

} // namespace zopsd

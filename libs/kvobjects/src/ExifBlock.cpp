/*
 * Pulls the raw EXIF bytes out of a picture file held in memory and can reset the orientation
 * stored in them. extract picks a walker by the file's first bytes, JPEG segments or PNG chunks,
 * and the walker hops along the stored lengths until the metadata ends or a length does not fit.
 * withUprightOrientation reads such a block in the byte order its header names and returns a
 * patched copy. The functions share constants but no mutable state.
 */
#include "ExifBlock.h"

namespace {

const QByteArray kExifId("Exif\0\0", 6);
const QByteArray kXmpId("http://ns.adobe.com/xap/1.0/\0", 29);
const QByteArray kPngSignature("\x89PNG\r\n\x1a\n", 8);
constexpr quint16 kOrientationTag = 0x0112;
constexpr quint16 kTiffShort = 3;

quint32 bigEndian(const QByteArray &bytes, int at, int size)
{
    quint32 value = 0;
    for (int i = 0; i < size; ++i)
        value = (value << 8) | quint8(bytes.at(at + i));
    return value;
}

QByteArray fromJpeg(const QByteArray &bytes)
{
    QByteArray exif;
    QByteArray xmp;
    int pos = 2;
    while (pos + 4 <= bytes.size()) {
        if (quint8(bytes.at(pos)) != 0xFF)
            break;
        const quint8 marker = quint8(bytes.at(pos + 1));
        if (marker == 0xFF) { // fill byte
            ++pos;
            continue;
        }
        if (marker == 0xD9 || marker == 0xDA) // end of image, start of scan: no more metadata
            break;
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {
            pos += 2;
            continue;
        }
        // The stored length counts its own two bytes but not the marker, so the payload is length
        // - 2 bytes long and the next marker lies at pos + 2 + length.
        const int length = int(bigEndian(bytes, pos + 2, 2));
        if (length < 2 || pos + 2 + length > bytes.size())
            break;
        if (marker == 0xE1) {
            const QByteArray data = bytes.mid(pos + 4, length - 2);
            if (exif.isEmpty() && data.startsWith(kExifId))
                exif = data.mid(kExifId.size());
            else if (xmp.isEmpty() && data.startsWith(kXmpId))
                xmp = data.mid(kXmpId.size());
        }
        pos += 2 + length;
    }
    // An XMP packet without EXIF is dropped, because the block has to begin with the TIFF header.
    return exif.isEmpty() ? QByteArray() : exif + xmp;
}

QByteArray fromPng(const QByteArray &bytes)
{
    int pos = kPngSignature.size();
    while (pos + 12 <= bytes.size()) {
        const quint32 length = bigEndian(bytes, pos, 4);
        // Compared by subtraction, since pos + 12 + length could overflow; the loop condition
        // keeps the right side from going negative.
        if (length > quint32(bytes.size() - pos - 12))
            break;
        const QByteArray type = bytes.mid(pos + 4, 4);
        if (type == "eXIf")
            return bytes.mid(pos + 8, int(length));
        if (type == "IEND" || type == "IDAT")
            break;
        pos += 12 + int(length);
    }
    return QByteArray();
}

} // namespace

namespace ExifBlock {

QByteArray extract(const QByteArray &fileBytes)
{
    if (fileBytes.size() > 2 && quint8(fileBytes.at(0)) == 0xFF && quint8(fileBytes.at(1)) == 0xD8)
        return fromJpeg(fileBytes);
    if (fileBytes.startsWith(kPngSignature))
        return fromPng(fileBytes);
    return QByteArray();
}

QByteArray withUprightOrientation(const QByteArray &block)
{
    if (block.size() < 8)
        return block;
    const bool little = block.startsWith("II");
    if (!little && !block.startsWith("MM"))
        return block;
    auto read = [&](int at, int size) -> quint32 {
        quint32 value = 0;
        for (int i = 0; i < size; ++i) {
            const quint32 byte = quint8(block.at(at + i));
            // The bytes 01 12 read as 0x0112 under "MM"; under "II" the same value is stored as 12
            // 01.
            value |= little ? byte << (8 * i) : byte << (8 * (size - 1 - i));
        }
        return value;
    };
    const quint32 ifd = read(4, 4);
    if (ifd > quint32(block.size() - 2))
        return block;
    const int count = int(read(int(ifd), 2));
    const int first = int(ifd) + 2;
    // Summed in 64 bits: first can lie close to the int limit, and 65535 entries add another
    // 786420 bytes.
    if (qint64(first) + qint64(count) * 12 > block.size())
        return block;
    for (int i = 0; i < count; ++i) {
        const int entry = first + i * 12;
        if (read(entry, 2) != kOrientationTag)
            continue;
        if (read(entry + 2, 2) != kTiffShort || read(entry + 4, 4) != 1)
            return block;
        QByteArray upright = block;
        // A SHORT value sits in the first two bytes of the entry's value field.
        upright[entry + 8] = char(little ? 1 : 0);
        upright[entry + 9] = char(little ? 0 : 1);
        return upright;
    }
    return block;
}

} // namespace ExifBlock

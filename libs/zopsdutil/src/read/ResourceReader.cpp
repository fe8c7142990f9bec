/*
 * Walks a PSD image-resource section block by block and stores what it understands in
 * state.resources. read checks a block's signature and size, cuts a sub-reader for its data and
 * chooses by id: readResolution, readGuides and readSlices take three of the ids, short code in
 * the switch takes the others. Those helpers assign out only after all their reads succeeded, so a
 * malformed block leaves the earlier value in place. The thumbnail and the ICC profile are kept as
 * position and size, without reading their bytes.
 */
#include "ResourceReader.h"

#include <cmath>

namespace zopsd {

namespace {

// Turns a 16.16 fixed-point resolution into dpi. For example 6553600 with unit 2 is 100 per
// centimetre, which gives 254 dpi; a stored 0 gives the fallback of 72.
double resolutionValue(quint32 fixed, quint16 unit)
{
    double dpi = double(fixed) / 65536.0;
    if (unit == 2) // pixels per centimetre
        dpi *= 2.54;
    // Some writers store 0 or 1/65536: no real document is below 1 dpi.
    if (!(dpi >= 1.0) || !std::isfinite(dpi))
        return 72.0;
    return dpi;
}

bool isResourceSignature(const QByteArray &sig)
{
    return sig == "8BIM" || sig == "MeSa" || sig == "AgHg" || sig == "PHUT" || sig == "DCSR";
}

} // namespace

// Needs 14 bytes: value and unit for both axes with two bytes between them. The caller ignores the
// result, so a short block simply keeps the resolution that info already had.
bool ResourceReader::readResolution(BoundedReader r, QPointF &out)
{
    const quint32 h = r.u32();
    const quint16 hUnit = r.u16();
    // Not used, but it has to be consumed so that the vertical value starts at the right byte.
    r.u16();
    const quint32 v = r.u32();
    const quint16 vUnit = r.u16();
    if (!r.ok())
        return false;
    out = QPointF(resolutionValue(h, hUnit), resolutionValue(v, vUnit));
    return true;
}

bool ResourceReader::readGuides(BoundedReader r, int maxGuides, QList<ZO_GuideInfo> &out)
{
    r.u32(); // version
    r.u32(); // grid
    r.u32();
    const quint32 count = r.u32();
    // A guide takes five bytes, so three guides need at least 15 remaining. The product is formed
    // in 64 bits so a huge count cannot wrap, and the check comes before reserve so that a false
    // count never sizes the list. A negative limit counts as 0.
    if (!r.ok() || quint64(count) * 5 > r.remaining() || count > quint32(qMax(0, maxGuides)))
        return false;
    QList<ZO_GuideInfo> guides;
    guides.reserve(int(count));
    for (quint32 i = 0; i < count; ++i) {
        const qint32 location = r.i32(); // 1/32 pixel
        const quint8 direction = r.u8();
        ZO_GuideInfo g;
        g.direction = direction ? 1 : 0;
        // Rounds to whole pixels, halves away from zero: 3216 / 32 = 100.5 becomes 101.
        g.position = int(std::lround(double(location) / 32.0));
        guides.append(g);
    }
    if (!r.ok())
        return false;
    out = guides;
    return true;
}

bool ResourceReader::readSlices(BoundedReader r, int maxSlices, ZO_SliceData &out)
{
    ZO_SliceData data;
    data.version = r.i32();
    if (!r.ok() || data.version != 6)
        return false; // descriptor-based versions are not read yet
    data.top = r.i32();
    data.left = r.i32();
    data.bottom = r.i32();
    data.right = r.i32();
    data.groupName = r.unicodeString();
    const quint32 count = r.u32();
    // A slice with empty texts takes 69 bytes: three ids, the name's count,
    // type, four edges, four texts' counts, the HTML flag, the cell text's
    // count, two alignments and four colour bytes.
    constexpr quint64 kMinSliceBytes = 12 + 4 + 4 + 16 + 16 + 1 + 4 + 8 + 4;
    // Both bounds must hold before the loop starts. The 69 bytes leave out the layer id that only
    // some slices carry, so this is a lower bound and r.ok() still has to be tested while reading.
    if (!r.ok() || count > quint32(qMax(0, maxSlices)) || quint64(count) * kMinSliceBytes > r.remaining())
        return false;
    data.sliceCount = qint32(count);
    for (quint32 i = 0; i < count && r.ok(); ++i) {
        ZO_SliceItem s;
        s.id = r.i32();
        s.groupId = r.i32();
        s.origin = r.i32();
        // The layer id is present in the data for origin 1 alone; reading it for another origin
        // would shift all later fields by four bytes.
        if (s.origin == 1)
            s.associatedLayerId = r.i32();
        s.name = r.unicodeString();
        s.type = r.i32();
        s.left = r.i32();
        s.top = r.i32();
        s.right = r.i32();
        s.bottom = r.i32();
        s.url = r.unicodeString();
        s.target = r.unicodeString();
        s.message = r.unicodeString();
        s.altTag = r.unicodeString();
        s.cellTextIsHtml = r.u8() != 0;
        s.cellText = r.unicodeString();
        s.horizontalAlignment = r.i32();
        s.verticalAlignment = r.i32();
        s.alpha = r.u8();
        s.red = r.u8();
        s.green = r.u8();
        s.blue = r.u8();
        data.slices.append(s);
    }
    if (!r.ok())
        return false;
    out = data;
    return true;
}

int ResourceReader::read(BoundedReader &section, ParserState &state)
{
    ResourceInfo &info = state.resources;
    // Twelve bytes is the smallest block: signature 4, id 2, empty name padded to 2, size 4. A
    // shorter tail is ignored, not treated as damage.
    while (section.remaining() >= 12) {
        const QByteArray sig = section.bytes(4);
        if (!section.ok())
            break;
        if (!isResourceSignature(sig)) {
            state.errorText = QStringLiteral("image resource without signature");
            return ZO_ERR_DAMAGED;
        }
        const quint16 id = section.u16();
        section.pascalString(2);
        const quint64 size = section.u32();
        if (!section.ok() || size > section.remaining()) {
            state.errorText = QStringLiteral("image resource %1 is longer than its section").arg(id);
            // A failed read can also end up here, so the reader's status decides between an I/O
            // error and damage.
            return section.status() == BoundedReader::IoFailure ? ZO_ERR_IO : ZO_ERR_DAMAGED;
        }
        const quint64 dataStart = section.pos();
        BoundedReader block = section.sub(size);
        // The stored size leaves out the pad byte: a block of 7 bytes is followed by one more. The
        // last block may lack it, hence the test for remaining bytes.
        if (size % 2 && section.remaining() > 0)
            section.skip(1);
        switch (id) {
        case 1005:
            readResolution(block, info.resolution);
            break;
        case 1032:
            readGuides(block, state.limits.maxGuides, info.guides);
            break;
        case 1033:
        case 1036:
            // The newer RGB thumbnail wins over the old BGR one.
            if (info.thumbnailId != 1036) {
                // Reached while no 1036 block has been stored, so a 1036 replaces a 1033 in either
                // order of appearance, and the first 1036 stays.
                info.thumbnailId = id;
                info.thumbnail = FileRange{dataStart, size};
            }
            break;
        case 1039:
            info.iccProfile = FileRange{dataStart, size};
            break;
        case 1050:
            readSlices(block, state.limits.maxSlices, info.slices);
            break;
        case 1057: {
            block.u32();
            const quint8 real = block.u8();
            if (block.ok())
                info.hasRealMergedData = real != 0;
            break;
        }
        case 1006:
            // A negative count means no names were stored yet. Names from 1045 therefore survive a
            // 1006 block that comes later, while a 1045 block overwrites in any case. A name cut
            // short ends the count, and the complete ones before it still count.
            if (info.alphaNameCount < 0) {
                int n = 0;
                QString first;
                while (block.remaining() > 0 && block.ok() && n < 65536) {
                    const QByteArray name = block.pascalString(1);
                    if (!block.ok())
                        break;
                    if (n == 0)
                        first = QString::fromLatin1(name);
                    ++n;
                }
                info.alphaNameCount = n;
                info.firstAlphaName = first;
            }
            break;
        case 1045: {
            // Unicode names replace the Pascal ones.
            int n = 0;
            QString first;
            while (block.remaining() >= 4 && block.ok() && n < 65536) {
                const QString name = block.unicodeString();
                if (!block.ok())
                    break;
                if (n == 0)
                    first = name;
                ++n;
            }
            info.alphaNameCount = n;
            info.firstAlphaName = first.isNull() ? QString(QLatin1String("")) : first;
            break;
        }
        case 1047: {
            const quint16 index = block.u16();
            // An index of 256 or more is ignored and the previous value stays.
            if (block.ok() && index < 256)
                info.transparencyIndex = index;
            break;
        }
        default:
            break;
        }
        if (!section.ok())
            break;
    }
    // Only an I/O failure is an error at this point. If the walk stopped for another reason, the
    // resources gathered so far are kept and the result is ZO_OK.
    if (section.status() == BoundedReader::IoFailure) {
        state.errorText = QStringLiteral("read failed in the image resources");
        return ZO_ERR_IO;
    }
    return ZO_OK;
}

} // namespace zopsd

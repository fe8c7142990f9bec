/*
 * Reads a JPEG's colour facts, checks that its data runs to the end marker, and decodes
 * four-component pictures to raw CMYK through libjpeg. Two separate marker walks do the first two
 * jobs: one over a head held in memory, such as readJpegHead returns, the other over a device in
 * chunks. The decoder turns libjpeg's fatal errors into a false answer by jumping back into
 * decodeInto, so the error hooks must be in place before any other libjpeg call.
 */
#include "JpegColour.h"

#include <QFile>
#include <QIODevice>
#include <QMap>

#include <algorithm>
#include <csetjmp>
#include <limits>
#include <cstdio>

#include <jpeglib.h>

namespace qimageex {

namespace {

// Bytes of a device read in chunks; -1 at its end.
class ByteSource
{
public:
    explicit ByteSource(QIODevice &device) : m_device(device) {}
    int next()
    {
        // Bytes come back as 0 to 255, so -1 cannot be confused with 0xFF. A read error gives an
        // empty chunk too and counts as the end.
        if (m_pos == m_chunk.size()) {
            m_chunk = m_device.read(64 * 1024);
            m_pos = 0;
            if (m_chunk.isEmpty())
                return -1;
        }
        return quint8(m_chunk.at(m_pos++));
    }
    // Skips by reading, so it also works on devices that cannot seek. False means the data ended
    // before count bytes were passed.
    bool skip(qint64 count)
    {
        while (count > 0) {
            if (m_pos == m_chunk.size()) {
                m_chunk = m_device.read(64 * 1024);
                m_pos = 0;
                if (m_chunk.isEmpty())
                    return false;
            }
            const qint64 step = std::min<qint64>(count, m_chunk.size() - m_pos);
            m_pos += int(step);
            count -= step;
        }
        return true;
    }

private:
    QIODevice &m_device;
    QByteArray m_chunk;
    int m_pos = 0;
};

} // namespace

bool jpegIsComplete(QIODevice &device)
{
    ByteSource bytes(device);
    if (bytes.next() != 0xFF || bytes.next() != 0xD8)
        return false;
    int marker = -1; // a marker met inside a scan's data
    for (;;) {
        // A marker that ended a scan is handled here first; its 0xFF has already been consumed.
        int code = marker;
        marker = -1;
        if (code < 0) {
            int byte = bytes.next();
            while (byte >= 0 && byte != 0xFF)
                byte = bytes.next(); // stray bytes between segments
            if (byte < 0)
                return false;
            do
                code = bytes.next();
            while (code == 0xFF); // fill bytes
            if (code < 0)
                return false;
        }
        if (code == 0xD9)
            return true;
        // These codes carry no length, so the search goes straight on to the next 0xFF.
        if (code == 0x01 || code == 0x00 || (code >= 0xD0 && code <= 0xD7))
            continue;
        const int high = bytes.next();
        const int low = bytes.next();
        if (high < 0 || low < 0)
            return false;
        const int length = (high << 8) | low;
        // The length includes its own two bytes, which are already read.
        if (length < 2 || !bytes.skip(length - 2))
            return false;
        if (code != 0xDA)
            continue;
        // Entropy-coded data: 0xFF is followed by 0x00 (a stuffed byte), a
        // restart marker, more 0xFF, or the next marker.
        for (;;) {
            int byte = bytes.next();
            if (byte < 0)
                return false;
            if (byte != 0xFF)
                continue;
            do
                byte = bytes.next();
            while (byte == 0xFF);
            if (byte < 0)
                return false;
            if (byte == 0x00 || (byte >= 0xD0 && byte <= 0xD7))
                continue;
            // The outer loop takes over with this code. A progressive file thus passes through
            // here once per scan, for example when FF C4 brings new tables between two scans.
            marker = byte;
            break;
        }
    }
}

bool readJpegColourInfo(const QByteArray &head, JpegColourInfo &info)
{
    static const QByteArray iccId("ICC_PROFILE\0", 12);
    // Resetting first leaves no data of an earlier picture, even when the answer is false.
    info = JpegColourInfo();
    if (!head.startsWith("\xff\xd8"))
        return false;
    // The map sorts by chunk number, so the profile is joined in the right order however the
    // segments are arranged.
    QMap<int, QByteArray> chunks;
    int pos = 2;
    while (pos + 4 <= head.size() && quint8(head.at(pos)) == 0xFF) {
        const quint8 marker = quint8(head.at(pos + 1));
        if (marker == 0xD9 || marker == 0xDA)
            break;
        if (marker == 0xFF) { // fill byte
            ++pos;
            continue;
        }
        const int length = (quint8(head.at(pos + 2)) << 8) | quint8(head.at(pos + 3));
        // A segment cut off by the end of the head only ends the walk; what was found so far still
        // counts and the answer is true.
        if (length < 2 || pos + 2 + length > head.size())
            break;
        // In an ICC segment the identifier fills bytes 0 to 11, the chunk number is byte 12, the
        // chunk total byte 13, and the profile starts at 14.
        const QByteArray data = head.mid(pos + 4, length - 2);
        // Chunks are numbered from 1; a repeated number keeps the first.
        if (marker == 0xE2 && data.startsWith(iccId) && data.size() > 14 && !chunks.contains(quint8(data.at(12))))
            chunks.insert(quint8(data.at(12)), data.mid(14));
        // C4, C8 and CC lie within the range of the frame markers but are not frames: C4 and CC
        // define coding tables and C8 is reserved.
        const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        // A frame starts with one byte of precision, two of height and two of width, so the
        // component count is byte 5.
        if (frame && data.size() >= 6)
            info.components = quint8(data.at(5));
        pos += 2 + length;
    }
    for (const QByteArray &chunk : qAsConst(chunks))
        info.icc += chunk;
    return true;
}

namespace {

struct JpegFailure
{
    // Must stay the first member: leaveOnError gets a pointer to the manager and casts it back to
    // the whole struct.
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

void leaveOnError(j_common_ptr info)
{
    // libjpeg requires that its error hook does not return, and its default one ends the process.
    std::longjmp(reinterpret_cast<JpegFailure *>(info->err)->jump, 1);
}

void stayQuiet(j_common_ptr, int) {}

// Only plain data lives between setjmp and a possible longjmp here; the
// caller's buffer is reached through a pointer.
bool decodeInto(jpeg_decompress_struct *info, JpegFailure *failure, const QByteArray *file, qint64 maxPixels,
                JpegCmyk *out)
{
    // An error in any libjpeg call below arrives here a second time with a non-zero result, and
    // the decoder's memory is released.
    if (setjmp(failure->jump)) {
        jpeg_destroy_decompress(info);
        return false;
    }
    jpeg_create_decompress(info);
    jpeg_mem_src(info, reinterpret_cast<const unsigned char *>(file->constData()), static_cast<unsigned long>(file->size()));
    // Size and colour model are checked from the header alone, before any pixel memory is
    // reserved.
    if (jpeg_read_header(info, TRUE) != JPEG_HEADER_OK || info->num_components != 4
        || (info->jpeg_color_space != JCS_CMYK && info->jpeg_color_space != JCS_YCCK)
        || qint64(info->image_width) * qint64(info->image_height) > maxPixels || info->image_width == 0
        || info->image_height == 0) {
        jpeg_destroy_decompress(info);
        return false;
    }
    // Has to be set between reading the header and starting the decoder. A YCCK picture is then
    // converted to CMYK by libjpeg.
    info->out_color_space = JCS_CMYK;
    jpeg_start_decompress(info);
    const int w = int(info->output_width);
    const int h = int(info->output_height);
    // Four bytes per pixel without row padding: 1000 x 500 takes 2000000 bytes. The limit on
    // maxPixels keeps the product within int.
    out->pixels.resize(int(qint64(w) * h * 4));
    while (info->output_scanline < info->output_height) {
        // libjpeg advances output_scanline with each row it delivers, which moves both the target
        // address and the loop.
        JSAMPROW row = reinterpret_cast<JSAMPROW>(out->pixels.data() + qint64(info->output_scanline) * w * 4);
        jpeg_read_scanlines(info, &row, 1);
    }
    // The pixels stay as stored; the flag tells the caller that the ink values are to be taken as
    // inverted.
    out->inverted = info->saw_Adobe_marker;
    // Density unit 1: dots per inch, 2: dots per centimetre.
    const double perMetre = info->density_unit == 1 ? 100.0 / 2.54 : info->density_unit == 2 ? 100.0 : 0.0;
    // 300 dots per inch become 11811 per metre, 118 per centimetre 11800; without a known unit the
    // result is 0.
    out->dotsPerMeterX = int(info->X_density * perMetre);
    out->dotsPerMeterY = int(info->Y_density * perMetre);
    jpeg_finish_decompress(info);
    jpeg_destroy_decompress(info);
    out->width = w;
    out->height = h;
    return true;
}

} // namespace

QByteArray readJpegHead(QFile &file)
{
    // A JPEG's head up to its first scan holds the ICC segments and the frame.
    // QIODevice::read(n) reserves n bytes before it reads and keeps them.
    constexpr qint64 kHeadBytes = 4 * 1024 * 1024;
    const qint64 size = file.size();
    // A small file reserves only its own size. A size of 0 may just mean that it is unknown, so
    // the full limit is requested then.
    return file.read(size > 0 ? std::min(size, kHeadBytes) : kHeadBytes);
}

bool decodeJpegCmyk(const QByteArray &file, qint64 maxPixels, JpegCmyk &out)
{
    // Zeroed so that destroying it is valid even when creating the decoder fails.
    jpeg_decompress_struct info = {};
    JpegFailure failure = {};
    // jpeg_std_error fills in all hooks, so the two replacements have to come after it.
    info.err = jpeg_std_error(&failure.manager);
    failure.manager.error_exit = leaveOnError;
    failure.manager.emit_message = stayQuiet;
    // A limit of zero or less means the largest one: 536870911 pixels, whose four bytes each still
    // fit an int size.
    if (maxPixels <= 0 || qint64(maxPixels) * 4 > qint64(std::numeric_limits<int>::max()))
        maxPixels = std::numeric_limits<int>::max() / 4;
    out = JpegCmyk();
    if (decodeInto(&info, &failure, &file, maxPixels, &out))
        return true;
    // A failure midway may leave some rows decoded; they are dropped so that false comes with an
    // empty result.
    out = JpegCmyk();
    return false;
}

} // namespace qimageex

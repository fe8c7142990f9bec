#include "JpegColour.h"

#include <QMap>

#include <csetjmp>
#include <limits>
#include <cstdio>

#include <jpeglib.h>

namespace qimageex {

bool readJpegColourInfo(const QByteArray &head, JpegColourInfo &info)
{
    static const QByteArray iccId("ICC_PROFILE\0", 12);
    info = JpegColourInfo();
    if (!head.startsWith("\xff\xd8"))
        return false;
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
        if (length < 2 || pos + 2 + length > head.size())
            break;
        const QByteArray data = head.mid(pos + 4, length - 2);
        // Chunks are numbered from 1; a repeated number keeps the first.
        if (marker == 0xE2 && data.startsWith(iccId) && data.size() > 14 && !chunks.contains(quint8(data.at(12))))
            chunks.insert(quint8(data.at(12)), data.mid(14));
        const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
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
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

void leaveOnError(j_common_ptr info)
{
    std::longjmp(reinterpret_cast<JpegFailure *>(info->err)->jump, 1);
}

void stayQuiet(j_common_ptr, int) {}

// Only plain data lives between setjmp and a possible longjmp here; the
// caller's buffer is reached through a pointer.
bool decodeInto(jpeg_decompress_struct *info, JpegFailure *failure, const QByteArray *file, qint64 maxPixels,
                JpegCmyk *out)
{
    if (setjmp(failure->jump)) {
        jpeg_destroy_decompress(info);
        return false;
    }
    jpeg_create_decompress(info);
    jpeg_mem_src(info, reinterpret_cast<const unsigned char *>(file->constData()), static_cast<unsigned long>(file->size()));
    if (jpeg_read_header(info, TRUE) != JPEG_HEADER_OK || info->num_components != 4
        || (info->jpeg_color_space != JCS_CMYK && info->jpeg_color_space != JCS_YCCK)
        || qint64(info->image_width) * qint64(info->image_height) > maxPixels || info->image_width == 0
        || info->image_height == 0) {
        jpeg_destroy_decompress(info);
        return false;
    }
    info->out_color_space = JCS_CMYK;
    jpeg_start_decompress(info);
    const int w = int(info->output_width);
    const int h = int(info->output_height);
    out->pixels.resize(int(qint64(w) * h * 4));
    while (info->output_scanline < info->output_height) {
        JSAMPROW row = reinterpret_cast<JSAMPROW>(out->pixels.data() + qint64(info->output_scanline) * w * 4);
        jpeg_read_scanlines(info, &row, 1);
    }
    out->inverted = info->saw_Adobe_marker;
    // Density unit 1: dots per inch, 2: dots per centimetre.
    const double perMetre = info->density_unit == 1 ? 100.0 / 2.54 : info->density_unit == 2 ? 100.0 : 0.0;
    out->dotsPerMeterX = int(info->X_density * perMetre);
    out->dotsPerMeterY = int(info->Y_density * perMetre);
    jpeg_finish_decompress(info);
    jpeg_destroy_decompress(info);
    out->width = w;
    out->height = h;
    return true;
}

} // namespace

bool decodeJpegCmyk(const QByteArray &file, qint64 maxPixels, JpegCmyk &out)
{
    jpeg_decompress_struct info = {};
    JpegFailure failure = {};
    info.err = jpeg_std_error(&failure.manager);
    failure.manager.error_exit = leaveOnError;
    failure.manager.emit_message = stayQuiet;
    if (maxPixels <= 0 || qint64(maxPixels) * 4 > qint64(std::numeric_limits<int>::max()))
        maxPixels = std::numeric_limits<int>::max() / 4;
    out = JpegCmyk();
    if (decodeInto(&info, &failure, &file, maxPixels, &out))
        return true;
    out = JpegCmyk();
    return false;
}

} // namespace qimageex

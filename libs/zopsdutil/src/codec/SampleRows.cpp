/*
 * Reduces one stored row to a byte per sample, whatever its depth. The depth picks the branch, and
 * multi-byte samples are read as big-endian.
 */
#include "SampleRows.h"

#include "codec/ColorConvert.h"

#include <cstring>

namespace zopsd {

namespace {

float bigEndianFloat(const uchar *p)
{
    const quint32 bits = (quint32(p[0]) << 24) | (quint32(p[1]) << 16) | (quint32(p[2]) << 8) | quint32(p[3]);
    float f;
    // Copying the bits avoids an aliased or misaligned float access.
    std::memcpy(&f, &bits, 4);
    return f;
}

} // namespace

void SampleRows::to8(const uchar *src, uchar *dst, int width, int depth, bool linearColour)
{
    switch (depth) {
    case 1:
        // The highest bit is the leftmost sample: x = 10 tests 0x20 in byte 1.
        for (int x = 0; x < width; ++x)
            dst[x] = (src[x >> 3] & (0x80 >> (x & 7))) ? 0 : 255;
        break;
    case 8:
        std::memcpy(dst, src, size_t(width));
        break;
    case 16:
        for (int x = 0; x < width; ++x)
            dst[x] = depth16To8(quint16((src[2 * x] << 8) | src[2 * x + 1]));
        break;
    // Every other depth is read as four-byte floats, so src must hold 4 * width bytes here.
    default:
        for (int x = 0; x < width; ++x) {
            const float f = bigEndianFloat(src + 4 * x);
            dst[x] = linearColour ? linearFloatToSrgb8(f) : floatTo8(f);
        }
        break;
    }
}

} // namespace zopsd

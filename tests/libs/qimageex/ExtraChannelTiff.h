#pragma once

#include <QString>

#include <tiffio.h>

#include <vector>

// The value an extra channel of writeExtraChannelTiff holds at column x.
inline int extraChannelValue(int channel, int x)
{
    return (channel * 37 + x * 3 + 11) % 256;
}

// An RGB TIFF with extraCount extra samples after its colours (written with
// libtiff, as image editors store alpha channels): the first is an
// unassociated transparency (fully opaque) when withTransparency, the others
// unspecified, extra sample i holding extraChannelValue(i, x). False when it
// cannot be written.
inline bool writeExtraChannelTiff(const QString &path, int width, int height, bool withTransparency, int extraCount,
                                  int bits = 8, bool planar = false, int orientation = ORIENTATION_TOPLEFT)
{
    TIFF *tif = TIFFOpen(path.toLocal8Bit().constData(), "w");
    if (!tif)
        return false;
    const int samples = 3 + extraCount;
    std::vector<uint16_t> types(size_t(extraCount), EXTRASAMPLE_UNSPECIFIED);
    if (withTransparency && extraCount > 0)
        types[0] = EXTRASAMPLE_UNASSALPHA;
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, uint32_t(width));
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, uint32_t(height));
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, uint16_t(bits));
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, uint16_t(samples));
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, planar ? PLANARCONFIG_SEPARATE : PLANARCONFIG_CONTIG);
    TIFFSetField(tif, TIFFTAG_COMPRESSION, COMPRESSION_LZW);
    TIFFSetField(tif, TIFFTAG_ORIENTATION, uint16_t(orientation));
    TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, uint32_t(4));
    if (extraCount > 0)
        TIFFSetField(tif, TIFFTAG_EXTRASAMPLES, uint16_t(extraCount), types.data());
    const int scale = bits == 16 ? 257 : 1;
    auto sampleAt = [&](int s, int x) -> int {
        if (s < 3)
            return s == 0 ? 255 : 0; // red
        const int extra = s - 3;
        if (withTransparency && extra == 0)
            return 255;
        return extraChannelValue(withTransparency ? extra - 1 : extra, x);
    };
    bool ok = true;
    const int planes = planar ? samples : 1;
    const int perPixel = planar ? 1 : samples;
    std::vector<uint8_t> row(size_t(width) * perPixel * (bits / 8));
    for (int p = 0; p < planes && ok; ++p) {
        for (int y = 0; y < height && ok; ++y) {
            for (int x = 0; x < width; ++x) {
                for (int s = 0; s < perPixel; ++s) {
                    const int value = sampleAt(planar ? p : s, x) * scale;
                    const size_t at = size_t(x) * perPixel + size_t(s);
                    if (bits == 16)
                        reinterpret_cast<uint16_t *>(row.data())[at] = uint16_t(value);
                    else
                        row[at] = uint8_t(value);
                }
            }
            ok = TIFFWriteScanline(tif, row.data(), uint32_t(y), uint16_t(p)) >= 0;
        }
    }
    TIFFClose(tif);
    return ok;
}

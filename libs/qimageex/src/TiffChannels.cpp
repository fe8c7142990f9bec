/*
 * Tells whether a file holds CMYK and reads the extra channels of a TIFF as 8-bit grey images.
 * Both jobs look at the first four bytes before libtiff opens anything; for the CMYK question,
 * other files go to the JPEG header reader. Channel reading checks layout, size and memory budget
 * before it allocates, and returns either all the wanted channels or an empty list.
 */
#include "qimageex/QImageEx.h"
#include "JpegColour.h"

#include <QFile>
#include <QFileInfo>

#include <tiffio.h>

#include <memory>
#include <vector>

namespace {

struct TiffCloser
{
    void operator()(TIFF *tif) const { TIFFClose(tif); }
};

bool isTiffFile(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // The length 4 is given because the mark contains a zero byte, at which a plain C string would
    // end or be cut short.
    const QByteArray head = file.read(4);
    return head == QByteArray("II*\0", 4) || head == QByteArray("MM\0*", 4);
}

} // namespace

bool QImageEx::isCmykFile(const QString &fileName)
{
    if (isTiffFile(fileName)) {
        std::unique_ptr<TIFF, TiffCloser> tif(TIFFOpen(QFile::encodeName(fileName).constData(), "r"));
        if (!tif)
            return false;
        uint16_t photometric = 0;
        uint16_t inkSet = INKSET_CMYK;
        uint16_t samples = 1;
        if (!TIFFGetField(tif.get(), TIFFTAG_PHOTOMETRIC, &photometric) || photometric != PHOTOMETRIC_SEPARATED)
            return false;
        // The Defaulted call fills in the standard value when the tag is absent, so a separated
        // TIFF without an ink set counts as CMYK.
        TIFFGetFieldDefaulted(tif.get(), TIFFTAG_INKSET, &inkSet);
        TIFFGetFieldDefaulted(tif.get(), TIFFTAG_SAMPLESPERPIXEL, &samples);
        return inkSet == INKSET_CMYK && samples >= 4;
    }
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    qimageex::JpegColourInfo jpeg;
    return qimageex::readJpegColourInfo(qimageex::readJpegHead(file), jpeg) && jpeg.components == 4;
}

QList<QImage> QImageEx::readExtraChannels(const QString &fileName, const QSize &size, bool firstIsTransparency,
                                          qint64 maxBytes)
{
    QList<QImage> channels;
    if (size.isEmpty() || !isTiffFile(fileName))
        return channels;
    std::unique_ptr<TIFF, TiffCloser> tif(TIFFOpen(QFile::encodeName(fileName).constData(), "r"));
    if (!tif)
        return channels;
    uint32_t width = 0, height = 0;
    uint16_t samples = 1, bits = 1, planar = PLANARCONFIG_CONTIG, format = SAMPLEFORMAT_UINT;
    uint16_t orientation = ORIENTATION_TOPLEFT;
    uint16_t extraCount = 0;
    uint16_t *extraTypes = nullptr;
    TIFFGetField(tif.get(), TIFFTAG_IMAGEWIDTH, &width);
    TIFFGetField(tif.get(), TIFFTAG_IMAGELENGTH, &height);
    TIFFGetFieldDefaulted(tif.get(), TIFFTAG_SAMPLESPERPIXEL, &samples);
    TIFFGetFieldDefaulted(tif.get(), TIFFTAG_BITSPERSAMPLE, &bits);
    TIFFGetFieldDefaulted(tif.get(), TIFFTAG_PLANARCONFIG, &planar);
    TIFFGetFieldDefaulted(tif.get(), TIFFTAG_SAMPLEFORMAT, &format);
    TIFFGetFieldDefaulted(tif.get(), TIFFTAG_ORIENTATION, &orientation);
    if (!TIFFGetField(tif.get(), TIFFTAG_EXTRASAMPLES, &extraCount, &extraTypes) || extraCount == 0
        || extraCount > samples)
        return channels;
    // The channels lie over the decoded pixels one to one, so a turned or
    // differently sized picture gets none; tiles and odd sample sizes neither.
    if (QSize(int(width), int(height)) != size || orientation != ORIENTATION_TOPLEFT || TIFFIsTiled(tif.get())
        || (bits != 8 && bits != 16) || format != SAMPLEFORMAT_UINT)
        return channels;

    // Extra samples come last in each pixel. With 5 samples and 2 extras, first is 3; if the first
    // extra is transparency, only sample 4 is wanted.
    const int first = samples - extraCount;
    std::vector<int> wanted;
    for (int i = 0; i < extraCount; ++i) {
        const bool transparency = i == 0 && firstIsTransparency;
        if (!transparency)
            wanted.push_back(first + i);
    }
    // Each channel costs one byte a pixel whatever the file's depth, and the total is checked
    // before any image is allocated.
    if (wanted.empty() || qint64(wanted.size()) * width * height > maxBytes)
        return channels;

    for (size_t c = 0; c < wanted.size(); ++c) {
        QImage channel(int(width), int(height), QImage::Format_Grayscale8);
        if (channel.isNull())
            return {};
        channels.append(channel);
    }
    const tmsize_t lineBytes = TIFFScanlineSize(tif.get());
    if (lineBytes <= 0)
        return {};
    std::vector<uint8_t> line(static_cast<size_t>(lineBytes));
    const int bytesPerSample = bits / 8;
    // On little-endian machines the high byte of a 16-bit sample is the second.
    const int high = bytesPerSample == 2 ? (Q_BYTE_ORDER == Q_LITTLE_ENDIAN ? 1 : 0) : 0;
    auto readLine = [&](uint32_t y, uint16_t plane) { return TIFFReadScanline(tif.get(), line.data(), y, plane) >= 0; };
    if (planar == PLANARCONFIG_CONTIG) {
        // The copy loop steps through the line by samples and width, so a shorter line would make
        // it read past the buffer.
        if (qint64(lineBytes) < qint64(width) * samples * bytesPerSample)
            return {};
        for (uint32_t y = 0; y < height; ++y) {
            if (!readLine(y, 0))
                return {};
            for (size_t c = 0; c < wanted.size(); ++c) {
                uchar *out = channels[int(c)].scanLine(int(y));
                // Only the high byte of a 16-bit sample is kept. For sample 4 of 5 at 16 bits on a
                // little-endian machine, reading starts at byte 4 * 2 + 1 = 9 and moves on by 10.
                const uint8_t *in = line.data() + size_t(wanted[c]) * bytesPerSample + high;
                const size_t step = size_t(samples) * bytesPerSample;
                for (uint32_t x = 0; x < width; ++x, in += step)
                    out[x] = *in;
            }
        }
    } else {
        if (qint64(lineBytes) < qint64(width) * bytesPerSample)
            return {};
        // Each plane is stored apart, so a channel is read from top to bottom before the next;
        // libtiff needs rows of compressed data in order.
        for (size_t c = 0; c < wanted.size(); ++c) {
            for (uint32_t y = 0; y < height; ++y) {
                if (!readLine(y, uint16_t(wanted[c])))
                    return {};
                uchar *out = channels[int(c)].scanLine(int(y));
                const uint8_t *in = line.data() + high;
                for (uint32_t x = 0; x < width; ++x, in += bytesPerSample)
                    out[x] = *in;
            }
        }
    }
    return channels;
}

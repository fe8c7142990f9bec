// libFuzzer harness: one input read three ways, as the viewer meets JPEG
// bytes: as an EXIF segment (from its length bytes on), as a quantisation
// segment, and as a whole file walked segment by segment. None may read past
// the input, which is copied into an allocation of its exact size.

#include "viewer/ExifReader.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>

#include <cstdint>
#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::vector<uchar> bytes(data, data + size);
    const uchar *p = bytes.empty() ? nullptr : bytes.data();
    ExifRecord record;
    const int result = record.parse(p, unsigned(size));
    if (result != 0 && result != 1983 && result != 1984 && result != 1985)
        std::abort();
    const int quality = estimateJpegQuality(p, int(size));
    if (quality < -1 || quality > 5000)
        std::abort();

    QByteArray file(reinterpret_cast<const char *>(data), int(size));
    QBuffer buffer(&file);
    if (!buffer.open(QIODevice::ReadOnly))
        return 0;
    ExifReader reader;
    reader.walk(&buffer);
    // The texts of whatever was read.
    (void)reader.orientationText();
    (void)reader.flashText();
    (void)reader.latitudeText();
    (void)reader.altitudeText();
    (void)reader.originalDateTimeText();
    QImage tiny(3, 2, QImage::Format_RGB32);
    reader.applyOrientation(tiny);
    return 0;
}

// libFuzzer harness: a picture's metadata block. The first byte picks the
// reader, the rest is its input:
//   0  an EXIF block (TIFF structure, XMP after it) as a loaded picture hands
//      it over: parsed, read into the record with the XMP, written back and
//      parsed again
//   1  an XMP packet alone
// Loops between directories, counts past the end and packets without an end
// must read as nothing or as the sound part, never crash.

#include "formats/ExifRecord.h"

#include <framework/KVRootObject.h>
#include <qexif/QExifImageHeader.h>

#include <QApplication>
#include <QImage>

#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication *app = new QApplication(*argc, *argv);
    Q_UNUSED(app)
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    const QByteArray input(reinterpret_cast<const char *>(data + 1), int(size - 1));
    CObjectData record;
    if (data[0] % 2 == 0) {
        QExifImageHeader header;
        if (header.read(input)) {
            QImage image(4, 4, QImage::Format_ARGB32);
            readExifToObjectData(header, &image, &record);
            readXmpPacket(input, &record);
            QExifImageHeader again;
            again.read(header.toByteArray());
        }
    } else {
        readXmpPacket(input, &record);
    }
    return 0;
}

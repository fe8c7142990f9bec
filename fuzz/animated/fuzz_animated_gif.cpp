// libFuzzer harness: the animated image's readers. The first byte picks the
// reader, the rest is its input:
//   0  the frames of a file (a GIF, or any picture), as opening or inserting reads them
//   1  the object's record after its base data, as a document without an image store holds it
// Every reader must take the whole input or nothing, never crash, and stay
// within the picture budget.

#include <kvobjects/AnimatedImage.h>

#include <QApplication>
#include <QBuffer>
#include <QDataStream>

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
    QByteArray input(reinterpret_cast<const char *>(data + 1), int(size - 1));
    if (data[0] % 2 == 0) {
        QBuffer buffer(&input);
        buffer.open(QIODevice::ReadOnly);
        QList<QImage> frames;
        int interval = 0;
        int loops = 0;
        CKVAnimatedImage::readFrames(&buffer, frames, interval, loops);
        return 0;
    }
    auto *obj = new CKVAnimatedImage(-1, false);
    QDataStream in(input);
    in.setVersion(QDataStream::Qt_5_15);
    obj->load(in);
    obj->Release();
    return 0;
}

// libFuzzer harness: the payload of special property 108 handed to a text
// object, which rebuilds its text from it or refuses it whole.

#include <kvobjects/TextObject.h>

#include <framework/ObjectTypes.h>

#include <QApplication>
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
    QByteArray input(reinterpret_cast<const char *>(data), int(size));
    QDataStream in(&input, QIODevice::ReadOnly);
    CTextObject text;
    text.SetSpecialProperty(SP_TEXT_PSD, in, false);
    return 0;
}

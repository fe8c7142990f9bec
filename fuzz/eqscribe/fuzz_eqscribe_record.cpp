// libFuzzer harness of the math formula's record: the bytes are read as a
// record by CEqscribes::load; whatever it answers, the object must stay whole,
// save again and read back what it saved.

#include "plugins/eqscribe/Eqscribes.h"

#include <framework/IFramework.h>

#include <QApplication>
#include <QDataStream>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication *app = new QApplication(*argc, *argv);
    (void)app;
    CreateFramework(0);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    CEqscribes obj;
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), int(size));
    QDataStream in(bytes);
    in.setVersion(QDataStream::Qt_5_15);
    obj.load(in);
    const QSizeF shown = obj.getSize();
    if (!(shown.width() > 0 && shown.height() > 0))
        std::abort();
    QByteArray again;
    {
        QDataStream out(&again, QIODevice::WriteOnly);
        out.setVersion(QDataStream::Qt_5_15);
        if (!obj.save(out))
            std::abort();
    }
    CEqscribes back;
    QDataStream reread(again);
    reread.setVersion(QDataStream::Qt_5_15);
    if (!back.load(reread) || back.getFormula() != obj.getFormula())
        std::abort();
    return 0;
}

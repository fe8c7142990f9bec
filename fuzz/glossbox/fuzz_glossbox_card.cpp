// libFuzzer harness: a word card's record (base data, then the card's fields)
// as a document hands it over. A record may be refused, never crash, read past
// its end or allocate by a count it claims; a refused record leaves the card
// as it was, and what is taken is saved, laid out and drawn again.

#include "FuzzSupport.h"

#include "plugins/glossbox/WBEngTranslateEx.h"

#include <QDataStream>
#include <QPainter>

#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    vmcfuzz::start();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static CWBEngTranslateEx *card = new CWBEngTranslateEx(0, false);
    QByteArray before;
    {
        QDataStream out(&before, QIODevice::WriteOnly);
        out.setVersion(QDataStream::Qt_5_15);
        card->save(out);
    }
    QDataStream in(QByteArray::fromRawData(reinterpret_cast<const char *>(data), int(size)));
    in.setVersion(QDataStream::Qt_5_15);
    QByteArray after;
    QDataStream out(&after, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_5_15);
    if (!card->load(in)) {
        card->save(out);
        if (after != before)
            __builtin_trap();
        return 0;
    }
    card->save(out);
    QImage canvas(64, 64, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&canvas);
    card->OnQPainterDraw(&painter);
    return 0;
}

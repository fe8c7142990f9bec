// libFuzzer harness: the page boxes of a PDF file read from its page tree.
// Damaged trees, odd numbers, loops of parents and missing boxes must give a
// list of pages whose boxes are null or inside their MediaBox, never crash.

#include "formats/PdfPageBoxes.h"

#include <QByteArray>
#include <QRectF>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), int(size));
    for (const QVariantMap &page : PdfPageBoxes::readData(bytes)) {
        const QRectF media = page.value(QStringLiteral("MediaBox")).toRectF();
        for (const QString &name : PdfPageBoxes::boxNames()) {
            const QRectF box = page.value(name).toRectF();
            if (box.isNull())
                continue;
            if (box.width() <= 0 || box.height() <= 0)
                std::abort();
            if (!media.isNull() && !media.adjusted(-1e-6, -1e-6, 1e-6, 1e-6).contains(box))
                std::abort();
        }
    }
    return 0;
}

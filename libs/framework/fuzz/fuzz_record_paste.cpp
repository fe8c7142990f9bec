// libFuzzer harness: the framed-record reader behind paste. The bytes are read
// as a record sequence, then pasted as the clipboard's object data onto a page
// (records, pictures, positions, the picture budget).

#include "FuzzSupport.h"

#include "ObjectClipboard.h"

#include "framework/FramedRecord.h"

#include <QDataStream>
#include <QMimeData>

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    vmcfuzz::start();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), int(qMin<size_t>(size, 1 << 24)));
    {
        QDataStream in(bytes);
        in.setVersion(QDataStream::Qt_5_15);
        for (const FramedRecord &record : FramedRecordIO::readSequence(in)) {
            CKVRootObject *obj = FramedRecordIO::createObject(record, nullptr);
            obj->Release();
        }
    }
    IFramework *framework = GetFramework();
    IDocument *doc = framework->newDocument(0, QString());
    QMimeData mime;
    mime.setData(QLatin1String(CObjectClipboard::kMimeType), bytes);
    QList<CKVRootObject *> pasted;
    CObjectClipboard::paste(&mime, doc->getPage(0), QPointF(10, 10), pasted);
    framework->closeDocument(doc);
    vmcfuzz::endInput();
    return 0;
}

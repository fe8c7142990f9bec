#pragma once

// The roads the harnesses drive, shared by the framework's harnesses and the
// program's (which differ only in the object factory given to start()).
//
// loadArchive: IDocument::load on the bytes of a native archive (".qwd"): the
// zip listing, format.json, the document stream, resources (decoded after the
// load), object records, backgrounds and the picture budget.
//
// pasteRecords: the framed-record reader behind paste. The bytes are read as a
// record sequence, then pasted as the clipboard's object data onto a page
// (records, pictures, positions, the picture budget).

#include "FuzzSupport.h"

#include "ObjectClipboard.h"

#include "framework/DocumentPictures.h"
#include "framework/FramedRecord.h"

#include <QDataStream>
#include <QFile>
#include <QMimeData>
#include <QTemporaryDir>

#include <qimageex/QImageEx.h>

namespace vmcfuzz {

inline void loadArchive(const uint8_t *data, size_t size)
{
    static QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("input.qwd"));
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return;
        file.write(reinterpret_cast<const char *>(data), qint64(size));
    }
    IFramework *framework = GetFramework();
    IDocument *doc = framework->newDocument(0, QString());
    int detail = 0;
    QImageEx picture;
    // Pictures are decoded on demand: every one is asked for, so their pixel data is read too.
    if (doc->load(path, true, false, detail, false, picture)) {
        if (CDocumentPictures *pictures = CDocumentPictures::of(doc)) {
            for (IKvPage *page : doc->pages())
                pictures->awaitPage(page->getGuid());
        }
    }
    framework->closeDocument(doc);
    endInput();
}

inline void pasteRecords(const uint8_t *data, size_t size)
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
    endInput();
}

} // namespace vmcfuzz

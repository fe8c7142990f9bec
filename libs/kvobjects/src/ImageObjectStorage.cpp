// CImageObject: its record. Everything is read and checked before anything is
// applied, so a damaged record leaves the object as it was (and the loader
// keeps the record in a placeholder).

#include "kvobjects/ImageObject.h"

#include "ImageObject_p.h"

#include <framework/BoundedStream.h>
#include <framework/IDocument.h>

#include <QBuffer>
#include <QDataStream>
#include <QImageReader>
#include <QImageWriter>
#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcImageObject, "vmc.kvobjects.image")

namespace {

constexpr quint16 kImageRecordVersion = 1;

// How a picture travels in the record.
enum PixelForm : quint8 {
    PIXELS_IN_STORE = 1, // the key of the document's image store (IDocument::exchangeImage)
    PIXELS_EMBEDDED = 2  // PNG bytes
};

const QByteArray kPngFileSignature("\x89PNG\r\n\x1a\n", 8);

namespace Detail {
const QString Format = QStringLiteral("format");
const QString Path = QStringLiteral("path");
const QString Icc = QStringLiteral("icc");
const QString Cmyk = QStringLiteral("cmyk");
} // namespace Detail

QDataStream &prepared(QDataStream &stream)
{
    stream.setVersion(QDataStream::Qt_5_15);
    return stream;
}

bool fail(const char *reason)
{
    qCWarning(lcImageObject) << "picture record:" << reason;
    return false;
}

QByteArray pngBytes(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    return writer.write(image) ? bytes : QByteArray();
}

// The header's size is checked before a pixel is allocated.
bool decodePng(const QByteArray &png, QImage &out)
{
    if (!png.startsWith(kPngFileSignature))
        return fail("embedded pixels are not PNG");
    QBuffer buffer;
    buffer.setData(png);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "png");
    if (!ImagePixels::acceptableSize(reader.size()))
        return fail("embedded picture is larger than 2^31 bytes of pixels or has no size");
    out = reader.read();
    return !out.isNull() || fail("embedded picture does not decode");
}

// The store a reference points into: the document's for a store key, none for embedded pixels.
QString storeOf(const QByteArray &reference, IDocument *doc)
{
    return doc && !reference.isEmpty() && quint8(reference.at(0)) == PIXELS_IN_STORE ? doc->getGuid()
                                                                                     : QString();
}

// The reference bytes of a picture; empty for none.
bool writePixels(const QImage &image, IDocument *doc, PixelReference &cache, QByteArray &out)
{
    out.clear();
    if (image.isNull())
        return true;
    // Unchanged pixels go out as they came in: no encoding, and the record of an
    // object that was only loaded is saved byte for byte as it was read.
    const QString wantedStore = doc ? doc->getGuid() : QString();
    if (!cache.bytes.isEmpty() && cache.documentGuid == wantedStore) {
        out = cache.bytes;
        return true;
    }
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    prepared(stream);
    if (doc) {
        QImage pixels = image;
        stream << quint8(PIXELS_IN_STORE);
        if (!doc->exchangeImage(stream, pixels, true))
            return fail("the document's image store refused the picture");
    } else {
        const QByteArray png = pngBytes(image);
        if (png.isEmpty())
            return fail("picture does not encode");
        stream << quint8(PIXELS_EMBEDDED) << png;
    }
    if (stream.status() != QDataStream::Ok)
        return false;
    cache.bytes = bytes;
    cache.documentGuid = wantedStore;
    out = bytes;
    return true;
}

// Resolves reference bytes; `cached` answers them when they are the ones last seen.
bool readPixels(const QByteArray &reference, IDocument *doc, const PixelReference &cache,
                const QImage &cached, QImage &out)
{
    out = QImage();
    if (reference.isEmpty())
        return true;
    if (reference == cache.bytes && cache.documentGuid == storeOf(reference, doc) && !cached.isNull()) {
        out = cached;
        return true;
    }
    QDataStream in(reference);
    prepared(in);
    quint8 form = 0;
    in >> form;
    if (form == PIXELS_EMBEDDED) {
        QByteArray png;
        if (!BoundedStream::readBytes(in, png) || !in.atEnd())
            return fail("embedded pixels are damaged");
        return decodePng(png, out);
    }
    if (form != PIXELS_IN_STORE)
        return fail("unknown pixel form");
    QString key;
    if (!BoundedStream::readString(in, key) || !in.atEnd())
        return fail("store reference is damaged");
    if (!doc)
        return fail("pixels are in a document's image store but the picture has no document");
    // The store checks the key's form and the picture's size before decoding.
    QDataStream keyStream(reference.mid(1));
    prepared(keyStream);
    return (doc->exchangeImage(keyStream, out, false) && !out.isNull())
        || fail("the document's image store has no such picture");
}

struct ImageRecord
{
    QByteArray sourceRef;
    QByteArray currentRef;
    QVariantMap details;
    QImage source;
    QImage current;
};

bool readRecord(QDataStream &in, ImageRecord &record)
{
    quint16 version = 0;
    in >> version;
    if (in.status() != QDataStream::Ok || version != kImageRecordVersion)
        return fail("unknown version");
    if (!BoundedStream::readBytes(in, record.sourceRef)
        || !BoundedStream::readBytes(in, record.currentRef)
        || !BoundedStream::readVariantMap(in, record.details))
        return fail("truncated or damaged");
    const auto typed = [&](const QString &key, int type) {
        return !record.details.contains(key) || int(record.details.value(key).userType()) == type;
    };
    if (!typed(Detail::Format, QMetaType::QString) || !typed(Detail::Path, QMetaType::QString)
        || !typed(Detail::Icc, QMetaType::QByteArray) || !typed(Detail::Cmyk, QMetaType::Bool))
        return fail("source details of the wrong type");
    return true;
}

} // namespace

bool CImageObject::save(QDataStream &stream)
{
    if (!SaveBaseData(stream))
        return false;
    IDocument *doc = getDocument();
    QByteArray sourceRef;
    QByteArray currentRef;
    if (!writePixels(d->source, doc, d->sourceRef, sourceRef))
        return false;
    if (!d->currentIsSource && !writePixels(d->current, doc, d->currentRef, currentRef))
        return false;
    QVariantMap details = d->unknownDetails;
    if (!d->sourceFormat.isEmpty())
        details.insert(Detail::Format, d->sourceFormat);
    if (!d->sourcePath.isEmpty())
        details.insert(Detail::Path, d->sourcePath);
    const QByteArray icc = d->source.getIccProfile();
    if (!icc.isEmpty())
        details.insert(Detail::Icc, icc);
    if (d->source.isCmyk())
        details.insert(Detail::Cmyk, true);
    stream << kImageRecordVersion << sourceRef << currentRef << details;
    return stream.status() == QDataStream::Ok;
}

bool CImageObject::load(QDataStream &stream)
{
    QIODevice *device = stream.device();
    if (!device || device->isSequential())
        return fail("needs a seekable stream");
    // The picture's part follows the base data: read and check it first.
    const qint64 start = device->pos();
    quint16 baseVersion = 0;
    QByteArray baseData;
    stream >> baseVersion;
    if (!BoundedStream::readBytes(stream, baseData))
        return fail("base data is damaged");
    ImageRecord record;
    if (!readRecord(stream, record))
        return false;
    IDocument *doc = getDocument();
    if (!readPixels(record.sourceRef, doc, d->sourceRef, d->source, record.source))
        return false;
    if (record.currentRef.isEmpty())
        record.current = record.source;
    else if (!readPixels(record.currentRef, doc, d->currentRef, d->current, record.current))
        return false;
    const qint64 end = device->pos();
    device->seek(start);
    if (!LoadBaseData(stream))
        return false;
    device->seek(end);

    QImageEx source(record.source);
    // The layer record of an import stays with the pixels it came with.
    if (PsdLayerData *layer = d->source.getPsdLayerData(); layer && record.sourceRef == d->sourceRef.bytes)
        source.setPsdLayerData(new PsdLayerData(*layer));
    source.setIccProfile(record.details.take(Detail::Icc).toByteArray());
    source.setCmyk(record.details.take(Detail::Cmyk).toBool());
    source.setExifData(m_objectData.exifData);
    d->source = source;
    d->current = record.current;
    d->currentIsSource = record.currentRef.isEmpty();
    d->sourceFormat = record.details.take(Detail::Format).toString();
    d->sourcePath = record.details.take(Detail::Path).toString();
    d->unknownDetails = record.details;
    d->sourceRef.bytes = record.sourceRef;
    d->sourceRef.documentGuid = storeOf(record.sourceRef, doc);
    d->currentRef.bytes = record.currentRef;
    d->currentRef.documentGuid = storeOf(record.currentRef, doc);

    updateAfterObjRectChanged(this, true);
    setAfterLoad(true);
    return true;
}

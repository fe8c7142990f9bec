// CImageObject: its record. Everything is read and checked before anything is
// applied, so a damaged record leaves the object as it was (and the loader
// keeps the record in a placeholder).

#include "kvobjects/ImageObject.h"

#include "ImageObject_p.h"

#include <framework/BoundedStream.h>
#include <framework/DocumentPictures.h>
#include <framework/IDocument.h>

#include <QBuffer>
#include <QDataStream>
#include <QImageReader>
#include <QImageWriter>
#include <QLoggingCategory>

#include <typeinfo>
#include <utility>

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

// The identity of the document's image store (it outlives changes of the document's GUID); "" for none.
QString storeIdOf(IDocument *doc)
{
    CDocumentPictures *pictures = doc ? CDocumentPictures::of(doc) : nullptr;
    return pictures ? pictures->storeId() : QString();
}

// The store a reference points into: the document's for a store key, none for embedded pixels.
QString storeOf(const QByteArray &reference, IDocument *doc)
{
    return doc && !reference.isEmpty() && quint8(reference.at(0)) == PIXELS_IN_STORE ? storeIdOf(doc)
                                                                                     : QString();
}

// The reference bytes of a picture; empty for none. `png`, when given, are the
// bytes the pixels were decoded from unchanged: the store keeps them as they are.
bool writePixels(const QImage &image, IDocument *doc, PixelReference &cache, QByteArray &out,
                 const QByteArray &png = QByteArray())
{
    out.clear();
    // Unchanged pixels go out as they came in: no encoding, and the record of an
    // object that was only loaded is saved byte for byte as it was read (also
    // while its pixels are still being decoded, or when they did not decode).
    const QString wantedStore = storeIdOf(doc);
    if (!cache.bytes.isEmpty() && cache.documentGuid == wantedStore) {
        out = cache.bytes;
        return true;
    }
    if (image.isNull())
        return true;
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    prepared(stream);
    if (doc) {
        CDocumentPictures *pictures = CDocumentPictures::of(doc);
        const QString key = pictures ? pictures->addPicture(image, png) : QString();
        if (key.isEmpty())
            return fail("the document's image store refused the picture");
        stream << quint8(PIXELS_IN_STORE) << key;
    } else {
        const QByteArray encoded = png.isEmpty() ? pngBytes(image) : png;
        if (encoded.isEmpty())
            return fail("picture does not encode");
        stream << quint8(PIXELS_EMBEDDED) << encoded;
    }
    if (stream.status() != QDataStream::Ok)
        return false;
    cache.bytes = bytes;
    cache.documentGuid = wantedStore;
    out = bytes;
    return true;
}

// Resolves reference bytes. A picture of the document's store that must be
// decoded is only checked by its header here: `wait` receives its key and
// size, and the pixels come later. `cached` and `cachedWait` answer when the
// bytes are the ones last seen.
bool readPixels(const QByteArray &reference, IDocument *doc, const PixelReference &cache, const QImage &cached,
                const AwaitedPixels &cachedWait, QImage &out, AwaitedPixels &wait)
{
    out = QImage();
    wait = AwaitedPixels();
    if (reference.isEmpty())
        return true;
    if (reference == cache.bytes && cache.documentGuid == storeOf(reference, doc)) {
        if (!cached.isNull()) {
            out = cached;
            return true;
        }
        if (cachedWait.standsIn()) {
            wait = cachedWait;
            return true;
        }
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
    CDocumentPictures *pictures = CDocumentPictures::of(doc);
    if (!pictures)
        return fail("the document has no image store");
    // Pixels held undecoded (added in this session) are taken at once.
    if (pictures->atHand(key, out))
        return true;
    // The store checks the key's form, that it is PNG and its header's size (charged to the budget).
    QSize size;
    if (!pictures->admit(key, size))
        return fail("the document's image store has no such picture");
    if (BoundedStream::pictureBytes(size) > CImageObject::kMaxPixelBytes)
        return fail("picture is larger than 2^31 bytes of pixels");
    wait.key = key;
    wait.size = size;
    return true;
}

struct ImageRecord
{
    QByteArray sourceRef;
    QByteArray currentRef;
    QVariantMap details;
    QImage source;
    QImage current;
    AwaitedPixels sourceWait;
    AwaitedPixels currentWait;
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
    // Pixels still to come go out as their reference when it fits where they
    // are written; anywhere else they are needed now.
    const QString wantedStore = storeIdOf(doc);
    if ((d->sourceWait.waiting() && d->sourceRef.documentGuid != wantedStore)
        || (!d->currentIsSource && d->currentWait.waiting() && d->currentRef.documentGuid != wantedStore))
        needPixels();
    QByteArray sourceRef;
    QByteArray currentRef;
    if (!writePixels(d->source, doc, d->sourceRef, sourceRef, d->sourcePng))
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
    if (!readPixels(record.sourceRef, doc, d->sourceRef, d->source, d->sourceWait, record.source, record.sourceWait))
        return false;
    if (record.currentRef.isEmpty())
        record.current = record.source;
    else if (!readPixels(record.currentRef, doc, d->currentRef, d->currentIsSource ? QImage() : d->current,
                         d->currentIsSource ? AwaitedPixels() : d->currentWait, record.current, record.currentWait))
        return false;
    const qint64 end = device->pos();
    device->seek(start);
    if (!LoadBaseData(stream))
        return false;
    device->seek(end);

    const bool sameSource = record.sourceRef == d->sourceRef.bytes;
    QImageEx source(record.source);
    // The layer record of an import stays with the pixels it came with.
    if (PsdLayerData *layer = d->source.getPsdLayerData(); layer && sameSource)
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
    if (!sameSource)
        d->sourcePng.clear();
    d->sourceWait = record.sourceWait;
    d->currentWait = d->currentIsSource ? AwaitedPixels() : record.currentWait;
    registerWaits();

    updateAfterObjRectChanged(this, true);
    setAfterLoad(true);
    return true;
}

CBaseObject *CImageObject::copyAsRecorded()
{
    // A kind built on this one may hold more than the picture's record.
    if (typeid(*this) != typeid(CImageObject) || d->waiting())
        return nullptr;
    // The record carries the references written last, for this document only;
    // pixels not written for it yet are written as save() writes them.
    IDocument *doc = getDocument();
    const QString store = storeIdOf(doc);
    const auto written = [&store](const QImage &image, const PixelReference &ref) {
        return image.isNull() ? ref.bytes.isEmpty() : !ref.bytes.isEmpty() && ref.documentGuid == store;
    };
    const auto write = [&](const QImage &image, PixelReference &ref, const QByteArray &png) {
        if (written(image, ref))
            return true;
        // A reference without pixels (they did not decode) is left to the record.
        QByteArray bytes;
        return !image.isNull() && writePixels(image, doc, ref, bytes, png) && written(image, ref);
    };
    if (!write(d->source, d->sourceRef, d->sourcePng)
        || (!d->currentIsSource && !write(d->current, d->currentRef, QByteArray())))
        return nullptr;
    auto *copy = new CImageObject(GetSubType(), Copying{});
    copy->setBelongPage(getBelongPage());
    if (!copy->copyBaseDataFrom(*this)) {
        copy->Release();
        return nullptr;
    }
    Private &c = *copy->d;
    // As load() takes the record: the pixels with the extras the details carry,
    // the layer record left behind, the current pixels the source when they are.
    // The copy's picture is new, without extras: the pixels and the extras
    // are set on it where it lies, no other picture made for them.
    static_cast<QImage &>(c.source) = static_cast<const QImage &>(d->source);
    c.source.setIccProfile(d->source.getIccProfile());
    c.source.setCmyk(d->source.isCmyk());
    c.source.setExifData(copy->m_objectData.exifData);
    c.currentIsSource = d->currentIsSource;
    c.current = d->currentIsSource ? static_cast<const QImage &>(d->source) : d->current;
    c.sourceFormat = d->sourceFormat;
    c.sourcePath = d->sourcePath;
    c.unknownDetails = d->unknownDetails;
    c.sourceRef = d->sourceRef;
    c.currentRef = d->currentIsSource ? PixelReference() : d->currentRef;
    copy->registerWaits();
    copy->updateAfterObjRectChanged(copy, true);
    copy->setAfterLoad(true);
    return copy;
}

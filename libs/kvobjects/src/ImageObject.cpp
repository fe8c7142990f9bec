// CImageObject: creation, content, painting and the picture queries.

#include "kvobjects/ImageObject.h"

#include "ExifBlock.h"
#include "ImageHistogram.h"
#include "ImageObject_p.h"
#include "kvobjects/KvObjectRegistry.h"

#include <framework/BoundedStream.h>
#include <framework/IDocument.h>
#include <framework/IKvPage.h>
#include <framework/ILocalize.h>
#include <framework/ObjectTypes.h>

#include <QColorSpace>
#include <QDataStream>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QPainter>

#include <algorithm>

namespace {

// EXIF sits in the first segments of a file; reading further gains nothing.
constexpr qint64 kMetadataHeadBytes = 4 << 20;
// PNG files up to this size are kept whole for the next save.
constexpr qint64 kMaxKeptPngBytes = qint64(256) << 20;

// Room in bytes for one 256-level histogram of qint32 counts, 256 * 4 = 1024; getImageByName
// refuses a smaller caller buffer.
constexpr int kHistogramBytes = ImageHistogram::kLevels * int(sizeof(qint32));
// One qint32 more than the histogram, 1024 + 4 = 1028, because the threshold is stored right
// behind the last count.
constexpr int kDivideValueBytes = kHistogramBytes + int(sizeof(qint32));

CKVRootObject *createImageObject(const KvObjectRequest &request)
{
    auto *obj = new CImageObject(request.kind, request.isNew);
    obj->setBelongPage(request.page);
    return obj;
}

const KvObjectRegistration registration(OT_IMAGE, &createImageObject);

} // namespace

namespace ImagePixels {

// The validity test comes first because a reader that cannot tell its size reports an invalid one,
// which is refused here too. The object's own byte limit is then checked before admitPicture is
// asked.
bool acceptableSize(const QSize &size)
{
    return size.isValid() && BoundedStream::pictureBytes(size) <= CImageObject::kMaxPixelBytes
        && BoundedStream::admitPicture(size);
}

} // namespace ImagePixels

CImageObject::CImageObject(int kind, bool isNew) : CBaseObject(kind, isNew), d(new Private(this))
{
    init();
}

CImageObject::CImageObject(int kind, Copying copying) : CBaseObject(copying, kind, true), d(new Private(this))
{
    init();
}

void CImageObject::init()
{
    setObjectType(OT_IMAGE);
    m_strObjName = QStringLiteral("Image Object");
}

CImageObject::~CImageObject()
{
    // Must come first: it raises the stop flag and then takes the effects mutex, so a computation
    // on another thread has let go of the private data before that is destroyed.
    stopImageEffects();
    d->leavePainter();
    // registerWaits handed out the raw private pointer as receiver, so the requests have to be
    // withdrawn before it dies.
    if (d->pictures)
        d->pictures->forget(getObjectKey());
}

// Settles whichever waits carry this key. An emptied key means the wait is over; a damaged arrival
// keeps the old pixels and only sets the flag that the painting code looks at.
void CImageObject::Private::pictureArrived(const QString &key, const QImage &image, bool damaged)
{
    bool arrived = false;
    if (sourceWait.key == key) {
        sourceWait.key.clear();
        sourceWait.damaged = damaged;
        if (!damaged) {
            // The extras read with the record stay with the pixels.
            QImageEx pixels = source;
            // Assigning through the QImage base replaces the pixel part alone and leaves the
            // members that QImageEx adds.
            static_cast<QImage &>(pixels) = image;
            source = pixels;
        }
        // While the current pixels are the source they follow it here, so the second wait is not
        // consulted.
        if (currentIsSource)
            current = source;
        arrived = true;
    }
    // Not an else branch: source and current may wait for the same key, and one arrival then
    // settles both.
    if (!currentIsSource && currentWait.key == key) {
        currentWait.key.clear();
        currentWait.damaged = damaged;
        if (!damaged)
            current = image;
        arrived = true;
    }
    if (arrived)
        q->update();
}

// Starts the requests afresh: earlier ones are withdrawn, then each open wait is asked for under
// the object's key. The pictures pointer stays null when nothing is awaited or the document offers
// none, so callers must test it.
void CImageObject::registerWaits()
{
    if (d->pictures)
        d->pictures->forget(getObjectKey());
    d->pictures = nullptr;
    if (!d->waiting())
        return;
    const QString objectKey = getObjectKey();
    IDocument *doc = getDocument();
    d->pictures = CDocumentPictures::of(doc);
    if (!d->pictures)
        return;
    IKvPage *page = getBelongPage();
    const QString pageGuid = page ? page->getGuid() : QString();
    for (const AwaitedPixels *wait : {&d->sourceWait, &d->currentWait}) {
        if (wait->waiting())
            d->pictures->request(wait->key, objectKey, pageGuid, d.get());
    }
}

// Returns with no wait open: the pixels have arrived, or the wait is marked damaged. The first
// round uses the existing requests, the second registers them anew, and what is still missing
// after that is given up. Methods that read the pixels call this first.
void CImageObject::needPixels()
{
    if (!d->waiting())
        return;
    for (int attempt = 0; attempt < 2 && d->waiting(); ++attempt) {
        if (attempt > 0)
            registerWaits(); // waits lost (a move between documents): asked for again
        if (!d->pictures)
            break;
        // The list holds copies of the keys, so a pictureArrived that empties a wait's key does
        // not change the string being awaited. The pointer is tested again on each pass.
        for (const QString &key : {d->sourceWait.key, d->currentWait.key}) {
            if (!key.isEmpty() && d->pictures)
                d->pictures->await(key);
        }
    }
    // Nothing can bring them any more (the document is gone).
    for (AwaitedPixels *wait : {&d->sourceWait, &d->currentWait}) {
        if (wait->waiting()) {
            wait->key.clear();
            wait->damaged = true;
        }
    }
}

QImageEx CImageObject::sourceImage() const
{
    // Filling in awaited pixels changes the private state, hence the cast in a const getter.
    const_cast<CImageObject *>(this)->needPixels();
    return d->source;
}

QString CImageObject::sourceFormat() const
{
    return d->sourceFormat;
}

QString CImageObject::sourcePath() const
{
    return d->sourcePath;
}

QString CImageObject::getLocalDisplayInfo(const QString &key, ILocalize *localize)
{
    if (key != QLatin1String("typename"))
        return CBaseObject::getLocalDisplayInfo(key, localize);
    // The English word serves both as the lookup key and as the fallback text, and is returned as
    // it is without a localizer.
    const QString name = QStringLiteral("Picture");
    return localize ? localize->getString(name, name) : name;
}

// Like getImageSize, asks for the shown size without calling needPixels, so a layout query does
// not force the pixels in.
bool CImageObject::isEmpty()
{
    return d->shownSize().isEmpty();
}

QSize CImageObject::getImageSize()
{
    return d->shownSize();
}

// Awaited and damaged pixels are dealt with first, then the warps, and only then the plain picture
// or its preview. The order matters because the later steps expect real pixels.
void CImageObject::OnQPainterDraw(QPainter *painter)
{
    if (!painter || m_objRect.isEmpty())
        return;
    if (d->waiting()) {
        if (isPaintIntoImage()) {
            // A render shows the real pixels.
            needPixels();
        } else if (d->pictures) {
            // A view shows a stand-in now and the picture when it arrives.
            for (const QString &key : {d->sourceWait.key, d->currentWait.key}) {
                if (!key.isEmpty())
                    d->pictures->prioritise(key);
            }
        }
    }
    // Reached by views only: a render has closed its waits through needPixels just above.
    if (d->shownWait().waiting()) {
        painter->fillRect(m_objRect, QColor(128, 128, 128, 48));
        return;
    }
    // A hatched box marks pixels that could not be had. Renders show it as well, since needPixels
    // may have given up.
    if (d->shownWait().damaged) {
        painter->save();
        painter->setPen(QPen(QColor(128, 128, 128), 0));
        painter->setBrush(QBrush(QColor(128, 128, 128), Qt::BDiagPattern));
        painter->drawRect(m_objRect);
        painter->restore();
        return;
    }
    // A warp that reports true has done the drawing, so neither the plain picture nor the handles
    // below follow.
    if (drawPerspectiveWarp(painter) || drawFreeWarp(painter))
        return;
    // A previewed effect is shown in place of the pixels.
    const QImage &shown = d->effects.shownPreview.isNull() ? d->current : d->effects.shownPreview;
    if (shown.isNull())
        return;
    painter->save();
    // Smoothing is needed only when the rectangle and the pixels differ in size, as with 800 x 600
    // pixels in a 400 x 300 rectangle; at equal sizes the pixels are drawn unfiltered.
    painter->setRenderHint(QPainter::SmoothPixmapTransform, m_objRect.size() != QSizeF(shown.size()));
    d->drawShown(painter, shown, m_objRect, m_bMirror, m_bFlip);
    painter->restore();
    // Handles and control points are editing aids and must not end up in a rendered picture.
    if (!isPaintIntoImage()) {
        releasePageClip(painter);
        drawEffectHandles(painter);
        drawControlPoints(painter);
    }
}

bool CImageObject::GetSpecialProperty(int id, QDataStream &stream)
{
    if (id == SP_ACCEPTS_PIXEL_PAINT) {
        stream << true;
        return stream.status() == QDataStream::Ok;
    }
    if (id == SP_IMAGE_PERSPECTIVE_UNDO_REDO || id == SP_IMAGE_PERSPECTIVE_CAN_ADVANCE)
        return getPerspectiveProperty(id, stream);
    return CBaseObject::GetSpecialProperty(id, stream);
}

// --- content -------------------------------------------------------------------------------

bool CImageObject::loadFromImage(const QImage &image)
{
    // Refused before anything is touched, so a failed load leaves the object as it was.
    if (image.isNull())
        return false;
    // Open requests end before the new pixels go in; a picture still on its way must not replace
    // them.
    if (d->pictures)
        d->pictures->forget(getObjectKey());
    d->pictures = nullptr;
    d->sourceWait = AwaitedPixels();
    d->currentWait = AwaitedPixels();
    // The kept bytes, format and path describe the replaced picture. loadFromFile sets them again
    // after this method returns.
    d->sourcePng.clear();
    // A QImageEx handed on as its base keeps its extras.
    if (const auto *extended = dynamic_cast<const QImageEx *>(&image))
        d->source = *extended;
    else
        d->source = QImageEx(image);
    // QImage shares its data until one side is written to, so this costs no second copy of the
    // pixels.
    d->current = d->source;
    d->currentIsSource = true;
    d->sourceFormat.clear();
    d->sourcePath.clear();
    d->sourceRef.clear();
    d->currentRef.clear();
    // Its store key is worked out on a worker meanwhile, ready for a save.
    ImageKeys::prefetch(d->source);
    m_objectData.exifData = d->source.getExifData();
    m_objectData.exifDataSize = m_objectData.exifData.size();
    // A picture is complete once it has pixels: it is never drawn by a creation drag.
    m_bCreateFinished = true;
    // The graphics scene has to be told before the rectangle changes, or its index keeps the old
    // bounds.
    prepareGeometryChange();
    // One object unit per pixel, starting at the origin: an 800 x 600 picture gets the rectangle
    // (0, 0, 800, 600).
    m_objRect = QRectF(QPointF(0, 0), QSizeF(d->current.size()));
    updateAfterObjRectChanged(this, true);
    return true;
}

// Reads the raw head for the metadata, checks the size, decodes, and hands the result to
// loadFromImage. Every failure returns before that call changes the object.
bool CImageObject::loadFromFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // By the file's own size: read(n) reserves all n bytes before it reads.
    const QByteArray head = file.read(std::min(file.size(), kMetadataHeadBytes));
    // A PNG file's own bytes are kept when its pixels are taken unchanged, so a
    // save stores them instead of encoding the pixels again.
    QByteArray whole;
    // The head is reused, not read twice: a 3 MiB PNG is complete in it, while a 10 MiB one adds
    // the remaining 6 MiB to the first 4.
    if (head.startsWith(QByteArray("\x89PNG\r\n\x1a\n", 8)) && file.size() <= kMaxKeptPngBytes)
        whole = head.size() == file.size() ? head : head + file.readAll();
    file.close();

    QImageReader reader(path);
    // Turns the pixels upright while decoding, which is why the EXIF orientation is adjusted
    // below.
    reader.setAutoTransform(true);
    // The reader takes this size from the file's header, so an oversized picture is refused before
    // memory for its pixels is allocated.
    if (!ImagePixels::acceptableSize(reader.size()))
        return false;
    const QString format = QString::fromLatin1(reader.format());
    QImageEx picture(reader.read());
    if (picture.isNull())
        return false;
    QByteArray exif = ExifBlock::extract(head);
    // The pixels are already turned; with the old orientation kept, a program honouring it would
    // turn them a second time.
    if (reader.transformation() != QImageIOHandler::TransformationNone)
        exif = ExifBlock::withUprightOrientation(exif);
    picture.setExifData(exif);
    if (picture.colorSpace().isValid())
        picture.setIccProfile(picture.colorSpace().iccProfile());
    // Has to run before the three members below are set, because it clears them.
    if (!loadFromImage(picture))
        return false;
    // The file's bytes may stand for the pixels only if the decoder really read a PNG, nothing was
    // turned, and the byte count still matches the file on disk.
    if (format == QLatin1String("png") && reader.transformation() == QImageIOHandler::TransformationNone
        && whole.size() == QFileInfo(path).size())
        d->sourcePng = whole;
    d->sourceFormat = format;
    d->sourcePath = QFileInfo(path).absoluteFilePath();
    return true;
}

// --- pictures ------------------------------------------------------------------------------

QImage CImageObject::getImage()
{
    needPixels();
    return d->current;
}

// What out and outSize mean depends on the name: a byte count for the histogram and threshold
// queries, a number of rows for the colour-space query. Unsuitable buffers give a null image, and
// unknown names go to the base class.
QImage CImageObject::getImageByName(const QString &name, void *out, int outSize)
{
    needPixels();
    if (name == QLatin1String("original") || name == QLatin1String("original_image"))
        return d->source;
    if (name == QLatin1String("original_no_property"))
        return d->current;
    if (name == QLatin1String("original_histogram")) {
        if (!out || outSize < kHistogramBytes || d->source.isNull())
            return QImage();
        auto *counts = static_cast<qint32 *>(out);
        ImageHistogram::luminance(d->source, counts);
        return ImageHistogram::countsImage(counts);
    }
    if (name == QLatin1String("original_calDivideValue")) {
        if (!out || outSize < kDivideValueBytes || d->source.isNull())
            return QImage();
        auto *counts = static_cast<qint32 *>(out);
        ImageHistogram::luminance(d->source, counts);
        // Index 256 is the slot behind the histogram that the larger size check has paid for.
        counts[ImageHistogram::kLevels] = ImageHistogram::otsuThreshold(counts);
        return ImageHistogram::luminanceImage(d->source);
    }
    if (name == QLatin1String("original_histogram_by_colorspace")) {
        // `outSize` is the channel count: composite + R, G, B, or composite + C, M, Y, K.
        if (!out || (outSize != 4 && outSize != 5) || d->source.isNull())
            return QImage();
        // The caller must supply outSize rows of 256 counts, 4096 bytes for four rows or 5120 for
        // five; only the row count can be checked here.
        ImageHistogram::channels(d->source, static_cast<qint32(*)[ImageHistogram::kLevels]>(out),
                                 outSize == 5);
        return d->source;
    }
    return CBaseObject::getImageByName(name, out, outSize);
}

QImage CImageObject::getImageBySpecialProperty(QImage &out, int w, int h, bool keepAspect, int id,
                                               const QByteArray &bytes)
{
    // Handled before needPixels because the thumbnail code may run on another thread, where it
    // declines instead of waiting.
    if (id == SP_IMAGE_EFFECT) {
        out = imageEffectThumbnail(w, h, keepAspect, bytes);
        return out;
    }
    needPixels();
    // Id 0 with no command: the unprocessed picture fitted into w x h.
    if (id != 0 || !bytes.isEmpty() || w <= 0 || h <= 0 || d->current.isNull())
        return CBaseObject::getImageBySpecialProperty(out, w, h, keepAspect, id, bytes);
    // With the aspect kept, a 400 x 200 picture asked for at 100 x 100 becomes 100 x 50; otherwise
    // it is stretched to 100 x 100.
    out = d->current.scaled(w, h, keepAspect ? Qt::KeepAspectRatio : Qt::IgnoreAspectRatio,
                            Qt::SmoothTransformation);
    return out;
}

bool CImageObject::getPreviewImage(QImage &out, int w, int h, bool keepAspect, int flags)
{
    needPixels();
    // Cleared up front, so a false result leaves no old picture with the caller.
    out = QImage();
    if (w <= 0 || h <= 0 || d->current.isNull())
        return false;
    // The picture as shown: the object's size decides the aspect, not the pixels'.
    QSizeF shown = m_objRect.isEmpty() ? QSizeF(d->current.size()) : m_objRect.size();
    shown.scale(QSizeF(w, h), keepAspect ? Qt::KeepAspectRatio : Qt::IgnoreAspectRatio);
    // At least one pixel per side is kept: an object of 1000 x 2 fitted into 100 x 100 gives 100 x
    // 0.2, whose height would round to 0 and yield a null image. Mirroring follows the scaling, so
    // it works on the small copy.
    out = d->current
              .scaled(shown.toSize().expandedTo(QSize(1, 1)), Qt::IgnoreAspectRatio,
                      Qt::SmoothTransformation)
              .mirrored(m_bMirror, m_bFlip);
    return !out.isNull();
}

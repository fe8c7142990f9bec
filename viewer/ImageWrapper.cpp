/*
 * Keeps recently used pictures decoded in one list, with the latest requested at the front and a
 * pre-read one behind it. Cache::request looks a record up by its key or gets a new or recycled
 * one, and a Runnable on the global thread pool fills it through load and decode and then marks it
 * ready. The list itself has no lock, so the Cache functions must not run in several threads at
 * once. Only the ready flag is shared under a lock, and a record has to be waited for before it is
 * reused or deleted.
 */
#include "viewer/ImageWrapper.h"

#include "util/KVLog.h"
#include "viewer/Config.h"
#include "viewer/ExifReader.h"

#include <framework/IFramework.h>
#include <qimageex/QImageEx.h>
#include <zopsdutil/ZoPsdParser.h>

#include <QDateTime>
#include <QFileInfo>
#include <QImageReader>
#include <QMovie>
#include <QMutexLocker>
#include <QPainter>
#include <QSvgRenderer>
#include <QThreadPool>

#include <numeric>

namespace {

QList<ImageWrapper *> &recordList()
{
    static QList<ImageWrapper *> list;
    return list;
}

int &cacheValueRef()
{
    static int value = 0;
    return value;
}

bool preReadingOn()
{
    return Config::instance()->preReading();
}

bool isNativeSuffix(const QString &suffix)
{
    // The comparison is case-sensitive, so the suffix must come in lower case, as decode passes
    // it.
    static const QStringList native = {QStringLiteral("qwd"), QStringLiteral("qwt"), QStringLiteral("qvd"),
                                       QStringLiteral("qvt"), QStringLiteral("zqd"), QStringLiteral("zqt")};
    return native.contains(suffix);
}

} // namespace

// ---- Cache ----

ImageWrapper *Cache::takeImage(quint32 key)
{
    // The record found is taken out of the list, not just looked up, so that request can put it
    // back at its new place. The caller must insert it again or own it.
    QList<ImageWrapper *> &list = recordList();
    for (int i = 0; i < list.size(); ++i) {
        if (list.at(i)->key() == key)
            return list.takeAt(i);
    }
    return nullptr;
}

// Moves a known record to the given position or starts loading a new one there. A record found may
// still be loading, so neither way promises a picture on return. Positions past the end are cut: a
// pre-read into an empty list, asked for at 1, lands at 0.
ImageWrapper *Cache::request(const QString &path, int position)
{
    const quint32 key = path.isEmpty() ? 0 : getFileKey(path);
    QList<ImageWrapper *> &list = recordList();
    if (ImageWrapper *found = takeImage(key)) {
        list.insert(std::min(position, int(list.size())), found);
        return found;
    }
    ImageWrapper *record = createImage();
    // The key is set before the loading starts, so a second request for the same path finds this
    // record instead of loading the file twice.
    record->setKey(key);
    list.insert(std::min(position, int(list.size())), record);
    if (key != 0)
        QThreadPool::globalInstance()->start(new Runnable(record, path));
    else
        record->markReady();
    return record;
}

ImageWrapper *Cache::getImage(const QString &path)
{
    return request(path, 0);
}

void Cache::preReading(const QString &path)
{
    if (!preReadingOn())
        return;
    request(path, 1);
}

ImageWrapper *Cache::createImage()
{
    QList<ImageWrapper *> &list = recordList();
    // n is the last index the capacity allows. With a cache value of 2 and pre-reading on, n is 3:
    // a list of three records gets a fourth, while a list of four gives up the one at index 3. A
    // pointer kept to a recycled record will show another picture later.
    const int n = cacheValueRef() + (preReadingOn() ? 1 : 0);
    if (list.size() < n + 1)
        return new ImageWrapper;
    ImageWrapper *record = list.at(n);
    // A worker may still be writing to the record, so it has to finish before the record is used
    // for another path.
    record->waitReady();
    list.removeAt(n);
    record->clearReady();
    record->setKey(0);
    return record;
}

int Cache::capacity()
{
    // One record for the current picture is always counted, even with a cache value of 0.
    return cacheValueRef() + 1 + (preReadingOn() ? 1 : 0);
}

int Cache::cacheValue()
{
    return cacheValueRef();
}

QList<ImageWrapper *> Cache::records()
{
    return recordList();
}

void Cache::setCacheValue(int value)
{
    if (value < 0 || value == cacheValueRef())
        return;
    cacheValueRef() = value;
    // A smaller value takes effect at once; a larger one only lets the list grow with later
    // requests.
    trimCache();
}

void Cache::trimCache()
{
    QList<ImageWrapper *> &list = recordList();
    // Records go from the end, where those not requested for longest have moved.
    while (list.size() > capacity()) {
        ImageWrapper *last = list.last();
        last->waitReady();
        list.removeLast();
        delete last;
    }
}

void Cache::freeCache()
{
    // Queued runnables hold plain pointers to the records, so the pool must be done before any is
    // deleted. This waits for every task of the global pool, not only for picture loading.
    QThreadPool::globalInstance()->waitForDone();
    QList<ImageWrapper *> &list = recordList();
    for (ImageWrapper *record : qAsConst(list)) {
        record->waitReady();
        delete record;
    }
    list.clear();
}

// ---- Runnable ----

// The third argument is kept for the callers' sake; decoding needs no more than the path.
Runnable::Runnable(ImageWrapper *record, const QString &path, int)
    : m_record(record), m_path(path)
{
    // The pool deletes the runnable after run(), so callers start it and forget it.
    setAutoDelete(true);
}

void Runnable::run()
{
    m_record->load(m_path);
    // This must come last: once the record is ready, another thread may delete it.
    m_record->markReady();
}

// ---- ImageWrapper ----

ImageWrapper::ImageWrapper() : m_exif(new ExifReader) {}

ImageWrapper::~ImageWrapper()
{
    releaseAnimation();
}

void ImageWrapper::waitReady() const
{
    // Always through the lock: a record may be deleted as soon as this returns,
    // so the worker must be out of markReady by then.
    QMutexLocker lock(&m_readyLock);
    // The loop is needed because a condition can wake without the flag being set. wait() gives up
    // the lock while sleeping, which lets markReady in.
    while (!isReady())
        m_readyCondition.wait(&m_readyLock);
}

void ImageWrapper::markReady()
{
    // Setting the flag under the lock closes the gap between a waiter's test and its sleep, in
    // which the wake-up would be lost.
    QMutexLocker lock(&m_readyLock);
    m_ready.store(true, std::memory_order_release);
    m_readyCondition.wakeAll();
}

// Picks the reader by suffix for the native, Photoshop and EPS files and by content for the rest.
// Besides returning the picture it sets the format, frame count, animation flags and icon index;
// load resets the flags and the icon index beforehand.
QImage ImageWrapper::decode(const QString &path)
{
    const QFileInfo info(path);
    const QString suffix = info.suffix().toLower();
    QImage picture;
    if (isNativeSuffix(suffix)) {
        // The preview picture stays in memory: nothing is written to the shared tmp folder.
        getBrumellePreviewImage(picture, path);
        m_format = suffix;
        m_frameCount = picture.isNull() ? 0 : 1;
        return picture;
    }
    if (suffix == QLatin1String("psd") || suffix == QLatin1String("psb")) {
        CZoPsdParser parser;
        QImageEx composite;
        // If the file cannot be opened, the composite stays null and the frame count becomes 0.
        if (parser.openPsd(path)) {
            parser.readCompositImage(composite);
            parser.closePsd();
        }
        picture = composite;
        m_format = suffix;
        m_frameCount = picture.isNull() ? 0 : 1;
        return picture;
    }
    if (suffix == QLatin1String("eps")) {
        // The "eps" plug-in takes its settings as scaled sizes: resolution, colour model, anti-aliasing.
        QImageReader reader(path, "eps");
        // The reader passes a scaled size on only when it reads, so each setting needs a read of
        // its own. The first two results are dropped and the third is kept.
        QImage dropped;
        reader.setScaledSize(QSize(3, 300));
        reader.read(&dropped);
        reader.setScaledSize(QSize(4, 1));
        reader.read(&dropped);
        reader.setScaledSize(QSize(5, 2));
        reader.read(&picture);
        m_format = QStringLiteral("eps");
        m_frameCount = picture.isNull() ? 0 : 1;
        return picture;
    }

    QImageReader reader(path);
    // A PNG named .jpg is read as PNG, and m_format then says so too.
    reader.setDecideFormatFromContent(true);
    m_format = QString::fromLatin1(reader.format());
    m_frameCount = reader.imageCount();
    // JPEGs are turned by their EXIF orientation here, once; other formats by the reader.
    const bool autoRotate = Config::instance()->autoRotate();
    const bool jpeg = isJpegFormat(m_format);
    reader.setAutoTransform(autoRotate && !jpeg);
    if (m_format == QLatin1String("svg")) {
        m_renderer = new QSvgRenderer(path);
        // A still SVG leaves the flags at 0 and is read by the plain reader below.
        if (m_renderer->animated()) {
            m_animationFlags |= 2;
            picture = QImage(m_renderer->defaultSize(), QImage::Format_ARGB32);
            // A new QImage has undefined contents; without the fill, old memory would show through
            // the transparent parts.
            picture.fill(Qt::transparent);
            QPainter painter(&picture);
            m_renderer->render(&painter);
        }
    } else if ((m_format == QLatin1String("gif") || m_format == QLatin1String("mng")) && m_frameCount != 1) {
        // A frame count of 0, given when the reader cannot tell, is tried as a film too. If the
        // film proves invalid, the plain reader below takes over.
        m_movie = new QMovie(path, reader.format());
        if (m_movie->isValid()) {
            m_animationFlags |= 1;
            if (m_movie->jumpToFrame(0))
                picture = m_movie->currentImage();
        }
    }
    if (m_animationFlags == 0) {
        if (m_format == QLatin1String("ico")) {
            QImage icon;
            int widest = -1;
            int index = 0;
            if (reader.read(&icon)) {
                // Finds the widest picture of the icon file; on a tie the first wins. Widths of
                // 16, 48 and 32 give index 1.
                widest = icon.width();
                for (int i = 1; reader.jumpToNextImage(); ++i) {
                    if (!reader.read(&icon))
                        break;
                    if (icon.width() > widest) {
                        widest = icon.width();
                        index = i;
                    }
                }
            }
            m_iconIndex = index;
            // The scan has moved the reader on, so the file is set anew before jumping to the
            // chosen picture.
            reader.setFileName(QString());
            reader.setFileName(path);
            reader.jumpToImage(index);
        }
        if (!reader.read(&picture))
            picture = QImage();
        if (autoRotate && jpeg && !picture.isNull() && m_exif->load(path)) {
            const int orientation = m_exif->record().orientation;
            // The record's orientation is 0 when the EXIF data gives none, so such pictures stay
            // as they are.
            if (orientation >= 1 && orientation <= 8)
                m_exif->applyOrientation(picture);
        }
    }
    return picture;
}

void ImageWrapper::load(const QString &path)
{
    if (path.isEmpty())
        return;
    // The record may be recycled, so all that belongs to the old file goes first: listeners, the
    // EXIF reader and the cached property text.
    releaseAnimation();
    m_path = path;
    m_exif.reset(new ExifReader);
    m_attribute.clear();
    m_animationFlags = 0;
    m_iconIndex = 0;
    m_picture = decode(path);
    // The film and renderer serve only to get the first picture. A pool thread runs no event loop
    // that could drive their timers, so they are dropped again; the animation flags stay to tell
    // that the file is animated.
    releaseAnimation();
    if (m_picture.isNull()) {
        m_format.clear();
        m_frameCount = 0;
    }
}

QImage ImageWrapper::currentImage() const
{
    // Never waits: a record still loading or without a path gives a null picture.
    if (m_key == 0 || !isReady())
        return QImage();
    // The flag outlives the film, so the pointer is tested as well.
    if ((m_animationFlags & 1) && m_movie)
        return m_movie->currentImage();
    return m_picture;
}

void ImageWrapper::releaseAnimation()
{
    // Cuts off all receivers, so a listener of the old picture hears nothing of the next. As load
    // calls this before and after decoding, connections have to be made once the record is ready.
    disconnect(this, &ImageWrapper::animationUpdated, nullptr, nullptr);
    disconnect(this, &ImageWrapper::frameUpdated, nullptr, nullptr);
    delete m_movie;
    m_movie = nullptr;
    delete m_renderer;
    m_renderer = nullptr;
}

void ImageWrapper::switchAnimationState()
{
    if (m_movie)
        m_movie->setPaused(m_movie->state() == QMovie::Running);
}

void ImageWrapper::setAnimationPaused(bool paused)
{
    if (m_movie)
        m_movie->setPaused(paused);
}

void ImageWrapper::nextAnimationFrame()
{
    if (m_movie) {
        // A running film is only paused by the first call; further calls step it frame by frame.
        if (m_movie->state() == QMovie::Paused)
            m_movie->jumpToNextFrame();
        else
            m_movie->setPaused(true);
        return;
    }
    if (m_format != QLatin1String("ico") || m_frameCount <= 1)
        return;
    QImageReader reader(m_path);
    reader.setDecideFormatFromContent(true);
    reader.jumpToImage(m_iconIndex);
    // Steps through the pictures of an icon file and starts over after the last: with three
    // pictures, index 2 moves to 3, the jump fails and 0 is used.
    ++m_iconIndex;
    if (!reader.jumpToNextImage()) {
        m_iconIndex = 0;
        reader.jumpToImage(0);
    }
    QImage next;
    if (reader.read(&next)) {
        m_picture = next;
        // The cached text names the old picture size. It is cleared before the signal, so that
        // listeners read fresh data.
        m_attribute.clear();
        emit frameUpdated();
    }
}

void ImageWrapper::updateSvgImage()
{
    if (!m_renderer)
        return;
    // The new frame has the size of the old one, so the cached property text remains valid.
    QImage picture(m_picture.size(), QImage::Format_ARGB32);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    m_renderer->render(&painter);
    painter.end();
    m_picture = picture;
    emit animationUpdated();
}

// Builds the property text as HTML and keeps it until load or nextAnimationFrame clears it. Call
// it only on a ready record: an earlier call would store a text without the picture lines.
QString ImageWrapper::attribute()
{
    if (!m_attribute.isEmpty())
        return m_attribute;
    QString text;
    const QFileInfo info(m_path);
    const bool exists = !m_path.isEmpty() && info.exists();
    const QString timeFormat = ExifReader::tr("yyyy-MM-dd, hh:mm:ss");
    if (exists) {
        QDateTime created = info.birthTime();
        // Not every file system records a birth time, so the last change stands in for it.
        if (!created.isValid())
            created = info.lastModified();
        text += ExifReader::tr("File name: %1").arg(info.fileName().toHtmlEscaped());
        text += QStringLiteral("<br>")
              + ExifReader::tr("File size: %1 (%2 bytes)").arg(formatFileSize(info.size())).arg(info.size());
        text += QStringLiteral("<br>") + ExifReader::tr("Created time: %1").arg(created.toString(timeFormat));
    }
    const QImage picture = currentImage();
    if (!picture.isNull()) {
        if (!text.isEmpty())
            text += QStringLiteral("<br>");
        if (!m_format.isEmpty())
            text += ExifReader::tr("Image format: %1").arg(m_format.toHtmlEscaped());
        const int w = picture.width();
        const int h = picture.height();
        // Dividing by the greatest common divisor gives the shortest ratio: 1920 x 1080 has 120
        // and becomes 16:9.
        const int d = std::gcd(w, h);
        const QString ratio = d == 0 ? QStringLiteral("1:1") : QStringLiteral("%1:%2").arg(w / d).arg(h / d);
        text += QStringLiteral("<br>") + ExifReader::tr("Image size: %1 x %2 (%3)").arg(w).arg(h).arg(ratio);
        if (exists && m_frameCount > 1)
            text += QStringLiteral("<br>") + ExifReader::tr("Frame count: %1").arg(m_frameCount);
    }
    if (!picture.isNull() && isJpegFormat(m_format) && m_exif->load(m_path)) {
        const ExifReader &x = *m_exif;
        const ExifRecord &r = x.record();
        const auto line = [&text](const QString &s) { text += QStringLiteral("<br>") + s; };
        if ((x.state() & ExifReader::WalkDone) && x.quality() != -1)
            line(ExifReader::tr("JPEG Quality: %1").arg(x.quality()));
        if (x.state() & ExifReader::ExifRead) {
            // The texts come from the file, so they are escaped before they enter the HTML. Values
            // of blanks alone trim to nothing and get no line.
            const auto escaped = [](const QByteArray &b) { return ExifReader::latin1Text(b).trimmed().toHtmlEscaped(); };
            // Orientation 1 means upright and is not worth a line.
            if (r.orientation >= 2 && r.orientation <= 8)
                line(ExifReader::tr("Orientation: %1").arg(x.orientationText()));
            if (!escaped(r.software).isEmpty())
                line(ExifReader::tr("Software: %1").arg(escaped(r.software)));
            if (!escaped(r.cameraMake).isEmpty())
                line(ExifReader::tr("Camera make: %1").arg(escaped(r.cameraMake)));
            if (!escaped(r.cameraModel).isEmpty())
                line(ExifReader::tr("Camera model: %1").arg(escaped(r.cameraModel)));
            if (!escaped(r.originalDateTime).isEmpty())
                line(ExifReader::tr("Original date/time: %1").arg(x.originalDateTimeText().toHtmlEscaped()));
            if (r.fNumber != 0)
                line(ExifReader::tr("F-stop: f/%1").arg(r.fNumber, 0, 'f', 1));
            // Zero means no value and would also divide by zero. An exposure of 0.125 s is written
            // as 1/8 s.
            if (r.exposureTime != 0)
                line(ExifReader::tr("Exposure time: 1/%1 s").arg(qint64(1 / r.exposureTime)));
            if (r.isoSpeed != 0)
                line(ExifReader::tr("ISO speed: ISO-%1").arg(r.isoSpeed));
            if (r.exposureBias != 0)
                line(ExifReader::tr("Exposure bias: %1 EV").arg(r.exposureBias, 0, 'g'));
            if (r.focalLength != 0)
                line(ExifReader::tr("Lens focal length: %1 mm").arg(r.focalLength, 0, 'g'));
            if (r.meteringMode >= 1 && r.meteringMode <= 6)
                line(ExifReader::tr("Metering mode: %1").arg(x.meteringModeText()));
            if (r.subjectDistance != 0)
                line(ExifReader::tr("Subject distance: %1 m").arg(r.subjectDistance, 0, 'g'));
            // For flash, white balance and altitude reference 0 is a real value, so the record
            // marks a missing one with 64, 65535 and 2 instead.
            if (r.flash != 64)
                line(ExifReader::tr("Flash mode: %1").arg(x.flashText()));
            if (r.lightSource >= 1 && r.lightSource <= 24)
                line(ExifReader::tr("Light source: %1").arg(x.lightSourceText()));
            if (r.exposureProgram >= 1 && r.exposureProgram <= 8)
                line(ExifReader::tr("Exposure program: %1").arg(x.exposureProgramText()));
            if (r.whiteBalance == 0 || r.whiteBalance == 1)
                line(ExifReader::tr("White balance: %1").arg(x.whiteBalanceText()));
            if (r.latitudeRef != 0)
                line(ExifReader::tr("GPS Latitude: %1").arg(x.latitudeText()));
            if (r.longitudeRef != 0)
                line(ExifReader::tr("GPS Longitude: %1").arg(x.longitudeText()));
            if (r.altitudeRef == 0 || r.altitudeRef == 1)
                line(ExifReader::tr("GPS Altitude: %1").arg(x.altitudeText()));
        }
    }
    m_attribute = text;
    return text;
}

/*
 * Extends QImage with a private extras block holding layer settings, groups, profile, Exif bytes,
 * extra channels and load options, and adds loading, saving, rotating and scaling that can report
 * progress. A copy gets its own extras without the chain link and the hook; a move takes the whole
 * block and leaves a fresh one behind. ProgressDevice turns bytes passing through a file into
 * percentages, while rotation and scaling count finished bands of rows. A false answer from the
 * hook ends the work with a failed or empty result. Load mode, auto-transform and hook must be set
 * before load, which reads them as it goes.
 */
#include "qimageex/QImageEx.h"

#include "JpegColour.h"
#include "qimageex/ZqLcmsManager.h"

#include <kvpainter/KvColorSpaceFactory.h>

#include <QColorSpace>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <QMutex>
#include <QPainter>
#include <QSaveFile>
#include <QSet>
#include <QTransform>

#include <algorithm>
#include <cstring>
#include <cmath>
#include <limits>
#include <utility>

struct QImageExData
{
    // Owned here and null when the picture has no layer settings. A copied image gets its own
    // PsdLayerData, so two images never delete the same one.
    std::unique_ptr<PsdLayerData> layer;
    QList<PsdGroupData> groups;
    QByteArray icc;
    QByteArray exif;
    QList<QImage> channels;
    bool cmyk = false;
    int loadMode = 0;
    bool autoTransform = false;
    // Not owned: destroying an image leaves its successor alive, and only deleteChain frees a
    // whole chain.
    QImageEx *next = nullptr;
    QImageEx::ProgressCallback progress = nullptr;
    void *progressContext = nullptr;

    // The attached settings are reachable for writing through a const element,
    // so implicit sharing would let two images change one record: copy eagerly.
    static QList<PsdGroupData> detachedCopy(const QList<PsdGroupData> &groups)
    {
        QList<PsdGroupData> copy(groups);
        copy.detach();
        return copy;
    }

    // What a copy inherits: everything but the chain link and the hook.
    static std::unique_ptr<QImageExData> copyOf(const QImageExData &other)
    {
        auto data = std::make_unique<QImageExData>();
        if (other.layer)
            data->layer = std::make_unique<PsdLayerData>(*other.layer);
        data->groups = detachedCopy(other.groups);
        data->icc = other.icc;
        data->exif = other.exif;
        data->channels = other.channels;
        data->cmyk = other.cmyk;
        data->loadMode = other.loadMode;
        data->autoTransform = other.autoTransform;
        return data;
    }
};

QImageEx::QImageEx() : m_ex(std::make_unique<QImageExData>()) {}

QImageEx::QImageEx(const QImage &image) : QImage(image), m_ex(std::make_unique<QImageExData>()) {}

QImageEx::QImageEx(int width, int height, QImage::Format format)
    : QImage(width, height, format), m_ex(std::make_unique<QImageExData>())
{
}

QImageEx::QImageEx(const QSize &size, QImage::Format format)
    : QImage(size, format), m_ex(std::make_unique<QImageExData>())
{
}

QImageEx::QImageEx(const QString &fileName, const char *format) : m_ex(std::make_unique<QImageExData>())
{
    QImageReader reader(fileName, format);
    QImage::operator=(readWithinBudget(reader));
}

QImageEx::QImageEx(const QImageEx &other) : QImage(other), m_ex(QImageExData::copyOf(*other.m_ex)) {}

// Assigning replaces the whole extras block, so the target also loses its own chain link and
// progress hook. A chain has to be relinked and a hook set again afterwards.
QImageEx &QImageEx::operator=(const QImageEx &other)
{
    if (this != &other) {
        QImage::operator=(other);
        m_ex = QImageExData::copyOf(*other.m_ex);
    }
    return *this;
}

// A moved-from image keeps a valid (empty) extras block so every member stays callable.
QImageEx::QImageEx(QImageEx &&other) noexcept
    : QImage(std::move(other)), m_ex(std::exchange(other.m_ex, std::make_unique<QImageExData>()))
{
}

// Unlike copying, moving brings the source's chain link and progress hook along. The target's old
// block is freed, but not the images its link led to.
QImageEx &QImageEx::operator=(QImageEx &&other) noexcept
{
    if (this != &other) {
        QImage::operator=(std::move(other));
        m_ex = std::exchange(other.m_ex, std::make_unique<QImageExData>());
    }
    return *this;
}

QImageEx::~QImageEx() = default;

// Takes ownership of data and deletes the settings held before; null just clears them. Passing the
// pointer already held must do nothing, because resetting to it would delete the object and keep a
// dangling pointer.
void QImageEx::setPsdLayerData(PsdLayerData *data)
{
    if (m_ex->layer.get() != data)
        m_ex->layer.reset(data);
}

PsdLayerData *QImageEx::getPsdLayerData() const
{
    return m_ex->layer.get();
}

// Hands ownership to the caller, who must delete the result. The image holds null afterwards, so a
// second call returns null.
PsdLayerData *QImageEx::takePsdLayerData()
{
    return m_ex->layer.release();
}

void QImageEx::setPsdGroups(const QList<PsdGroupData> &groups)
{
    m_ex->groups = QImageExData::detachedCopy(groups);
}

QList<PsdGroupData> QImageEx::getPsdGroups() const
{
    return QImageExData::detachedCopy(m_ex->groups);
}

QImageEx *QImageEx::next() const
{
    return m_ex->next;
}

void QImageEx::setNext(QImageEx *next)
{
    m_ex->next = next;
}

// Every image in the chain must have been allocated with new. The set of visited addresses ends a
// chain that loops: with A to B to A, both are deleted once and the second meeting with A stops
// the walk. The addresses are only compared, not followed, after the delete.
void QImageEx::deleteChain(QImageEx *head)
{
    QSet<QImageEx *> seen;
    while (head && !seen.contains(head)) {
        seen.insert(head);
        // The link lives in the extras block, which dies with the image, so it is read before the
        // delete.
        QImageEx *following = head->next();
        delete head;
        head = following;
    }
}

bool QImageEx::isCmyk() const
{
    return m_ex->cmyk;
}

void QImageEx::setCmyk(bool cmyk)
{
    m_ex->cmyk = cmyk;
}

QByteArray QImageEx::getIccProfile() const
{
    return m_ex->icc;
}

void QImageEx::setIccProfile(const QByteArray &profile)
{
    m_ex->icc = profile;
}

QByteArray QImageEx::getExifData() const
{
    return m_ex->exif;
}

void QImageEx::setExifData(const QByteArray &exif)
{
    m_ex->exif = exif;
}

QList<QImage> QImageEx::getChannelsImage() const
{
    return m_ex->channels;
}

void QImageEx::setChannelsImage(const QList<QImage> &channels)
{
    m_ex->channels = channels;
}

void QImageEx::setProgressCallback(ProgressCallback callback, void *context)
{
    m_ex->progress = callback;
    m_ex->progressContext = context;
}

QImageEx::ProgressCallback QImageEx::progressCallback() const
{
    return m_ex->progress;
}

void *QImageEx::progressContext() const
{
    return m_ex->progressContext;
}

// Without a hook the answer is true, so callers can report unconditionally; false means the caller
// should stop and give up its result.
bool QImageEx::reportProgress(int percent) const
{
    return m_ex->progress ? m_ex->progress(m_ex->progressContext, percent) : true;
}

// Qt embeds a colour space in the formats that can hold one; only RGB and grey
// profiles become a QColorSpace, a CMYK source profile is not embedded.
QImage QImageEx::imageForWriting() const
{
    if (m_ex->icc.isEmpty())
        return *this;
    const QColorSpace space = QColorSpace::fromIccProfile(m_ex->icc);
    if (!space.isValid())
        return *this;
    QImage copy(*this);
    // This only tags the copy with the space and converts no pixel values. Working on a copy keeps
    // the image itself unchanged, as saving is const.
    copy.setColorSpace(space);
    return copy;
}

namespace {

// Passes reads and writes through to another device and tells the progress
// hook how far they got: reads against the device's size, writes against an
// estimate of the file's size. A false answer fails the read, or the save.
class ProgressDevice : public QIODevice
{
public:
    // The floor of 1 keeps the percentage from dividing by zero when the file is empty or the
    // estimate comes to nothing.
    ProgressDevice(QIODevice &inner, const QImageEx &image, qint64 expected)
        : m_inner(inner), m_image(image), m_expected(std::max<qint64>(1, expected))
    {
    }

    // Unbuffered keeps QIODevice from reading ahead on its own, so the inner position, from which
    // the percentage is taken, follows what the decoder or encoder has really asked for.
    bool open(OpenMode mode) override { return QIODevice::open(mode | QIODevice::Unbuffered); }
    bool isSequential() const override { return m_inner.isSequential(); }
    qint64 size() const override { return m_inner.size(); }
    // Both positions have to move together, since readData and writeData work at the inner
    // device's own position.
    bool seek(qint64 pos) override { return QIODevice::seek(pos) && m_inner.seek(pos); }
    bool stopped() const { return m_stopped; }

    // The last report, at the end of a finished read or write.
    bool finish() { return report(100); }

protected:
    qint64 readData(char *data, qint64 maxSize) override
    {
        if (m_stopped)
            return -1;
        const qint64 got = m_inner.read(data, maxSize);
        // Capped at 99 so that 100 is left for finish. A decoder may also read a part of the file
        // twice, so the percentage can go back after a seek.
        if (got > 0 && !report(int(std::min<qint64>(99, m_inner.pos() * 100 / m_expected))))
            return -1;
        return got;
    }

    // After a stop the rest is dropped unwritten but taken as written: an
    // encoder that meets a failed write may leave its buffers behind (Qt's
    // PNG writer does), and the save fails afterwards all the same.
    qint64 writeData(const char *data, qint64 maxSize) override
    {
        if (m_stopped)
            return maxSize;
        const qint64 put = m_inner.write(data, maxSize);
        if (put > 0)
            report(int(std::min<qint64>(99, m_inner.pos() * 100 / m_expected)));
        return put;
    }

private:
    bool report(int percent)
    {
        // The hook is called only when the whole percentage changes, not for each small block. A
        // repeated value still returns the earlier verdict, and once m_stopped is set nothing here
        // clears it.
        if (percent == m_lastPercent)
            return !m_stopped;
        m_lastPercent = percent;
        if (!m_image.reportProgress(percent))
            m_stopped = true;
        return !m_stopped;
    }

    QIODevice &m_inner;
    const QImageEx &m_image;
    qint64 m_expected;
    int m_lastPercent = -1;
    bool m_stopped = false;
};

// What a written file is likely to take: compressed formats a fraction of the pixels.
qint64 expectedFileBytes(const QImage &image, const QByteArray &format)
{
    // A 1000 by 1000 picture of 32 bits counts as 4,000,000 bytes, giving 400,000 for JPEG and
    // 2,000,000 for PNG. Depths below 8 bits count as one byte a pixel. The figure only scales the
    // progress, so a wrong guess does not harm the file.
    const qint64 raw = qint64(image.width()) * image.height() * std::max(1, image.depth() / 8);
    const QByteArray lower = format.toLower();
    if (lower == "jpg" || lower == "jpeg" || lower == "webp")
        return raw / 10;
    if (lower == "png" || lower == "tif" || lower == "tiff")
        return raw / 2;
    return raw;
}

// Rows per band of the banded scaling and rotation: about 4 MiB of output.
int bandRows(int width, int depth)
{
    const qint64 rowBytes = std::max<qint64>(1, qint64(width) * std::max(1, depth / 8));
    // For 1000 pixels of 32 bits a row takes 4000 bytes, so a band has 4194304 / 4000 = 1048 rows.
    // The lower bound of 1 keeps the band loops moving when a single row exceeds 4 MiB.
    return int(std::clamp<qint64>((4 << 20) / rowBytes, 1, 1 << 16));
}

} // namespace

// QSaveFile writes to a temporary file and replaces the target only on commit, so a failed or
// stopped save leaves an existing file as it was.
bool QImageEx::save(const QString &fileName, const char *format, int quality) const
{
    if (isNull() || fileName.isEmpty())
        return false;
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // The writer is given a device rather than a name, so the format has to be taken from the
    // suffix here when the caller names none.
    const QByteArray formatName = format ? QByteArray(format) : QFileInfo(fileName).suffix().toLatin1();
    // Declared ahead of the writer so that it is destroyed after it, as the writer holds a plain
    // pointer to it.
    std::unique_ptr<ProgressDevice> counted;
    QIODevice *target = &file;
    if (m_ex->progress) {
        counted = std::make_unique<ProgressDevice>(file, *this, expectedFileBytes(*this, formatName));
        counted->open(QIODevice::WriteOnly);
        target = counted.get();
    }
    QImageWriter writer(target, formatName);
    writer.setQuality(quality);
    // A stop during writing does not show in the writer's result, because writeData pretends
    // success, so stopped is asked separately. The closing report of 100 can still refuse the
    // save, as it comes before the commit.
    if (!writer.write(imageForWriting()) || (counted && (counted->stopped() || !counted->finish()))) {
        file.cancelWriting();
        return false;
    }
    // The size is taken while the file is still open, but stored only once the commit has
    // succeeded. It is capped at 2147483647 to fit the 32-bit field.
    const qint64 written = file.size();
    if (!file.commit())
        return false;
    if (m_ex->layer)
        m_ex->layer->savedFileSize = qint32(qMin<qint64>(written, std::numeric_limits<qint32>::max()));
    return true;
}

bool QImageEx::save(QIODevice *device, const char *format, int quality) const
{
    if (!device || isNull())
        return false;
    const qint64 start = device->pos();
    QImageWriter writer(device, QByteArray(format));
    writer.setQuality(quality);
    if (!writer.write(imageForWriting()))
        return false;
    // The size is the distance the position moved, so a picture appended at offset 500 that ends
    // at 1700 counts 1200 bytes. A sequential device has no usable position, and the old value
    // stays.
    if (m_ex->layer && !device->isSequential())
        m_ex->layer->savedFileSize = qint32(qMin<qint64>(device->pos() - start, std::numeric_limits<qint32>::max()));
    return true;
}

namespace {
// Guards the folder below, which is shared by the whole process; readers get their own QString
// copy and keep no lock.
QMutex s_iccMutex;
QString s_iccProfilePath;
} // namespace

void setIccProfilePath(const QString &folder)
{
    QMutexLocker lock(&s_iccMutex);
    s_iccProfilePath = folder;
}

QString iccProfilePath()
{
    QMutexLocker lock(&s_iccMutex);
    return s_iccProfilePath;
}

namespace {

// A CMYK picture is decoded whole, its ink and its colours at once; beyond
// this many pixels Qt's own reading takes it (within kMaxLoadPixels).
constexpr qint64 kMaxCmykPixels = 256 * 1024 * 1024;
constexpr qint64 kMaxCmykFileBytes = 1024 * 1024 * 1024;

} // namespace

// Qt's readers allocate whatever size a file's header claims, a few hundred
// bytes can ask for gigabytes; the claim is checked first. A reader that
// cannot tell its size beforehand reads as it is.
QImage QImageEx::readWithinBudget(QImageReader &reader)
{
    const QSize claimed = reader.size();
    // The product is taken in 64 bits, since a claim such as 65536 by 65536 would overflow a
    // 32-bit int and slip under the limit.
    if (claimed.isValid() && qint64(claimed.width()) * qint64(claimed.height()) > kMaxLoadPixels)
        return QImage();
    return reader.read();
}

void QImageEx::setLoadMode(int mode)
{
    m_ex->loadMode = mode;
}

int QImageEx::loadMode() const
{
    return m_ex->loadMode;
}

void QImageEx::setAutoTransform(bool apply)
{
    m_ex->autoTransform = apply;
}

bool QImageEx::autoTransform() const
{
    return m_ex->autoTransform;
}

// Quarter turns move pixels exactly, and other angles are painted with smoothing into the bounding
// box of the turned picture. Returns a null image for a null source, a failed allocation or a stop
// from the hook.
QImageEx QImageEx::rotated(double angle, unsigned mode) const
{
    if (isNull())
        return QImageEx();
    // Brings the angle into 0 up to but not including 360: -90 gives 270 and 450 gives 90. The
    // outer fmod is needed because a tiny negative angle plus 360 can round to exactly 360.
    const double turn = std::fmod(std::fmod(angle, 360.0) + 360.0, 360.0);
    const QTransform rotation = QTransform().rotate(turn);
    // The turned corners can have negative coordinates: 400 by 300 turned by 90 covers x from -300
    // to 0, giving a 300 by 400 result at x = -300.
    const QRect bounds = rotation.mapRect(QRectF(QImage::rect())).toAlignedRect();
    const bool quarter = std::fmod(turn, 90.0) == 0.0;
    const QImage::Format sourceFormat = format();
    const bool alpha = hasAlphaChannel();
    QImage::Format outFormat = sourceFormat;
    // The quarter-turn loop copies whole 32-bit pixels, so only a 32-bit source keeps its format;
    // other depths are converted, and free angles use a format QPainter handles well.
    if (!quarter || depth() != 32)
        outFormat = alpha ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32;
    QImage out(bounds.size(), outFormat);
    if (out.isNull())
        return QImageEx();
    // The remainder is nonzero only for 90 and 270, where width and height trade places and so do
    // the two resolutions.
    out.setDotsPerMeterX(quarter && int(turn) % 180 ? dotsPerMeterY() : dotsPerMeterX());
    out.setDotsPerMeterY(quarter && int(turn) % 180 ? dotsPerMeterX() : dotsPerMeterY());
    const QImage source = depth() == 32 || !quarter ? static_cast<const QImage &>(*this)
                                                    : convertToFormat(outFormat);
    const int band = bandRows(out.width(), out.depth());
    const int rows = out.height();
    if (quarter) {
        // Exact pixel moves: output row y, column x comes from the source
        // pixel the inverse turn lands on.
        const int w = source.width();
        const int h = source.height();
        const int quarterTurns = int(turn / 90.0) % 4;
        for (int top = 0; top < rows; top += band) {
            const int bottom = std::min(rows, top + band);
            for (int y = top; y < bottom; ++y) {
                auto *dst = reinterpret_cast<quint32 *>(out.scanLine(y));
                for (int x = 0; x < out.width(); ++x) {
                    int sx = x;
                    int sy = y;
                    switch (quarterTurns) {
                    // With a source 3 wide and 2 high, output pixel (0, 0) comes from sx = 0, sy =
                    // 2 - 1 - 0 = 1, the bottom left corner, which a clockwise turn brings to the
                    // top left.
                    case 1: sx = y; sy = h - 1 - x; break;
                    case 2: sx = w - 1 - x; sy = h - 1 - y; break;
                    case 3: sx = w - 1 - y; sy = x; break;
                    default: break;
                    }
                    dst[x] = reinterpret_cast<const quint32 *>(source.constScanLine(sy))[sx];
                }
            }
            if (!reportProgress(int(qint64(bottom) * 100 / rows)))
                return QImageEx();
        }
    } else {
        out.fill(alpha ? QColor(Qt::transparent) : QColor(Qt::white));
        // The rotation applies first, then the shift that brings the bounding box to the origin;
        // the other order would turn the shift as well.
        const QTransform place = rotation * QTransform::fromTranslate(-bounds.x(), -bounds.y());
        for (int top = 0; top < rows; top += band) {
            const int bottom = std::min(rows, top + band);
            QPainter painter(&out);
            painter.setRenderHint(QPainter::SmoothPixmapTransform);
            painter.setRenderHint(QPainter::Antialiasing);
            // Each band paints the whole source under the same transform and lets the clip keep
            // its own rows, so the hook can be asked between bands without changing the geometry.
            painter.setClipRect(QRect(0, top, out.width(), bottom - top));
            painter.setTransform(place);
            painter.drawImage(0, 0, source);
            painter.end();
            if (!reportProgress(int(qint64(bottom) * 100 / rows)))
                return QImageEx();
        }
    }
    QImageEx turned(out);
    // Only mode 0 carries the profile, CMYK flag and Exif bytes over; with other modes the result
    // starts with empty extras.
    if (mode == 0) {
        turned.setIccProfile(getIccProfile());
        turned.setCmyk(isCmyk());
        turned.setExifData(getExifData());
    }
    return turned;
}

QImageEx QImageEx::scaled(int width, int height, Qt::AspectRatioMode aspectMode, Qt::TransformationMode mode) const
{
    if (isNull() || width <= 0 || height <= 0)
        return QImageEx();
    // Without a hook there is nobody to report to, so QImage scales the picture in one go.
    if (!m_ex->progress)
        return QImageEx(QImage::scaled(width, height, aspectMode, mode));
    // The aspect mode is settled once for the whole picture: 400 by 300 into 200 by 200 with
    // KeepAspectRatio gives 200 by 150. The bands are then cut from that size.
    const QSize size = QImage::size().scaled(width, height, aspectMode);
    if (size.isEmpty())
        return QImageEx();
    QImage out(size, format() == QImage::Format_Indexed8 ? QImage::Format_ARGB32 : format());
    if (out.isNull())
        return QImageEx();
    out.setColorSpace(colorSpace());
    const int band = bandRows(size.width(), out.depth());
    for (int top = 0; top < size.height(); top += band) {
        const int bottom = std::min(size.height(), top + band);
        // The band must have the output's pixel format, since its rows are copied below as raw
        // bytes.
        const QImage part = scaleCrop(size, QRect(0, top, size.width(), bottom - top), mode)
                                .convertToFormat(out.format());
        const int bytes = std::min(part.bytesPerLine(), out.bytesPerLine());
        for (int y = top; y < bottom && y - top < part.height(); ++y)
            std::memcpy(out.scanLine(y), part.constScanLine(y - top), size_t(bytes));
        if (!reportProgress(int(qint64(bottom) * 100 / size.height())))
            return QImageEx();
    }
    QImageEx result(out);
    result.setIccProfile(getIccProfile());
    return result;
}

bool QImageEx::isBigImage() const
{
    return qint64(width()) * qint64(height()) > kBigImagePixels;
}

// Gives the part rect of this picture as it would look scaled to size, without scaling the rest;
// rect is in scaled coordinates. Going from 4000 to 1000 wide, x = 100 with width 200 needs source
// pixels from 400 for 800, widened to 399 for 802.
QImage QImageEx::scaleCrop(const QSize &size, const QRect &rect, Qt::TransformationMode mode) const
{
    if (isNull() || size.isEmpty() || rect.isEmpty())
        return QImage();
    const double sx = double(width()) / size.width();
    const double sy = double(height()) / size.height();
    // The source pixels under the wanted part, one more on each side for smoothing.
    const QRect source = QRectF(rect.x() * sx, rect.y() * sy, rect.width() * sx, rect.height() * sy)
                             .toAlignedRect()
                             .adjusted(-1, -1, 1, 1)
                         & QImage::rect();
    if (source.isEmpty())
        return QImage();
    const QSize scaledSource(std::max(1, int(std::lround(source.width() / sx))),
                             std::max(1, int(std::lround(source.height() / sy))));
    const QImage part = copy(source).scaled(scaledSource, Qt::IgnoreAspectRatio, mode);
    // Finds the wanted part inside the scaled piece, which starts a little earlier because of the
    // extra pixels. In the example above 100 - 399 / 4 = 0.25 rounds to 0.
    const QPoint offset(int(std::lround(rect.x() - source.x() / sx)), int(std::lround(rect.y() - source.y() / sy)));
    return part.copy(QRect(offset, rect.size()));
}

// Mode 2 reads a JPEG's profile and component count itself and converts CMYK through the colour
// space factory. Other modes leave decoding to Qt, through ProgressDevice when a hook or
// auto-transform is set. The old profile and CMYK flag are cleared before the file is opened, so
// they are gone even after a failure.
bool QImageEx::load(const QString &fileName, const char *format)
{
    const int mode = m_ex->loadMode;
    m_ex->icc.clear();
    m_ex->cmyk = false;
    if (mode != 2 && (m_ex->progress || m_ex->autoTransform)) {
        QFile file(fileName);
        if (!file.open(QIODevice::ReadOnly))
            return false;
        // The format by content first, else by the suffix (a few readers know
        // their files only by name), as a load by file name finds it.
        QByteArray readAs = format ? QByteArray(format) : QImageReader::imageFormat(&file);
        if (readAs.isEmpty())
            readAs = QFileInfo(fileName).suffix().toLatin1();
        // Detecting the format may have moved the position, and the decoder has to start at the
        // first byte.
        if (!file.seek(0))
            return false;
        ProgressDevice counted(file, *this, file.size());
        counted.open(QIODevice::ReadOnly);
        QImageReader reader(&counted, readAs);
        reader.setAutoTransform(m_ex->autoTransform);
        QImage read = readWithinBudget(reader);
        if (read.isNull() || counted.stopped() || !counted.finish())
            return false;
        QImage::operator=(read);
        m_ex->icc = colorSpace().iccProfile();
        return true;
    }
    if (mode != 2) {
        // As QImage::load: a failed load leaves the image null.
        QImageReader reader(fileName, format);
        QImage::operator=(readWithinBudget(reader));
        if (isNull())
            return false;
        m_ex->icc = colorSpace().iccProfile();
        return true;
    }

    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    qimageex::JpegColourInfo jpeg;
    const bool isJpeg = qimageex::readJpegColourInfo(qimageex::readJpegHead(file), jpeg);
    if (isJpeg && jpeg.components == 4) {
        // The flag and profile describe the file, not the pixels, which end up as RGB. They stay
        // set when the conversion below fails and Qt decodes the picture instead.
        m_ex->cmyk = true;
        m_ex->icc = jpeg.icc;
        IKvColorSpaceFactory *factory = CZqLcmsManager::colorSpaceFactory();
        // The size is checked before readAll, which takes the whole file into memory. The seek is
        // needed because reading the head moved the position.
        if (factory && file.size() <= kMaxCmykFileBytes && file.seek(0)) {
            const QByteArray bytes = file.readAll();
            qimageex::JpegCmyk cmyk;
            QImage out;
            // The default profile serves only this conversion; getIccProfile stays empty when the
            // file has none.
            const QByteArray profile = jpeg.icc.isEmpty() ? CZqLcmsManager::defaultCmykIcc() : jpeg.icc;
            if (qimageex::decodeJpegCmyk(bytes, kMaxCmykPixels, cmyk)
                && factory->cmykToSrgb(reinterpret_cast<const uchar *>(cmyk.pixels.constData()), cmyk.width,
                                       cmyk.height, qsizetype(cmyk.width) * 4, cmyk.inverted, profile, out)
                && !out.isNull()) {
                QImage::operator=(out);
                if (cmyk.dotsPerMeterX > 0 && cmyk.dotsPerMeterY > 0) {
                    setDotsPerMeterX(cmyk.dotsPerMeterX);
                    setDotsPerMeterY(cmyk.dotsPerMeterY);
                }
                return true;
            }
        }
        // No factory or a failed conversion: Qt's own reading, without the profile.
        file.close();
        QImageReader reader(fileName, format);
        QImage::operator=(readWithinBudget(reader));
        return !isNull();
    }
    file.close();
    QImageReader reader(fileName, format);
    reader.setAutoTransform(m_ex->autoTransform);
    QImage read = readWithinBudget(reader);
    if (read.isNull())
        return false;
    QImage::operator=(read);
    // A profile read from the JPEG itself wins over the one rebuilt from Qt's colour space, which
    // is the fallback for other formats.
    m_ex->icc = isJpeg && !jpeg.icc.isEmpty() ? jpeg.icc : colorSpace().iccProfile();
    return true;
}

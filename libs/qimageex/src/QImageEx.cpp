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
#include <QSaveFile>
#include <QSet>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

struct QImageExData
{
    std::unique_ptr<PsdLayerData> layer;
    QList<PsdGroupData> groups;
    QByteArray icc;
    QByteArray exif;
    QList<QImage> channels;
    bool cmyk = false;
    int loadMode = 0;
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

QImageEx::QImageEx(const QString &fileName, const char *format)
    : QImage(fileName, format), m_ex(std::make_unique<QImageExData>())
{
}

QImageEx::QImageEx(const QImageEx &other) : QImage(other), m_ex(QImageExData::copyOf(*other.m_ex)) {}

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

QImageEx &QImageEx::operator=(QImageEx &&other) noexcept
{
    if (this != &other) {
        QImage::operator=(std::move(other));
        m_ex = std::exchange(other.m_ex, std::make_unique<QImageExData>());
    }
    return *this;
}

QImageEx::~QImageEx() = default;

void QImageEx::setPsdLayerData(PsdLayerData *data)
{
    if (m_ex->layer.get() != data)
        m_ex->layer.reset(data);
}

PsdLayerData *QImageEx::getPsdLayerData() const
{
    return m_ex->layer.get();
}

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

void QImageEx::deleteChain(QImageEx *head)
{
    QSet<QImageEx *> seen;
    while (head && !seen.contains(head)) {
        seen.insert(head);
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
    copy.setColorSpace(space);
    return copy;
}

bool QImageEx::save(const QString &fileName, const char *format, int quality) const
{
    if (isNull() || fileName.isEmpty())
        return false;
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QImageWriter writer(&file, format ? QByteArray(format) : QFileInfo(fileName).suffix().toLatin1());
    writer.setQuality(quality);
    if (!writer.write(imageForWriting())) {
        file.cancelWriting();
        return false;
    }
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
    if (m_ex->layer && !device->isSequential())
        m_ex->layer->savedFileSize = qint32(qMin<qint64>(device->pos() - start, std::numeric_limits<qint32>::max()));
    return true;
}

namespace {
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

// A JPEG's head up to its first scan holds the ICC segments and the frame.
constexpr qint64 kJpegHeadBytes = 4 * 1024 * 1024;
// A CMYK picture is decoded whole; beyond this many pixels the load refuses.
constexpr qint64 kMaxCmykPixels = 256 * 1024 * 1024;
constexpr qint64 kMaxCmykFileBytes = 1024 * 1024 * 1024;

} // namespace

void QImageEx::setLoadMode(int mode)
{
    m_ex->loadMode = mode;
}

int QImageEx::loadMode() const
{
    return m_ex->loadMode;
}

QImageEx QImageEx::rotated(int angle, int mode) const
{
    QImageEx turned = QImageEx(transformed(QTransform().rotate(angle), Qt::SmoothTransformation));
    if (mode == 0) {
        turned.setIccProfile(getIccProfile());
        turned.setCmyk(isCmyk());
        turned.setExifData(getExifData());
    }
    return turned;
}

bool QImageEx::isBigImage() const
{
    return qint64(width()) * qint64(height()) > kBigImagePixels;
}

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
    const QPoint offset(int(std::lround(rect.x() - source.x() / sx)), int(std::lround(rect.y() - source.y() / sy)));
    return part.copy(QRect(offset, rect.size()));
}

bool QImageEx::load(const QString &fileName, const char *format)
{
    const int mode = m_ex->loadMode;
    m_ex->icc.clear();
    m_ex->cmyk = false;
    if (mode != 2) {
        const bool loaded = QImage::load(fileName, format);
        if (loaded)
            m_ex->icc = colorSpace().iccProfile();
        return loaded;
    }

    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    qimageex::JpegColourInfo jpeg;
    const bool isJpeg = qimageex::readJpegColourInfo(file.read(kJpegHeadBytes), jpeg);
    if (isJpeg && jpeg.components == 4) {
        m_ex->cmyk = true;
        m_ex->icc = jpeg.icc;
        IKvColorSpaceFactory *factory = CZqLcmsManager::colorSpaceFactory();
        if (factory && file.size() <= kMaxCmykFileBytes && file.seek(0)) {
            const QByteArray bytes = file.readAll();
            qimageex::JpegCmyk cmyk;
            QImage out;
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
        return QImage::load(fileName, format);
    }
    file.close();
    QImageReader reader(fileName, format);
    QImage read = reader.read();
    if (read.isNull())
        return false;
    QImage::operator=(read);
    m_ex->icc = isJpeg && !jpeg.icc.isEmpty() ? jpeg.icc : colorSpace().iccProfile();
    return true;
}

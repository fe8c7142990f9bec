/*
 * Develops a camera RAW file on the reader's own thread and hands the picture and its histograms
 * back under a mutex. readWithThread stores the path and converted settings, then either starts
 * the thread or cancels the decode in progress. Each round of run copies the request, decodes
 * without holding the lock, stores the result and compares requested with applied settings to see
 * whether another round is due. The getters take the same mutex and work on copies, so drawing or
 * reading a profile does not hold up the decoding thread. The camera information stays outside
 * this exchange: it is filled and read on the GUI thread.
 */
#include "formats/AdvanceRawReader.h"

#include "formats/KvColorspaceUIControl.h"
#include "util/KVTranslator.h"

#include <kdcraw/dcrawinfocontainer.h>
#include <kdcraw/kdcraw.h>
#include <kdcraw/rawdecodingsettings.h>
#include <zozada/Histogram.h>

#include <QFile>
#include <QFileInfo>
#include <QMutexLocker>

#include <array>
#include <atomic>
#include <cstring>

using KDcrawIface::RawDecodingSettings;

namespace {

// The decoder asks this between its steps whether to stop.
class CancellableDcraw : public KDcrawIface::KDcraw
{
public:
    // Atomic because the GUI thread sets it while the decoding thread polls it in the middle of a
    // decode, where the reader's mutex is not held.
    std::atomic<bool> stop{false};

protected:
    // Answering true makes the running decodeRAWImage give up and return false, so run has to tell
    // a cancelled decode from an unreadable file by other means.
    bool checkToCancelWaitingData() override { return stop.load(); }
};

// Builds the decoder's settings from the dialog's map. A key the map lacks reads as 0, false or an
// empty text and overwrites the default of RawDecodingSettings, so the caller must pass a complete
// map.
RawDecodingSettings settingsOf(const QVariantMap &m)
{
    // Goes through a number, so that any value other than 0 switches the option on.
    auto flag = [&m](const char *key) { return m.value(QLatin1String(key)).toInt() != 0; };
    auto boolean = [&m](const char *key) { return m.value(QLatin1String(key)).toBool(); };
    auto integer = [&m](const char *key) { return m.value(QLatin1String(key)).toInt(); };
    auto real = [&m](const char *key) { return m.value(QLatin1String(key)).toDouble(); };
    auto text = [&m](const char *key) { return m.value(QLatin1String(key)).toString(); };
    RawDecodingSettings s;
    s.autoBrightness = boolean("autoBrightness");
    s.sixteenBitsImage = flag("sixteenBitsImage");
    s.brightness = real("brightness");
    // The map's integers are cast to the library's enums without a range check, so the dialog's
    // values must match the enum's numbering.
    s.RAWQuality = RawDecodingSettings::DecodingQuality(integer("RAWQuality"));
    s.inputColorSpace = RawDecodingSettings::InputColorSpace(integer("inputColorSpace"));
    s.outputColorSpace = RawDecodingSettings::OutputColorSpace(integer("outputColorSpace"));
    s.RGBInterpolate4Colors = boolean("RGBInterpolate4Colors");
    s.DontStretchPixels = boolean("DontStretchPixels");
    s.unclipColors = integer("unclipColors");
    s.whiteBalance = RawDecodingSettings::WhiteBalance(integer("whiteBalance"));
    s.customWhiteBalance = integer("customWhiteBalance");
    s.customWhiteBalanceGreen = real("customWhiteBalanceGreen");
    s.halfSizeColorImage = flag("halfSizeColorImage");
    s.enableBlackPoint = flag("enableBlackPoint");
    s.blackPoint = integer("blackPoint");
    s.enableWhitePoint = boolean("enableWhitePoint");
    s.whitePoint = integer("whitePoint");
    // The noise reduction keys are spelled differently from the fields they fill.
    s.NRType = RawDecodingSettings::NoiseReduction(integer("NoiseReductionType"));
    s.NRThreshold = integer("NoiseReductionThreshold");
    s.enableCACorrection = flag("enableCACorrection");
    s.caMultiplier[0] = real("caMultiplier_0");
    s.caMultiplier[1] = real("caMultiplier_1");
    s.inputProfile = text("inputProfile");
    s.outputProfile = text("outputProfile");
    s.deadPixelMap = text("deadPixelMap");
    s.dcbIterations = integer("dcbIterations");
    s.dcbEnhanceFl = flag("dcbEnhanceFl");
    s.eeciRefine = flag("eeciRefine");
    s.esMedPasses = integer("esMedPasses");
    s.NRChroThreshold = integer("NRChrominanceThreshold");
    s.expoCorrection = boolean("expoCorrection");
    // Converted here, so requested and applied hold the decoder's scale and no longer the
    // dialog's.
    s.expoCorrectionShift = CAdvanceRawReader::exposureShift(real("expoCorrectionShift"));
    s.expoCorrectionHighlight = real("expoCorrectionHighlight");
    s.medianFilterPasses = integer("medianFilterPasses");
    s.fixColorsHighlights = boolean("fixColorsHighlights");
    return s;
}

} // namespace

struct CAdvanceRawReader::Private
{
    // Decodes on the reader thread; other threads touch nothing of it but its stop flag.
    CancellableDcraw decoder;
    // Guarded by the reader's mutex:
    RawDecodingSettings requested;
    // The settings the latest round took up. run ends once requested equals them and no new file
    // is announced.
    RawDecodingSettings applied;
    QString path;
    bool histogramWanted = true;
    // Starts true so that the first round decodes even if the requested settings equal the
    // default-constructed applied ones.
    bool newFile = true;
    // Tells run that a newer request cancelled the decode, so that the missing picture is not
    // reported as a failure.
    bool restartPending = false;
    // The loop runs, or was started and has not yet decided to end.
    bool looping = false;
    QImage image;
    // White, red, green and blue counts, zero until a decode has filled them.
    std::array<std::array<int, kBins>, 4> histograms{};
    // GUI thread only:
    QVariantMap cameraInfo;
};

CAdvanceRawReader::CAdvanceRawReader(QObject *parent)
    : QThread(parent)
    , d(std::make_unique<Private>())
{
}

CAdvanceRawReader::~CAdvanceRawReader()
{
    // The thread uses d and the mutex, so it must have ended before they are destroyed; the flag
    // shortens the wait by cancelling a decode in progress.
    d->decoder.stop.store(true);
    wait();
}

bool CAdvanceRawReader::isAvailable() const
{
    return true;
}

double CAdvanceRawReader::exposureShift(double x)
{
    // Two straight pieces that meet at 3: -5 gives 0, -2.5 gives 1.5, 0 gives 3, 2.5 gives 51.5
    // and 5 gives 100. Values outside -5..5 are not clamped.
    return x < 0 ? 3.0 + 3.0 * x / 5.0 : 3.0 + 97.0 * x / 5.0;
}

QVariantMap CAdvanceRawReader::requestedSettings() const
{
    QMutexLocker lock(&m_mutex);
    const RawDecodingSettings &s = d->requested;
    // The shift comes back on the decoder's scale: a dialog value of 0 reads 3 here.
    return {{QStringLiteral("sixteenBitsImage"), s.sixteenBitsImage},
            {QStringLiteral("outputColorSpace"), int(s.outputColorSpace)},
            {QStringLiteral("outputProfile"), s.outputProfile},
            {QStringLiteral("expoCorrection"), s.expoCorrection},
            {QStringLiteral("expoCorrectionShift"), s.expoCorrectionShift},
            {QStringLiteral("halfSizeColorImage"), s.halfSizeColorImage}};
}

void CAdvanceRawReader::readWithThread(const QString &path, const QVariantMap &settings, bool getHistogram)
{
    if (path.isEmpty())
        return;
    {
        QMutexLocker lock(&m_mutex);
        d->path = path;
        d->histogramWanted = getHistogram;
        d->requested = settingsOf(settings);
        if (d->looping) {
            // The loop has not decided to end: it takes these settings up.
            d->restartPending = true;
            // Set under the lock under which run clears it when it takes up a request. A stop
            // therefore hits a decode of older settings and cannot be wiped out after the new ones
            // were stored.
            d->decoder.stop.store(true);
            return;
        }
        // Set before the thread runs, so a further call made before its first round takes the
        // branch above and does not start it twice.
        d->looping = true;
        d->restartPending = false;
    }
    // A loop that has just decided to end is let finish first.
    wait();
    // start() does nothing on a thread that is still running, hence the wait before it. That wait
    // must come after the lock is released, because run needs the mutex to finish.
    start(QThread::InheritPriority);
}

void CAdvanceRawReader::initForNewRawFile()
{
    QMutexLocker lock(&m_mutex);
    // run compares settings and not paths, so another file opened with equal settings needs this
    // flag to be decoded.
    d->newFile = true;
    // Dropped at once, so that the previous file's picture does not stand in for the new one if
    // that fails to decode.
    d->image = QImage();
}

bool CAdvanceRawReader::getCameraInfoForQml(const QString &path)
{
    KDcrawIface::DcrawInfoContainer info;
    // On failure the earlier camera information stays in place and no signal is sent.
    if (!KDcrawIface::KDcraw::rawFileIdentify(info, path) || !info.isDecodable)
        return false;
    QVariantMap &m = d->cameraInfo;
    m.insert(QStringLiteral("sensitivity"), info.sensitivity);
    m.insert(QStringLiteral("exposureTime"), info.exposureTime);
    m.insert(QStringLiteral("aperture"), info.aperture);
    m.insert(QStringLiteral("focalLength"), info.focalLength);
    m.insert(QStringLiteral("pixelAspectRatio"), info.pixelAspectRatio);
    m.insert(QStringLiteral("rawColors"), info.rawColors);
    m.insert(QStringLiteral("hasIccProfile"), info.hasIccProfile);
    m.insert(QStringLiteral("isDecodable"), info.isDecodable);
    m.insert(QStringLiteral("topMargin"), info.topMargin);
    m.insert(QStringLiteral("leftMargin"), info.leftMargin);
    m.insert(QStringLiteral("orientation"), int(info.orientation));
    m.insert(QStringLiteral("make"), info.make);
    m.insert(QStringLiteral("model"), info.model);
    m.insert(QStringLiteral("imageSizeW"), info.imageSize.width());
    m.insert(QStringLiteral("imageSizeH"), info.imageSize.height());
    m.insert(QStringLiteral("fileName"), QFileInfo(path).fileName());
    emit cameraInfoChanged();
    return true;
}

QVariantMap CAdvanceRawReader::cameraInfo() const
{
    return d->cameraInfo;
}

QImage CAdvanceRawReader::pictureOfPixels(const QByteArray &data, int width, int height, bool sixteenBits)
{
    const qint64 bytesPerPixel = sixteenBits ? 6 : 3;
    // Counted in 64 bits, since a large picture overflows an int: 40000 x 30000 pixels at 3 bytes
    // are 3.6 billion. Too little data yields a null picture instead of a read past its end.
    if (width <= 0 || height <= 0 || data.size() < qint64(width) * height * bytesPerPixel)
        return QImage();
    QImage image(width, height, sixteenBits ? QImage::Format_RGBA64 : QImage::Format_ARGB32);
    // QImage is null when its memory could not be had; scanLine must not be used then.
    if (image.isNull())
        return image;
    const uchar *in = reinterpret_cast<const uchar *>(data.constData());
    for (int y = 0; y < height; ++y) {
        if (sixteenBits) {
            // Three native 16-bit channels a pixel.
            auto *out = reinterpret_cast<QRgba64 *>(image.scanLine(y));
            for (int x = 0; x < width; ++x, in += 6) {
                // Copied bytewise because the byte array gives no promise of alignment for 16-bit
                // reads.
                quint16 c[3];
                std::memcpy(c, in, 6);
                out[x] = QRgba64::fromRgba64(c[0], c[1], c[2], 0xffff);
            }
        } else {
            auto *out = reinterpret_cast<QRgb *>(image.scanLine(y));
            for (int x = 0; x < width; ++x, in += 3)
                out[x] = qRgba(in[0], in[1], in[2], 255);
        }
    }
    return image;
}

void CAdvanceRawReader::run()
{
    // One round per request. The lock is held to take up the settings and to store results, never
    // during the decode itself.
    forever {
        RawDecodingSettings settings;
        QString path;
        {
            QMutexLocker lock(&m_mutex);
            // Ending is decided under the lock: readWithThread then starts anew.
            if (!d->newFile && d->requested == d->applied) {
                // Cleared under the same lock as the test, so a request arriving now either was
                // seen by the test or finds looping false and starts the thread again.
                d->looping = false;
                return;
            }
            d->newFile = false;
            d->applied = d->requested;
            d->restartPending = false;
            d->decoder.stop.store(false);
            settings = d->applied;
            path = d->path;
        }
        emit readedPercent(0);
        aboutToDecode();
        QByteArray data;
        int width = 0;
        int height = 0;
        int rgbmax = 0;
        const bool decoded = d->decoder.decodeRAWImage(path, settings, data, width, height, rgbmax);
        QImage picture = decoded ? pictureOfPixels(data, width, height, settings.sixteenBitsImage) : QImage();
        data.clear();
        bool wantHistogram = false;
        bool failed = false;
        {
            QMutexLocker lock(&m_mutex);
            const bool restart = d->restartPending || !(d->requested == d->applied);
            if (picture.isNull() && !restart) {
                // No picture and no newer request: a real failure. The stored picture is left as
                // it was, and the histogram below is counted from it.
                failed = true;
            } else {
                // A decode that finished although newer settings are waiting still serves as an
                // interim preview; a cancelled one leaves no picture.
                d->image = restart && !decoded ? QImage() : picture;
                d->restartPending = false;
            }
            wantHistogram = d->histogramWanted;
            picture = d->image;
        }
        if (failed) {
            // The text needs a path to name, while the failure signal is sent either way.
            if (!path.isEmpty())
                emit notifyFailedMessage(CKVTranslator::GetInstance()->getString(
                                             QStringLiteral("IDS_OPEN_FILE_FAILED"), QStringLiteral("Can't open this file:"))
                                         + path);
            emit openRawFileFailed();
        }
        if (wantHistogram) {
            // Counted into a local array without the lock, then stored in one go, so a reader
            // never sees half-filled histograms.
            std::array<std::array<int, kBins>, 4> counts{};
            int *bins[4] = {counts[0].data(), counts[1].data(), counts[2].data(), counts[3].data()};
            getHistoGramValueQImage(picture, 4, bins);
            QMutexLocker lock(&m_mutex);
            d->histograms = counts;
        }
        bool current = false;
        {
            QMutexLocker lock(&m_mutex);
            current = d->requested == d->applied;
        }
        if (current)
            emit readedPercent(100);
    }
}

void CAdvanceRawReader::getPreviewImage(QImage &out) const
{
    QMutexLocker lock(&m_mutex);
    out = d->image;
}

bool CAdvanceRawReader::getResultImage(QImageEx &image)
{
    // Blocks the calling thread until run has returned. The mutex must not be held here, since run
    // takes it in every round.
    wait();
    QMutexLocker lock(&m_mutex);
    if (d->image.isNull())
        return false;
    image = QImageEx(d->image);
    return true;
}

void CAdvanceRawReader::getHistogramImage(QImage &out, const QVariantMap &params) const
{
    // Read as double because QML numbers may carry fractions, which are cut off: 640.7 becomes
    // 640, and 0.5 becomes 0 and so counts as empty.
    const QSize size(int(params.value(QStringLiteral("width")).toDouble()),
                     int(params.value(QStringLiteral("height")).toDouble()));
    if (size.isEmpty())
        return;
    std::array<std::array<int, kBins>, 4> counts;
    {
        QMutexLocker lock(&m_mutex);
        // Copied so that the drawing below runs without the lock.
        counts = d->histograms;
    }
    const int *bins[4] = {counts[0].data(), counts[1].data(), counts[2].data(), counts[3].data()};
    const QColor lines[4] = {QColor(255, 255, 255, 255), QColor(255, 0, 0, 255), QColor(0, 255, 0, 255),
                             QColor(0, 0, 255, 255)};
    const QColor fills[4] = {QColor(255, 255, 255, 50), QColor(255, 0, 0, 50), QColor(0, 255, 0, 50),
                             QColor(0, 0, 255, 50)};
    drawHistoGramToImage(out, QColor(0, 0, 0, 0), size, 0, 4, bins, lines, fills);
}

QString CAdvanceRawReader::outputProfileName(int outputColorSpace)
{
    // These texts are what getRgbProfileData passes to getIccData for the lookup, so they have to
    // match the profile names known there.
    switch (outputColorSpace) {
    case 1:
        return QStringLiteral("sRGB IEC61966-2.1");
    case 2:
        // Debian ships the profile compatible with Adobe RGB (1998) under this name.
        return QStringLiteral("Compatible with Adobe RGB (1998)");
    case 3:
        return QStringLiteral("Wide Gamut RGB");
    case 4:
        return QStringLiteral("ProPhoto RGB");
    default:
        return QString();
    }
}

QByteArray CAdvanceRawReader::getRgbProfileData(CKvColorspaceUIControl *colourControl) const
{
    int space = 0;
    QString profilePath;
    {
        QMutexLocker lock(&m_mutex);
        // Takes the requested space and not the applied one, so during a decode the profile may be
        // ahead of the stored picture.
        space = int(d->requested.outputColorSpace);
        profilePath = d->requested.outputProfile;
    }
    const QString name = outputProfileName(space);
    // A named space does not fall back to the profile file: without a control the answer is empty.
    if (!name.isEmpty())
        return colourControl ? colourControl->getIccData(name, QStringLiteral("RGB")) : QByteArray();
    if (profilePath.isEmpty())
        return QByteArray();
    QFile file(profilePath);
    // A file that cannot be opened gives the same empty answer as no profile at all.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The encoder's front: the settings' checks and the bit-rate steps here, the
// encoding in the codec library libpic2videocodec.so beside this one, opened the
// first time a video or an MP3 is written.

#include "pic2video/pic2video.h"

#include "Pic2VideoCodec.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QLibrary>
#include <QPainter>

#include <future>
#include <mutex>

#include <dlfcn.h>

namespace {

// Bits per pixel and frame of the five steps of "bitRateIndex".
constexpr double kBitsPerPixel[pic2video::kBitRateSteps] = {0.04, 0.07, 0.1, 0.14, 0.2};
constexpr int kMiddleStep = 2;
const char kCodecFile[] = "libpic2videocodec.so";

// The bit rates of process()'s "bitRateIndex".
constexpr qint64 kProcessRates[pic2video::kBitRateSteps] = {256000, 512000, 1000000, 2000000, 4000000};
// Pictures larger than this are left out unread: a header alone could ask for any size.
constexpr qint64 kMaxPicturePixels = 16384LL * 16384LL;
// The longest a picture may show, in seconds.
constexpr double kMaxPictureSeconds = 3600.0;
// The frames of a fade in (and of a fade out) at most: half a second.
constexpr int kFadeFrames = pic2video::kFramesPerSecond / 2;
// Frames sent between two questions whether to go on.
constexpr int kFramesPerAsk = pic2video::kFramesPerSecond;

// A picture's size as shown, read from its header.
QSize shownSize(const QString &path)
{
    QImageReader reader(path);
    reader.setAutoTransform(true);
    QSize size = reader.size();
    if (size.isValid() && (reader.transformation() & QImageIOHandler::TransformationRotate90))
        size.transpose();
    return size;
}

// "W*H"; invalid for anything else.
QSize sizeOf(const QString &text)
{
    const QStringList parts = text.split(QLatin1Char('*'));
    bool okW = false;
    bool okH = false;
    const QSize size = parts.size() == 2 ? QSize(parts[0].trimmed().toInt(&okW), parts[1].trimmed().toInt(&okH)) : QSize();
    return okW && okH ? size : QSize();
}

// The picture scaled into a frame of `size`, its ratio kept, centred on black.
QImage compose(const QString &path, const QSize &shown, const QSize &size)
{
    QImage canvas(size, QImage::Format_RGB32);
    canvas.fill(Qt::black);
    QImageReader reader(path);
    reader.setAutoTransform(true);
    const QSize fit = shown.scaled(size, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
    // A JPEG much larger than its place decodes at a half, quarter or eighth
    // of its size, which costs the decoder least; the rest is the painter's.
    if (reader.format() == "jpeg") {
        int denominator = 1;
        while (denominator < 8 && shown.width() / (denominator * 2) >= fit.width()
               && shown.height() / (denominator * 2) >= fit.height())
            denominator *= 2;
        if (denominator > 1) {
            const bool turned = reader.transformation() & QImageIOHandler::TransformationRotate90;
            const QSize stored = turned ? shown.transposed() : shown;
            reader.setScaledSize(QSize((stored.width() + denominator - 1) / denominator,
                                       (stored.height() + denominator - 1) / denominator));
        }
    }
    const QImage picture = reader.read();
    if (picture.isNull())
        return canvas;
    QPainter painter(&canvas);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRect(QPoint((size.width() - fit.width()) / 2, (size.height() - fit.height()) / 2), fit), picture);
    return canvas;
}

// Removes what a run of process() leaves unless it completed.
struct PartFiles
{
    QStringList paths;
    ~PartFiles()
    {
        for (const QString &path : paths)
            QFile::remove(path);
    }
};

QString ownFolder()
{
    Dl_info info;
    if (dladdr(reinterpret_cast<void *>(&pic2video::bitRateFor), &info) == 0 || !info.dli_fname)
        return QString();
    return QFileInfo(QString::fromLocal8Bit(info.dli_fname)).absolutePath();
}

// Opened once for the process and kept; null when the library is missing.
const Pic2VideoCodec *codec()
{
    static const Pic2VideoCodec *loaded = nullptr;
    static std::once_flag once;
    std::call_once(once, [] {
        QStringList folders{ownFolder()};
        if (QCoreApplication::instance())
            folders.append(QCoreApplication::applicationDirPath());
        folders.removeAll(QString());
        folders.removeDuplicates();
        for (const QString &folder : folders) {
            const QString path = QDir(folder).filePath(QLatin1String(kCodecFile));
            if (!QFileInfo::exists(path))
                continue;
            QLibrary library(path);
            if (!library.load())
                continue;
            if (auto entry = reinterpret_cast<Pic2VideoCodecFn>(library.resolve(PIC2VIDEO_CODEC_NAME))) {
                loaded = entry();
                if (loaded)
                    return;
            }
        }
    });
    return loaded;
}

QString missingCodec()
{
    return QStringLiteral("the codec library %1 is missing").arg(QLatin1String(kCodecFile));
}

} // namespace

pic2video::pic2video(QString &pluginFolder) : m_pluginFolder(pluginFolder) {}

pic2video::~pic2video() = default;

qint64 pic2video::bitRateFor(int width, int height, int bitRateIndex)
{
    const int step = bitRateIndex >= 0 && bitRateIndex < kBitRateSteps ? bitRateIndex : kMiddleStep;
    return qint64(double(width) * height * kFramesPerSecond * kBitsPerPixel[step]);
}

int pic2video::export_video_start(export_video_context **context, const QVariantMap &settings, QString outputFile)
{
    if (!context)
        return -1;
    *context = nullptr;
    bool okW = false;
    bool okH = false;
    // The encoder's 4:2:0 pictures need even sides.
    const int width = settings.value(QStringLiteral("videowidth")).toInt(&okW) & ~1;
    const int height = settings.value(QStringLiteral("videoheight")).toInt(&okH) & ~1;
    if (!okW || !okH || width < 2 || height < 2 || width > kMaxSide || height > kMaxSide) {
        m_lastError = QStringLiteral("unsupported video size");
        return -2;
    }
    const Pic2VideoCodec *c = codec();
    if (!c) {
        m_lastError = missingCodec();
        return -3;
    }
    const qint64 bitRate = bitRateFor(width, height, settings.value(QStringLiteral("bitRateIndex"), kMiddleStep).toInt());
    return c->start(context, width, height, bitRate, outputFile, m_lastError);
}

bool pic2video::export_video_update(export_video_context *context, QImage &frame)
{
    // A context exists only where the codec library was opened.
    return context && codec()->update(context, frame);
}

bool pic2video::export_video_stop(export_video_context *context)
{
    return context && codec()->stop(context);
}

bool pic2video::pcmToMP3(QString pcmFile, QString mp3File, int sampleRate, int channels)
{
    const Pic2VideoCodec *c = codec();
    if (!c) {
        m_lastError = missingCodec();
        return false;
    }
    return c->pcmToMP3(pcmFile, mp3File, sampleRate, channels, m_lastError);
}

bool pic2video::add_music(QString &videoFile, QString &musicFile, QString &outputFile)
{
    const Pic2VideoCodec *c = codec();
    if (!c) {
        m_lastError = missingCodec();
        return false;
    }
    return c->addMusic(videoFile, musicFile, outputFile, m_lastError);
}

qint64 pic2video::processBitRate(int bitRateIndex)
{
    return bitRateIndex >= 0 && bitRateIndex < kBitRateSteps ? kProcessRates[bitRateIndex] : kProcessRates[kMiddleStep];
}

QString pic2video::processOutput(const QVariantMap &settings, const QStringList &pictures)
{
    const QString folder = settings.value(QStringLiteral("isSourceDir")).toBool()
                               ? QFileInfo(pictures.value(0)).path()
                               : settings.value(QStringLiteral("destDir")).toString();
    QString name = settings.value(QStringLiteral("filename")).toString();
    if (folder.isEmpty() || name.isEmpty())
        return QString();
    if (!name.endsWith(QLatin1String(".mp4"), Qt::CaseInsensitive))
        name += QStringLiteral(".mp4");
    return folder + QLatin1Char('/') + name;
}

int pic2video::process(const QVariantMap &settings, const QStringList &pictures, ProgressFunc progress,
                       ContinueFunc keepGoing, void *context)
{
    const auto report = [&](int value) {
        if (progress)
            progress(context, value, int(pictures.size()));
    };
    const auto goOn = [&] { return !keepGoing || keepGoing(context); };
    const auto failed = [this](const QString &why) {
        m_lastError = why;
        return int(ProcessFailed);
    };

    const QString output = processOutput(settings, pictures);
    if (output.isEmpty())
        return failed(QStringLiteral("no output folder or file name"));

    // The sizes first, from the headers: nothing is encoded for a run that cannot end well.
    QVector<QSize> shown;
    QSize largest;
    int usable = 0;
    for (const QString &path : pictures) {
        QSize size = shownSize(path);
        if (size.isEmpty() || qint64(size.width()) * size.height() > kMaxPicturePixels)
            size = QSize();
        else
            ++usable;
        shown << size;
        largest = largest.expandedTo(size);
    }
    if (usable == 0)
        return failed(QStringLiteral("no picture can be read"));

    const QString resolution = settings.value(QStringLiteral("resolution")).toString();
    const bool lapse = resolution == QLatin1String("Delay");
    QSize video;
    if (lapse || resolution == QLatin1String("Original")) {
        if (largest.width() > kMaxVideoWidth || largest.height() > kMaxVideoHeight)
            return ProcessTooLarge;
        video = largest;
    } else {
        video = sizeOf(resolution);
        if (!video.isValid() || video.width() > kMaxVideoWidth || video.height() > kMaxVideoHeight)
            return failed(QStringLiteral("unknown video size %1").arg(resolution));
    }
    // The encoder's 4:2:0 pictures need even sides.
    video = QSize(video.width() & ~1, video.height() & ~1);
    if (video.width() < 2 || video.height() < 2)
        return failed(QStringLiteral("the video would be smaller than 2 × 2"));

    // Frames per picture: the n-th picture ends at the frame nearest to n × time,
    // so that the video lasts n × time to the frame.
    double seconds = 1.0 / kFramesPerSecond;
    if (!lapse) {
        bool ok = false;
        seconds = settings.value(QStringLiteral("time")).toDouble(&ok);
        if (!ok || !(seconds > 0) || seconds > kMaxPictureSeconds)
            return failed(QStringLiteral("unusable time per picture"));
    }
    const auto framesOf = [seconds](int shownBefore) {
        const auto endOf = [seconds](int n) { return qRound64(n * seconds * kFramesPerSecond); };
        return int(qMax<qint64>(1, endOf(shownBefore + 1) - endOf(shownBefore)));
    };
    const bool fades = settings.value(QStringLiteral("specialEffect")).toInt() == 1;

    const Pic2VideoCodec *c = codec();
    if (!c)
        return failed(missingCodec());
    const QString music = settings.value(QStringLiteral("musicPath")).toString();
    if (!music.isEmpty() && !c->hasSound(music, m_lastError))
        return ProcessFailed;

    // Beside the output, so that the last step is a rename on one disk.
    PartFiles parts;
    const QString videoPart = output + QStringLiteral(".video.part");
    const QString musicPart = output + QStringLiteral(".part");
    parts.paths << videoPart << musicPart;
    export_video_context *encoder = nullptr;
    if (c->start(&encoder, video.width(), video.height(), processBitRate(settings.value(QStringLiteral("bitRateIndex"), kMiddleStep).toInt()),
                 videoPart, m_lastError)
        != 0)
        return ProcessFailed;
    const auto end = [&](int result) {
        c->stop(encoder);
        return result;
    };

    QImage canvas;
    QImage faded(video, QImage::Format_RGB32);
    // The next picture is decoded while this one is encoded.
    const auto decode = [&](int from) {
        for (int next = from; next < pictures.size(); ++next) {
            if (!shown[next].isEmpty())
                return std::async(std::launch::async, compose, pictures[next], shown[next], video);
        }
        return std::future<QImage>();
    };
    std::future<QImage> ahead = decode(0);
    qint64 frames = 0;
    const auto send = [&](const QImage &frame) {
        ++frames;
        return c->update(encoder, frame);
    };
    int composed = 0;
    const auto fade = [&](int step, int fadeFrames) {
        // step 1 .. fadeFrames: from nearly black to nearly the picture.
        faded = canvas;
        QPainter painter(&faded);
        painter.fillRect(faded.rect(), QColor(0, 0, 0, 255 - 255 * step / (fadeFrames + 1)));
        painter.end();
        return send(faded);
    };
    for (int i = 0; i < pictures.size(); ++i) {
        if (!goOn())
            return end(ProcessStopped);
        if (shown[i].isEmpty()) { // left out
            report(i + 1);
            continue;
        }
        canvas = ahead.get();
        ahead = decode(i + 1);
        const int framesEach = framesOf(composed++);
        // The picture itself shows at least one frame between the fades.
        const int fadeFrames = fades ? qMin(kFadeFrames, (framesEach - 1) / 2) : 0;
        for (int k = 1; k <= fadeFrames; ++k)
            if (!fade(k, fadeFrames) || !goOn())
                return end(goOn() ? failed(QStringLiteral("the encoder failed")) : ProcessStopped);
        int left = framesEach - 2 * fadeFrames;
        if (!send(canvas))
            return end(failed(QStringLiteral("the encoder failed")));
        --left;
        while (left > 0) {
            if (!goOn())
                return end(ProcessStopped);
            const int now = qMin(left, kFramesPerAsk);
            if (!c->repeat(encoder, now))
                return end(failed(QStringLiteral("the encoder failed")));
            frames += now;
            left -= now;
        }
        for (int k = fadeFrames; k >= 1; --k)
            if (!fade(k, fadeFrames) || !goOn())
                return end(goOn() ? failed(QStringLiteral("the encoder failed")) : ProcessStopped);
        report(i + 1);
    }
    if (!c->stop(encoder))
        return failed(QStringLiteral("the video could not be finished"));
    if (!goOn())
        return ProcessStopped;

    QString finished = videoPart;
    if (!music.isEmpty()) {
        if (!c->addAacMusic(videoPart, music, musicPart, double(frames) / kFramesPerSecond, m_lastError))
            return ProcessFailed;
        finished = musicPart;
    }
    // The overwrite was agreed to before the job began.
    if (QFileInfo::exists(output) && !QFile::remove(output))
        return failed(QStringLiteral("cannot replace %1").arg(output));
    if (!QFile::rename(finished, output))
        return failed(QStringLiteral("cannot write %1").arg(output));
    return ProcessDone;
}

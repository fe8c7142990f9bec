// The encoder's front: the settings' checks and the bit-rate steps here, the
// encoding in the codec library libpic2videocodec.so beside this one, opened the
// first time a video or an MP3 is written.

#include "pic2video/pic2video.h"

#include "Pic2VideoCodec.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>

#include <mutex>

#include <dlfcn.h>

namespace {

// Bits per pixel and frame of the five steps of "bitRateIndex".
constexpr double kBitsPerPixel[pic2video::kBitRateSteps] = {0.04, 0.07, 0.1, 0.14, 0.2};
constexpr int kMiddleStep = 2;
const char kCodecFile[] = "libpic2videocodec.so";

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

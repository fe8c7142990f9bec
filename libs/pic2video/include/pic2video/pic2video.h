#pragma once

#include <QImage>
#include <QString>
#include <QVariantMap>
#include <QtCore/qglobal.h>

#if defined(PIC2VIDEO_LIBRARY)
#define PIC2VIDEO_EXPORT Q_DECL_EXPORT
#else
#define PIC2VIDEO_EXPORT Q_DECL_IMPORT
#endif

// One video being written; made by export_video_start, freed by export_video_stop.
struct export_video_context;

// Pictures to an MP4 video (H.264 through libx264, MPEG-4 Part 2 where the
// codec library has no H.264 encoder) at 25 frames a second; headerless 16-bit
// PCM to MP3; an MP3 stream joined to a video.
class PIC2VIDEO_EXPORT pic2video
{
public:
    static constexpr int kFramesPerSecond = 25;
    static constexpr int kMaxSide = 8192;
    static constexpr int kBitRateSteps = 5;

    // pluginFolder: where add-on codecs would be; the Debian libraries need none.
    explicit pic2video(QString &pluginFolder);
    ~pic2video();
    pic2video(const pic2video &) = delete;
    pic2video &operator=(const pic2video &) = delete;

    // settings: "videowidth", "videoheight" (2..kMaxSide; odd sizes are taken
    // one smaller), "bitRateIndex" 0..4 (others give the middle step). 0 when the
    // file is open and the encoder ready; a negative code otherwise (no context).
    int export_video_start(export_video_context **context, const QVariantMap &settings, QString outputFile);
    // Adds one frame, scaled to the video's size when it differs.
    bool export_video_update(export_video_context *context, QImage &frame);
    // Flushes the encoder, finishes the file and frees the context.
    bool export_video_stop(export_video_context *context);
    // The bit rate of a step for a size, in bits per second.
    static qint64 bitRateFor(int width, int height, int bitRateIndex);

    // pcmFile: interleaved signed 16-bit little-endian samples of `channels`
    // channels (1 or 2) at `sampleRate`; a trailing partial frame is dropped.
    // False for an empty or unreadable file or a bad rate or channel count.
    bool pcmToMP3(QString pcmFile, QString mp3File, int sampleRate, int channels = 2);
    // Copies the video stream of videoFile and the MP3 stream of musicFile into
    // outputFile (MP4), without encoding again.
    bool add_music(QString &videoFile, QString &musicFile, QString &outputFile);

    // The last failure's reason, for the log.
    QString lastError() const { return m_lastError; }

private:
    QString m_pluginFolder;
    QString m_lastError;
};

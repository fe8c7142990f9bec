#pragma once

#include <QImage>
#include <QString>
#include <QStringList>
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
    // The largest video process() makes of pictures at their own size.
    static constexpr int kMaxVideoWidth = 1920;
    static constexpr int kMaxVideoHeight = 1080;

    // process(): progress (value of total, pictures done) and whether to go on.
    typedef void (*ProgressFunc)(void *context, int value, int total);
    typedef bool (*ContinueFunc)(void *context);
    enum ProcessResult {
        ProcessDone = 0,
        ProcessFailed = 1,      // no video could be made (nothing is left at the output)
        ProcessTooLarge = 2,    // a picture exceeds kMaxVideoWidth × kMaxVideoHeight at "Original" size
        ProcessStopped = 3,     // keepGoing answered false (nothing is left at the output)
    };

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

    // Pictures, in list order, into one H.264 MP4 video. The map:
    //  "destDir" and "filename" (".mp4" appended unless it ends in it, any
    //   case); "isSourceDir": the first picture's folder instead of destDir;
    //  "time": seconds each picture shows (a number, more than 0);
    //  "resolution": "Original" (as large as the largest picture, which may
    //   not exceed 1920 × 1080), "Delay" (a time-lapse at that size: one frame
    //   a picture, "time" not read), or "W*H" (320*240 ... 1920*1080), the
    //   pictures fitted in, their ratio kept, on black;
    //  "bitRateIndex": 256 Kbps, 512 Kbps, 1, 2, 4 Mbps (others: 1 Mbps);
    //  "specialEffect": 1 fades each picture in from black and out to it;
    //  "musicPath": a sound file, put in as an AAC track cut at the video's
    //   end (a file without sound fails the video).
    // Pictures that cannot be read are left out. progress gets (done, count)
    // after each picture; keepGoing is asked between frames. The video is
    // written under a temporary name beside the output and takes its name
    // only when complete. Returns a ProcessResult.
    int process(const QVariantMap &settings, const QStringList &pictures, ProgressFunc progress,
                ContinueFunc keepGoing, void *context);
    // The bit rate of a "bitRateIndex" of process(), in bits per second.
    static qint64 processBitRate(int bitRateIndex);
    // The output path of process()'s map.
    static QString processOutput(const QVariantMap &settings, const QStringList &pictures);

    // The last failure's reason, for the log.
    QString lastError() const { return m_lastError; }

private:
    QString m_pluginFolder;
    QString m_lastError;
};

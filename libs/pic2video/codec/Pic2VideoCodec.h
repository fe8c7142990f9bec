#pragma once

// The functions of the encoder's codec library (libpic2videocodec.so). Only that
// library links FFmpeg and LAME, which pull in a hundred libraries or so; the
// encoder opens it with QLibrary the first time a video or an MP3 is written, so
// a start that writes none maps none of them.

#include <QImage>
#include <QString>
#include <QtGlobal>

struct export_video_context;

extern "C" {

struct Pic2VideoCodec
{
    // A video of width × height (even, checked by the caller) at bitRate; 0 when
    // the file is open and the encoder ready, a negative code with the reason in
    // error otherwise (no context then).
    int (*start)(export_video_context **context, int width, int height, qint64 bitRate, const QString &outputFile,
                 QString &error);
    bool (*update)(export_video_context *context, const QImage &frame);
    // Flushes the encoder, finishes the file and frees the context.
    bool (*stop)(export_video_context *context);
    bool (*pcmToMP3)(const QString &pcmFile, const QString &mp3File, int sampleRate, int channels, QString &error);
    bool (*addMusic)(const QString &videoFile, const QString &musicFile, const QString &outputFile, QString &error);
    // Sends the last frame given to update again, `count` times.
    bool (*repeat)(export_video_context *context, int count);
    // Whether a file holds a sound stream that can be decoded.
    bool (*hasSound)(const QString &musicFile, QString &error);
    // Copies the video stream of videoFile into outputFile (MP4) with the
    // sound of musicFile encoded to AAC, cut at `seconds`.
    bool (*addAacMusic)(const QString &videoFile, const QString &musicFile, const QString &outputFile, double seconds,
                        QString &error);
};

// The library's one entry point: its table, valid for the process.
typedef const Pic2VideoCodec *(*Pic2VideoCodecFn)();
}

#define PIC2VIDEO_CODEC_NAME "pic2video_codec"

#pragma once

// The animated GIF writer: frames (Qt pictures with a delay, a place on the
// screen and their transparency) encoded through giflib into one file.
//
// The file is written beside the target under a temporary name and takes the
// target's name only once it is complete: a cancelled or failed write leaves
// no partial file, and a file already at the target stays as it was.

#include <QtCore/qglobal.h>
#include <QColor>
#include <QImage>
#include <QList>
#include <QSize>
#include <QString>

#include <functional>

#if defined(GIFWRITER_LIBRARY)
#define GIFWRITER_EXPORT Q_DECL_EXPORT
#else
#define GIFWRITER_EXPORT Q_DECL_IMPORT
#endif

// One frame.
struct GIFWRITER_EXPORT CGifFrame
{
    // Opaque pixels of exactly this red, green and blue are shown transparent; invalid for none.
    QColor transparentColor;
    // The palette index shown transparent when the frame's pixels name none; -1 for none.
    qint32 transparentIndex = -1;
    // Display time in milliseconds (written in hundredths of a second).
    qint32 delay = 0;
    qint32 left = 0;
    qint32 top = 0;
    qint32 width = 0;
    qint32 height = 0;
    bool interlaced = false;
    // GIF disposal method 0 to 3 (2: restore to the background).
    qint32 disposal = 2;
    QImage image;
};

// The whole animation.
struct GIFWRITER_EXPORT CGifAnimation
{
    // The caller's key colour for the whole animation (each frame's own counts).
    QColor transparentColor;
    // The logical screen.
    qint32 width = 0;
    qint32 height = 0;
    // Bits of colour resolution, 1 to 8: each frame's colour table has 2^bits entries.
    qint32 colorResolution = 0;
    // Repeats of the loop extension (its low 16 bits are written); 0 repeats for ever.
    qint32 loopCount = 0;
    // The frames as the caller counted them; not read by the writer.
    qint32 frameCount = 0;
    // The screen's background colour index; -1 is written as 255.
    qint32 backgroundIndex = -1;
    QList<CGifFrame> frames;
};

// Progress as (done, total of 100); answering false cancels.
using GifProgress = std::function<bool(qint64 done, qint64 total)>;

// Writes the animation to `path`. With a canvas of non-zero width and height,
// every frame is first drawn centred on a transparent canvas of that size
// (a frame larger than the canvas is cropped about its centre), which becomes
// the screen. Progress runs 0..30 over that pass and 30..100 over the
// encoding (0..100 without a canvas). True when the file was written
// completely; false when it was cancelled, could not be written, or the
// animation cannot be written (a colour resolution outside 1..8).
GIFWRITER_EXPORT bool saveGifAnimation(const QString &path, const CGifAnimation &animation, QSize canvasSize,
                                       GifProgress progress);

// Encodes and writes the frames where they stand: each frame's picture is
// its width x height (a smaller picture is padded with transparency, a larger
// one is cut) and its rectangle must lie on the screen. Progress runs from
// progressBase (0..100) to 100, once per frame. True when the file was
// written completely; false, with the target untouched, when it was
// cancelled, could not be written, or a frame leaves the screen or the colour
// resolution is outside 1..8.
GIFWRITER_EXPORT bool writeGifAnimation(const QString &path, const CGifAnimation &animation, qint32 progressBase,
                                        GifProgress progress);

#pragma once

// Settings and probes for the engine's own tests and benchmark only. The program
// never calls these.

#include "kvpainter/kvpainter_export.h"

#include <QImage>
#include <QRect>
#include <QSize>
#include <QString>
#include <QtGlobal>

#include <functional>

class IKvControllerApi;

struct KvTestHooks
{
    std::function<qint64()> clock;     // milliseconds for the watchdog; empty = the steady clock
    qint64 strokeByteCap = 0;          // buffers + originals of one stroke; 0 = 512 MiB
    qint64 parallelFlushPixels = -1;   // dirty pixels above which a flush is split; -1 = 256 K
    int flushThreads = 0;              // threads of the flush pool; 0 = min(8, ideal count)
    qint64 randomSeed = -1;            // stroke seed; -1 = the stroke counter
    bool plainKernels = false;         // scalar loops even where vector ones exist (same bytes expected)
};

struct KvStrokeStats
{
    int dabs = 0;
    qint64 bytes = 0;          // coverage + originals
    qint64 touchedPixels = 0;  // pixels of the touched tiles
    int flushes = 0;
    int splitFlushes = 0;      // flushes that ran on several threads
    QRect dabBounds;           // union of the dab rectangles, clipped to the image
};

// False when `controller` is not this library's.
KVPAINTER_EXPORT bool kvpainter_setTestHooks(IKvControllerApi *controller, const KvTestHooks &hooks);
// Runs the watchdog's check now (instead of waiting for its timer).
KVPAINTER_EXPORT void kvpainter_runWatchdog(IKvControllerApi *controller);
// Flushes a stroke in progress now (instead of waiting for the flush timer).
KVPAINTER_EXPORT void kvpainter_flushNow(IKvControllerApi *controller);
// Validates preset JSON as the engine reads it and answers it as the engine's writer
// writes it (the build's preset generator uses this); false with a reason otherwise.
KVPAINTER_EXPORT bool kvpainter_rewritePreset(const QByteArray &json, const QString &fallbackName, QByteArray &out,
                                              QString &error);
// The preview picture of a preset file; image tips are looked up in `tipFolder`. Null when it cannot be read.
KVPAINTER_EXPORT QImage kvpainter_renderPreview(const QString &presetPath, const QSize &size, const QString &tipFolder,
                                                QString &error);
// Of the stroke in progress, else of the last one.
KVPAINTER_EXPORT KvStrokeStats kvpainter_strokeStats(IKvControllerApi *controller);

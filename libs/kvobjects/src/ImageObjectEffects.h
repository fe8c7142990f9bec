#pragma once

#include <QImage>
#include <QMap>
#include <QRecursiveMutex>
#include <QString>

#include <atomic>

// What a picture keeps for its image-effect commands. Computations (previews on
// any thread, commits on the GUI thread) hold `mutex` while they run, so a
// commit, a cancel or the picture's destruction waits for a running preview.
struct ImageEffectState
{
    QRecursiveMutex mutex; // recursive: a progress report may run queued calls on the GUI thread
    // Set by "stopimgprocess" and while the picture is destroyed; polled by the kernels.
    std::atomic<bool> stop{false};
    // Computations running now ("imgprocessrunning").
    std::atomic<int> computing{0};
    // Under `mutex`: the latest preview computed and not yet shown.
    QImage computedPreview;
    bool previewWaiting = false;
    // GUI thread: the preview shown instead of the current pixels.
    QImage shownPreview;
    // GUI thread: pixels kept by "original_<key>" commands.
    QMap<QString, QImage> originals;
};

#pragma once

#include "blockrunner/blocks/video/VideoSupport.h"

// The commands on the chosen video: play it (done at once, or holding the
// script until the video has stopped), stop it, set the position (h:m:s, m:s
// or s) where it starts or stops playing, move its playing position, set its
// volume or its playback rate. A row each: the command, the input that goes
// with it, the program line and whether the script waits.
class CVPVideoCommand : public CVPVideoBlock
{
    Q_OBJECT

public:
    enum class Input {
        None,
        // The text PROGRESS: a position.
        Position,
        // The number DPROGRESS: seconds to move by (backward when negative).
        Step,
        // The number VOLUME, sent as a whole number held to 0..100.
        Volume,
        // The text of the field VIDEO_RATE (such as 1.5X), which may have a reporter.
        Rate
    };
    struct Kind
    {
        const char *command;
        Input input;        // sent under its own name
        const char *python; // %1 the module, %2 the video, %3 the input
        bool untilDone = false; // polled until the video has stopped
    };

    CVPVideoCommand(CBlockrunner *engine, QObject *parent, const Kind &kind);

    void run(bool &done, bool &yield, bool &hasValue, QVariant &value,
             const QString &trackGuid) override;
    void reset() override;
    QString code(const QString &language) override;

    // The family's table.
    static const Kind kPlay, kPlayUntilDone, kStopOne, kStartAt, kStopAt, kForwardBackward,
        kSetVolumeTo, kPlaybackRate;

private:
    static CVPInput inputOf(Input input);
    // The input's value as the command carries it.
    QVariant sentValue() const;

    const Kind &m_kind;
    CVPInput m_input;
    CVPPolledRun m_playing;
};

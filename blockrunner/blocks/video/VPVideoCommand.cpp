/*
 * Drives the video commands from a table, so that a block differs from its siblings only by its
 * row. The row's input kind decides which second input is built and declared, which value is sent
 * and how the Python argument is written. Most rows send a command and finish; a row marked
 * untilDone takes the path that waits for the video to end. A new input kind must be handled in
 * inputOf, sentValue and code alike.
 */
#include "blockrunner/blocks/video/VPVideoCommand.h"

#include "blockrunner/core/Blockrunner.h"

#include <algorithm>
#include <cmath>

// The family's table.
const CVPVideoCommand::Kind CVPVideoCommand::kPlay{"video_play", Input::None,
                                                   "%1.video_play('%2')"};
// Sends the same command as kPlay; only the last member, untilDone, makes the script wait.
const CVPVideoCommand::Kind CVPVideoCommand::kPlayUntilDone{
    "video_play", Input::None, "%1.video_play_until_done('%2')", true};
const CVPVideoCommand::Kind CVPVideoCommand::kStopOne{"video_stop_one", Input::None,
                                                      "%1.video_stop('%2')"};
const CVPVideoCommand::Kind CVPVideoCommand::kStartAt{"video_startatprogress", Input::Position,
                                                      "%1.video_set_start_pos('%2', '%3')"};
const CVPVideoCommand::Kind CVPVideoCommand::kStopAt{"video_stopatprogress", Input::Position,
                                                     "%1.video_set_stop_pos('%2', '%3')"};
const CVPVideoCommand::Kind CVPVideoCommand::kForwardBackward{
    "video_forwardbackward", Input::Step, "%1.video_forward('%2', %3)"};
const CVPVideoCommand::Kind CVPVideoCommand::kSetVolumeTo{"video_setvolumeto", Input::Volume,
                                                          "%1.video_set_volume('%2', %3)"};
const CVPVideoCommand::Kind CVPVideoCommand::kPlaybackRate{"video_playback_rate", Input::Rate,
                                                           "%1.video_set_rate('%2', '%3')"};

// m_input is built from the parameter kind and not from m_kind, so it does not depend on the order
// in which the members are set up.
CVPVideoCommand::CVPVideoCommand(CBlockrunner *engine, QObject *parent, const Kind &kind)
    : CVPVideoBlock(engine, parent)
    , m_kind(kind)
    , m_input(inputOf(kind.input))
{
    // Without a second input only the video is declared, so the placeholder in m_input is left
    // out.
    if (kind.input == Input::None)
        declare({&m_video});
    else
        declare({&m_video, &m_input});
}

CVPInput CVPVideoCommand::inputOf(Input input)
{
    switch (input) {
    case Input::Position:
        return CVPInput::textInput(QStringLiteral("PROGRESS"));
    case Input::Step:
        return CVPInput::numberInput(QStringLiteral("DPROGRESS"), 0);
    case Input::Volume:
        return CVPInput::numberInput(QStringLiteral("VOLUME"), 0);
    case Input::Rate: {
        CVPInput rate = CVPInput::textInput(QStringLiteral("VIDEO_RATE"));
        // The rate is looked up among the block's fields, unlike the other inputs made here, which
        // keep the default place.
        rate.place = CVPInput::InFields;
        return rate;
    }
    case Input::None:
        break;
    }
    // A nameless placeholder for rows without a second input; run and code do not use it for them.
    return CVPInput::textInput(QString());
}

QVariant CVPVideoCommand::sentValue() const
{
    switch (m_kind.input) {
    case Input::Step:
        // Sent with its sign and without limits.
        return m_input.number;
    case Input::Volume:
        // Cut towards zero, then held to 0..100: 55.9 gives 55, 150.7 gives 100 and -3.2 gives 0.
        // A NaN ends as 100, because std::min keeps its first argument when the comparison fails,
        // so the cast to int stays defined.
        return int(std::max(0.0, std::min(100.0, std::trunc(m_input.number))));
    default:
        // Position and rate are sent as text. Rows without an input do not get here, as run tests
        // for them first.
        return m_input.text;
    }
}

void CVPVideoCommand::run(bool &done, bool &yield, bool &hasValue, QVariant &value,
                          const QString &trackGuid)
{
    if (m_kind.untilDone) {
        // The start lambda ignores the id it is given, while the end test asks the engine about
        // it. Without an engine the video counts as ended, so the script is not held.
        runPlayUntilDone(
            m_playing, m_video, done, yield, hasValue, value, trackGuid,
            [this](const QString &) { sendVideo(QLatin1String(m_kind.command)); },
            [this](const QString &guid) { return !m_pEngine || !m_pEngine->isVideoPlaying(guid); });
        return;
    }
    runCommandStep(done, yield, hasValue, trackGuid, false, [&] {
        // Without this test a row that has no input would send a parameter with an empty name.
        if (m_kind.input == Input::None)
            sendVideo(QLatin1String(m_kind.command));
        else
            sendVideo(QLatin1String(m_kind.command), {{m_input.name, sentValue()}});
    });
}

void CVPVideoCommand::reset()
{
    // Drops a wait in progress, so the next run begins anew; rows that do not wait leave m_playing
    // unused.
    m_playing.reset();
}

QString CVPVideoCommand::code(const QString &language)
{
    const QString pattern = QLatin1String(m_kind.python);
    switch (m_kind.input) {
    case Input::None:
        return pythonLine(language, pattern, {videoName(language)});
    case Input::Step:
    case Input::Volume:
        // Number patterns have a bare %3, so the value is written as a Python number.
        return pythonLine(language, pattern,
                          {videoName(language), pythonNumber(m_input, language)});
    case Input::Position:
    case Input::Rate:
        break;
    }
    // The patterns for position and rate put quotes around %3, which is why the value comes from
    // pythonText here.
    return pythonLine(language, pattern, {videoName(language), pythonText(m_input, language)});
}

/*
 * Starts the chosen video through runPlayUntilDone, giving it one callback that sends the play
 * command and one that tells whether the video has stopped.
 */
#include "blockrunner/blocks/video/VPVideoPlayUntilDone.h"

#include "blockrunner/core/Blockrunner.h"

CVPVideoPlayUntilDone::CVPVideoPlayUntilDone(CBlockrunner *engine, QObject *parent)
    : CVPVideoBlock(engine, parent)
{
    declare({&m_video});
}

void CVPVideoPlayUntilDone::run(bool &done, bool &yield, bool &hasValue, QVariant &value,
                                const QString &trackGuid)
{
    // Without an engine the stop test answers true, so a missing engine is not taken for a playing
    // video.
    runPlayUntilDone(
        m_playing, m_video, done, yield, hasValue, value, trackGuid,
        [this](const QString &) { sendVideo(QStringLiteral("video_play")); },
        [this](const QString &guid) { return !m_pEngine || !m_pEngine->isVideoPlaying(guid); });
}

void CVPVideoPlayUntilDone::reset()
{
    m_playing.reset();
}

QString CVPVideoPlayUntilDone::code(const QString &language)
{
    return pythonLine(language, QStringLiteral("%1.video_play_until_done('%2')"),
                      {videoName(language)});
}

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
    if (skipIfInactive(done, yield, hasValue))
        return;
    // The reporter is asked on every run: each run polls the video it names now.
    if (!evaluateAll(done, yield, hasValue, trackGuid))
        return;
    const QString guid = m_video.text;
    m_playing
        .playUntilDone(
            guid, [&] { sendVideo(QStringLiteral("video_play")); },
            [&] { return !m_pEngine || !m_pEngine->isVideoPlaying(guid); })
        .apply(done, yield, hasValue, value);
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

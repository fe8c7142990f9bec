/*
 * Sends one play command for the chosen video and finishes in the same step, without waiting for
 * the video to end.
 */
#include "blockrunner/blocks/video/VPVideoPlay.h"

CVPVideoPlay::CVPVideoPlay(CBlockrunner *engine, QObject *parent)
    : CVPVideoBlock(engine, parent)
{
    declare({&m_video});
}

void CVPVideoPlay::run(bool &done, bool &yield, bool &hasValue, QVariant &value,
                     const QString &trackGuid)
{
    if (skipIfInactive(done, yield, hasValue))
        return;
    // While this reports false, the step ends here and no command goes out.
    if (!evaluateAll(done, yield, hasValue, trackGuid))
        return;
    sendVideo(QStringLiteral("video_play"));
    finished(done, yield, hasValue);
}

QString CVPVideoPlay::code(const QString &language)
{
    return pythonLine(language, QStringLiteral("%1.video_play('%2')"), {videoName(language)});
}

/*
 * Sends the stop command for the chosen video and finishes in the same step; the command needs no
 * key besides the video.
 */
#include "blockrunner/blocks/video/VPVideoStopOne.h"

CVPVideoStopOne::CVPVideoStopOne(CBlockrunner *engine, QObject *parent)
    : CVPVideoBlock(engine, parent)
{
    declare({&m_video});
}

void CVPVideoStopOne::run(bool &done, bool &yield, bool &hasValue, QVariant &value,
                     const QString &trackGuid)
{
    if (skipIfInactive(done, yield, hasValue))
        return;
    // A false result ends the step before anything is sent.
    if (!evaluateAll(done, yield, hasValue, trackGuid))
        return;
    sendVideo(QStringLiteral("video_stop_one"));
    finished(done, yield, hasValue);
}

QString CVPVideoStopOne::code(const QString &language)
{
    return pythonLine(language, QStringLiteral("%1.video_stop('%2')"), {videoName(language)});
}

/*
 * Sends the position at which the chosen video is to start playing, and finishes in the same step
 * without starting it.
 */
#include "blockrunner/blocks/video/VPVideoStartAtProgress.h"

CVPVideoStartAtProgress::CVPVideoStartAtProgress(CBlockrunner *engine, QObject *parent)
    : CVPVideoBlock(engine, parent)
{
    declare({&m_video, &m_position});
}

void CVPVideoStartAtProgress::run(bool &done, bool &yield, bool &hasValue, QVariant &value,
                     const QString &trackGuid)
{
    if (skipIfInactive(done, yield, hasValue))
        return;
    if (!evaluateAll(done, yield, hasValue, trackGuid))
        return;
    // The position isn't parsed here: 1:30 goes out as that text, not as 90 seconds.
    sendVideo(QStringLiteral("video_startatprogress"), {{QStringLiteral("PROGRESS"), m_position.text}});
    finished(done, yield, hasValue);
}

QString CVPVideoStartAtProgress::code(const QString &language)
{
    return pythonLine(language, QStringLiteral("%1.video_set_start_pos('%2', '%3')"),
                      {videoName(language), pythonText(m_position, language)});
}

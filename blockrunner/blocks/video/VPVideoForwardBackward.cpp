/*
 * Moves the chosen video's playing position by sending one command with the evaluated number of
 * seconds, and finishes in the same step.
 */
#include "blockrunner/blocks/video/VPVideoForwardBackward.h"

CVPVideoForwardBackward::CVPVideoForwardBackward(CBlockrunner *engine, QObject *parent)
    : CVPVideoBlock(engine, parent)
{
    declare({&m_video, &m_step});
}

void CVPVideoForwardBackward::run(bool &done, bool &yield, bool &hasValue, QVariant &value,
                                  const QString &trackGuid)
{
    if (skipIfInactive(done, yield, hasValue))
        return;
    // Nothing is sent until this reports true, so the command carries evaluated inputs.
    if (!evaluateAll(done, yield, hasValue, trackGuid))
        return;
    // The step isn't rounded or limited here, and its sign is kept: -5 goes out as -5.
    sendVideo(QStringLiteral("video_forwardbackward"),
              {{QStringLiteral("DPROGRESS"), m_step.number}});
    finished(done, yield, hasValue);
}

QString CVPVideoForwardBackward::code(const QString &language)
{
    return pythonLine(language, QStringLiteral("%1.video_forward('%2', %3)"),
                      {videoName(language), pythonNumber(m_step, language)});
}

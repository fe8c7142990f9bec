/*
 * Answers with the chosen video's volume, which is read from the engine during the reporter step.
 */
#include "blockrunner/blocks/video/VPVideoVolume.h"

#include "blockrunner/core/Blockrunner.h"

CVPVideoVolume::CVPVideoVolume(CBlockrunner *engine, QObject *parent)
    : CVPVideoBlock(engine, parent)
{
    declare({&m_video});
}

void CVPVideoVolume::run(bool &done, bool &yield, bool &hasValue, QVariant &value,
                     const QString &trackGuid)
{
    // Without an engine the answer is 0, so the block still gives a number.
    runReporterStep(done, yield, hasValue, value, trackGuid, [&]() -> QVariant {
        return QVariant(m_pEngine ? m_pEngine->getVideoVolume(m_video.text) : 0);
    });
}

QString CVPVideoVolume::code(const QString &language)
{
    return pythonLine(language, QStringLiteral("%1.video_volume('%2')"), {videoName(language)});
}

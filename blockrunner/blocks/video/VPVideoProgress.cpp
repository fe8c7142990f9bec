/*
 * Answers with the chosen video's playing position, a text that the engine supplies.
 */
#include "blockrunner/blocks/video/VPVideoProgress.h"

#include "blockrunner/core/Blockrunner.h"

CVPVideoProgress::CVPVideoProgress(CBlockrunner *engine, QObject *parent)
    : CVPVideoBlock(engine, parent)
{
    declare({&m_video});
}

void CVPVideoProgress::run(bool &done, bool &yield, bool &hasValue, QVariant &value,
                     const QString &trackGuid)
{
    // The position is read inside the callback, so it is taken when the callback runs; without an
    // engine it is an empty text.
    runReporterStep(done, yield, hasValue, value, trackGuid, [&]() -> QVariant {
        return QVariant(m_pEngine ? m_pEngine->getVideoProgress(m_video.text) : QString());
    });
}

QString CVPVideoProgress::code(const QString &language)
{
    return pythonLine(language, QStringLiteral("%1.video_progress('%2')"), {videoName(language)});
}

/*
 * Hands the playback rate to the chosen video as text, in the command as well as in the program
 * line, and finishes in the same step.
 */
#include "blockrunner/blocks/video/VPVideoPlaybackRate.h"

CVPVideoPlaybackRate::CVPVideoPlaybackRate(CBlockrunner *engine, QObject *parent)
    : CVPVideoBlock(engine, parent)
{
    declare({&m_video, &m_rate});
}

CVPInput CVPVideoPlaybackRate::rateInput()
{
    // A text with a reporter, kept in the block's fields.
    CVPInput rate = CVPInput::textInput(QStringLiteral("VIDEO_RATE"));
    rate.place = CVPInput::InFields;
    return rate;
}

void CVPVideoPlaybackRate::run(bool &done, bool &yield, bool &hasValue, QVariant &value,
                               const QString &trackGuid)
{
    if (skipIfInactive(done, yield, hasValue))
        return;
    if (!evaluateAll(done, yield, hasValue, trackGuid))
        return;
    // The rate isn't parsed or checked here: 1.5X goes out as the text 1.5X, not as the number
    // 1.5.
    sendVideo(QStringLiteral("video_playback_rate"), {{QStringLiteral("VIDEO_RATE"), m_rate.text}});
    finished(done, yield, hasValue);
}

QString CVPVideoPlaybackRate::code(const QString &language)
{
    // The third place stands in quotes because the rate is a text.
    return pythonLine(language, QStringLiteral("%1.video_set_rate('%2', '%3')"),
                      {videoName(language), pythonText(m_rate, language)});
}

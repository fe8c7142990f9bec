/*
 * Sets the start or the stop position of a video with one class for both. The row given to the
 * constructor supplies the command and the Python pattern, while evaluation and sending are the
 * same for both.
 */
#include "blockrunner/blocks/video/VPVideoAtProgress.h"

const CVPVideoAtProgress::Kind CVPVideoAtProgress::kStart{"video_startatprogress",
                                                          "%1.video_set_start_pos('%2', '%3')"};
const CVPVideoAtProgress::Kind CVPVideoAtProgress::kStop{"video_stopatprogress",
                                                         "%1.video_set_stop_pos('%2', '%3')"};

// The row is held by reference, so it must outlive the block, as the static rows do.
CVPVideoAtProgress::CVPVideoAtProgress(CBlockrunner *engine, QObject *parent, const Kind &kind)
    : CVPVideoBlock(engine, parent)
    , m_kind(kind)
{
    declare({&m_video, &m_position});
}

void CVPVideoAtProgress::run(bool &done, bool &yield, bool &hasValue, QVariant &value,
                             const QString &trackGuid)
{
    if (skipIfInactive(done, yield, hasValue))
        return;
    if (!evaluateAll(done, yield, hasValue, trackGuid))
        return;
    // The position goes out as text and is not parsed or checked here.
    sendVideo(QLatin1String(m_kind.command), {{QStringLiteral("PROGRESS"), m_position.text}});
    finished(done, yield, hasValue);
}

QString CVPVideoAtProgress::code(const QString &language)
{
    return pythonLine(language, QLatin1String(m_kind.python),
                      {videoName(language), pythonText(m_position, language)});
}

#include "blockrunner/blocks/video/VPVideoCommand.h"

const CVPVideoCommand::Kind CVPVideoCommand::kPlay{"video_play", false, "%1.video_play('%2')"};
const CVPVideoCommand::Kind CVPVideoCommand::kStopOne{"video_stop_one", false,
                                                      "%1.video_stop('%2')"};
const CVPVideoCommand::Kind CVPVideoCommand::kStartAt{"video_startatprogress", true,
                                                      "%1.video_set_start_pos('%2', '%3')"};
const CVPVideoCommand::Kind CVPVideoCommand::kStopAt{"video_stopatprogress", true,
                                                     "%1.video_set_stop_pos('%2', '%3')"};

CVPVideoCommand::CVPVideoCommand(CBlockrunner *engine, QObject *parent, const Kind &kind)
    : CVPVideoBlock(engine, parent)
    , m_kind(kind)
{
    if (kind.positioned)
        declare({&m_video, &m_position});
    else
        declare({&m_video});
}

void CVPVideoCommand::run(bool &done, bool &yield, bool &hasValue, QVariant &value,
                          const QString &trackGuid)
{
    if (skipIfInactive(done, yield, hasValue))
        return;
    if (!evaluateAll(done, yield, hasValue, trackGuid))
        return;
    if (m_kind.positioned)
        sendVideo(QLatin1String(m_kind.command), {{QStringLiteral("PROGRESS"), m_position.text}});
    else
        sendVideo(QLatin1String(m_kind.command));
    finished(done, yield, hasValue);
}

QString CVPVideoCommand::code(const QString &language)
{
    if (!m_kind.positioned)
        return pythonLine(language, QLatin1String(m_kind.python), {videoName(language)});
    return pythonLine(language, QLatin1String(m_kind.python),
                      {videoName(language), pythonText(m_position, language)});
}

/*
 * Runs reporters that read one value of the chosen video. The constructor ties a block to a row of
 * the table, and run and code take the reading function, the fallback value and the program line
 * from that row.
 */
#include "blockrunner/blocks/video/VPVideoReporter.h"

#include "blockrunner/core/Blockrunner.h"

// The family's table.
const CVPVideoReporter::Kind CVPVideoReporter::kVolume{
    [](CBlockrunner &e, const QString &video) { return QVariant(e.getVideoVolume(video)); },
    QVariant(0), "%1.video_volume('%2')"};
// The lambda must stay without captures, because read is a plain function pointer.
const CVPVideoReporter::Kind CVPVideoReporter::kProgress{
    [](CBlockrunner &e, const QString &video) { return QVariant(e.getVideoProgress(video)); },
    QVariant(QString()), "%1.video_progress('%2')"};

// The block keeps a reference to its row, so the row has to outlive it, as the static ones do.
CVPVideoReporter::CVPVideoReporter(CBlockrunner *engine, QObject *parent, const Kind &kind)
    : CVPVideoBlock(engine, parent)
    , m_kind(kind)
{
    declare({&m_video});
}

void CVPVideoReporter::run(bool &done, bool &yield, bool &hasValue, QVariant &value,
                           const QString &trackGuid)
{
    runReporterStep(done, yield, hasValue, value, trackGuid, [&]() -> QVariant {
        return m_pEngine ? m_kind.read(*m_pEngine, m_video.text) : m_kind.none;
    });
}

QString CVPVideoReporter::code(const QString &language)
{
    return pythonLine(language, QLatin1String(m_kind.python), {videoName(language)});
}

/*
 * Plays a rest as a pair of runs that send the same command, told apart only by m_bStarted.
 */
#include "blockrunner/blocks/music/VPMusicRestForBeats.h"

CVPMusicRestForBeats::CVPMusicRestForBeats(CBlockrunner *engine, QObject *parent)
    : CVPMusicBlock(engine, parent)
{
    declare({&m_beats});
}

void CVPMusicRestForBeats::run(bool &done, bool &yield, bool &hasValue, QVariant &value,
                               const QString &trackGuid)
{
    if (skipIfInactive(done, yield, hasValue))
        return;
    if (m_bStarted) {
        m_bStarted = false;
    } else {
        // Only the first run of a pair evaluates the beats. If they are not ready the flag stays
        // false, and the next run tries again.
        if (!evaluateAll(done, yield, hasValue, trackGuid))
            return;
        m_bStarted = true;
    }
    send(QStringLiteral("music_restForBeats"));
    finished(done, yield, hasValue);
}

void CVPMusicRestForBeats::reset()
{
    // Makes the next run the first of a pair.
    m_bStarted = false;
}

QString CVPMusicRestForBeats::code(const QString &language)
{
    return pythonLine(language, QStringLiteral("%1.music_rest_for_beats(%2)"),
                      {pythonNumber(m_beats, language)});
}

/*
 * Reports the engine's tempo at the moment of the run and writes the matching program line.
 */
#include "blockrunner/blocks/music/VPMusicGetTempo.h"

#include "blockrunner/blocks/BlockStep.h"
#include "blockrunner/core/Blockrunner.h"

CVPMusicGetTempo::CVPMusicGetTempo(CBlockrunner *engine, QObject *parent)
    : CVPMusicBlock(engine, parent)
{
}

void CVPMusicGetTempo::run(bool &done, bool &yield, bool &hasValue, QVariant &value,
                           const QString &trackGuid)
{
    if (skipIfInactive(done, yield, hasValue))
        return;
    // Without an engine the answer is 60.0, so the script still gets a number.
    BlockStep::answer(QVariant(m_pEngine ? m_pEngine->sound().tempo : 60.0))
        .apply(done, yield, hasValue, value);
}

QString CVPMusicGetTempo::code(const QString &language)
{
    return pythonLine(language, QStringLiteral("%1.get_tempo()"));
}

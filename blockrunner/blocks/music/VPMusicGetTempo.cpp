#include "blockrunner/blocks/music/VPMusicGetTempo.h"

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
    done = true;
    yield = false;
    hasValue = true;
    value = QVariant(m_pEngine ? m_pEngine->sound().tempo : 60.0);
}

QString CVPMusicGetTempo::code(const QString &language)
{
    return pythonLine(language, QStringLiteral("%1.get_tempo()"));
}

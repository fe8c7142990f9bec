#include "blockrunner/blocks/music/VPMusicGetTempo.h"

CVPMusicGetTempo::CVPMusicGetTempo(CBlockrunner *engine, QObject *parent)
    : CVPBaseBlock(engine, parent)
{
    m_bUnavailable = true;
}

void CVPMusicGetTempo::parseJsonObject(QJsonObject &block)
{
    CVPBaseBlock::parseJsonObject(block);
    m_bUnavailable = true;
}

void CVPMusicGetTempo::run(bool &done, bool &yield, bool &hasValue, QVariant &value,
                           const QString &trackGuid)
{
    skipIfInactive(done, yield, hasValue);
}

QString CVPMusicGetTempo::code(const QString &language)
{
    return QString();
}

void CVPMusicGetTempo::toScratch(QJsonObject &blocks)
{
    toScratchAsPlaceholder(blocks);
}

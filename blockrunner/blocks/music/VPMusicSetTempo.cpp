#include "blockrunner/blocks/music/VPMusicSetTempo.h"

CVPMusicSetTempo::CVPMusicSetTempo(CBlockrunner *engine, QObject *parent)
    : CVPBaseBlock(engine, parent)
{
    m_bUnavailable = true;
}

void CVPMusicSetTempo::parseJsonObject(QJsonObject &block)
{
    CVPBaseBlock::parseJsonObject(block);
    m_bUnavailable = true;
}

void CVPMusicSetTempo::run(bool &done, bool &yield, bool &hasValue, QVariant &value,
                           const QString &trackGuid)
{
    skipIfInactive(done, yield, hasValue);
}

QString CVPMusicSetTempo::code(const QString &language)
{
    return QString();
}

void CVPMusicSetTempo::toScratch(QJsonObject &blocks)
{
    toScratchAsPlaceholder(blocks);
}

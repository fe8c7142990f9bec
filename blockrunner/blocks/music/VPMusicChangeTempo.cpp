#include "blockrunner/blocks/music/VPMusicChangeTempo.h"

CVPMusicChangeTempo::CVPMusicChangeTempo(CBlockrunner *engine, QObject *parent)
    : CVPBaseBlock(engine, parent)
{
    m_bUnavailable = true;
}

void CVPMusicChangeTempo::parseJsonObject(QJsonObject &block)
{
    CVPBaseBlock::parseJsonObject(block);
    m_bUnavailable = true;
}

void CVPMusicChangeTempo::run(bool &done, bool &yield, bool &hasValue, QVariant &value,
                              const QString &trackGuid)
{
    skipIfInactive(done, yield, hasValue);
}

QString CVPMusicChangeTempo::code(const QString &language)
{
    return QString();
}

void CVPMusicChangeTempo::toScratch(QJsonObject &blocks)
{
    toScratchAsPlaceholder(blocks);
}

#include "blockrunner/blocks/music/VPMusicRestForBeats.h"

CVPMusicRestForBeats::CVPMusicRestForBeats(CBlockrunner *engine, QObject *parent)
    : CVPBaseBlock(engine, parent)
{
    m_bUnavailable = true;
}

void CVPMusicRestForBeats::parseJsonObject(QJsonObject &block)
{
    CVPBaseBlock::parseJsonObject(block);
    m_bUnavailable = true;
}

void CVPMusicRestForBeats::run(bool &done, bool &yield, bool &hasValue, QVariant &value,
                               const QString &trackGuid)
{
    skipIfInactive(done, yield, hasValue);
}

QString CVPMusicRestForBeats::code(const QString &language)
{
    return QString();
}

void CVPMusicRestForBeats::toScratch(QJsonObject &blocks)
{
    toScratchAsPlaceholder(blocks);
}

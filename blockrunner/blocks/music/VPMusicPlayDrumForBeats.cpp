#include "blockrunner/blocks/music/VPMusicPlayDrumForBeats.h"

CVPMusicPlayDrumForBeats::CVPMusicPlayDrumForBeats(CBlockrunner *engine, QObject *parent)
    : CVPBaseBlock(engine, parent)
{
    m_bUnavailable = true;
}

void CVPMusicPlayDrumForBeats::parseJsonObject(QJsonObject &block)
{
    CVPBaseBlock::parseJsonObject(block);
    m_bUnavailable = true;
}

void CVPMusicPlayDrumForBeats::run(bool &done, bool &yield, bool &hasValue, QVariant &value,
                                   const QString &trackGuid)
{
    skipIfInactive(done, yield, hasValue);
}

QString CVPMusicPlayDrumForBeats::code(const QString &language)
{
    return QString();
}

void CVPMusicPlayDrumForBeats::toScratch(QJsonObject &blocks)
{
    toScratchAsPlaceholder(blocks);
}

#include "blockrunner/blocks/music/VPMusicSetInstrument.h"

CVPMusicSetInstrument::CVPMusicSetInstrument(CBlockrunner *engine, QObject *parent)
    : CVPBaseBlock(engine, parent)
{
    m_bUnavailable = true;
}

void CVPMusicSetInstrument::parseJsonObject(QJsonObject &block)
{
    CVPBaseBlock::parseJsonObject(block);
    m_bUnavailable = true;
}

void CVPMusicSetInstrument::run(bool &done, bool &yield, bool &hasValue, QVariant &value,
                                const QString &trackGuid)
{
    skipIfInactive(done, yield, hasValue);
}

QString CVPMusicSetInstrument::code(const QString &language)
{
    return QString();
}

void CVPMusicSetInstrument::toScratch(QJsonObject &blocks)
{
    toScratchAsPlaceholder(blocks);
}

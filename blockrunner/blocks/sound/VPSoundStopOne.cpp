#include "blockrunner/blocks/sound/VPSoundStopOne.h"

CVPSoundStopOne::CVPSoundStopOne(CBlockrunner *engine, QObject *parent)
    : CVPBaseBlock(engine, parent)
{
    m_bUnavailable = true;
}

void CVPSoundStopOne::parseJsonObject(QJsonObject &block)
{
    CVPBaseBlock::parseJsonObject(block);
    m_bUnavailable = true;
}

void CVPSoundStopOne::run(bool &done, bool &yield, bool &hasValue, QVariant &value,
                          const QString &trackGuid)
{
    skipIfInactive(done, yield, hasValue);
}

QString CVPSoundStopOne::code(const QString &language)
{
    return QString();
}

void CVPSoundStopOne::toScratch(QJsonObject &blocks)
{
    toScratchAsPlaceholder(blocks);
}

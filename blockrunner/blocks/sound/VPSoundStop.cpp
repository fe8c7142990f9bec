#include "blockrunner/blocks/sound/VPSoundStop.h"

CVPSoundStop::CVPSoundStop(CBlockrunner *engine, QObject *parent)
    : CVPBaseBlock(engine, parent)
{
    m_bUnavailable = true;
}

void CVPSoundStop::parseJsonObject(QJsonObject &block)
{
    CVPBaseBlock::parseJsonObject(block);
    m_bUnavailable = true;
}

void CVPSoundStop::run(bool &done, bool &yield, bool &hasValue, QVariant &value,
                       const QString &trackGuid)
{
    skipIfInactive(done, yield, hasValue);
}

QString CVPSoundStop::code(const QString &language)
{
    return QString();
}

void CVPSoundStop::toScratch(QJsonObject &blocks)
{
    toScratchAsPlaceholder(blocks);
}

#include "blockrunner/blocks/sound/VPSoundPlayUntilDone.h"

CVPSoundPlayUntilDone::CVPSoundPlayUntilDone(CBlockrunner *engine, QObject *parent)
    : CVPBaseBlock(engine, parent)
{
    m_bUnavailable = true;
}

void CVPSoundPlayUntilDone::parseJsonObject(QJsonObject &block)
{
    CVPBaseBlock::parseJsonObject(block);
    m_bUnavailable = true;
}

void CVPSoundPlayUntilDone::run(bool &done, bool &yield, bool &hasValue, QVariant &value,
                                const QString &trackGuid)
{
    skipIfInactive(done, yield, hasValue);
}

QString CVPSoundPlayUntilDone::code(const QString &language)
{
    return QString();
}

void CVPSoundPlayUntilDone::toScratch(QJsonObject &blocks)
{
    toScratchAsPlaceholder(blocks);
}

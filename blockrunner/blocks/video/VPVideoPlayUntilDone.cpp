#include "blockrunner/blocks/video/VPVideoPlayUntilDone.h"

CVPVideoPlayUntilDone::CVPVideoPlayUntilDone(CBlockrunner *engine, QObject *parent)
    : CVPBaseBlock(engine, parent)
{
    m_bUnavailable = true;
}

void CVPVideoPlayUntilDone::parseJsonObject(QJsonObject &block)
{
    CVPBaseBlock::parseJsonObject(block);
    m_bUnavailable = true;
}

void CVPVideoPlayUntilDone::run(bool &done, bool &yield, bool &hasValue, QVariant &value,
                                const QString &trackGuid)
{
    skipIfInactive(done, yield, hasValue);
}

QString CVPVideoPlayUntilDone::code(const QString &language)
{
    return QString();
}

void CVPVideoPlayUntilDone::toScratch(QJsonObject &blocks)
{
    toScratchAsPlaceholder(blocks);
}

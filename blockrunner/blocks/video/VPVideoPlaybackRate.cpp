#include "blockrunner/blocks/video/VPVideoPlaybackRate.h"

CVPVideoPlaybackRate::CVPVideoPlaybackRate(CBlockrunner *engine, QObject *parent)
    : CVPBaseBlock(engine, parent)
{
    m_bUnavailable = true;
}

void CVPVideoPlaybackRate::parseJsonObject(QJsonObject &block)
{
    CVPBaseBlock::parseJsonObject(block);
    m_bUnavailable = true;
}

void CVPVideoPlaybackRate::run(bool &done, bool &yield, bool &hasValue, QVariant &value,
                               const QString &trackGuid)
{
    skipIfInactive(done, yield, hasValue);
}

QString CVPVideoPlaybackRate::code(const QString &language)
{
    return QString();
}

void CVPVideoPlaybackRate::toScratch(QJsonObject &blocks)
{
    toScratchAsPlaceholder(blocks);
}

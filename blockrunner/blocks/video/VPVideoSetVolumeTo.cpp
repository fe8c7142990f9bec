#include "blockrunner/blocks/video/VPVideoSetVolumeTo.h"

CVPVideoSetVolumeTo::CVPVideoSetVolumeTo(CBlockrunner *engine, QObject *parent)
    : CVPBaseBlock(engine, parent)
{
    m_bUnavailable = true;
}

void CVPVideoSetVolumeTo::parseJsonObject(QJsonObject &block)
{
    CVPBaseBlock::parseJsonObject(block);
    m_bUnavailable = true;
}

void CVPVideoSetVolumeTo::run(bool &done, bool &yield, bool &hasValue, QVariant &value,
                              const QString &trackGuid)
{
    skipIfInactive(done, yield, hasValue);
}

QString CVPVideoSetVolumeTo::code(const QString &language)
{
    return QString();
}

void CVPVideoSetVolumeTo::toScratch(QJsonObject &blocks)
{
    toScratchAsPlaceholder(blocks);
}

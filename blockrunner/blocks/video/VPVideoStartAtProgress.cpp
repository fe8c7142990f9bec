#include "blockrunner/blocks/video/VPVideoStartAtProgress.h"

CVPVideoStartAtProgress::CVPVideoStartAtProgress(CBlockrunner *engine, QObject *parent)
    : CVPBaseBlock(engine, parent)
{
    m_bUnavailable = true;
}

void CVPVideoStartAtProgress::parseJsonObject(QJsonObject &block)
{
    CVPBaseBlock::parseJsonObject(block);
    m_bUnavailable = true;
}

void CVPVideoStartAtProgress::run(bool &done, bool &yield, bool &hasValue, QVariant &value,
                                  const QString &trackGuid)
{
    skipIfInactive(done, yield, hasValue);
}

QString CVPVideoStartAtProgress::code(const QString &language)
{
    return QString();
}

void CVPVideoStartAtProgress::toScratch(QJsonObject &blocks)
{
    toScratchAsPlaceholder(blocks);
}

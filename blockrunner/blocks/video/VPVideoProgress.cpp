#include "blockrunner/blocks/video/VPVideoProgress.h"

CVPVideoProgress::CVPVideoProgress(CBlockrunner *engine, QObject *parent)
    : CVPBaseBlock(engine, parent)
{
    m_bUnavailable = true;
}

void CVPVideoProgress::parseJsonObject(QJsonObject &block)
{
    CVPBaseBlock::parseJsonObject(block);
    m_bUnavailable = true;
}

void CVPVideoProgress::run(bool &done, bool &yield, bool &hasValue, QVariant &value,
                           const QString &trackGuid)
{
    skipIfInactive(done, yield, hasValue);
}

QString CVPVideoProgress::code(const QString &language)
{
    return QString();
}

void CVPVideoProgress::toScratch(QJsonObject &blocks)
{
    toScratchAsPlaceholder(blocks);
}

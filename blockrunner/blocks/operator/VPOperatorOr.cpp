#include "blockrunner/blocks/operator/VPOperatorOr.h"

CVPOperatorOr::CVPOperatorOr(CBlockrunner *engine, QObject *parent)
    : CVPBaseBlock(engine, parent)
{
    m_bUnavailable = true;
}

void CVPOperatorOr::parseJsonObject(QJsonObject &block)
{
    CVPBaseBlock::parseJsonObject(block);
    m_bUnavailable = true;
}

void CVPOperatorOr::run(bool &done, bool &yield, bool &hasValue, QVariant &value,
                        const QString &trackGuid)
{
    skipIfInactive(done, yield, hasValue);
}

QString CVPOperatorOr::code(const QString &language)
{
    return QString();
}

void CVPOperatorOr::toScratch(QJsonObject &blocks)
{
    toScratchAsPlaceholder(blocks);
}

#include "blockrunner/blocks/operator/VPOperatorLength.h"

CVPOperatorLength::CVPOperatorLength(CBlockrunner *engine, QObject *parent)
    : CVPBaseBlock(engine, parent)
{
    m_bUnavailable = true;
}

void CVPOperatorLength::parseJsonObject(QJsonObject &block)
{
    CVPBaseBlock::parseJsonObject(block);
    m_bUnavailable = true;
}

void CVPOperatorLength::run(bool &done, bool &yield, bool &hasValue, QVariant &value,
                            const QString &trackGuid)
{
    skipIfInactive(done, yield, hasValue);
}

QString CVPOperatorLength::code(const QString &language)
{
    return QString();
}

void CVPOperatorLength::toScratch(QJsonObject &blocks)
{
    toScratchAsPlaceholder(blocks);
}

/*
 * Represents a block that stays unavailable: run() does no more than the inactive check, the code
 * is empty and the export is a placeholder.
 */
#include "blockrunner/blocks/operator/VPOperatorMultiply.h"

CVPOperatorMultiply::CVPOperatorMultiply(CBlockrunner *engine, QObject *parent)
    : CVPBaseBlock(engine, parent)
{
    m_bUnavailable = true;
}

void CVPOperatorMultiply::parseJsonObject(QJsonObject &block)
{
    CVPBaseBlock::parseJsonObject(block);
    // Repeated after the base class has parsed, so the constructor's mark survives loading.
    m_bUnavailable = true;
}

void CVPOperatorMultiply::run(bool &done, bool &yield, bool &hasValue, QVariant &value,
                              const QString &trackGuid)
{
    skipIfInactive(done, yield, hasValue);
}

QString CVPOperatorMultiply::code(const QString &language)
{
    return QString();
}

void CVPOperatorMultiply::toScratch(QJsonObject &blocks)
{
    toScratchAsPlaceholder(blocks);
}

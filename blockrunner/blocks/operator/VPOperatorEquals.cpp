/*
 * Represents a block that stays unavailable: running it only goes through skipIfInactive(), its
 * program text is empty, and it is exported as a placeholder.
 */
#include "blockrunner/blocks/operator/VPOperatorEquals.h"

CVPOperatorEquals::CVPOperatorEquals(CBlockrunner *engine, QObject *parent)
    : CVPBaseBlock(engine, parent)
{
    m_bUnavailable = true;
}

void CVPOperatorEquals::parseJsonObject(QJsonObject &block)
{
    CVPBaseBlock::parseJsonObject(block);
    // Set again after the base class's parsing, so the block stays unavailable whatever that
    // leaves in the flag.
    m_bUnavailable = true;
}

void CVPOperatorEquals::run(bool &done, bool &yield, bool &hasValue, QVariant &value,
                            const QString &trackGuid)
{
    skipIfInactive(done, yield, hasValue);
}

QString CVPOperatorEquals::code(const QString &language)
{
    return QString();
}

void CVPOperatorEquals::toScratch(QJsonObject &blocks)
{
    toScratchAsPlaceholder(blocks);
}

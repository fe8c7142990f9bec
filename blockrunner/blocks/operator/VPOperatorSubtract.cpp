/*
 * Leaves this block without an effect of its own: no value is computed, code() is empty and
 * toScratch() writes a placeholder.
 */
#include "blockrunner/blocks/operator/VPOperatorSubtract.h"

CVPOperatorSubtract::CVPOperatorSubtract(CBlockrunner *engine, QObject *parent)
    : CVPBaseBlock(engine, parent)
{
    m_bUnavailable = true;
}

void CVPOperatorSubtract::parseJsonObject(QJsonObject &block)
{
    CVPBaseBlock::parseJsonObject(block);
    // The base class parses first and the mark is set last, so loading a block cannot make it
    // available.
    m_bUnavailable = true;
}

void CVPOperatorSubtract::run(bool &done, bool &yield, bool &hasValue, QVariant &value,
                              const QString &trackGuid)
{
    skipIfInactive(done, yield, hasValue);
}

QString CVPOperatorSubtract::code(const QString &language)
{
    return QString();
}

void CVPOperatorSubtract::toScratch(QJsonObject &blocks)
{
    toScratchAsPlaceholder(blocks);
}

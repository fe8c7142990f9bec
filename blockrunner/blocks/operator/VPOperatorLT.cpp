/*
 * Keeps this block unavailable: it computes no value, gives empty code and is exported as a
 * placeholder.
 */
#include "blockrunner/blocks/operator/VPOperatorLT.h"

CVPOperatorLT::CVPOperatorLT(CBlockrunner *engine, QObject *parent)
    : CVPBaseBlock(engine, parent)
{
    m_bUnavailable = true;
}

void CVPOperatorLT::parseJsonObject(QJsonObject &block)
{
    CVPBaseBlock::parseJsonObject(block);
    // Set again after the base class has read the JSON, so the mark holds whatever parsing did to
    // it.
    m_bUnavailable = true;
}

void CVPOperatorLT::run(bool &done, bool &yield, bool &hasValue, QVariant &value,
                        const QString &trackGuid)
{
    skipIfInactive(done, yield, hasValue);
}

QString CVPOperatorLT::code(const QString &language)
{
    return QString();
}

void CVPOperatorLT::toScratch(QJsonObject &blocks)
{
    toScratchAsPlaceholder(blocks);
}

/*
 * Keeps the block in a program without an effect: it is marked unavailable, produces no program
 * text and exports as a placeholder.
 */
#include "blockrunner/blocks/attr/VPAttrSetTo.h"

CVPAttrSetTo::CVPAttrSetTo(CBlockrunner *engine, QObject *parent)
    : CVPBaseBlock(engine, parent)
{
    m_bUnavailable = true;
}

void CVPAttrSetTo::parseJsonObject(QJsonObject &block)
{
    CVPBaseBlock::parseJsonObject(block);
    // Repeated after the base parse, so the mark holds whatever that did.
    m_bUnavailable = true;
}

void CVPAttrSetTo::run(bool &done, bool &yield, bool &hasValue, QVariant &value,
                       const QString &trackGuid)
{
    skipIfInactive(done, yield, hasValue);
}

QString CVPAttrSetTo::code(const QString &language)
{
    return QString();
}

void CVPAttrSetTo::toScratch(QJsonObject &blocks)
{
    toScratchAsPlaceholder(blocks);
}

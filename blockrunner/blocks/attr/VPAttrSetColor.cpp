/*
 * Gives the block a place in a program without an effect: it is marked unavailable, its program
 * text is empty, and Scratch gets a placeholder.
 */
#include "blockrunner/blocks/attr/VPAttrSetColor.h"

CVPAttrSetColor::CVPAttrSetColor(CBlockrunner *engine, QObject *parent)
    : CVPBaseBlock(engine, parent)
{
    m_bUnavailable = true;
}

void CVPAttrSetColor::parseJsonObject(QJsonObject &block)
{
    CVPBaseBlock::parseJsonObject(block);
    // Set after the base parse, so the mark holds whatever that did.
    m_bUnavailable = true;
}

void CVPAttrSetColor::run(bool &done, bool &yield, bool &hasValue, QVariant &value,
                          const QString &trackGuid)
{
    skipIfInactive(done, yield, hasValue);
}

QString CVPAttrSetColor::code(const QString &language)
{
    return QString();
}

void CVPAttrSetColor::toScratch(QJsonObject &blocks)
{
    toScratchAsPlaceholder(blocks);
}

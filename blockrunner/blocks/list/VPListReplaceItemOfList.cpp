/*
 * Keeps the block loadable while marked unavailable: running it changes no list, code gives an
 * empty text and the Scratch export writes a placeholder.
 */
#include "blockrunner/blocks/list/VPListReplaceItemOfList.h"

CVPListReplaceItemOfList::CVPListReplaceItemOfList(CBlockrunner *engine, QObject *parent)
    : CVPBaseBlock(engine, parent)
{
    m_bUnavailable = true;
}

void CVPListReplaceItemOfList::parseJsonObject(QJsonObject &block)
{
    CVPBaseBlock::parseJsonObject(block);
    // Set after the base parse, so that the flag holds whatever that parse has stored.
    m_bUnavailable = true;
}

void CVPListReplaceItemOfList::run(bool &done, bool &yield, bool &hasValue, QVariant &value,
                                   const QString &trackGuid)
{
    skipIfInactive(done, yield, hasValue);
}

QString CVPListReplaceItemOfList::code(const QString &language)
{
    return QString();
}

void CVPListReplaceItemOfList::toScratch(QJsonObject &blocks)
{
    toScratchAsPlaceholder(blocks);
}

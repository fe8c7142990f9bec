/*
 * Keeps the block loadable while marked unavailable: running it does no list work, code gives an
 * empty text and the Scratch export writes a placeholder.
 */
#include "blockrunner/blocks/list/VPListItemNumOfList.h"

CVPListItemNumOfList::CVPListItemNumOfList(CBlockrunner *engine, QObject *parent)
    : CVPBaseBlock(engine, parent)
{
    m_bUnavailable = true;
}

void CVPListItemNumOfList::parseJsonObject(QJsonObject &block)
{
    CVPBaseBlock::parseJsonObject(block);
    // Set after the base parse, so that the flag holds whatever that parse has stored.
    m_bUnavailable = true;
}

void CVPListItemNumOfList::run(bool &done, bool &yield, bool &hasValue, QVariant &value,
                               const QString &trackGuid)
{
    skipIfInactive(done, yield, hasValue);
}

QString CVPListItemNumOfList::code(const QString &language)
{
    return QString();
}

void CVPListItemNumOfList::toScratch(QJsonObject &blocks)
{
    toScratchAsPlaceholder(blocks);
}

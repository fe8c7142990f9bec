#include "blockrunner/blocks/list/VPListItemOfList.h"

CVPListItemOfList::CVPListItemOfList(CBlockrunner *engine, QObject *parent)
    : CVPBaseBlock(engine, parent)
{
    m_bUnavailable = true;
}

void CVPListItemOfList::parseJsonObject(QJsonObject &block)
{
    CVPBaseBlock::parseJsonObject(block);
    m_bUnavailable = true;
}

void CVPListItemOfList::run(bool &done, bool &yield, bool &hasValue, QVariant &value,
                            const QString &trackGuid)
{
    skipIfInactive(done, yield, hasValue);
}

QString CVPListItemOfList::code(const QString &language)
{
    return QString();
}

void CVPListItemOfList::toScratch(QJsonObject &blocks)
{
    toScratchAsPlaceholder(blocks);
}

#include "blockrunner/blocks/list/VPListDeleteAllOfList.h"

CVPListDeleteAllOfList::CVPListDeleteAllOfList(CBlockrunner *engine, QObject *parent)
    : CVPBaseBlock(engine, parent)
{
    m_bUnavailable = true;
}

void CVPListDeleteAllOfList::parseJsonObject(QJsonObject &block)
{
    CVPBaseBlock::parseJsonObject(block);
    m_bUnavailable = true;
}

void CVPListDeleteAllOfList::run(bool &done, bool &yield, bool &hasValue, QVariant &value,
                                 const QString &trackGuid)
{
    skipIfInactive(done, yield, hasValue);
}

QString CVPListDeleteAllOfList::code(const QString &language)
{
    return QString();
}

void CVPListDeleteAllOfList::toScratch(QJsonObject &blocks)
{
    toScratchAsPlaceholder(blocks);
}

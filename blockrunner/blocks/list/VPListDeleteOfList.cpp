#include "blockrunner/blocks/list/VPListDeleteOfList.h"

CVPListDeleteOfList::CVPListDeleteOfList(CBlockrunner *engine, QObject *parent)
    : CVPBaseBlock(engine, parent)
{
    m_bUnavailable = true;
}

void CVPListDeleteOfList::parseJsonObject(QJsonObject &block)
{
    CVPBaseBlock::parseJsonObject(block);
    m_bUnavailable = true;
}

void CVPListDeleteOfList::run(bool &done, bool &yield, bool &hasValue, QVariant &value,
                              const QString &trackGuid)
{
    skipIfInactive(done, yield, hasValue);
}

QString CVPListDeleteOfList::code(const QString &language)
{
    return QString();
}

void CVPListDeleteOfList::toScratch(QJsonObject &blocks)
{
    toScratchAsPlaceholder(blocks);
}

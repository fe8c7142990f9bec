#include "blockrunner/blocks/list/VPListAddToList.h"

CVPListAddToList::CVPListAddToList(CBlockrunner *engine, QObject *parent)
    : CVPBaseBlock(engine, parent)
{
    m_bUnavailable = true;
}

void CVPListAddToList::parseJsonObject(QJsonObject &block)
{
    CVPBaseBlock::parseJsonObject(block);
    m_bUnavailable = true;
}

void CVPListAddToList::run(bool &done, bool &yield, bool &hasValue, QVariant &value,
                           const QString &trackGuid)
{
    skipIfInactive(done, yield, hasValue);
}

QString CVPListAddToList::code(const QString &language)
{
    return QString();
}

void CVPListAddToList::toScratch(QJsonObject &blocks)
{
    toScratchAsPlaceholder(blocks);
}

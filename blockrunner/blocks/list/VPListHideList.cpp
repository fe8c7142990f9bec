#include "blockrunner/blocks/list/VPListHideList.h"

CVPListHideList::CVPListHideList(CBlockrunner *engine, QObject *parent)
    : CVPBaseBlock(engine, parent)
{
    m_bUnavailable = true;
}

void CVPListHideList::parseJsonObject(QJsonObject &block)
{
    CVPBaseBlock::parseJsonObject(block);
    m_bUnavailable = true;
}

void CVPListHideList::run(bool &done, bool &yield, bool &hasValue, QVariant &value,
                          const QString &trackGuid)
{
    skipIfInactive(done, yield, hasValue);
}

QString CVPListHideList::code(const QString &language)
{
    return QString();
}

void CVPListHideList::toScratch(QJsonObject &blocks)
{
    toScratchAsPlaceholder(blocks);
}

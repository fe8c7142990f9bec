#include "blockrunner/blocks/list/VPListLengthOfList.h"

CVPListLengthOfList::CVPListLengthOfList(CBlockrunner *engine, QObject *parent)
    : CVPBaseBlock(engine, parent)
{
    m_bUnavailable = true;
}

void CVPListLengthOfList::parseJsonObject(QJsonObject &block)
{
    CVPBaseBlock::parseJsonObject(block);
    m_bUnavailable = true;
}

void CVPListLengthOfList::run(bool &done, bool &yield, bool &hasValue, QVariant &value,
                              const QString &trackGuid)
{
    skipIfInactive(done, yield, hasValue);
}

QString CVPListLengthOfList::code(const QString &language)
{
    return QString();
}

void CVPListLengthOfList::toScratch(QJsonObject &blocks)
{
    toScratchAsPlaceholder(blocks);
}

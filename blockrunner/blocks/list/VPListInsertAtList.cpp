#include "blockrunner/blocks/list/VPListInsertAtList.h"

CVPListInsertAtList::CVPListInsertAtList(CBlockrunner *engine, QObject *parent)
    : CVPBaseBlock(engine, parent)
{
    m_bUnavailable = true;
}

void CVPListInsertAtList::parseJsonObject(QJsonObject &block)
{
    CVPBaseBlock::parseJsonObject(block);
    m_bUnavailable = true;
}

void CVPListInsertAtList::run(bool &done, bool &yield, bool &hasValue, QVariant &value,
                              const QString &trackGuid)
{
    skipIfInactive(done, yield, hasValue);
}

QString CVPListInsertAtList::code(const QString &language)
{
    return QString();
}

void CVPListInsertAtList::toScratch(QJsonObject &blocks)
{
    toScratchAsPlaceholder(blocks);
}

#include "blockrunner/blocks/list/VPListContainsItem.h"

CVPListContainsItem::CVPListContainsItem(CBlockrunner *engine, QObject *parent)
    : CVPBaseBlock(engine, parent)
{
    m_bUnavailable = true;
}

void CVPListContainsItem::parseJsonObject(QJsonObject &block)
{
    CVPBaseBlock::parseJsonObject(block);
    m_bUnavailable = true;
}

void CVPListContainsItem::run(bool &done, bool &yield, bool &hasValue, QVariant &value,
                              const QString &trackGuid)
{
    skipIfInactive(done, yield, hasValue);
}

QString CVPListContainsItem::code(const QString &language)
{
    return QString();
}

void CVPListContainsItem::toScratch(QJsonObject &blocks)
{
    toScratchAsPlaceholder(blocks);
}

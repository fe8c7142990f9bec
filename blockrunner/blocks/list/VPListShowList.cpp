#include "blockrunner/blocks/list/VPListShowList.h"

CVPListShowList::CVPListShowList(CBlockrunner *engine, QObject *parent)
    : CVPBaseBlock(engine, parent)
{
    m_bUnavailable = true;
}

void CVPListShowList::parseJsonObject(QJsonObject &block)
{
    CVPBaseBlock::parseJsonObject(block);
    m_bUnavailable = true;
}

void CVPListShowList::run(bool &done, bool &yield, bool &hasValue, QVariant &value,
                          const QString &trackGuid)
{
    skipIfInactive(done, yield, hasValue);
}

QString CVPListShowList::code(const QString &language)
{
    return QString();
}

void CVPListShowList::toScratch(QJsonObject &blocks)
{
    toScratchAsPlaceholder(blocks);
}

#include "blockrunner/blocks/control/VPControlCreateCloneOf.h"

CVPControlCreateCloneOf::CVPControlCreateCloneOf(CBlockrunner *engine, QObject *parent)
    : CVPBaseBlock(engine, parent)
{
    m_bUnavailable = true;
}

void CVPControlCreateCloneOf::parseJsonObject(QJsonObject &block)
{
    CVPBaseBlock::parseJsonObject(block);
    m_bUnavailable = true;
}

void CVPControlCreateCloneOf::run(bool &done, bool &yield, bool &hasValue, QVariant &value,
                                  const QString &trackGuid)
{
    skipIfInactive(done, yield, hasValue);
}

QString CVPControlCreateCloneOf::code(const QString &language)
{
    return QString();
}

void CVPControlCreateCloneOf::toScratch(QJsonObject &blocks)
{
    toScratchAsPlaceholder(blocks);
}

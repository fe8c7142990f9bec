#include "blockrunner/blocks/control/VPControlStartAsClone.h"

CVPControlStartAsClone::CVPControlStartAsClone(CBlockrunner *engine, QObject *parent)
    : CVPBaseBlock(engine, parent)
{
    m_bUnavailable = true;
}

void CVPControlStartAsClone::parseJsonObject(QJsonObject &block)
{
    CVPBaseBlock::parseJsonObject(block);
    m_bUnavailable = true;
}

void CVPControlStartAsClone::run(bool &done, bool &yield, bool &hasValue, QVariant &value,
                                 const QString &trackGuid)
{
    skipIfInactive(done, yield, hasValue);
}

QString CVPControlStartAsClone::code(const QString &language)
{
    return QString();
}

void CVPControlStartAsClone::toScratch(QJsonObject &blocks)
{
    toScratchAsPlaceholder(blocks);
}

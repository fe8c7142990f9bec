#include "blockrunner/blocks/sensing/VPSensingCurrent.h"

CVPSensingCurrent::CVPSensingCurrent(CBlockrunner *engine, QObject *parent)
    : CVPBaseBlock(engine, parent)
{
    m_bUnavailable = true;
}

void CVPSensingCurrent::parseJsonObject(QJsonObject &block)
{
    CVPBaseBlock::parseJsonObject(block);
    m_bUnavailable = true;
}

void CVPSensingCurrent::run(bool &done, bool &yield, bool &hasValue, QVariant &value,
                            const QString &trackGuid)
{
    skipIfInactive(done, yield, hasValue);
}

QString CVPSensingCurrent::code(const QString &language)
{
    return QString();
}

void CVPSensingCurrent::toScratch(QJsonObject &blocks)
{
    toScratchAsPlaceholder(blocks);
}

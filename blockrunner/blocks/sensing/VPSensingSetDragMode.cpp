#include "blockrunner/blocks/sensing/VPSensingSetDragMode.h"

CVPSensingSetDragMode::CVPSensingSetDragMode(CBlockrunner *engine, QObject *parent)
    : CVPBaseBlock(engine, parent)
{
    m_bUnavailable = true;
}

void CVPSensingSetDragMode::parseJsonObject(QJsonObject &block)
{
    CVPBaseBlock::parseJsonObject(block);
    m_bUnavailable = true;
}

void CVPSensingSetDragMode::run(bool &done, bool &yield, bool &hasValue, QVariant &value,
                                const QString &trackGuid)
{
    skipIfInactive(done, yield, hasValue);
}

QString CVPSensingSetDragMode::code(const QString &language)
{
    return QString();
}

void CVPSensingSetDragMode::toScratch(QJsonObject &blocks)
{
    toScratchAsPlaceholder(blocks);
}

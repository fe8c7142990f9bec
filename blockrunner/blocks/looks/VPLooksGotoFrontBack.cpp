#include "blockrunner/blocks/looks/VPLooksGotoFrontBack.h"

CVPLooksGotoFrontBack::CVPLooksGotoFrontBack(CBlockrunner *engine, QObject *parent)
    : CVPBaseBlock(engine, parent)
{
    m_bUnavailable = true;
}

void CVPLooksGotoFrontBack::parseJsonObject(QJsonObject &block)
{
    CVPBaseBlock::parseJsonObject(block);
    m_bUnavailable = true;
}

void CVPLooksGotoFrontBack::run(bool &done, bool &yield, bool &hasValue, QVariant &value,
                                const QString &trackGuid)
{
    skipIfInactive(done, yield, hasValue);
}

QString CVPLooksGotoFrontBack::code(const QString &language)
{
    return QString();
}

void CVPLooksGotoFrontBack::toScratch(QJsonObject &blocks)
{
    toScratchAsPlaceholder(blocks);
}

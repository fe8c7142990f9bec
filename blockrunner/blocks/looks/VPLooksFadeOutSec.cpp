#include "blockrunner/blocks/looks/VPLooksFadeOutSec.h"

CVPLooksFadeOutSec::CVPLooksFadeOutSec(CBlockrunner *engine, QObject *parent)
    : CVPBaseBlock(engine, parent)
{
    m_bUnavailable = true;
}

void CVPLooksFadeOutSec::parseJsonObject(QJsonObject &block)
{
    CVPBaseBlock::parseJsonObject(block);
    m_bUnavailable = true;
}

void CVPLooksFadeOutSec::run(bool &done, bool &yield, bool &hasValue, QVariant &value,
                             const QString &trackGuid)
{
    skipIfInactive(done, yield, hasValue);
}

QString CVPLooksFadeOutSec::code(const QString &language)
{
    return QString();
}

void CVPLooksFadeOutSec::toScratch(QJsonObject &blocks)
{
    toScratchAsPlaceholder(blocks);
}

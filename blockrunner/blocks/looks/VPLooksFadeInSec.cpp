#include "blockrunner/blocks/looks/VPLooksFadeInSec.h"

CVPLooksFadeInSec::CVPLooksFadeInSec(CBlockrunner *engine, QObject *parent)
    : CVPBaseBlock(engine, parent)
{
    m_bUnavailable = true;
}

void CVPLooksFadeInSec::parseJsonObject(QJsonObject &block)
{
    CVPBaseBlock::parseJsonObject(block);
    m_bUnavailable = true;
}

void CVPLooksFadeInSec::run(bool &done, bool &yield, bool &hasValue, QVariant &value,
                            const QString &trackGuid)
{
    skipIfInactive(done, yield, hasValue);
}

QString CVPLooksFadeInSec::code(const QString &language)
{
    return QString();
}

void CVPLooksFadeInSec::toScratch(QJsonObject &blocks)
{
    toScratchAsPlaceholder(blocks);
}

#include "blockrunner/blocks/event/VPEventWhenKeyPressed.h"

CVPEventWhenKeyPressed::CVPEventWhenKeyPressed(CBlockrunner *engine, QObject *parent)
    : CVPBaseBlock(engine, parent)
{
    m_bUnavailable = true;
}

void CVPEventWhenKeyPressed::parseJsonObject(QJsonObject &block)
{
    CVPBaseBlock::parseJsonObject(block);
    m_bUnavailable = true;
}

void CVPEventWhenKeyPressed::run(bool &done, bool &yield, bool &hasValue, QVariant &value,
                                 const QString &trackGuid)
{
    skipIfInactive(done, yield, hasValue);
}

QString CVPEventWhenKeyPressed::code(const QString &language)
{
    return QString();
}

void CVPEventWhenKeyPressed::toScratch(QJsonObject &blocks)
{
    toScratchAsPlaceholder(blocks);
}

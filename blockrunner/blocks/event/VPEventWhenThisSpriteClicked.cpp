#include "blockrunner/blocks/event/VPEventWhenThisSpriteClicked.h"

CVPEventWhenThisSpriteClicked::CVPEventWhenThisSpriteClicked(CBlockrunner *engine, QObject *parent)
    : CVPBaseBlock(engine, parent)
{
    m_bUnavailable = true;
}

void CVPEventWhenThisSpriteClicked::parseJsonObject(QJsonObject &block)
{
    CVPBaseBlock::parseJsonObject(block);
    m_bUnavailable = true;
}

void CVPEventWhenThisSpriteClicked::run(bool &done, bool &yield, bool &hasValue, QVariant &value,
                                        const QString &trackGuid)
{
    skipIfInactive(done, yield, hasValue);
}

QString CVPEventWhenThisSpriteClicked::code(const QString &language)
{
    return QString();
}

void CVPEventWhenThisSpriteClicked::toScratch(QJsonObject &blocks)
{
    toScratchAsPlaceholder(blocks);
}

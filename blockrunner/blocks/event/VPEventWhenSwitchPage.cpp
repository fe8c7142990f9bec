#include "blockrunner/blocks/event/VPEventWhenSwitchPage.h"

CVPEventWhenSwitchPage::CVPEventWhenSwitchPage(CBlockrunner *engine, QObject *parent)
    : CVPBaseBlock(engine, parent)
{
    m_bUnavailable = true;
}

void CVPEventWhenSwitchPage::parseJsonObject(QJsonObject &block)
{
    CVPBaseBlock::parseJsonObject(block);
    m_bUnavailable = true;
}

void CVPEventWhenSwitchPage::run(bool &done, bool &yield, bool &hasValue, QVariant &value,
                                 const QString &trackGuid)
{
    skipIfInactive(done, yield, hasValue);
}

QString CVPEventWhenSwitchPage::code(const QString &language)
{
    return QString();
}

void CVPEventWhenSwitchPage::toScratch(QJsonObject &blocks)
{
    toScratchAsPlaceholder(blocks);
}

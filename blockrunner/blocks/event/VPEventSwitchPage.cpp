#include "blockrunner/blocks/event/VPEventSwitchPage.h"

CVPEventSwitchPage::CVPEventSwitchPage(CBlockrunner *engine, QObject *parent)
    : CVPBaseBlock(engine, parent)
{
    m_bUnavailable = true;
}

void CVPEventSwitchPage::parseJsonObject(QJsonObject &block)
{
    CVPBaseBlock::parseJsonObject(block);
    m_bUnavailable = true;
}

void CVPEventSwitchPage::run(bool &done, bool &yield, bool &hasValue, QVariant &value,
                             const QString &trackGuid)
{
    skipIfInactive(done, yield, hasValue);
}

QString CVPEventSwitchPage::code(const QString &language)
{
    return QString();
}

void CVPEventSwitchPage::toScratch(QJsonObject &blocks)
{
    toScratchAsPlaceholder(blocks);
}

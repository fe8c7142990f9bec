#include "blockrunner/blocks/sound/VPSoundStopPage.h"

CVPSoundStopPage::CVPSoundStopPage(CBlockrunner *engine, QObject *parent)
    : CVPBaseBlock(engine, parent)
{
    m_bUnavailable = true;
}

void CVPSoundStopPage::parseJsonObject(QJsonObject &block)
{
    CVPBaseBlock::parseJsonObject(block);
    m_bUnavailable = true;
}

void CVPSoundStopPage::run(bool &done, bool &yield, bool &hasValue, QVariant &value,
                           const QString &trackGuid)
{
    skipIfInactive(done, yield, hasValue);
}

QString CVPSoundStopPage::code(const QString &language)
{
    return QString();
}

void CVPSoundStopPage::toScratch(QJsonObject &blocks)
{
    toScratchAsPlaceholder(blocks);
}

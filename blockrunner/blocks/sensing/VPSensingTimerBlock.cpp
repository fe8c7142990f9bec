#include "blockrunner/blocks/sensing/VPSensingTimerBlock.h"

#include "blockrunner/core/Blockrunner.h"

CVPSensingTimerBlock::CVPSensingTimerBlock(CBlockrunner *engine, QObject *parent)
    : CVPLibraryBlock(engine, parent)
{
}

void CVPSensingTimerBlock::parseJsonObject(QJsonObject &block)
{
    CVPLibraryBlock::parseJsonObject(block);
    m_pEngine->initTimer();
}

bool CVPSensingTimerBlock::usesTimer()
{
    return true;
}

void CVPSensingTimerBlock::runSetting(bool &done, bool &yield, bool &hasValue,
                                      const QString &command, const CVPInput &setting)
{
    if (skipIfInactive(done, yield, hasValue))
        return;
    send(command, {{setting.name, setting.literalText}});
    done = true;
    yield = false;
    hasValue = false;
}

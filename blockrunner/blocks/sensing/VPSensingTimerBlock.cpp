/*
 * Has the engine initialise its timer once the base class has parsed the block, and marks the
 * block as a timer user.
 */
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

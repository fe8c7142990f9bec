/*
 * Keeps the block marked as unavailable: a run does no more than the inactive check, the program
 * text is empty and the export is a placeholder.
 */
#include "blockrunner/blocks/event/VPEventBroadcastAndWait.h"

CVPEventBroadcastAndWait::CVPEventBroadcastAndWait(CBlockrunner *engine, QObject *parent)
    : CVPBaseBlock(engine, parent)
{
    m_bUnavailable = true;
}

void CVPEventBroadcastAndWait::parseJsonObject(QJsonObject &block)
{
    CVPBaseBlock::parseJsonObject(block);
    // Set again after the base parse, so the mark holds whatever parsing did to it.
    m_bUnavailable = true;
}

void CVPEventBroadcastAndWait::run(bool &done, bool &yield, bool &hasValue, QVariant &value,
                                   const QString &trackGuid)
{
    skipIfInactive(done, yield, hasValue);
}

QString CVPEventBroadcastAndWait::code(const QString &language)
{
    return QString();
}

void CVPEventBroadcastAndWait::toScratch(QJsonObject &blocks)
{
    toScratchAsPlaceholder(blocks);
}

/*
 * Keeps the block in a program as an unavailable one, with no command, an empty program line and a
 * placeholder in the export.
 */
#include "blockrunner/blocks/video/VPVideoStopAtProgress.h"

CVPVideoStopAtProgress::CVPVideoStopAtProgress(CBlockrunner *engine, QObject *parent)
    : CVPBaseBlock(engine, parent)
{
    m_bUnavailable = true;
}

void CVPVideoStopAtProgress::parseJsonObject(QJsonObject &block)
{
    CVPBaseBlock::parseJsonObject(block);
    // Set again after the base class has read the block, so that parsing can't leave it available.
    m_bUnavailable = true;
}

void CVPVideoStopAtProgress::run(bool &done, bool &yield, bool &hasValue, QVariant &value,
                                 const QString &trackGuid)
{
    skipIfInactive(done, yield, hasValue);
}

QString CVPVideoStopAtProgress::code(const QString &language)
{
    return QString();
}

void CVPVideoStopAtProgress::toScratch(QJsonObject &blocks)
{
    toScratchAsPlaceholder(blocks);
}

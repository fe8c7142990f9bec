#include "blockrunner/blocks/motion/VPMotionGoto.h"

CVPMotionGoto::CVPMotionGoto(CBlockrunner *engine, QObject *parent)
    : CVPBaseBlock(engine, parent)
{
    m_bUnavailable = true;
}

void CVPMotionGoto::parseJsonObject(QJsonObject &block)
{
    CVPBaseBlock::parseJsonObject(block);
    m_bUnavailable = true;
}

void CVPMotionGoto::run(bool &done, bool &yield, bool &hasValue, QVariant &value,
                        const QString &trackGuid)
{
    skipIfInactive(done, yield, hasValue);
}

QString CVPMotionGoto::code(const QString &language)
{
    return QString();
}

void CVPMotionGoto::toScratch(QJsonObject &blocks)
{
    toScratchAsPlaceholder(blocks);
}

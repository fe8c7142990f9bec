/*
 * Sends a start message that carries no data and answers at once, with no input to evaluate first.
 * For Scratch the block goes through the placeholder helper instead of writing a block under its
 * own opcode.
 */
#include "blockrunner/blocks/motion/VPMotionStartAnimated.h"

#include "blockrunner/core/Blockrunner.h"

CVPMotionStartAnimated::CVPMotionStartAnimated(CBlockrunner *engine, QObject *parent)
    : CVPMotionBlock(engine, parent)
{
}

void CVPMotionStartAnimated::run(bool &done, bool &yield, bool &hasValue, QVariant &value,
                                 const QString &trackGuid)
{
    if (skipIfInactive(done, yield, hasValue))
        return;
    send(QStringLiteral("motion_startanimated"));
    answerInstant(done, yield, hasValue);
}

QString CVPMotionStartAnimated::code(const QString &language)
{
    return pythonLine(language, QStringLiteral("%1.start_animated()"));
}

void CVPMotionStartAnimated::toScratch(QJsonObject &blocks)
{
    toScratchAsPlaceholder(blocks);
}

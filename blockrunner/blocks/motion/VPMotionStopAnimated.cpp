/*
 * Sends a stop message without data and answers in the same call, since there is no input to wait
 * for. Its Scratch form is made by the placeholder helper, not by writeBlock.
 */
#include "blockrunner/blocks/motion/VPMotionStopAnimated.h"

#include "blockrunner/core/Blockrunner.h"

CVPMotionStopAnimated::CVPMotionStopAnimated(CBlockrunner *engine, QObject *parent)
    : CVPMotionBlock(engine, parent)
{
}

void CVPMotionStopAnimated::run(bool &done, bool &yield, bool &hasValue, QVariant &value,
                                const QString &trackGuid)
{
    if (skipIfInactive(done, yield, hasValue))
        return;
    send(QStringLiteral("motion_stopanimated"));
    answerInstant(done, yield, hasValue);
}

QString CVPMotionStopAnimated::code(const QString &language)
{
    return pythonLine(language, QStringLiteral("%1.stop_animated()"));
}

void CVPMotionStopAnimated::toScratch(QJsonObject &blocks)
{
    toScratchAsPlaceholder(blocks);
}

/*
 * Moves the object by STEPS in a single call. run has two early exits, for an inactive block and
 * for an input not yet evaluated; only past both is m_steps.number read, the movement sent and the
 * step answered.
 */
#include "blockrunner/blocks/motion/VPMotionMoveSteps.h"

#include "blockrunner/core/Blockrunner.h"

CVPMotionMoveSteps::CVPMotionMoveSteps(CBlockrunner *engine, QObject *parent)
    : CVPMotionBlock(engine, parent)
{
    declare({&m_steps});
}

void CVPMotionMoveSteps::run(bool &done, bool &yield, bool &hasValue, QVariant &value,
                             const QString &trackGuid)
{
    if (skipIfInactive(done, yield, hasValue))
        return;
    if (!evaluateAll(done, yield, hasValue, trackGuid))
        return;
    sendSteps(m_steps.number);
    answerStep(done, yield, hasValue);
}

QString CVPMotionMoveSteps::code(const QString &language)
{
    return pythonLine(language, QStringLiteral("%1.move_step(%2)"),
                      {pythonNumber(m_steps, language)});
}

void CVPMotionMoveSteps::toScratch(QJsonObject &blocks)
{
    writeNumbers(blocks, QStringLiteral("motion_movesteps"), {&m_steps});
}

/*
 * Turns the object to the left by DEGREES, and gives the same turn as a program line and as a
 * Scratch block. A run sends a new absolute direction, worked out from the engine's current
 * rotation once DEGREES has been evaluated.
 */
#include "blockrunner/blocks/motion/VPMotionTurnLeft.h"

#include "blockrunner/core/Blockrunner.h"

CVPMotionTurnLeft::CVPMotionTurnLeft(CBlockrunner *engine, QObject *parent)
    : CVPMotionBlock(engine, parent)
{
    declare({&m_degrees});
}

void CVPMotionTurnLeft::run(bool &done, bool &yield, bool &hasValue, QVariant &value,
                            const QString &trackGuid)
{
    if (skipIfInactive(done, yield, hasValue))
        return;
    if (!evaluateAll(done, yield, hasValue, trackGuid))
        return;
    // From a rotation of 90, DEGREES 15 sends 75.
    sendDirection(m_pEngine->getObjectRotation() - m_degrees.number);
    answerStep(done, yield, hasValue);
}

QString CVPMotionTurnLeft::code(const QString &language)
{
    return pythonLine(language, QStringLiteral("%1.turn_left(%2)"),
                      {pythonNumber(m_degrees, language)});
}

void CVPMotionTurnLeft::toScratch(QJsonObject &blocks)
{
    writeNumbers(blocks, QStringLiteral("motion_turnleft"), {&m_degrees});
}

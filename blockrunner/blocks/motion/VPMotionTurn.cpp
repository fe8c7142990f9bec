/*
 * Turns the object by a signed step taken from the block's table row, and writes the same turn as
 * a program line and as a Scratch block. DEGREES is evaluated before the rotation is read, so the
 * sum uses the number of this run.
 */
#include "blockrunner/blocks/motion/VPMotionTurn.h"

#include "blockrunner/core/Blockrunner.h"

// The family's table.
const CVPMotionTurn::Kind CVPMotionTurn::kTurnLeft{-1, "%1.turn_left(%2)", "motion_turnleft"};
const CVPMotionTurn::Kind CVPMotionTurn::kTurnRight{1, "%1.turn_right(%2)", "motion_turnright"};

CVPMotionTurn::CVPMotionTurn(CBlockrunner *engine, QObject *parent, const Kind &kind)
    : CVPMotionBlock(engine, parent)
    , m_kind(kind)
{
    declare({&m_degrees});
}

void CVPMotionTurn::run(bool &done, bool &yield, bool &hasValue, QVariant &value,
                        const QString &trackGuid)
{
    if (skipIfInactive(done, yield, hasValue))
        return;
    if (!evaluateAll(done, yield, hasValue, trackGuid))
        return;
    // At a rotation of 90 with DEGREES 15, a sign of -1 sends 75 and a sign of 1 sends 105.
    sendDirection(m_pEngine->getObjectRotation() + m_kind.sign * m_degrees.number);
    answerStep(done, yield, hasValue);
}

QString CVPMotionTurn::code(const QString &language)
{
    return pythonLine(language, QLatin1String(m_kind.python), {pythonNumber(m_degrees, language)});
}

void CVPMotionTurn::toScratch(QJsonObject &blocks)
{
    writeNumbers(blocks, QLatin1String(m_kind.opcode), {&m_degrees});
}

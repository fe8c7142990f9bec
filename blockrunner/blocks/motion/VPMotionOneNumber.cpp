/*
 * Runs several one-number commands through one class: the Kind row given to the constructor sets
 * up the input, and run passes the evaluated number to the row's act handler. code and toScratch
 * read their texts from the same row, so a new command needs a row and a handler but no new run.
 */
#include "blockrunner/blocks/motion/VPMotionOneNumber.h"

#include "blockrunner/core/Blockrunner.h"

// The family's table.
const CVPMotionOneNumber::Kind CVPMotionOneNumber::kTurnLeft{
    "DEGREES", 0, nullptr, &CVPMotionOneNumber::turnLeft, "%1.turn_left(%2)", "motion_turnleft",
    PrimNumber};
const CVPMotionOneNumber::Kind CVPMotionOneNumber::kTurnRight{
    "DEGREES", 0, nullptr, &CVPMotionOneNumber::turnRight, "%1.turn_right(%2)", "motion_turnright",
    PrimNumber};
const CVPMotionOneNumber::Kind CVPMotionOneNumber::kMoveSteps{
    "STEPS", 0, "0", &CVPMotionOneNumber::moveSteps, "%1.move_step(%2)", "motion_movesteps",
    PrimNumber};
const CVPMotionOneNumber::Kind CVPMotionOneNumber::kPointInDirection{
    "DIRECTION", 90, nullptr, &CVPMotionOneNumber::pointInDirection, "%1.point_to(%2)",
    "motion_pointindirection", PrimAngle};

// m_kind is a reference, so the row has to outlive the block; the static rows of the table do.
CVPMotionOneNumber::CVPMotionOneNumber(CBlockrunner *engine, QObject *parent, const Kind &kind)
    : CVPMotionBlock(engine, parent)
    , m_kind(kind)
    , m_number(CVPInput::numberInput(CVPInput::tableText(kind.input), kind.defaultNumber,
                                     CVPInput::tableText(kind.defaultText)))
{
    declare({&m_number});
}

void CVPMotionOneNumber::turn(CVPMotionOneNumber &block, double sign, double degrees)
{
    // Adds to the current rotation without wrapping it here: at 30 degrees, a left turn of 45
    // sends -15 and a right turn of 45 sends 75.
    block.sendDirection(block.m_pEngine->getObjectRotation() + sign * degrees);
}

void CVPMotionOneNumber::turnLeft(CVPMotionOneNumber &block, double degrees)
{
    turn(block, -1, degrees);
}

void CVPMotionOneNumber::turnRight(CVPMotionOneNumber &block, double degrees)
{
    turn(block, 1, degrees);
}

void CVPMotionOneNumber::moveSteps(CVPMotionOneNumber &block, double steps)
{
    block.sendSteps(steps);
}

void CVPMotionOneNumber::pointInDirection(CVPMotionOneNumber &block, double direction)
{
    // Absolute, unlike a turn: the current rotation is not read.
    block.sendDirection(direction);
}

void CVPMotionOneNumber::run(bool &done, bool &yield, bool &hasValue, QVariant &value,
                             const QString &trackGuid)
{
    runCommandStep(done, yield, hasValue, trackGuid, true,
                   [&] { m_kind.act(*this, m_number.number); });
}

QString CVPMotionOneNumber::code(const QString &language)
{
    return pythonLine(language, QLatin1String(m_kind.python), {pythonNumber(m_number, language)});
}

void CVPMotionOneNumber::toScratch(QJsonObject &blocks)
{
    // The primitive comes from the row because DIRECTION is exported as an angle, the other inputs
    // as plain numbers.
    writeNumbers(blocks, QLatin1String(m_kind.opcode), {&m_number}, m_kind.primitive);
}

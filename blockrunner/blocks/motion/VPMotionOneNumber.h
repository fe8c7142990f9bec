#pragma once

#include "blockrunner/blocks/motion/VPMotionBlock.h"

// The motion commands of one number input, each moving or turning its object
// at once: turn it DEGREES left or right, move it STEPS along its direction,
// point it in DIRECTION degrees. What sets them apart is a row of the family's
// table: the input, what is done with its number, the program line, the
// Scratch opcode and the input's Scratch primitive.
class CVPMotionOneNumber : public CVPMotionBlock
{
    Q_OBJECT

public:
    struct Kind
    {
        const char *input;
        double defaultNumber;
        const char *defaultText; // null: none
        void (*act)(CVPMotionOneNumber &block, double number);
        const char *python; // %1 the module, %2 the number
        const char *opcode;
        int primitive;
    };

    CVPMotionOneNumber(CBlockrunner *engine, QObject *parent, const Kind &kind);

    void run(bool &done, bool &yield, bool &hasValue, QVariant &value,
             const QString &trackGuid) override;
    QString code(const QString &language) override;
    void toScratch(QJsonObject &blocks) override;

    // The family's table.
    static const Kind kTurnLeft, kTurnRight, kMoveSteps, kPointInDirection;

private:
    // The handlers of the table's rows. A turn's sign is +1 to the right
    // (clockwise on the page).
    static void turn(CVPMotionOneNumber &block, double sign, double degrees);
    static void turnLeft(CVPMotionOneNumber &block, double degrees);
    static void turnRight(CVPMotionOneNumber &block, double degrees);
    static void moveSteps(CVPMotionOneNumber &block, double steps);
    static void pointInDirection(CVPMotionOneNumber &block, double direction);

    const Kind &m_kind;
    CVPInput m_number;
};

#pragma once

#include "blockrunner/blocks/motion/VPMotionBlock.h"

// The turn blocks: each turns its object DEGREES one way. What sets them apart
// is a row of the family's table: the sign of the turn, the program line and
// the Scratch opcode.
class CVPMotionTurn : public CVPMotionBlock
{
    Q_OBJECT

public:
    struct Kind
    {
        double sign;        // +1 turns to the right (clockwise on the page)
        const char *python; // %1 the module, %2 the degrees
        const char *opcode;
    };

    CVPMotionTurn(CBlockrunner *engine, QObject *parent, const Kind &kind);

    void run(bool &done, bool &yield, bool &hasValue, QVariant &value,
             const QString &trackGuid) override;
    QString code(const QString &language) override;
    void toScratch(QJsonObject &blocks) override;

    // The family's table.
    static const Kind kTurnLeft, kTurnRight;

private:
    const Kind &m_kind;
    CVPInput m_degrees = CVPInput::numberInput(QStringLiteral("DEGREES"), 0, QString());
};

#pragma once

#include "blockrunner/blocks/motion/VPMotionBlock.h"

// The motion commands of a menu target, done at once: put the object's centre
// on a random point, the mouse or another object of the page, or turn its right
// side towards the mouse or another object. What sets them apart is a row of
// the family's table: the menu input, the use of the target, what is done with
// it, the program line, the Scratch opcode and its menu's opcode.
class CVPMotionToTarget : public CVPMotionBlock
{
    Q_OBJECT

public:
    struct Kind
    {
        const char *input;
        TargetOf use;
        void (*act)(CVPMotionToTarget &block, const QString &target);
        const char *python; // %1 the module, %2 the target
        const char *opcode;
        const char *menuOpcode;
    };

    CVPMotionToTarget(CBlockrunner *engine, QObject *parent, const Kind &kind);

    void run(bool &done, bool &yield, bool &hasValue, QVariant &value,
             const QString &trackGuid) override;
    QString code(const QString &language) override;
    void toScratch(QJsonObject &blocks) override;

    // The family's table.
    static const Kind kGoTo, kPointTowards;

private:
    // The handlers of the table's rows.
    static void goTo(CVPMotionToTarget &block, const QString &target);
    static void pointTowards(CVPMotionToTarget &block, const QString &target);

    const Kind &m_kind;
    CVPInput m_target;
};

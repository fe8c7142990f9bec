#pragma once

#include "blockrunner/blocks/control/VPWrapBlock.h"

// The loops over SUBSTACK, one pass per call at most, each its row:
// - "control_forever" runs its body from where the last call stopped and never
//   finishes;
// - "control_repeat" runs it TIMES times;
// - "control_repeat_until" runs it until CONDITION holds, tested on entry and at
//   the end of every pass.
// Each opcode keeps a class of its own (a thin subclass naming its row).
class CVPControlLoop : public CVPWrapBlock
{
    Q_OBJECT

public:
    enum class Kind { Forever, Repeat, RepeatUntil };

    void parseJsonObject(QJsonObject &block) override;
    void run(bool &done, bool &yield, bool &hasValue, QVariant &value,
             const QString &trackGuid) override;
    void reset() override;
    QString code(const QString &language) override;
    void toScratch(QJsonObject &blocks) override;

protected:
    CVPControlLoop(CBlockrunner *engine, QObject *parent, Kind kind)
        : CVPWrapBlock(engine, parent)
        , m_kind(kind)
    {
    }

private:
    // The condition's answer; Waits when its reporter is not done (it yields).
    enum Condition { Fails, Holds, Waits };
    Condition condition(const QString &trackGuid);
    // Before a pass: false where the call ends here (done and yield set).
    bool enter(const QString &trackGuid, bool &done, bool &yield, bool &hasValue);
    // The end of a pass, as the passes' endOfPass (see CVPWrapBlock::runStraightPasses).
    bool passEnds(bool subYield, const QString &trackGuid, bool &done, bool &yield);
    // Where a sub-block names no block.
    void leaveAtMissing();
    // run() where the pass is not a quick one (see CVPWrapBlock::runQuickPass).
    void runLong(const QString &trackGuid, bool &done, bool &yield, bool &hasValue);
    // The pass that steps through its blocks (see CVPWrapBlock::stepLoopPass).
    void stepPass(const QString &trackGuid, bool &done, bool &yield, CVPBaseBlock *first,
                  CVPBaseBlock *passStart);

    const Kind m_kind;
    // "control_repeat": the count, as written and as the last entry read it.
    qint32 m_nTimesValue = 3;
    qint32 m_nTimes = 3;
    QString m_strTimesValue;
    QString m_strTimesGUID;
    qint32 m_nLoopCount = 0;
    // "control_repeat_until"
    QString m_strConditionGUID;
};

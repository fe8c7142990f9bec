#pragma once

#include "blockrunner/blocks/VPBaseBlock.h"
#include "blockrunner/blocks/control/ControlSupport.h"

#include <QJsonObject>
#include <QStringList>


// A block that wraps a script of its own in SUBSTACK: the parts the wrapping
// control blocks share (reading their inputs, asking a reporter, stepping
// through their script, writing themselves out).
class CVPWrapBlock : public CVPBaseBlock
{
    Q_OBJECT

public:
    CVPWrapBlock(CBlockrunner *engine, QObject *parent);
    ~CVPWrapBlock() override;

    void parseJsonObject(QJsonObject &block) override;
    bool usesTimer() override;

protected:
    // Reads the "extern" GUID of input `name` into `guid`; leaves it as it is
    // when the input names none.
    void readExtern(const QString &name, QString &guid) const;
    // Runs the reporter `guid` once; false when it names no block or the
    // engine refuses to run it.
    bool runReporter(const QString &guid, const QString &trackGuid, bool &rDone, bool &rYield,
                     bool &rHasValue, QVariant &rValue);
    // Asks the reporter `guid` for this block's input. False while the reporter
    // is not done: the call then answers (done, yield, hasValue) and the input
    // is asked again on the next call. Otherwise `answered` tells whether
    // `answer` holds a value. `answer` comes in empty; the reporter's run
    // writes into it.
    bool askInput(const QString &guid, const QString &trackGuid, bool &answered,
                  QVariant &answer, bool &done, bool &yield, bool &hasValue);
    // The truth of the condition `guid` answered in place, without a run of
    // its reporter (false where it names no block); `runs` counts the runs so
    // answered, for the caller to spend. false where it has to run.
    bool quickCondition(const QString &guid, const QString &trackGuid, bool &truth, int &runs)
    {
        if (!m_pEngine)
            return false;
        CVPBaseBlock *reporter = m_reporterLink.find(m_pEngine, guid);
        truth = false;
        return !reporter || reporter->quickTruth(truth, 0, runs, trackGuid);
    }
    // The reporter's program text, or empty.
    QString reporterCode(const QString &guid, const QString &language);
    // Runs the current sub-block of a branch, one per call. The branch ends
    // (and the block is left) at its last block, yielding as that block did or
    // always when `yieldAtEnd`, or at a sub-block that names no block. A
    // branch's block that is not done (a wait, a call under way) is stepped
    // into on every tick of its track: the common step costs no call of its own.
    inline void stepBranch(const QString &trackGuid, bool yieldAtEnd, bool &done, bool &yield);
    // stepBranch's step where the branch has a current sub-block: `link`
    // finds it, `next` holds the block after it, `value` takes what its run
    // answers. true where the branch moved on to that next block.
    inline bool stepThrough(const QString &trackGuid, bool yieldAtEnd, CBlockLink &link,
                            CBlockLink &next, QVariant &value, bool &done, bool &yield);
    // Inside a custom block run without screen refresh, whose call runs on
    // through the yield at a pass's end, a loop over a straight body takes up
    // to this many passes before it hands the yield to the call (which looks
    // at the turn's time between them): each pass as the call would have run
    // it, without the call's round between.
    static constexpr int kNoRefreshPasses = 16;

    // A loop's call takes its pass over the script from the current sub-block
    // in two: runStraightPasses, then, where that did not end the call,
    // stepLoopPass (ControlSupport::runPass) from where it left.
    //
    // The passes over a straight body (see ControlSupport::runStraightPass):
    // true where the call ends here. Otherwise the pass steps through its
    // blocks from `first`, the pass begun at `passStart` (null: at `first`).
    template <typename EndOfPass>
    bool runStraightPasses(const QString &trackGuid, const EndOfPass &endOfPass, bool &done,
                           bool &yield, CVPBaseBlock *&first, CVPBaseBlock *&passStart)
    {
        passStart = nullptr;
        first = subBlock();
        int passes = 0;
        while (first && SharedText::sameText(m_strCurrentSubTrackGUID, m_strSubTrackGUID)) {
            const ControlSupport::StraightBody &body = m_straight.layOut(m_pEngine, this, first);
            if (!body.usable())
                return false;
            const int from = ControlSupport::runStraightPass(
                m_pEngine, m_strCurrentSubTrackGUID, m_nResets, body, m_standing, trackGuid,
                endOfPass, done, yield);
            if (from > 0)
                passStart = first;
            if (from >= 0)
                return false;
            // A pass is over: the loop ended, the track stopped, or the next
            // pass waits for the next run, which may follow at once here.
            if (done || !m_pEngine->runs().noRefresh() || ++passes >= kNoRefreshPasses ||
                m_pEngine->runs().budgetSpent() || isInactive())
                return true;
            first = subBlock();
        }
        return false;
    }
    // The common run of a loop whose pass is under way (entered, its body
    // found and laid out for the present block table), as runStraightPasses
    // and stepLoopPass would take it, with `stepPass(first, passStart)` for
    // stepLoopPass: over a body laid out as not straight, the pass steps
    // through its blocks; over a straight one, where the pass begins and
    // outside a custom block run without screen refresh (so one pass a
    // call), the straight pass, stepping on where a block has to run the
    // usual way. false, with nothing done, where the run goes the long way.
    template <typename EndOfPass, typename StepPass>
    Q_ALWAYS_INLINE bool runQuickPass(const QString &trackGuid, const EndOfPass &endOfPass,
                                      const StepPass &stepPass, bool &done, bool &yield)
    {
        CVPBaseBlock *const first = m_pSubBlock;
        const quint64 table = m_pEngine->blockTable();
        if (!first || m_nSubTable != table || !m_straight.laidIn(table))
            return false;
        if (!m_straight.usable()) {
            if (m_strCurrentSubTrackGUID.isEmpty())
                return false;
            stepPass(first, nullptr);
            return true;
        }
        if (!SharedText::sameString(m_strCurrentSubTrackGUID, m_strSubTrackGUID) ||
            m_pEngine->runs().noRefresh())
            return false;
        const int from = ControlSupport::runStraightPass(m_pEngine, m_strCurrentSubTrackGUID,
                                                         m_nResets, m_straight, m_standing,
                                                         trackGuid, endOfPass, done, yield);
        if (from >= 0)
            stepPass(first, from > 0 ? first : nullptr);
        return true;
    }
    // The pass that steps through its blocks, from `first`. A sub-block that
    // names no block is reported before `onMissing`.
    template <typename EndOfPass, typename OnMissing>
    void stepLoopPass(const QString &trackGuid, const EndOfPass &endOfPass,
                      const OnMissing &onMissing, bool &done, bool &yield,
                      CVPBaseBlock *first, CVPBaseBlock *passStart)
    {
        ControlSupport::runPass(
            m_pEngine, m_strCurrentSubTrackGUID, m_nResets, m_strSubTrackGUID, first, trackGuid,
            endOfPass,
            [this, &onMissing] {
                reportMissingSub();
                onMissing();
            },
            done, yield, passStart);
    }
    // The debug line of a current sub-block that names no block.
    void reportMissingSub();
    // stepBranch where its sub-block did not run: missing, or refused.
    void branchNotRun(CVPBaseBlock *sub, bool &done, bool &yield);
    // Inserts input `name` naming block `guid`, unless `guid` is empty.
    static void insertExtern(QJsonObject &inputs, const QString &name, const QString &guid);
    // Writes this block as `opcode` with `inputs`, then the blocks of
    // `exported` and the next block.
    void writeScratch(const QString &opcode, const QJsonObject &inputs,
                      const QStringList &exported, QJsonObject &blocks);

    QString m_strSubTrackGUID;
    QString m_strCurrentSubTrackGUID;
    // The block m_strSubTrackGUID names, found once while the block table stays.
    CVPBaseBlock *subBlock()
    {
        if (m_nSubTable == m_pEngine->blockTable())
            return m_pSubBlock;
        return findSubBlock();
    }
    CVPBaseBlock *findSubBlock();
    // Set once the block has taken its inputs on entry, until it is left.
    bool m_bEntered = false;
    // Counts the resets of a looping block (see ControlSupport::runPass).
    quint64 m_nResets = 0;

private:
    ControlSupport::StraightBody m_straight;
    ControlSupport::TrackStanding m_standing; // the straight passes' track
    CBlockLink m_branchLink;   // the current sub-block's
    CBlockLink m_reporterLink; // the last input reporter's
    QVariant m_subValue;       // a branch block's run answers here
    CVPBaseBlock *m_pSubBlock = nullptr;
    quint64 m_nSubTable = 0;
};

Q_ALWAYS_INLINE void CVPWrapBlock::stepBranch(const QString &trackGuid, bool yieldAtEnd,
                                              bool &done, bool &yield)
{
    if (m_strCurrentSubTrackGUID.isEmpty()) {
        m_bEntered = false;
        done = true;
        yield = false;
        return;
    }
    stepThrough(trackGuid, yieldAtEnd, m_branchLink, m_branchLink, m_subValue, done, yield);
}

Q_ALWAYS_INLINE bool CVPWrapBlock::stepThrough(const QString &trackGuid, bool yieldAtEnd,
                                               CBlockLink &link, CBlockLink &next, QVariant &value,
                                               bool &done, bool &yield)
{
    CVPBaseBlock *sub = m_pEngine ? link.find(m_pEngine, m_strCurrentSubTrackGUID) : nullptr;
    bool subDone = false, subYield = false, subHasValue = false;
    // The branch's blocks answer no value that is wanted; it is left empty
    // between runs (the block never runs inside its own run).
    const bool ran = sub && m_pEngine->runs().runNested(sub, subDone, subYield, subHasValue, value,
                                                         trackGuid);
    if (value.isValid())
        value = QVariant();
    if (!ran) {
        branchNotRun(sub, done, yield);
        return false;
    }
    done = false;
    yield = subYield;
    if (!subDone)
        return false;
    const QString &nextGuid = sub->nextGuid();
    if (nextGuid.isEmpty()) {
        m_bEntered = false;
        m_strCurrentSubTrackGUID.clear();
        done = true;
        yield = yieldAtEnd || subYield;
        return false;
    }
    SharedText::assignText(m_strCurrentSubTrackGUID, nextGuid);
    next.hold(m_pEngine, m_strCurrentSubTrackGUID, sub->nextBlock());
    return true;
}

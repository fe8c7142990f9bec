#pragma once

#include "blockrunner/core/BlockrunnerGlobal.h"

#include <QString>
#include <QVariant>

class CVPBaseBlock;

// The runs of one engine's blocks: how deep block runs are nested and how many
// runs are left in the present turn. A block never runs inside its own run (the
// block marks its open run), and a program whose blocks ask each other without
// end gives up when the turn's runs are spent. The run functions are defined
// with the block class (VPBaseBlock.h), so that a block's run of its sub-blocks
// costs no call of its own.
class BLOCKRUNNER_EXPORT CBlockRuns
{
public:
    static constexpr int kMaxNesting = 64;
    static constexpr int kRunBudget = 100000;

    // Runs a block from inside another block's run (sub-blocks, reporters).
    // Nesting past the limit, a spent turn or a block already running answer
    // no run: false, so the caller treats the block as missing instead of
    // recursing through a cyclic program without end.
    inline bool runNested(CVPBaseBlock *block, bool &done, bool &yield, bool &hasValue,
                          QVariant &value, const QString &trackGuid);
    // The straight runs of a loop's body (CVPBaseBlock::runStraight) one
    // level below the present run: enterStraight opens that level for them
    // all (false, with nothing opened, past the nesting limit), and
    // leaveStraight closes it.
    bool enterStraight()
    {
        if (m_depth >= kMaxNesting)
            return false;
        ++m_depth;
        return true;
    }
    void leaveStraight() { --m_depth; }
    // The straight runs of the blocks from `at` to `end` in turn, there. Each
    // is refused where runNested would refuse it, and runs nothing and spends
    // nothing where it has to run the usual way. Stops at a block refused or
    // to run the usual way (answered: that block), or after a
    // block's run that moved the stop count off `stopsBefore` (answered: the
    // block after it, `moved` set); answers `end` when every block ran.
    inline CVPBaseBlock *const *runStraightBlocks(CVPBaseBlock *const *at,
                                                  CVPBaseBlock *const *end,
                                                  quint64 stopsBefore, bool &moved);
    // Whether runNested would run `block` `depth` levels below the present
    // run, after `runs` more runs of the turn (see CVPBaseBlock::quickNumber).
    inline bool quickRunAllowed(CVPBaseBlock *block, int depth, int runs) const;
    // quickRunAllowed for `count` blocks that are not running, the deepest
    // `depth` levels below the present run, their runs counted one after another.
    bool quickRunsAllowed(int count, int depth) const
    {
        return m_depth + depth < kMaxNesting && m_budget - (count - 1) > 0;
    }
    // Whether the block's run is on the stack (the block marks it).
    static inline bool isRunning(const CVPBaseBlock *block);
    // Spends the runs of reporters answered in place.
    void spendQuickRuns(int runs) { m_budget -= runs; }
    // Whether the present turn has spent its runs (runNested then refuses).
    bool budgetSpent() const { return m_budget <= 0; }
    // A track's turn begins: the turn's runs start afresh.
    void beginTurn() { m_budget = kRunBudget; }
    // Runs on the stack: what is dropped meanwhile is freed once they return.
    bool anyOpen() const { return m_depth > 0; }
    // A tick holds the stack open while it runs its tracks.
    void enterTick() { ++m_depth; }
    void leaveTick() { --m_depth; }
    // Whether the runs are inside the body of a custom block run without
    // screen refresh, which runs on through the yields of its blocks.
    bool noRefresh() const { return m_noRefresh > 0; }
    // Held while a custom block's body runs a block: without screen refresh
    // where `on`.
    class NoRefresh
    {
    public:
        NoRefresh(CBlockRuns &runs, bool on) : m_runs(runs), m_on(on) { m_runs.m_noRefresh += m_on; }
        ~NoRefresh() { m_runs.m_noRefresh -= m_on; }
        NoRefresh(const NoRefresh &) = delete;
        NoRefresh &operator=(const NoRefresh &) = delete;

    private:
        CBlockRuns &m_runs;
        const int m_on;
    };

private:
    int m_noRefresh = 0;
    int m_depth = 0;
    int m_budget = kRunBudget;
};

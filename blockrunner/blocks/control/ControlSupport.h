#pragma once

#include "blockrunner/blocks/VPBaseBlock.h"
#include "blockrunner/core/Blockrunner.h"
#include "blockrunner/core/TurnClock.h"

#include <QJsonObject>
#include <QSet>
#include <QString>
#include <QVarLengthArray>

#include <algorithm>

// Walks along a nested script shared by the wrapping blocks. Each walk stops at
// an empty GUID, at a GUID that names no block, at a block it met before (a
// program linked in a cycle) and past the engine's nesting limit.
namespace ControlSupport {

// The script's program text, block after block, each ended by CR LF.
QString chainCode(CBlockrunner *engine, const QString &first, const QString &language);
// True when a block of the script uses the program timer.
bool chainUsesTimer(CBlockrunner *engine, const QString &first);
// The block `guid` exports itself (and its script) unless already written.
void exportBlock(CBlockrunner *engine, const QString &guid, QJsonObject &blocks);
// The debug line of a sub-block that names no block.
void reportMissing(const char *prefix, const QString &guid);

// The blocks one pass has met: the first few in place (a pass seldom meets
// more), the rest in a hash. A GUID names one block, so blocks stand for them.
class SeenBlocks
{
public:
    explicit SeenBlocks(CVPBaseBlock *first)
    {
        if (first)
            m_few[m_nFew++] = first;
    }
    Q_ALWAYS_INLINE bool contains(CVPBaseBlock *block) const
    {
        if (!block)
            return false;
        for (int i = 0; i < m_nFew; ++i) {
            if (m_few[i] == block)
                return true;
        }
        return !m_many.isEmpty() && m_many.contains(block);
    }
    Q_ALWAYS_INLINE void insert(CVPBaseBlock *block)
    {
        if (m_nFew < kFew)
            m_few[m_nFew++] = block;
        else
            m_many.insert(block);
    }

private:
    static constexpr int kFew = 16;
    CVPBaseBlock *m_few[kFew];
    int m_nFew = 0;
    QSet<CVPBaseBlock *> m_many;
};

// One pass of a loop over its body, from `current`: runs sub-blocks until one
// yields, the pass comes back to where it began, or the turn's 10 ms are spent.
// `endOfPass(subYield, done, yield)` is called when the body's last block is
// done; it sets `current` for the next pass (through its capture) or answers and
// returns true. A sub-block that names no block ends the loop (done, no yield)
// after `onMissing`. `resets` counts the loop's resets: a reset during a
// sub-block's run sets `current` itself. `firstBlock` is the block `first`
// names, found by the caller in the engine's present block table. A pass
// begun elsewhere (see runStraightPass) names its first block in `passStart`.
template <typename EndOfPass, typename OnMissing>
void runPass(CBlockrunner *engine, QString &current, const quint64 &resets,
             const QString &first, CVPBaseBlock *firstBlock, const QString &trackGuid,
             const EndOfPass &endOfPass, const OnMissing &onMissing, bool &done, bool &yield,
             CVPBaseBlock *passStart = nullptr)
{
    const quint64 table = engine->blockTable();
    // The block of a GUID, the loop's first one without a search.
    auto find = [&](const QString &guid) {
        if (engine->blockTable() == table && SharedText::sameString(guid, first))
            return firstBlock;
        return engine->getBlock(guid);
    };
    CVPBaseBlock *const startBlock = passStart ? passStart : find(current);
    SeenBlocks seen(startBlock);
    TurnClock clock;
    QVariant subValue;
    // The block `current` names: its predecessor's next block after the first.
    CVPBaseBlock *block = passStart ? find(current) : startBlock;
    if (passStart && block != passStart)
        seen.insert(block);
    // The text `current` stands for while the pass runs, written back where
    // the pass leaves it (or a block's run looks at the loop again).
    const QString *at = &current;
    auto writeBack = [&] {
        if (at != &current) {
            SharedText::assignText(current, *at);
            at = &current;
        }
    };
    // Whether `next` (named by *at) is where the pass began.
    auto isStart = [&](CVPBaseBlock *next) {
        if (engine->blockTable() == table)
            return next == startBlock; // one block per GUID
        return SharedText::sameText(*at, startBlock->guid());
    };
    // The track is asked once, then again only after the stop count moved
    // (see CBlockScheduler::stops): nothing else ends it.
    quint64 askedAt = CBlockScheduler::stops();
    auto trackEnded = [&] {
        const quint64 now = CBlockScheduler::stops();
        if (now == askedAt)
            return false;
        askedAt = now;
        return engine->checkTrackIfFinish(trackGuid);
    };
    if (engine->checkTrackIfFinish(trackGuid)) {
        done = true;
        yield = true;
        return;
    }
    for (;;) {
        if (trackEnded()) {
            writeBack();
            done = true;
            yield = true;
            return;
        }
        bool subDone = false, subYield = false, subHasValue = false;
        if (subValue.isValid())
            subValue = QVariant(); // every sub-block's run starts from an empty value
        const quint64 resetsBefore = resets;
        if (!block ||
            !engine->runs().runNested(block, subDone, subYield, subHasValue, subValue, trackGuid)) {
            writeBack();
            if (block && engine->runs().budgetSpent()) {
                // The turn's runs are spent: the pass goes on at this block next turn.
                done = false;
                yield = true;
                return;
            }
            onMissing();
            done = true;
            yield = false;
            return;
        }
        if (resets != resetsBefore)
            at = &current; // the loop was reset meanwhile: its own text stands
        if (trackEnded()) {
            writeBack();
            done = true;
            yield = true;
            return;
        }
        if (subDone) {
            const QString &next = block->nextGuid();
            CVPBaseBlock *nextBlock;
            if (next.isEmpty()) {
                // endOfPass names the next pass's first block in `current`.
                at = &current;
                if (endOfPass(subYield, done, yield))
                    return;
                nextBlock = find(current);
            } else {
                at = &next;
                nextBlock = block->nextBlock();
            }
            if (subYield || isStart(nextBlock) || seen.contains(nextBlock) ||
                clock.spent(CBlockrunner::turnMs())) {
                writeBack();
                done = false;
                yield = true;
                return;
            }
            if (nextBlock)
                seen.insert(nextBlock);
            block = nextBlock;
            continue;
        }
        writeBack();
        if (subYield || SharedText::sameText(current, startBlock->guid()) ||
            clock.spent(CBlockrunner::turnMs())) {
            done = false;
            yield = true;
            return;
        }
        block = engine->getBlock(current); // the program may have changed meanwhile
    }
}


// A loop's body of at most kMaxStraight commands that may run straight
// (CVPBaseBlock::runStraight), laid out once per block table. A pass over it
// steps through nothing: it runs each command and asks after each whether the
// track was stopped, as runPass does, and ends where runPass would end. A
// body this short never reads the turn's clock in runPass (TurnClock's first
// read comes later), so the pass takes the same turns.
class StraightBody
{
public:
    static constexpr int kMaxStraight = TurnClock::kFirstRead;

    // The body from `first` (the loop's first sub-block), for `loop`.
    const StraightBody &layOut(CBlockrunner *engine, CVPBaseBlock *loop, CVPBaseBlock *first)
    {
        if (m_bLaid && m_nTable == engine->blockTable())
            return *this;
        return layOutAgain(engine->blockTable(), loop, first);
    }
    bool usable() const { return m_bUsable; }
    // Laid out already for the block table `table`.
    bool laidIn(quint64 table) const { return m_bLaid && m_nTable == table; }
    int size() const { return m_nBlocks; }
    CVPBaseBlock *const *blocks() const { return m_blocks; }

private:
    Q_NEVER_INLINE const StraightBody &layOutAgain(quint64 table, CVPBaseBlock *loop,
                                                   CVPBaseBlock *first)
    {
        m_bLaid = true;
        m_nTable = table;
        m_nBlocks = 0;
        m_bUsable = false;
        for (CVPBaseBlock *block = first; block; block = block->nextBlock()) {
            if (m_nBlocks == kMaxStraight || block == loop || !block->straightCapable() ||
                std::find(m_blocks, m_blocks + m_nBlocks, block) != m_blocks + m_nBlocks)
                return *this;
            m_blocks[m_nBlocks++] = block;
            if (block->nextGuid().isEmpty()) {
                m_bUsable = true;
                return *this;
            }
        }
        return *this; // a link that names no block
    }

    CVPBaseBlock *m_blocks[kMaxStraight] = {};
    int m_nBlocks = 0;
    quint64 m_nTable = 0;
    bool m_bLaid = false;
    bool m_bUsable = false;
};

// Whether a loop's track has ended, asked on entry to each of its passes. A
// track found under way stands while the stop count stays (see
// CBlockScheduler::stops): the engine is asked again only after it moved, or
// for another track (a custom block's body runs for each caller's track).
class TrackStanding
{
public:
    Q_ALWAYS_INLINE bool ended(CBlockrunner *engine, const QString &trackGuid)
    {
        const quint64 now = CBlockScheduler::stops();
        if (m_bStands && now == m_nAskedAt && SharedText::sameString(m_strTrack, trackGuid))
            return false;
        return askAgain(engine, trackGuid, now);
    }

private:
    Q_NEVER_INLINE bool askAgain(CBlockrunner *engine, const QString &trackGuid, quint64 now)
    {
        m_bStands = !engine->checkTrackIfFinish(trackGuid);
        m_nAskedAt = now;
        SharedText::assignText(m_strTrack, trackGuid); // held: its characters stay where they are
        return !m_bStands;
    }

    QString m_strTrack;
    quint64 m_nAskedAt = 0;
    bool m_bStands = false;
};

// One pass of a loop over a straight body from its first block (`current`
// names it). Answers -1 where the pass is over (done and yield set, as runPass
// sets them), or the index of the body's block where a command has to run the
// usual way: `current` then names it, and runPass goes on from there with the
// pass begun at the body's first block.
template <typename EndOfPass>
int runStraightPass(CBlockrunner *engine, QString &current, const quint64 &resets,
                    const StraightBody &body, TrackStanding &standing,
                    const QString &trackGuid, const EndOfPass &endOfPass, bool &done,
                    bool &yield)
{
    if (standing.ended(engine, trackGuid)) {
        done = true;
        yield = true;
        return -1;
    }
    const quint64 resetsBefore = resets;
    const quint64 stopsBefore = CBlockScheduler::stops(); // the track stands until they move
    CBlockRuns &runs = engine->runs();
    if (!runs.enterStraight())
        return 0; // too deep: the usual run refuses the first block
    // A block's run never lays the body out again.
    CVPBaseBlock *const *const blocks = body.blocks();
    CVPBaseBlock *const *const end = blocks + body.size();
    CVPBaseBlock *const *at = blocks;
    for (;;) {
        bool moved = false;
        at = runs.runStraightBlocks(at, end, stopsBefore, moved);
        if (moved) {
            if (!engine->checkTrackIfFinish(trackGuid))
                continue;
            runs.leaveStraight();
            // Left at the block that ran, unless the loop was reset meanwhile.
            CVPBaseBlock *const *const ran = at - 1;
            if (ran != blocks && resets == resetsBefore)
                SharedText::assignText(current, ran[-1]->nextGuid());
            done = true;
            yield = true;
            return -1;
        }
        if (at == end)
            break;
        runs.leaveStraight();
        if (at != blocks)
            SharedText::assignText(current, at[-1]->nextGuid());
        return int(at - blocks);
    }
    runs.leaveStraight();
    if (!endOfPass(false, done, yield)) {
        done = false;
        yield = true;
    }
    return -1;
}

} // namespace ControlSupport

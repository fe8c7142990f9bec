#include "blockrunner/blocks/control/ControlSupport.h"

#include "blockrunner/blocks/PythonText.h"
#include "blockrunner/blocks/VPBaseBlock.h"
#include "blockrunner/core/Blockrunner.h"
#include "blockrunner/core/TurnClock.h"

#include <QDebug>
#include <QSet>
#include <QVarLengthArray>

#include <algorithm>

namespace {

// The blocks one pass has met: the first few in place (a pass seldom meets
// more), the rest in a hash. A GUID names one block, so blocks stand for them.
class SeenBlocks
{
public:
    explicit SeenBlocks(CVPBaseBlock *first)
    {
        if (first)
            m_few.append(first);
    }
    bool contains(CVPBaseBlock *block) const
    {
        return block && (std::find(m_few.cbegin(), m_few.cend(), block) != m_few.cend() ||
                         (!m_many.isEmpty() && m_many.contains(block)));
    }
    void insert(CVPBaseBlock *block)
    {
        if (m_few.size() < kFew)
            m_few.append(block);
        else
            m_many.insert(block);
    }

private:
    static constexpr int kFew = 16;
    QVarLengthArray<CVPBaseBlock *, kFew> m_few;
    QSet<CVPBaseBlock *> m_many;
};

} // namespace

QString ControlSupport::chainCode(CBlockrunner *engine, const QString &first,
                                  const QString &language)
{
    QString text;
    if (!engine)
        return text;
    CBlockrunner::WalkSession session(engine);
    QSet<QString> seen;
    for (CVPBaseBlock *block = engine->getBlock(first); block && !seen.contains(block->guid());
         block = engine->getBlock(block->nextGuid())) {
        seen.insert(block->guid());
        const QString line = engine->blockCode(block->guid(), language);
        if (!line.isEmpty())
            text += line + QLatin1String(PythonText::kLineEnd);
        if (text.size() > CBlockrunner::kMaxProgramText)
            break; // the block holding this script gives up its text
    }
    return text;
}

bool ControlSupport::chainUsesTimer(CBlockrunner *engine, const QString &first)
{
    if (!engine)
        return false;
    CBlockrunner::WalkSession session(engine);
    bool uses = false;
    QSet<QString> seen;
    for (CVPBaseBlock *block = engine->getBlock(first);
         block && !uses && !seen.contains(block->guid());
         block = engine->getBlock(block->nextGuid())) {
        seen.insert(block->guid());
        uses = engine->blockUsesTimer(block->guid());
    }
    return uses;
}

void ControlSupport::exportBlock(CBlockrunner *engine, const QString &guid, QJsonObject &blocks)
{
    if (engine)
        engine->exportBlock(guid, blocks);
}

void ControlSupport::reportMissing(const char *prefix, const QString &guid)
{
    qDebug().noquote() << QString::fromLatin1(prefix) + guid;
}

void ControlSupport::runPass(CBlockrunner *engine, QString &current, const quint64 &resets,
                             const QString &first, CVPBaseBlock *firstBlock,
                             const QString &trackGuid,
                             const std::function<bool(bool, bool &, bool &)> &endOfPass,
                             const std::function<void()> &onMissing, bool &done, bool &yield)
{
    const quint64 table = engine->blockTable();
    // The block of a GUID, the loop's first one without a search.
    auto find = [&](const QString &guid) {
        if (engine->blockTable() == table && guid.constData() == first.constData() &&
            guid.size() == first.size())
            return firstBlock;
        return engine->getBlock(guid);
    };
    CVPBaseBlock *const startBlock = find(current);
    SeenBlocks seen(startBlock);
    TurnClock clock;
    // The block `current` names: its predecessor's next block after the first.
    CVPBaseBlock *block = startBlock;
    // The text `current` stands for while the pass runs, written back where
    // the pass leaves it (or a block's run looks at the loop again).
    const QString *at = &current;
    auto writeBack = [&] {
        if (at != &current) {
            CBlockrunner::assignText(current, *at);
            at = &current;
        }
    };
    // Whether `next` (named by *at) is where the pass began.
    auto isStart = [&](CVPBaseBlock *next) {
        if (engine->blockTable() == table)
            return next == startBlock; // one block per GUID
        return CBlockrunner::sameText(*at, startBlock->guid());
    };
    for (;;) {
        if (engine->checkTrackIfFinish(trackGuid)) {
            writeBack();
            done = true;
            yield = true;
            return;
        }
        bool subDone = false, subYield = false, subHasValue = false;
        QVariant subValue;
        const quint64 resetsBefore = resets;
        if (!block ||
            !engine->runNested(block, subDone, subYield, subHasValue, subValue, trackGuid)) {
            writeBack();
            onMissing();
            done = true;
            yield = false;
            return;
        }
        if (resets != resetsBefore)
            at = &current; // the loop was reset meanwhile: its own text stands
        if (engine->checkTrackIfFinish(trackGuid)) {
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
        if (subYield || CBlockrunner::sameText(current, startBlock->guid()) ||
            clock.spent(CBlockrunner::turnMs())) {
            done = false;
            yield = true;
            return;
        }
        block = engine->getBlock(current); // the program may have changed meanwhile
    }
}

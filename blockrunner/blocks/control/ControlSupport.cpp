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

void ControlSupport::runPass(CBlockrunner *engine, QString &current, const QString &trackGuid,
                             const std::function<bool(bool, bool &, bool &)> &endOfPass,
                             const std::function<void()> &onMissing, bool &done, bool &yield)
{
    const QString start = current;
    CVPBaseBlock *const startBlock = engine->getBlock(start);
    SeenBlocks seen(startBlock);
    TurnClock clock;
    // The block `current` names: its predecessor's next block after the first.
    CVPBaseBlock *block = startBlock;
    for (;;) {
        if (engine->checkTrackIfFinish(trackGuid)) {
            done = true;
            yield = true;
            return;
        }
        bool subDone = false, subYield = false, subHasValue = false;
        QVariant subValue;
        if (!block ||
            !engine->runNested(block, subDone, subYield, subHasValue, subValue, trackGuid)) {
            onMissing();
            done = true;
            yield = false;
            return;
        }
        if (engine->checkTrackIfFinish(trackGuid)) {
            done = true;
            yield = true;
            return;
        }
        if (subDone) {
            current = block->nextGuid();
            const bool passEnded = current.isEmpty();
            if (passEnded && endOfPass(subYield, done, yield))
                return;
            // After the pass's last block the loop names its first one again.
            CVPBaseBlock *next = passEnded ? engine->getBlock(current) : block->nextBlock();
            const bool atStart = (current.constData() == start.constData() &&
                                  current.size() == start.size()) ||
                                 current == start;
            if (subYield || atStart || seen.contains(next) ||
                clock.spent(CBlockrunner::turnMs())) {
                done = false;
                yield = true;
                return;
            }
            if (next)
                seen.insert(next);
            block = next;
            continue;
        }
        if (subYield || current == start || clock.spent(CBlockrunner::turnMs())) {
            done = false;
            yield = true;
            return;
        }
        block = engine->getBlock(current); // the program may have changed meanwhile
    }
}

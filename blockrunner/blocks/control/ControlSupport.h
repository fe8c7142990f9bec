#pragma once

#include <QJsonObject>
#include <QString>

#include <functional>

class CBlockrunner;
class CVPBaseBlock;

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
// One pass of a loop over its body, from `current`: runs sub-blocks until one
// yields, the pass comes back to where it began, or the turn's 10 ms are spent.
// `endOfPass(subYield, done, yield)` is called when the body's last block is
// done; it sets `current` for the next pass (through its capture) or answers and
// returns true. A sub-block that names no block ends the loop (done, no yield)
// after `onMissing`. `resets` counts the loop's resets: a reset during a
// sub-block's run sets `current` itself. `firstBlock` is the block `first`
// names, found by the caller in the engine's present block table.
void runPass(CBlockrunner *engine, QString &current, const quint64 &resets,
             const QString &first, CVPBaseBlock *firstBlock, const QString &trackGuid,
             const std::function<bool(bool, bool &, bool &)> &endOfPass,
             const std::function<void()> &onMissing, bool &done, bool &yield);
// The debug line of a sub-block that names no block.
void reportMissing(const char *prefix, const QString &guid);

} // namespace ControlSupport

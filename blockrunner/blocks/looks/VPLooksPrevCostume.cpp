/*
 * Sends the command for the previous costume, then ends the turn while marking the block as
 * finished.
 */
#include "blockrunner/blocks/looks/VPLooksPrevCostume.h"

#include "blockrunner/core/Blockrunner.h"

CVPLooksPrevCostume::CVPLooksPrevCostume(CBlockrunner *engine, QObject *parent)
    : CVPLibraryBlock(engine, parent)
{
}

void CVPLooksPrevCostume::run(bool &done, bool &yield, bool &hasValue, QVariant &value,
                              const QString &trackGuid)
{
    if (skipIfInactive(done, yield, hasValue))
        return;
    send(QStringLiteral("looks_prevcostume"));
    done = true;
    // Set together with done, so the block isn't run again but the script waits for its next turn.
    yield = true;
    hasValue = false;
}

QString CVPLooksPrevCostume::code(const QString &language)
{
    return pythonLine(language, QStringLiteral("%1.switch_prev_costume()"));
}

void CVPLooksPrevCostume::toScratch(QJsonObject &blocks)
{
    // Unlike the next costume block, this one has no opcode to write.
    toScratchAsPlaceholder(blocks);
}

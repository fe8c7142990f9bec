/*
 * Sends the command for the next costume and gives up the turn straight after, though the block
 * itself is finished.
 */
#include "blockrunner/blocks/looks/VPLooksNextCostume.h"

#include "blockrunner/core/Blockrunner.h"

CVPLooksNextCostume::CVPLooksNextCostume(CBlockrunner *engine, QObject *parent)
    : CVPLibraryBlock(engine, parent)
{
}

void CVPLooksNextCostume::run(bool &done, bool &yield, bool &hasValue, QVariant &value,
                              const QString &trackGuid)
{
    if (skipIfInactive(done, yield, hasValue))
        return;
    send(QStringLiteral("looks_nextcostume"));
    done = true;
    // With done also true the script moves on, but in a later turn; with false, several costume
    // changes could run within one turn.
    yield = true;
    hasValue = false;
}

QString CVPLooksNextCostume::code(const QString &language)
{
    return pythonLine(language, QStringLiteral("%1.switch_next_costume()"));
}

void CVPLooksNextCostume::toScratch(QJsonObject &blocks)
{
    writeBlock(blocks, QStringLiteral("looks_nextcostume"), QJsonObject(), QJsonObject(), {});
}

/*
 * Follows a nested script from its first GUID along the next links, asking the engine's walk about
 * each block in turn. A walk session stays open for the whole loop, and a set of GUIDs ends a
 * cyclic script: A, B, A visits A and B once each.
 */
#include "blockrunner/blocks/control/ControlSupport.h"

#include "blockrunner/blocks/PythonText.h"
#include "blockrunner/blocks/VPBaseBlock.h"
#include "blockrunner/core/Blockrunner.h"

#include <QDebug>
#include <QSet>

#include <algorithm>


QString ControlSupport::chainCode(CBlockrunner *engine, const QString &first,
                                  const QString &language)
{
    QString text;
    if (!engine)
        return text;
    CBlockWalkSession session(engine);
    QSet<QString> seen;
    for (CVPBaseBlock *block = engine->getBlock(first); block && !seen.contains(block->guid());
         block = engine->getBlock(block->nextGuid())) {
        seen.insert(block->guid());
        // A block without text adds no line, not even a line end.
        const QString line = engine->walk().blockCode(block->guid(), language);
        if (!line.isEmpty())
            text += line + QLatin1String(PythonText::kLineEnd);
        // Tested after the append, so a text cut short here comes back longer than the limit.
        if (text.size() > CBlockrunner::kMaxProgramText)
            break; // the block holding this script gives up its text
    }
    return text;
}

bool ControlSupport::chainUsesTimer(CBlockrunner *engine, const QString &first)
{
    if (!engine)
        return false;
    CBlockWalkSession session(engine);
    bool uses = false;
    QSet<QString> seen;
    // Stops at the first block that uses the timer.
    for (CVPBaseBlock *block = engine->getBlock(first);
         block && !uses && !seen.contains(block->guid());
         block = engine->getBlock(block->nextGuid())) {
        seen.insert(block->guid());
        uses = engine->walk().blockUsesTimer(block->guid());
    }
    return uses;
}

void ControlSupport::exportBlock(CBlockrunner *engine, const QString &guid, QJsonObject &blocks)
{
    if (engine)
        engine->walk().exportBlock(guid, blocks);
}

void ControlSupport::reportMissing(const char *prefix, const QString &guid)
{
    qDebug().noquote() << QString::fromLatin1(prefix) + guid;
}

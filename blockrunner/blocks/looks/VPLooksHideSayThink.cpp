/*
 * Sends a command without fields to hide the bubble and is done at once, without ending the
 * script's turn.
 */
#include "blockrunner/blocks/looks/VPLooksHideSayThink.h"

#include "blockrunner/core/Blockrunner.h"

CVPLooksHideSayThink::CVPLooksHideSayThink(CBlockrunner *engine, QObject *parent)
    : CVPLooksSpeechBlock(engine, parent)
{
}

void CVPLooksHideSayThink::run(bool &done, bool &yield, bool &hasValue, QVariant &value,
                               const QString &trackGuid)
{
    if (skipIfInactive(done, yield, hasValue))
        return;
    send(QStringLiteral("looks_hide_saythink"));
    done = true;
    yield = false;
    hasValue = false;
}

QString CVPLooksHideSayThink::code(const QString &language)
{
    return pythonLine(language, QStringLiteral("%1.hideSayThink()"));
}

void CVPLooksHideSayThink::toScratch(QJsonObject &blocks)
{
    // The export writes a placeholder, so reading the project back from Scratch can't restore this
    // block.
    toScratchAsPlaceholder(blocks);
}

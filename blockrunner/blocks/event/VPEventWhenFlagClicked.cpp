/*
 * Makes a hat block out of the shared plain hat, which starts its script when the engine's start
 * trigger is set.
 */
#include "blockrunner/blocks/event/VPEventWhenFlagClicked.h"

#include "blockrunner/core/Blockrunner.h"

CVPEventWhenFlagClicked::CVPEventWhenFlagClicked(CBlockrunner *engine, QObject *parent)
    : CVPEventPlainHat(engine, parent, QStringLiteral("event_whenflagclicked"),
                       QStringLiteral("def when_start_clicked():"))
{
}

bool CVPEventWhenFlagClicked::fired()
{
    return m_pEngine->scriptTrigger();
}

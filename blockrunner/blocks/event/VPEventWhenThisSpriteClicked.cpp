/*
 * Starts a script when the engine reports a click on the object whose time differs from the last
 * one taken, so a click still reported on later runs does not fire again.
 */
#include "blockrunner/blocks/event/VPEventWhenThisSpriteClicked.h"

#include "blockrunner/core/BlockClock.h"
#include "blockrunner/core/Blockrunner.h"

CVPEventWhenThisSpriteClicked::CVPEventWhenThisSpriteClicked(CBlockrunner *engine, QObject *parent)
    : CVPEventPlainHat(engine, parent, QStringLiteral("event_whenthisspriteclicked"),
                       QStringLiteral("def when_role_clicked():"))
    , m_timeLastClick(BlockClock::now())
{
}

bool CVPEventWhenThisSpriteClicked::fired()
{
    QTime time;
    if (!m_pEngine->objBeClicked(time) || time == m_timeLastClick)
        return false;
    m_timeLastClick = time;
    return true;
}

/*
 * Supplies the start-as-clone hat with its opcode and Python head, and lets it fire whenever the
 * engine reports a clone start.
 */
#include "blockrunner/blocks/control/VPControlStartAsClone.h"

#include "blockrunner/core/Blockrunner.h"

CVPControlStartAsClone::CVPControlStartAsClone(CBlockrunner *engine, QObject *parent)
    : CVPEventPlainHat(engine, parent, QStringLiteral("control_start_as_clone"),
                       QStringLiteral("def when_start_as_clone():"))
{
}

bool CVPControlStartAsClone::fired()
{
    return m_pEngine->asCloneStart();
}

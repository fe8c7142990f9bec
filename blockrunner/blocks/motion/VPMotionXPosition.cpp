/*
 * Reports the x of the object's position as read from the engine at the moment of the run. With no
 * inputs to wait for, a run that gets past the inactivity check finishes at once.
 */
#include "blockrunner/blocks/motion/VPMotionXPosition.h"

#include "blockrunner/core/Blockrunner.h"

CVPMotionXPosition::CVPMotionXPosition(CBlockrunner *engine, QObject *parent)
    : CVPMotionBlock(engine, parent)
{
}

void CVPMotionXPosition::run(bool &done, bool &yield, bool &hasValue, QVariant &value,
                             const QString &trackGuid)
{
    if (skipIfInactive(done, yield, hasValue))
        return;
    // The cast makes the answer a double whatever number type the position holds.
    value = double(m_pEngine->getObjectPos().x());
    done = true;
    yield = false;
    hasValue = true;
}

QString CVPMotionXPosition::code(const QString &language)
{
    return pythonLine(language, QStringLiteral("%1.value_pos_x()"));
}

void CVPMotionXPosition::toScratch(QJsonObject &blocks)
{
    writeBlock(blocks, QStringLiteral("motion_xposition"), QJsonObject(), QJsonObject(), {});
}

/*
 * Reports the y of the object's position as read from the engine at the moment of the run. With no
 * inputs to wait for, a run that gets past the inactivity check finishes at once.
 */
#include "blockrunner/blocks/motion/VPMotionYPosition.h"

#include "blockrunner/core/Blockrunner.h"

CVPMotionYPosition::CVPMotionYPosition(CBlockrunner *engine, QObject *parent)
    : CVPMotionBlock(engine, parent)
{
}

void CVPMotionYPosition::run(bool &done, bool &yield, bool &hasValue, QVariant &value,
                             const QString &trackGuid)
{
    if (skipIfInactive(done, yield, hasValue))
        return;
    // The cast makes the answer a double whatever number type the position holds.
    value = double(m_pEngine->getObjectPos().y());
    done = true;
    yield = false;
    hasValue = true;
}

QString CVPMotionYPosition::code(const QString &language)
{
    return pythonLine(language, QStringLiteral("%1.value_pos_y()"));
}

void CVPMotionYPosition::toScratch(QJsonObject &blocks)
{
    writeBlock(blocks, QStringLiteral("motion_yposition"), QJsonObject(), QJsonObject(), {});
}

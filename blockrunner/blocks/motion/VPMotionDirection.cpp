/*
 * Reports the rotation of the block's object, asked from the engine at each active run and given
 * back as a double with hasValue set, in the same call. The block has no inputs, so its program
 * line and Scratch form are fixed.
 */
#include "blockrunner/blocks/motion/VPMotionDirection.h"

#include "blockrunner/core/Blockrunner.h"

CVPMotionDirection::CVPMotionDirection(CBlockrunner *engine, QObject *parent)
    : CVPMotionBlock(engine, parent)
{
}

void CVPMotionDirection::run(bool &done, bool &yield, bool &hasValue, QVariant &value,
                             const QString &trackGuid)
{
    if (skipIfInactive(done, yield, hasValue))
        return;
    value = double(m_pEngine->getObjectRotation());
    done = true;
    yield = false;
    hasValue = true;
}

QString CVPMotionDirection::code(const QString &language)
{
    return pythonLine(language, QStringLiteral("%1.value_direction()"));
}

void CVPMotionDirection::toScratch(QJsonObject &blocks)
{
    writeBlock(blocks, QStringLiteral("motion_direction"), QJsonObject(), QJsonObject(), {});
}

/*
 * Sets the object's direction to an absolute number of degrees. run waits until the input is
 * evaluated, then sends the number as it stands, without wrapping it into a range here.
 */
#include "blockrunner/blocks/motion/VPMotionPointInDirection.h"

#include "blockrunner/core/Blockrunner.h"

CVPMotionPointInDirection::CVPMotionPointInDirection(CBlockrunner *engine, QObject *parent)
    : CVPMotionBlock(engine, parent)
{
    declare({&m_direction});
}

void CVPMotionPointInDirection::run(bool &done, bool &yield, bool &hasValue, QVariant &value,
                                    const QString &trackGuid)
{
    if (skipIfInactive(done, yield, hasValue))
        return;
    if (!evaluateAll(done, yield, hasValue, trackGuid))
        return;
    sendDirection(m_direction.number);
    answerStep(done, yield, hasValue);
}

QString CVPMotionPointInDirection::code(const QString &language)
{
    return pythonLine(language, QStringLiteral("%1.point_to(%2)"),
                      {pythonNumber(m_direction, language)});
}

void CVPMotionPointInDirection::toScratch(QJsonObject &blocks)
{
    // PrimAngle marks the input as an angle in the Scratch form, where other motion numbers use
    // PrimNumber.
    writeNumbers(blocks, QStringLiteral("motion_pointindirection"), {&m_direction}, PrimAngle);
}

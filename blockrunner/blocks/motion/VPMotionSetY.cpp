/*
 * Moves the object along y only: the position sent joins its present x with the evaluated number.
 * An object at (10, 20) with Y = 50 is sent to (10, 50).
 */
#include "blockrunner/blocks/motion/VPMotionSetY.h"

#include "blockrunner/core/Blockrunner.h"

CVPMotionSetY::CVPMotionSetY(CBlockrunner *engine, QObject *parent)
    : CVPMotionBlock(engine, parent)
{
    declare({&m_y});
}

void CVPMotionSetY::run(bool &done, bool &yield, bool &hasValue, QVariant &value,
                        const QString &trackGuid)
{
    if (skipIfInactive(done, yield, hasValue))
        return;
    if (!evaluateAll(done, yield, hasValue, trackGuid))
        return;
    // Taken only once the input is in, so a sideways move made meanwhile is kept.
    const QPointF p = m_pEngine->getObjectPos();
    sendGoto(p.x(), m_y.number);
    answerStep(done, yield, hasValue);
}

QString CVPMotionSetY::code(const QString &language)
{
    return pythonLine(language, QStringLiteral("%1.set_y(%2)"),
                      {pythonNumber(m_y, language)});
}

void CVPMotionSetY::toScratch(QJsonObject &blocks)
{
    writeNumbers(blocks, QStringLiteral("motion_sety"), {&m_y});
}

/*
 * Moves the object along x only, by sending a full position made of the new x and the present y.
 */
#include "blockrunner/blocks/motion/VPMotionSetX.h"

#include "blockrunner/core/Blockrunner.h"

CVPMotionSetX::CVPMotionSetX(CBlockrunner *engine, QObject *parent)
    : CVPMotionBlock(engine, parent)
{
    declare({&m_x});
}

void CVPMotionSetX::run(bool &done, bool &yield, bool &hasValue, QVariant &value,
                        const QString &trackGuid)
{
    if (skipIfInactive(done, yield, hasValue))
        return;
    if (!evaluateAll(done, yield, hasValue, trackGuid))
        return;
    // Read after the evaluation, which can take more than one call, so that y is the object's
    // height at the moment of the move.
    const QPointF p = m_pEngine->getObjectPos();
    sendGoto(m_x.number, p.y());
    answerStep(done, yield, hasValue);
}

QString CVPMotionSetX::code(const QString &language)
{
    return pythonLine(language, QStringLiteral("%1.set_x(%2)"),
                      {pythonNumber(m_x, language)});
}

void CVPMotionSetX::toScratch(QJsonObject &blocks)
{
    writeNumbers(blocks, QStringLiteral("motion_setx"), {&m_x});
}

/*
 * Adds DX to the object's current x and sends the result as an absolute move, keeping y. An object
 * at (10, 5) with DX 3 goes to (13, 5).
 */
#include "blockrunner/blocks/motion/VPMotionChangXBy.h"

#include "blockrunner/core/Blockrunner.h"

CVPMotionChangXBy::CVPMotionChangXBy(CBlockrunner *engine, QObject *parent)
    : CVPMotionBlock(engine, parent)
{
    declare({&m_dx});
}

void CVPMotionChangXBy::run(bool &done, bool &yield, bool &hasValue, QVariant &value,
                            const QString &trackGuid)
{
    if (skipIfInactive(done, yield, hasValue))
        return;
    if (!evaluateAll(done, yield, hasValue, trackGuid))
        return;
    // Read after the inputs are evaluated, so the sum starts from the latest position.
    const QPointF p = m_pEngine->getObjectPos();
    sendGoto(p.x() + m_dx.number, p.y());
    // The step ends the turn even when sendGoto() refused a number that is not finite.
    answerStep(done, yield, hasValue);
}

QString CVPMotionChangXBy::code(const QString &language)
{
    return pythonLine(language, QStringLiteral("%1.change_x_by(%2)"),
                      {pythonNumber(m_dx, language)});
}

void CVPMotionChangXBy::toScratch(QJsonObject &blocks)
{
    writeNumbers(blocks, QStringLiteral("motion_changexby"), {&m_dx});
}

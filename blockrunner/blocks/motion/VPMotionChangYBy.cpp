/*
 * Adds DY to the object's current y and sends an absolute move, keeping x. An object at (10, 5)
 * with DY 4 goes to (10, 9).
 */
#include "blockrunner/blocks/motion/VPMotionChangYBy.h"

#include "blockrunner/core/Blockrunner.h"

CVPMotionChangYBy::CVPMotionChangYBy(CBlockrunner *engine, QObject *parent)
    : CVPMotionBlock(engine, parent)
{
    declare({&m_dy});
}

void CVPMotionChangYBy::run(bool &done, bool &yield, bool &hasValue, QVariant &value,
                            const QString &trackGuid)
{
    if (skipIfInactive(done, yield, hasValue))
        return;
    if (!evaluateAll(done, yield, hasValue, trackGuid))
        return;
    // Taken only once DY is known, since a reporter may need several runs and the object can move
    // meanwhile.
    const QPointF p = m_pEngine->getObjectPos();
    sendGoto(p.x(), p.y() + m_dy.number);
    answerStep(done, yield, hasValue);
}

QString CVPMotionChangYBy::code(const QString &language)
{
    return pythonLine(language, QStringLiteral("%1.change_y_by(%2)"),
                      {pythonNumber(m_dy, language)});
}

void CVPMotionChangYBy::toScratch(QJsonObject &blocks)
{
    // The export is DY alone, with no fields.
    writeNumbers(blocks, QStringLiteral("motion_changeyby"), {&m_dy});
}

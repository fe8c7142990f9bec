/*
 * Sends the object straight to the point its menu stands for, in one step. run looks the point up
 * only after evaluateAll has succeeded, since m_to.text is the evaluated choice.
 */
#include "blockrunner/blocks/motion/VPMotionGoto.h"

#include "blockrunner/core/Blockrunner.h"

CVPMotionGoto::CVPMotionGoto(CBlockrunner *engine, QObject *parent)
    : CVPMotionBlock(engine, parent)
{
    declare({&m_to});
}

void CVPMotionGoto::run(bool &done, bool &yield, bool &hasValue, QVariant &value,
                        const QString &trackGuid)
{
    if (skipIfInactive(done, yield, hasValue))
        return;
    if (!evaluateAll(done, yield, hasValue, trackGuid))
        return;
    // Starts at (0, 0); a target that cannot be found leaves it there, and the object is sent to
    // that point.
    QPointF point;
    targetPoint(m_to.text, TargetOf::GoTo, point);
    sendGoto(point.x(), point.y());
    answerStep(done, yield, hasValue);
}

QString CVPMotionGoto::code(const QString &language)
{
    return pythonLine(language, QStringLiteral("%1.goto('%2')"),
                      {PythonText::quoted(targetText(pythonMenu(m_to, language), TargetOf::GoTo))});
}

void CVPMotionGoto::toScratch(QJsonObject &blocks)
{
    QJsonObject inputs;
    QStringList exported;
    writeMenu(inputs, blocks, m_to, QStringLiteral("motion_goto_menu"), QStringLiteral("TO"),
              targetField(m_to.literalText, TargetOf::GoTo), exported);
    writeBlock(blocks, QStringLiteral("motion_goto"), inputs, QJsonObject(), exported);
}

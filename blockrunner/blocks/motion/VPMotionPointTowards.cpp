/*
 * Turns the object to face a target by taking the angle of the line from its own position to the
 * target's. The step is answered even when no target is found, so the script goes on with the
 * direction unchanged.
 */
#include "blockrunner/blocks/motion/VPMotionPointTowards.h"

#include "blockrunner/core/Blockrunner.h"

#include <cmath>

CVPMotionPointTowards::CVPMotionPointTowards(CBlockrunner *engine, QObject *parent)
    : CVPMotionBlock(engine, parent)
{
    declare({&m_towards});
}

void CVPMotionPointTowards::run(bool &done, bool &yield, bool &hasValue, QVariant &value,
                                const QString &trackGuid)
{
    if (skipIfInactive(done, yield, hasValue))
        return;
    if (!evaluateAll(done, yield, hasValue, trackGuid))
        return;
    QPointF target;
    // A target found at the page's origin is still a target: only a missing one
    // leaves the direction alone.
    if (targetPoint(m_towards.text, TargetOf::Towards, target)) {
        const QPointF own = m_pEngine->getObjectPos();
        // The y difference is reversed because y grows downwards, which makes a count
        // anticlockwise; the minus in sendDirection turns it back to clockwise. From (0, 0) to
        // (10, -10), up and to the right, a is 45 and -45 is sent.
        double a = std::atan2(own.y() - target.y(), target.x() - own.x()) * 180.0 / M_PI;
        if (a < 0)
            a += 360.0;
        sendDirection(-a);
    }
    answerStep(done, yield, hasValue);
}

QString CVPMotionPointTowards::code(const QString &language)
{
    return pythonLine(language, QStringLiteral("%1.towards_to('%2')"),
                      {PythonText::quoted(
                          targetText(pythonMenu(m_towards, language), TargetOf::Towards))});
}

void CVPMotionPointTowards::toScratch(QJsonObject &blocks)
{
    QJsonObject inputs;
    QStringList exported;
    writeMenu(inputs, blocks, m_towards, QStringLiteral("motion_pointtowards_menu"),
              QStringLiteral("TOWARDS"), targetField(m_towards.literalText, TargetOf::Towards),
              exported);
    writeBlock(blocks, QStringLiteral("motion_pointtowards"), inputs, QJsonObject(), exported);
}

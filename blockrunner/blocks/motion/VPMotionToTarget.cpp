/*
 * Runs the commands that act on a menu target through one class. The Kind row names the input, the
 * use the target is looked up for, the handler and the output texts; run hands the evaluated menu
 * text to the handler, while toScratch starts from the literal text.
 */
#include "blockrunner/blocks/motion/VPMotionToTarget.h"

#include "blockrunner/core/Blockrunner.h"

#include <cmath>

// The family's table.
const CVPMotionToTarget::Kind CVPMotionToTarget::kGoTo{
    "TO", TargetOf::GoTo, &CVPMotionToTarget::goTo, "%1.goto('%2')", "motion_goto",
    "motion_goto_menu"};
const CVPMotionToTarget::Kind CVPMotionToTarget::kPointTowards{
    "TOWARDS", TargetOf::Towards, &CVPMotionToTarget::pointTowards, "%1.towards_to('%2')",
    "motion_pointtowards", "motion_pointtowards_menu"};

CVPMotionToTarget::CVPMotionToTarget(CBlockrunner *engine, QObject *parent, const Kind &kind)
    : CVPMotionBlock(engine, parent)
    , m_kind(kind)
    , m_target(CVPInput::menuInput(CVPInput::tableText(kind.input)))
{
    declare({&m_target});
}

void CVPMotionToTarget::goTo(CVPMotionToTarget &block, const QString &target)
{
    QPointF point;
    // The answer is not tested: a target that cannot be found leaves point at (0, 0), where the
    // object then goes.
    block.targetPoint(target, TargetOf::GoTo, point);
    block.sendGoto(point.x(), point.y());
}

void CVPMotionToTarget::pointTowards(CVPMotionToTarget &block, const QString &target)
{
    QPointF point;
    // A target found at the page's origin is still a target: only a missing one
    // leaves the direction alone.
    if (block.targetPoint(target, TargetOf::Towards, point)) {
        const QPointF own = block.m_pEngine->getObjectPos();
        // y grows downwards, hence own minus target. From (100, 100) to (100, 150), straight
        // below, atan2 gives -90, which becomes 270; -270 is sent, the same heading as 90
        // clockwise.
        double a = std::atan2(own.y() - point.y(), point.x() - own.x()) * 180.0 / M_PI;
        if (a < 0)
            a += 360.0;
        block.sendDirection(-a);
    }
}

void CVPMotionToTarget::run(bool &done, bool &yield, bool &hasValue, QVariant &value,
                            const QString &trackGuid)
{
    runCommandStep(done, yield, hasValue, trackGuid, true,
                   [&] { m_kind.act(*this, m_target.text); });
}

QString CVPMotionToTarget::code(const QString &language)
{
    return pythonLine(
        language, QLatin1String(m_kind.python),
        {PythonText::quoted(targetText(pythonMenu(m_target, language), m_kind.use))});
}

void CVPMotionToTarget::toScratch(QJsonObject &blocks)
{
    QJsonObject inputs;
    QStringList exported;
    // Goes before writeBlock, which needs the filled inputs and exported.
    writeMenu(inputs, blocks, m_target, QLatin1String(m_kind.menuOpcode), m_target.name,
              targetField(m_target.literalText, m_kind.use), exported);
    writeBlock(blocks, QLatin1String(m_kind.opcode), inputs, QJsonObject(), exported);
}

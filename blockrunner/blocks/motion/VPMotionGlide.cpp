/*
 * Moves the object in a straight line over a span of time, spread over repeated calls of run. The
 * first active call whose inputs are in fixes start, target and duration; later calls place the
 * object by the elapsed fraction until the time is up. The Kind row chooses point or menu alike
 * for the declared inputs, the target, the program line and the Scratch form.
 */
#include "blockrunner/blocks/motion/VPMotionGlide.h"

#include "blockrunner/core/Blockrunner.h"

// The family's table.
const CVPMotionGlide::Kind CVPMotionGlide::kToXY{true, "%1.glide_xy_in_sec(%2, %3, %4)",
                                                 "motion_glidesecstoxy"};
const CVPMotionGlide::Kind CVPMotionGlide::kTo{false, "%1.glide_to_in_sec('%2', %3)",
                                               "motion_glideto"};

CVPMotionGlide::CVPMotionGlide(CBlockrunner *engine, QObject *parent, const Kind &kind)
    : CVPMotionBlock(engine, parent)
    , m_kind(kind)
{
    if (kind.toPoint)
        declare({&m_secs, &m_x, &m_y});
    else
        declare({&m_secs, &m_to});
}

void CVPMotionGlide::run(bool &done, bool &yield, bool &hasValue, QVariant &value,
                         const QString &trackGuid)
{
    if (skipIfInactive(done, yield, hasValue))
        return;
    if (!m_run.started()) {
        // Inputs are evaluated only before the start, so a value that changes later does not bend
        // a glide under way.
        if (!evaluateAll(done, yield, hasValue, trackGuid))
            return;
        m_start = m_pEngine->getObjectPos();
        glideTarget(m_target);
        m_run.start(m_secs.number);
        done = false;
        yield = true;
        hasValue = false;
        return;
    }
    if (!m_run.expired()) {
        const double f = m_run.fraction();
        // Each step is worked out from the stored start, not the current position, so rounding
        // does not add up: from x 10 to 50, f = 0.25 gives 10 + 0.25 * 40 = 20.
        sendGoto(m_start.x() + f * (m_target.x() - m_start.x()),
                 m_start.y() + f * (m_target.y() - m_start.y()));
        done = false;
        yield = true;
        hasValue = false;
        return;
    }
    // The last interpolated step may fall short of the end, so the target itself is sent once the
    // time is up.
    sendGoto(m_target.x(), m_target.y());
    m_run.finish();
    answerStep(done, yield, hasValue);
}

void CVPMotionGlide::reset()
{
    m_run.reset();
}

void CVPMotionGlide::glideTarget(QPointF &target)
{
    if (m_kind.toPoint)
        target = QPointF(m_x.number, m_y.number);
    else
        targetPoint(m_to.text, TargetOf::Glide, target);
}

QString CVPMotionGlide::code(const QString &language)
{
    const QString pattern = QLatin1String(m_kind.python);
    if (m_kind.toPoint)
        return pythonLine(language, pattern,
                          {pythonNumber(m_x, language), pythonNumber(m_y, language),
                           pythonNumber(m_secs, language)});
    return pythonLine(language, pattern,
                      {PythonText::quoted(targetText(pythonMenu(m_to, language), TargetOf::Glide)),
                       pythonNumber(m_secs, language)});
}

void CVPMotionGlide::toScratch(QJsonObject &blocks)
{
    const QString opcode = QLatin1String(m_kind.opcode);
    if (m_kind.toPoint) {
        writeNumbers(blocks, opcode, {&m_secs, &m_x, &m_y});
        return;
    }
    QJsonObject inputs;
    QStringList exported;
    writeInput(inputs, m_secs, PrimNumber, exported);
    writeMenu(inputs, blocks, m_to, QStringLiteral("motion_glideto_menu"), QStringLiteral("TO"),
              targetField(m_to.literalText, TargetOf::Glide), exported);
    writeBlock(blocks, opcode, inputs, QJsonObject(), exported);
}

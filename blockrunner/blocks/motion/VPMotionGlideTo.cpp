#include "blockrunner/blocks/motion/VPMotionGlideTo.h"

#include "blockrunner/core/Blockrunner.h"

CVPMotionGlideTo::CVPMotionGlideTo(CBlockrunner *engine, QObject *parent)
    : CVPMotionBlock(engine, parent)
{
    declare({&m_secs, &m_to});
}

void CVPMotionGlideTo::run(bool &done, bool &yield, bool &hasValue, QVariant &value,
                           const QString &trackGuid)
{
    if (skipIfInactive(done, yield, hasValue))
        return;
    if (!m_run.started()) {
        if (!evaluateAll(done, yield, hasValue, trackGuid))
            return;
        m_start = m_pEngine->getObjectPos();
        targetPoint(m_to.text, TargetOf::Glide, m_target);
        m_run.start(m_secs.number);
        done = false;
        yield = true;
        hasValue = false;
        return;
    }
    if (!m_run.expired()) {
        const double f = m_run.fraction();
        sendGoto(m_start.x() + f * (m_target.x() - m_start.x()),
                 m_start.y() + f * (m_target.y() - m_start.y()));
        done = false;
        yield = true;
        hasValue = false;
        return;
    }
    sendGoto(m_target.x(), m_target.y());
    m_run.finish();
    answerStep(done, yield, hasValue);
}

void CVPMotionGlideTo::reset()
{
    m_run.reset();
}

QString CVPMotionGlideTo::code(const QString &language)
{
    return pythonLine(language, QStringLiteral("%1.glide_to_in_sec('%2', %3)"),
                      {PythonText::quoted(targetText(pythonMenu(m_to, language), TargetOf::Glide)),
                       pythonNumber(m_secs, language)});
}

void CVPMotionGlideTo::toScratch(QJsonObject &blocks)
{
    QJsonObject inputs;
    QStringList exported;
    writeInput(inputs, m_secs, PrimNumber, exported);
    writeMenu(inputs, blocks, m_to, QStringLiteral("motion_glideto_menu"), QStringLiteral("TO"),
              targetField(m_to.literalText, TargetOf::Glide), exported);
    writeBlock(blocks, QStringLiteral("motion_glideto"), inputs, QJsonObject(), exported);
}

#include "blockrunner/blocks/motion/VPMotionGlide.h"

#include "blockrunner/core/Blockrunner.h"

void CVPMotionGlide::run(bool &done, bool &yield, bool &hasValue, QVariant &value,
                         const QString &trackGuid)
{
    if (skipIfInactive(done, yield, hasValue))
        return;
    if (!m_run.started()) {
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

void CVPMotionGlide::reset()
{
    m_run.reset();
}

#include "blockrunner/blocks/motion/VPMotionGlideSecsToXY.h"

#include "blockrunner/core/Blockrunner.h"

CVPMotionGlideSecsToXY::CVPMotionGlideSecsToXY(CBlockrunner *engine, QObject *parent)
    : CVPMotionBlock(engine, parent)
{
    declare({&m_secs, &m_x, &m_y});
}

void CVPMotionGlideSecsToXY::run(bool &done, bool &yield, bool &hasValue, QVariant &value,
                                 const QString &trackGuid)
{
    if (skipIfInactive(done, yield, hasValue))
        return;
    if (!m_run.started()) {
        if (!evaluateAll(done, yield, hasValue, trackGuid))
            return;
        m_start = m_pEngine->getObjectPos();
        m_target = QPointF(m_x.number, m_y.number);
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

void CVPMotionGlideSecsToXY::reset()
{
    m_run.reset();
}

QString CVPMotionGlideSecsToXY::code(const QString &language)
{
    return pythonLine(language, QStringLiteral("%1.glide_xy_in_sec(%2, %3, %4)"),
                      {pythonNumber(m_x, language), pythonNumber(m_y, language),
                       pythonNumber(m_secs, language)});
}

void CVPMotionGlideSecsToXY::toScratch(QJsonObject &blocks)
{
    writeNumbers(blocks, QStringLiteral("motion_glidesecstoxy"), {&m_secs, &m_x, &m_y});
}

#pragma once

#include "blockrunner/blocks/motion/VPMotionBlock.h"

#include "blockrunner/blocks/VPTimedRun.h"

// The block "motion_glideto": glides its object in SECS seconds to a random
// point, the mouse or another object, one step per tick.
class CVPMotionGlideTo : public CVPMotionBlock
{
    Q_OBJECT

public:
    CVPMotionGlideTo(CBlockrunner *engine, QObject *parent);

    void run(bool &done, bool &yield, bool &hasValue, QVariant &value,
             const QString &trackGuid) override;
    void reset() override;
    QString code(const QString &language) override;
    void toScratch(QJsonObject &blocks) override;

private:
    CVPInput m_secs =
        CVPInput::numberInput(QStringLiteral("SECS"), 0, QString(), CVPInput::Untested);
    CVPInput m_to = CVPInput::menuInput(QStringLiteral("TO"));
    CVPTimedRun m_run;
    QPointF m_start;
    QPointF m_target;
};

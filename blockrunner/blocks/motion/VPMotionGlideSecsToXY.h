#pragma once

#include "blockrunner/blocks/motion/VPMotionBlock.h"

#include "blockrunner/blocks/VPTimedRun.h"

// The block "motion_glidesecstoxy": glides its object in SECS seconds to the
// point (X, Y), one step per tick.
class CVPMotionGlideSecsToXY : public CVPMotionBlock
{
    Q_OBJECT

public:
    CVPMotionGlideSecsToXY(CBlockrunner *engine, QObject *parent);

    void run(bool &done, bool &yield, bool &hasValue, QVariant &value,
             const QString &trackGuid) override;
    void reset() override;
    QString code(const QString &language) override;
    void toScratch(QJsonObject &blocks) override;

private:
    CVPInput m_secs =
        CVPInput::numberInput(QStringLiteral("SECS"), 0, QString(), CVPInput::Untested);
    CVPInput m_x = CVPInput::numberInput(QStringLiteral("X"), 0, QString(), CVPInput::Untested);
    CVPInput m_y = CVPInput::numberInput(QStringLiteral("Y"), 0, QString(), CVPInput::Untested);
    CVPTimedRun m_run;
    QPointF m_start;
    QPointF m_target;
};

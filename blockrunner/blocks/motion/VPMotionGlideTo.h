#pragma once

#include "blockrunner/blocks/motion/VPMotionGlide.h"

// The block "motion_glideto": glides its object in SECS seconds to a random
// point, the mouse or another object, one step per tick.
class CVPMotionGlideTo : public CVPMotionGlide
{
    Q_OBJECT

public:
    CVPMotionGlideTo(CBlockrunner *engine, QObject *parent);

    QString code(const QString &language) override;
    void toScratch(QJsonObject &blocks) override;

protected:
    void glideTarget(QPointF &target) override;

private:
    CVPInput m_to = CVPInput::menuInput(QStringLiteral("TO"));
};

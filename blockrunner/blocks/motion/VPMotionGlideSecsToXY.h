#pragma once

#include "blockrunner/blocks/motion/VPMotionGlide.h"

// The block "motion_glidesecstoxy": glides its object in SECS seconds to the
// point (X, Y), one step per tick.
class CVPMotionGlideSecsToXY : public CVPMotionGlide
{
    Q_OBJECT

public:
    CVPMotionGlideSecsToXY(CBlockrunner *engine, QObject *parent);

    QString code(const QString &language) override;
    void toScratch(QJsonObject &blocks) override;

protected:
    void glideTarget(QPointF &target) override;

private:
    CVPInput m_x = CVPInput::numberInput(QStringLiteral("X"), 0, QString(), CVPInput::Untested);
    CVPInput m_y = CVPInput::numberInput(QStringLiteral("Y"), 0, QString(), CVPInput::Untested);
};

#pragma once

#include "blockrunner/blocks/motion/VPMotionBlock.h"

// The block "motion_turnleft": turns its object DEGREES to the left.
class CVPMotionTurnLeft : public CVPMotionBlock
{
    Q_OBJECT

public:
    CVPMotionTurnLeft(CBlockrunner *engine, QObject *parent);

    void run(bool &done, bool &yield, bool &hasValue, QVariant &value,
             const QString &trackGuid) override;
    QString code(const QString &language) override;
    void toScratch(QJsonObject &blocks) override;

private:
    CVPInput m_degrees = CVPInput::numberInput(QStringLiteral("DEGREES"), 0, QString());
};

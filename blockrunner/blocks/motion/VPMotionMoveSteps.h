#pragma once

#include "blockrunner/blocks/motion/VPMotionBlock.h"

// The block "motion_movesteps": moves its object STEPS along its direction, one
// step per tick.
class CVPMotionMoveSteps : public CVPMotionBlock
{
    Q_OBJECT

public:
    CVPMotionMoveSteps(CBlockrunner *engine, QObject *parent);

    void run(bool &done, bool &yield, bool &hasValue, QVariant &value,
             const QString &trackGuid) override;
    QString code(const QString &language) override;
    void toScratch(QJsonObject &blocks) override;

private:
    CVPInput m_steps = CVPInput::numberInput(QStringLiteral("STEPS"), 0, QStringLiteral("0"));
};

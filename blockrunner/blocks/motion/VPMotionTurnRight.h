#pragma once

#include "blockrunner/blocks/motion/VPMotionBlock.h"

// The block "motion_turnright": turns its object DEGREES to the right.
class CVPMotionTurnRight : public CVPMotionBlock
{
    Q_OBJECT

public:
    CVPMotionTurnRight(CBlockrunner *engine, QObject *parent);

    void run(bool &done, bool &yield, bool &hasValue, QVariant &value,
             const QString &trackGuid) override;
    QString code(const QString &language) override;
    void toScratch(QJsonObject &blocks) override;

private:
    CVPInput m_degrees = CVPInput::numberInput(QStringLiteral("DEGREES"), 0, QString());
};

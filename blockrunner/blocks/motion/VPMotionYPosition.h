#pragma once

#include "blockrunner/blocks/motion/VPMotionBlock.h"

// The reporter "motion_yposition": the y of its object's position.
class CVPMotionYPosition : public CVPMotionBlock
{
    Q_OBJECT

public:
    CVPMotionYPosition(CBlockrunner *engine, QObject *parent);

    void run(bool &done, bool &yield, bool &hasValue, QVariant &value,
             const QString &trackGuid) override;
    QString code(const QString &language) override;
    void toScratch(QJsonObject &blocks) override;
};

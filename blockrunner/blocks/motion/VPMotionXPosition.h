#pragma once

#include "blockrunner/blocks/motion/VPMotionBlock.h"

// The reporter "motion_xposition": the x of its object's position.
class CVPMotionXPosition : public CVPMotionBlock
{
    Q_OBJECT

public:
    CVPMotionXPosition(CBlockrunner *engine, QObject *parent);

    void run(bool &done, bool &yield, bool &hasValue, QVariant &value,
             const QString &trackGuid) override;
    QString code(const QString &language) override;
    void toScratch(QJsonObject &blocks) override;
};

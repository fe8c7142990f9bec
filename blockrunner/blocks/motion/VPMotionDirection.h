#pragma once

#include "blockrunner/blocks/motion/VPMotionBlock.h"

// The reporter "motion_direction": the direction of its object.
class CVPMotionDirection : public CVPMotionBlock
{
    Q_OBJECT

public:
    CVPMotionDirection(CBlockrunner *engine, QObject *parent);

    void run(bool &done, bool &yield, bool &hasValue, QVariant &value,
             const QString &trackGuid) override;
    QString code(const QString &language) override;
    void toScratch(QJsonObject &blocks) override;
};

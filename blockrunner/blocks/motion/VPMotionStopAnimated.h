#pragma once

#include "blockrunner/blocks/motion/VPMotionBlock.h"

// The block "motion_stopanimated": stops the animation of an animated image.
class CVPMotionStopAnimated : public CVPMotionBlock
{
    Q_OBJECT

public:
    CVPMotionStopAnimated(CBlockrunner *engine, QObject *parent);

    void run(bool &done, bool &yield, bool &hasValue, QVariant &value,
             const QString &trackGuid) override;
    QString code(const QString &language) override;
    void toScratch(QJsonObject &blocks) override;
};

#pragma once

#include "blockrunner/blocks/motion/VPMotionBlock.h"

// The block "motion_ifonedgebounce": turns its object away from a page edge it
// crosses; the tick is spent only when it was at an edge.
class CVPMotionIfOnEdgeBounce : public CVPMotionBlock
{
    Q_OBJECT

public:
    CVPMotionIfOnEdgeBounce(CBlockrunner *engine, QObject *parent);

    void run(bool &done, bool &yield, bool &hasValue, QVariant &value,
             const QString &trackGuid) override;
    QString code(const QString &language) override;
    void toScratch(QJsonObject &blocks) override;
};

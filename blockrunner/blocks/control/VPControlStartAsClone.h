#pragma once

#include "blockrunner/blocks/VPBaseBlock.h"

// The block "control_start_as_clone": the hat a clone's script starts from, in the clone's first tick.
class CVPControlStartAsClone : public CVPBaseBlock
{
    Q_OBJECT

public:
    CVPControlStartAsClone(CBlockrunner *engine, QObject *parent);

    void run(bool &done, bool &yield, bool &hasValue, QVariant &value,
             const QString &trackGuid) override;
    QString code(const QString &language) override;
    void toScratch(QJsonObject &blocks) override;
};

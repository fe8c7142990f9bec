#pragma once

#include "blockrunner/blocks/event/VPEventPlainHat.h"

// The block "control_start_as_clone": the hat a clone's script starts from, in the clone's first tick.
class CVPControlStartAsClone : public CVPEventPlainHat
{
    Q_OBJECT

public:
    CVPControlStartAsClone(CBlockrunner *engine, QObject *parent);

protected:
    bool fired() override;
};

#pragma once

#include "blockrunner/blocks/event/VPEventPlainHat.h"

// "event_whenflagclicked": the hat of the green flag; it fires in the tick after
// the engine's startTrigger.
class CVPEventWhenFlagClicked : public CVPEventPlainHat
{
    Q_OBJECT

public:
    CVPEventWhenFlagClicked(CBlockrunner *engine, QObject *parent);

protected:
    bool fired() override;
};

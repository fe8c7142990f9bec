#pragma once

#include "blockrunner/blocks/VPReadingReporter.h"

// The reporter "sensing_mousex": the mouse's x in scene coordinates.
class CVPSensingMouseX : public CVPReadingReporter
{
    Q_OBJECT

public:
    CVPSensingMouseX(CBlockrunner *engine, QObject *parent)
        : CVPReadingReporter(engine, parent, kMouseX)
    {
    }
};

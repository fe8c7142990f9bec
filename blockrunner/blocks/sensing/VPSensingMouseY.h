#pragma once

#include "blockrunner/blocks/VPReadingReporter.h"

// The reporter "sensing_mousey": the mouse's y in scene coordinates (growing
// downwards).
class CVPSensingMouseY : public CVPReadingReporter
{
    Q_OBJECT

public:
    CVPSensingMouseY(CBlockrunner *engine, QObject *parent)
        : CVPReadingReporter(engine, parent, kMouseY)
    {
    }
};

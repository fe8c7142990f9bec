#pragma once

#include "blockrunner/blocks/VPReadingReporter.h"

// The reporter "sensing_dayssince2000": whole days from 1 January 2000 to
// today's local date (negative before it).
class CVPSensingDaysSince2000 : public CVPReadingReporter
{
    Q_OBJECT

public:
    CVPSensingDaysSince2000(CBlockrunner *engine, QObject *parent)
        : CVPReadingReporter(engine, parent, kDaysSince2000)
    {
    }
};

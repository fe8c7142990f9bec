#pragma once

#include "blockrunner/blocks/VPReadingReporter.h"

// The reporter "looks_width": the owner's width (the page's on a page's engine).
// Scratch has one size only: it exports as the size reporter.
class CVPLooksWidth : public CVPReadingReporter
{
    Q_OBJECT

public:
    CVPLooksWidth(CBlockrunner *engine, QObject *parent)
        : CVPReadingReporter(engine, parent, kWidth)
    {
    }
};

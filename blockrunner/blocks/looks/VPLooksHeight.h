#pragma once

#include "blockrunner/blocks/VPReadingReporter.h"

// The reporter "looks_height": the owner's height (the page's on a page's
// engine). Scratch has one size only: it exports as the size reporter.
class CVPLooksHeight : public CVPReadingReporter
{
    Q_OBJECT

public:
    CVPLooksHeight(CBlockrunner *engine, QObject *parent)
        : CVPReadingReporter(engine, parent, kHeight)
    {
    }
};

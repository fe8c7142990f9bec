#pragma once

#include "blockrunner/blocks/VPReadingReporter.h"

// The reporter "looks_textanswer": the last answer typed into a question.
class CVPLooksTextAnswer : public CVPReadingReporter
{
    Q_OBJECT

public:
    CVPLooksTextAnswer(CBlockrunner *engine, QObject *parent)
        : CVPReadingReporter(engine, parent, kTextAnswer)
    {
    }
};

#pragma once

#include "blockrunner/blocks/VPLibraryBlock.h"

// The page timer's blocks: each has the document make its timer ready when the
// block is read, and a script holding one has the page show the timer.
class CVPSensingTimerBlock : public CVPLibraryBlock
{
    Q_OBJECT

public:
    CVPSensingTimerBlock(CBlockrunner *engine, QObject *parent);

    void parseJsonObject(QJsonObject &block) override;
    bool usesTimer() override;
};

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

protected:
    // One run of a block that hands the timer `command` with the text of the
    // field `setting` under its name: done at once, no yield.
    void runSetting(bool &done, bool &yield, bool &hasValue, const QString &command,
                    const CVPInput &setting);
};

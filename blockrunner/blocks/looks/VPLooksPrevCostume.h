#pragma once

#include "blockrunner/blocks/VPLibraryBlock.h"

// The block "looks_prevcostume": shows the owner's previous costume; the script's
// turn ends after it. Scratch has no such block: it exports as a zero wait.
class CVPLooksPrevCostume : public CVPLibraryBlock
{
    Q_OBJECT

public:
    CVPLooksPrevCostume(CBlockrunner *engine, QObject *parent);

    void run(bool &done, bool &yield, bool &hasValue, QVariant &value,
             const QString &trackGuid) override;
    QString code(const QString &language) override;
    void toScratch(QJsonObject &blocks) override;
};

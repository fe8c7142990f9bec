#pragma once

#include "blockrunner/blocks/VPLibraryBlock.h"

// The block "looks_nextcostume": shows the owner's next costume; the script's turn
// ends after it.
class CVPLooksNextCostume : public CVPLibraryBlock
{
    Q_OBJECT

public:
    CVPLooksNextCostume(CBlockrunner *engine, QObject *parent);

    void run(bool &done, bool &yield, bool &hasValue, QVariant &value,
             const QString &trackGuid) override;
    QString code(const QString &language) override;
    void toScratch(QJsonObject &blocks) override;
};

#pragma once

#include "blockrunner/blocks/VPLibraryBlock.h"

// The reporter "sensing_dayssince2000": whole days from 1 January 2000 to
// today's local date (negative before it).
class CVPSensingDaysSince2000 : public CVPLibraryBlock
{
    Q_OBJECT

public:
    CVPSensingDaysSince2000(CBlockrunner *engine, QObject *parent);

    void run(bool &done, bool &yield, bool &hasValue, QVariant &value,
             const QString &trackGuid) override;
    QString code(const QString &language) override;
    void toScratch(QJsonObject &blocks) override;
};

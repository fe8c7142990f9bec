#pragma once

#include "blockrunner/blocks/VPLibraryBlock.h"

// The reporter "sensing_timer": the page timer's reading as text with two
// decimals. A script holding it has the page show its timer.
class CVPSensingTimer : public CVPLibraryBlock
{
    Q_OBJECT

public:
    CVPSensingTimer(CBlockrunner *engine, QObject *parent);

    void parseJsonObject(QJsonObject &block) override;
    void run(bool &done, bool &yield, bool &hasValue, QVariant &value,
             const QString &trackGuid) override;
    QString code(const QString &language) override;
    bool usesTimer() override;
    void toScratch(QJsonObject &blocks) override;
};

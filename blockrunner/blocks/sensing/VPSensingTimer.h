#pragma once

#include "blockrunner/blocks/sensing/VPSensingTimerBlock.h"

// The reporter "sensing_timer": the page timer's reading as text with two
// decimals. A script holding it has the page show its timer.
class CVPSensingTimer : public CVPSensingTimerBlock
{
    Q_OBJECT

public:
    CVPSensingTimer(CBlockrunner *engine, QObject *parent);

    void run(bool &done, bool &yield, bool &hasValue, QVariant &value,
             const QString &trackGuid) override;
    QString code(const QString &language) override;
    void toScratch(QJsonObject &blocks) override;
};

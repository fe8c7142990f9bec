#pragma once

#include "blockrunner/blocks/sensing/VPSensingTimerBlock.h"

// The block "sensing_timeroper": starts, stops or resets the page timer (the
// document reads the operation text).
class CVPSensingTimerOper : public CVPSensingTimerBlock
{
    Q_OBJECT

public:
    CVPSensingTimerOper(CBlockrunner *engine, QObject *parent);

    void run(bool &done, bool &yield, bool &hasValue, QVariant &value,
             const QString &trackGuid) override;
    QString code(const QString &language) override;
    void toScratch(QJsonObject &blocks) override;

private:
    CVPInput m_operation = CVPInput::fieldInput(QStringLiteral("TIMER_OPER"));
};

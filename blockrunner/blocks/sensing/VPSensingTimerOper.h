#pragma once

#include "blockrunner/blocks/VPLibraryBlock.h"

// The block "sensing_timeroper": starts, stops or resets the page timer (the
// document reads the operation text).
class CVPSensingTimerOper : public CVPLibraryBlock
{
    Q_OBJECT

public:
    CVPSensingTimerOper(CBlockrunner *engine, QObject *parent);

    void parseJsonObject(QJsonObject &block) override;
    void run(bool &done, bool &yield, bool &hasValue, QVariant &value,
             const QString &trackGuid) override;
    QString code(const QString &language) override;
    bool usesTimer() override;
    void toScratch(QJsonObject &blocks) override;

private:
    CVPInput m_operation = CVPInput::fieldInput(QStringLiteral("TIMER_OPER"));
};

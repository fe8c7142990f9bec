#pragma once

#include "blockrunner/blocks/sensing/VPSensingTimerBlock.h"

// The block "sensing_timervisible": shows ("true") or hides the page timer.
// Scratch has no such block: it exports as a zero wait.
class CVPSensingTimerVisible : public CVPSensingTimerBlock
{
    Q_OBJECT

public:
    CVPSensingTimerVisible(CBlockrunner *engine, QObject *parent);

    void run(bool &done, bool &yield, bool &hasValue, QVariant &value,
             const QString &trackGuid) override;
    QString code(const QString &language) override;
    void toScratch(QJsonObject &blocks) override;

private:
    CVPInput m_visible = CVPInput::fieldInput(QStringLiteral("VISIBLE"));
};

#pragma once

#include "blockrunner/blocks/VPBaseBlock.h"

// The block "control_stop": stops all scripts, its own script or the other
// scripts of its owner, through the engine's command interpreter.
class CVPControlStop : public CVPBaseBlock
{
    Q_OBJECT

public:
    CVPControlStop(CBlockrunner *engine, QObject *parent);

    void parseJsonObject(QJsonObject &block) override;
    void run(bool &done, bool &yield, bool &hasValue, QVariant &value,
             const QString &trackGuid) override;
    QString code(const QString &language) override;
    void toScratch(QJsonObject &blocks) override;

private:
    QString m_strStopOption;
};

#pragma once

#include "blockrunner/blocks/VPBaseBlock.h"

// The block "control_wait": holds its script for a number of seconds, measured
// from its first call after it last finished or was reset.
class CVPControlWait : public CVPBaseBlock
{
    Q_OBJECT

public:
    CVPControlWait(CBlockrunner *engine, QObject *parent);

    void parseJsonObject(QJsonObject &block) override;
    void run(bool &done, bool &yield, bool &hasValue, QVariant &value,
             const QString &trackGuid) override;
    void reset() override;
    QString code(const QString &language) override;
    void toScratch(QJsonObject &blocks) override;

private:
    double m_dDurationValue = 0.0;
    QString m_strDurationValue;
    QString m_strDurationGUID;
    bool m_bStarted = false;
};

#pragma once

#include "blockrunner/blocks/VPBaseBlock.h"

// "control_if": runs SUBSTACK when CONDITION holds, one sub-block per call.
class CVPControlIf : public CVPBaseBlock
{
    Q_OBJECT

public:
    CVPControlIf(CBlockrunner *engine, QObject *parent);
    ~CVPControlIf() override;

    void parseJsonObject(QJsonObject &block) override;
    void run(bool &done, bool &yield, bool &hasValue, QVariant &value,
             const QString &trackGuid) override;
    void reset() override;
    QString code(const QString &language) override;
    bool usesTimer() override;
    void toScratch(QJsonObject &blocks) override;

private:
    QString m_strConditionGUID;
    QString m_strSubTrackGUID;
    QString m_strCurrentSubTrackGUID;
    bool m_bEntered = false;
};

#pragma once

#include "blockrunner/blocks/VPBaseBlock.h"

// "control_repeat_until": runs its body until CONDITION holds, tested on entry
// and at the end of every pass.
class CVPControlRepeatUntil : public CVPBaseBlock
{
    Q_OBJECT

public:
    CVPControlRepeatUntil(CBlockrunner *engine, QObject *parent);
    ~CVPControlRepeatUntil() override;

    void parseJsonObject(QJsonObject &block) override;
    void run(bool &done, bool &yield, bool &hasValue, QVariant &value,
             const QString &trackGuid) override;
    void reset() override;
    QString code(const QString &language) override;
    bool usesTimer() override;
    void toScratch(QJsonObject &blocks) override;

    bool conditionHolds(const QString &trackGuid);

private:
    QString m_strConditionGUID;
    QString m_strSubTrackGUID;
    QString m_strCurrentSubTrackGUID;
};

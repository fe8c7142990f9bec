#pragma once

#include "blockrunner/blocks/control/VPWrapBlock.h"

// "control_repeat_until": runs its body until CONDITION holds, tested on entry
// and at the end of every pass.
class CVPControlRepeatUntil : public CVPWrapBlock
{
    Q_OBJECT

public:
    using CVPWrapBlock::CVPWrapBlock;

    void parseJsonObject(QJsonObject &block) override;
    void run(bool &done, bool &yield, bool &hasValue, QVariant &value,
             const QString &trackGuid) override;
    void reset() override;
    QString code(const QString &language) override;
    void toScratch(QJsonObject &blocks) override;

    // The condition's answer; Waits when its reporter is not done (it yields).
    enum Condition { Fails, Holds, Waits };
    Condition condition(const QString &trackGuid);

private:
    QString m_strConditionGUID;
};

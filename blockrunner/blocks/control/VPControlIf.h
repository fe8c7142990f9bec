#pragma once

#include "blockrunner/blocks/control/VPWrapBlock.h"

// "control_if": runs SUBSTACK when CONDITION holds, one sub-block per call.
class CVPControlIf : public CVPWrapBlock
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

private:
    QString m_strConditionGUID;
};

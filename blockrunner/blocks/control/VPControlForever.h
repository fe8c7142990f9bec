#pragma once

#include "blockrunner/blocks/control/VPWrapBlock.h"

// "control_forever": runs its body once per call, from where the last call
// stopped, and never finishes.
class CVPControlForever : public CVPWrapBlock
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
};

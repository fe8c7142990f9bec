#pragma once

#include "blockrunner/blocks/control/VPWrapBlock.h"

// "control_repeat": runs its body TIMES times, one pass per call at most.
class CVPControlRepeat : public CVPWrapBlock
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
    qint32 m_nTimesValue = 3;
    qint32 m_nTimes = 3;
    QString m_strTimesValue;
    QString m_strTimesGUID;
    qint32 m_nLoopCount = 0;
};

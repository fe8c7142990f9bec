/*
 * Declares a block on CVPBaseBlock that waits on a condition and knows it by GUID alone; the class
 * itself keeps no pointer to the condition's block.
 */
#pragma once

#include "blockrunner/blocks/VPBaseBlock.h"

// The block "control_wait_until": holds its script until its condition holds.
class CVPControlWaitUntil : public CVPBaseBlock
{
    Q_OBJECT

public:
    CVPControlWaitUntil(CBlockrunner *engine, QObject *parent);

    void parseJsonObject(QJsonObject &block) override;
    void run(bool &done, bool &yield, bool &hasValue, QVariant &value,
             const QString &trackGuid) override;
    QString code(const QString &language) override;
    void toScratch(QJsonObject &blocks) override;

private:
    QString m_strConditionGUID;
};

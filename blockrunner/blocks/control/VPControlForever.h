#pragma once

#include "blockrunner/blocks/VPBaseBlock.h"

// "control_forever": runs its body once per call, from where the last call
// stopped, and never finishes.
class CVPControlForever : public CVPBaseBlock
{
    Q_OBJECT

public:
    CVPControlForever(CBlockrunner *engine, QObject *parent);
    ~CVPControlForever() override;

    void parseJsonObject(QJsonObject &block) override;
    void run(bool &done, bool &yield, bool &hasValue, QVariant &value,
             const QString &trackGuid) override;
    void reset() override;
    QString code(const QString &language) override;
    bool usesTimer() override;
    void toScratch(QJsonObject &blocks) override;

private:
    QString m_strSubTrackGUID;
    QString m_strCurrentSubTrackGUID;
};

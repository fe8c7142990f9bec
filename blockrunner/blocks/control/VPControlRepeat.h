#pragma once

#include "blockrunner/blocks/VPBaseBlock.h"

// "control_repeat": runs its body TIMES times, one pass per call at most.
class CVPControlRepeat : public CVPBaseBlock
{
    Q_OBJECT

public:
    CVPControlRepeat(CBlockrunner *engine, QObject *parent);
    ~CVPControlRepeat() override;

    void parseJsonObject(QJsonObject &block) override;
    void run(bool &done, bool &yield, bool &hasValue, QVariant &value,
             const QString &trackGuid) override;
    void reset() override;
    QString code(const QString &language) override;
    bool usesTimer() override;
    void toScratch(QJsonObject &blocks) override;

private:
    bool m_bEntered = false;
    qint32 m_nTimesValue = 3;
    qint32 m_nTimes = 3;
    QString m_strTimesValue;
    QString m_strTimesGUID;
    qint32 m_nLoopCount = 0;
    QString m_strSubTrackGUID;
    QString m_strCurrentSubTrackGUID;
};

#pragma once

#include "blockrunner/blocks/VPBaseBlock.h"

#include <QMap>
#include <QTime>

// "event_broadcastandwait": sends a broadcast once per execution and waits
// until every receiving script has finished.
class CVPEventBroadcastAndWait : public CVPBaseBlock
{
    Q_OBJECT

public:
    CVPEventBroadcastAndWait(CBlockrunner *engine, QObject *parent);

    void parseJsonObject(QJsonObject &block) override;
    void run(bool &done, bool &yield, bool &hasValue, QVariant &value,
             const QString &trackGuid) override;
    void reset() override;
    QString code(const QString &language) override;
    void toScratch(QJsonObject &blocks) override;

private:
    QString m_strOptionValue;
    QString m_strOptionGUID;
    bool m_bSent = false;
};

#pragma once

#include "blockrunner/blocks/VPBaseBlock.h"

#include <QMap>
#include <QTime>

// "event_whenbroadcastreceived": fires once for each message stamp of its name.
class CVPEventWhenBroadcastReceived : public CVPBaseBlock
{
    Q_OBJECT

public:
    CVPEventWhenBroadcastReceived(CBlockrunner *engine, QObject *parent);

    void parseJsonObject(QJsonObject &block) override;
    void run(bool &done, bool &yield, bool &hasValue, QVariant &value,
             const QString &trackGuid) override;
    QString code(const QString &language) override;
    void toScratch(QJsonObject &blocks) override;

private:
    QString m_strOptionValue;
    quint64 m_nLastSequence = 0; // the last message taken
};

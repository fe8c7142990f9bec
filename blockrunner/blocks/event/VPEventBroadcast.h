#pragma once

#include "blockrunner/blocks/VPBaseBlock.h"

#include <QMap>
#include <QTime>

// "event_broadcast": sends a broadcast and goes on at once.
class CVPEventBroadcast : public CVPBaseBlock
{
    Q_OBJECT

public:
    CVPEventBroadcast(CBlockrunner *engine, QObject *parent);

    void parseJsonObject(QJsonObject &block) override;
    void run(bool &done, bool &yield, bool &hasValue, QVariant &value,
             const QString &trackGuid) override;
    QString code(const QString &language) override;
    void toScratch(QJsonObject &blocks) override;

private:
    QString m_strOptionValue;
    QString m_strOptionGUID;
};

#pragma once

#include "blockrunner/blocks/VPBaseBlock.h"

#include <QMap>
#include <QTime>

// "event_whenkeypressed": fires while its key is latched, or once per change
// of the key latches for "any".
class CVPEventWhenKeyPressed : public CVPBaseBlock
{
    Q_OBJECT

public:
    CVPEventWhenKeyPressed(CBlockrunner *engine, QObject *parent);

    void parseJsonObject(QJsonObject &block) override;
    void run(bool &done, bool &yield, bool &hasValue, QVariant &value,
             const QString &trackGuid) override;
    QString code(const QString &language) override;
    void toScratch(QJsonObject &blocks) override;

private:
    qint32 m_nKeyCode = -1;
    QString m_strKey;
    QMap<int, QTime> m_mapLastKeys;
};

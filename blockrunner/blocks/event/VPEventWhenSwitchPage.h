#pragma once

#include "blockrunner/blocks/VPBaseBlock.h"

#include <QMap>
#include <QTime>

// "event_whenswitchpage": fires once for each switch to its page; left out of
// the Scratch project.
class CVPEventWhenSwitchPage : public CVPBaseBlock
{
    Q_OBJECT

public:
    CVPEventWhenSwitchPage(CBlockrunner *engine, QObject *parent);

    void parseJsonObject(QJsonObject &block) override;
    void run(bool &done, bool &yield, bool &hasValue, QVariant &value,
             const QString &trackGuid) override;
    QString code(const QString &language) override;
    bool exportable() override;

private:
    qint32 m_nPageIndexValue = 0;
    QString m_strPageIndexGUID;
    QTime m_timeLastSwitch;
};

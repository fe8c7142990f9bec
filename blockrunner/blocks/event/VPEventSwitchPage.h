#pragma once

#include "blockrunner/blocks/VPBaseBlock.h"

#include <QMap>
#include <QTime>

// "event_switchpage": switches the document to a page once the engine's page is
// the current one.
class CVPEventSwitchPage : public CVPBaseBlock
{
    Q_OBJECT

public:
    CVPEventSwitchPage(CBlockrunner *engine, QObject *parent);

    void parseJsonObject(QJsonObject &block) override;
    void run(bool &done, bool &yield, bool &hasValue, QVariant &value,
             const QString &trackGuid) override;
    void reset() override;
    QString code(const QString &language) override;
    void toScratch(QJsonObject &blocks) override;

private:
    bool m_bEvaluated = false;
    qint32 m_nPageIndexValue = 0;
    qint32 m_nPageIndex = 0;
    QString m_strPageIndexGUID;
};

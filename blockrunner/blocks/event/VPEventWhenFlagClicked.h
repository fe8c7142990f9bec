#pragma once

#include "blockrunner/blocks/VPBaseBlock.h"

// "event_whenflagclicked": the hat of the green flag; it fires in the tick after
// the engine's startTrigger.
class CVPEventWhenFlagClicked : public CVPBaseBlock
{
    Q_OBJECT

public:
    CVPEventWhenFlagClicked(CBlockrunner *engine, QObject *parent);

    void run(bool &done, bool &yield, bool &hasValue, QVariant &value,
             const QString &trackGuid) override;
    QString code(const QString &language) override;
    void toScratch(QJsonObject &blocks) override;
};

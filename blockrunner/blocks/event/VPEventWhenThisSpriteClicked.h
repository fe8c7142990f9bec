#pragma once

#include "blockrunner/blocks/VPBaseBlock.h"

#include <QMap>
#include <QTime>

// "event_whenthisspriteclicked": fires once for each click on the object.
class CVPEventWhenThisSpriteClicked : public CVPBaseBlock
{
    Q_OBJECT

public:
    CVPEventWhenThisSpriteClicked(CBlockrunner *engine, QObject *parent);

    void run(bool &done, bool &yield, bool &hasValue, QVariant &value,
             const QString &trackGuid) override;
    QString code(const QString &language) override;
    void toScratch(QJsonObject &blocks) override;

private:
    QTime m_timeLastClick;
};

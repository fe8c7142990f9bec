#pragma once

#include "blockrunner/blocks/VPBaseBlock.h"

// The block "control_delete_this_clone": asks the page to delete this clone; a clone's engine then stops its scripts.
class CVPControlDeleteThisClone : public CVPBaseBlock
{
    Q_OBJECT

public:
    CVPControlDeleteThisClone(CBlockrunner *engine, QObject *parent);

    void run(bool &done, bool &yield, bool &hasValue, QVariant &value,
             const QString &trackGuid) override;
    QString code(const QString &language) override;
    void toScratch(QJsonObject &blocks) override;
};

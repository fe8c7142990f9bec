#pragma once

#include "blockrunner/blocks/VPLibraryBlock.h"

// The block "pen_stamp": stamps the owner's picture onto the page.
class CVPPenStamp : public CVPLibraryBlock
{
    Q_OBJECT

public:
    CVPPenStamp(CBlockrunner *engine, QObject *parent);

    void run(bool &done, bool &yield, bool &hasValue, QVariant &value,
             const QString &trackGuid) override;
    QString code(const QString &language) override;
    void toScratch(QJsonObject &blocks) override;
};

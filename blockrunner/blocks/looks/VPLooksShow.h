#pragma once

#include "blockrunner/blocks/VPLibraryBlock.h"

// The block "looks_show": shows the owner's content.
class CVPLooksShow : public CVPLibraryBlock
{
    Q_OBJECT

public:
    CVPLooksShow(CBlockrunner *engine, QObject *parent);

    void run(bool &done, bool &yield, bool &hasValue, QVariant &value,
             const QString &trackGuid) override;
    QString code(const QString &language) override;
    void toScratch(QJsonObject &blocks) override;
};

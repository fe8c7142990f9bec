#pragma once

#include "blockrunner/blocks/VPLibraryBlock.h"

// The block "pen_clear": removes everything pens have drawn on the page.
class CVPPenClear : public CVPLibraryBlock
{
    Q_OBJECT

public:
    CVPPenClear(CBlockrunner *engine, QObject *parent);

    void run(bool &done, bool &yield, bool &hasValue, QVariant &value,
             const QString &trackGuid) override;
    QString code(const QString &language) override;
    void toScratch(QJsonObject &blocks) override;
};

#pragma once

#include "blockrunner/blocks/VPLibraryBlock.h"

// The reporter "looks_height": the owner's height (the page's on a page's
// engine). Scratch has one size only: it exports as the size reporter.
class CVPLooksHeight : public CVPLibraryBlock
{
    Q_OBJECT

public:
    CVPLooksHeight(CBlockrunner *engine, QObject *parent);

    void run(bool &done, bool &yield, bool &hasValue, QVariant &value,
             const QString &trackGuid) override;
    QString code(const QString &language) override;
    void toScratch(QJsonObject &blocks) override;
};

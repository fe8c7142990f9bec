#pragma once

#include "blockrunner/blocks/VPLibraryBlock.h"

// The reporter "looks_width": the owner's width (the page's on a page's engine).
// Scratch has one size only: it exports as the size reporter.
class CVPLooksWidth : public CVPLibraryBlock
{
    Q_OBJECT

public:
    CVPLooksWidth(CBlockrunner *engine, QObject *parent);

    void run(bool &done, bool &yield, bool &hasValue, QVariant &value,
             const QString &trackGuid) override;
    QString code(const QString &language) override;
    void toScratch(QJsonObject &blocks) override;
};

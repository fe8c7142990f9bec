#pragma once

#include "blockrunner/blocks/VPLibraryBlock.h"

// The block "pen_penUp": lifts the owner's pen.
class CVPPenUp : public CVPLibraryBlock
{
    Q_OBJECT

public:
    CVPPenUp(CBlockrunner *engine, QObject *parent);

    void run(bool &done, bool &yield, bool &hasValue, QVariant &value,
             const QString &trackGuid) override;
    QString code(const QString &language) override;
    void toScratch(QJsonObject &blocks) override;
};

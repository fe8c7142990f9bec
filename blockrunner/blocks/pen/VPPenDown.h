#pragma once

#include "blockrunner/blocks/VPLibraryBlock.h"

// The block "pen_penDown": puts the owner's pen down: its moves leave a trail.
class CVPPenDown : public CVPLibraryBlock
{
    Q_OBJECT

public:
    CVPPenDown(CBlockrunner *engine, QObject *parent);

    void run(bool &done, bool &yield, bool &hasValue, QVariant &value,
             const QString &trackGuid) override;
    QString code(const QString &language) override;
    void toScratch(QJsonObject &blocks) override;
};

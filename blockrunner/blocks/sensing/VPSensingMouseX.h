#pragma once

#include "blockrunner/blocks/VPLibraryBlock.h"

// The reporter "sensing_mousex": the mouse's x in scene coordinates.
class CVPSensingMouseX : public CVPLibraryBlock
{
    Q_OBJECT

public:
    CVPSensingMouseX(CBlockrunner *engine, QObject *parent);

    void run(bool &done, bool &yield, bool &hasValue, QVariant &value,
             const QString &trackGuid) override;
    QString code(const QString &language) override;
    void toScratch(QJsonObject &blocks) override;
};

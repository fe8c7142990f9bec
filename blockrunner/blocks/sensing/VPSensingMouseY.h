#pragma once

#include "blockrunner/blocks/VPLibraryBlock.h"

// The reporter "sensing_mousey": the mouse's y in scene coordinates (growing
// downwards).
class CVPSensingMouseY : public CVPLibraryBlock
{
    Q_OBJECT

public:
    CVPSensingMouseY(CBlockrunner *engine, QObject *parent);

    void run(bool &done, bool &yield, bool &hasValue, QVariant &value,
             const QString &trackGuid) override;
    QString code(const QString &language) override;
    void toScratch(QJsonObject &blocks) override;
};

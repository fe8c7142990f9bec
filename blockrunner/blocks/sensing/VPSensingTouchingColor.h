#pragma once

#include "blockrunner/blocks/VPLibraryBlock.h"

// The reporter "sensing_touchingcolor": whether the owner touches the colour
// given on its page (a reporter's number is read as 0xRRGGBB).
class CVPSensingTouchingColor : public CVPLibraryBlock
{
    Q_OBJECT

public:
    CVPSensingTouchingColor(CBlockrunner *engine, QObject *parent);

    void run(bool &done, bool &yield, bool &hasValue, QVariant &value,
             const QString &trackGuid) override;
    QString code(const QString &language) override;
    void toScratch(QJsonObject &blocks) override;

private:
    CVPInput m_colour = CVPInput::textInput(QStringLiteral("COLOR"));
};

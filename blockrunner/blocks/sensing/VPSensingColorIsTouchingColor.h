#pragma once

#include "blockrunner/blocks/VPLibraryBlock.h"

// The reporter "sensing_coloristouchingcolor": whether the owner's first colour
// touches the second colour on its page.
class CVPSensingColorIsTouchingColor : public CVPLibraryBlock
{
    Q_OBJECT

public:
    CVPSensingColorIsTouchingColor(CBlockrunner *engine, QObject *parent);

    void run(bool &done, bool &yield, bool &hasValue, QVariant &value,
             const QString &trackGuid) override;
    QString code(const QString &language) override;
    void toScratch(QJsonObject &blocks) override;

private:
    CVPInput m_colour = CVPInput::textInput(QStringLiteral("COLOR"));
    CVPInput m_colour2 = CVPInput::textInput(QStringLiteral("COLOR2"));
};

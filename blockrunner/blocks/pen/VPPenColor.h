#pragma once

#include "blockrunner/blocks/VPLibraryBlock.h"

// The block "pen_setPenColorToColor": sets the owner's pen colour (a colour
// name; a reporter's number is read as 0xRRGGBB).
class CVPPenColor : public CVPLibraryBlock
{
    Q_OBJECT

public:
    CVPPenColor(CBlockrunner *engine, QObject *parent);

    void run(bool &done, bool &yield, bool &hasValue, QVariant &value,
             const QString &trackGuid) override;
    QString code(const QString &language) override;
    void toScratch(QJsonObject &blocks) override;

private:
    CVPInput m_colour = CVPInput::textInput(QStringLiteral("COLOR"));
};

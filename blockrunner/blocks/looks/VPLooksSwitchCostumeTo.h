#pragma once

#include "blockrunner/blocks/VPLibraryBlock.h"

// The block "looks_switchcostumeto": shows the owner's costume of the name
// given; the script's turn ends after it.
class CVPLooksSwitchCostumeTo : public CVPLibraryBlock
{
    Q_OBJECT

public:
    CVPLooksSwitchCostumeTo(CBlockrunner *engine, QObject *parent);

    void run(bool &done, bool &yield, bool &hasValue, QVariant &value,
             const QString &trackGuid) override;
    QString code(const QString &language) override;
    void toScratch(QJsonObject &blocks) override;

private:
    CVPInput m_costume = CVPInput::menuInput(QStringLiteral("COSTUME"));
};

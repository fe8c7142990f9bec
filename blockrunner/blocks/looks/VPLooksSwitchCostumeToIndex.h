#pragma once

#include "blockrunner/blocks/VPLibraryBlock.h"

// The block "looks_switchcostumetoindex": shows the owner's costume at a
// position counted from 1; the script's turn ends after it. Scratch has no such
// block: it exports as the switch by name, with the name at the literal position.
class CVPLooksSwitchCostumeToIndex : public CVPLibraryBlock
{
    Q_OBJECT

public:
    CVPLooksSwitchCostumeToIndex(CBlockrunner *engine, QObject *parent);

    void parseJsonObject(QJsonObject &block) override;
    void run(bool &done, bool &yield, bool &hasValue, QVariant &value,
             const QString &trackGuid) override;
    QString code(const QString &language) override;
    void toScratch(QJsonObject &blocks) override;

private:
    CVPInput m_index = CVPInput::textInput(QStringLiteral("COSTUMEIDX"));
    int m_nPosition = 0;
};

#pragma once

#include "blockrunner/blocks/VPLibraryBlock.h"

// The reporter "looks_costumenumbername": the owner's costume position (from 1)
// or costume name, or the owner's own name ("rolename"; a text object whose name
// was never set reports its text). Empty text where the owner has no such thing.
class CVPLooksCostumeNumberName : public CVPLibraryBlock
{
    Q_OBJECT

public:
    CVPLooksCostumeNumberName(CBlockrunner *engine, QObject *parent);

    void run(bool &done, bool &yield, bool &hasValue, QVariant &value,
             const QString &trackGuid) override;
    QString code(const QString &language) override;
    void toScratch(QJsonObject &blocks) override;

private:
    QString report(const QString &selection) const;

    CVPInput m_selection = CVPInput::menuInput(QStringLiteral("NUMBER_NAME"));
};

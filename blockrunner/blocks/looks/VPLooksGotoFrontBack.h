#pragma once

#include "blockrunner/blocks/VPLibraryBlock.h"

// The block "looks_gotofrontback": brings the owner in front of every other
// object of its page ("front") or behind all of them ("back"); any other side
// does nothing.
class CVPLooksGotoFrontBack : public CVPLibraryBlock
{
    Q_OBJECT

public:
    CVPLooksGotoFrontBack(CBlockrunner *engine, QObject *parent);

    void run(bool &done, bool &yield, bool &hasValue, QVariant &value,
             const QString &trackGuid) override;
    QString code(const QString &language) override;
    void toScratch(QJsonObject &blocks) override;

private:
    CVPInput m_side = CVPInput::fieldInput(QStringLiteral("FRONT_BACK"));
};

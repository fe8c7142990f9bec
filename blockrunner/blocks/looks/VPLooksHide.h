#pragma once

#include "blockrunner/blocks/VPLibraryBlock.h"

// The block "looks_hide": hides the owner's content (the show command with
// false).
class CVPLooksHide : public CVPLibraryBlock
{
    Q_OBJECT

public:
    CVPLooksHide(CBlockrunner *engine, QObject *parent);

    void run(bool &done, bool &yield, bool &hasValue, QVariant &value,
             const QString &trackGuid) override;
    QString code(const QString &language) override;
    void toScratch(QJsonObject &blocks) override;
};

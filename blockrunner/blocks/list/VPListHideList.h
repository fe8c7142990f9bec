#pragma once

#include "blockrunner/blocks/VPLibraryBlock.h"

// The block "list_hidelist": hides the list's display.
class CVPListHideList : public CVPLibraryBlock
{
    Q_OBJECT

public:
    CVPListHideList(CBlockrunner *engine, QObject *parent);

    void run(bool &done, bool &yield, bool &hasValue, QVariant &value,
             const QString &trackGuid) override;
    QString code(const QString &language) override;
    void toScratch(QJsonObject &blocks) override;

private:
    CVPInput m_list = CVPInput::fieldInput(QStringLiteral("LIST"));
};

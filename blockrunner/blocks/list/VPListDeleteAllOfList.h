#pragma once

#include "blockrunner/blocks/VPLibraryBlock.h"

// The block "list_deletealloflist": empties the list.
class CVPListDeleteAllOfList : public CVPLibraryBlock
{
    Q_OBJECT

public:
    CVPListDeleteAllOfList(CBlockrunner *engine, QObject *parent);

    void run(bool &done, bool &yield, bool &hasValue, QVariant &value,
             const QString &trackGuid) override;
    QString code(const QString &language) override;
    void toScratch(QJsonObject &blocks) override;

private:
    CVPInput m_list = CVPInput::fieldInput(QStringLiteral("LIST"));
};

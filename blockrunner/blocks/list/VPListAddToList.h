#pragma once

#include "blockrunner/blocks/VPLibraryBlock.h"

// The block "list_addtolist": appends ITEM to the list.
class CVPListAddToList : public CVPLibraryBlock
{
    Q_OBJECT

public:
    CVPListAddToList(CBlockrunner *engine, QObject *parent);

    void parseJsonObject(QJsonObject &block) override;
    void run(bool &done, bool &yield, bool &hasValue, QVariant &value,
             const QString &trackGuid) override;
    QString code(const QString &language) override;
    void toScratch(QJsonObject &blocks) override;

private:
    CVPInput m_item = CVPInput::textInput(QStringLiteral("ITEM"));
    CVPInput m_list = CVPInput::fieldInput(QStringLiteral("LIST"));
};

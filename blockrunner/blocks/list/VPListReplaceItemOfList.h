#pragma once

#include "blockrunner/blocks/VPLibraryBlock.h"

// The block "list_replaceitemoflist": replaces the item at INDEX by ITEM.
class CVPListReplaceItemOfList : public CVPLibraryBlock
{
    Q_OBJECT

public:
    CVPListReplaceItemOfList(CBlockrunner *engine, QObject *parent);

    void parseJsonObject(QJsonObject &block) override;
    void run(bool &done, bool &yield, bool &hasValue, QVariant &value,
             const QString &trackGuid) override;
    QString code(const QString &language) override;
    void toScratch(QJsonObject &blocks) override;

private:
    CVPInput m_index = CVPInput::textInput(QStringLiteral("INDEX"));
    CVPInput m_item = CVPInput::textInput(QStringLiteral("ITEM"));
    CVPInput m_list = CVPInput::fieldInput(QStringLiteral("LIST"));
};

#pragma once

#include "blockrunner/blocks/VPLibraryBlock.h"

// The reporter "list_listcontainsitem": whether the list holds ITEM.
class CVPListContainsItem : public CVPLibraryBlock
{
    Q_OBJECT

public:
    CVPListContainsItem(CBlockrunner *engine, QObject *parent);

    void parseJsonObject(QJsonObject &block) override;
    void run(bool &done, bool &yield, bool &hasValue, QVariant &value,
             const QString &trackGuid) override;
    QString code(const QString &language) override;
    void toScratch(QJsonObject &blocks) override;

private:
    CVPInput m_item = CVPInput::textInput(QStringLiteral("ITEM"));
    CVPInput m_list = CVPInput::fieldInput(QStringLiteral("LIST"));
};

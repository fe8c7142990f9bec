#pragma once

#include "blockrunner/blocks/VPLibraryBlock.h"

// The reporter "list_itemoflist": the item at INDEX, counting from 1 (0 and
// below ask for the first).
class CVPListItemOfList : public CVPLibraryBlock
{
    Q_OBJECT

public:
    CVPListItemOfList(CBlockrunner *engine, QObject *parent);

    void parseJsonObject(QJsonObject &block) override;
    void run(bool &done, bool &yield, bool &hasValue, QVariant &value,
             const QString &trackGuid) override;
    QString code(const QString &language) override;
    void toScratch(QJsonObject &blocks) override;

private:
    CVPInput m_index = CVPInput::textInput(QStringLiteral("INDEX"));
    CVPInput m_list = CVPInput::fieldInput(QStringLiteral("LIST"));
};

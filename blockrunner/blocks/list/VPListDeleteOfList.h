#pragma once

#include "blockrunner/blocks/VPLibraryBlock.h"

// The block "list_deleteoflist": deletes the item at INDEX (counting from 1).
class CVPListDeleteOfList : public CVPLibraryBlock
{
    Q_OBJECT

public:
    CVPListDeleteOfList(CBlockrunner *engine, QObject *parent);

    void parseJsonObject(QJsonObject &block) override;
    void run(bool &done, bool &yield, bool &hasValue, QVariant &value,
             const QString &trackGuid) override;
    QString code(const QString &language) override;
    void toScratch(QJsonObject &blocks) override;

private:
    CVPInput m_index = CVPInput::textInput(QStringLiteral("INDEX"));
    CVPInput m_list = CVPInput::fieldInput(QStringLiteral("LIST"));
};

#pragma once

#include "blockrunner/blocks/VPLibraryBlock.h"

// The reporter "list_lengthoflist": the number of items.
class CVPListLengthOfList : public CVPLibraryBlock
{
    Q_OBJECT

public:
    CVPListLengthOfList(CBlockrunner *engine, QObject *parent);

    void run(bool &done, bool &yield, bool &hasValue, QVariant &value,
             const QString &trackGuid) override;
    QString code(const QString &language) override;
    void toScratch(QJsonObject &blocks) override;

private:
    CVPInput m_list = CVPInput::fieldInput(QStringLiteral("LIST"));
};

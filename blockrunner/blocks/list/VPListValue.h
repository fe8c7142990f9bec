#pragma once

#include "blockrunner/blocks/VPLibraryBlock.h"

// The reporter "list_value": the whole list as one text. The field may hold a
// reporter that names the list.
class CVPListValue : public CVPLibraryBlock
{
    Q_OBJECT

public:
    CVPListValue(CBlockrunner *engine, QObject *parent);

    void run(bool &done, bool &yield, bool &hasValue, QVariant &value,
             const QString &trackGuid) override;
    QString code(const QString &language) override;
    void toScratch(QJsonObject &blocks) override;

private:
    CVPInput m_list = CVPInput::menuInput(QStringLiteral("LIST"));
};

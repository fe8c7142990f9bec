#pragma once

#include "blockrunner/blocks/VPLibraryBlock.h"

// The block "data_showvariable": shows the variable's display on the page.
class CVPDataShowVariable : public CVPLibraryBlock
{
    Q_OBJECT

public:
    CVPDataShowVariable(CBlockrunner *engine, QObject *parent);

    void run(bool &done, bool &yield, bool &hasValue, QVariant &value,
             const QString &trackGuid) override;
    QString code(const QString &language) override;
    void toScratch(QJsonObject &blocks) override;

private:
    CVPInput m_variable = CVPInput::fieldInput(QStringLiteral("VARIABLE"));
};

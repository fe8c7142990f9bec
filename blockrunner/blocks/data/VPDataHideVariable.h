#pragma once

#include "blockrunner/blocks/VPLibraryBlock.h"

// The block "data_hidevariable": hides the variable's display.
class CVPDataHideVariable : public CVPLibraryBlock
{
    Q_OBJECT

public:
    CVPDataHideVariable(CBlockrunner *engine, QObject *parent);

    void run(bool &done, bool &yield, bool &hasValue, QVariant &value,
             const QString &trackGuid) override;
    QString code(const QString &language) override;
    void toScratch(QJsonObject &blocks) override;

private:
    CVPInput m_variable = CVPInput::fieldInput(QStringLiteral("VARIABLE"));
};

#pragma once

#include "blockrunner/blocks/VPLibraryBlock.h"
#include "blockrunner/core/Blockrunner.h"

// The block "data_setvariableto": sets the variable to VALUE. The value goes to the
// document as it came: the literal as text, a reporter's value with its own type.
class CVPDataSetVariableTo : public CVPLibraryBlock
{
    Q_OBJECT

public:
    CVPDataSetVariableTo(CBlockrunner *engine, QObject *parent);

    void run(bool &done, bool &yield, bool &hasValue, QVariant &value,
             const QString &trackGuid) override;
    bool runStraight() override;
    QString code(const QString &language) override;
    void toScratch(QJsonObject &blocks) override;

private:
    CVPInput m_variable = CVPInput::fieldInput(QStringLiteral("VARIABLE"));
    CVPInput m_value = CVPInput::textInput(QStringLiteral("VALUE"));
    CBlockrunner::VariableRef m_ref;
};

#pragma once

#include "blockrunner/blocks/operator/VPOperatorBlock.h"

// The block "operator_lt": whether OPERAND1 is less than OPERAND2, as numbers
// when both read as numbers, as texts when neither does, and false otherwise.
class CVPOperatorLT : public CVPOperatorBlock
{
    Q_OBJECT

public:
    CVPOperatorLT(CBlockrunner *engine, QObject *parent);

    void run(bool &done, bool &yield, bool &hasValue, QVariant &value,
             const QString &trackGuid) override;
    QString code(const QString &language) override;
    void toScratch(QJsonObject &blocks) override;

private:
    Operand m_operand1{QStringLiteral("OPERAND1"), AsText};
    Operand m_operand2{QStringLiteral("OPERAND2"), AsText};
};

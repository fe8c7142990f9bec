#pragma once

#include "blockrunner/blocks/operator/VPOperatorBlock.h"

// The block "operator_mathop": the function OPERATOR names applied to NUM. The
// trigonometric functions take degrees and answer two decimals; the inverse
// ones answer radians.
class CVPOperatorMathOP : public CVPOperatorBlock
{
    Q_OBJECT

public:
    CVPOperatorMathOP(CBlockrunner *engine, QObject *parent);

    void run(bool &done, bool &yield, bool &hasValue, QVariant &value,
             const QString &trackGuid) override;
    QString code(const QString &language) override;
    void toScratch(QJsonObject &blocks) override;

private:
    Operand m_num{QStringLiteral("NUM"), AsNumber};
    CVPInput m_operator = CVPInput::fieldInput(QStringLiteral("OPERATOR"));
};

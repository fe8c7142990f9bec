#pragma once

#include "blockrunner/blocks/operator/VPOperatorBlock.h"

// The block "operator_divide": NUM1 divided by NUM2 in IEEE arithmetic, so a
// division by zero gives an infinity or NaN.
class CVPOperatorDivide : public CVPOperatorBlock
{
    Q_OBJECT

public:
    CVPOperatorDivide(CBlockrunner *engine, QObject *parent);

    void run(bool &done, bool &yield, bool &hasValue, QVariant &value,
             const QString &trackGuid) override;
    QString code(const QString &language) override;

protected:
    bool compute(double &result) const override;
    bool computes() const override { return true; }
    CQuickArithmetic::Kind arithmetic() const override { return CQuickArithmetic::Divide; }

public:
    void toScratch(QJsonObject &blocks) override;

private:
    Operand m_num1{QStringLiteral("NUM1"), AsNumber};
    Operand m_num2{QStringLiteral("NUM2"), AsNumber};
};

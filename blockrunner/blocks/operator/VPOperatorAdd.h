#pragma once

#include "blockrunner/blocks/operator/VPOperatorBlock.h"

// The block "operator_add": the sum of two numbers, or the two texts joined when
// either is no number.
class CVPOperatorAdd : public CVPOperatorBlock
{
    Q_OBJECT

public:
    CVPOperatorAdd(CBlockrunner *engine, QObject *parent);

    void run(bool &done, bool &yield, bool &hasValue, QVariant &value,
             const QString &trackGuid) override;
    QString code(const QString &language) override;

protected:
    // false where one operand reads as no number: the answer is then text.
    bool compute(double &result) const override;
    bool computes() const override { return true; }
    CQuickArithmetic::Kind arithmetic() const override { return CQuickArithmetic::Add; }

public:
    void toScratch(QJsonObject &blocks) override;

private:
    Operand m_num1{QStringLiteral("NUM1"), AsText};
    Operand m_num2{QStringLiteral("NUM2"), AsText};
};

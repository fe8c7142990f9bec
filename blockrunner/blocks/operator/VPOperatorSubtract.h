#pragma once

#include "blockrunner/blocks/operator/VPOperatorBlock.h"

// The block "operator_subtract": NUM1 minus NUM2.
class CVPOperatorSubtract : public CVPOperatorBlock
{
    Q_OBJECT

public:
    CVPOperatorSubtract(CBlockrunner *engine, QObject *parent);

    void run(bool &done, bool &yield, bool &hasValue, QVariant &value,
             const QString &trackGuid) override;
    QString code(const QString &language) override;

protected:
    bool compute(double &result) const override;
    bool computes() const override { return true; }
    CQuickArithmetic::Kind arithmetic() const override { return CQuickArithmetic::Subtract; }

public:
    void toScratch(QJsonObject &blocks) override;

private:
    Operand m_num1{QStringLiteral("NUM1"), AsNumber};
    Operand m_num2{QStringLiteral("NUM2"), AsNumber};
};

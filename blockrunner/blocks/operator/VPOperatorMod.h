#pragma once

#include "blockrunner/blocks/operator/VPOperatorBlock.h"

// The block "operator_mod": the remainder of the floored division, which takes
// the divisor's sign (7 mod -3 is -2, -7 mod 3 is 2); a divisor of 0 gives NaN.
class CVPOperatorMod : public CVPOperatorBlock
{
    Q_OBJECT

public:
    CVPOperatorMod(CBlockrunner *engine, QObject *parent);

    void run(bool &done, bool &yield, bool &hasValue, QVariant &value,
             const QString &trackGuid) override;
    QString code(const QString &language) override;
    void toScratch(QJsonObject &blocks) override;

private:
    Operand m_num1{QStringLiteral("NUM1"), AsNumber};
    Operand m_num2{QStringLiteral("NUM2"), AsNumber};
};

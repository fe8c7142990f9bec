#pragma once

#include "blockrunner/blocks/operator/VPOperatorBlock.h"

// The block "operator_or": either condition holds. Both are always evaluated.
class CVPOperatorOr : public CVPOperatorBlock
{
    Q_OBJECT

public:
    CVPOperatorOr(CBlockrunner *engine, QObject *parent);

    void run(bool &done, bool &yield, bool &hasValue, QVariant &value,
             const QString &trackGuid) override;
    QString code(const QString &language) override;
    void toScratch(QJsonObject &blocks) override;

private:
    Operand m_operand1{QStringLiteral("OPERAND1"), AsBoolean};
    Operand m_operand2{QStringLiteral("OPERAND2"), AsBoolean};
};

#pragma once

#include "blockrunner/blocks/operator/VPOperatorBlock.h"

// The block "operator_not": the condition does not hold (true without one).
class CVPOperatorNot : public CVPOperatorBlock
{
    Q_OBJECT

public:
    CVPOperatorNot(CBlockrunner *engine, QObject *parent);

    void run(bool &done, bool &yield, bool &hasValue, QVariant &value,
             const QString &trackGuid) override;
    QString code(const QString &language) override;
    void toScratch(QJsonObject &blocks) override;

private:
    Operand m_operand{QStringLiteral("OPERAND"), AsBoolean};
};

#pragma once

#include "blockrunner/blocks/operator/VPOperatorBlock.h"

// The block "operator_round": NUM to the nearest whole number, halves away from
// zero (-2.5 gives -3).
class CVPOperatorRound : public CVPOperatorBlock
{
    Q_OBJECT

public:
    CVPOperatorRound(CBlockrunner *engine, QObject *parent);

    void run(bool &done, bool &yield, bool &hasValue, QVariant &value,
             const QString &trackGuid) override;
    QString code(const QString &language) override;
    void toScratch(QJsonObject &blocks) override;

private:
    Operand m_num{QStringLiteral("NUM"), AsNumber};
};

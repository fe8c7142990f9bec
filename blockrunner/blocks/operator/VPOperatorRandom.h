#pragma once

#include "blockrunner/blocks/operator/VPOperatorBlock.h"

#include <QRandomGenerator>

// The block "operator_random": a whole number drawn uniformly between FROM and
// TO, both included, whatever their order; fractional bounds are truncated first.
// The block keeps one generator, seeded once when it is made.
class CVPOperatorRandom : public CVPOperatorBlock
{
    Q_OBJECT

public:
    CVPOperatorRandom(CBlockrunner *engine, QObject *parent);

    void run(bool &done, bool &yield, bool &hasValue, QVariant &value,
             const QString &trackGuid) override;
    QString code(const QString &language) override;
    void toScratch(QJsonObject &blocks) override;

private:
    Operand m_from{QStringLiteral("FROM"), AsNumber};
    Operand m_to{QStringLiteral("TO"), AsNumber};
    QRandomGenerator m_generator;
};

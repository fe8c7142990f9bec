#pragma once

#include "blockrunner/blocks/operator/VPOperatorBlock.h"

// The block "operator_contains": whether STRING2 occurs in STRING1
// (case-sensitive; the empty text occurs in every text).
class CVPOperatorContains : public CVPOperatorBlock
{
    Q_OBJECT

public:
    CVPOperatorContains(CBlockrunner *engine, QObject *parent);

    void run(bool &done, bool &yield, bool &hasValue, QVariant &value,
             const QString &trackGuid) override;
    bool quickTruth(bool &truth, int depth, int &runs, const QString &trackGuid) override;
    QString code(const QString &language) override;
    void toScratch(QJsonObject &blocks) override;

private:
    // Whether the evaluated STRING1 holds STRING2.
    bool holds() const { return m_string1.text().indexOf(m_string2.text()) >= 0; }

    Operand m_string1{QStringLiteral("STRING1"), AsText};
    Operand m_string2{QStringLiteral("STRING2"), AsText};
};

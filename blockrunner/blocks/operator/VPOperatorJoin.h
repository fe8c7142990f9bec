#pragma once

#include "blockrunner/blocks/operator/VPOperatorBlock.h"

// The block "operator_join": STRING1 followed directly by STRING2.
class CVPOperatorJoin : public CVPOperatorBlock
{
    Q_OBJECT

public:
    CVPOperatorJoin(CBlockrunner *engine, QObject *parent);

    void run(bool &done, bool &yield, bool &hasValue, QVariant &value,
             const QString &trackGuid) override;
    QString code(const QString &language) override;
    void toScratch(QJsonObject &blocks) override;

private:
    Operand m_string1{QStringLiteral("STRING1"), AsText};
    Operand m_string2{QStringLiteral("STRING2"), AsText};
};

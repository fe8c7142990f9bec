#pragma once

#include "blockrunner/blocks/operator/VPOperatorBlock.h"

// The block "operator_length": the number of UTF-16 code units of STRING.
class CVPOperatorLength : public CVPOperatorBlock
{
    Q_OBJECT

public:
    CVPOperatorLength(CBlockrunner *engine, QObject *parent);

    void run(bool &done, bool &yield, bool &hasValue, QVariant &value,
             const QString &trackGuid) override;
    QString code(const QString &language) override;
    void toScratch(QJsonObject &blocks) override;

private:
    Operand m_string{QStringLiteral("STRING"), AsText};
};

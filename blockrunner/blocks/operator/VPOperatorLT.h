#pragma once

#include "blockrunner/blocks/operator/VPBinaryOperator.h"

// The block "operator_lt": whether OPERAND1 is less than OPERAND2.
class CVPOperatorLT : public CVPBinaryOperator
{
    Q_OBJECT

public:
    CVPOperatorLT(CBlockrunner *engine, QObject *parent)
        : CVPBinaryOperator(Less, engine, parent)
    {
    }
};

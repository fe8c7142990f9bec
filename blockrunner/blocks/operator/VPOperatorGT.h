#pragma once

#include "blockrunner/blocks/operator/VPBinaryOperator.h"

// The block "operator_gt": whether OPERAND1 is greater than OPERAND2.
class CVPOperatorGT : public CVPBinaryOperator
{
    Q_OBJECT

public:
    CVPOperatorGT(CBlockrunner *engine, QObject *parent)
        : CVPBinaryOperator(Greater, engine, parent)
    {
    }
};

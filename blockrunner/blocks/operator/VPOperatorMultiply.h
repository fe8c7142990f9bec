#pragma once

#include "blockrunner/blocks/operator/VPBinaryOperator.h"

// The block "operator_multiply": NUM1 times NUM2.
class CVPOperatorMultiply : public CVPBinaryOperator
{
    Q_OBJECT

public:
    CVPOperatorMultiply(CBlockrunner *engine, QObject *parent)
        : CVPBinaryOperator(Multiply, engine, parent)
    {
    }
};

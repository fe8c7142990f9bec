#pragma once

#include "blockrunner/blocks/operator/VPBinaryOperator.h"

// The block "operator_divide": NUM1 divided by NUM2.
class CVPOperatorDivide : public CVPBinaryOperator
{
    Q_OBJECT

public:
    CVPOperatorDivide(CBlockrunner *engine, QObject *parent)
        : CVPBinaryOperator(Divide, engine, parent)
    {
    }
};

#pragma once

#include "blockrunner/blocks/operator/VPBinaryOperator.h"

// The block "operator_equals": whether the operands are equal.
class CVPOperatorEquals : public CVPBinaryOperator
{
    Q_OBJECT

public:
    CVPOperatorEquals(CBlockrunner *engine, QObject *parent)
        : CVPBinaryOperator(Equals, engine, parent)
    {
    }
};

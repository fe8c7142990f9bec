#pragma once

#include "blockrunner/blocks/operator/VPBinaryOperator.h"

// The block "operator_add": the sum of two numbers, or the two texts joined when
// either is no number.
class CVPOperatorAdd : public CVPBinaryOperator
{
    Q_OBJECT

public:
    CVPOperatorAdd(CBlockrunner *engine, QObject *parent)
        : CVPBinaryOperator(Add, engine, parent)
    {
    }
};

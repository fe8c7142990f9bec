#pragma once

#include "blockrunner/blocks/operator/VPBinaryOperator.h"

// The block "operator_and": both conditions hold.
class CVPOperatorAnd : public CVPBinaryOperator
{
    Q_OBJECT

public:
    CVPOperatorAnd(CBlockrunner *engine, QObject *parent)
        : CVPBinaryOperator(And, engine, parent)
    {
    }
};

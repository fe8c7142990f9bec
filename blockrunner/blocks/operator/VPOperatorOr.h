#pragma once

#include "blockrunner/blocks/operator/VPBinaryOperator.h"

// The block "operator_or": either condition holds.
class CVPOperatorOr : public CVPBinaryOperator
{
    Q_OBJECT

public:
    CVPOperatorOr(CBlockrunner *engine, QObject *parent)
        : CVPBinaryOperator(Or, engine, parent)
    {
    }
};

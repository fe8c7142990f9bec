#pragma once

#include "blockrunner/blocks/operator/VPBinaryOperator.h"

// The block "operator_subtract": NUM1 minus NUM2.
class CVPOperatorSubtract : public CVPBinaryOperator
{
    Q_OBJECT

public:
    CVPOperatorSubtract(CBlockrunner *engine, QObject *parent)
        : CVPBinaryOperator(Subtract, engine, parent)
    {
    }
};

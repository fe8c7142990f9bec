#pragma once

#include "blockrunner/blocks/operator/VPUnaryOperator.h"

// The block "operator_not": the condition does not hold (true without one).
class CVPOperatorNot : public CVPUnaryOperator
{
    Q_OBJECT

public:
    CVPOperatorNot(CBlockrunner *engine, QObject *parent)
        : CVPUnaryOperator(engine, parent, kNot)
    {
    }
};

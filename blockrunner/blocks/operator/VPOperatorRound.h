#pragma once

#include "blockrunner/blocks/operator/VPUnaryOperator.h"

// The block "operator_round": NUM to the nearest whole number, halves away from
// zero (-2.5 gives -3).
class CVPOperatorRound : public CVPUnaryOperator
{
    Q_OBJECT

public:
    CVPOperatorRound(CBlockrunner *engine, QObject *parent)
        : CVPUnaryOperator(engine, parent, kRound)
    {
    }
};

#pragma once

#include "blockrunner/blocks/operator/VPBinaryOperator.h"

// The block "operator_mod": the remainder of the floored division.
class CVPOperatorMod : public CVPBinaryOperator
{
    Q_OBJECT

public:
    CVPOperatorMod(CBlockrunner *engine, QObject *parent)
        : CVPBinaryOperator(Mod, engine, parent)
    {
    }
};

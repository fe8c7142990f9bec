#pragma once

#include "blockrunner/blocks/operator/VPBinaryOperator.h"

// The block "operator_join": STRING1 followed directly by STRING2.
class CVPOperatorJoin : public CVPBinaryOperator
{
    Q_OBJECT

public:
    CVPOperatorJoin(CBlockrunner *engine, QObject *parent)
        : CVPBinaryOperator(Join, engine, parent)
    {
    }
};

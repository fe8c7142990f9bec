#pragma once

#include "blockrunner/blocks/operator/VPUnaryOperator.h"

// The block "operator_length": the number of UTF-16 code units of STRING.
class CVPOperatorLength : public CVPUnaryOperator
{
    Q_OBJECT

public:
    CVPOperatorLength(CBlockrunner *engine, QObject *parent)
        : CVPUnaryOperator(engine, parent, kLength)
    {
    }
};

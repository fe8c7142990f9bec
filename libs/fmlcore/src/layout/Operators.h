#pragma once

#include <QString>

namespace fml {

// What the operator dictionary says of an operator, spaces in em.
struct OperatorInfo
{
    double lspace = 5.0 / 18;
    double rspace = 5.0 / 18;
    bool stretchyVertical = false;
    bool stretchyHorizontal = false;
    bool symmetric = false;
    bool largeOp = false;
    bool movableLimits = false;
    bool integral = false;
    bool fence = false;
    bool accent = false;
};

enum class OperatorForm { Prefix, Infix, Postfix };

OperatorInfo operatorInfo(const QString &text, OperatorForm form);

} // namespace fml

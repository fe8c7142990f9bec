/*
 * Computes a remainder that takes the sign of the divisor, as Python's % does, so code() can use
 * that operator directly.
 */
#include "blockrunner/blocks/operator/VPOperatorMod.h"

#include <cmath>
#include <limits>

CVPOperatorMod::CVPOperatorMod(CBlockrunner *engine, QObject *parent)
    : CVPOperatorBlock(engine, parent)
{
    operands({&m_num1, &m_num2});
}

void CVPOperatorMod::run(bool &done, bool &yield, bool &hasValue, QVariant &value,
                         const QString &trackGuid)
{
    if (skipIfInactive(done, yield, hasValue))
        return;
    if (!evaluateOperands(done, yield, hasValue, trackGuid))
        return;
    const double a = m_num1.number();
    const double b = m_num2.number();
    // NaN remains the answer when an operand is NaN or the divisor is zero.
    double r = std::numeric_limits<double>::quiet_NaN();
    if (!std::isnan(a) && !std::isnan(b) && b != 0) {
        r = std::fmod(a, b);
        // fmod() takes the sign of the dividend, so a mismatch is moved by one divisor: -7 mod 3
        // goes from -1 to 2, and 7 mod -3 from 1 to -2.
        if (r != 0 && ((r < 0) != (b < 0)))
            r += b;
        if (r == 0)
            r = std::copysign(0.0, b);
    }
    // Whole operands in the int range give a whole answer.
    const bool whole = a == std::trunc(a) && b == std::trunc(b) && std::fabs(a) < 2147483648.0 &&
                       std::fabs(b) < 2147483648.0 && !std::isnan(r);
    // The NaN test in whole keeps 5 mod 0 from reaching the int conversion, which has no defined
    // result for NaN.
    answer(done, yield, hasValue, value, whole ? QVariant(int(r)) : QVariant(r));
}

QString CVPOperatorMod::code(const QString &language)
{
    return pythonExpression(language, QStringLiteral("(%1 % %2)"),
                            {bare(m_num1, language), bare(m_num2, language)});
}

void CVPOperatorMod::toScratch(QJsonObject &blocks)
{
    writeOperator(blocks, QStringLiteral("operator_mod"), PrimNumber);
}

/*
 * Divides the first operand by the second as doubles, so 7 and 2 answer 3.5. An operand that reads
 * as no number takes part as 0.
 */
#include "blockrunner/blocks/operator/VPOperatorDivide.h"

CVPOperatorDivide::CVPOperatorDivide(CBlockrunner *engine, QObject *parent)
    : CVPOperatorBlock(engine, parent)
{
    operands({&m_num1, &m_num2});
}

void CVPOperatorDivide::run(bool &done, bool &yield, bool &hasValue, QVariant &value,
                            const QString &trackGuid)
{
    if (skipIfInactive(done, yield, hasValue))
        return;
    if (!evaluateOperands(done, yield, hasValue, trackGuid))
        return;
    double result = 0;
    // The return value can be left unread, because this compute() has no path that returns false.
    compute(result);
    answer(done, yield, hasValue, value, result);
}

bool CVPOperatorDivide::compute(double &result) const
{
    // A zero divisor follows floating-point rules: 1 / 0 is infinite and 0 / 0 is NaN, and either
    // is answered as it is.
    result = m_num1.number() / m_num2.number();
    return true;
}

QString CVPOperatorDivide::code(const QString &language)
{
    return pythonExpression(language, QStringLiteral("(%1 / %2)"),
                            {bare(m_num1, language), bare(m_num2, language)});
}

void CVPOperatorDivide::toScratch(QJsonObject &blocks)
{
    writeOperator(blocks, QStringLiteral("operator_divide"), PrimNumber);
}

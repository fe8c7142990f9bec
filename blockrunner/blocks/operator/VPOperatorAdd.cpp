/*
 * Adds two operands as numbers, or joins their texts where they give no number. run() evaluates
 * the operands first, since compute() reads only what they hold by then; compute() returning false
 * sends run() to the join. 2 and "3" answer 5, while 2 and "a" answer "2a".
 */
#include "blockrunner/blocks/operator/VPOperatorAdd.h"

#include <cmath>

CVPOperatorAdd::CVPOperatorAdd(CBlockrunner *engine, QObject *parent)
    : CVPOperatorBlock(engine, parent)
{
    operands({&m_num1, &m_num2});
}

void CVPOperatorAdd::run(bool &done, bool &yield, bool &hasValue, QVariant &value,
                         const QString &trackGuid)
{
    if (skipIfInactive(done, yield, hasValue))
        return;
    if (!evaluateOperands(done, yield, hasValue, trackGuid))
        return;
    double sum = 0;
    if (compute(sum))
        answer(done, yield, hasValue, value, sum);
    else
        answer(done, yield, hasValue, value, QString(m_num1.text() + m_num2.text()));
}

bool CVPOperatorAdd::compute(double &result) const
{
    bool ok1 = false, ok2 = false;
    const double a = m_num1.numeric(ok1);
    const double b = m_num2.numeric(ok2);
    // A NaN is tested for before the two ok flags, so it wins even over an operand that is plain
    // text: NaN and "a" answer NaN, not a joined text.
    if (std::isnan(a))
        result = a;
    else if (std::isnan(b))
        result = b;
    else if (ok1 && ok2)
        result = a + b;
    else
        return false;
    return true;
}

QString CVPOperatorAdd::code(const QString &language)
{
    if (numericText(m_num1, language) && numericText(m_num2, language))
        return pythonExpression(language, QStringLiteral("(%1 + %2)"),
                                {bare(m_num1, language), bare(m_num2, language)});
    return pythonExpression(language, QStringLiteral("(%1 + %2)"),
                            {quoted(m_num1, language), quoted(m_num2, language)});
}

void CVPOperatorAdd::toScratch(QJsonObject &blocks)
{
    writeOperator(blocks, QStringLiteral("operator_add"), PrimNumber);
}

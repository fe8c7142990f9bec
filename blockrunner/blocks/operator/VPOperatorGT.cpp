/*
 * Compares two operands as numbers when both texts parse as numbers, and as text when neither
 * does. run() evaluates the operands before it reads their texts, and code() writes them bare only
 * if numericText() accepts both, otherwise quoting both.
 */
#include "blockrunner/blocks/operator/VPOperatorGT.h"

#include <cmath>

CVPOperatorGT::CVPOperatorGT(CBlockrunner *engine, QObject *parent)
    : CVPOperatorBlock(engine, parent)
{
    operands({&m_operand1, &m_operand2});
}

void CVPOperatorGT::run(bool &done, bool &yield, bool &hasValue, QVariant &value,
                        const QString &trackGuid)
{
    if (skipIfInactive(done, yield, hasValue))
        return;
    if (!evaluateOperands(done, yield, hasValue, trackGuid))
        return;
    const QString t1 = m_operand1.text();
    const QString t2 = m_operand2.text();
    bool ok1 = false, ok2 = false;
    const double a = t1.toDouble(&ok1);
    const double b = t2.toDouble(&ok2);
    if (std::isnan(a) || std::isnan(b)) {
        answer(done, yield, hasValue, value, false);
        return;
    }
    bool result = false;
    // A number against a text stays false either way round: 5 with "abc", or "abc" with 5. Two
    // texts compare by code unit, so "b" is greater than "a".
    if (ok1 && ok2)
        result = a > b;
    else if (!ok1 && !ok2)
        result = t2 < t1;
    answer(done, yield, hasValue, value, result);
}

QString CVPOperatorGT::code(const QString &language)
{
    if (numericText(m_operand1, language) && numericText(m_operand2, language))
        return pythonExpression(language, QStringLiteral("(%1 > %2)"),
                                {bare(m_operand1, language), bare(m_operand2, language)});
    return pythonExpression(language, QStringLiteral("(%1 > %2)"),
                            {quoted(m_operand1, language), quoted(m_operand2, language)});
}

void CVPOperatorGT::toScratch(QJsonObject &blocks)
{
    writeOperator(blocks, QStringLiteral("operator_gt"), PrimText);
}

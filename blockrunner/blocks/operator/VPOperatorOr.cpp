/*
 * Answers whether at least one of two operands is true, each taken as a condition.
 */
#include "blockrunner/blocks/operator/VPOperatorOr.h"

CVPOperatorOr::CVPOperatorOr(CBlockrunner *engine, QObject *parent)
    : CVPOperatorBlock(engine, parent)
{
    operands({&m_operand1, &m_operand2});
}

void CVPOperatorOr::run(bool &done, bool &yield, bool &hasValue, QVariant &value,
                        const QString &trackGuid)
{
    if (skipIfInactive(done, yield, hasValue))
        return;
    if (!evaluateOperands(done, yield, hasValue, trackGuid))
        return;
    // Evaluation is already over here, so the short circuit of || spares only the second truth()
    // call.
    answer(done, yield, hasValue, value, m_operand1.truth() || m_operand2.truth());
}

QString CVPOperatorOr::code(const QString &language)
{
    // Python's or binds more loosely than and, so the parentheses keep this pair together inside
    // other operators.
    return pythonExpression(language, QStringLiteral("(%1 or %2)"),
                            {condition(m_operand1, language), condition(m_operand2, language)});
}

void CVPOperatorOr::toScratch(QJsonObject &blocks)
{
    writeOperator(blocks, QStringLiteral("operator_or"), PrimText);
}

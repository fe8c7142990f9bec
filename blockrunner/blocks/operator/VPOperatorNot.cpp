/*
 * Negates the truth of one operand, read through truth() when running and through condition() when
 * writing Python.
 */
#include "blockrunner/blocks/operator/VPOperatorNot.h"

CVPOperatorNot::CVPOperatorNot(CBlockrunner *engine, QObject *parent)
    : CVPOperatorBlock(engine, parent)
{
    operands({&m_operand});
}

void CVPOperatorNot::run(bool &done, bool &yield, bool &hasValue, QVariant &value,
                         const QString &trackGuid)
{
    if (skipIfInactive(done, yield, hasValue))
        return;
    if (!evaluateOperands(done, yield, hasValue, trackGuid))
        return;
    answer(done, yield, hasValue, value, !m_operand.truth());
}

QString CVPOperatorNot::code(const QString &language)
{
    // The outer parentheses matter inside a larger expression: (not a) == b differs from not a ==
    // b, which Python reads as not (a == b).
    return pythonExpression(language, QStringLiteral("(not %1)"), {condition(m_operand, language)});
}

void CVPOperatorNot::toScratch(QJsonObject &blocks)
{
    writeOperator(blocks, QStringLiteral("operator_not"), PrimText);
}

/*
 * Answers whether both operands are true, and writes the same test as Python and as a Scratch
 * block. An operand whose reporter gave no answer counts as false, whatever its literal.
 */
#include "blockrunner/blocks/operator/VPOperatorAnd.h"

CVPOperatorAnd::CVPOperatorAnd(CBlockrunner *engine, QObject *parent)
    : CVPOperatorBlock(engine, parent)
{
    operands({&m_operand1, &m_operand2});
}

void CVPOperatorAnd::run(bool &done, bool &yield, bool &hasValue, QVariant &value,
                         const QString &trackGuid)
{
    if (skipIfInactive(done, yield, hasValue))
        return;
    if (!evaluateOperands(done, yield, hasValue, trackGuid))
        return;
    // Both reporters have run by now, so a false first operand does not keep the second from being
    // evaluated.
    answer(done, yield, hasValue, value, m_operand1.truth() && m_operand2.truth());
}

QString CVPOperatorAnd::code(const QString &language)
{
    return pythonExpression(language, QStringLiteral("(%1 and %2)"),
                            {condition(m_operand1, language), condition(m_operand2, language)});
}

void CVPOperatorAnd::toScratch(QJsonObject &blocks)
{
    writeOperator(blocks, QStringLiteral("operator_and"), PrimText);
}

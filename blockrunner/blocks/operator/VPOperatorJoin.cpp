/*
 * Joins the texts of two operands with nothing between them, after both have been evaluated.
 */
#include "blockrunner/blocks/operator/VPOperatorJoin.h"

CVPOperatorJoin::CVPOperatorJoin(CBlockrunner *engine, QObject *parent)
    : CVPOperatorBlock(engine, parent)
{
    operands({&m_string1, &m_string2});
}

void CVPOperatorJoin::run(bool &done, bool &yield, bool &hasValue, QVariant &value,
                          const QString &trackGuid)
{
    if (skipIfInactive(done, yield, hasValue))
        return;
    if (!evaluateOperands(done, yield, hasValue, trackGuid))
        return;
    // QString() makes the sum a real string even where Qt's string builder lets + return a
    // temporary expression type.
    answer(done, yield, hasValue, value, QString(m_string1.text() + m_string2.text()));
}

QString CVPOperatorJoin::code(const QString &language)
{
    // Both go through quoted() because a Python + on bare 1 and 2 would give 3, not 12.
    return pythonExpression(language, QStringLiteral("(%1 + %2)"),
                            {quoted(m_string1, language), quoted(m_string2, language)});
}

void CVPOperatorJoin::toScratch(QJsonObject &blocks)
{
    writeOperator(blocks, QStringLiteral("operator_join"), PrimText);
}

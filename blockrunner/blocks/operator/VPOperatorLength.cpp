/*
 * Answers the length of one operand's text once it has been evaluated; the Python form applies
 * len() to the quoted operand.
 */
#include "blockrunner/blocks/operator/VPOperatorLength.h"

CVPOperatorLength::CVPOperatorLength(CBlockrunner *engine, QObject *parent)
    : CVPOperatorBlock(engine, parent)
{
    operands({&m_string});
}

void CVPOperatorLength::run(bool &done, bool &yield, bool &hasValue, QVariant &value,
                            const QString &trackGuid)
{
    if (skipIfInactive(done, yield, hasValue))
        return;
    if (!evaluateOperands(done, yield, hasValue, trackGuid))
        return;
    // A character outside the basic plane, such as an emoji, counts as 2, and the empty text gives
    // 0.
    answer(done, yield, hasValue, value, int(m_string.text().size()));
}

QString CVPOperatorLength::code(const QString &language)
{
    return pythonExpression(language, QStringLiteral("(len(%1))"), {quoted(m_string, language)});
}

void CVPOperatorLength::toScratch(QJsonObject &blocks)
{
    writeOperator(blocks, QStringLiteral("operator_length"), PrimText);
}

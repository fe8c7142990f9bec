/*
 * Rounds one number to a whole one, after its operand has been evaluated.
 */
#include "blockrunner/blocks/operator/VPOperatorRound.h"

#include <cmath>

CVPOperatorRound::CVPOperatorRound(CBlockrunner *engine, QObject *parent)
    : CVPOperatorBlock(engine, parent)
{
    operands({&m_num});
}

void CVPOperatorRound::run(bool &done, bool &yield, bool &hasValue, QVariant &value,
                           const QString &trackGuid)
{
    if (skipIfInactive(done, yield, hasValue))
        return;
    if (!evaluateOperands(done, yield, hasValue, trackGuid))
        return;
    // std::round() takes 2.5 to 3 and -2.5 to -3. The result stays a double, so large values need
    // not fit an int and NaN passes through.
    answer(done, yield, hasValue, value, std::round(m_num.number()));
}

QString CVPOperatorRound::code(const QString &language)
{
    return pythonExpression(language, QStringLiteral("(round(%1))"), {bare(m_num, language)});
}

void CVPOperatorRound::toScratch(QJsonObject &blocks)
{
    writeOperator(blocks, QStringLiteral("operator_round"), PrimNumber);
}

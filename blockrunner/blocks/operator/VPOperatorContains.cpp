/*
 * Answers whether the second text occurs in the first. The full run and the in-place answer both
 * end in holds(), so they agree once the operands are evaluated: "apple" and "pp" match at index
 * 1, which is true.
 */
#include "blockrunner/blocks/operator/VPOperatorContains.h"

CVPOperatorContains::CVPOperatorContains(CBlockrunner *engine, QObject *parent)
    : CVPOperatorBlock(engine, parent)
{
    operands({&m_string1, &m_string2});
}

void CVPOperatorContains::run(bool &done, bool &yield, bool &hasValue, QVariant &value,
                              const QString &trackGuid)
{
    if (skipIfInactive(done, yield, hasValue))
        return;
    if (!evaluateOperands(done, yield, hasValue, trackGuid))
        return;
    answer(done, yield, hasValue, value, holds());
}

bool CVPOperatorContains::quickTruth(bool &truth, int depth, int &runs, const QString &trackGuid)
{
    // holds() reads the operands' current answers, so it must wait until quickOperands() has
    // filled them; on false, `truth` is left untouched.
    if (!quickOperands(depth, runs, trackGuid))
        return false;
    truth = holds();
    return true;
}

QString CVPOperatorContains::code(const QString &language)
{
    // A plugged reporter is written as its expression; an operand without one
    // is written as an empty text.
    auto operand = [&](const Operand &o) {
        QString code;
        if (reporterCode(o.input.reporter, language, code) && !code.isEmpty())
            return PythonText::code(code);
        return PythonText::text(QString());
    };
    // Python puts the sought text before `in`, hence %2 first, while the operands keep their own
    // order.
    return pythonExpression(language, QStringLiteral("(%2 in %1)"),
                            {operand(m_string1), operand(m_string2)});
}

void CVPOperatorContains::toScratch(QJsonObject &blocks)
{
    writeOperator(blocks, QStringLiteral("operator_contains"), PrimText);
}

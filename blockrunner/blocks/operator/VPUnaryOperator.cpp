/*
 * Runs, writes and exports the one-operand operators from a table, so that the methods hold no
 * case for each opcode except the length shortcut in quickNumber(). The constructor builds the
 * operand from its row, and the other methods read the rest of that row through m_kind.
 */
#include "blockrunner/blocks/operator/VPUnaryOperator.h"

#include <cmath>

// The family's table.
// "operator_length": the number of UTF-16 code units of STRING.
const CVPUnaryOperator::Kind CVPUnaryOperator::kLength{
    "operator_length", "STRING", AsText, Text::Quoted, "(len(%1))", PrimText,
    [](const Operand &string) { return QVariant(int(string.text().size())); }};
// "operator_round": NUM to the nearest whole number, halves away from zero.
const CVPUnaryOperator::Kind CVPUnaryOperator::kRound{
    "operator_round", "NUM", AsNumber, Text::Bare, "(round(%1))", PrimNumber,
    [](const Operand &num) { return QVariant(std::round(num.number())); }};
// "operator_not": the condition does not hold (true without one).
const CVPUnaryOperator::Kind CVPUnaryOperator::kNot{
    "operator_not", "OPERAND", AsBoolean, Text::Condition, "(not %1)", PrimText,
    [](const Operand &operand) { return QVariant(!operand.truth()); }};

// The row is kept by reference, so it must outlive the block, as the static rows above do.
CVPUnaryOperator::CVPUnaryOperator(CBlockrunner *engine, QObject *parent, const Kind &kind)
    : CVPOperatorBlock(engine, parent)
    , m_kind(kind)
    , m_operand(QLatin1String(kind.operand), kind.read)
{
    operands({&m_operand});
}

void CVPUnaryOperator::run(bool &done, bool &yield, bool &hasValue, QVariant &value,
                           const QString &trackGuid)
{
    if (skipIfInactive(done, yield, hasValue))
        return;
    if (!evaluateOperands(done, yield, hasValue, trackGuid))
        return;
    // The row's function sees only the operand, so it may be called only after evaluation has
    // succeeded.
    answer(done, yield, hasValue, value, m_kind.value(m_operand));
}

bool CVPUnaryOperator::quickNumber(double &number, bool &whole, int depth, int &runs,
                                   const QString &trackGuid)
{
    // The row is recognised by its address, so a copy of kLength would not qualify. This test
    // comes first, so the other rows return without evaluating anything.
    if (&m_kind != &kLength || !quickOperands(depth, runs, trackGuid))
        return false;
    number = m_operand.text().size();
    whole = true;
    return true;
}

QString CVPUnaryOperator::code(const QString &language)
{
    // Whatever is neither Quoted nor Bare is written as a condition, so a further Text value would
    // need its own case here.
    PythonText::Slot slot = m_kind.text == Text::Quoted ? quoted(m_operand, language)
                            : m_kind.text == Text::Bare ? bare(m_operand, language)
                                                        : condition(m_operand, language);
    return pythonExpression(language, QLatin1String(m_kind.python), {slot});
}

void CVPUnaryOperator::toScratch(QJsonObject &blocks)
{
    writeOperator(blocks, QLatin1String(m_kind.opcode), m_kind.primitive);
}

/*
 * Drives the two-operand operators from one table, whose rows hold the operand names, the
 * functions that calculate and the forms for Python and Scratch. The constructor picks a row by
 * kind and builds both operands from it; run() evaluates them and calls the row's number or value
 * function. The quick methods use the same functions after quickOperands(), and return false where
 * the row or the operands do not fit. A row needs at least one of the two functions, because run()
 * calls value when number is null.
 */
#include "blockrunner/blocks/operator/VPBinaryOperator.h"

#include <cmath>
#include <limits>

namespace {

// Both texts read as numbers: compared as numbers; neither does: as texts;
// one does: no order, so false. NaN is ordered with nothing. A number is read
// without the trip through its text (see Operand::numeric), which is made
// only where both are compared as texts.
template <typename Compare>
bool ordered(const CVPOperatorBlock::Operand &o1, const CVPOperatorBlock::Operand &o2,
             bool nanIsFalse, Compare compare)
{
    bool ok1 = false, ok2 = false;
    const double a = o1.numeric(ok1);
    const double b = o2.numeric(ok2);
    // Equality passes false for nanIsFalse: two NaNs that read as numbers still differ under ==,
    // while operands that do not read as numbers go on to the comparison of their texts.
    if (nanIsFalse && (std::isnan(a) || std::isnan(b)))
        return false;
    // "10" and "9" compare as numbers, so 10 is the greater; as texts "10" would come first. With
    // "abc" against 5 only one side is a number, and greater, less and equal are all false.
    if (ok1 && ok2)
        return compare(a, b);
    if (!ok1 && !ok2)
        return compare(o1.text(), o2.text());
    return false;
}

// The truths of the comparisons and the logic: their value is that truth.
bool greater(const CVPOperatorBlock::Operand &a, const CVPOperatorBlock::Operand &b)
{
    return ordered(a, b, true, [](const auto &x, const auto &y) { return y < x; });
}

bool less(const CVPOperatorBlock::Operand &a, const CVPOperatorBlock::Operand &b)
{
    return ordered(a, b, true, [](const auto &x, const auto &y) { return x < y; });
}

// Texts compare case-sensitively.
bool equal(const CVPOperatorBlock::Operand &a, const CVPOperatorBlock::Operand &b)
{
    return ordered(a, b, false, [](const auto &x, const auto &y) { return x == y; });
}

// Both conditions are always evaluated (their reporters run before).
bool both(const CVPOperatorBlock::Operand &a, const CVPOperatorBlock::Operand &b)
{
    return a.truth() && b.truth();
}

bool either(const CVPOperatorBlock::Operand &a, const CVPOperatorBlock::Operand &b)
{
    return a.truth() || b.truth();
}

// Turns a truth function into one that answers a QVariant, so the value and truth columns of a row
// rest on the same comparison and cannot disagree.
template <bool (*truth)(const CVPOperatorBlock::Operand &, const CVPOperatorBlock::Operand &)>
QVariant truthValue(const CVPOperatorBlock::Operand &a, const CVPOperatorBlock::Operand &b)
{
    return QVariant(truth(a, b));
}

// The join's text.
QString joined(const CVPOperatorBlock::Operand &a, const CVPOperatorBlock::Operand &b)
{
    return a.text() + b.text();
}

} // namespace

const CVPBinaryOperator::Row &CVPBinaryOperator::row(Kind kind)
{
    using Q = CQuickArithmetic;
    // The rows must stand in the order of Kind, which is used as the index. The table is static,
    // so a row keeps its address and the quick methods can recognise an operator by comparing
    // addresses.
    static const Row rows[] = {
        {"operator_add", "NUM1", "NUM2", AsText, QuotedUnlessNumeric, "(%1 + %2)", PrimNumber, Q::Add,
         [](const Operand &a, const Operand &b, double &result) {
             // false where one operand reads as no number: the answer is then text.
             bool ok1 = false, ok2 = false;
             const double x = a.numeric(ok1);
             const double y = b.numeric(ok2);
             // NaN is tested before the flags, so a NaN operand makes the sum NaN even beside a
             // text. Otherwise "2" and "3" give 5, while "2" and "abc" return false and run()
             // takes the value function, which answers "2abc".
             if (std::isnan(x))
                 result = x;
             else if (std::isnan(y))
                 result = y;
             else if (ok1 && ok2)
                 result = x + y;
             else
                 return false;
             return true;
         },
         [](const Operand &a, const Operand &b) { return QVariant(QString(a.text() + b.text())); }},
        {"operator_subtract", "NUM1", "NUM2", AsNumber, Bare, "(%1 - %2)", PrimNumber, Q::Subtract,
         [](const Operand &a, const Operand &b, double &result) {
             // number() reports no failure, so this row has a numeric answer for any operands and
             // needs no value function.
             result = a.number() - b.number();
             return true;
         },
         nullptr},
        {"operator_multiply", "NUM1", "NUM2", AsNumber, Bare, "(%1 * %2)", PrimNumber, Q::Multiply,
         [](const Operand &a, const Operand &b, double &result) {
             result = a.number() * b.number();
             return true;
         },
         nullptr},
        // IEEE arithmetic: a division by zero gives an infinity or NaN.
        {"operator_divide", "NUM1", "NUM2", AsNumber, Bare, "(%1 / %2)", PrimNumber, Q::Divide,
         [](const Operand &a, const Operand &b, double &result) {
             result = a.number() / b.number();
             return true;
         },
         nullptr},
        // The remainder of the floored division, which takes the divisor's sign
        // (7 mod -3 is -2, -7 mod 3 is 2); a divisor of 0 gives NaN.
        {"operator_mod", "NUM1", "NUM2", AsNumber, Bare, "(%1 % %2)", PrimNumber, Q::Literal, nullptr,
         [](const Operand &a, const Operand &b) {
             const double x = a.number();
             const double y = b.number();
             double r = std::numeric_limits<double>::quiet_NaN();
             if (!std::isnan(x) && !std::isnan(y) && y != 0) {
                 // fmod takes the sign of the dividend, so a remainder whose sign differs from the
                 // divisor's is moved by one divisor: 7 and -3 give 1, then -2; -7 and 3 give -1,
                 // then 2.
                 r = std::fmod(x, y);
                 if (r != 0 && ((r < 0) != (y < 0)))
                     r += y;
                 // A zero remainder takes the divisor's sign too: 4.5 mod -1.5 answers -0.0. For
                 // whole operands the int answer drops that sign.
                 if (r == 0)
                     r = std::copysign(0.0, y);
             }
             // Whole operands in the int range give a whole answer.
             const bool whole = x == std::trunc(x) && y == std::trunc(y) &&
                                std::fabs(x) < 2147483648.0 && std::fabs(y) < 2147483648.0 &&
                                !std::isnan(r);
             // The remainder is smaller in size than the divisor, so the bounds on the operands
             // also keep the cast to int in range. 5 mod 0 has whole operands but a NaN remainder,
             // and stays a double.
             return whole ? QVariant(int(r)) : QVariant(r);
         }},
        {"operator_gt", "OPERAND1", "OPERAND2", AsText, QuotedUnlessNumeric, "(%1 > %2)", PrimText,
         Q::Literal, nullptr, truthValue<greater>, greater},
        {"operator_lt", "OPERAND1", "OPERAND2", AsText, QuotedUnlessNumeric, "(%1 < %2)", PrimText,
         Q::Literal, nullptr, truthValue<less>, less},
        {"operator_equals", "OPERAND1", "OPERAND2", AsText, QuotedUnlessNumeric, "(%1 == %2)", PrimText,
         Q::Literal, nullptr, truthValue<equal>, equal},
        {"operator_and", "OPERAND1", "OPERAND2", AsBoolean, Condition, "(%1 and %2)", PrimText,
         Q::Literal, nullptr, truthValue<both>, both},
        {"operator_or", "OPERAND1", "OPERAND2", AsBoolean, Condition, "(%1 or %2)", PrimText,
         Q::Literal, nullptr, truthValue<either>, either},
        {"operator_join", "STRING1", "STRING2", AsText, Quoted, "(%1 + %2)", PrimText, Q::Literal,
         nullptr, [](const Operand &a, const Operand &b) { return QVariant(joined(a, b)); }},
    };
    return rows[kind];
}

// The row has to be bound before the operands are built, since they take their names and their way
// of reading from it.
CVPBinaryOperator::CVPBinaryOperator(Kind kind, CBlockrunner *engine, QObject *parent)
    : CVPOperatorBlock(engine, parent)
    , m_row(row(kind))
    , m_first(QLatin1String(m_row.first), m_row.read)
    , m_second(QLatin1String(m_row.second), m_row.read)
{
    operands({&m_first, &m_second});
}

void CVPBinaryOperator::run(bool &done, bool &yield, bool &hasValue, QVariant &value,
                            const QString &trackGuid)
{
    if (skipIfInactive(done, yield, hasValue))
        return;
    if (!evaluateOperands(done, yield, hasValue, trackGuid))
        return;
    BlockStep step;
    double number = 0;
    // The number function goes first, and the value function answers when it declines, as for a
    // sum with a text operand. A row without a value function answers the number in either case.
    if (m_row.number && (m_row.number(m_first, m_second, number) || !m_row.value))
        step = BlockStep::answer(number);
    else
        step = BlockStep::answer(m_row.value(m_first, m_second));
    step.apply(done, yield, hasValue, value);
}

bool CVPBinaryOperator::quickTruth(bool &truth, int depth, int &runs, const QString &trackGuid)
{
    // Rows of a number answer it as run() would only through their number.
    if (m_row.number || !m_row.value || !quickOperands(depth, runs, trackGuid))
        return false;
    // Mod and join have no truth function, so their value is converted: 6 mod 3 answers 0, which
    // is false, and 7 mod 3 answers 1, which is true.
    truth = m_row.truth ? m_row.truth(m_first, m_second) : m_row.value(m_first, m_second).toBool();
    return true;
}

bool CVPBinaryOperator::quickNumber(double &number, bool &whole, int depth, int &runs,
                                    const QString &trackGuid)
{
    // As CVPOperatorBlock::quickNumber, the row read without virtual calls.
    if (m_row.number) {
        if (!quickOperands(depth, runs, trackGuid) || !m_row.number(m_first, m_second, number))
            return false;
        // Even 2 + 3 is not marked whole, because run() answers these rows with a double.
        whole = false;
        return true;
    }
    // Among the rows without a number function, only mod answers a number, so the others are
    // declined before their operands are evaluated.
    if (&m_row != &row(Mod) || !quickOperands(depth, runs, trackGuid))
        return false;
    const QVariant remainder = m_row.value(m_first, m_second);
    whole = remainder.userType() == QMetaType::Int; // its text is its digits
    number = whole ? remainder.toInt() : remainder.toDouble();
    return true;
}

// Add is left out because its answer depends on the operands: 2 and 3 add to the number 5, while
// their join is the text "23".
bool CVPBinaryOperator::quickText(QString &text, int depth, int &runs, const QString &trackGuid)
{
    // Only the join answers a text whatever its operands.
    if (&m_row != &row(Join) || !quickOperands(depth, runs, trackGuid))
        return false;
    text = joined(m_first, m_second);
    return true;
}

// Works on the operands as they stand and evaluates nothing, so they must already hold the values
// of this run. It returns false for a row without a number function and for a sum with a text
// operand, and result is then not an answer.
bool CVPBinaryOperator::compute(double &result) const
{
    return m_row.number && m_row.number(m_first, m_second, result);
}

// Tells only that the row has a number function. For add this is true even when compute() goes on
// to decline the operands at hand.
bool CVPBinaryOperator::computes() const
{
    return m_row.number != nullptr;
}

CQuickArithmetic::Kind CVPBinaryOperator::arithmetic() const
{
    return m_row.arithmetic;
}

QString CVPBinaryOperator::code(const QString &language)
{
    const QString pattern = QLatin1String(m_row.python);
    switch (m_row.text) {
    case Bare:
        return pythonExpression(language, pattern, {bare(m_first, language), bare(m_second, language)});
    case Quoted:
        return pythonExpression(language, pattern,
                                {quoted(m_first, language), quoted(m_second, language)});
    case Condition:
        return pythonExpression(language, pattern,
                                {condition(m_first, language), condition(m_second, language)});
    case QuotedUnlessNumeric:
        break;
    }
    // Both operands take the same form. 2 and 3 are written bare, while 5 and abc are both written
    // as quoted texts, because Python raises an error when it adds or orders a number and a
    // string.
    if (numericText(m_first, language) && numericText(m_second, language))
        return pythonExpression(language, pattern, {bare(m_first, language), bare(m_second, language)});
    return pythonExpression(language, pattern, {quoted(m_first, language), quoted(m_second, language)});
}

void CVPBinaryOperator::toScratch(QJsonObject &blocks)
{
    writeOperator(blocks, QLatin1String(m_row.opcode), m_row.primitive);
}

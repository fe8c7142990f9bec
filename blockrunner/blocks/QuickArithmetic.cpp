#include "blockrunner/blocks/QuickArithmetic.h"

#include "blockrunner/blocks/VPBaseBlock.h"
#include "blockrunner/blocks/VPInput.h"

#include <cmath>

bool CQuickArithmetic::build(CBlockrunner *engine, CVPBaseBlock *top)
{
    m_engine = engine;
    m_table = engine ? engine->blockTable() : 0;
    m_usable = false;
    m_nesting = 0;
    m_deepest = 0;
    m_open.clear();
    m_added = 0;
    m_steps.clear();
    m_nBlocks = 0;
    // The top block answers the tree's number: an operator (a variable alone
    // answers a whole number, which its callers read otherwise).
    const bool laid = engine && top && top->layOutArithmetic(*this) && m_open.size() == 1 &&
                      m_open.first().source == Below;
    m_open.clear();
    if (!laid)
        return false;
    m_usable = true;
    return true;
}

bool CQuickArithmetic::enter(CVPBaseBlock *block)
{
    // A tree deeper than this (or linked in a cycle) is left to the blocks,
    // and so is one with an inactive block, which answers no number (a block
    // is active or not for its life, and a new block makes a new table).
    if (!block || block->isInactive() || m_nesting >= kMaxNesting || m_nBlocks >= kMaxSteps)
        return false;
    m_deepest = std::max(m_deepest, m_nesting);
    ++m_nesting;
    ++m_nBlocks;
    return true;
}

bool CQuickArithmetic::addLiteral(double number, bool isNumber)
{
    if (m_added >= kMaxSteps)
        return false;
    ++m_added;
    Operand operand;
    operand.source = FromLiteral;
    operand.read = isNumber ? LiteralNumber : LiteralText;
    operand.number = number;
    m_open.append(operand);
    return true;
}

bool CQuickArithmetic::addVariable(CVPInput &name, CBlockVariables::Ref &ref)
{
    if (m_added >= kMaxSteps)
        return false;
    ++m_added;
    Operand operand;
    operand.source = FromVariable;
    operand.read = Whole;
    operand.name = &name;
    operand.ref = &ref;
    m_open.append(operand);
    return true;
}

bool CQuickArithmetic::addOperator(Kind kind)
{
    if (m_added >= kMaxSteps || m_open.size() < 2 || kind == Literal || kind == Variable)
        return false;
    ++m_added;
    Step step;
    step.b = m_open.last();
    m_open.removeLast();
    step.a = m_open.last();
    m_open.removeLast();
    switch (kind) {
    case Add:
        // A number's text reads back as the same number, -0 written "0"; a
        // text that is no number makes no sum.
        step.op = step.a.read == LiteralText || step.b.read == LiteralText ? SumOfText : Sum;
        step.biasA = step.a.read == Result ? 0.0 : -0.0;
        step.biasB = step.b.read == Result ? 0.0 : -0.0;
        break;
    case Subtract:
        step.op = Difference;
        break;
    case Multiply:
        step.op = Product;
        break;
    default:
        step.op = Quotient;
        break;
    }
    m_steps.append(step);
    m_open.append(Operand()); // its result
    return true;
}

bool CQuickArithmetic::take(const Operand &operand, double *&top, double &number)
{
    if (operand.source == Below) {
        number = *--top;
        return true;
    }
    if (operand.source == FromLiteral) {
        number = operand.number;
        return true;
    }
    // The name is the literal (a variable named by a reporter has no
    // operand); the reporter's own runs take it again before they read.
    return m_engine->variables().readWhole(*operand.ref, operand.name->literalText, number);
}

bool CQuickArithmetic::evaluate(double &number)
{
    // The tree's blocks are never on the run stack here: such a block's run
    // runs only the blocks of its own tree below it, and a tree laid out holds
    // no cycle and no block of another kind (the asking block among them).
    if (!m_usable || !m_engine->runs().quickRunsAllowed(m_nBlocks, m_deepest))
        return false;
    // The results not yet taken; `top` stands one past the last.
    double results[kMaxSteps];
    double *top = results;
    for (const Step *step = m_steps.constData(), *end = step + m_steps.size(); step != end;
         ++step) {
        // The second operand first: of two results, it is the later one.
        double a;
        double b;
        if (!take(step->b, top, b) || !take(step->a, top, a))
            return false;
        double result;
        switch (step->op) {
        case Sum: {
            const double x = a + step->biasA;
            const double y = b + step->biasB;
            result = x + y;
            // The sum of a NaN is that NaN (the first one).
            if (std::isnan(result))
                result = std::isnan(x) ? x : std::isnan(y) ? y : result;
            break;
        }
        case SumOfText: {
            // Only a NaN makes a sum with a text.
            const double x = a + step->biasA;
            const double y = b + step->biasB;
            if (std::isnan(x))
                result = x;
            else if (std::isnan(y))
                result = y;
            else
                return false;
            break;
        }
        case Difference:
            result = a - b;
            break;
        case Product:
            result = a * b;
            break;
        default:
            result = a / b;
            break;
        }
        *top++ = result;
    }
    m_engine->runs().spendQuickRuns(m_nBlocks);
    number = results[0];
    return true;
}

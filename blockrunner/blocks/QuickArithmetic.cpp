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
    m_stack = 0;
    m_maxStack = 0;
    m_steps.clear();
    m_blocks.clear();
    // The top block answers the tree's number: an operator (a variable alone
    // answers a whole number, which its callers read otherwise).
    if (!engine || !top || !top->layOutArithmetic(*this) || m_steps.isEmpty() ||
        m_steps.last().kind == Literal || m_steps.last().kind == Variable || m_stack != 1)
        return false;
    m_usable = true;
    return true;
}

bool CQuickArithmetic::enter(CVPBaseBlock *block)
{
    // A tree deeper than this (or linked in a cycle) is left to the blocks.
    if (!block || m_nesting >= kMaxNesting || m_blocks.size() >= kMaxSteps)
        return false;
    m_deepest = std::max(m_deepest, m_nesting);
    ++m_nesting;
    m_blocks.append(block);
    return true;
}

bool CQuickArithmetic::addLiteral(double number, bool isNumber)
{
    if (m_steps.size() >= kMaxSteps)
        return false;
    Step step;
    step.number = number;
    step.isNumber = isNumber;
    m_steps.append(step);
    m_maxStack = std::max(m_maxStack, ++m_stack);
    return true;
}

bool CQuickArithmetic::addVariable(CVPBaseBlock *block, CVPInput &name,
                                   CBlockrunner::VariableRef &ref)
{
    if (m_steps.size() >= kMaxSteps)
        return false;
    Step step;
    step.kind = Variable;
    step.block = block;
    step.name = &name;
    step.ref = &ref;
    m_steps.append(step);
    m_maxStack = std::max(m_maxStack, ++m_stack);
    return true;
}

bool CQuickArithmetic::addOperator(Kind kind, CVPBaseBlock *block)
{
    if (m_steps.size() >= kMaxSteps || m_stack < 2 || kind == Literal || kind == Variable)
        return false;
    Step step;
    step.kind = kind;
    step.block = block;
    m_steps.append(step);
    --m_stack;
    return true;
}

namespace {

// An operand as an operator reads it: a literal (as its number, and whether
// its text reads as one), a variable's whole number or an operator's number.
struct Value
{
    double number;
    bool literal;
    bool isNumber; // a literal's
    bool whole;

    // What the operator reads as the operand's number.
    double plain() const { return number; }
    // The operand's text read as a number: a number's text reads back as the
    // same number, -0 written "0".
    double numeric(bool &ok) const
    {
        if (literal) {
            ok = isNumber;
            return number;
        }
        ok = true;
        return whole || number != 0 ? number : 0.0;
    }
};

} // namespace

bool CQuickArithmetic::evaluate(double &number)
{
    if (!m_usable || !m_engine->quickRunsAllowed(m_blocks.constData(), m_blocks.size(), m_deepest))
        return false;
    Value stack[kMaxSteps];
    int top = 0;
    for (const Step &step : qAsConst(m_steps)) {
        if (step.kind == Literal) {
            stack[top++] = Value{step.number, true, step.isNumber, false};
            continue;
        }
        if (step.block->isInactive())
            return false;
        if (step.kind == Variable) {
            step.name->useLiteral();
            double value = 0;
            if (!m_engine->readWholeVariable(*step.ref, step.name->text, value))
                return false;
            stack[top++] = Value{value, false, false, true};
            continue;
        }
        const Value b = stack[--top];
        const Value a = stack[--top];
        double result = 0;
        switch (step.kind) {
        case Add: {
            bool ok1 = false, ok2 = false;
            const double x = a.numeric(ok1);
            const double y = b.numeric(ok2);
            if (std::isnan(x))
                result = x;
            else if (std::isnan(y))
                result = y;
            else if (ok1 && ok2)
                result = x + y;
            else
                return false; // a sum of text
            break;
        }
        case Subtract:
            result = a.plain() - b.plain();
            break;
        case Multiply:
            result = a.plain() * b.plain();
            break;
        case Divide:
            result = a.plain() / b.plain();
            break;
        case Literal:
        case Variable:
            return false;
        }
        stack[top++] = Value{result, false, false, false};
    }
    m_engine->spendQuickRuns(m_blocks.size());
    number = stack[0].number;
    return true;
}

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
    m_nBlocks = 0;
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
    if (m_steps.size() >= kMaxSteps)
        return false;
    Step step;
    step.number = number;
    step.read = isNumber ? LiteralNumber : LiteralText;
    m_steps.append(step);
    m_maxStack = std::max(m_maxStack, ++m_stack);
    return true;
}

bool CQuickArithmetic::addVariable(CVPInput &name, CBlockVariables::Ref &ref)
{
    if (m_steps.size() >= kMaxSteps)
        return false;
    Step step;
    step.kind = Variable;
    step.name = &name;
    step.ref = &ref;
    m_steps.append(step);
    m_maxStack = std::max(m_maxStack, ++m_stack);
    return true;
}

bool CQuickArithmetic::addOperator(Kind kind)
{
    if (m_steps.size() >= kMaxSteps || m_stack < 2 || kind == Literal || kind == Variable)
        return false;
    Step step;
    step.kind = kind;
    m_steps.append(step);
    --m_stack;
    return true;
}

bool CQuickArithmetic::evaluate(double &number)
{
    // The tree's blocks are never on the run stack here: such a block's run
    // runs only the blocks of its own tree below it, and a tree laid out holds
    // no cycle and no block of another kind (the asking block among them).
    if (!m_usable || !m_engine->runs().quickRunsAllowed(m_nBlocks, m_deepest))
        return false;
    // Each operand: its number, and how its text reads as a number; `value`
    // and `read` stand one past the top.
    double values[kMaxSteps];
    Read reads[kMaxSteps];
    double *value = values;
    Read *read = reads;
    CBlockVariables &variables = m_engine->variables();
    for (const Step *step = m_steps.constData(), *end = step + m_steps.size(); step != end;
         ++step) {
        switch (step->kind) {
        case Literal:
            *value++ = step->number;
            *read++ = step->read;
            continue;
        case Variable:
            // The name is the literal (a variable named by a reporter has no
            // step); the reporter's own runs take it again before they read.
            if (!variables.readWhole(*step->ref, step->name->literalText, *value))
                return false;
            ++value;
            *read++ = Whole;
            continue;
        case Add: {
            --value;
            --read;
            const double a = value[-1];
            const double b = value[0];
            // A number's text reads back as the same number, -0 written "0".
            const double x = read[-1] == Result && a == 0 ? 0.0 : a;
            const double y = read[0] == Result && b == 0 ? 0.0 : b;
            if (std::isnan(x))
                value[-1] = x;
            else if (std::isnan(y))
                value[-1] = y;
            else if (read[-1] != LiteralText && read[0] != LiteralText)
                value[-1] = x + y;
            else
                return false; // a sum of text
            break;
        }
        case Subtract:
            --value;
            --read;
            value[-1] -= value[0];
            break;
        case Multiply:
            --value;
            --read;
            value[-1] *= value[0];
            break;
        case Divide:
            --value;
            --read;
            value[-1] /= value[0];
            break;
        }
        read[-1] = Result;
    }
    m_engine->runs().spendQuickRuns(m_nBlocks);
    number = values[0];
    return true;
}

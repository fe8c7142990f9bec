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
    step.isNumber = isNumber;
    m_steps.append(step);
    m_maxStack = std::max(m_maxStack, ++m_stack);
    return true;
}

bool CQuickArithmetic::addVariable(CVPBaseBlock *block, CVPInput &name,
                                   CBlockVariables::Ref &ref)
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

bool CQuickArithmetic::evaluate(double &number)
{
    // The tree's blocks are never on the run stack here: such a block's run
    // runs only the blocks of its own tree below it, and a tree laid out holds
    // no cycle and no block of another kind (the asking block among them).
    if (!m_usable || !m_engine->runs().quickRunsAllowed(m_nBlocks, m_deepest))
        return false;
    // Each operand: its number, and how its text reads as a number.
    enum Read : char { Result, Whole, LiteralNumber, LiteralText };
    double values[kMaxSteps];
    Read reads[kMaxSteps];
    int top = 0;
    for (const Step &step : qAsConst(m_steps)) {
        switch (step.kind) {
        case Literal:
            values[top] = step.number;
            reads[top++] = step.isNumber ? LiteralNumber : LiteralText;
            continue;
        case Variable:
            // The name is the literal (a variable named by a reporter has no
            // step); the reporter's own runs take it again before they read.
            if (!m_engine->variables().readWhole(*step.ref, step.name->literalText, values[top]))
                return false;
            reads[top++] = Whole;
            continue;
        case Add: {
            --top;
            const double a = values[top - 1];
            const double b = values[top];
            // A number's text reads back as the same number, -0 written "0".
            const double x = reads[top - 1] == Result && a == 0 ? 0.0 : a;
            const double y = reads[top] == Result && b == 0 ? 0.0 : b;
            if (std::isnan(x))
                values[top - 1] = x;
            else if (std::isnan(y))
                values[top - 1] = y;
            else if (reads[top - 1] != LiteralText && reads[top] != LiteralText)
                values[top - 1] = x + y;
            else
                return false; // a sum of text
            break;
        }
        case Subtract:
        case Multiply:
        case Divide: {
            --top;
            const double a = values[top - 1];
            const double b = values[top];
            values[top - 1] = step.kind == Subtract ? a - b : (step.kind == Multiply ? a * b : a / b);
            break;
        }
        }
        reads[top - 1] = Result;
    }
    m_engine->runs().spendQuickRuns(m_nBlocks);
    number = values[0];
    return true;
}

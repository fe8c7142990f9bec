#pragma once

#include "blockrunner/core/Blockrunner.h"

#include <QVarLengthArray>

class CVPBaseBlock;
struct CVPInput;

// A reporter tree of the four arithmetic operators over literals and variables,
// laid out once as a list of its operators in evaluation order, each naming its
// two operands: the result of an operator before it, or straight its literal or
// its variable. It is evaluated without a run of any block and without
// variants, and gives what
// the blocks' own quick answers (CVPBaseBlock::quickNumber) give, with the same
// checks: a variable that holds no whole number, a sum of text, nesting past
// the engine's limit, a spent run budget or a block already running answer no
// number, and the caller runs the tree as usual. A tree with an inactive block
// is not laid out (its blocks answer no number either).
//
// The layout belongs to one block table of the engine: a program changed in
// any way makes a new table, and the next evaluation lays the tree out again.
class CQuickArithmetic
{
public:
    enum Kind { Literal, Variable, Add, Subtract, Multiply, Divide };

    // Lays out the tree of `top` for `engine`'s present block table; false
    // where some block of it has no step (the tree is then not evaluated here).
    bool build(CBlockrunner *engine, CVPBaseBlock *top);
    // Whether the layout belongs to the engine's present block table.
    bool current(const CBlockrunner *engine) const
    {
        return engine && m_engine == engine && m_table == engine->blockTable();
    }
    bool usable() const { return m_usable; }
    // The tree's number, its runs spent; false: no number (nothing is spent).
    bool evaluate(double &number);

    // Steps, added by the blocks of the tree while it is laid out
    // (CVPBaseBlock::layOutArithmetic). Each block between enter() and
    // leave() adds its operands' steps, then its own.
    bool enter(CVPBaseBlock *block);
    void leave() { --m_nesting; }
    bool addLiteral(double number, bool isNumber);
    bool addVariable(CVPInput &name, CBlockVariables::Ref &ref);
    bool addOperator(Kind kind);
    CBlockrunner *engine() const { return m_engine; }

private:
    // How an operand's text reads as a number: a result, a variable's whole
    // number, a literal that reads as a number or one that does not.
    enum Read : char { Result, Whole, LiteralNumber, LiteralText };
    // Where an operator's operand comes from: the results below (the top
    // one), its literal, or its variable.
    enum Source : char { Below, FromLiteral, FromVariable };
    struct Operand
    {
        Source source = Below;
        Read read = Result;
        double number = 0;        // a literal's
        CVPInput *name = nullptr; // a variable's name
        CBlockVariables::Ref *ref = nullptr;
    };
    // An operator with its operands, in evaluation order (an operator's
    // results before the operator that takes them).
    enum Op : char { Sum, SumOfText, Difference, Product, Quotient };
    struct Step
    {
        Op op = Sum;
        // A sum's operands are taken with these added: 0 makes a result's -0
        // the 0 its text reads back as, -0 leaves every number as it is.
        double biasA = -0.0;
        double biasB = -0.0;
        Operand a;
        Operand b;
    };
    static constexpr int kMaxSteps = 64;
    static constexpr int kMaxNesting = 16;

    // The number of operand `operand`, the results below standing one past
    // `top`; false where a variable holds no whole number.
    Q_ALWAYS_INLINE bool take(const Operand &operand, double *&top, double &number);

    CBlockrunner *m_engine = nullptr;
    quint64 m_table = 0;
    bool m_usable = false;
    int m_nesting = 0;
    int m_deepest = 0;
    // While laid out: the operands not yet taken by an operator, and how
    // many steps (operands and operators) were added.
    QVarLengthArray<Operand, 8> m_open;
    int m_added = 0;
    QVarLengthArray<Step, 4> m_steps;
    // The blocks of the tree: the runs its evaluation counts.
    int m_nBlocks = 0;
};

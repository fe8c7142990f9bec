#pragma once

#include "blockrunner/blocks/BlockStep.h"
#include "blockrunner/blocks/operator/VPOperatorBlock.h"

// An operator of two operands: arithmetic, comparison, logic and joining. The
// opcode's row in the family table gives everything a block of it does: its
// operands' names and reading, the value, the Python pattern and the Scratch
// primitive of its shadows. Each opcode keeps a class of its own (a thin
// subclass naming its row), which is what the factory makes.
class CVPBinaryOperator : public CVPOperatorBlock
{
    Q_OBJECT

public:
    enum Kind { Add, Subtract, Multiply, Divide, Mod, Greater, Less, Equals, And, Or, Join };

    void run(bool &done, bool &yield, bool &hasValue, QVariant &value,
             const QString &trackGuid) override;
    QString code(const QString &language) override;
    void toScratch(QJsonObject &blocks) override;

protected:
    CVPBinaryOperator(Kind kind, CBlockrunner *engine, QObject *parent);

    bool compute(double &result) const override;
    // The comparisons, the logic and the join: their value's truth, from
    // operands answered in place.
    bool quickTruth(bool &truth, int depth, int &runs, const QString &trackGuid) override;
    // The remainder: its number (whole where run() answers a whole number),
    // from operands answered in place; the others as every operator.
    bool quickNumber(double &number, bool &whole, int depth, int &runs,
                     const QString &trackGuid) override;
    // The join: its text, from operands answered in place.
    bool quickText(QString &text, int depth, int &runs, const QString &trackGuid) override;
    bool computes() const override;
    CQuickArithmetic::Kind arithmetic() const override;

private:
    // How an operand is written in the block's Python text.
    enum Text {
        Bare,            // as it stands
        Quoted,          // between quotes
        QuotedUnlessNumeric, // as it stands when both operands read as numbers
        Condition        // a condition ("False" without reporter)
    };
    struct Row
    {
        const char *opcode;
        const char *first;
        const char *second;
        Read read;
        Text text;
        const char *python;
        int primitive;
        CQuickArithmetic::Kind arithmetic;
        // The number the block answers, where its answer is one (null: never);
        // false where the operands give no number this time.
        bool (*number)(const Operand &, const Operand &, double &);
        // The block's answer where `number` gives none (null: `number` always does).
        QVariant (*value)(const Operand &, const Operand &);
        // The truth of `value`, where that is a truth value (null: not so).
        bool (*truth)(const Operand &, const Operand &) = nullptr;
    };
    static const Row &row(Kind kind);

    const Row &m_row;
    Operand m_first;
    Operand m_second;
};

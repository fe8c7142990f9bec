#pragma once

#include "blockrunner/blocks/BlockValue.h"
#include "blockrunner/blocks/QuickArithmetic.h"
#include "blockrunner/blocks/VPLibraryBlock.h"

#include <initializer_list>

// What the operator blocks share. An operator never sends a command and never
// waits: it evaluates its operands, computes and answers its value in the same
// tick. Operands are read as the variant's own conversions give them, so a
// value that reads as no number counts as 0, and a NaN stays NaN.
class CVPOperatorBlock : public CVPLibraryBlock
{
    Q_OBJECT

public:
    CVPOperatorBlock(CBlockrunner *engine, QObject *parent);

    void parseJsonObject(QJsonObject &block) override;
    bool quickNumber(double &number, bool &whole, int depth, int &runs,
                     const QString &trackGuid) override;
    bool layOutArithmetic(CQuickArithmetic &tree) override;

protected:
    enum Read {
        AsText,    // the literal as written
        AsNumber,  // the literal only when it reads as a number ("nan" and "inf" do)
        AsInteger, // the literal only when it reads as a whole number
        AsBoolean  // a reporter only
    };

public:
    // One operand: its input and what its reporter answered on this run.
    struct Operand
    {
        Operand(const QString &name, Read how);

        double number() const
        {
            if (!answered)
                return literalNumber;
            if (whole)
                return wholeNumber;
            if (isNumber)
                return answerNumber;
            if (isText)
                return BlockValue::textToDouble(answerText);
            return answerNumberOf();
        }
        // text().toDouble(&ok), without the trip through text where the
        // answer is a number or the literal.
        double numeric(bool &ok) const
        {
            if (!answered) {
                ok = literalIsNumber;
                return literalNumber;
            }
            if (whole) {
                ok = true;
                return wholeNumber;
            }
            if (isNumber) {
                // A number's text reads back as the same number; -0 is written "0".
                ok = true;
                return answerNumber == 0 ? 0.0 : answerNumber;
            }
            if (isText)
                return BlockValue::textToDouble(answerText, &ok);
            return answerNumericOf(ok);
        }
        double answerNumberOf() const;
        double answerNumericOf(bool &ok) const;
        QString text() const;
        int integer() const;
        bool truth() const;

        CVPInput input;
        Read read = AsText;
        int literalInteger = 0;
        double literalNumber = 0; // literalText.toDouble()
        bool literalIsNumber = false;
        bool answered = false;
        QVariant answer;
        // The reporter answered a whole number in place (`answer` stays empty).
        bool whole = false;
        double wholeNumber = 0;
        // The reporter answered a number in place: `answer` stays empty and
        // the operand reads as a variant holding that number would.
        bool isNumber = false;
        double answerNumber = 0;
        // The reporter answered a text in place: `answer` stays empty and the
        // operand reads as a variant holding that text would.
        bool isText = false;
        QString answerText;
        // Back to the literal.
        void clear()
        {
            answered = false;
            whole = false;
            isNumber = false;
            isText = false;
            if (answer.isValid())
                answer.clear();
        }
        // The answer as a variant (a number answered in place included).
        QVariant answerValue() const
        {
            return isNumber ? QVariant(answerNumber) : isText ? QVariant(answerText) : answer;
        }
    };

protected:

    void operands(std::initializer_list<Operand *> list);
    // The operands as evaluateOperands takes them, every reporter answering in
    // place (see quickNumber), with this block's run counted first; false
    // where one does not.
    bool quickOperands(int depth, int &runs, const QString &trackGuid);

    // Runs the operands' reporters in order. A reporter that is not done ends
    // the evaluation: done is false, yield and hasValue are the reporter's, and
    // the answer is false.
    bool evaluateOperands(bool &done, bool &yield, bool &hasValue, const QString &trackGuid);
    // A number answered in place becomes the operand's answer.
    static void takeNumber(Operand &operand, double number, bool whole)
    {
        operand.answered = true;
        operand.whole = whole;
        operand.isNumber = !whole;
        if (whole)
            operand.wholeNumber = number;
        else
            operand.answerNumber = number;
    }
    // A text answered in place likewise.
    static void takeText(Operand &operand)
    {
        operand.answered = true;
        operand.isText = true;
    }
    // The operand's reporter answering in place, as evaluateOperands would
    // take its answer: a variable's whole number or text, another reporter's
    // number or text. false where it does not (`runs` then as it was).
    static bool quickOperand(Operand &operand, CVPBaseBlock *reporter, int depth, int &runs,
                             const QString &trackGuid);
    static void answer(bool &done, bool &yield, bool &hasValue, QVariant &value,
                       const QVariant &result);
    // The block's answer from its evaluated operands, where that answer is a
    // number (the operators of arithmetic); false where it is not. Blocks
    // that never answer so keep the default, and quickNumber then asks no
    // operand.
    virtual bool compute(double &result) const;
    virtual bool computes() const { return false; }
    // The arithmetic step of a block that computes a number from two operands
    // (Literal: none).
    virtual CQuickArithmetic::Kind arithmetic() const { return CQuickArithmetic::Literal; }

    // Program text of an operand: its reporter's text when that is not empty,
    // else its literal; quoted or as it stands.
    PythonText::Slot bare(const Operand &operand, const QString &language) const;
    PythonText::Slot quoted(const Operand &operand, const QString &language) const;
    // A condition's text: "False" without reporter text.
    PythonText::Slot condition(const Operand &operand, const QString &language) const;
    // Whether the operand's text reads as a number, so that a comparison or an
    // addition can be written without quotes.
    bool numericText(const Operand &operand, const QString &language) const;

    // The block with each operand a shadow of `primitive` (booleans as [2, id])
    // and the fields given.
    void writeOperator(QJsonObject &blocks, const QString &opcode, int primitive,
                       const QJsonObject &fields = QJsonObject());

private:
    QVector<Operand *> m_operands;
};

/*
 * Carries an operator's operands from the parsed block to a value, to program text and to Scratch
 * JSON. Parsing settles each literal once; a run then clears the operand and lets its reporter's
 * answer take the literal's place. An answer comes either in place, as a plain number or text
 * beside an empty variant, or from a full run of the reporter, in the variant itself. The reading
 * methods must therefore look at the flags before they look at `answer`. Subclasses register their
 * operands in the constructor, and the later steps go through that list in its order.
 */
#include "blockrunner/blocks/operator/VPOperatorBlock.h"

#include "blockrunner/blocks/BlockValue.h"
#include "blockrunner/blocks/data/VPDataValue.h"
#include "blockrunner/core/Blockrunner.h"

#include <climits>

CVPOperatorBlock::Operand::Operand(const QString &name, Read how)
    : input(how == AsBoolean ? CVPInput::booleanInput(name) : CVPInput::textInput(name))
    , read(how)
{
}

double CVPOperatorBlock::Operand::answerNumberOf() const
{
    if (answer.userType() == QMetaType::QString)
        return BlockValue::textToDouble(*static_cast<const QString *>(answer.constData()));
    return answer.toDouble();
}

double CVPOperatorBlock::Operand::answerNumericOf(bool &ok) const
{
    switch (answer.userType()) {
    case QMetaType::Double: {
        // A number's text reads back as the same number; -0 is written "0".
        ok = true;
        const double d = answer.toDouble();
        return d == 0 ? 0.0 : d;
    }
    case QMetaType::QString:
        return BlockValue::textToDouble(*static_cast<const QString *>(answer.constData()), &ok);
    case QMetaType::Int:
        // A whole number's digits read back as that number (a length, an index).
        ok = true;
        return answer.toInt();
    default:
        return text().toDouble(&ok);
    }
}

QString CVPOperatorBlock::Operand::text() const
{
    // A whole number answered in place needs its own branch: answerValue() does not cover it and
    // would return the empty variant. integer() and truth() begin with the same test for that
    // reason.
    if (answered && whole)
        return CProgramValueStore::wholeNumberText(qint64(wholeNumber));
    if (answered && isText)
        return answerText;
    return answered ? answerValue().toString() : input.literalText;
}

int CVPOperatorBlock::Operand::integer() const
{
    // The range is checked before the cast, because converting a double outside the int range is
    // undefined. 3000000000 gives 0.
    if (answered && whole) // as its text reads: 0 beyond the int range
        return wholeNumber >= INT_MIN && wholeNumber <= INT_MAX ? int(wholeNumber) : 0;
    return answered ? answerValue().toInt() : literalInteger;
}

bool CVPOperatorBlock::Operand::truth() const
{
    if (answered && whole)
        return wholeNumber != 0;
    // Without an answer the truth is false; the literal is not consulted.
    return answered && answerValue().toBool();
}

CVPOperatorBlock::CVPOperatorBlock(CBlockrunner *engine, QObject *parent)
    : CVPLibraryBlock(engine, parent)
{
}

// Keeps pointers, not copies, so the operands must live as long as the block, as its own members
// do. The order given here is the order of evaluation, layout and export.
void CVPOperatorBlock::operands(std::initializer_list<Operand *> list)
{
    for (Operand *operand : list) {
        m_operands.append(operand);
        declare({&operand->input});
    }
}

void CVPOperatorBlock::parseJsonObject(QJsonObject &block)
{
    CVPLibraryBlock::parseJsonObject(block);
    for (Operand *operand : qAsConst(m_operands)) {
        CVPInput &in = operand->input;
        switch (operand->read) {
        case AsNumber: {
            bool ok = false;
            in.literalText.toDouble(&ok);
            if (!ok)
                in.literalText.clear();
            break;
        }
        // The whole number is taken from the raw input value, not from literalText. A raw "7"
        // gives 7 and the text "7"; "abc" gives 0 and an empty text.
        case AsInteger: {
            const QVariant raw = m_mapInputs.value(in.name).toMap().value(QStringLiteral("value"));
            bool ok = false;
            const int whole = raw.toInt(&ok);
            operand->literalInteger = ok ? whole : 0;
            in.literalText = ok ? raw.toString() : QString();
            break;
        }
        case AsText:
        case AsBoolean:
            break;
        }
        in.useLiteral();
        // Comes last, so that it reads the literal as narrowed above: "12" gives 12 and true, a
        // cleared text 0 and false. number() and numeric() then parse no literal during a run.
        operand->literalNumber = in.literalText.toDouble(&operand->literalIsNumber);
    }
}

// Asks for a number first and for a text only when that fails. A failed attempt may already have
// counted runs, so the count is put back before the next one: from 3, an attempt that reached 5
// and failed leaves the text attempt to start at 3 again. The operand is marked answered only on
// success; a text left behind by a failure is not read.
Q_ALWAYS_INLINE bool CVPOperatorBlock::quickOperand(Operand &operand, CVPBaseBlock *reporter, int depth, int &runs,
                                    const QString &trackGuid)
{
    const int before = runs;
    double value = 0;
    bool valueWhole = false;
    if (reporter->isVariableReporter()) {
        auto *variable = static_cast<CVPDataValue *>(reporter);
        if (variable->quickVariable(value, valueWhole, depth, runs)) {
            takeNumber(operand, value, valueWhole);
            return true;
        }
        runs = before;
        if (!variable->quickVariableText(operand.answerText, depth, runs)) {
            runs = before;
            return false;
        }
        takeText(operand);
        return true;
    }
    if (reporter->quickNumber(value, valueWhole, depth, runs, trackGuid)) {
        takeNumber(operand, value, valueWhole);
        return true;
    }
    runs = before;
    if (!reporter->quickText(operand.answerText, depth, runs, trackGuid)) {
        runs = before;
        return false;
    }
    takeText(operand);
    return true;
}

// Keeps no note of where it stopped: after a false return, the next call clears the operands and
// starts again from the first. Callers return at once on false, as the flags are already set for
// them.
bool CVPOperatorBlock::evaluateOperands(bool &done, bool &yield, bool &hasValue,
                                        const QString &trackGuid)
{
    for (Operand *operand : qAsConst(m_operands)) {
        operand->clear();
        if (!operand->input.hasReporter())
            continue;
        if (CVPBaseBlock *reporter = reporterOf(operand->input)) {
            // Counted from zero for each operand and spent only on success; otherwise the full run
            // below takes over.
            int runs = 0;
            if (quickOperand(*operand, reporter, 0, runs, trackGuid)) {
                m_pEngine->runs().spendQuickRuns(runs);
                continue;
            }
        }
        bool rDone = false, rYield = false, rHasValue = false;
        QVariant rValue;
        if (!runReporter(operand->input, rDone, rYield, rHasValue, rValue, trackGuid))
            continue; // no such block: the literal stays
        if (!rDone) {
            done = false;
            yield = rYield;
            hasValue = rHasValue;
            return false;
        }
        // A reporter that is done without a value leaves `answered` false, so the literal is used.
        if (rHasValue) {
            operand->answered = true;
            operand->answer.swap(rValue);
        }
    }
    return true;
}

bool CVPOperatorBlock::compute(double &result) const
{
    return false;
}

// computes() is asked first, so that an operator without a numeric answer runs none of its
// reporters. On false `runs` may stay raised; quickOperand() restores it.
bool CVPOperatorBlock::quickNumber(double &number, bool &whole, int depth, int &runs,
                                   const QString &trackGuid)
{
    if (!computes() || !quickOperands(depth, runs, trackGuid) || !compute(number))
        return false;
    // The result is passed on as a plain double even when it has no fraction: 2 + 3 is taken as a
    // number of 5, not as a whole number.
    whole = false;
    return true;
}

bool CVPOperatorBlock::quickOperands(int depth, int &runs, const QString &trackGuid)
{
    if (m_bDisabled || m_bUnavailable || !m_pEngine ||
        !m_pEngine->runs().quickRunAllowed(this, depth, runs))
        return false;
    ++runs; // this block's run comes before its reporters'
    // The operands as evaluateOperands takes them, every reporter answering in place.
    for (Operand *operand : qAsConst(m_operands)) {
        operand->clear();
        if (!operand->input.hasReporter())
            continue;
        CVPBaseBlock *reporter = reporterOf(operand->input);
        if (!reporter)
            continue; // no such block: the literal stays
        // Each nesting level adds one to the depth. When (a + b) + c is run, the inner addition is
        // asked at depth 0 and the reporters of a and b at depth 1.
        if (!quickOperand(*operand, reporter, depth + 1, runs, trackGuid))
            return false;
    }
    return true;
}


// Lays the expression out operands first, operator last: an addition of (1 + 2) and 3 gives 1, 2,
// +, 3, +. Nested reporters lay themselves out by the same call. One operand that cannot be laid
// out refuses the whole expression, with the tree then only partly filled.
bool CVPOperatorBlock::layOutArithmetic(CQuickArithmetic &tree)
{
    // The operands as quickNumber takes them: a reporter that names no block
    // leaves the literal.
    const CQuickArithmetic::Kind kind = arithmetic();
    // Literal doubles as "no arithmetic step" here. The block must also belong to the tree's
    // engine, and enter() may refuse it.
    if (kind == CQuickArithmetic::Literal || !computes() || m_operands.size() != 2 ||
        m_pEngine != tree.engine() || !tree.enter(this))
        return false;
    for (Operand *operand : qAsConst(m_operands)) {
        CVPBaseBlock *reporter = operand->input.hasReporter() ? reporterOf(operand->input) : nullptr;
        const bool laid = reporter ? reporter->layOutArithmetic(tree)
                                   : tree.addLiteral(operand->literalNumber, operand->literalIsNumber);
        if (!laid)
            return false;
    }
    tree.leave();
    return tree.addOperator(kind);
}

void CVPOperatorBlock::answer(bool &done, bool &yield, bool &hasValue, QVariant &value,
                              const QVariant &result)
{
    done = true;
    yield = false;
    hasValue = true;
    value = result;
}

PythonText::Slot CVPOperatorBlock::bare(const Operand &operand, const QString &language) const
{
    return pythonNumber(operand.input, language);
}

PythonText::Slot CVPOperatorBlock::quoted(const Operand &operand, const QString &language) const
{
    // A plugged reporter is written as its own expression, a literal as a string.
    QString code;
    if (reporterCode(operand.input.reporter, language, code) && !code.isEmpty())
        return PythonText::code(code);
    return PythonText::text(operand.input.literalText);
}

PythonText::Slot CVPOperatorBlock::condition(const Operand &operand, const QString &language) const
{
    QString code;
    if (reporterCode(operand.input.reporter, language, code) && !code.isEmpty())
        return PythonText::code(code);
    return PythonText::code(QStringLiteral("False"));
}

bool CVPOperatorBlock::numericText(const Operand &operand, const QString &language) const
{
    QString code;
    // A plugged reporter's expression stands for its value, whatever it is.
    if (reporterCode(operand.input.reporter, language, code) && !code.isEmpty())
        return true;
    // A reporter is plugged in but gave no text, so the literal does not decide, even if it is a
    // number.
    if (operand.input.hasReporter())
        return false;
    // A literal number is written as one: quoted it would be text to Python.
    bool ok = false;
    const double number = operand.input.literalText.toDouble(&ok);
    // Only finite numbers pass: 5 - 5 is 0, but inf - inf and nan - nan are NaN, which equals
    // nothing. Written bare, nan or inf would be a name to Python, not a number.
    return ok && number - number == 0;
}

void CVPOperatorBlock::writeOperator(QJsonObject &blocks, const QString &opcode, int primitive,
                                     const QJsonObject &fields)
{
    QJsonObject inputs;
    QStringList exported;
    for (const Operand *operand : qAsConst(m_operands)) {
        // `primitive` applies to text and number operands alone: a boolean has no literal to
        // shadow, and an integer operand takes PrimWhole. `exported` gathers over all operands
        // before writeBlock() receives it.
        if (operand->read == AsBoolean)
            writeBoolean(inputs, operand->input, exported);
        else
            writeInput(inputs, operand->input,
                       operand->read == AsInteger ? int(PrimWhole) : primitive, exported);
    }
    writeBlock(blocks, opcode, inputs, fields, exported);
}

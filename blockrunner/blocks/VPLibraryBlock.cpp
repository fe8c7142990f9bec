/*
 * Gives library blocks their shared work: reading inputs, evaluating them, sending commands, and
 * writing Python and Scratch JSON. A derived block registers its inputs with declare(),
 * parseJsonObject() fills them, and evaluate() brings each up to date before the block acts,
 * trying a quick answer in place before running the reporter. For Scratch, the write methods
 * collect an inputs object and a list of reporter ids, and writeBlock() comes last because it
 * stores the block and then exports those reporters and the next block. Without an engine nothing
 * is sent and just the block's own JSON is written.
 */
#include "blockrunner/blocks/VPLibraryBlock.h"

#include "blockrunner/blocks/BlockValue.h"
#include "blockrunner/blocks/ScratchColour.h"
#include "blockrunner/blocks/data/VPDataValue.h"
#include "blockrunner/core/Blockrunner.h"
#include "blockrunner/core/ParsedPrograms.h"

#include "framework/KVRootObject.h"

#include <QJsonArray>

CVPLibraryBlock::CVPLibraryBlock(CBlockrunner *engine, QObject *parent)
    : CVPBaseBlock(engine, parent)
{
}

void CVPLibraryBlock::parseJsonObject(QJsonObject &block)
{
    CVPBaseBlock::parseJsonObject(block);
    // The shared parsed form is preferred; failing that, the same inputs are read from this
    // block's own maps. Either way an input that was not declared is not filled here.
    if (const CParsedBlock *parsed = sharedEntries()) {
        for (CVPInput *input : qAsConst(m_inputs))
            input->parse(*parsed);
        return;
    }
    for (CVPInput *input : qAsConst(m_inputs))
        input->parse(m_mapInputs, m_mapFields);
}

const QString &CVPLibraryBlock::moduleName()
{
    static const QString name = QStringLiteral("Ferrow");
    return name;
}

bool CVPLibraryBlock::isPython(const QString &language)
{
    return language == QLatin1String("python");
}

// The pointers are kept, so the inputs must live as long as the block, as its own members do.
// Their order is the order in which evaluateAll() evaluates them.
void CVPLibraryBlock::declare(std::initializer_list<CVPInput *> inputs)
{
    for (CVPInput *input : inputs)
        m_inputs.append(input);
}

// Returns true once the input holds a value to use, be it an answer or the literal. False means
// the reporter has not finished: done, yield and hasValue are then set for the caller, which must
// return without acting. On true those three are left alone.
bool CVPLibraryBlock::evaluate(CVPInput &input, bool &done, bool &yield, bool &hasValue,
                               const QString &trackGuid)
{
    // The literal is taken only where it stays: an answer replaces all of
    // the input that the literal would have set (see CVPInput::takeAnswer).
    if (!input.hasReporter()) {
        input.useLiteral();
        return true;
    }
    // A value answered in place is taken as the run's value would be: a
    // variable's as its run reads it (a whole number is text to an input),
    // another reporter's number as the number.
    if (CVPBaseBlock *reporter = reporterOf(input)) {
        double number = 0;
        bool whole = false;
        int runs = 0;
        // The cast below relies on isVariableReporter() being true for CVPDataValue blocks alone.
        if (reporter->isVariableReporter()) {
            // A variable's text (a whole number's included) read in place; a
            // variable not found is left to the run.
            QString answer;
            if (static_cast<CVPDataValue *>(reporter)->quickVariableText(answer, 0, runs)) {
                // Quick runs are charged only once an answer is taken. An attempt that fails
                // charges nothing, since the ordinary run below then does the work.
                m_pEngine->runs().spendQuickRuns(runs);
                input.takeText(answer);
                return true;
            }
        } else if (reporter->quickNumber(number, whole, 0, runs, trackGuid)) {
            // A whole number whose text is its digits reads as that number to
            // a number or a condition, whether the run answers it as a
            // number or as its text; a text input is left to the run.
            if (!whole || input.kind == CVPInput::Number || input.kind == CVPInput::Boolean) {
                m_pEngine->runs().spendQuickRuns(runs);
                // A whole 5 arrives with its text known to be \"5\"; a number not marked whole,
                // such as 2.5, goes through takeAnswer(), which makes the text itself.
                if (whole)
                    input.takeWhole(number);
                else
                    input.takeAnswer(number);
                return true;
            }
        } else {
            // A reporter that answers a text.
            runs = 0;
            QString answer;
            if (reporter->quickText(answer, 0, runs, trackGuid)) {
                m_pEngine->runs().spendQuickRuns(runs);
                input.takeText(answer);
                return true;
            }
        }
    }
    // The reporter gets flags of its own, so that its finishing or having a value is not mistaken
    // for the block's.
    bool rDone = false, rYield = false, rHasValue = false;
    QVariant rValue;
    if (!runReporter(input, rDone, rYield, rHasValue, rValue, trackGuid)) {
        input.useLiteral(); // no such block: the literal stays
        return true;
    }
    // The input goes back to its literal, so no answer from an earlier run stays in it while the
    // reporter is unfinished.
    if (!rDone) {
        input.useLiteral();
        done = false;
        yield = rYield;
        hasValue = rHasValue;
        return false;
    }
    // A reporter that finished without giving a value counts as no answer, and the literal is
    // used.
    if (rHasValue)
        input.takeAnswer(rValue);
    else
        input.useLiteral();
    return true;
}

namespace {
// The track of a straight run: none.
const QString kNoTrack;
} // namespace

// Gets a reporter's number without running the reporter as a block. It tries the tree already laid
// out, then a newly built one, then quickNumber(). The input's own number, text and value are not
// touched; the answer is only in number. On false, number must not be used and the caller has to
// go through evaluate(), which also covers an input without a reporter.
Q_ALWAYS_INLINE bool CVPLibraryBlock::quickAnswerOn(CVPInput &input, double &number,
                                                   const QString &trackGuid)
{
    if (!input.hasReporter())
        return false;
    // A tree laid out for the present block table has the present reporter.
    if (m_pQuickTree && m_pQuickInput == &input && m_pQuickTree->current(m_pEngine) &&
        m_pQuickTree->usable())
        return m_pQuickTree->evaluate(number);
    CVPBaseBlock *reporter = reporterOf(input);
    if (!reporter)
        return false;
    // The reporter's tree as a list of steps, laid out again once the
    // program has changed.
    if (!m_pQuickTree)
        m_pQuickTree.reset(new CQuickArithmetic);
    // The block keeps one tree for all its inputs, so asking for a different input lays the tree
    // out again.
    if (m_pQuickInput != &input || !m_pQuickTree->current(m_pEngine)) {
        m_pQuickInput = &input;
        m_pQuickTree->build(m_pEngine, reporter);
    }
    if (m_pQuickTree->usable())
        return m_pQuickTree->evaluate(number);
    // The tree could not be used for this reporter, so the reporter is asked directly. Whether the
    // number is whole makes no difference here, as no text is made from it.
    bool whole = false;
    int runs = 0;
    if (!reporter->quickNumber(number, whole, 0, runs, trackGuid))
        return false;
    m_pEngine->runs().spendQuickRuns(runs);
    return true;
}

// For callers without a track; the reporter is given an empty track id.
bool CVPLibraryBlock::quickAnswerFound(CVPInput &input, double &number)
{
    return quickAnswerOn(input, number, kNoTrack);
}

bool CVPLibraryBlock::quickAnswerFound(CVPInput &input, double &number, const QString &trackGuid)
{
    return quickAnswerOn(input, number, trackGuid);
}

// Evaluates just the inputs named, in the order given, for a block that does not need all of them
// at once. It stops at the first unfinished one, leaving the later inputs as they were.
bool CVPLibraryBlock::evaluate(std::initializer_list<CVPInput *> inputs, bool &done, bool &yield,
                               bool &hasValue, const QString &trackGuid)
{
    for (CVPInput *input : inputs) {
        if (!evaluate(*input, done, yield, hasValue, trackGuid))
            return false;
    }
    return true;
}

// Stops at the first unfinished input. The next call starts again from the first, so evaluate() is
// asked once more for inputs that were already done.
bool CVPLibraryBlock::evaluateAll(bool &done, bool &yield, bool &hasValue,
                                  const QString &trackGuid)
{
    for (CVPInput *input : qAsConst(m_inputs)) {
        if (!evaluate(*input, done, yield, hasValue, trackGuid))
            return false;
    }
    return true;
}

void CVPLibraryBlock::send(const QString &command, const QVariantMap &keys)
{
    if (!m_pEngine)
        return;
    QVariantMap map = keys;
    // Inserted after the copy, so the command name replaces any \"command\" entry among the keys.
    // The pen block, for one, sends its colour under \"value\" beside this entry.
    map.insert(QStringLiteral("command"), command);
    m_pEngine->doSendCommand(map);
}

void CVPLibraryBlock::sendStop(const QString &command)
{
    send(command, {{QStringLiteral("STOP_EXEC"), true}});
}

CKVRootObject *CVPLibraryBlock::objectByGuid(const QString &guid) const
{
    if (!m_pEngine || guid.isEmpty())
        return nullptr;
    return m_pEngine->GetRootObjByGUID(guid);
}

// An unknown object and one with an empty name both give an empty string; found tells them apart,
// and may be null when the caller does not care.
QString CVPLibraryBlock::objectName(const QString &guid, bool *found) const
{
    CKVRootObject *object = objectByGuid(guid);
    if (found)
        *found = object != nullptr;
    return object ? object->getOtherParams(QStringLiteral("object_name")).toString() : QString();
}

// The result says whether the reporter's block exists, not whether it produced code: it can be
// true with code empty. pythonNumber() and pythonText() then fall back to the literal, while
// pythonMenu() keeps the empty code.
bool CVPLibraryBlock::reporterCode(const QString &reporterId, const QString &language,
                                   QString &code) const
{
    code.clear();
    if (!m_pEngine || reporterId.isEmpty() || !m_pEngine->getBlock(reporterId))
        return false;
    code = m_pEngine->walk().blockCode(reporterId, language);
    return true;
}

PythonText::Slot CVPLibraryBlock::pythonNumber(const CVPInput &input,
                                               const QString &language) const
{
    QString code;
    // The reporter's code goes in unquoted, so that it stands in the line as an expression.
    if (reporterCode(input.reporter, language, code) && !code.isEmpty())
        return PythonText::code(code);
    // The literal read as a number when it was taken, so it is a number's text.
    return PythonText::code(input.literalText.trimmed());
}

PythonText::Slot CVPLibraryBlock::pythonText(const CVPInput &input, const QString &language) const
{
    QString code;
    if (reporterCode(input.reporter, language, code) && !code.isEmpty())
        return PythonText::quoted(code);
    return PythonText::quoted(input.literalText);
}

// Returns a bare string and not a slot, so the caller chooses the form; the colour blocks wrap it
// with PythonText::quoted().
QString CVPLibraryBlock::pythonMenu(const CVPInput &input, const QString &language) const
{
    QString code;
    if (reporterCode(input.reporter, language, code))
        return code;
    return input.literalText;
}

// Puts the module name first, so a pattern's %1 is the module and args begin at %2. The pattern
// \"%1.pen_set_color('%2')\" with the literal red gives Ferrow.pen_set_color('red'). Languages
// other than Python get an empty string.
QString CVPLibraryBlock::pythonLine(const QString &language, const QString &pattern,
                                    const QVector<PythonText::Slot> &args) const
{
    if (!isPython(language))
        return QString();
    QVector<PythonText::Slot> all;
    all.reserve(args.size() + 1);
    all.append(PythonText::code(moduleName()));
    all += args;
    return PythonText::fill(pattern, all);
}

// Adds no module name, so here args begin at %1, unlike in pythonLine().
QString CVPLibraryBlock::pythonExpression(const QString &language, const QString &pattern,
                                          const QVector<PythonText::Slot> &args) const
{
    if (!isPython(language))
        return QString();
    return PythonText::fill(pattern, args);
}

void CVPLibraryBlock::writeColour(QJsonObject &inputs, const CVPInput &input,
                                  QStringList &exported)
{
    // Works on a copy, because the converted colour is meant for the export alone and the block's
    // own literal must stay as the program wrote it. The copy still carries the name and the
    // reporter id.
    CVPInput shadow = input;
    shadow.literalText = scratchColour(input.literalText);
    writeInput(inputs, shadow, PrimColour, exported);
}

void CVPLibraryBlock::writeColourBlock(QJsonObject &blocks, const QString &opcode,
                                       const CVPInput &colour)
{
    QJsonObject inputs;
    QStringList exported;
    writeColour(inputs, colour, exported);
    writeBlock(blocks, opcode, inputs, QJsonObject(), exported);
}

void CVPLibraryBlock::writeInput(QJsonObject &inputs, const CVPInput &in, int primitive,
                                 QStringList &exported)
{
    QJsonArray array;
    bool isBlock = false;
    input(array, in.reporter, isBlock);
    // The literal is written even when a reporter is plugged in, so it remains in the exported
    // slot beneath the reporter.
    array.append(QJsonArray{primitive, in.literalText});
    inputs.insert(in.name, array);
    if (isBlock)
        exported.append(in.reporter);
}

// Writes a dropdown as two parts: the input entry in this block, and a separate shadow block that
// holds the chosen text. The shadow goes into blocks at once under its own id, and that id, placed
// in the input's array, links the two.
void CVPLibraryBlock::writeMenu(QJsonObject &inputs, QJsonObject &blocks, const CVPInput &in,
                                const QString &menuOpcode, const QString &fieldName,
                                const QJsonValue &fieldText, QStringList &exported)
{
    QJsonArray array;
    bool isBlock = false;
    input(array, in.reporter, isBlock);
    const QString menuId =
        m_pEngine ? m_pEngine->generateGUID() : m_strGUID + QStringLiteral("-menu");
    array.append(menuId);
    inputs.insert(in.name, array);
    if (isBlock)
        exported.append(in.reporter);

    QJsonObject menu{{QStringLiteral("opcode"), menuOpcode},
                     {QStringLiteral("next"), QJsonValue()},
                     {QStringLiteral("parent"), m_strGUID},
                     {QStringLiteral("shadow"), true},
                     {QStringLiteral("topLevel"), false},
                     {QStringLiteral("inputs"), QJsonObject()}};
    if (in.hasReporter()) {
        // Covered by its reporter, the menu stands beside the block.
        menu.insert(QStringLiteral("parent"), QJsonValue());
        menu.insert(QStringLiteral("x"), m_nX);
        menu.insert(QStringLiteral("y"), m_nY);
    }
    // A null text becomes [null] and a name becomes [name, null], so a choice that could not be
    // resolved still leaves a field entry.
    const QJsonArray field = fieldText.isNull() ? QJsonArray{QJsonValue()}
                                                : QJsonArray{fieldText, QJsonValue()};
    menu.insert(QStringLiteral("fields"), QJsonObject{{fieldName, field}});
    blocks.insert(menuId, menu);
}

void CVPLibraryBlock::writeBoolean(QJsonObject &inputs, const CVPInput &in,
                                   QStringList &exported)
{
    // A condition slot has no literal to fall back on, so an empty one is left out of inputs
    // altogether.
    if (!in.hasReporter())
        return;
    // In Scratch's project format, 2 marks an input whose block has no shadow beneath it.
    inputs.insert(in.name, QJsonArray{2, in.reporter});
    if (m_pEngine && m_pEngine->getBlock(in.reporter))
        exported.append(in.reporter);
}

// Turns a menu's literal into the text Scratch shows. A special choice is kept as written, an
// object's id becomes the object's name, and anything else gives null, which writeMenu() can take
// as its field text.
QJsonValue CVPLibraryBlock::menuFieldText(const QString &literal, const QStringList &specials) const
{
    if (specials.contains(literal))
        return literal;
    bool found = false;
    const QString name = objectName(literal, &found);
    return found ? QJsonValue(name) : QJsonValue();
}

// Stores this block before exporting others, then goes on to its reporters and last to the block
// that follows, so one call carries the export down the rest of the stack. The reporters' ids must
// already be in exported, which the write methods see to.
void CVPLibraryBlock::writeBlock(QJsonObject &blocks, const QString &opcode,
                                 const QJsonObject &inputs, const QJsonObject &fields,
                                 const QStringList &exported)
{
    QJsonObject block;
    header(opcode, block);
    block.insert(QStringLiteral("inputs"), inputs);
    block.insert(QStringLiteral("fields"), fields);
    blocks.insert(m_strGUID, block);
    if (!m_pEngine)
        return;
    for (const QString &reporter : exported)
        m_pEngine->walk().exportBlock(reporter, blocks);
    m_pEngine->walk().exportBlock(m_strNextGUID, blocks);
}

#pragma once

#include "blockrunner/blocks/PythonText.h"
#include "blockrunner/blocks/QuickArithmetic.h"
#include "blockrunner/blocks/VPBaseBlock.h"
#include "blockrunner/blocks/VPInput.h"
#include "blockrunner/blocks/VPTimedRun.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QStringList>
#include <QVector>

#include <initializer_list>
#include <memory>

class CKVRootObject;

// What every library block shares: its inputs, read from the program and
// evaluated through their reporters, the command it hands its engine, and the
// writers of its program text and its Scratch block.
//
// A subclass declares its inputs (members of type CVPInput) in its constructor,
// in the order the block evaluates and exports them; parseJsonObject then reads
// them all.
class CVPLibraryBlock : public CVPBaseBlock
{
    Q_OBJECT

public:
    CVPLibraryBlock(CBlockrunner *engine, QObject *parent);

    void parseJsonObject(QJsonObject &block) override;

    // The module every program line calls, and the only language with text.
    static const QString &moduleName();
    static bool isPython(const QString &language);

protected:
    void declare(std::initializer_list<CVPInput *> inputs);
    const QVector<CVPInput *> &declaredInputs() const { return m_inputs; }

    // Evaluates the inputs in order through their reporters. A reporter that is
    // not done ends the evaluation: done is false, yield and hasValue are the
    // reporter's, and the answer is false (the block then does nothing this run
    // and evaluates every input again on its next run). A reporter id that names
    // no block, or a reporter done without a value, leaves the literal.
    bool evaluate(CVPInput &input, bool &done, bool &yield, bool &hasValue,
                  const QString &trackGuid);
    bool evaluate(std::initializer_list<CVPInput *> inputs, bool &done, bool &yield,
                  bool &hasValue, const QString &trackGuid);
    bool evaluateAll(bool &done, bool &yield, bool &hasValue, const QString &trackGuid);
    // One run of a command that acts at once: once every declared input is
    // evaluated, `act()` carries it out (done, yielding when `yieldAfter`).
    template <typename Act>
    void runCommandStep(bool &done, bool &yield, bool &hasValue, const QString &trackGuid,
                        bool yieldAfter, const Act &act)
    {
        if (skipIfInactive(done, yield, hasValue))
            return;
        if (!evaluateAll(done, yield, hasValue, trackGuid))
            return;
        act();
        done = true;
        yield = yieldAfter;
        hasValue = false;
    }
    // One run of a reporter that answers at once: once every declared input is
    // evaluated, `answer()` is its value (done, no yield).
    template <typename Answer>
    void runReporterStep(bool &done, bool &yield, bool &hasValue, QVariant &value,
                         const QString &trackGuid, const Answer &answer)
    {
        if (skipIfInactive(done, yield, hasValue))
            return;
        if (!evaluateAll(done, yield, hasValue, trackGuid))
            return;
        value = answer();
        done = true;
        yield = false;
        hasValue = true;
    }
    // One run of a block that plays the media object `media` names until it
    // ends (see CVPPolledRun::playUntilDone): the input is evaluated on every
    // run, so each run polls the object it names now; `start(guid)` starts it,
    // `over(guid)` tells when it has ended.
    template <typename Start, typename Over>
    void runPlayUntilDone(CVPPolledRun &playing, const CVPInput &media, bool &done, bool &yield,
                          bool &hasValue, QVariant &value, const QString &trackGuid,
                          const Start &start, const Over &over)
    {
        if (skipIfInactive(done, yield, hasValue))
            return;
        if (!evaluateAll(done, yield, hasValue, trackGuid))
            return;
        const QString guid = media.text;
        playing.playUntilDone(guid, [&] { start(guid); }, [&] { return over(guid); })
            .apply(done, yield, hasValue, value);
    }
    // The number the input's reporter answers in place (see
    // CVPBaseBlock::quickNumber), where evaluate would take just that number
    // (a whole number answered as its digits included: a set or a change by
    // it writes what its text would); the runs are then spent. The input itself is left as it was, so only a
    // block that reads nothing else of it on this run may use this.
    // Without a track (a straight run), reporters that read a track's
    // state, as arguments, answer nothing; with one, `trackGuid` is the
    // track the block runs on.
    // The tree laid out for the present block table answers at once.
    bool quickAnswer(CVPInput &input, double &number)
    {
        if (input.hasReporter() && m_pQuickInput == &input && m_pQuickTree->current(m_pEngine) &&
            m_pQuickTree->usable())
            return m_pQuickTree->evaluate(number);
        return quickAnswerFound(input, number);
    }
    bool quickAnswer(CVPInput &input, double &number, const QString &trackGuid)
    {
        if (input.hasReporter() && m_pQuickInput == &input && m_pQuickTree->current(m_pEngine) &&
            m_pQuickTree->usable())
            return m_pQuickTree->evaluate(number);
        return quickAnswerFound(input, number, trackGuid);
    }

    // Hands a command to the engine, which carries it out before this returns.
    void send(const QString &command, const QVariantMap &keys = QVariantMap());
    // The command that undoes a lasting effect when programs stop.
    void sendStop(const QString &command);

    // The page object of the block's page with that guid, or null.
    CKVRootObject *objectByGuid(const QString &guid) const;
    // Its "object_name"; *found tells whether such an object exists.
    QString objectName(const QString &guid, bool *found = nullptr) const;

    // --- program text --------------------------------------------------------------
    // Whether the id names a block, and that block's program text.
    bool reporterCode(const QString &reporterId, const QString &language, QString &code) const;
    // A number slot: the reporter's text when it has one, else the literal as
    // written (surrounding blanks dropped).
    PythonText::Slot pythonNumber(const CVPInput &input, const QString &language) const;
    // A slot between quotes: the reporter's text when it has one, else the
    // literal; escaped, so quotes, backslashes and line breaks stay inside.
    PythonText::Slot pythonText(const CVPInput &input, const QString &language) const;
    // A menu's text before its translation: the literal, or the text of an
    // existing reporter block even when that text is empty.
    QString pythonMenu(const CVPInput &input, const QString &language) const;
    // `pattern` with %1 the module and %2 ... the args; empty text for any
    // language but Python.
    QString pythonLine(const QString &language, const QString &pattern,
                       const QVector<PythonText::Slot> &args = {}) const;
    // An expression without the module: the args fill %1 on.
    QString pythonExpression(const QString &language, const QString &pattern,
                             const QVector<PythonText::Slot> &args) const;

    // --- Scratch export -------------------------------------------------------------
    // A number, text or colour input: [1, shadow] or [3, reporter, shadow], the
    // shadow [primitive, literal text]. A reporter block exported as a block
    // goes to `exported`.
    void writeInput(QJsonObject &inputs, const CVPInput &input, int primitive,
                    QStringList &exported);
    // A colour input, its literal written as a Scratch colour ("#rrggbb").
    void writeColour(QJsonObject &inputs, const CVPInput &input, QStringList &exported);
    // The Scratch block `opcode` whose one input is the colour `colour`.
    void writeColourBlock(QJsonObject &blocks, const QString &opcode, const CVPInput &colour);
    // A menu input: the shadow is a menu block of its own, `menuOpcode` with
    // the field `fieldName` holding `fieldText`.
    void writeMenu(QJsonObject &inputs, QJsonObject &blocks, const CVPInput &input,
                   const QString &menuOpcode, const QString &fieldName,
                   const QJsonValue &fieldText, QStringList &exported);
    // A boolean input, written only when it has a reporter: [2, reporter].
    void writeBoolean(QJsonObject &inputs, const CVPInput &input, QStringList &exported);
    // The field value of an object menu: a special literal as it is, an
    // object's guid as its name, a guid that names no object as none.
    QJsonValue menuFieldText(const QString &literal, const QStringList &specials) const;
    // Stores the block under its own id, then its reporters, then its next block.
    void writeBlock(QJsonObject &blocks, const QString &opcode, const QJsonObject &inputs,
                    const QJsonObject &fields, const QStringList &exported);

    // Primitive codes of Scratch inputs.
    enum Primitive {
        PrimNumber = 4,
        PrimPositive = 5,
        PrimWhole = 6,
        PrimInteger = 7,
        PrimAngle = 8,
        PrimColour = 9,
        PrimText = 10
    };

private:
    // quickAnswer where the input's tree is to be laid out again, or has none.
    bool quickAnswerFound(CVPInput &input, double &number);
    bool quickAnswerFound(CVPInput &input, double &number, const QString &trackGuid);
    // quickAnswer's work, for a track or none.
    bool quickAnswerOn(CVPInput &input, double &number, const QString &trackGuid);
    QVector<CVPInput *> m_inputs;
    // The arithmetic tree of the input quickAnswer last met, laid out for
    // the engine's present block table.
    // (made on first use: most blocks never ask).
    const CVPInput *m_pQuickInput = nullptr;
    std::unique_ptr<CQuickArithmetic> m_pQuickTree;
};

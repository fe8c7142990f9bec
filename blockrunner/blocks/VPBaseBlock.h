#pragma once

#include "blockrunner/blocks/VPInput.h"
#include "blockrunner/core/Blockrunner.h"
#include "blockrunner/core/SharedText.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QObject>
#include <QString>
#include <QTime>
#include <QVariant>
#include <QVariantMap>

class CQuickArithmetic;


// A link to a block by GUID text, found once while the engine's block table
// stays and the text is the same shared string (it holds the string, so an
// address seen again is the same unchanged text). For GUIDs a block follows
// again and again: its current branch block, a call's body, a reporter.
struct CBlockLink
{
    CVPBaseBlock *find(const CBlockrunner *engine, const QString &guid)
    {
        if (table != engine->blockTable() || !SharedText::sameString(seen, guid)) {
            block = engine->getBlock(guid);
            seen = guid;
            table = engine->blockTable();
        }
        return block;
    }
    // Holds `block` as the one `guid` names (found already, e.g. a block's
    // next block) in the engine's present block table.
    void hold(const CBlockrunner *engine, const QString &guid, CVPBaseBlock *found)
    {
        block = found;
        seen = guid;
        table = engine->blockTable();
    }

private:
    QString seen;
    CVPBaseBlock *block = nullptr;
    quint64 table = 0;
};

// One block of a program. The engine makes it through the block factory, reads
// it once with parseJsonObject and owns it in its block table; blocks find each
// other only by GUID through CBlockrunner::getBlock.
class CVPBaseBlock : public QObject
{
    Q_OBJECT

public:
    CVPBaseBlock(CBlockrunner *engine, QObject *parent);
    ~CVPBaseBlock() override;

    virtual void parseJsonObject(QJsonObject &block);
    // parseJsonObject of `block`; `parsed`, when given, is the same block's
    // shared parsed form, whose inputs and fields are taken as they stand.
    void readJson(QJsonObject &block, const CParsedBlock *parsed);
    // One step. done: finished; yield: the track's turn ends after this call;
    // hasValue/value: a reporter's result.
    virtual void run(bool &done, bool &yield, bool &hasValue, QVariant &value,
                     const QString &trackGuid);
    virtual void reset();
    // The run of a command that needs no step of its own: done at once, no
    // yield, no value, with exactly what run() would do. false, with nothing
    // done, where run() has to go its usual way this time. It runs no other
    // block: its inputs are answered in place (quickNumber and the like).
    // Loops run a body of such commands without stepping through it (see
    // ControlSupport).
    virtual bool runStraight() { return false; }
    // Whether runStraight may ever answer true (fixed for the block's life).
    bool straightCapable() const { return m_bStraightCapable; }
    virtual QString code(const QString &language);
    virtual bool usesTimer();
    virtual bool exportable();
    virtual void toScratch(QJsonObject &blocks);
    virtual void header(const QString &opcode, QJsonObject &block);
    virtual void input(QJsonArray &array, const QString &externGuid, bool &exportExtern);
    virtual void placeholder(QJsonObject &blocks);
    // Completes a disabled or unavailable block without effect; true = the
    // caller's run returns at once.
    bool skipIfInactive(bool &done, bool &yield, bool &hasValue)
    {
        if (!m_bDisabled && !m_bUnavailable)
            return false;
        done = true;
        yield = false;
        hasValue = false;
        return true;
    }
    // A reporter whose run would at once be done with a number, changing
    // nothing, may answer it here instead of a run: `whole` when the value is
    // a whole number whose text is its digits (a variable's), else the value
    // is the number itself. It stands `depth` levels below the present run;
    // `runs` counts the runs so answered (the caller spends them once the
    // answer stands). `trackGuid` is the track it would run on (empty where
    // the caller has none at hand). false: run it.
    virtual bool quickNumber(double &number, bool &whole, int depth, int &runs,
                             const QString &trackGuid);
    // The same for a condition: the truth (the variant's toBool) of the value
    // its run would at once answer, changing nothing; runs counted as above.
    virtual bool quickTruth(bool &truth, int depth, int &runs, const QString &trackGuid);
    // The same for a text: the characters of the text value (a string, never
    // a number) its run would at once answer; runs counted as above.
    virtual bool quickText(QString &text, int depth, int &runs, const QString &trackGuid);
    // Whether the block is a variable reporter (CVPDataValue), whose
    // quickNumber an operator asks without a virtual call.
    bool isVariableReporter() const { return m_bVariableReporter; }
    // Adds the block's steps, its operands' first, to an arithmetic tree being
    // laid out (see CQuickArithmetic); false where the block has none.
    virtual bool layOutArithmetic(CQuickArithmetic &tree);
    // Disabled or unavailable: a run completes without effect.
    bool isInactive() const { return m_bDisabled || m_bUnavailable; }
    virtual bool isDisabled();
    virtual bool isUnavailable();
    virtual void stop();

    void toScratchAsPlaceholder(QJsonObject &blocks);
    static QString variantToColorName(const QVariant &value);

    const QString &guid() const { return m_strGUID; }
    const QString &opcode() const { return m_strOpcode; }
    // Whether the opcode is one of a hat (CBlockScheduler::isHatOpcode), asked once.
    bool isHat() const { return m_bHat; }
    const QString &nextGuid() const { return m_strNextGUID; }
    // The block nextGuid() names, found once while the engine's block table
    // stays (null: none).
    CVPBaseBlock *nextBlock()
    {
        if (m_pEngine && m_nNextTable == m_pEngine->blockTable())
            return m_pNextBlock;
        return findNextBlock();
    }
    QString parentGuid() const { return m_strParentGUID; }
    bool isTopLevel() const { return m_bTopLevel; }
    QVariantMap triggerParams() const { return m_mapTriggerParams; }
    QVariantMap inputs() const { return m_mapInputs; }
    QVariantMap fields() const { return m_mapFields; }

protected:
    // While readJson runs on a block that holds the very maps of its shared
    // parsed form: that form, whose entries are read once for every engine
    // (see CParsedEntry). Null otherwise.
    const CParsedBlock *sharedEntries() const;
    // The "value" (the literal) or "extern" (the reporter's id) entry of
    // input `name` into `entry`: from the shared parsed form while readJson
    // runs on a block that holds it, else from the block's own inputs. False
    // when the input or the entry is missing.
    enum class InputEntry { Value, Extern };
    bool inputEntry(const QString &name, InputEntry key, QVariant &entry) const;
    // Runs the block of `guid` once with fresh flags, through the engine's depth
    // guard. false when no block answers (missing, or nesting too deep). A block
    // refused because the turn's runs are spent answers as one not done that
    // yields: its caller waits and evaluates it again in the next turn, instead
    // of taking the input's literal for its value.
    bool runSubBlock(const QString &guid, bool &done, bool &yield, bool &hasValue,
                     QVariant &value, const QString &trackGuid);
    // runSubBlock of the input's reporter, found once while the block table stays.
    bool runReporter(CVPInput &input, bool &done, bool &yield, bool &hasValue, QVariant &value,
                     const QString &trackGuid);
    // The input's reporter block, found once while the block table stays (null: none).
    CVPBaseBlock *reporterOf(CVPInput &input)
    {
        if (m_pEngine && input.reporterTable == m_pEngine->blockTable())
            return input.reporterBlock;
        return findReporter(input);
    }
    CVPBaseBlock *findReporter(CVPInput &input);
    // After a refused run: when the turn's runs are spent, sets done false and
    // yield true and answers true (the run is to be tried again next turn).
    bool waitForRuns(bool &done, bool &yield) const;

    QString m_strGUID;
    QString m_strOpcode;
    QString m_strParentGUID;
    QString m_strNextGUID;
    bool m_bTopLevel = false;
    QVariantMap m_mapInputs;
    QVariantMap m_mapFields;
    QVariantMap m_mapTriggerParams;
    CBlockrunner *m_pEngine = nullptr;
    QTime m_timeStart;
    qint32 m_nX = 0;
    qint32 m_nY = 0;
    bool m_bHasNote = false;
    qint32 m_nNoteX = 0;
    qint32 m_nNoteY = 0;
    qint32 m_nNoteWidth = 0;
    qint32 m_nNoteHeight = 0;
    bool m_bNoteMinimized = false;
    QString m_strNote;
    bool m_bDisabled = false;
    bool m_bUnavailable = false;
    bool m_bVariableReporter = false;
    bool m_bStraightCapable = false;

private:
    CVPBaseBlock *findNextBlock();
    friend class CBlockrunner;
    friend class CBlockRuns;
    // The block's run is on its engine's stack (a block never runs inside its own run).
    bool m_bRunOpen = false;
    bool m_bHat = false;
    const CParsedBlock *m_pParsed = nullptr; // only while readJson runs
    CVPBaseBlock *m_pNextBlock = nullptr;
    quint64 m_nNextTable = 0; // the block table m_pNextBlock was found in
};

bool CBlockRuns::runNested(CVPBaseBlock *block, bool &done, bool &yield, bool &hasValue,
                           QVariant &value, const QString &trackGuid)
{
    if (!block || m_depth >= kMaxNesting || m_budget <= 0 || isRunning(block))
        return false;
    --m_budget;
    ++m_depth;
    block->m_bRunOpen = true;
    block->run(done, yield, hasValue, value, trackGuid);
    block->m_bRunOpen = false;
    --m_depth;
    return true;
}

CVPBaseBlock *const *CBlockRuns::runStraightBlocks(CVPBaseBlock *const *at,
                                                   CVPBaseBlock *const *end,
                                                   quint64 stopsBefore, bool &moved)
{
    // A straight run runs no other block (it answers its inputs in place), so
    // nothing inside it asks whether the block itself is running: its run
    // is not marked.
    for (; at != end; ++at) {
        CVPBaseBlock *block = *at;
        if (m_budget <= 0 || isRunning(block))
            return at;
        --m_budget;
        if (!block->runStraight()) {
            ++m_budget; // nothing ran: the usual run spends it
            return at;
        }
        if (CBlockScheduler::stops() != stopsBefore) {
            moved = true;
            return at + 1;
        }
    }
    return end;
}

bool CBlockRuns::isRunning(const CVPBaseBlock *block)
{
    return block->m_bRunOpen;
}

bool CBlockRuns::quickRunAllowed(CVPBaseBlock *block, int depth, int runs) const
{
    return m_depth + depth < kMaxNesting && m_budget - runs > 0 && !isRunning(block);
}

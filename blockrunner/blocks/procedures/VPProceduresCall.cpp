/*
 * Runs a call of a custom block over as many turns as it needs. It finds the definition by
 * proccode, takes the argument values, enters a frame for the track in the engine's calls and then
 * runs the body block by block, with its place kept in m_strCurrent. m_bEntered and m_nFrame tell
 * whether a call is under way and which frame belongs to it; leave() drops that frame when the
 * body ends or is stopped. code() and toScratch() follow the definition's items where it is found,
 * else the call's own.
 */
#include "blockrunner/blocks/procedures/VPProceduresCall.h"

#include "blockrunner/blocks/BlockValue.h"
#include "blockrunner/blocks/PythonText.h"
#include "blockrunner/blocks/control/ControlSupport.h"
#include "blockrunner/blocks/procedures/VPProceduresDefinition.h"
#include "blockrunner/core/Blockrunner.h"
#include "blockrunner/core/TurnClock.h"

CVPProceduresCall::CVPProceduresCall(CBlockrunner *engine, QObject *parent)
    : CVPBaseBlock(engine, parent)
{
}

void CVPProceduresCall::parseJsonObject(QJsonObject &block)
{
    CVPBaseBlock::parseJsonObject(block);
    m_nDefinitionTable = 0; // the proccode may change
    if (block.contains(QLatin1String("proccode")))
        m_strProccode = block.value(QLatin1String("proccode")).toString();
    if (block.contains(QLatin1String("arguments")))
        m_items = ProcedureSupport::readItems(block.value(QLatin1String("arguments")).toArray());
    // The slots are rebuilt on each parse, even from a block that lists none, while a missing
    // proccode or item list above keeps the earlier one.
    m_slots.clear();
    m_argumentIds.clear();
    const QJsonArray arguments = block.value(QLatin1String("inputs"))
                                     .toObject()
                                     .value(QLatin1String("arguments"))
                                     .toArray();
    for (const QJsonValue &element : arguments) {
        const QJsonObject object = element.toObject();
        Slot slot;
        slot.argumentId = object.value(QLatin1String("argumentid")).toString();
        slot.blockId = object.value(QLatin1String("blockid")).toString();
        slot.value = object.value(QLatin1String("value")).toString();
        // Both lists are filled together, so an id and its slot share one position. enterCall()
        // relies on this when it passes the ids along with values taken in slot order.
        if (!slot.argumentId.isEmpty()) {
            m_slots.append(slot);
            m_argumentIds.append(slot.argumentId);
        }
    }
    if (m_pEngine)
        m_argumentIds = m_pEngine->calls().sharedIds(m_argumentIds);
}

// Remembers the definition together with the block table it was found in. A proccode that finds no
// block is looked up again each time, so a definition added later is noticed; one that finds a
// block of another class is remembered as null.
CVPProceduresDefinition *CVPProceduresCall::definition() const
{
    if (!m_pEngine || m_strProccode.isEmpty())
        return nullptr;
    // In the block table it was found in, the proccode names the same block.
    if (m_pDefinitionFrom && m_nDefinitionTable == m_pEngine->blockTable())
        return m_pDefinition;
    // Cast again only for another block or another block table (a block of
    // another table may stand where a deleted one stood).
    CVPBaseBlock *found = m_definitionLink.find(m_pEngine, m_strProccode);
    if (found != m_pDefinitionFrom || m_nDefinitionTable != m_pEngine->blockTable()) {
        m_pDefinitionFrom = found;
        m_nDefinitionTable = m_pEngine->blockTable();
        m_pDefinition = qobject_cast<CVPProceduresDefinition *>(found);
    }
    return m_pDefinition;
}

// Needs an engine, which is not tested here: run() returns earlier when there is none.
bool CVPProceduresCall::calledNoRefresh() const
{
    // The definition is looked for again only where the block table changed.
    if (m_nDefinitionTable == m_pEngine->blockTable() && m_pDefinitionFrom)
        return m_pDefinition && m_pDefinition->noRefresh();
    CVPProceduresDefinition *called = definition();
    return called && called->noRefresh();
}

// The definition's list comes first, so that the call's function name and argument order match the
// function the definition gives.
QVector<ProcedureSupport::Item> CVPProceduresCall::calledItems() const
{
    CVPProceduresDefinition *called = definition();
    return called ? called->items() : m_items;
}

// Null means the call has no slot for this argument. The pointer leads into m_slots and holds only
// until the next parse.
const CVPProceduresCall::Slot *CVPProceduresCall::slotOf(const QString &argumentId) const
{
    for (const Slot &slot : m_slots) {
        if (slot.argumentId == argumentId)
            return &slot;
    }
    return nullptr;
}

// Appends one value per slot, in slot order. False means that a reporter is not ready or the
// turn's runs are spent: enterCall() then drops the values, and the next run() starts again at the
// first slot, so reporters that had answered are asked again.
bool CVPProceduresCall::takeArguments(const QString &trackGuid, QVector<QVariant> &values,
                                      bool &yield)
{
    if (values.capacity() < m_slots.size())
        values.reserve(m_slots.size());
    for (Slot &slot : m_slots) {
        CVPBaseBlock *reporter =
            slot.blockId.isEmpty() ? nullptr : slot.reporter.find(m_pEngine, slot.blockId);
        // A number answered in place is the value its run would give.
        double number = 0;
        bool whole = false;
        int runs = 0;
        // An answer marked whole is not used here; the reporter is then run below for its value.
        if (reporter && reporter->quickNumber(number, whole, 0, runs, trackGuid) && !whole) {
            m_pEngine->runs().spendQuickRuns(runs);
            values.append(number);
            continue;
        }
        // The typed text stands unless the reporter gives a value. It also stays when the reporter
        // finishes without one, or cannot be run although runs are left.
        QVariant value = slot.value;
        if (reporter) {
            bool rDone = false, rYield = false, rHasValue = false;
            QVariant rValue;
            if (m_pEngine->runs().runNested(reporter, rDone, rYield, rHasValue, rValue, trackGuid)) {
                // A reporter that is not done holds up the whole call, and its own yield is passed
                // on.
                if (!rDone) {
                    yield = rYield;
                    return false;
                }
                if (rHasValue)
                    value = rValue;
            } else if (m_pEngine->runs().budgetSpent()) {
                yield = true; // the turn's runs are spent: the call is made next turn
                return false;
            }
        }
        values.append(value);
    }
    return true;
}

// Drops the frame of the call under way and forgets it, so that calling this twice does no harm to
// another call's frame.
void CVPProceduresCall::leave(const QString &trackGuid)
{
    if (m_bEntered && m_pEngine)
        m_pEngine->calls().leave(trackGuid, m_nFrame);
    m_bEntered = false;
    m_nFrame = 0;
    // m_strCurrent keeps its text: the next call mostly begins at the same
    // block, and enter() then finds the string in place.
}

// Kept out of run(), which mostly resumes a call under way.
Q_NEVER_INLINE bool CVPProceduresCall::enterCall(const QString &trackGuid, bool &done, bool &yield)
{
    // False makes run() return at once with the outputs as they stand: done for an undefined
    // block, not done for arguments that are not ready, and a yield where the track was finished.
    CBlockCalls &calls = m_pEngine->calls();
    CVPProceduresDefinition *called = definition();
    if (!called)
        return false; // a call of a block that is not defined does nothing
    QVector<QVariant> values = calls.spareValues(trackGuid);
    // The arguments are read before the new frame is entered, so that reporters among them still
    // see the arguments of the calling custom block. A block that calls itself with its own
    // argument plus one depends on this order.
    if (!takeArguments(trackGuid, values, yield)) {
        done = false;
        return false;
    }
    // Endless recursion finishes the track here instead of adding frames without limit. With
    // kMaxCallDepth frames on the track, the next call is refused.
    if (calls.depth(trackGuid) >= CBlockrunner::kMaxCallDepth) {
        m_pEngine->finishTrack(trackGuid, QStringLiteral("custom blocks call each other more "
                                                         "than %1 deep")
                                              .arg(CBlockrunner::kMaxCallDepth));
        yield = true;
        return false;
    }
    // enter() is given m_strCurrent to hold the body's first block, where run() then begins. The
    // values are moved away and must not be read after this.
    const quint64 frame =
        calls.enter(trackGuid, called, m_argumentIds, std::move(values), m_strCurrent);
    // 0 means that no frame was made, and leave() and reset() use it for the same state.
    if (frame == 0) {
        m_pEngine->finishTrack(trackGuid, QStringLiteral("no room for the custom block's call"));
        yield = true;
        return false;
    }
    // The count of drops and the track are stored with the frame: as long as both stay the same,
    // run() takes the frame as present without a search.
    m_bEntered = true;
    m_nFrame = frame;
    m_nEnteredDrops = calls.drops();
    SharedText::assignText(m_strEnteredTrack, trackGuid);
    return true;
}

// The rare turns of run() are kept out of it, which mostly resumes a call under way.
Q_NEVER_INLINE void CVPProceduresCall::findFrame(const QString &trackGuid)
{
    // If the frame is still there, the fresh count and track let the next run() pass without a
    // search. If it is gone there is nothing to drop, so the call is forgotten without leave(),
    // and run() enters it anew.
    const CBlockCalls &calls = m_pEngine->calls();
    if (calls.hasFrame(trackGuid, m_nFrame, &m_nFrameAt)) {
        m_nEnteredDrops = calls.drops();
        SharedText::assignText(m_strEnteredTrack, trackGuid);
    } else {
        m_bEntered = false;
        m_strCurrent.clear();
    }
}

Q_NEVER_INLINE bool CVPProceduresCall::notRun(const QString &trackGuid, bool noRefresh,
                                              TurnClock &clock, bool &done, bool &yield)
{
    // True tells run() to try the same block again, false to return. The order of the tests
    // matters: a refusal with the runs spent is only a pause, while one with runs left means too
    // deep a nesting and finishes the track.
    if (m_pEngine->runs().budgetSpent() && noRefresh && !clock.spent(CBlockrunner::turnMs())) {
        // The runs are spent but not the turn's time: a body without
        // screen refresh runs on with a fresh count of runs.
        m_pEngine->runs().beginTurn();
        return true;
    }
    if (m_pEngine->runs().budgetSpent()) {
        done = false; // the turn's runs are spent: on in the next tick
        yield = true;
        return false;
    }
    m_pEngine->finishTrack(trackGuid, QStringLiteral("custom block nested too deep"));
    leave(trackGuid);
    yield = true;
    return false;
}

Q_NEVER_INLINE void CVPProceduresCall::takeStop(const QString &trackGuid, bool &yield)
{
    // "stop this script" in the body returns from this call only.
    const bool returned = m_pEngine->calls().takeReturn(trackGuid, m_nFrame);
    // The return has to be taken before this, because leave() sets m_nFrame to 0.
    leave(trackGuid);
    // After a return the calling script goes on without a yield; where the track itself was
    // stopped, the call yields.
    yield = !returned;
}

// Begins the call or resumes it, and runs as much of the body as the turn allows. With done false
// the next run() goes on where this one left off, either at the arguments or at m_strCurrent.
void CVPProceduresCall::run(bool &done, bool &yield, bool &hasValue, QVariant &value,
                            const QString &trackGuid)
{
    if (skipIfInactive(done, yield, hasValue))
        return;
    // These are the outputs of a call that has ended or does nothing; the paths that pause set
    // done back to false.
    hasValue = false;
    done = true;
    yield = false;
    if (!m_pEngine)
        return;
    // A call whose track was stopped or started again begins afresh. Its
    // frame is looked for only where frames were dropped since it entered or
    // another track runs it.
    const CBlockCalls &calls = m_pEngine->calls();
    if (m_bEntered && (m_nEnteredDrops != calls.drops() ||
                       !SharedText::sameString(m_strEnteredTrack, trackGuid)))
        findFrame(trackGuid);
    if (!m_bEntered && !enterCall(trackGuid, done, yield))
        return;
    // Read once here, so that the blocks run in this pass are treated alike.
    const bool noRefresh = calledNoRefresh();
    TurnClock clock;
    for (;;) {
        CVPBaseBlock *sub = m_currentLink.find(m_pEngine, m_strCurrent);
        if (!sub) {
            leave(trackGuid); // the body ends, at its last block or a missing one
            return;
        }
        bool subDone = false, subYield = false, subHasValue = false;
        bool ran;
        {
            // The braces end the life of this object right after the nested run, before the
            // outcome is handled.
            const CBlockRuns::NoRefresh body(m_pEngine->runs(), noRefresh);
            ran = m_pEngine->runs().runNested(sub, subDone, subYield, subHasValue, m_subValue,
                                              trackGuid);
        }
        if (m_subValue.isValid())
            m_subValue = QVariant(); // every run starts from an empty value
        // A refused block has not moved m_strCurrent, so both the retry and a later turn begin at
        // this same block.
        if (!ran) {
            if (notRun(trackGuid, noRefresh, clock, done, yield))
                continue;
            return;
        }
        // This is tested before subDone, so that a stop within the body ends the call before a
        // next block is chosen.
        if (m_pEngine->checkTrackIfFinish(trackGuid)) {
            takeStop(trackGuid, yield);
            return;
        }
        // A block that is not done keeps its place and is run again, by this loop or in a later
        // turn.
        if (subDone) {
            const QString &next = sub->nextGuid();
            if (next.isEmpty()) {
                leave(trackGuid);
                // The last block's yield is passed on only with screen refresh; the call counts as
                // done either way.
                yield = subYield && !noRefresh;
                return;
            }
            SharedText::assignText(m_strCurrent, next);
            // The link has to change along with m_strCurrent, as the next pass looks up both
            // together.
            m_currentLink.hold(m_pEngine, m_strCurrent, sub->nextBlock());
        }
        // Without screen refresh the body runs on through its yields, bounded
        // by the turn's time; otherwise it gives the turn back where it yields.
        if ((subYield && !noRefresh) || clock.spent(CBlockrunner::turnMs())) {
            // The frame stays entered during the pause. m_strCurrent already names the following
            // block if this one was done, else still this one.
            done = false;
            yield = true;
            return;
        }
    }
}

// Forgets the call without dropping its frame, unlike leave(), and clears the place in the body
// too.
void CVPProceduresCall::reset()
{
    m_bEntered = false;
    m_nFrame = 0;
    m_strCurrent.clear();
}

// The answer comes from the body, which starts at the block after the definition. A call without a
// definition uses no timer.
bool CVPProceduresCall::usesTimer()
{
    CVPProceduresDefinition *called = definition();
    return called && ControlSupport::chainUsesTimer(m_pEngine, called->nextGuid());
}

QString CVPProceduresCall::code(const QString &language)
{
    if (language != QLatin1String("python"))
        return QString();
    const QVector<ProcedureSupport::Item> items = calledItems();
    QStringList arguments;
    for (const ProcedureSupport::Item &item : items) {
        if (item.label)
            continue;
        // Slots are matched by id and not by position, because the items may come from the
        // definition and differ in order or number from the call's slots.
        const Slot *slot = slotOf(item.argumentId);
        const QString plugged = slot && m_pEngine && !slot->blockId.isEmpty()
                                    ? m_pEngine->walk().blockCode(slot->blockId, language)
                                    : QString();
        // A plugged block that gives no code falls through to the typed value, so the argument is
        // not left out.
        if (!plugged.isEmpty()) {
            arguments.append(plugged);
            continue;
        }
        // The default serves only where the call has no slot for the argument; a slot with an
        // empty text passes that empty text.
        const QString typed = slot ? slot->value : item.defaultValue;
        if (item.boolean) {
            arguments.append(BlockValue::toBool(typed) ? QStringLiteral("True")
                                                       : QStringLiteral("False"));
            continue;
        }
        bool isNumber = false;
        const double number = BlockValue::toNumber(typed, &isNumber);
        // Blank text is ruled out separately, whatever toNumber() reports for it, and is printed
        // as text. "12" comes out as a number and "abc" as text.
        if (isNumber && !typed.trimmed().isEmpty())
            arguments.append(PythonText::formatNumber(number));
        else
            arguments.append(PythonText::fill(QStringLiteral("%1"), {PythonText::text(typed)}));
    }
    return QStringLiteral("%1(%2)").arg(ProcedureSupport::functionName(items),
                                       arguments.join(QStringLiteral(", ")));
}

void CVPProceduresCall::toScratch(QJsonObject &blocks)
{
    const QVector<ProcedureSupport::Item> items = calledItems();
    CVPProceduresDefinition *called = definition();
    QJsonObject block;
    header(QStringLiteral("procedures_call"), block);
    QJsonObject inputs;
    QStringList exported;
    for (const ProcedureSupport::Item &item : items) {
        if (item.label)
            continue;
        const Slot *slot = slotOf(item.argumentId);
        const QString plugged = slot ? slot->blockId : QString();
        if (item.boolean) {
            // A boolean argument has no typed text to fall back on, so an input is written only
            // for a plugged block that the engine knows.
            if (!plugged.isEmpty() && m_pEngine && m_pEngine->getBlock(plugged)) {
                inputs.insert(item.argumentId, QJsonArray{2, plugged});
                exported << plugged;
            }
            continue;
        }
        QJsonArray input;
        bool exportPlugged = false;
        CVPBaseBlock::input(input, plugged, exportPlugged);
        // The typed text is added even where a block is plugged in, so the slot keeps its own
        // value in the export.
        input.append(QJsonArray{10, slot ? slot->value : item.defaultValue});
        inputs.insert(item.argumentId, input);
        if (exportPlugged)
            exported << plugged;
    }
    block.insert(QStringLiteral("inputs"), inputs);
    block.insert(QStringLiteral("fields"), QJsonObject());
    // The proccode and the ids come from the same items as the inputs, which lets Scratch match
    // each input to its argument. warp is a text and not a JSON boolean, and is "false" where no
    // definition is found.
    block.insert(QStringLiteral("mutation"),
                 QJsonObject{{QStringLiteral("tagName"), QStringLiteral("mutation")},
                             {QStringLiteral("children"), QJsonArray()},
                             {QStringLiteral("proccode"), ProcedureSupport::proccode(items)},
                             {QStringLiteral("argumentids"),
                              ProcedureSupport::argumentList(items, &ProcedureSupport::Item::argumentId)},
                             {QStringLiteral("warp"), called && called->noRefresh()
                                                          ? QStringLiteral("true")
                                                          : QStringLiteral("false")}});
    blocks.insert(m_strGUID, block);
    // Plugged blocks follow the block that refers to them, and the last call carries the export on
    // to the next block of the script.
    for (const QString &guid : qAsConst(exported))
        ControlSupport::exportBlock(m_pEngine, guid, blocks);
    ControlSupport::exportBlock(m_pEngine, m_strNextGUID, blocks);
}

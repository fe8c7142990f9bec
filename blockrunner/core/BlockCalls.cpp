// Custom blocks: the frames of calls under way and the bodies they run in.

#include "blockrunner/core/BlockCalls.h"

#include "blockrunner/core/Blockrunner.h"
#include "blockrunner/core/ParsedPrograms.h"

#include "blockrunner/blocks/VPBaseBlock.h"

#include <QDebug>
#include <QJsonArray>
#include <QJsonObject>
#include <QSet>

#include <algorithm>

namespace {

// How many emptied values lists are kept for calls to come.
constexpr int kSpareValues = 64;

// The GUID a block has in copy `copy` of a body.
QString bodyCopyGuid(const QString &guid, int copy)
{
    // Block abc becomes abc~2 in copy 2. Copy 0 is the definition's own blocks, which keep their
    // GUIDs.
    return guid + QLatin1Char('~') + QString::number(copy);
}

// The GUIDs of the blocks a record links below itself: its next block, the
// blocks in its slots and mouths, and the blocks in a call's argument slots.
QStringList linkedBelow(const QJsonObject &record)
{
    QStringList ids{record.value(QLatin1String("next")).toString()};
    const QJsonObject inputs = record.value(QLatin1String("inputs")).toObject();
    for (auto it = inputs.begin(); it != inputs.end(); ++it) {
        if (it.value().isObject()) {
            ids.append(it.value().toObject().value(QLatin1String("extern")).toString());
        } else if (it.value().isArray()) {
            for (const QJsonValue &argument : it.value().toArray())
                ids.append(argument.toObject().value(QLatin1String("blockid")).toString());
        }
    }
    // A missing link reads as an empty text and is removed here, so callers get only ids that name
    // something.
    ids.removeAll(QString());
    return ids;
}

// The record with every link to a block of `body` renamed for copy `copy`.
// Only what changes is written (each write of a JSON object costs a copy of
// it); a link that names no text stands as an empty text, as it reads.
QJsonObject renamedRecord(QJsonObject record, const QSet<QString> &body, int copy)
{
    // Only links to members of the body are renamed. A link that leads out of it, for instance
    // back to the definition, keeps its GUID.
    auto rename = [&](const QString &guid, bool &renamed) {
        renamed = body.contains(guid);
        return renamed ? bodyCopyGuid(guid, copy) : guid;
    };
    bool renamed = false;
    for (const char *key : {"id", "next", "parent"}) {
        const QLatin1String name(key);
        const QJsonValue held = record.value(name);
        const QString guid = rename(held.toString(), renamed);
        if (renamed || !held.isString())
            record.insert(name, guid);
    }
    const QJsonValue heldInputs = record.value(QLatin1String("inputs"));
    QJsonObject inputs = heldInputs.toObject();
    bool inputsRenamed = false;
    for (auto it = inputs.begin(); it != inputs.end(); ++it) {
        if (it.value().isObject()) {
            QJsonObject input = it.value().toObject();
            if (!input.contains(QLatin1String("extern")))
                continue;
            const QString guid = rename(input.value(QLatin1String("extern")).toString(), renamed);
            if (!renamed && input.value(QLatin1String("extern")).isString())
                continue;
            input.insert(QLatin1String("extern"), guid);
            it.value() = input;
            inputsRenamed = true;
        } else if (it.value().isArray()) {
            QJsonArray arguments = it.value().toArray();
            bool argumentsRenamed = false;
            for (int i = 0; i < arguments.size(); ++i) {
                QJsonObject argument = arguments.at(i).toObject();
                if (!argument.contains(QLatin1String("blockid")))
                    continue;
                const QJsonValue held = argument.value(QLatin1String("blockid"));
                const QString guid = rename(held.toString(), renamed);
                if (!renamed && held.isString())
                    continue;
                argument.insert(QLatin1String("blockid"), guid);
                // The argument is a copy taken from the array, so the change has to be written
                // back, here and then into the inputs.
                arguments.replace(i, argument);
                argumentsRenamed = true;
            }
            if (argumentsRenamed) {
                it.value() = arguments;
                inputsRenamed = true;
            }
        }
    }
    if (inputsRenamed || !heldInputs.isObject())
        record.insert(QLatin1String("inputs"), inputs);
    // A copied block must not stand as the start of a script, so anything but a plain false, a
    // missing value included, is written as false.
    const QJsonValue topLevel = record.value(QLatin1String("topLevel"));
    if (!topLevel.isBool() || topLevel.toBool())
        record.insert(QLatin1String("topLevel"), false);
    return record;
}

} // namespace

// Remembers the outcome of the lookup, a miss included, together with the current m_nTrackSets.
// The pointer leads into m_frames, so it must not be used after a track is added or removed; that
// is why those places call tracksChanged.
const CBlockCalls::Track *CBlockCalls::findFrames(const QString &trackGuid) const
{
    const auto found = m_frames.constFind(trackGuid);
    m_strFoundTrack = trackGuid;
    m_pFoundFrames = found == m_frames.constEnd() ? nullptr : &found.value();
    m_nFoundAt = m_nTrackSets;
    return m_pFoundFrames;
}

// Creates an empty entry for a definition met for the first time. The last answer is kept, so
// repeated calls of one custom block need no lookup in the table.
CBlockCalls::Bodies *CBlockCalls::bodiesOf(const QString &definition)
{
    if (!m_pLastBodies || !SharedText::sameString(m_strLastBodies, definition)) {
        m_pLastBodies = &m_bodies[definition];
        m_strLastBodies = definition;
    }
    return m_pLastBodies;
}

// Returns the GUID of the first block in the given copy, building the text only when it isn't
// there yet. The reference leads into the list and may not survive its next growth, so callers
// copy the text at once.
const QString &CBlockCalls::Bodies::makeFirst(const QString &definitionFirst, int copy)
{
    if (firsts.size() <= copy)
        firsts.resize(copy + 1);
    QString &made = firsts[copy];
    // Made once per copy while the definition's first block stays the same.
    if (!SharedText::sameString(madeFrom, definitionFirst)) {
        // The names of all copies came from the old first block. When that changes from a to b,
        // a~1 and a~2 are both dropped, and b~1 or b~2 is made when asked for.
        for (QString &other : firsts)
            other.clear();
        madeFrom = definitionFirst;
    }
    if (made.isEmpty())
        made = bodyCopyGuid(definitionFirst, copy);
    return made;
}

// Opens a call on a track: takes the lowest free copy of the body, makes a new one when all are in
// use, and adds a frame holding the arguments. Calls that overlap, by recursion or on several
// tracks, thus run in separate blocks. The result is the frame's number, which leave and
// takeReturn expect; 0 means the copy could not be made and no frame was added. An empty first
// with a number other than 0 means the definition has no blocks below it.
quint64 CBlockCalls::enter(const QString &trackGuid, CVPBaseBlock *definition,
                          const QVector<QString> &ids, QVector<QVariant> &&values,
                          QString &first)
{
    const QString &guid = definition->guid();
    Bodies *bodies = bodiesOf(guid);
    std::vector<char> *inUse = &bodies->inUse;
    // Entry 0 stands for the definition's own blocks, so the first call needs no copy.
    if (inUse->empty())
        inUse->push_back(false);
    const int count = int(inUse->size());
    // No copy below firstFree is free, so the search can begin there. With copies 0 and 1 in use
    // and 2 free, it ends at 2; with all three in use it ends at 3, and a fourth body is made.
    int copy = bodies->firstFree;
    while (copy < count && (*inUse)[copy])
        ++copy;
    if (copy >= count) {
        copy = count;
        // The copy is made before any flag or frame is touched, so a failure leaves the
        // bookkeeping as it was.
        if (!copyBody(guid, copy)) {
            qWarning().noquote() << QStringLiteral("custom block %1: no room for another call "
                                                   "of its body")
                                        .arg(guid);
            first.clear();
            return 0;
        }
        m_pLastBodies = nullptr; // the copy may have moved the table
        bodies = bodiesOf(guid);
        inUse = &bodies->inUse;
        inUse->push_back(false);
    }
    (*inUse)[copy] = true;
    bodies->firstFree = copy + 1;
    if (definition->nextGuid().isEmpty())
        first.clear();
    else
        SharedText::assignText(first, bodies->first(definition->nextGuid(), copy));
    Track *track = framesOf(trackGuid);
    if (!track) {
        track = &m_frames[trackGuid];
        tracksChanged();
    }
    // The frame a call that left kept, else a new one.
    if (track->depth == int(track->frames.size()))
        track->frames.emplace_back();
    // Only the first depth frames are calls under way; those behind them have been left and wait
    // for reuse.
    Frame &frame = track->frames[track->depth++];
    // Each call gets a fresh number even in a reused frame, so the number of a call that has left
    // doesn't match a later one.
    frame.number = ++m_nFrames;
    SharedText::assignText(frame.definition, guid);
    frame.copy = copy;
    frame.bodies = bodies;
    // The ids are mostly those the frame's last call had.
    if (frame.arguments.ids.constData() != ids.constData())
        frame.arguments.ids = ids;
    // The swap gives the caller the frame's former list, which leave emptied but which may still
    // have its room.
    frame.arguments.values.swap(values);
    return m_nFrames;
}

// Ends the call with the given number and frees its copy of the body. The search runs from the
// innermost call outward, since that one mostly leaves first. An unknown track or number ends no
// call, so a repeated leave has no further effect.
void CBlockCalls::leave(const QString &trackGuid, quint64 frame)
{
    Track *track = framesOf(trackGuid);
    if (!track)
        return;
    std::vector<Frame> &frames = track->frames;
    for (int i = track->depth - 1; i >= 0; --i) {
        Frame &standing = frames[i];
        if (standing.number != frame)
            continue;
        if (Bodies *bodies = standing.bodies; standing.copy < int(bodies->inUse.size())) {
            bodies->inUse[standing.copy] = false;
            // Keeps firstFree at or below the lowest free copy: if it was 3 and copy 1 is freed,
            // it becomes 1.
            bodies->firstFree = std::min(bodies->firstFree, standing.copy);
        }
        QVector<QVariant> &values = standing.arguments.values;
        values.clear(); // keeps its room
        // The innermost call, as calls mostly leave, keeps its frame, and the
        // frame its values list, for the next.
        if (i != track->depth - 1) {
            // Erasing the frame would destroy its values list, so the list is offered to the
            // spares first. The frames behind it move down by one place, which is why hasFrame
            // checks a remembered position before trusting it.
            keepSpare(values);
            frames.erase(frames.begin() + i);
        }
        --track->depth;
        break;
    }
    if (track->depth == 0) {
        // The frames go with the track, the idle ones too, so their lists are saved before the
        // removal.
        for (Frame &kept : track->frames)
            keepSpare(kept.arguments.values);
        m_frames.remove(trackGuid);
        tracksChanged();
    }
}

// Takes the list over only if it has allocated room and the store isn't full; otherwise it stays
// with its owner.
void CBlockCalls::keepSpare(QVector<QVariant> &values)
{
    if (values.capacity() > 0 && m_spareValues.size() < kSpareValues) {
        values.clear(); // keeps its room
        m_spareValues.append(std::move(values));
    }
}

// Tells whether a call is still under way. A given position is tried first and corrected when the
// frame has moved, for instance from 2 to 1 after an outer call left; a null one means a plain
// search. Frames beyond depth are ignored, because they still hold the numbers of calls that have
// ended.
bool CBlockCalls::hasFrame(const QString &trackGuid, quint64 frame, int *at) const
{
    const Track *track = framesOf(trackGuid);
    if (!track)
        return false;
    const std::vector<Frame> &frames = track->frames;
    if (at && *at >= 0 && *at < track->depth && frames[*at].number == frame)
        return true;
    for (int i = 0; i < track->depth; ++i) {
        if (frames[i].number == frame) {
            if (at)
                *at = i;
            return true;
        }
    }
    return false;
}

void CBlockCalls::findSlot(const QVector<QString> &ids, const QString &argumentId,
                           ArgumentSlot &slot)
{
    // The last of the id's name holds.
    slot.ids = ids;
    // For the ids a, b, a the argument a gives 2; an unknown id gives -1. The list is stored with
    // the result because the position has a meaning only for that list.
    slot.slot = int(ids.lastIndexOf(argumentId));
}

void CBlockCalls::dropFrames(const QString &trackGuid)
{
    const Track *track = framesOf(trackGuid);
    if (!track)
        return;
    // The numbers are gathered first, because leave changes the frames and removes the whole track
    // with its last call.
    QVector<quint64> numbers;
    for (int i = 0; i < track->depth; ++i)
        numbers.append(track->frames[i].number);
    for (const quint64 number : qAsConst(numbers))
        leave(trackGuid, number);
    framesDropped();
}

// Begins a return from the innermost call: the track is marked finished and the frame's number is
// noted on it. takeReturn, asked with that same number, undoes the mark so that the track can go
// on. The result is false, with nothing marked, when the track has no call under way or the
// scheduler doesn't know it.
bool CBlockCalls::returnFrom(const QString &trackGuid)
{
    const Track *calls = framesOf(trackGuid);
    if (!calls || calls->depth == 0)
        return false;
    const quint64 innermost = calls->innermost().number;
    CRunningTrack *track = m_engine.m_scheduler.findTrack(trackGuid);
    if (!track)
        return false;
    track->finished = true;
    track->returnFrame = innermost;
    return true;
}

// Takes up a return begun by returnFrom, but only for the call it was meant for; with another
// number it changes nothing and answers false. The blocks of the body are reset, because the
// return may have cut them off halfway and the same copy serves later calls.
bool CBlockCalls::takeReturn(const QString &trackGuid, quint64 frame)
{
    CRunningTrack *track = m_engine.m_scheduler.findTrack(trackGuid);
    if (!track || frame == 0 || track->returnFrame != frame)
        return false;
    track->finished = false;
    track->returnFrame = 0;
    // The body of the call: the definition's own blocks or those of its copy.
    QString first;
    const Track calls = m_frames.value(trackGuid);
    for (int i = 0; i < calls.depth; ++i) {
        const Frame &standing = calls.frames[i];
        if (standing.number != frame)
            continue;
        if (CVPBaseBlock *definition = m_engine.getBlock(standing.definition)) {
            first = definition->nextGuid();
            if (standing.copy > 0 && !first.isEmpty())
                first = m_bodies[standing.definition].first(first, standing.copy);
        }
        break;
    }
    // Every block below the body's first one, each once: its next block, the
    // blocks in its slots and mouths, and those in a call's argument slots.
    QSet<CVPBaseBlock *> seen;
    QStringList queue{first};
    while (!queue.isEmpty()) {
        // Links are queued unchecked. Those that lead to no block are dropped here, as are blocks
        // already seen, so a body linked in a cycle still comes to an end.
        CVPBaseBlock *block = m_engine.getBlock(queue.takeLast());
        if (!block || seen.contains(block))
            continue;
        seen.insert(block);
        block->reset();
        queue.append(block->nextGuid());
        const QVariantMap inputs = block->inputs();
        for (auto it = inputs.cbegin(); it != inputs.cend(); ++it) {
            // A list holds a call's arguments, linked by blockid; other inputs are linked by
            // extern.
            if (it.value().type() == QVariant::List) {
                for (const QVariant &argument : it.value().toList())
                    queue.append(argument.toMap().value(QStringLiteral("blockid")).toString());
            } else {
                queue.append(it.value().toMap().value(QStringLiteral("extern")).toString());
            }
        }
    }
    return true;
}

// Collects the blocks below a definition, level by level, from the kept records and not from the
// engine's blocks. The result is stored until the records change; null means that the definition
// has no record.
const CBlockCalls::BodyBlocks *CBlockCalls::bodyBlocksOf(const QString &definition)
{
    const auto known = m_bodyBlocks.constFind(definition);
    if (known != m_bodyBlocks.constEnd())
        return &known.value();
    const QHash<QString, QJsonObject> &records = m_records;
    const auto head = records.constFind(definition);
    if (head == records.constEnd())
        return nullptr;
    // Everything below the definition, each block once (a program linked in a
    // cycle is copied as it stands).
    BodyBlocks body;
    QStringList queue = linkedBelow(head.value());
    while (!queue.isEmpty()) {
        const QString id = queue.takeFirst();
        // The definition is no member of its own body, so links back to it aren't renamed in a
        // copy. Ids without a record are passed over as well, since there is nothing to copy.
        if (id == definition || body.members.contains(id) || !records.contains(id))
            continue;
        body.members.insert(id);
        body.order.append(id);
        queue += linkedBelow(records.value(id));
    }
    return &(m_bodyBlocks[definition] = std::move(body));
}

// Creates the blocks of one copy in the engine, or none at all when there is no record or no room.
// While a program is held, the parsed copy is stored there under the definition and copy number,
// and later requests for it skip the renaming and parsing.
bool CBlockCalls::copyBody(const QString &definition, int copy)
{
    const QPair<QString, int> key(definition, copy);
    const QVector<CParsedBlock> *blocks = nullptr;
    if (m_program) {
        const auto known = m_program->bodyCopies.constFind(key);
        if (known != m_program->bodyCopies.constEnd())
            blocks = &known.value();
    }
    // Declared outside the branch because blocks may point to it until the end of the method.
    QVector<CParsedBlock> made;
    if (!blocks) {
        const BodyBlocks *body = bodyBlocksOf(definition);
        if (!body)
            return false;
        made.reserve(body->order.size());
        for (const QString &id : body->order)
            made.append(CParsedBlock::of(renamedRecord(m_records.value(id), body->members, copy)));
        blocks = m_program ? &(m_program->bodyCopies[key] = std::move(made)) : &made;
    }
    // Checked for the whole body before the first block is made, so no half copy is left behind.
    // Reaching kMaxBlocks exactly is still allowed.
    if (m_engine.blockCount() + blocks->size() > CBlockrunner::kMaxBlocks)
        return false;
    for (const CParsedBlock &block : *blocks) {
        // A copy is handed over, so the stored record stays unchanged for its next use.
        QJsonObject record = block.json;
        m_engine.factoryCreate(record, &block);
    }
    return true;
}

// Returns the stored list with the same ids, adding it if there is none. Equal lists then share
// one storage, which lets enter compare them by address.
QVector<QString> CBlockCalls::sharedIds(const QVector<QString> &ids)
{
    if (ids.isEmpty())
        return ids;
    const auto found = m_sharedIds.constFind(ids);
    if (found != m_sharedIds.constEnd())
        return *found;
    m_sharedIds.insert(ids);
    return ids;
}

// Adds a program's records to those already held. Adding a different program sets m_program to
// null, and it stays null until clear; from then on copyBody parses copies for this engine alone.
void CBlockCalls::keepRecords(const QSharedPointer<const CParsedProgram> &program)
{
    if (!program)
        return;
    // Copies are shared with other engines only while every record is the program's.
    m_program = m_bRecordsKept && m_program != program ? nullptr : program;
    m_bRecordsKept = true;
    m_bodyBlocks.clear(); // the bodies may reach the new records
    for (const CParsedBlock &block : program->blocks) {
        const QJsonObject &record = block.json;
        const QString id = record.value(QLatin1String("id")).toString();
        // The first record of an id is kept; a later program doesn't replace it.
        if (!id.isEmpty() && !m_records.contains(id))
            m_records.insert(id, record);
    }
}

void CBlockCalls::clear()
{
    m_frames.clear();
    tracksChanged();
    framesDropped();
    m_bodies.clear();
    // Points into m_bodies, so it must be dropped along with the table.
    m_pLastBodies = nullptr;
    m_sharedIds.clear();
    m_bodyBlocks.clear();
    m_records.clear();
    m_program.reset();
    m_bRecordsKept = false;
}

// Ends every call on every track but keeps the records and the copied bodies, so later calls can
// use the copies again.
void CBlockCalls::endAll()
{
    m_frames.clear();
    tracksChanged();
    framesDropped();
    for (Bodies &bodies : m_bodies) {
        // The frames went without leave, so the copies they held are freed here.
        std::fill(bodies.inUse.begin(), bodies.inUse.end(), false);
        bodies.firstFree = 0;
    }
}

#pragma once

#include "blockrunner/core/BlockrunnerGlobal.h"
#include "blockrunner/core/SharedText.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QSet>
#include <QSharedPointer>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <vector>

class CBlockrunner;
class CVPBaseBlock;
struct CParsedProgram;

// The custom-block calls of one engine. A call of a custom block enters its
// definition on a track: the argument values are held in a frame of the track
// until the call leaves. Each call that is under way runs a body of its own:
// the definition's blocks for the first, a copy of them (made once, then
// reused) for a call that comes while the body is busy (recursion, or another
// track in the same definition). Copies are made from the program's records,
// kept where the program defines custom blocks.
//
// A frame holds its values by slot, in the order of the call's argument ids;
// an argument reporter finds its slot once per id list (ArgumentSlot) and the
// track's frames are found once per track while no track enters or leaves its
// first call, so a read costs no name lookup.
class BLOCKRUNNER_EXPORT CBlockCalls
{
public:
    // The values a call hands its body: ids[i] names values[i]. Where an id
    // stands twice, the last one holds.
    struct Arguments
    {
        QVector<QString> ids; // shared with the call block
        QVector<QVariant> values;
    };
    // Where an argument reporter found its id among a frame's ids: the list it
    // looked in (held, so the same data means the same ids) and the slot (-1: none).
    struct ArgumentSlot
    {
        QVector<QString> ids;
        int slot = -1;
    };

    explicit CBlockCalls(CBlockrunner &engine)
        : m_engine(engine)
    {
    }
    CBlockCalls(const CBlockCalls &) = delete;
    CBlockCalls &operator=(const CBlockCalls &) = delete;

    // `first` is the first block of the call's body (empty: none); `ids`
    // name `values` (see Arguments). Answers the frame's number, or 0 where
    // no body could be made (the program would outgrow its bound), with one
    // line logged.
    quint64 enter(const QString &trackGuid, CVPBaseBlock *definition,
                  const QVector<QString> &ids, QVector<QVariant> &&values, QString &first);
    // The call of frame `frame` is over: its frame and body are free again.
    void leave(const QString &trackGuid, quint64 frame);
    // Whether frame `frame` still stands on the track (a stop drops them all).
    // `at`, where given, is the frame's place as last found: looked at first.
    bool hasFrame(const QString &trackGuid, quint64 frame, int *at = nullptr) const;
    // Moves on whenever frames go other than by their own call's leave (a
    // track's calls dropped, every call ended, the program gone): a call that
    // entered while the count stood still has its frame while it stays.
    quint64 drops() const { return m_nDrops; }
    int depth(const QString &trackGuid) const
    {
        const Track *track = framesOf(trackGuid);
        return track ? track->depth : 0;
    }
    bool anyUnderWay() const { return !m_frames.isEmpty(); }
    // The argument's value in the innermost call of the track; false when the
    // track is in no call or that call has no such argument.
    // `slot` remembers where the id was found.
    bool argument(const QString &trackGuid, const QString &argumentId, ArgumentSlot &slot,
                  QVariant &value) const
    {
        const QVariant *found = argumentValue(trackGuid, argumentId, slot);
        if (found)
            value = *found;
        return found;
    }
    // The same where the value is read in place: null for false. It stays
    // until the track enters or leaves a call.
    const QVariant *argumentValue(const QString &trackGuid, const QString &argumentId,
                                  ArgumentSlot &slot) const
    {
        const Track *track = framesOf(trackGuid);
        if (!track || track->depth == 0)
            return nullptr;
        const Arguments &arguments = track->innermost().arguments;
        if (slot.ids.constData() != arguments.ids.constData() || slot.ids.isEmpty())
            findSlot(arguments.ids, argumentId, slot);
        if (slot.slot < 0 || slot.slot >= arguments.values.size())
            return nullptr;
        return &arguments.values.at(slot.slot);
    }
    // A list for a call's values, empty, kept from a call that left (its
    // room reused): the one the track's next frame kept, else a spare one.
    QVector<QVariant> spareValues(const QString &trackGuid)
    {
        if (Track *track = framesOf(trackGuid); track && track->depth < int(track->frames.size())) {
            QVector<QVariant> &kept = track->frames[track->depth].arguments.values;
            if (kept.capacity() > 0)
                return std::move(kept);
        }
        if (m_spareValues.isEmpty())
            return QVector<QVariant>();
        QVector<QVariant> spare = std::move(m_spareValues.last());
        m_spareValues.removeLast();
        return spare;
    }
    // Every call of the track is over.
    void dropFrames(const QString &trackGuid);
    // "stop this script" run inside a custom block's body: the track's
    // innermost call returns, the script goes on after it. The blocks between
    // see the track as finished and give up their runs; the call of that frame
    // then takes the return (takeReturn). false when the track is in no call.
    bool returnFrom(const QString &trackGuid);
    // Whether the track is returning from the call of `frame`; if so it runs
    // on, and the blocks of that call's body are reset (loops the stop left
    // under way start afresh on the next call).
    bool takeReturn(const QString &trackGuid, quint64 frame);

    // `ids` as one list shared by every call that hands the same ids, so that
    // an argument reporter finds its slot once for all of them.
    QVector<QString> sharedIds(const QVector<QString> &ids);

    // The program's records, kept when it defines custom blocks; the copies
    // of its bodies are made once for every engine that runs the program.
    void keepRecords(const QSharedPointer<const CParsedProgram> &program);
    // The program goes: frames, bodies and records.
    void clear();
    // The blocks start afresh: every call is over.
    void endAll();

private:
    // Another list of ids than the slot looked in: the id's slot is found again.
    static void findSlot(const QVector<QString> &ids, const QString &argumentId, ArgumentSlot &slot);
    // Keeps an emptied values list with room for a call to come.
    void keepSpare(QVector<QVariant> &values);
    // Makes copy `copy` of the definition's body; false where it would pass kMaxBlocks.
    bool copyBody(const QString &definition, int copy);
    // The blocks of a definition's body, in the order they are copied, found
    // once in the records for all its copies (null: no such record).
    struct BodyBlocks
    {
        QSet<QString> members;
        QStringList order;
    };
    const BodyBlocks *bodyBlocksOf(const QString &definition);

    struct Bodies;
    struct Frame
    {
        quint64 number = 0;
        QString definition;
        Bodies *bodies = nullptr; // the definition's (they stay until clear())
        int copy = 0;
        Arguments arguments;
    };
    // A track's calls under way: the first `depth` frames, the innermost
    // last; the frames past them are kept from calls that left, for the
    // next calls to fill.
    struct Track
    {
        std::vector<Frame> frames;
        int depth = 0;

        const Frame &innermost() const { return frames[depth - 1]; }
    };
    // The track's calls under way (null: none), found once while the set of
    // tracks in calls stays.
    const Track *framesOf(const QString &trackGuid) const
    {
        if (m_nFoundAt == m_nTrackSets && SharedText::sameString(m_strFoundTrack, trackGuid))
            return m_pFoundFrames;
        return findFrames(trackGuid);
    }
    Track *framesOf(const QString &trackGuid)
    {
        return const_cast<Track *>(qAsConst(*this).framesOf(trackGuid));
    }
    const Track *findFrames(const QString &trackGuid) const;
    // A track enters its first call or leaves its last: found frames are stale.
    void tracksChanged() { ++m_nTrackSets; }
    void framesDropped() { ++m_nDrops; }

    CBlockrunner &m_engine;
    // Calls under way, by track, the innermost last.
    QHash<QString, Track> m_frames;
    quint64 m_nFrames = 0;
    quint64 m_nTrackSets = 1;
    quint64 m_nDrops = 1;
    mutable QString m_strFoundTrack;
    mutable const Track *m_pFoundFrames = nullptr;
    mutable quint64 m_nFoundAt = 0;
    // Per definition: which of its bodies (0 its own, then the copies) a call
    // is in, and the GUIDs the copies' first blocks have (made once, so a
    // call's body is found by the same string every time).
    struct Bodies
    {
        std::vector<char> inUse;
        int firstFree = 0; // every body before it is in use
        QVector<QString> firsts;
        QString madeFrom; // the definition's first block the GUIDs were made from

        // The GUID of copy `copy`'s first block (`definitionFirst` for the
        // definition's own body).
        const QString &first(const QString &definitionFirst, int copy)
        {
            if (copy == 0)
                return definitionFirst;
            if (copy < firsts.size() && SharedText::sameString(madeFrom, definitionFirst)) {
                const QString &made = firsts.at(copy);
                if (!made.isEmpty())
                    return made;
            }
            return makeFirst(definitionFirst, copy);
        }
        const QString &makeFirst(const QString &definitionFirst, int copy);
    };
    QHash<QString, Bodies> m_bodies;
    // The definition's bodies, the last definition's found once.
    Bodies *bodiesOf(const QString &definition);
    QString m_strLastBodies;
    Bodies *m_pLastBodies = nullptr;
    // Values lists of calls that left, emptied, for the next calls to fill.
    QVector<QVector<QVariant>> m_spareValues;
    QSet<QVector<QString>> m_sharedIds;
    // The program's block records by id (the first of an id), and the
    // program they come from (null where records of more than one were kept).
    QHash<QString, QJsonObject> m_records;
    QHash<QString, BodyBlocks> m_bodyBlocks;
    QSharedPointer<const CParsedProgram> m_program;
    bool m_bRecordsKept = false;
};

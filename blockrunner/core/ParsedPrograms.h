#pragma once

#include <QHash>
#include <QJsonObject>
#include <QPair>
#include <QSharedPointer>
#include <QString>
#include <QVariantMap>
#include <QVector>
#include <QtGlobal>

// What every block reads of its JSON (see CVPBaseBlock::parseJsonObject):
// each entry with a bit in `has` when the JSON holds its key. Texts of
// another type read as empty, positions as CVPBaseBlock takes them.
struct CBlockHead
{
    enum Key : quint32 {
        Id = 1u << 0, Opcode = 1u << 1, Parent = 1u << 2, Next = 1u << 3, TopLevel = 1u << 4,
        Inputs = 1u << 5, Fields = 1u << 6, X = 1u << 7, Y = 1u << 8, HasNote = 1u << 9,
        Note = 1u << 10, NoteMinimized = 1u << 11, NoteX = 1u << 12, NoteY = 1u << 13,
        NoteWidth = 1u << 14, NoteHeight = 1u << 15, Disabled = 1u << 16, Unavailable = 1u << 17,
    };
    quint32 has = 0;
    QString id;
    QString opcode;
    QString parent;
    QString next;
    QString note;
    qint32 x = 0;
    qint32 y = 0;
    qint32 noteX = 0;
    qint32 noteY = 0;
    qint32 noteWidth = 0;
    qint32 noteHeight = 0;
    bool topLevel = false;
    bool hasNote = false;
    bool noteMinimized = false;
    bool disabled = false;
    bool unavailable = false;

    static CBlockHead read(const QJsonObject &block);
};

// One entry of a block's inputs or fields as the blocks read it while they
// load: what its "value" and "extern" keys hold (`hasValue`, `hasExtern`:
// the key is there). An entry that holds no object has neither.
struct CParsedEntry
{
    QString name;
    QVariant value;
    QVariant external;
    bool hasValue = false;
    bool hasExtern = false;

    // The entry of `name` in `entries`, or null.
    static const CParsedEntry *find(const QVector<CParsedEntry> &entries, const QString &name)
    {
        for (const CParsedEntry &entry : entries) {
            if (entry.name.size() == name.size() && entry.name == name)
                return &entry;
        }
        return nullptr;
    }
    // The entries of `map` (inputs or fields), in its order.
    static QVector<CParsedEntry> split(const QVariantMap &map);
};

// One block of a parsed program: its JSON, its head and its inputs and fields
// as the blocks keep them, converted once for every engine that loads the
// program. `headRead`: `head` is that of `json` (else it is to be read).
// `entriesRead`: inputEntries and fieldEntries are those of inputs and fields.
struct CParsedBlock
{
    QJsonObject json;
    QVariantMap inputs;
    QVariantMap fields;
    CBlockHead head;
    QVector<CParsedEntry> inputEntries;
    QVector<CParsedEntry> fieldEntries;
    bool headRead = false;
    bool entriesRead = false;

    // `json` with its head, inputs, fields and their entries read.
    static CParsedBlock of(QJsonObject json);
};

// How an engine loads a parsed program (see CBlockrunner::parseJsonString),
// worked out by the first engine that loads it for all that follow: the
// blocks left to be made when first found, by GUID, and those made with the
// program, in the text's order. `planned` false: the program's GUIDs are not
// all present and different, and each engine loads it block by block.
struct CParsedLoad
{
    bool planned = false;
    bool defines = false; // a custom block is defined
    // Whether an engine of the program may be taken up for another clone (see
    // CBlockrunnerPrivate::park).
    bool reusable = false;
    QHash<QString, const CParsedBlock *> unmade;
    QVector<const CParsedBlock *> made;
};

// A program text parsed: its top object and its blocks in the text's order
// (elements of "blocks" that are no object stand as empty blocks).
struct CParsedProgram
{
    QJsonObject top;
    QVector<CParsedBlock> blocks;
    // The blocks of copy n of a custom block's body (by the definition's id
    // and n), renamed and converted once for every engine that runs the
    // program (see CBlockCalls).
    mutable QHash<QPair<QString, int>, QVector<CParsedBlock>> bodyCopies;
    // Made by the first load (GUI thread, as the engines).
    mutable QSharedPointer<const CParsedLoad> load;
};

// Program texts parsed once: engines handed the same text (a clone and the
// object it was made from, or objects that share a program) share its parsed
// form instead of each reading the text and converting its blocks again.
// Keeps the last few texts (GUI thread, as the engines).
class CParsedPrograms
{
public:
    // The parsed form of the program `text` (an empty top when the text is
    // JSON but no object); null when the text is no JSON at all.
    static QSharedPointer<const CParsedProgram> parse(const QString &text);
    // Forgets every text (for tests).
    static void clear();

    // Texts longer than this are parsed each time and not kept.
    static constexpr int kMaxKeptText = 4 * 1024 * 1024;
    static constexpr int kKept = 8;
};

#pragma once

#include <QHash>
#include <QJsonObject>
#include <QPair>
#include <QSharedPointer>
#include <QString>
#include <QVariantMap>
#include <QVector>

// One block of a parsed program: its JSON and its inputs and fields as the
// blocks keep them, converted once for every engine that loads the program.
struct CParsedBlock
{
    QJsonObject json;
    QVariantMap inputs;
    QVariantMap fields;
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

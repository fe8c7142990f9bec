/*
 * Turns program text into shared, read-only parsed programs and keeps recent ones for reuse.
 * CParsedPrograms::parse looks the text up among those kept; on a miss it reads the JSON, and
 * convert builds a CParsedBlock for each element of "blocks". Each block gets its head from one
 * pass over its keys, and its inputs and fields both as maps and as split entries. The kept list
 * is one static vector without a lock, so calls must stay on one thread.
 */
#include "blockrunner/core/ParsedPrograms.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>

#include <cmath>

namespace {

QString text(const QJsonValue &v)
{
    return v.isString() ? v.toString() : QString();
}

// A position given as text: parsed as a decimal and truncated toward zero.
qint32 truncatedText(const QJsonValue &v)
{
    // A JSON number gives 0 here, since only strings are read.
    if (!v.isString())
        return 0;
    bool ok = false;
    const double d = v.toString().toDouble(&ok);
    // The bounds are those of the value before truncation: -2147483648.9 still fits, as it
    // truncates to the lowest qint32. Out of range, the cast would be undefined.
    if (!ok || !std::isfinite(d) || d >= 2147483648.0 || d <= -2147483649.0)
        return 0;
    // "12.9" gives 12 and "-12.9" gives -12.
    return qint32(std::trunc(d));
}

// Reads a JSON number, the reverse of truncatedText: a string gives 0. A fraction is refused, not
// cut, so 3.0 gives 3 but 3.5 gives 0.
qint32 wholeNumber(const QJsonValue &v)
{
    if (!v.isDouble())
        return 0;
    const double d = v.toDouble();
    if (!std::isfinite(d) || d != std::floor(d) || d > 2147483647.0 || d < -2147483648.0)
        return 0;
    return qint32(d);
}

// One parsed text in the cache. The whole text is the key, so a match is exact.
struct KeptProgram
{
    QString text;
    QSharedPointer<const CParsedProgram> program;
};

// Most recently used first.
QVector<KeptProgram> &keptPrograms()
{
    static QVector<KeptProgram> kept;
    return kept;
}

QSharedPointer<const CParsedProgram> convert(const QJsonObject &top)
{
    auto program = QSharedPointer<CParsedProgram>::create();
    program->top = top;
    // A missing "blocks", or one that is no array, yields an empty array and so a program without
    // blocks.
    const QJsonArray blocks = top.value(QLatin1String("blocks")).toArray();
    program->blocks.reserve(blocks.size());
    // An element that is no object still adds an entry, so positions in `blocks` match those in
    // the JSON array.
    for (const QJsonValue &element : blocks)
        program->blocks.append(CParsedBlock::of(element.toObject()));
    return program;
}

} // namespace

CParsedBlock CParsedBlock::of(QJsonObject json)
{
    CParsedBlock block;
    block.json = std::move(json);
    // Read from block.json, because the parameter has been moved from.
    block.head = CBlockHead::read(block.json);
    block.headRead = true;
    const QJsonValue inputs = block.json.value(QLatin1String("inputs"));
    // A value that is present but no object leaves an empty map, while the head still has its
    // Inputs bit set.
    if (!inputs.isUndefined())
        block.inputs = inputs.toObject().toVariantMap();
    const QJsonValue fields = block.json.value(QLatin1String("fields"));
    if (!fields.isUndefined())
        block.fields = fields.toObject().toVariantMap();
    // The entries are derived from the two maps; code that changes a map must split it again or
    // clear entriesRead.
    block.inputEntries = CParsedEntry::split(block.inputs);
    block.fieldEntries = CParsedEntry::split(block.fields);
    block.entriesRead = true;
    return block;
}

QVector<CParsedEntry> CParsedEntry::split(const QVariantMap &map)
{
    QVector<CParsedEntry> entries;
    entries.reserve(map.size());
    for (auto it = map.cbegin(); it != map.cend(); ++it) {
        CParsedEntry entry;
        entry.name = it.key();
        // A value that is no map converts to an empty one, so both flags stay false.
        const QVariantMap held = it.value().toMap();
        const auto value = held.constFind(QStringLiteral("value"));
        if (value != held.constEnd()) {
            // The flag separates a key holding a null value from a missing key, as `value` alone
            // could look the same.
            entry.hasValue = true;
            entry.value = value.value();
        }
        const auto external = held.constFind(QStringLiteral("extern"));
        if (external != held.constEnd()) {
            entry.hasExtern = true;
            entry.external = external.value();
        }
        entries.append(std::move(entry));
    }
    return entries;
}

CBlockHead CBlockHead::read(const QJsonObject &block)
{
    // Keys that are absent keep the defaults. A bit in `has` records presence, not a usable type:
    // "id": 5 sets Id and leaves the id empty.
    CBlockHead head;
    // One pass over the keys: a block holds a few of them.
    for (auto it = block.constBegin(); it != block.constEnd(); ++it) {
        const QString key = it.key();
        const QJsonValue v = it.value();
        if (key == QLatin1String("id")) {
            head.has |= Id;
            head.id = text(v);
        } else if (key == QLatin1String("opcode")) {
            head.has |= Opcode;
            head.opcode = text(v);
        } else if (key == QLatin1String("parent")) {
            head.has |= Parent;
            head.parent = text(v);
        } else if (key == QLatin1String("next")) {
            head.has |= Next;
            head.next = text(v);
        } else if (key == QLatin1String("topLevel")) {
            head.has |= TopLevel;
            head.topLevel = v.toBool();
        } else if (key == QLatin1String("inputs")) {
            // Just the presence is noted; CParsedBlock::of converts the contents.
            head.has |= Inputs;
        } else if (key == QLatin1String("fields")) {
            head.has |= Fields;
        } else if (key == QLatin1String("x")) {
            head.has |= X;
            // x and y are expected as text, whereas the note's position and size below are
            // expected as numbers.
            head.x = truncatedText(v);
        } else if (key == QLatin1String("y")) {
            head.has |= Y;
            head.y = truncatedText(v);
        } else if (key == QLatin1String("hasNote")) {
            head.has |= HasNote;
            head.hasNote = v.toBool();
        } else if (key == QLatin1String("note")) {
            head.has |= Note;
            head.note = text(v);
        } else if (key == QLatin1String("note_minize")) {
            head.has |= NoteMinimized;
            head.noteMinimized = v.toBool();
        } else if (key == QLatin1String("note_x")) {
            head.has |= NoteX;
            head.noteX = wholeNumber(v);
        } else if (key == QLatin1String("note_y")) {
            head.has |= NoteY;
            head.noteY = wholeNumber(v);
        } else if (key == QLatin1String("note_w")) {
            head.has |= NoteWidth;
            head.noteWidth = wholeNumber(v);
        } else if (key == QLatin1String("note_h")) {
            head.has |= NoteHeight;
            head.noteHeight = wholeNumber(v);
        } else if (key == QLatin1String("disabled")) {
            head.has |= Disabled;
            head.disabled = v.toBool();
        } else if (key == QLatin1String("unavailable")) {
            head.has |= Unavailable;
            head.unavailable = v.toBool();
        }
    }
    return head;
}

QSharedPointer<const CParsedProgram> CParsedPrograms::parse(const QString &text)
{
    QVector<KeptProgram> &kept = keptPrograms();
    for (int i = 0; i < kept.size(); ++i) {
        if (kept.at(i).text == text) {
            // The pointer is copied before the move, which shifts the elements of the vector.
            const QSharedPointer<const CParsedProgram> program = kept.at(i).program;
            // A hit goes to the front, so the last element is the one unused for longest.
            if (i > 0)
                kept.move(i, 0);
            return program;
        }
    }
    QJsonParseError error;
    const QJsonDocument json = QJsonDocument::fromJson(text.toUtf8(), &error);
    // A failed text is not kept, so asking for it again parses it again.
    if (error.error != QJsonParseError::NoError)
        return {};
    QSharedPointer<const CParsedProgram> program = convert(json.object());
    // The size counts UTF-16 units of the QString, not bytes of the UTF-8 form.
    if (text.size() <= kMaxKeptText) {
        kept.prepend(KeptProgram{text, program});
        // One entry is added at a time, so removing one is enough: a ninth text pushes out the
        // last. Holders of the dropped program keep it alive through their shared pointers.
        if (kept.size() > kKept)
            kept.removeLast();
    }
    return program;
}

void CParsedPrograms::clear()
{
    // Programs already handed out live on with their holders; a later parse of the same text
    // builds a new one.
    keptPrograms().clear();
}

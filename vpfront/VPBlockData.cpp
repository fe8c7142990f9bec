/*
 * Edits a program held as JSON text: a function that changes it parses the text, alters its
 * "blocks" and returns or stores compact text, so no state is kept between calls. The record merge
 * comes first, because it collects the ids of deleted definitions that the procedure clean-up
 * takes as input. Where one id occurs twice the functions differ: the record merge and the block
 * index let the later record win, while the clean-up and the geometry merge keep the first. Those
 * last two also rebuild the array from a map, which puts the blocks in id order.
 */
#include "vpfront/VPBlockData.h"

#include "vpfront/VPProgramJson.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QSet>

namespace vpblocks {

namespace {

// Goes through QVariant so that a number is read as text too; a missing or null field gives "".
QString textOf(const QJsonObject &object, const char *name)
{
    return object.value(QLatin1String(name)).toVariant().toString();
}

// Blocks by id, walking from the last record to the first: for a repeated id
// the first record in array order wins.
QMap<QString, QJsonObject> firstWinsIndex(const QJsonArray &blocks)
{
    // Insert overwrites, so the record nearest the start of the array is written last and stays.
    QMap<QString, QJsonObject> index;
    for (int i = blocks.size() - 1; i >= 0; --i) {
        const QJsonObject block = blocks.at(i).toObject();
        index.insert(textOf(block, "id"), block);
    }
    return index;
}

// QMap iterates by key, so the array comes out sorted by id and not in the order it was read.
QJsonArray arrayOf(const QMap<QString, QJsonObject> &index)
{
    QJsonArray blocks;
    for (const QJsonObject &block : index)
        blocks.append(block);
    return blocks;
}

// Each missing level reads as an empty object, so a block without inputs or without this mouth
// gives "".
QString mouthExtern(const QJsonObject &block, const char *mouth)
{
    return block.value(QStringLiteral("inputs")).toObject().value(QLatin1String(mouth)).toObject()
        .value(QStringLiteral("extern")).toVariant().toString();
}

// The JSON values are copies, so each level has to be inserted back into the one above it or the
// change is lost. A missing level is created on the way.
void setMouthExtern(QJsonObject &block, const char *mouth, const QString &id)
{
    QJsonObject inputs = block.value(QStringLiteral("inputs")).toObject();
    QJsonObject input = inputs.value(QLatin1String(mouth)).toObject();
    input.insert(QStringLiteral("extern"), id);
    inputs.insert(QLatin1String(mouth), input);
    block.insert(QStringLiteral("inputs"), inputs);
}

// The block above a removed call takes the call's next block in its place.
void relinkParent(QJsonObject &parent, const QString &callId, const QString &next)
{
    // A missing or null type counts as 0, which links by "next" alone. Types 3 and 5 have one
    // mouth to test and type 4 has two. The call hangs in a mouth if that mouth names it,
    // otherwise below the parent. Types outside 0 to 5 are left as they are.
    const QJsonValue typeValue = parent.value(QStringLiteral("blockType"));
    const int type = typeValue.isUndefined() || typeValue.isNull() ? 0 : typeValue.toVariant().toInt();
    switch (type) {
    case 3:
    case 5:
        if (mouthExtern(parent, "SUBSTACK") == callId)
            setMouthExtern(parent, "SUBSTACK", next);
        else
            parent.insert(QStringLiteral("next"), next);
        break;
    case 4:
        if (mouthExtern(parent, "SUBSTACK") == callId)
            setMouthExtern(parent, "SUBSTACK", next);
        else if (mouthExtern(parent, "SUBSTACK2") == callId)
            setMouthExtern(parent, "SUBSTACK2", next);
        else
            parent.insert(QStringLiteral("next"), next);
        break;
    case 0:
    case 1:
    case 2:
        parent.insert(QStringLiteral("next"), next);
        break;
    default:
        break;
    }
}

} // namespace

QString mergeBlockRecords(const QString &oldText, const QVariantList &modify,
                          const QStringList &deleted, CKVRootObject *object,
                          QStringList *deletedDefinitions)
{
    if (modify.isEmpty() && deleted.isEmpty())
        return QString();
    QJsonArray records;
    for (const QVariant &record : modify)
        records.append(QJsonObject::fromVariantMap(record.toMap()));
    const QString blocksKey = QStringLiteral("blocks");
    // Without a stored text only modified records can start a program; deletions alone have
    // nothing to act on. This is the one path that writes the object header.
    if (oldText.isEmpty()) {
        if (modify.isEmpty())
            return QString();
        QJsonObject program;
        program.insert(blocksKey, records);
        vpjson::writeObjectHeader(program, object);
        return vpjson::compact(program);
    }
    QJsonObject program = vpjson::parse(oldText);
    if (!program.contains(blocksKey)) {
        if (modify.isEmpty())
            return QString();
        program.insert(blocksKey, records);
        return vpjson::compact(program);
    }
    QJsonArray blocks = program.value(blocksKey).toArray();
    for (const QJsonValue &record : qAsConst(records))
        blocks.append(record);
    // Dropping an older duplicate does not count as a change by itself: a delete list that matches
    // no block still gives "".
    bool changed = !modify.isEmpty();
    const QSet<QString> deleteSet(deleted.begin(), deleted.end());
    QSet<QString> seen;
    // Going backwards lets removeAt run without shifting entries still to be visited, and meets
    // the newest record of an id first. Stored [A, B] with a modified A gives [A, B, A2]: A2 and B
    // are kept, then A is removed, leaving [B, A2]. Deletion is tested before duplicates, so a
    // block both modified and deleted goes away.
    for (int i = blocks.size() - 1; i >= 0; --i) {
        const QJsonObject block = blocks.at(i).toObject();
        const QString id = textOf(block, "id");
        if (deleteSet.contains(id)) {
            if (deletedDefinitions && textOf(block, "opcode") == QLatin1String("procedures_definition"))
                deletedDefinitions->append(id);
            blocks.removeAt(i);
            changed = true;
        } else if (seen.contains(id)) {
            blocks.removeAt(i);
        } else {
            seen.insert(id);
        }
    }
    if (!changed)
        return QString();
    program.insert(blocksKey, blocks);
    return vpjson::compact(program);
}

// Works on an index of the blocks and assigns `text` only at the end, so a false result leaves it
// untouched. A call names its definition in "proccode", a reporter names it in "parent".
bool syncProcedureCalls(QString &text, const QStringList &deletedDefinitions)
{
    if (deletedDefinitions.isEmpty() || text.isEmpty())
        return false;
    QJsonObject program = vpjson::parse(text);
    QMap<QString, QJsonObject> index = firstWinsIndex(program.value(QStringLiteral("blocks")).toArray());
    const int before = index.size();
    const QSet<QString> definitions(deletedDefinitions.begin(), deletedDefinitions.end());
    QStringList removal;
    QStringList nested;
    // The loop removes and replaces entries of the index, so it walks a copy of the keys.
    const QStringList ids = index.keys();
    for (const QString &id : ids) {
        if (!index.contains(id))
            continue;
        // The block is read from the index at its own turn, so it shows relinks made by earlier
        // removals. In A, call 1, call 2, D, removing call 1 gives call 2 the parent A; removing
        // call 2 then joins A to D.
        const QJsonObject block = index.value(id);
        const QString opcode = textOf(block, "opcode");
        if (opcode == QLatin1String("argument_reporter_boolean")
            || opcode == QLatin1String("argument_reporter_string_number")) {
            if (definitions.contains(textOf(block, "parent"))) {
                removal << id;
                index.remove(id);
            }
            continue;
        }
        if (opcode != QLatin1String("procedures_call") || !definitions.contains(textOf(block, "proccode")))
            continue;
        const QString next = textOf(block, "next");
        const QString parent = textOf(block, "parent");
        if (!parent.isEmpty() && index.contains(parent)) {
            QJsonObject above = index.value(parent);
            relinkParent(above, id, next);
            index.insert(parent, above);
        }
        // The other half of the relink: the block below takes over the call's parent. Without a
        // parent it becomes the head of its own stack and must be marked "topLevel".
        if (!next.isEmpty() && index.contains(next)) {
            QJsonObject below = index.value(next);
            below.insert(QStringLiteral("parent"), parent);
            if (parent.isEmpty())
                below.insert(QStringLiteral("topLevel"), true);
            index.insert(next, below);
        }
        // The tree collector reads variant maps, so the current index is converted for each
        // removed call, before the call leaves it. The blocks in the argument slots go with the
        // call; their ids gather in `nested` and are removed after the loop.
        QMap<QString, QVariantMap> variantIndex;
        for (auto it = index.cbegin(); it != index.cend(); ++it)
            variantIndex.insert(it.key(), it.value().toVariantMap());
        const QJsonArray arguments = block.value(QStringLiteral("inputs")).toObject()
                                         .value(QStringLiteral("arguments")).toArray();
        for (const QJsonValue &argument : arguments) {
            const QString blockId = textOf(argument.toObject(), "blockid");
            if (!blockId.isEmpty())
                vpjson::collectExternTree(variantIndex, blockId, nested);
        }
        index.remove(id);
    }
    // The loop overwrites existing keys or removes them but adds none, so an equal size means that
    // no call or reporter matched.
    if (index.size() == before)
        return false;
    for (const QString &id : qAsConst(nested))
        index.remove(id);
    removal << nested;
    program.insert(QStringLiteral("blocks"), arrayOf(index));
    QString result = vpjson::compact(program);
    // Replacing in the finished text empties an id under whatever key it stands, so no walk over
    // the link fields is needed.
    for (const QString &id : qAsConst(removal)) {
        if (!id.isEmpty())
            result.replace(id, QString());
    }
    text = result;
    return true;
}

// Returns the given text itself when there are no coordinates or no "blocks" to change.
QString applyBlockCoordinates(const QString &text, const QVariantList &coords)
{
    if (coords.isEmpty() || text.isEmpty())
        return text;
    QJsonObject program = vpjson::parse(text);
    if (!program.contains(QStringLiteral("blocks")))
        return text;
    // When two coordinates name the same block, the later one replaces the earlier.
    QMap<QString, QPair<QString, QString>> positions;
    for (const QVariant &coord : coords) {
        const QVariantMap map = coord.toMap();
        positions.insert(map.value(QStringLiteral("blockGUID")).toString(),
                         qMakePair(map.value(QStringLiteral("x")).toString(),
                                   map.value(QStringLiteral("y")).toString()));
    }
    // The array is edited in place, so block order stays as it was and each record carrying a
    // matching id is moved.
    QJsonArray blocks = program.value(QStringLiteral("blocks")).toArray();
    for (int i = 0; i < blocks.size(); ++i) {
        QJsonObject block = blocks.at(i).toObject();
        const auto found = positions.constFind(textOf(block, "id"));
        if (found == positions.cend())
            continue;
        // Coordinates are stored as JSON strings, not numbers.
        block.insert(QStringLiteral("x"), found->first);
        block.insert(QStringLiteral("y"), found->second);
        blocks.replace(i, block);
    }
    program.insert(QStringLiteral("blocks"), blocks);
    return vpjson::compact(program);
}

QString mergeBlockGeometry(const QString &text, const QVariantList &modify)
{
    if (text.isEmpty())
        return QString();
    QJsonObject program = vpjson::parse(text);
    if (!program.contains(QStringLiteral("blocks")))
        return QString();
    QMap<QString, QJsonObject> index = firstWinsIndex(program.value(QStringLiteral("blocks")).toArray());
    static const char *const keys[] = {"x", "y", "w", "h"};
    for (const QVariant &record : modify) {
        const QVariantMap map = record.toMap();
        const QString id = map.value(QStringLiteral("id")).toString();
        // A record for an unknown block is skipped: geometry alone does not create one. The
        // iterator points into the map, so the edits below need no second insert.
        auto found = index.find(id);
        if (found == index.end())
            continue;
        // A key that the record lacks is written as null, so an old size or position does not
        // survive beside new values.
        for (const char *k : keys) {
            const QString name = QLatin1String(k);
            found->insert(name, map.contains(name) ? QJsonValue::fromVariant(map.value(name))
                                                   : QJsonValue(QJsonValue::Null));
        }
    }
    program.insert(QStringLiteral("blocks"), arrayOf(index));
    return vpjson::compact(program);
}

QMap<QString, QVariantMap> blockIndex(const QString &text)
{
    QMap<QString, QVariantMap> index;
    if (text.isEmpty())
        return index;
    const QJsonArray blocks = vpjson::parse(text).value(QStringLiteral("blocks")).toArray();
    for (const QJsonValue &value : blocks) {
        const QJsonObject block = value.toObject();
        // Blocks without an id are left out, since they would all share the key "".
        const QString id = textOf(block, "id");
        if (!id.isEmpty())
            index.insert(id, block.toVariantMap());
    }
    return index;
}

bool hasTimerBlock(const QVariantList &modify)
{
    // Only the opcode decides, and the first match ends the search.
    static const QSet<QString> timers{QStringLiteral("sensing_timer"), QStringLiteral("sensing_timervisible"),
                                      QStringLiteral("sensing_timeroper")};
    for (const QVariant &record : modify) {
        if (timers.contains(record.toMap().value(QStringLiteral("opcode")).toString()))
            return true;
    }
    return false;
}

} // namespace vpblocks

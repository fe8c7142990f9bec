/*
 * Adjusts a program's block records after a variable or list is deleted or renamed. A rename edits
 * the choices in place and keeps the array order. A deletion loads the blocks into an index by id,
 * handles the matching ones there, and only then rebuilds the array, emptying the links to blocks
 * in the erased set. Removed stack blocks are unlinked first, while reporters simply leave an
 * emptied link behind. Both return false without touching the result when there is nothing to
 * change.
 */
#include "vpfront/VPScopeBlocks.h"

#include "vpfront/VPProgramJson.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QMap>
#include <QStringList>

namespace vpscope {

namespace {

const QStringList &variableOpcodes()
{
    static const QStringList opcodes{"data_value", "data_changevariableby", "data_setvariableto",
                                     "data_showvariable", "data_hidevariable"};
    return opcodes;
}

const QStringList &listOpcodes()
{
    static const QStringList opcodes{"list_value", "list_deletealloflist", "list_deleteoflist",
                                     "list_insertatlist", "list_replaceitemoflist", "list_listcontainsitem",
                                     "list_itemoflist", "list_itemnumoflist", "list_lengthoflist",
                                     "list_addtolist", "list_showlist", "list_hidelist"};
    return opcodes;
}

// For these, the last-deletion path empties the link that held them instead of closing a stack.
// "list_value" is absent because the deletion loop handles it earlier.
bool isListReporter(const QString &opcode)
{
    return opcode == QLatin1String("list_itemoflist") || opcode == QLatin1String("list_itemnumoflist") ||
           opcode == QLatin1String("list_lengthoflist") || opcode == QLatin1String("list_listcontainsitem");
}

QString fieldName(bool isVar)
{
    return isVar ? QStringLiteral("VARIABLE") : QStringLiteral("LIST");
}

// A missing field, or one without a value, reads as an empty string, which is also what setChoice
// leaves after a deletion.
QString choice(const QJsonObject &block, bool isVar)
{
    return block.value(QStringLiteral("fields")).toObject().value(fieldName(isVar)).toObject()
        .value(QStringLiteral("value")).toVariant().toString();
}

// Only "value" is replaced; other keys of the field survive, and missing levels are created.
void setChoice(QJsonObject &block, bool isVar, const QString &value)
{
    QJsonObject fields = block.value(QStringLiteral("fields")).toObject();
    QJsonObject field = fields.value(fieldName(isVar)).toObject();
    field.insert(QStringLiteral("value"), value);
    fields.insert(fieldName(isVar), field);
    block.insert(QStringLiteral("fields"), fields);
}

QString text(const QJsonObject &block, const char *key)
{
    return block.value(QLatin1String(key)).toString();
}

// Relinks the block's neighbours around it before it leaves its stack.
void unlink(QMap<QString, QJsonObject> &index, const QString &id, const QJsonObject &block)
{
    // With A, B, C in a stack and B leaving, A's "next" becomes C and C's "parent" becomes A. The
    // block itself stays in the index; the caller removes it.
    const QString parent = text(block, "parent");
    const QString next = text(block, "next");
    // The check comes before index[parent] because that operator would insert an empty block for
    // an unknown id, and it would end up in the rebuilt program.
    if (!parent.isEmpty() && index.contains(parent)) {
        QJsonObject &p = index[parent];
        const int type = p.value(QStringLiteral("blockType")).toVariant().toInt();
        QJsonObject inputs = p.value(QStringLiteral("inputs")).toObject();
        // Redirects one mouth, but only if its link names the leaving block. It edits the local
        // copy of the inputs, which is stored back below.
        auto mouth = [&inputs, &id, &next](const QString &key) {
            QJsonObject input = inputs.value(key).toObject();
            if (!inputs.contains(key) || input.value(QStringLiteral("extern")).toString() != id)
                return false;
            input.insert(QStringLiteral("extern"), next);
            inputs.insert(key, input);
            return true;
        };
        // The mouths are tried first: the first block inside one has this parent without being its
        // "next". Writing "next" in that case would cut off the stack that follows the parent.
        bool inMouth = false;
        if (type == 3 || type == 5)
            inMouth = mouth(QStringLiteral("SUBSTACK"));
        else if (type == 4)
            inMouth = mouth(QStringLiteral("SUBSTACK")) || mouth(QStringLiteral("SUBSTACK2"));
        if (inMouth)
            p.insert(QStringLiteral("inputs"), inputs);
        else if (type <= 5)
            p.insert(QStringLiteral("next"), next);
    }
    if (!next.isEmpty() && index.contains(next)) {
        QJsonObject &n = index[next];
        // When the first block of a stack leaves, `parent` is empty, and the follower becomes the
        // new top of the stack.
        n.insert(QStringLiteral("parent"), parent);
        if (parent.isEmpty())
            n.insert(QStringLiteral("topLevel"), true);
    }
}

} // namespace

bool isScopeOpcode(const QString &opcode, bool isVar)
{
    return (isVar ? variableOpcodes() : listOpcodes()).contains(opcode);
}

QJsonValue clearLinks(const QJsonValue &value, const QSet<QString> &ids)
{
    // Arrays and objects are walked to any depth, and the result is a changed copy. Strings under
    // other keys are returned as they are.
    if (value.isArray()) {
        QJsonArray array = value.toArray();
        for (int i = 0; i < array.size(); ++i)
            array.replace(i, clearLinks(array.at(i), ids));
        return array;
    }
    if (!value.isObject())
        return value;
    QJsonObject object = value.toObject();
    for (auto it = object.begin(); it != object.end(); ++it) {
        const bool link = it.key() == QLatin1String("extern") || it.key() == QLatin1String("blockid") ||
                          it.key() == QLatin1String("next") || it.key() == QLatin1String("parent");
        if (link && it.value().isString() && ids.contains(it.value().toString()))
            it.value() = QString();
        else if (it.value().isObject() || it.value().isArray())
            it.value() = clearLinks(it.value(), ids);
    }
    return object;
}

bool removeVariableFromBlocks(const QString &name, const QString &programText, QString &result,
                              bool isLast, bool isVar)
{
    if (name.isEmpty() || programText.isEmpty())
        return false;
    QJsonObject program = vpjson::parse(programText);
    const QJsonArray blocks = program.value(QStringLiteral("blocks")).toArray();
    // Of two blocks with one id the earlier one wins.
    QMap<QString, QJsonObject> index;
    for (int i = blocks.size() - 1; i >= 0; --i) {
        const QJsonObject block = blocks.at(i).toObject();
        index.insert(block.value(QStringLiteral("id")).toVariant().toString(), block);
    }
    // The loop only removes or overwrites entries, so a smaller index at the end means a block
    // went. Emptied choices do not alter the size and are tracked by `changed`.
    const int indexed = index.size();
    const QString reporter = isVar ? QStringLiteral("data_value") : QStringLiteral("list_value");
    QStringList erase;
    QStringList drop;
    bool changed = false;
    const QStringList ids = index.keys();
    for (const QString &id : ids) {
        if (!index.contains(id))
            continue;
        // Read from the index at each step, since an earlier unlink may have changed this block.
        // If B and C both leave A, B, C, D, C already has A as its parent by then, and A ends up
        // linked to D.
        QJsonObject block = index.value(id);
        const QString opcode = block.value(QStringLiteral("opcode")).toString();
        if (!isScopeOpcode(opcode, isVar))
            continue;
        // A plain reporter goes only when it names the deleted entry, even with `isLast`. It has
        // no stack to close, so its id goes to `erase` and the link that held it is emptied later.
        if (opcode == reporter) {
            if (choice(block, isVar) == name) {
                erase << id;
                index.remove(id);
            }
            continue;
        }
        if (!isLast) {
            if (choice(block, isVar) == name) {
                setChoice(block, isVar, QString());
                index.insert(id, block);
                changed = true;
            }
            continue;
        }
        // From here the chosen name no longer counts. A stack block is not added to `erase`,
        // because unlink has already pointed its neighbours elsewhere.
        if (!isVar && isListReporter(opcode))
            erase << id;
        else
            unlink(index, id, block);
        // Built anew for each deletion to reflect the links as they are now. This must come before
        // index.remove, or the walk would find no record for `id` and collect nothing nested in
        // it.
        QMap<QString, QVariantMap> tree;
        for (auto it = index.cbegin(); it != index.cend(); ++it)
            tree.insert(it.key(), it.value().toVariantMap());
        vpjson::collectExternTree(tree, id, drop);
        index.remove(id);
    }
    if (!changed && index.size() == indexed)
        return false;
    // Nested blocks are still in the index at this point; adding their ids here keeps them out of
    // the rebuilt array and clears links to them.
    erase << drop;
    const QSet<QString> erased(erase.cbegin(), erase.cend());
    QJsonArray rebuilt;
    // The map iterates by key, so the rebuilt array is sorted by id: blocks stored as c, a come
    // out as a, c.
    for (auto it = index.cbegin(); it != index.cend(); ++it) {
        if (!erased.contains(it.key()))
            rebuilt.append(clearLinks(it.value(), erased));
    }
    program.insert(QStringLiteral("blocks"), rebuilt);
    result = vpjson::compact(program);
    return true;
}

bool renameVariableInBlocks(const QString &oldName, const QString &newName, const QString &programText,
                            QString &result, bool isVar)
{
    if (oldName == newName || programText.isEmpty())
        return false;
    QJsonObject program = vpjson::parse(programText);
    QJsonArray blocks = program.value(QStringLiteral("blocks")).toArray();
    bool changed = false;
    for (int i = 0; i < blocks.size(); ++i) {
        QJsonObject block = blocks.at(i).toObject();
        // The opcode is tested as well as the choice, so a block of another kind that carries a
        // field of the same name keeps its value.
        if (!isScopeOpcode(block.value(QStringLiteral("opcode")).toString(), isVar) ||
            choice(block, isVar) != oldName)
            continue;
        setChoice(block, isVar, newName);
        blocks.replace(i, block);
        changed = true;
    }
    // An early return leaves `result` as the caller passed it, so it is meaningful only after
    // true.
    if (!changed)
        return false;
    program.insert(QStringLiteral("blocks"), blocks);
    result = vpjson::compact(program);
    return true;
}

} // namespace vpscope

/*
 * Copies blocks under new ids and fits them to the place they land in. In each kind of copy the
 * new ids are chosen first and the link fields are then rewritten through them, so the copies
 * point at each other and not at the source blocks. Clipboard text is checked in full before a
 * block is built from it, then renamed, given correct parents and shifted. Adapting a whole
 * program keeps its block ids; it marks blocks the owner cannot use and moves the role id.
 */
#include "vpfront/VPCopyPaste.h"

#include "vpfront/VPProgramJson.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QSet>
#include <QStringList>
#include <QUuid>

namespace vpcopy {

namespace {

const QString kNext = QStringLiteral("next");
const QString kParent = QStringLiteral("parent");
const QString kInputs = QStringLiteral("inputs");
const QString kExtern = QStringLiteral("extern");
const QString kId = QStringLiteral("id");
const QString kOpcode = QStringLiteral("opcode");

// A custom block's argument reporter names its definition as its parent,
// wherever it is plugged.
bool isArgumentReporter(const QString &opcode)
{
    return opcode.startsWith(QLatin1String("argument_reporter_"));
}

// Gives "" when the block has no inputs, no such input or no link in it.
QString mouthOf(const QVariantMap &block, const QString &input)
{
    return block.value(kInputs).toMap().value(input).toMap().value(kExtern).toString();
}

// Nested variant maps are copies, so the entry and the inputs are each put back after the change.
void setMouth(QVariantMap &block, const QString &input, const QString &id)
{
    QVariantMap inputs = block.value(kInputs).toMap();
    QVariantMap entry = inputs.value(input).toMap();
    entry.insert(kExtern, id);
    inputs.insert(input, entry);
    block.insert(kInputs, inputs);
}

// Renames the link fields of `value` ("extern", "blockid") through `ids`; a
// link to an id that is not renamed becomes empty when `dropOthers`.
QJsonValue renameLinks(const QJsonValue &value, const QMap<QString, QString> &ids, bool dropOthers)
{
    // Arrays are walked too, because a call keeps its argument slots in a list inside its inputs.
    if (value.isArray()) {
        QJsonArray array = value.toArray();
        for (int i = 0; i < array.size(); ++i)
            array.replace(i, renameLinks(array.at(i), ids, dropOthers));
        return array;
    }
    if (!value.isObject())
        return value;
    QJsonObject object = value.toObject();
    for (auto it = object.begin(); it != object.end(); ++it) {
        // Only a string counts as a link. An object or array under the same key is searched like
        // other nested values.
        if ((it.key() == kExtern || it.key() == QLatin1String("blockid")) && it.value().isString()) {
            const QString id = it.value().toString();
            if (ids.contains(id))
                it.value() = ids.value(id);
            else if (dropOthers && !id.isEmpty())
                it.value() = QString();
        } else if (it.value().isObject() || it.value().isArray()) {
            it.value() = renameLinks(it.value(), ids, dropOthers);
        }
    }
    return object;
}

// Keeps six significant digits: 210 becomes "210" and 1234.5678 becomes "1234.57".
QString number(double value)
{
    return QString::number(value, 'g', 6);
}

// Accepts a number or its text; a missing or unreadable value counts as 0.
double numberOf(const QJsonValue &value)
{
    return value.toVariant().toString().toDouble();
}

} // namespace

QString mimeType()
{
    return QStringLiteral("visualprogram-copy-block");
}

QString freshId()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toLower();
}

// Accepts just the form that freshId gives: 36 characters, hyphens at 8, 13, 18 and 23, and
// lower-case hex digits elsewhere. Position 14 holds the version digit 4, and position 19 the
// variant, one of 8, 9, a or b. Upper case is refused.
bool isGuid(const QString &text)
{
    if (text.size() != 36)
        return false;
    for (int i = 0; i < 36; ++i) {
        const QChar c = text.at(i);
        if (i == 8 || i == 13 || i == 18 || i == 23) {
            if (c != QLatin1Char('-'))
                return false;
        } else if (!((c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (c >= QLatin1Char('a') && c <= QLatin1Char('f')))) {
            return false;
        }
    }
    return text.at(14) == QLatin1Char('4') && QStringLiteral("89ab").contains(text.at(19));
}

// The caller sets the id of `block` beforehand, because the children take it as their parent and
// only they get fresh ids here. Links in `all` are taken to form a tree, as no list of visited
// blocks is kept.
void copyBlockTree(const QVariantMap &all, QVariantMap &block, QVariantList &out)
{
    if (block.isEmpty())
        return;
    // The old links are read before the code below overwrites them with the ids of the copies.
    const QString next = block.value(kNext).toString();
    const QString first = mouthOf(block, QStringLiteral("SUBSTACK"));
    const QString second = mouthOf(block, QStringLiteral("SUBSTACK2"));
    // Children wait in a list because `out` stores a copy of the block, which must hold all its
    // new links by then.
    QList<QVariantMap> children;
    if (!next.isEmpty() && all.contains(next)) {
        QVariantMap child = all.value(next).toMap();
        child.insert(kParent, block.value(kId));
        const QString id = freshId();
        child.insert(kId, id);
        block.insert(kNext, id);
        children << child;
    }
    const QString mouths[2] = {QStringLiteral("SUBSTACK"), QStringLiteral("SUBSTACK2")};
    const QString mouthIds[2] = {first, second};
    for (int m = 0; m < 2; ++m) {
        // A mouth whose block is not in `all` keeps its old link and is not followed.
        if (mouthIds[m].isEmpty() || !all.contains(mouthIds[m]))
            continue;
        QVariantMap child = all.value(mouthIds[m]).toMap();
        const QString id = freshId();
        child.insert(kId, id);
        // The copy in a mouth names the copied block as its parent.
        child.insert(kParent, block.value(kId));
        setMouth(block, mouths[m], id);
        children << child;
    }
    // Plugged reporters: every other link of the block's inputs; a custom
    // block's call names the blocks in its argument slots by "blockid".
    QStringList plugged = vpjson::externIds(block);
    for (const QVariant &argument : block.value(kInputs).toMap().value(QStringLiteral("arguments")).toList())
        plugged << argument.toMap().value(QStringLiteral("blockid")).toString();
    QMap<QString, QString> renamed;
    for (const QString &id : qAsConst(plugged)) {
        // The mouths already name fresh ids, which `all` does not hold, so a mouth link among
        // these is skipped here and its block is not copied again. The `renamed` test does the
        // same for a block named twice in the inputs.
        if (id.isEmpty() || !all.contains(id) || renamed.contains(id))
            continue;
        QVariantMap child = all.value(id).toMap();
        const QString fresh = freshId();
        renamed.insert(id, fresh);
        child.insert(kId, fresh);
        // An argument reporter goes on naming its definition; other plugged blocks get the copy
        // that holds them as parent.
        if (!isArgumentReporter(child.value(kOpcode).toString()))
            child.insert(kParent, block.value(kId));
        children << child;
    }
    // Links not in `renamed` must stay, since the inputs also hold the mouth ids set above;
    // dropping them would cut the mouths off.
    if (!renamed.isEmpty())
        block.insert(kInputs, renameLinks(QJsonValue::fromVariant(block.value(kInputs)), renamed, false).toVariant());
    // A block goes out before its children, and each child's whole tree before the next child. A
    // child still carries its source links until its own call rewrites them.
    out << block;
    for (QVariantMap &child : children)
        copyBlockTree(all, child, out);
}

QVariantList renameAll(const QVariantList &records)
{
    // The ids are all drawn in a first pass, so a link to a block further down the list can be
    // renamed as well.
    QMap<QString, QString> ids;
    for (const QVariant &record : records)
        ids.insert(record.toMap().value(kId).toString(), freshId());
    QVariantList out;
    for (const QVariant &record : records) {
        QJsonObject block = QJsonObject::fromVariantMap(record.toMap());
        // Links to blocks outside `records` are kept, unlike in a paste, which empties them.
        for (const QString &key : {kId, kNext, kParent}) {
            const QString id = block.value(key).toString();
            if (ids.contains(id))
                block.insert(key, ids.value(id));
        }
        if (block.contains(kInputs))
            block.insert(kInputs, renameLinks(block.value(kInputs), ids, false));
        out << block.toVariantMap();
    }
    return out;
}

// Runs in four steps: check, rename, find each block's holder, then set parents and positions. The
// holder step must follow the rename, as it matches the new ids.
QVariantList pasteRecords(const QByteArray &clipboard, const QString &ownerId)
{
    QJsonParseError error;
    const QJsonDocument json = QJsonDocument::fromJson(clipboard, &error);
    if (error.error != QJsonParseError::NoError || !json.isObject() ||
        !json.object().value(QStringLiteral("block_data")).isArray())
        return {};
    const QJsonArray data = json.object().value(QStringLiteral("block_data")).toArray();
    // Outside input: every id and role id must be one the front end writes.
    QMap<QString, QString> ids;
    QSet<QString> roles;
    for (const QJsonValue &value : data) {
        const QJsonObject block = value.toObject();
        const QString id = block.value(kId).toString();
        const QJsonValue role = block.value(QStringLiteral("roleid"));
        // One bad entry refuses the whole paste. A repeated id is refused too, since two blocks
        // would end up under one new id.
        if (!value.isObject() || !isGuid(id) || ids.contains(id))
            return {};
        // The role id is optional: missing, null and "" all pass, while other text must be in GUID
        // form.
        if (!role.isUndefined() && !role.isNull()) {
            if (!role.isString() || (!role.toString().isEmpty() && !isGuid(role.toString())))
                return {};
            if (!role.toString().isEmpty())
                roles.insert(role.toString());
        }
        ids.insert(id, freshId());
    }
    QVector<QJsonObject> blocks;
    for (const QJsonValue &value : data) {
        QJsonObject block = value.toObject();
        // The owner's id replaces every whole value that named the source owner.
        if (!ownerId.isEmpty()) {
            for (const QString &role : qAsConst(roles))
                block = replaceValue(block, role, ownerId).toObject();
        }
        // Each id was entered in the map by the checking loop, so this lookup finds a new one.
        block.insert(kId, ids.value(block.value(kId).toString()));
        const bool argument = isArgumentReporter(block.value(kOpcode).toString());
        for (const QString &key : {kNext, kParent}) {
            const QString link = block.value(key).toString();
            // A link out of the copy is emptied, but for an argument's
            // definition, which the reporter keeps naming.
            if (!(argument && key == kParent && !ids.contains(link)))
                block.insert(key, ids.value(link));
        }
        if (block.contains(kInputs))
            block.insert(kInputs, renameLinks(block.value(kInputs), ids, true));
        // A call pasted along with its definition follows the new id; one pasted alone keeps
        // naming the definition it had.
        const QString proc = block.value(QStringLiteral("proccode")).toString();
        if (ids.contains(proc))
            block.insert(QStringLiteral("proccode"), ids.value(proc));
        blocks << block;
    }
    // A block in a mouth or a slot names the block that holds it as its parent.
    QMap<QString, QString> holder;
    for (const QJsonObject &block : qAsConst(blocks)) {
        const QString id = block.value(kId).toString();
        // The block below is held by the one above it, so "next" counts as a holding link just
        // like an input.
        const QString next = block.value(kNext).toString();
        if (!next.isEmpty())
            holder.insert(next, id);
        const QString inputs = vpjson::compact(block.value(kInputs).toObject());
        for (const QString &child : vpjson::externIds(inputs)) {
            if (!child.isEmpty())
                holder.insert(child, id);
        }
    }
    QVariantList out;
    for (QJsonObject &block : blocks) {
        const QString id = block.value(kId).toString();
        // An empty parent is filled from the holder, and for blocks other than argument reporters
        // the holder also overrides a parent already there. A block that nothing holds gets "" and
        // so becomes "topLevel" below.
        if (block.value(kParent).toString().isEmpty()
            || (holder.contains(id) && !isArgumentReporter(block.value(kOpcode).toString())))
            block.insert(kParent, holder.value(id));
        if (block.value(kParent).toString().isEmpty())
            block.insert(QStringLiteral("topLevel"), true);
        const double x = numberOf(block.value(QStringLiteral("x")));
        const double y = numberOf(block.value(QStringLiteral("y")));
        const double w = numberOf(block.value(QStringLiteral("w")));
        // The paste lands to the right of the source and a little lower: x 100, y 50 and w 80 give
        // "210" and "80". Both are written as text.
        block.insert(QStringLiteral("x"), number(x + w + 30));
        block.insert(QStringLiteral("y"), number(y + 30));
        out << block.toVariantMap();
    }
    return out;
}

QJsonValue replaceValue(const QJsonValue &value, const QString &from, const QString &to)
{
    // Only a whole match counts, so a longer string that contains `from` stays as it is.
    if (value.isString())
        return value.toString() == from ? QJsonValue(to) : value;
    if (value.isArray()) {
        QJsonArray array = value.toArray();
        for (int i = 0; i < array.size(); ++i)
            array.replace(i, replaceValue(array.at(i), from, to));
        return array;
    }
    if (value.isObject()) {
        QJsonObject object = value.toObject();
        // Assigning through the iterator changes values only; keys keep their names even if one
        // equals `from`.
        for (auto it = object.begin(); it != object.end(); ++it)
            it.value() = replaceValue(it.value(), from, to);
        return object;
    }
    return value;
}

QString adaptProgramToOwner(const QString &programJson, const OwnerFacts &owner)
{
    if (programJson.isEmpty())
        return QString();
    QJsonObject program = vpjson::parse(programJson);
    const QJsonObject document = vpjson::parse(owner.documentProgram);
    // A name counts as known if either the document's program or the pasted one declares it.
    auto names = [&](const QString &key) {
        QSet<QString> set;
        for (const QJsonObject *source : std::initializer_list<const QJsonObject *>{&document, &program}) {
            for (const QJsonValue &record : source->value(key).toArray())
                set.insert(record.toObject().value(QStringLiteral("name")).toVariant().toString());
        }
        return set;
    };
    const QSet<QString> variables = names(QStringLiteral("variables"));
    const QSet<QString> lists = names(QStringLiteral("lists"));
    QJsonArray blocks = program.value(QStringLiteral("blocks")).toArray();
    QString firstRole;
    auto fieldValue = [](const QJsonObject &block, const char *field) {
        return block.value(QStringLiteral("fields")).toObject().value(QLatin1String(field)).toObject()
            .value(QStringLiteral("value")).toVariant().toString();
    };
    for (int i = 0; i < blocks.size(); ++i) {
        QJsonObject block = blocks.at(i).toObject();
        // The first role id that is not empty stands for the source owner; blocks with a different
        // one keep theirs.
        if (firstRole.isEmpty())
            firstRole = block.value(QStringLiteral("roleid")).toString();
        const QString op = block.value(QStringLiteral("opcode")).toString();
        bool unavailable = false;
        // The value blocks are checked by the name they show. Other data_ and list_ blocks are
        // checked only for whether any variable or list exists: with one variable known, a data_
        // block naming another still passes.
        if (op == QLatin1String("data_value"))
            unavailable = !variables.contains(fieldValue(block, "VARIABLE"));
        else if (op == QLatin1String("list_value"))
            unavailable = !lists.contains(fieldValue(block, "LIST"));
        else if ((variables.isEmpty() && op.startsWith(QLatin1String("data_"))) ||
                 (lists.isEmpty() && op.startsWith(QLatin1String("list_"))))
            unavailable = true;
        // The flag event is usable only on the page with index 0.
        if (owner.pageIndex > 0 && op == QLatin1String("event_whenflagclicked"))
            unavailable = true;
        // An owner that is not an object loses the motion, looks, pen and translate blocks, with
        // pen_clear as the one exception.
        if (!owner.ownerIsObject &&
            (op.startsWith(QLatin1String("motion_")) || op.startsWith(QLatin1String("looks_")) ||
             (op.startsWith(QLatin1String("pen_")) && op != QLatin1String("pen_clear")) ||
             op.startsWith(QLatin1String("translate_"))))
            unavailable = true;
        if (unavailable) {
            // The mark is only ever set here; a block that already carries one keeps it.
            block.insert(QStringLiteral("unavailable"), true);
            blocks.replace(i, block);
        }
    }
    program.insert(QStringLiteral("blocks"), blocks);
    // The role id moves to the owner wherever it is a whole value; a role id
    // not in GUID form is left alone.
    if (!firstRole.isEmpty() && firstRole != owner.ownerId && isGuid(firstRole) && !owner.ownerId.isEmpty())
        program.insert(QStringLiteral("blocks"), replaceValue(blocks, firstRole, owner.ownerId));
    return vpjson::compact(program);
}

} // namespace vpcopy

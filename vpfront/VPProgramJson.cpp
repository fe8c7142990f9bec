/*
 * Reads and rewrites block programs held as JSON text on an object, a page or a document. Most
 * functions take the text, parse it into a temporary object, work on its "blocks", "variables" or
 * "lists" array and return new compact text; storing that text is a separate step through
 * setProgram. Nothing parsed is kept between calls. The nested-block walk relies on the compact
 * form, because it finds links by searching the text for a fixed marker.
 */
#include "vpfront/VPProgramJson.h"

#include <framework/IDocument.h>
#include <framework/IKvPage.h>
#include <framework/KVRootObject.h>
#include <framework/ObjectTypes.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QSet>

namespace vpjson {

namespace {

QString scopeKey(bool isVar)
{
    return isVar ? QStringLiteral("variables") : QStringLiteral("lists");
}

// Matches compact JSON only, with no space after the colon. Quotes inside a string value are
// escaped there, so a literal that spells out the marker does not match.
const QString &externMarker()
{
    static const QString marker = QStringLiteral("\"extern\":\"");
    return marker;
}

QString objectName(CKVRootObject *object)
{
    return object->getOtherParams(QStringLiteral("object_name")).toString();
}

// Keyed by GUID, so two objects with the same name both stay in the map. Null and invisible
// objects are left out.
QMap<QString, QString> mediaObjectMap(const QList<CKVRootObject *> &objects, int type)
{
    QMap<QString, QString> map;
    for (CKVRootObject *object : objects) {
        if (!object || object->GetType() != type || !object->isVisible())
            continue;
        map.insert(object->getObjectGUID(), objectName(object));
    }
    return map;
}

} // namespace

QString key()
{
    return QStringLiteral("vpjson");
}

// A top-level array also reads as an empty object. Callers that must tell bad text from a program
// without keys need parseStrict.
QJsonObject parse(const QString &text)
{
    if (text.isEmpty())
        return QJsonObject();
    return QJsonDocument::fromJson(text.toUtf8()).object();
}

bool parseStrict(const QString &text, QJsonObject &program)
{
    QJsonParseError error;
    const QJsonDocument json = QJsonDocument::fromJson(text.toUtf8(), &error);
    if (text.isEmpty() || error.error != QJsonParseError::NoError || !json.isObject())
        return false;
    // Written on success only, so the caller's object keeps its value when the text is rejected.
    program = json.object();
    return true;
}

QString compact(const QJsonObject &program)
{
    return QString::fromUtf8(QJsonDocument(program).toJson(QJsonDocument::Compact));
}

QString programOf(CKVRootObject *object)
{
    return object ? object->getOtherParams(key()).toString() : QString();
}

QString programOf(IKvPage *page)
{
    return page ? page->getNamedProperty(key()).toString() : QString();
}

QString programOf(IDocument *document)
{
    return document ? document->getNamedParam(key()).toString() : QString();
}

void setProgram(CKVRootObject *object, const QString &text)
{
    if (object)
        object->setOtherParams(key(), QVariant(text));
}

void setProgram(IKvPage *page, const QString &text)
{
    if (page)
        page->setNamedProperty(key(), QVariant(text));
}

void setProgram(IDocument *document, const QString &text)
{
    if (document)
        document->setNamedParam(key(), QVariant(text));
}

bool isNoProgramType(int type)
{
    static const QSet<int> types{OT_BUBBLE, OT_VP_LIST, OT_VP_VARIABLE, OT_VP_TIMER, OT_GROUP};
    return types.contains(type);
}

// For example, 1234.5678 gives "1234.57" and 1234567 gives "1.23457e+06". The header stores these
// as strings, so readers have to convert them back.
QString headerNumber(double value)
{
    return QString::number(value, 'g', 6);
}

// Overwrites the header keys and leaves the other keys of `program` as they are, so it can refresh
// an existing program as well as start one.
void writeObjectHeader(QJsonObject &program, CKVRootObject *object)
{
    if (!object)
        return;
    const QPointF pos = object->getPos();
    const QSizeF size = object->getSize();
    program.insert(QStringLiteral("id"), object->getObjectGUID());
    program.insert(QStringLiteral("name"), objectName(object));
    program.insert(QStringLiteral("zOrder"), object->getZorder());
    program.insert(QStringLiteral("visible"), object->isVisible());
    program.insert(QStringLiteral("x"), headerNumber(pos.x()));
    program.insert(QStringLiteral("y"), headerNumber(pos.y()));
    program.insert(QStringLiteral("width"), headerNumber(size.width()));
    program.insert(QStringLiteral("height"), headerNumber(size.height()));
    program.insert(QStringLiteral("rotate"), headerNumber(object->getRotate()));
}

void collectRoleNames(const QList<CKVRootObject *> &objects, bool isGuid, QStringList &names,
                      QStringList &guids)
{
    for (CKVRootObject *object : objects) {
        if (!object || isNoProgramType(object->GetType()) || !object->isVisible())
            continue;
        const QString guid = object->getObjectGUID();
        const QString name = objectName(object);
        // Both lists grow by one entry per object, so the same index means the same object in
        // each, provided they had equal length on entry. An unnamed object appears under its GUID.
        names << ((name.isEmpty() || isGuid) ? guid : name);
        guids << guid;
    }
}

QMap<QString, QString> soundObjectMap(const QList<CKVRootObject *> &objects)
{
    return mediaObjectMap(objects, OT_SOUND);
}

QMap<QString, QString> videoObjectMap(const QList<CKVRootObject *> &objects)
{
    return mediaObjectMap(objects, OT_VIDEO);
}

QStringList blockRecordsOf(const QString &programText)
{
    QStringList records;
    if (programText.isEmpty())
        return records;
    const QJsonObject program = parse(programText);
    if (!program.contains(QStringLiteral("blocks")))
        return records;
    const QJsonArray blocks = program.value(QStringLiteral("blocks")).toArray();
    for (const QJsonValue &block : blocks) {
        // The id has to be a non-empty string; a numeric id such as 7 fails the test and its block
        // is skipped.
        const QJsonValue id = block.toObject().value(QStringLiteral("id"));
        if (!id.isString() || id.toString().isEmpty())
            continue;
        records << compact(QJsonObject::fromVariantMap(block.toObject().toVariantMap()));
    }
    return records;
}

QStringList blockRecordsOf(CKVRootObject *object)
{
    return blockRecordsOf(programOf(object));
}

QStringList blockRecordsOf(IKvPage *page)
{
    return blockRecordsOf(programOf(page));
}

QMap<QString, bool> scopeNames(const QString &programText, bool flag, bool isVar)
{
    QMap<QString, bool> names;
    const QJsonArray records = parse(programText).value(scopeKey(isVar)).toArray();
    // The name goes through a variant, so a numeric name 5 becomes "5". Records that share a name
    // collapse into one entry.
    for (const QJsonValue &record : records)
        names.insert(record.toObject().value(QStringLiteral("name")).toVariant().toString(), flag);
    return names;
}

QString appendScopeRecord(const QString &text, const QVariantMap &record, CKVRootObject *object,
                          bool isVar)
{
    // The header is written only when the owner has no program yet; with existing text, `object`
    // is not used.
    QJsonObject program;
    if (!text.isEmpty())
        program = parse(text);
    else
        writeObjectHeader(program, object);
    // A missing key reads as an empty array, so the first record of a kind also creates its list.
    QJsonArray records = program.value(scopeKey(isVar)).toArray();
    records.append(QJsonObject::fromVariantMap(record));
    program.insert(scopeKey(isVar), records);
    program.insert(QStringLiteral("volume"), 100);
    return compact(program);
}

namespace {

// Removes the first record named `name`; -1 when there is none.
int takeScopeRecord(QJsonObject &program, QJsonArray &records, const QString &text,
                    const QString &name, bool isVar, QVariantMap *taken)
{
    // On success `program` still holds the old array; the shortened one is in `records`, and the
    // caller must insert it. With names a, b, a and `name` a, index 0 is returned and b, a remain.
    if (text.isEmpty())
        return -1;
    program = parse(text);
    records = program.value(scopeKey(isVar)).toArray();
    for (int i = 0; i < records.size(); ++i) {
        const QJsonObject record = records.at(i).toObject();
        if (record.value(QStringLiteral("name")).toVariant().toString() == name) {
            if (taken)
                *taken = record.toVariantMap();
            records.removeAt(i);
            return i;
        }
    }
    return -1;
}

} // namespace

// An empty result means that no record had the name. A successful removal is never empty text,
// since the key stays in place with an empty array after its last record goes.
QString removeScopeRecord(const QString &text, const QString &name, bool isVar)
{
    QJsonObject program;
    QJsonArray records;
    if (takeScopeRecord(program, records, text, name, isVar, nullptr) < 0)
        return QString();
    program.insert(scopeKey(isVar), records);
    return compact(program);
}

QString replaceScopeRecord(const QString &text, const QString &oldName, const QVariantMap &record,
                           bool isVar, QVariantMap *replaced)
{
    QJsonObject program;
    QJsonArray records;
    if (takeScopeRecord(program, records, text, oldName, isVar, replaced) < 0)
        return QString();
    // The new record goes to the end, not to the old position: replacing a by d in a, b, c gives
    // b, c, d. As in removeScopeRecord, an empty result means the old name was not found.
    records.append(QJsonObject::fromVariantMap(record));
    program.insert(scopeKey(isVar), records);
    return compact(program);
}

// Takes the first match, the same record that a removal would take. `record` may be null when only
// existence matters, and it stays untouched when nothing is found.
bool findScopeRecord(const QString &text, const QString &name, bool isVar, QVariantMap *record)
{
    const QJsonArray records = parse(text).value(scopeKey(isVar)).toArray();
    for (const QJsonValue &value : records) {
        const QJsonObject candidate = value.toObject();
        if (candidate.value(QStringLiteral("name")).toVariant().toString() == name) {
            if (record)
                *record = candidate.toVariantMap();
            return true;
        }
    }
    return false;
}

// The text is written back in compact form even when no block matched, so use the return value,
// not a text comparison, to learn whether a choice changed.
bool resetBroadcastOptions(QString &text, const QStringList &names, const QString &defaultName)
{
    if (text.isEmpty())
        return false;
    QJsonObject program = parse(text);
    QJsonArray blocks = program.value(QStringLiteral("blocks")).toArray();
    bool changed = false;
    for (int i = 0; i < blocks.size(); ++i) {
        QJsonObject block = blocks.at(i).toObject();
        QJsonObject fields = block.value(QStringLiteral("fields")).toObject();
        const QString field = QStringLiteral("BROADCAST_OPTION");
        if (!fields.contains(field))
            continue;
        QJsonObject option = fields.value(field).toObject();
        if (!names.contains(option.value(QStringLiteral("value")).toVariant().toString()))
            continue;
        // The values read from Qt's JSON containers are copies, so the change has to be stored
        // back level by level: option, fields, block, array and finally program. Leaving out one
        // step would lose it.
        option.insert(QStringLiteral("value"), defaultName);
        fields.insert(field, option);
        block.insert(QStringLiteral("fields"), fields);
        blocks.replace(i, block);
        changed = true;
    }
    program.insert(QStringLiteral("blocks"), blocks);
    text = compact(program);
    return changed;
}

// For {"A":{"extern":"b1"},"B":{"extern":""}} the result is "b1" and "". A null link is not
// listed, because the marker includes the opening quote of a string.
QStringList externIds(const QString &compactText)
{
    QStringList ids;
    const QString &marker = externMarker();
    int from = 0;
    while ((from = compactText.indexOf(marker, from)) >= 0) {
        const int start = from + marker.size();
        const int end = compactText.indexOf(QLatin1Char('"'), start);
        if (end < 0)
            break;
        ids << compactText.mid(start, end - start);
        from = end + 1;
    }
    return ids;
}

// Serialised first so that the marker matches; the order of the ids is therefore that of the
// sorted keys.
QStringList externIds(const QVariantMap &record)
{
    return externIds(compact(QJsonObject::fromVariantMap(record)));
}

namespace {

void collectTree(const QMap<QString, QVariantMap> &index, const QString &id, QStringList &out,
                 QSet<QString> &seen)
{
    // An unknown id ends this branch, yet the id itself was already collected by its parent's
    // call. Links are taken from "inputs" alone; "next" is not followed.
    const QVariantMap record = index.value(id);
    if (record.isEmpty())
        return;
    const QVariantMap inputs = record.value(QStringLiteral("inputs")).toMap();
    if (inputs.isEmpty())
        return;
    QStringList children;
    for (const QString &child : externIds(compact(QJsonObject::fromVariantMap(inputs)))) {
        if (child.isEmpty() || seen.contains(child))
            continue;
        // Marked before any recursion, so a block reachable by two paths is listed once, at the
        // first place found. If a holds b and c, and b holds c and d, the output is b, c, d.
        seen.insert(child);
        children << child;
    }
    out << children;
    for (const QString &child : qAsConst(children))
        collectTree(index, child, out, seen);
}

} // namespace

void collectExternTree(const QMap<QString, QVariantMap> &index, const QString &id, QStringList &out)
{
    // Seeding with the start id keeps it out of its own result when a link leads back to it.
    QSet<QString> seen{id};
    collectTree(index, id, out, seen);
}

} // namespace vpjson

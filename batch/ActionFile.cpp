/*
 * Converts batch actions between memory and a JSON document that holds two views of them: a flat
 * list of display rows and a tree of groups, actions and steps. Writing builds both views as
 * given. Reading takes the tree first, collecting the id and level of its records, then checks the
 * rows against that collection. Step parameters and map entries go through valueToJson and
 * jsonToValue, which keep a type number beside the value. The caller's lists change only after the
 * whole document has passed.
 */
#include "batch/ActionFile.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QSet>

namespace ActionFile {

namespace {

// Writing and reading share these keys, so changing one makes files already saved unreadable or
// drops part of them.
const QString kRows = QStringLiteral("model_data");
const QString kGroups = QStringLiteral("group_array");
const QString kActions = QStringLiteral("action_array");
const QString kSteps = QStringLiteral("step_array");
const QString kParams = QStringLiteral("para_array");
const QString kMap = QStringLiteral("para_map");
const QString kId = QStringLiteral("obj_id");
const QString kName = QStringLiteral("obj_name");
const QString kLevel = QStringLiteral("obj_level");

// The row keys with their kind: 'i' int, 's' text, 'b' bool.
const struct
{
    // The id and level keys in this table must stay spelled as kId and kLevel, because read()
    // looks them up in the finished row.
    const char *key;
    char kind;
} kRowKeys[] = {{"obj_id", 'i'},       {"obj_name", 's'},     {"obj_level", 'i'},   {"obj_expand", 'b'},
                {"obj_visible", 'b'},  {"obj_selected", 'b'}, {"obj_checked", 'b'}};

// A key the row lacks is written as 0, empty text or false, and keys outside the table are
// dropped.
QJsonObject rowObject(const QVariantMap &row)
{
    QJsonObject object;
    for (const auto &entry : kRowKeys) {
        const QString key = QLatin1String(entry.key);
        const QVariant value = row.value(key);
        if (entry.kind == 'i')
            object.insert(key, value.toInt());
        else if (entry.kind == 's')
            object.insert(key, value.toString());
        else
            object.insert(key, value.toBool());
    }
    return object;
}

// Values are not converted between kinds: an id stored as the text "3" becomes 0, not 3. The
// result holds all the table's keys, so later lookups find a value of the expected type.
QVariantMap rowFrom(const QJsonObject &object)
{
    QVariantMap row;
    for (const auto &entry : kRowKeys) {
        const QString key = QLatin1String(entry.key);
        const QJsonValue value = object.value(key);
        if (entry.kind == 'i')
            row.insert(key, value.isDouble() ? value.toInt(0) : 0);
        else if (entry.kind == 's')
            row.insert(key, value.isString() ? value.toString() : QString());
        else
            row.insert(key, value.isBool() ? value.toBool() : false);
    }
    return row;
}

// Gives 0 for a missing, non-numeric or fractional id (2.5 becomes 0). Since valid record ids
// start at 1, the caller then refuses the record.
int idOf(const QJsonObject &object)
{
    const QJsonValue value = object.value(kId);
    return value.isDouble() ? value.toInt(0) : 0;
}

QString nameOf(const QJsonObject &object)
{
    return object.value(kName).toString();
}

QJsonArray arrayOf(const QJsonObject &object, const QString &key)
{
    return object.value(key).toArray();
}

// Reads the record tree; false on an id that is not positive or repeated,
// or past the entry limit. ids gets every id with its level.
bool readGroups(const QJsonArray &array, QVector<CActionGroup> &groups, QHash<int, int> &ids)
{
    // Groups, actions and steps share one id space and one limit. With group 1 and action 2 taken,
    // a step with id 2 is refused although its level differs.
    auto take = [&ids](int id, int level) {
        if (id < 1 || ids.contains(id) || ids.size() >= kMaxEntries)
            return false;
        ids.insert(id, level);
        return true;
    };
    for (const QJsonValue &groupValue : array) {
        // An element that is not an object turns into an empty one here, so its id is 0 and the
        // whole read fails instead of skipping it.
        const QJsonObject groupObject = groupValue.toObject();
        CActionGroup group;
        group.key = idOf(groupObject);
        group.name = nameOf(groupObject);
        if (!take(group.key, 0))
            return false;
        for (const QJsonValue &actionValue : arrayOf(groupObject, kActions)) {
            const QJsonObject actionObject = actionValue.toObject();
            CActionItem action;
            action.id = idOf(actionObject);
            action.name = nameOf(actionObject);
            if (!take(action.id, 1))
                return false;
            for (const QJsonValue &stepValue : arrayOf(actionObject, kSteps)) {
                const QJsonObject stepObject = stepValue.toObject();
                CActionStep step;
                step.id = idOf(stepObject);
                step.name = nameOf(stepObject);
                if (!take(step.id, 2))
                    return false;
                const QJsonArray params = arrayOf(stepObject, kParams);
                const QJsonArray entries = arrayOf(stepObject, kMap);
                // Parameters and map entries count together against the limit, separately for each
                // step, and are tested before they are copied.
                if (params.size() + entries.size() > kMaxEntries)
                    return false;
                for (const QJsonValue &paramValue : params) {
                    const QJsonObject paramObject = paramValue.toObject();
                    // The name and the value sit in the same object; jsonToValue looks at its own
                    // two keys and ignores the name.
                    step.params.append({paramObject.value(QStringLiteral("para_name")).toString(),
                                        jsonToValue(paramObject)});
                }
                for (const QJsonValue &entryValue : entries) {
                    const QJsonObject entryObject = entryValue.toObject();
                    step.paraMap.insert(entryObject.value(QStringLiteral("key")).toString(), jsonToValue(entryObject));
                }
                action.steps.append(step);
            }
            group.actions.append(action);
        }
        // Groups added before a later refusal stay in the vector, which is why read() passes a
        // local one.
        groups.append(group);
    }
    return true;
}

} // namespace

// Adds to the object and leaves its other members alone. The type number is needed because JSON
// has a single number kind: int 5 is stored as type 2 and double 5.0 as type 6, so each comes back
// as it was. For types outside the four cases just the number is written, and reading gives an
// invalid value.
void valueToJson(QJsonObject &object, const QVariant &value)
{
    const int type = int(value.type());
    object.insert(QStringLiteral("value_type"), type);
    switch (type) {
    case QVariant::Bool:
        object.insert(QStringLiteral("value_value"), value.toBool());
        break;
    case QVariant::Int:
        object.insert(QStringLiteral("value_value"), value.toInt());
        break;
    case QVariant::Double:
        // JSON has no infinity or NaN; Qt writes them as null, which reads back as 0.0.
        object.insert(QStringLiteral("value_value"), value.toDouble());
        break;
    case QVariant::String:
        object.insert(QStringLiteral("value_value"), value.toString());
        break;
    default:
        break;
    }
}

QVariant jsonToValue(const QJsonObject &object)
{
    if (object.isEmpty())
        return QVariant();
    const QJsonValue type = object.value(QStringLiteral("value_type"));
    const QJsonValue value = object.value(QStringLiteral("value_value"));
    // The stored type decides the result, and a value of another kind gives that type's default:
    // type 2 with the text "7" yields int 0. A missing or unknown type yields an invalid value.
    switch (type.isDouble() ? type.toInt(0) : 0) {
    case QVariant::Bool:
        return value.isBool() ? value.toBool() : false;
    case QVariant::Int:
        return value.isDouble() ? value.toInt(0) : 0;
    case QVariant::Double:
        return value.isDouble() ? value.toDouble() : 0.0;
    case QVariant::String:
        return value.isString() ? value.toString() : QString();
    default:
        return QVariant();
    }
}

// Checks nothing itself. For read() to accept the result, both lists must be non-empty and the ids
// and levels must agree.
QByteArray write(const QVariantList &rows, const QVector<CActionGroup> &groups)
{
    QJsonArray rowArray;
    for (const QVariant &row : rows)
        rowArray.append(rowObject(row.toMap()));

    QJsonArray groupArray;
    for (const CActionGroup &group : groups) {
        QJsonArray actionArray;
        for (const CActionItem &action : group.actions) {
            QJsonArray stepArray;
            for (const CActionStep &step : action.steps) {
                QJsonArray params;
                for (const CActionParam &param : step.params) {
                    // The name goes in first and valueToJson adds the type and value beside it,
                    // the flat shape readGroups expects.
                    QJsonObject object{{QStringLiteral("para_name"), param.name}};
                    valueToJson(object, param.value);
                    params.append(object);
                }
                QJsonArray entries;
                for (auto it = step.paraMap.cbegin(); it != step.paraMap.cend(); ++it) {
                    QJsonObject object{{QStringLiteral("key"), it.key()}};
                    valueToJson(object, it.value());
                    entries.append(object);
                }
                stepArray.append(QJsonObject{{kId, step.id}, {kName, step.name}, {kParams, params}, {kMap, entries}});
            }
            actionArray.append(QJsonObject{{kId, action.id}, {kName, action.name}, {kSteps, stepArray}});
        }
        groupArray.append(QJsonObject{{kId, group.key}, {kName, group.name}, {kActions, actionArray}});
    }
    return QJsonDocument(QJsonObject{{kRows, rowArray}, {kGroups, groupArray}}).toJson(QJsonDocument::Indented);
}

// Both pointers must be valid, and what they point to stays untouched when the answer is false.
bool read(const QByteArray &bytes, QVariantList *rows, QVector<CActionGroup> *groups)
{
    if (bytes.size() > kMaxFileSize)
        return false;
    // Parsing stops before the first zero byte, because the parser would report zero padding after
    // the closing brace as an error.
    const int nul = bytes.indexOf('\0');
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(nul < 0 ? bytes : bytes.left(nul), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject() || document.object().isEmpty())
        return false;
    const QJsonObject root = document.object();
    const QJsonArray rowArray = root.value(kRows).toArray();
    const QJsonArray groupArray = root.value(kGroups).toArray();
    // A missing key or one that is not an array also arrives here as an empty array, so this one
    // test covers those cases.
    if (rowArray.isEmpty() || groupArray.isEmpty() || rowArray.size() > kMaxEntries)
        return false;

    QVector<CActionGroup> newGroups;
    QHash<int, int> ids; // record id -> level
    // The tree has to come before the rows, as their check needs the complete id table.
    if (!readGroups(groupArray, newGroups, ids))
        return false;

    QVariantList newRows;
    QSet<int> shown;
    for (const QJsonValue &value : rowArray) {
        const QVariantMap row = rowFrom(value.toObject());
        const int id = row.value(kId).toInt();
        const int level = row.value(kLevel).toInt();
        if (level < 0 || level > 2)
            return false;
        // Parameter rows (level 2, id 0) are the only rows without a record;
        // a record is shown by one row.
        if (id == 0 && level == 2) {
            // These rows skip the duplicate check, since all of them share id 0.
            newRows.append(row);
            continue;
        }
        // An unknown id gives -1, which matches no level from 0 to 2. If id 7 is an action (level
        // 1), a row for 7 at level 2 is refused, and so is a second row for 7. A record without a
        // row is accepted.
        if (ids.value(id, -1) != level || shown.contains(id))
            return false;
        shown.insert(id);
        newRows.append(row);
    }
    *rows = newRows;
    *groups = newGroups;
    return true;
}

} // namespace ActionFile

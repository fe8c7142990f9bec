/*
 * Applies material updates to the view models that the main view controller keeps for each
 * material type. An update names a model level ("root", "list" or "item") and a kind of change;
 * updateModel handles the first two and hands item rows to updateItems. updateModelProperty
 * changes single counters in place. A new root clears all levels below it and has the AI text
 * classes put back before the new classes are added. Signals tell listeners when lists were
 * created or items changed.
 */
#include "materials/MaterialListModels.h"

#include "ui/MainViewController.h"
#include "ui/ObjectListModel.h"
#include "util/KVTranslator.h"

#include <QJsonObject>

namespace {

const QString &aiText()
{
    static const QString key = QStringLiteral("ai_text");
    return key;
}

const QString &textMaterial()
{
    static const QString key = QStringLiteral("text_material");
    return key;
}

// A value that is not an object gives an empty row, not an error.
QVariantMap rowOf(const QJsonValue &value)
{
    return value.toObject().toVariantMap();
}

QVariantMap listNameRow(const QJsonValue &value)
{
    return QVariantMap{{QStringLiteral("listName"), value.toString()}};
}

// A row with an empty "subList" replaced by row: the new row has no "subList" at all.
bool isRow(const CObjectListModel *model, int index)
{
    return index >= 0 && index < model->length();
}

// The row is a copy, so removing the key leaves the caller's map alone. If the present row's
// "subList" reads as empty, the new row loses its own, even a filled one; with an index outside
// the model the row passes unchanged.
QVariantMap withSubListRule(const CObjectListModel *items, int index, QVariantMap row)
{
    if (isRow(items, index) && items->get(index, QStringLiteral("subList")).toList().isEmpty())
        row.remove(QStringLiteral("subList"));
    return row;
}

} // namespace

CMaterialListModels::CMaterialListModels(CMainViewController *models, QObject *parent)
    : QObject(parent)
    , m_models(models)
{
}

void CMaterialListModels::updateModel(const QString &materialType, const QString &modelType,
                                      const QString &updateType, int index, const QJsonArray &listArr)
{
    CObjectListModel *list = m_models->listModel(materialType);
    CObjectListModel *items = m_models->itemModel(materialType);
    // List and item models are both required, whatever level is updated. The class models are
    // optional and checked where they are used.
    if (!list || !items)
        return;
    if (modelType == QLatin1String("root") && updateType == QLatin1String("new")) {
        CObjectListModel *classes = m_models->classModel(materialType);
        CObjectListModel *classTexts = m_models->classTextModel(materialType);
        for (CObjectListModel *model : {classes, classTexts, list, items}) {
            if (model)
                model->clear();
        }
        // Has to run between the clearing and the appending. For "text_material" the class model
        // is empty now, so the AI entries go in first and the new classes follow them. For other
        // types the text classes still hold their AI entries, and no second set is added.
        rebuildAiTextClasses();
        for (CObjectListModel *model : {classes, classTexts}) {
            if (!model)
                continue;
            for (const QJsonValue &value : listArr)
                model->append(rowOf(value));
            model->updateAll();
        }
        emit notifyListModelCreated(materialType);
    }
    if (modelType == QLatin1String("list")) {
        const bool presets = materialType == QLatin1String("new_create");
        if (updateType == QLatin1String("new")) {
            list->clear();
            // An empty "new" clears the list but keeps the item rows, and no creation signal
            // follows.
            if (!listArr.isEmpty())
                items->clear();
            // The lists of "new_create" arrive as plain names and are wrapped as "listName" rows;
            // for other types each entry is already an object.
            for (const QJsonValue &value : listArr)
                list->append(presets ? listNameRow(value) : rowOf(value));
            if (!listArr.isEmpty())
                emit notifyListModelCreated(materialType);
        } else if (updateType == QLatin1String("insert")) {
            for (int i = 0; i < listArr.size(); ++i)
                list->insert(index + i, listNameRow(listArr.at(i)));
        } else if (updateType == QLatin1String("modify")) {
            // Here index picks both the entry and the row, so listArr has to be laid out like the
            // whole list. Modifying an item differs: there the new row is entry 0.
            if (index >= 0 && index < listArr.size())
                list->modifyItem(index, rowOf(listArr.at(index)));
        }
    }
    if (modelType == QLatin1String("item"))
        updateItems(materialType, items, updateType, index, listArr);
}

void CMaterialListModels::updateItems(const QString &materialType, CObjectListModel *items,
                                      const QString &updateType, int index, const QJsonArray &listArr)
{
    if (updateType == QLatin1String("new")) {
        items->clear();
        for (const QJsonValue &value : listArr)
            items->append(rowOf(value));
    } else if (updateType == QLatin1String("append")) {
        // Only the first entry is appended; further ones are ignored.
        if (!listArr.isEmpty())
            items->append(rowOf(listArr.at(0)));
    } else if (updateType == QLatin1String("modify")) {
        if (!listArr.isEmpty()) {
            items->modifyItem(index, withSubListRule(items, index, rowOf(listArr.at(0))));
            if (index >= 0)
                emit notifyItemModelModifyed(materialType, index);
        }
    } else if (updateType == QLatin1String("fileDownloaded")) {
        if (!listArr.isEmpty()) {
            const QVariantMap row = rowOf(listArr.at(0));
            // The row is found by its id and the index argument is not used for the change, so
            // rows may have moved since the download began. An id no longer in the model changes
            // no row.
            const int at = items->findIndex(QStringLiteral("id"), row.value(QStringLiteral("id")).toString());
            if (at >= 0)
                items->modifyItem(at, withSubListRule(items, at, row));
        }
    } else if (updateType == QLatin1String("remove")) {
        if (isRow(items, index))
            items->remove(index, 1);
    }
    // The index is tested against the model as it stands after the update.
    if (!listArr.isEmpty() || isRow(items, index))
        emit notifyItemModelChanged(materialType);
}

void CMaterialListModels::updateModelProperty(const QString &materialType, const QString &mId,
                                              const QString &propertyName, const QString &, int nValue)
{
    // Only these two counters are taken, and they are written from nValue; the text value is not
    // used.
    if (propertyName != QLatin1String("likeCount") && propertyName != QLatin1String("downloadCount"))
        return;
    CObjectListModel *items = m_models->itemModel(materialType);
    if (!items)
        return;
    // The loop does not stop at the first match, so an item listed twice gets the new count in
    // both rows.
    for (int row = 0; row < items->length(); ++row) {
        if (items->get(row, QStringLiteral("id")).toString() == mId)
            items->setItemValue(row, propertyName, nValue);
    }
}

void CMaterialListModels::rebuildAiTextClasses()
{
    CObjectListModel *aiClasses = m_models->classModel(aiText());
    CObjectListModel *textClasses = m_models->classModel(textMaterial());
    // Stays true only if a text class model exists and none of its rows has "cid" 0, the value
    // given to the AI rows below. This is what keeps repeated calls from adding them twice.
    bool lacksAiEntry = textClasses != nullptr;
    for (int row = 0; textClasses && row < textClasses->length(); ++row) {
        if (textClasses->get(row, QStringLiteral("cid")).toInt() == 0) {
            lacksAiEntry = false;
            break;
        }
    }
    // Cleared before the switch is asked, so the AI class list ends up empty when the function is
    // off.
    if (aiClasses)
        aiClasses->clear();
    if (!m_functionEnabled || !m_functionEnabled(QStringLiteral("aitext")))
        return;
    struct AiEntry
    {
        // The entry's own switch, asked in addition to "aitext", which governs all three.
        const char *function;
        const char *textId;
        const char *icon;
        int sort;
    };
    // Listed in reverse because each entry is prepended: the last one, with sort 0, ends on top,
    // followed by 1 and 2.
    static const AiEntry entries[] = {
        {"aiclause", "IDS_TEXT_AI_MOTTO", "image_textmaterial_aiclause.svg", 2},
        {"aipoetry", "IDS_TEXT_AI_POETRY", "image_textmaterial_aipoetry.svg", 1},
        {"aiaphorism", "IDS_TEXT_AI_QUOTES", "image_textmaterial_aiaphorism.svg", 0},
    };
    // These fields are shared by all entries. The same map is reused in the loop, where insert()
    // overwrites the name, icon and sort of the entry before.
    QVariantMap row{{QStringLiteral("cid"), 0},
                    {QStringLiteral("parentid"), -1},
                    {QStringLiteral("ename"), QString()},
                    {QStringLiteral("filetype"), -1}};
    for (const AiEntry &entry : entries) {
        row.insert(QStringLiteral("cname"),
                   CKVTranslator::GetInstance()->getString(QLatin1String(entry.textId), QString()));
        row.insert(QStringLiteral("iconname"), QLatin1String(entry.icon));
        row.insert(QStringLiteral("sort"), entry.sort);
        if (!m_functionEnabled(QLatin1String(entry.function)))
            continue;
        if (aiClasses)
            aiClasses->prepend(row);
        if (lacksAiEntry)
            textClasses->prepend(row);
    }
    for (CObjectListModel *model : {aiClasses, textClasses}) {
        if (model)
            model->updateAll();
    }
}

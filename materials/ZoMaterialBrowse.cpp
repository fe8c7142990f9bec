// Browsing the material catalogues: class lists, a class, a category with a
// range of its items, a search, the sub-items of one item. Each publishes what
// is cached first and asks the back end only for what is missing.

#include "materials/ZoMaterialManage.h"

#include "materials/ZoMaterialJson.h"

#include "net/http/NetworkUtility.h"
#include "util/KVAppSetting.h"

#include <QDebug>

// Type "0" stands for pictures and "1" for texts, the mapping updateClassMaterial uses when it
// stores a reply.
void CZoMaterialManage::loadMaterialClassLists()
{
    for (const char *type : {"0", "1"}) {
        if (canRequest())
            m_network->getMaterialClassList(QString::fromLatin1(type));
    }
}

// Publishes the class's categories from the cache and requests them when the cache had none or
// `force` is set. True means that a request was sent; false means that the cache was enough or
// that no request can be made now.
bool CZoMaterialManage::selectMaterialClass(const QString &materialType, int classId, bool force)
{
    bool needed = true;
    if (materialType == QLatin1String("1")) {
        const QJsonArray classes = m_cachedLists.value(materialjson::textMaterial()).value(QStringLiteral("classlist")).toArray();
        const int at = materialjson::findById(classes, QStringLiteral("cid"), classId);
        if (at >= 0) {
            const QJsonObject classObj = classes.at(at).toObject();
            const QJsonArray catagories = classObj.value(QStringLiteral("catagorylist")).toArray();
            emit notifyUpdateMaterialModel(materialjson::textMaterial(), QStringLiteral("list"), QStringLiteral("new"), 0,
                                           materialjson::withoutKey(catagories, QStringLiteral("itemlist")));
            // An empty category list counts as missing, so the class is asked for again.
            needed = !classObj.contains(QStringLiteral("catagorylist")) || catagories.isEmpty();
        }
    } else if (materialType == QLatin1String("0")) {
        m_searchMode = false;
        m_currentClassId = classId;
        // With category -1, a late item reply for the former category fails comparePackage: it is
        // stored but not published.
        m_currentCatagoryId = -1;
        QJsonObject classObj;
        // An unknown class leaves the key empty, for which hasCachedList answers false, so the
        // request is still made.
        getClassInfo(classId, m_currentClassKey, classObj);
        if (hasCachedList(m_currentClassKey)) {
            publishCachedList(m_currentClassKey);
            needed = false;
        }
    }
    if (canRequest() && (needed || force)) {
        m_network->getMaterialCatagoryList(materialType, classId);
        return true;
    }
    return false;
}

// Shows what the cache holds for one category, then requests the range when it is not covered. For
// pictures, listIndex is the category's position in the published list and has to agree with
// catagoryId; showCachedPictureMaterial checks the pair.
void CZoMaterialManage::selectMaterialList(const QString &materialType, int classId, int catagoryId, int listIndex,
                                           int start, int count)
{
    bool needed = true;
    // Text items are shown from the cache and still requested: `needed` stays true on this path.
    if (materialType == QLatin1String("1")) {
        m_currentClassId = classId;
        m_currentCatagoryId = catagoryId;
        const QJsonArray classes = m_cachedLists.value(materialjson::textMaterial()).value(QStringLiteral("classlist")).toArray();
        const int at = materialjson::findById(classes, QStringLiteral("cid"), classId);
        if (at >= 0 && !m_stopRequested) {
            const QJsonArray catagories = classes.at(at).toObject().value(QStringLiteral("catagorylist")).toArray();
            const int c = materialjson::findById(catagories, QStringLiteral("catagoryId"), catagoryId);
            if (c >= 0)
                emit notifyUpdateMaterialModel(materialjson::textMaterial(), QStringLiteral("item"), QStringLiteral("new"), 0,
                                               catagories.at(c).toObject().value(QStringLiteral("itemlist")).toArray());
        }
    } else if (materialType == QLatin1String("0")) {
        QString key;
        QJsonObject classObj;
        getClassInfo(classId, key, classObj);
        const int stored = getCachedItemCount(key, catagoryId);
        // A range that runs past the stored list is trimmed: with 45 items stored, start 40 and
        // count 20 become count 5. A start at or beyond the end keeps its count.
        if (stored > 0 && start < stored && start + count > stored)
            count = stored - start;
        const bool covered = checkCatagoryRequest(classId, catagoryId, start, count);
        m_currentClassKey = key;
        m_currentClassId = classId;
        m_currentCatagoryId = catagoryId;
        m_currentListIndex = listIndex;
        m_currentSearchKey.clear();
        m_searchMode = false;
        showCachedPictureMaterial(QStringLiteral("item"), key, catagoryId, listIndex);
        // The index is built from m_searchMode and m_currentClassKey, so both have to be set
        // before this call.
        buildItemIdIndex();
        needed = !covered;
    }
    if (canRequest() && needed)
        m_network->getMaterialItemList(materialType, classId, catagoryId, start, count);
}

// Returns whether there were rows to show. A category without items still empties the item model
// and then answers false; a missing list, a bad index or an id that does not match publishes
// nothing.
bool CZoMaterialManage::showCachedPictureMaterial(const QString &modelType, const QString &key, int catagoryId,
                                                  int listIndex)
{
    const QJsonValue listValue = m_cachedLists.value(key).value(QStringLiteral("classlist")).toObject().value(QStringLiteral("catagorylist"));
    if (!listValue.isArray())
        return false;
    const QJsonArray catagories = listValue.toArray();
    if (modelType == QLatin1String("list")) {
        if (catagories.isEmpty())
            return false;
        emit notifyUpdateMaterialModel(key, QStringLiteral("list"), QStringLiteral("new"), 0, catagories);
        return true;
    }
    if (modelType != QLatin1String("item") || listIndex < 0 || listIndex >= catagories.size())
        return false;
    const QJsonObject catagory = catagories.at(listIndex).toObject();
    // The position may come from an older order of the list; without this test another category's
    // items would be shown.
    if (catagory.value(QStringLiteral("catagoryId")).toInt() != catagoryId)
        return false;
    const QJsonArray items = catagory.value(QStringLiteral("itemlist")).toArray();
    if (items.isEmpty()) {
        emit notifyUpdateMaterialModel(key, QStringLiteral("item"), QStringLiteral("new"), 0, QJsonArray());
        return false;
    }
    // Category -1, the custom masks, goes out as stored; the others pass through checkItemFiles,
    // which blanks the names of files not yet on disk.
    emit notifyUpdateMaterialModel(key, QStringLiteral("item"), QStringLiteral("new"), 0,
                                   catagoryId == -1 ? items : checkItemFiles(key, items));
    return true;
}

// modelType picks the level: "root" for the classes, "list" for the categories of classId, "item"
// for the items of catagoryId. An unknown id publishes nothing, so the models keep the rows they
// have.
void CZoMaterialManage::showCachedTextMaterial(const QString &modelType, int classId, int catagoryId)
{
    const QJsonArray classes = m_cachedLists.value(materialjson::textMaterial()).value(QStringLiteral("classlist")).toArray();
    if (modelType == QLatin1String("root")) {
        emit notifyUpdateMaterialModel(materialjson::textMaterial(), QStringLiteral("root"), QStringLiteral("new"), 0,
                                       materialjson::withoutKey(classes, QStringLiteral("catagorylist")));
        return;
    }
    const int at = materialjson::findById(classes, QStringLiteral("cid"), classId);
    if (at < 0)
        return;
    const QJsonArray catagories = classes.at(at).toObject().value(QStringLiteral("catagorylist")).toArray();
    if (modelType == QLatin1String("list")) {
        emit notifyUpdateMaterialModel(materialjson::textMaterial(), QStringLiteral("list"), QStringLiteral("new"), 0,
                                       materialjson::withoutKey(catagories, QStringLiteral("itemlist")));
        return;
    }
    const int c = materialjson::findById(catagories, QStringLiteral("catagoryId"), catagoryId);
    if (modelType == QLatin1String("item") && c >= 0)
        emit notifyUpdateMaterialModel(materialjson::textMaterial(), QStringLiteral("item"), QStringLiteral("new"), 0,
                                       catagories.at(c).toObject().value(QStringLiteral("itemlist")).toArray());
}

// Starts or continues a search; an empty key ends it and puts cached lists back. Picture results
// gather in m_searchCache, and a covered range is not requested again. A text search with a key
// goes to the back end on each call.
void CZoMaterialManage::searchMaterialList(const QString &materialType, int classId, const QString &searchKey,
                                           int start, int count)
{
    if (!CKVAppSetting::GetInstance()->isOnlineMode())
        return;
    if (materialType != QLatin1String("0")) {
        m_currentMaterialType = materialType;
        if (!searchKey.isEmpty()) {
            m_network->getMaterialItemBySearch(materialType, classId, searchKey, start, count);
        } else {
            showCachedTextMaterial(QStringLiteral("list"), m_currentClassId, -1);
            showCachedTextMaterial(QStringLiteral("item"), m_currentClassId, m_currentCatagoryId);
        }
        return;
    }
    QString key;
    QJsonObject classObj;
    getClassInfo(classId, key, classObj);
    if (searchKey.isEmpty()) {
        // Just the category list is put back here; this branch publishes no items.
        showCachedPictureMaterial(QStringLiteral("list"), key, m_currentCatagoryId, m_currentListIndex);
        clearSearch();
        return;
    }
    if (searchKey != m_currentSearchKey) {
        m_searchCache = QJsonObject();
        // The old task names begin with <class id>-<search key>-, so they have to be removed
        // before the two fields are overwritten.
        if (!m_currentSearchKey.isEmpty())
            removeTasksContaining(QString::number(m_currentClassId) + QLatin1Char('-') + m_currentSearchKey
                                  + QLatin1Char('-'));
        m_currentClassId = classId;
        m_currentSearchKey = searchKey;
        m_searchMode = true;
    }
    bool needed = !checkSearchRequest(classId, searchKey, start, count);
    // The keys are equal by now, so a covered range ends here when the class is the current one
    // too; otherwise the stored results are published again.
    if (!needed && searchKey == m_currentSearchKey && classId == m_currentClassId)
        return;
    if (m_searchCache.contains(QStringLiteral("searchresultlist"))) {
        const QJsonObject result = m_searchCache.value(QStringLiteral("searchresultlist")).toObject();
        if (result.contains(QStringLiteral("itemlist"))) {
            const QJsonArray items = result.value(QStringLiteral("itemlist")).toArray();
            checkSmallPhoto(key, items);
            emit notifyUpdateMaterialModel(key, QStringLiteral("item"), QStringLiteral("new"), 0, items);
        } else {
            needed = true;
        }
    }
    if (needed)
        m_network->getMaterialItemBySearch(materialType, classId, searchKey, start, count);
}

// The tasks go first, because their prefix is built from the key that is then cleared.
// m_searchCache stays filled; the next picture search finds the current key empty and therefore
// resets it.
void CZoMaterialManage::clearSearch()
{
    if (!m_currentSearchKey.isEmpty())
        removeTasksContaining(QString::number(m_currentClassId) + QLatin1Char('-') + m_currentSearchKey
                              + QLatin1Char('-'));
    m_currentSearchKey.clear();
    m_searchMode = false;
}

// Publishes the sub-items of one item as the rows of the item model. In a search the item is found
// by itemPos alone, otherwise by category and item position. QJsonArray::at gives an undefined
// value out of range, so a wrong position ends in an empty list.
void CZoMaterialManage::selectMaterialItemMore(const QString &key, int catagoryPos, int itemPos)
{
    m_expandedItemPos = itemPos;
    QJsonArray subs;
    if (m_searchMode) {
        const QJsonObject result = m_searchCache.value(QStringLiteral("searchresultlist")).toObject();
        if (m_searchCache.contains(QStringLiteral("searchresultlist")))
            subs = result.value(QStringLiteral("itemlist")).toArray().at(itemPos).toObject().value(QStringLiteral("subList")).toArray();
    } else {
        clearSearch();
        const QJsonObject catalogue = m_cachedLists.value(key);
        if (catalogue.isEmpty() || !catalogue.contains(QStringLiteral("classlist")))
            return;
        const QJsonArray catagories = catalogue.value(QStringLiteral("classlist")).toObject().value(QStringLiteral("catagorylist")).toArray();
        subs = catagories.at(catagoryPos).toObject().value(QStringLiteral("itemlist")).toArray().at(itemPos).toObject()
                   .value(QStringLiteral("subList")).toArray();
    }
    // Missing pictures are queued first; the rows then go out with a blank file name for those.
    checkSmallPhoto(key, subs);
    emit notifyUpdateMaterialModel(key, QStringLiteral("item"), QStringLiteral("new"), 0, checkItemFiles(key, subs));
}

// The material catalogues: class, category and item replies merged into the
// cached lists, the rows published to the list models, thumbnails and the
// item id index, and the custom-mask category of the mask class.

#include "materials/ZoMaterialManage.h"

#include "materials/ZoMaterialJson.h"

#include "materials/MaterialController.h"
#include "net/http/NetworkUtility.h"
#include "util/KVAppSetting.h"
#include "util/KVTranslator.h"

#include <QDebug>
#include <QFileInfo>
#include <QMutexLocker>

namespace {

// The reply's items at their positions in the whole list: "totalcount"
// entries, {} where no item came. False for a reply whose total or start is
// negative, or whose total is beyond what a list may hold.
bool positionalList(const QJsonObject &reply, QJsonArray &list, const std::function<bool()> &going = {})
{
    // "currentpage" is used as the position of the first item, not as a page number. With
    // totalcount 5, currentpage 2 and the items a and b, the list becomes {}, {}, a, b, {}.
    const QJsonArray page = reply.value(QStringLiteral("list")).toArray();
    const int total = reply.value(QStringLiteral("totalcount")).toInt();
    const int start = reply.value(QStringLiteral("currentpage")).toInt();
    // The bound comes before the loop because the loop appends one entry per position, whatever
    // the page holds. A missing totalcount reads as 0 and gives an empty list with the answer
    // true.
    if (total < 0 || total > kMaxMaterialPositions || start < 0) {
        qDebug() << "material page refused: totalcount" << total << "currentpage" << start;
        return false;
    }
    list = QJsonArray();
    for (int i = 0; i < total; ++i) {
        // An empty function means no stop test. A stop leaves the list partly filled, so callers
        // have to drop it when the answer is false.
        if (going && !going())
            return false;
        list.append(i >= start && i - start < page.size() ? page.at(i - start) : QJsonValue(QJsonObject()));
    }
    return true;
}

} // namespace

// Overwrites an entry that is already there. An absent or null key, or an empty value, leaves the
// parent unchanged, so this can neither add a key nor empty a list; code that needs either calls
// insert.
void replaceJsonValue(QJsonObject &parent, const QString &key, const QJsonArray &value)
{
    const QJsonValue present = parent.value(key);
    if (!present.isNull() && !present.isUndefined() && !value.isEmpty())
        parent.insert(key, value);
}

// The same rule for objects: an empty object does not erase the stored one.
void replaceJsonValue(QJsonObject &parent, const QString &key, const QJsonObject &value)
{
    const QJsonValue present = parent.value(key);
    if (!present.isNull() && !present.isUndefined() && !value.isEmpty())
        parent.insert(key, value);
}

// An index out of range is ignored, so the -1 of a failed lookup does no harm here.
void replaceJsonValue(QJsonArray &parent, int index, const QJsonObject &value)
{
    if (index >= 0 && index < parent.size() && !parent.at(index).isNull() && !value.isEmpty())
        parent.replace(index, value);
}

// ---- storing and looking up -----------------------------------------------------------------

void CZoMaterialManage::updateMaterialCache(const QString &key, const QJsonObject &catalogue)
{
    // The map is updated first, so later lookups see the new catalogue without waiting for the
    // save.
    m_cachedLists.insert(key, catalogue);
    queueSave(key, catalogue);
}

// Turns a class id into the key of its catalogue and its entry in the picture class list. Id -1 is
// the mask class, which has the key "mask" and an empty entry. An unknown id or an unusable ename
// leaves both results empty, so an empty key is the sign that nothing can be stored or looked up
// for this id.
void CZoMaterialManage::getClassInfo(int classId, QString &key, QJsonObject &classObj) const
{
    key.clear();
    classObj = QJsonObject();
    if (classId == -1) {
        key = QStringLiteral("mask");
        return;
    }
    const QJsonArray classes = m_cachedLists.value(materialjson::pictureMaterial()).value(QStringLiteral("classlist")).toArray();
    const int at = materialjson::findById(classes, QStringLiteral("cid"), classId);
    if (at < 0)
        return;
    const QJsonObject found = classes.at(at).toObject();
    const QString ename = found.value(QStringLiteral("ename")).toString();
    // The key names the class's folder: a name the server made up is not used.
    if (!isPlainName(ename)) {
        qDebug().noquote() << "getClassInfo: the class" << classId << "has no usable ename:" << ename;
        return;
    }
    key = ename;
    classObj = found;
}

// Reads the version as decimal text. A missing key, a JSON number and text that is not a number
// give 0, so two objects without a readable version compare as equal.
qint64 CZoMaterialManage::getVersion(const QJsonObject &object, const QString &key)
{
    bool ok = false;
    const qint64 version = object.value(key).toString().toLongLong(&ok, 10);
    return ok ? version : 0;
}

// Counts positions, including the {} entries for items not loaded yet. After a first page of 20
// out of 45 items the answer is 45.
int CZoMaterialManage::getCachedItemCount(const QString &key, int catagoryId) const
{
    const QJsonArray catagories = m_cachedLists.value(key).value(QStringLiteral("classlist")).toObject().value(QStringLiteral("catagorylist")).toArray();
    const int at = materialjson::findById(catagories, QStringLiteral("catagoryId"), catagoryId);
    return at < 0 ? 0 : catagories.at(at).toObject().value(QStringLiteral("itemlist")).toArray().size();
}

// Tells whether a reply belongs to the category on show. This decides about publishing alone; the
// reply is stored either way.
bool CZoMaterialManage::comparePackage(const QJsonObject &reply) const
{
    return reply.value(QStringLiteral("cid")).toInt() == m_currentClassId
           && reply.value(QStringLiteral("catagoryid")).toInt() == m_currentCatagoryId;
}

// Compares the lists position by position on five fields, so a new order counts as a change.
// Differences in other fields, such as the items kept under a stored category, do not.
bool CZoMaterialManage::compareCatagoryList(const QJsonArray &stored, const QJsonArray &received)
{
    if (stored.size() != received.size())
        return false;
    static const char *const fields[] = {"createTime", "catagoryId", "name", "parentId", "sort"};
    for (int i = 0; i < stored.size(); ++i) {
        const QJsonObject a = stored.at(i).toObject();
        const QJsonObject b = received.at(i).toObject();
        for (const char *field : fields) {
            if (a.value(QLatin1String(field)) != b.value(QLatin1String(field)))
                return false;
        }
    }
    return true;
}

// What counts as cached depends on the kind. "new_create" needs a non-empty "model" array and the
// texts a non-empty class array, while a picture class needs an object with a "catagorylist" key,
// which may be empty. The picture class list itself holds an array there and so answers false.
bool CZoMaterialManage::hasCachedList(const QString &kind) const
{
    if (kind.isEmpty() || !m_cachedLists.contains(kind))
        return false;
    const QJsonObject list = m_cachedLists.value(kind);
    if (kind == QLatin1String("new_create"))
        return !list.value(QStringLiteral("model")).toArray().isEmpty();
    if (kind == materialjson::textMaterial())
        return !list.value(QStringLiteral("classlist")).toArray().isEmpty();
    const QJsonValue classObj = list.value(QStringLiteral("classlist"));
    return classObj.isObject() && classObj.toObject().contains(QStringLiteral("catagorylist"));
}

// The level published follows the kind: group names for "new_create", classes for the texts,
// categories for a picture class. An empty category list is not sent, so the model keeps its rows;
// the other two are sent even when empty.
void CZoMaterialManage::publishCachedList(const QString &kind)
{
    const QJsonObject list = m_cachedLists.value(kind);
    if (kind == QLatin1String("new_create")) {
        QJsonArray names;
        for (const QJsonValue &group : list.value(QStringLiteral("model")).toArray())
            names.append(group.toObject().value(QStringLiteral("name")));
        emit notifyUpdateMaterialModel(kind, QStringLiteral("list"), QStringLiteral("new"), 0, names);
        return;
    }
    if (kind == materialjson::textMaterial()) {
        emit notifyUpdateMaterialModel(kind, QStringLiteral("root"), QStringLiteral("new"), 0,
                                       materialjson::withoutKey(list.value(QStringLiteral("classlist")).toArray(), QStringLiteral("catagorylist")));
        return;
    }
    const QJsonArray catagories = list.value(QStringLiteral("classlist")).toObject().value(QStringLiteral("catagorylist")).toArray();
    if (!catagories.isEmpty())
        emit notifyUpdateMaterialModel(kind, QStringLiteral("list"), QStringLiteral("new"), 0, catagories);
}

// ---- replies ------------------------------------------------------------------------------------

void CZoMaterialManage::onMaterialClassList(const QString &materialType, int retCode, const QJsonArray &infoObj)
{
    if (retCode == 0)
        updateClassMaterial(materialType, infoObj);
}

void CZoMaterialManage::onMaterialCatagoryList(const QString &materialType, int retCode, const QJsonArray &infoObj)
{
    // Empty replies stop here because both update methods take the class id from the first
    // category.
    if (retCode != 0 || infoObj.isEmpty())
        return;
    if (materialType == QLatin1String("1"))
        updateTextCatagoryMaterial(infoObj);
    else if (materialType == QLatin1String("0"))
        updatePictureCatagoryMaterial(infoObj);
}

void CZoMaterialManage::onMaterialItemList(const QString &materialType, int retCode, const QJsonObject &infoObj)
{
    if (retCode != 0) {
        // selectMaterialList records no ranges for texts, so just the picture pages have something
        // to free.
        if (materialType == QLatin1String("0"))
            freeFailedPage(infoObj);
        return;
    }
    if (materialType == QLatin1String("1"))
        updateTextItemMaterial(infoObj);
    else if (materialType == QLatin1String("0"))
        updatePictureItemMaterial(infoObj);
}

// Builds the task keys of the failed range again from the values the reply repeats and takes them
// off the pending requests, so the same range can be asked for later. A search key in the reply
// selects the search form of the keys, otherwise the category form is used.
void CZoMaterialManage::freeFailedPage(const QJsonObject &reply)
{
    const int start = reply.value(QStringLiteral("currentpage")).toInt();
    const int count = reply.value(QStringLiteral("pagesize")).toInt();
    const int classId = reply.value(QStringLiteral("cid")).toInt();
    const QString searchKey = reply.value(QStringLiteral("searchkey")).toString();
    const QStringList keys =
        searchKey.isEmpty()
            ? CZoMaterialTaskGenerator(classId, reply.value(QStringLiteral("catagoryid")).toInt(), start, count).taskKeys()
            : CZoMaterialTaskGenerator(classId, searchKey, start, count).taskKeys();
    // The keys are made before the lock is taken; it guards nothing but the shared set of pending
    // requests.
    QMutexLocker lock(&m_requestLock);
    for (const QString &key : keys)
        m_pendingRequests.remove(key);
}

// Merges a class list into the stored one. The reply decides which classes exist and in what
// order, while categories already loaded are carried over by cid. With classes 1 and 2 stored and
// a reply of 2 and 3, class 2 keeps its categories, 3 starts without any and 1 disappears.
void CZoMaterialManage::updateClassMaterial(const QString &materialType, const QJsonArray &classes)
{
    if (classes.isEmpty())
        return;
    QString key;
    if (materialType == QLatin1String("0"))
        key = materialjson::pictureMaterial();
    else if (materialType == QLatin1String("1"))
        key = materialjson::textMaterial();
    else
        return;
    QJsonObject stored = m_cachedLists.value(key);
    if (stored.contains(QStringLiteral("classlist"))) {
        const QJsonArray storedClasses = stored.value(QStringLiteral("classlist")).toArray();
        QJsonArray merged;
        for (const QJsonValue &value : classes) {
            QJsonObject classObj = value.toObject();
            const int at = materialjson::findById(storedClasses, QStringLiteral("cid"), classObj.value(QStringLiteral("cid")).toInt());
            if (at >= 0) {
                const QJsonObject old = storedClasses.at(at).toObject();
                // Without this copy each new class list would throw away the categories, and the
                // items inside them, loaded so far.
                if (old.contains(QStringLiteral("catagorylist")))
                    classObj.insert(QStringLiteral("catagorylist"), old.value(QStringLiteral("catagorylist")));
            }
            // An entry that is not an object passes unchanged instead of turning into {}.
            merged.append(value.isObject() ? QJsonValue(classObj) : value);
        }
        // The merged catalogue has "classlist" as its sole key; the first-time branch below keeps
        // the other keys of the stored object.
        stored = QJsonObject{{QStringLiteral("classlist"), merged}};
    } else {
        stored.insert(QStringLiteral("classlist"), classes);
    }
    updateMaterialCache(key, stored);
}

// Stores the category list of one picture class, whose id is the parentId of the first category.
// If the compared fields are unchanged, the stored list and its items stay. Otherwise the whole
// list is replaced and, unlike with the texts, stored items are not carried over, so they have to
// be fetched again.
void CZoMaterialManage::updatePictureCatagoryMaterial(const QJsonArray &catagories)
{
    const int classId = catagories.at(0).toObject().value(QStringLiteral("parentId")).toInt();
    QString key;
    QJsonObject classObj;
    getClassInfo(classId, key, classObj);
    if (key.isEmpty())
        return;
    const QJsonArray stored = m_cachedLists.value(key).value(QStringLiteral("classlist")).toObject().value(QStringLiteral("catagorylist")).toArray();
    if (compareCatagoryList(stored, catagories)) {
        qDebug() << "updatePictureCatagoryMaterial catagory no changed.";
        return;
    }
    QJsonArray received = catagories;
    // From here on the custom category stands at position 0 of the mask list, where
    // rebuildMaskCustomCatagory and removeCustomMaskItem look for it.
    if (key == QLatin1String("mask"))
        addCustomMaskCatagory(received);
    // A picture class's own catalogue has a single class object under "classlist", whereas the
    // picture class list has an array under the same key. Code that reads either one has to know
    // which it holds.
    classObj.insert(QStringLiteral("catagorylist"), received);
    const QJsonObject catalogue{{QStringLiteral("classlist"), classObj}};
    // The map has to hold the new list before selectMaterialList runs, since that call reads the
    // item count and the rows from it.
    m_cachedLists.insert(key, catalogue);
    if (classId == m_currentClassId) {
        emit notifyUpdateMaterialModel(key, QStringLiteral("list"), QStringLiteral("new"), 0, received);
        // The replaced list brought its own items or none, so the first 20 of the current category
        // are selected again.
        selectMaterialList(QStringLiteral("0"), classId, m_currentCatagoryId, m_currentListIndex, 0, 20);
    }
    removeClassTasks(classId);
    updateMaterialCache(key, catalogue);
}

// Text categories are kept inside their class entry in the one text catalogue. Items and version
// are carried over by catagoryId, and the two have to travel together: updateTextItemMaterial
// compares the version to decide whether a page is merged into the old items or replaces them.
void CZoMaterialManage::updateTextCatagoryMaterial(const QJsonArray &catagories)
{
    QJsonObject catalogue = m_cachedLists.value(materialjson::textMaterial());
    if (!catalogue.contains(QStringLiteral("classlist")))
        return;
    const int classId = catagories.at(0).toObject().value(QStringLiteral("parentId")).toInt();
    QJsonArray classes = catalogue.value(QStringLiteral("classlist")).toArray();
    const int at = materialjson::findById(classes, QStringLiteral("cid"), classId);
    if (at >= 0 && !m_stopRequested) {
        QJsonObject classObj = classes.at(at).toObject();
        if (classObj.contains(QStringLiteral("catagorylist"))) {
            const QJsonArray old = classObj.value(QStringLiteral("catagorylist")).toArray();
            QJsonArray merged;
            for (const QJsonValue &value : catagories) {
                QJsonObject catagory = value.toObject();
                const int was = materialjson::findById(old, QStringLiteral("catagoryId"), catagory.value(QStringLiteral("catagoryId")).toInt());
                if (was >= 0) {
                    const QJsonObject oldCatagory = old.at(was).toObject();
                    if (oldCatagory.contains(QStringLiteral("itemlist")))
                        catagory.insert(QStringLiteral("itemlist"), oldCatagory.value(QStringLiteral("itemlist")));
                    if (oldCatagory.contains(QStringLiteral("version")))
                        catagory.insert(QStringLiteral("version"), oldCatagory.value(QStringLiteral("version")));
                }
                merged.append(catagory);
            }
            // replaceJsonValue needs the key to be there already, which the test above ensures; a
            // first category list takes the insert below.
            replaceJsonValue(classObj, QStringLiteral("catagorylist"), merged);
        } else {
            classObj.insert(QStringLiteral("catagorylist"), catagories);
        }
        replaceJsonValue(classes, at, classObj);
        replaceJsonValue(catalogue, QStringLiteral("classlist"), classes);
        updateMaterialCache(materialjson::textMaterial(), catalogue);
    }
    // The rows sent are the received ones, without the item lists merged in above.
    emit notifyUpdateMaterialModel(materialjson::textMaterial(), QStringLiteral("list"), QStringLiteral("new"), 0, catagories);
}

// Merges one page of items into its category. When the stored list has the same version and
// length, the changed positions are replaced and sent as "modify" rows; otherwise a new positional
// list takes its place and is sent as "new". The result is stored for whatever category the page
// belongs to, but published just for the one on show.
void CZoMaterialManage::updatePictureItemMaterial(const QJsonObject &reply)
{
    const QJsonArray page = reply.value(QStringLiteral("list")).toArray();
    const int total = reply.value(QStringLiteral("totalcount")).toInt();
    const int start = reply.value(QStringLiteral("currentpage")).toInt();
    const int classId = reply.value(QStringLiteral("cid")).toInt();
    const int catagoryId = reply.value(QStringLiteral("catagoryid")).toInt();
    const qint64 version = getVersion(reply, QStringLiteral("version"));
    QString key;
    QJsonObject classInfo;
    getClassInfo(classId, key, classInfo);
    if (key.isEmpty())
        return;
    // This comes before the checks that can end the method, so a page that is refused below is
    // still marked as answered.
    markTasksAnswered(classId, catagoryId, start, page.size());
    QJsonArray positional;
    if (!positionalList(reply, positional))
        return;
    QJsonObject catalogue = m_cachedLists.value(key);
    QJsonObject classObj = catalogue.value(QStringLiteral("classlist")).toObject();
    // With no catalogue stored for the class, cid reads as 0 and a page of a class with another id
    // is dropped.
    if (classObj.value(QStringLiteral("cid")).toInt() != classId)
        return;
    QJsonArray catagories = classObj.value(QStringLiteral("catagorylist")).toArray();
    const int at = materialjson::findById(catagories, QStringLiteral("catagoryId"), catagoryId);
    if (at < 0)
        return;
    QJsonObject catagory = catagories.at(at).toObject();
    const bool publish = comparePackage(reply);
    QJsonArray stored = catagory.value(QStringLiteral("itemlist")).toArray();
    // Both have to match for a merge by position. If the total went from 40 to 41, an item may
    // have been put in anywhere, and the stored positions could no longer be relied on.
    if (catagory.contains(QStringLiteral("itemlist")) && catagory.contains(QStringLiteral("version")) && getVersion(catagory, QStringLiteral("version")) == version
        && stored.size() == total) {
        // An unchanged page ends here, with no signal, no save and no new index.
        if (compareItemPage(stored, page, start, total))
            return;
        for (int j = 0; j < page.size(); ++j) {
            const int p = start + j;
            // Items past the end of the stored list are skipped, and so are equal ones, which
            // spares the model needless row updates.
            if (p >= stored.size() || stored.at(p) == page.at(j))
                continue;
            stored.replace(p, page.at(j));
            const QJsonArray row{page.at(j)};
            checkSmallPhoto(key, row);
            const QJsonArray rows = checkItemFiles(key, row);
            if (publish)
                emit notifyUpdateMaterialModel(key, QStringLiteral("item"), QStringLiteral("modify"), p, rows);
        }
        catagory.insert(QStringLiteral("itemlist"), stored);
    } else {
        // Going through QVariant turns a number as well as a string into text, the form that
        // getVersion can read back.
        catagory.insert(QStringLiteral("version"), reply.value(QStringLiteral("version")).toVariant().toString());
        catagory.insert(QStringLiteral("itemlist"), positional);
        checkSmallPhoto(key, positional);
        if (publish)
            emit notifyUpdateMaterialModel(key, QStringLiteral("item"), QStringLiteral("new"), 0,
                                           checkItemFiles(key, positional));
    }
    // The Qt JSON classes hand out copies, so a change has to be put back level by level: category
    // into list, list into class, class into catalogue. A level left out would lose the change.
    catagories.replace(at, catagory);
    classObj.insert(QStringLiteral("catagorylist"), catagories);
    catalogue.insert(QStringLiteral("classlist"), classObj);
    updateMaterialCache(key, catalogue);
    // The index is read from m_cachedLists, so it can be rebuilt only after the catalogue has been
    // stored.
    buildItemIdIndex();
    // The {} entries have no jsonPath, so doGetPuzzleParams passes over the positions this page
    // did not fill.
    if (isPuzzleClass(key))
        doGetPuzzleParams(positional);
}

// Does for texts what updatePictureItemMaterial does for pictures, one level deeper, since the one
// text catalogue holds every class. There are no picture files to look for and no index to
// rebuild, and the rows are published without comparing the reply with the current category.
void CZoMaterialManage::updateTextItemMaterial(const QJsonObject &reply)
{
    const QJsonArray page = reply.value(QStringLiteral("list")).toArray();
    const int total = reply.value(QStringLiteral("totalcount")).toInt();
    const int start = reply.value(QStringLiteral("currentpage")).toInt();
    const int classId = reply.value(QStringLiteral("cid")).toInt();
    const int catagoryId = reply.value(QStringLiteral("catagoryid")).toInt();
    // The flag is read again at each step, so a stop ends a long list early.
    const auto going = [this] { return !m_stopRequested; };
    QJsonArray positional;
    if (!positionalList(reply, positional, going))
        return;
    QJsonObject catalogue = m_cachedLists.value(materialjson::textMaterial());
    QJsonArray classes = catalogue.value(QStringLiteral("classlist")).toArray();
    const int classAt = materialjson::findById(classes, QStringLiteral("cid"), classId);
    if (classAt < 0)
        return;
    QJsonObject classObj = classes.at(classAt).toObject();
    QJsonArray catagories = classObj.value(QStringLiteral("catagorylist")).toArray();
    const int at = materialjson::findById(catagories, QStringLiteral("catagoryId"), catagoryId);
    if (at < 0)
        return;
    QJsonObject catagory = catagories.at(at).toObject();
    QJsonArray stored = catagory.value(QStringLiteral("itemlist")).toArray();
    if (catagory.contains(QStringLiteral("itemlist")) && catagory.contains(QStringLiteral("version"))
        && getVersion(catagory, QStringLiteral("version")) == getVersion(reply, QStringLiteral("version")) && stored.size() == total) {
        if (compareItemPage(stored, page, start, total))
            return;
        for (int j = 0; j < page.size(); ++j) {
            // A stop in mid-page leaves the cache as it was, because the changes so far are in
            // local copies; rows already sent are not taken back.
            if (!going())
                return;
            const int p = start + j;
            if (p >= stored.size() || stored.at(p) == page.at(j))
                continue;
            stored.replace(p, page.at(j));
            emit notifyUpdateMaterialModel(materialjson::textMaterial(), QStringLiteral("item"), QStringLiteral("modify"), p,
                                           QJsonArray{page.at(j)});
        }
        catagory.insert(QStringLiteral("itemlist"), stored);
    } else {
        catagory.insert(QStringLiteral("version"), reply.value(QStringLiteral("version")).toVariant().toString());
        catagory.insert(QStringLiteral("itemlist"), positional);
        emit notifyUpdateMaterialModel(materialjson::textMaterial(), QStringLiteral("item"), QStringLiteral("new"), 0, positional);
    }
    catagories.replace(at, catagory);
    classObj.insert(QStringLiteral("catagorylist"), catagories);
    classes.replace(classAt, classObj);
    catalogue.insert(QStringLiteral("classlist"), classes);
    updateMaterialCache(materialjson::textMaterial(), catalogue);
}

// True when the page already stands in the stored list at `start`. With 5 items stored, start 3
// and a page of 2, positions 3 and 4 are compared; a page of 3 would need 6 positions and answers
// false. An empty page within the list counts as equal.
bool CZoMaterialManage::compareItemPage(const QJsonArray &stored, const QJsonArray &page, int start, int total)
{
    if (stored.size() != total || start < 0 || stored.size() < start + page.size())
        return false;
    for (int j = 0; j < page.size(); ++j) {
        if (stored.at(start + j) != page.at(j))
            return false;
    }
    return true;
}

// ---- search replies -----------------------------------------------------------------------------

void CZoMaterialManage::onSearchMaterialItemList(const QString &, int retCode, const QJsonObject &infoObj)
{
    if (retCode == 0)
        updateSearchItemMaterial(infoObj);
}

// Gathers the pages of a picture search in m_searchCache, as one object with the reply's fields
// and the items by position. A page of the same class and version is merged, another one starts
// the results afresh. Unlike the catalogues, search results are not queued for saving.
void CZoMaterialManage::updateSearchItemMaterial(const QJsonObject &reply)
{
    // The type has to be a JSON number: a missing one or the string "1" takes the picture path
    // below.
    if (reply.value(QStringLiteral("materialtype")).isDouble() && reply.value(QStringLiteral("materialtype")).toInt() == 1) {
        updateSearchTextItemMaterial(reply);
        return;
    }
    const QJsonArray page = reply.value(QStringLiteral("list")).toArray();
    QJsonObject head = reply;
    // The page is left out of what is stored, since its items go in by position under "itemlist".
    head.remove(QStringLiteral("list"));
    const int total = reply.value(QStringLiteral("totalcount")).toInt();
    const int start = reply.value(QStringLiteral("currentpage")).toInt();
    const qint64 version = getVersion(reply, QStringLiteral("version"));
    const int classId = reply.value(QStringLiteral("cid")).toInt();
    QString key;
    QJsonObject classInfo;
    getClassInfo(classId, key, classInfo);
    if (key.isEmpty())
        return;
    QJsonArray positional;
    if (!positionalList(reply, positional))
        return;
    // The category list is emptied while results are on show; searchMaterialList puts it back when
    // the search key is cleared.
    emit notifyUpdateMaterialModel(key, QStringLiteral("list"), QStringLiteral("new"), 0, QJsonArray());
    QJsonObject result = m_searchCache.value(QStringLiteral("searchresultlist")).toObject();
    // The search key is not compared here; searchMaterialList empties the cache when a new key
    // comes in.
    if (result.contains(QStringLiteral("itemlist")) && result.contains(QStringLiteral("cid")) && result.contains(QStringLiteral("version"))
        && result.value(QStringLiteral("cid")).toInt() == classId && getVersion(result, QStringLiteral("version")) == version) {
        QJsonArray stored = result.value(QStringLiteral("itemlist")).toArray();
        if (!compareItemPage(stored, page, start, total)) {
            for (int j = 0; j < page.size(); ++j) {
                const int i = start + j;
                // A different total does not start a new list on this path, so a position has to
                // lie within both the stored and the received length before it is replaced.
                if (i >= stored.size() || i >= positional.size() || stored.at(i) == page.at(j))
                    continue;
                stored.replace(i, page.at(j));
                const QJsonArray row{page.at(j)};
                checkSmallPhoto(key, row);
                emit notifyUpdateMaterialModel(key, QStringLiteral("item"), QStringLiteral("modify"), i,
                                               checkItemFiles(key, row));
            }
            result.insert(QStringLiteral("itemlist"), stored);
            m_searchCache.insert(QStringLiteral("searchresultlist"), result);
        }
        buildItemIdIndex();
        return;
    }
    head.insert(QStringLiteral("itemlist"), positional);
    m_searchCache = QJsonObject{{QStringLiteral("searchresultlist"), head}};
    checkSmallPhoto(key, positional);
    emit notifyUpdateMaterialModel(key, QStringLiteral("item"), QStringLiteral("new"), 0, checkItemFiles(key, positional));
    buildItemIdIndex();
}

// The text form of the search merge. The item model gets the complete list as "new" in each case,
// where the picture search sends changed rows one by one, so a stop during the merge still leaves
// one consistent list to publish.
void CZoMaterialManage::updateSearchTextItemMaterial(const QJsonObject &reply)
{
    const QJsonArray page = reply.value(QStringLiteral("list")).toArray();
    const int total = reply.value(QStringLiteral("totalcount")).toInt();
    const int start = reply.value(QStringLiteral("currentpage")).toInt();
    const int classId = reply.value(QStringLiteral("cid")).toInt();
    const auto going = [this] { return !m_stopRequested; };
    QJsonArray positional;
    if (!positionalList(reply, positional, going))
        return;
    emit notifyUpdateMaterialModel(materialjson::textMaterial(), QStringLiteral("list"), QStringLiteral("new"), 0, QJsonArray());
    QJsonObject result = m_searchCache.value(QStringLiteral("searchresultlist")).toObject();
    if (result.contains(QStringLiteral("itemlist")) && result.contains(QStringLiteral("cid")) && result.contains(QStringLiteral("version"))
        && result.value(QStringLiteral("cid")).toInt() == classId
        && getVersion(result, QStringLiteral("version")) == getVersion(reply, QStringLiteral("version"))) {
        QJsonArray stored = result.value(QStringLiteral("itemlist")).toArray();
        if (compareItemPage(stored, page, start, total)) {
            result.insert(QStringLiteral("version"), reply.value(QStringLiteral("version")));
            result.insert(QStringLiteral("itemlist"), positional);
            emit notifyUpdateMaterialModel(materialjson::textMaterial(), QStringLiteral("item"), QStringLiteral("new"), 0, positional);
        } else {
            for (int j = 0; j < page.size() && going(); ++j) {
                const int i = start + j;
                // An empty object in the page stands for an item that did not come and must not
                // overwrite a stored row.
                if (i < stored.size() && !page.at(j).toObject().isEmpty() && stored.at(i) != page.at(j))
                    stored.replace(i, page.at(j));
            }
            result.insert(QStringLiteral("itemlist"), stored);
            emit notifyUpdateMaterialModel(materialjson::textMaterial(), QStringLiteral("item"), QStringLiteral("new"), 0, stored);
        }
        m_searchCache.insert(QStringLiteral("searchresultlist"), result);
        return;
    }
    m_searchCache = QJsonObject{{QStringLiteral("searchresultlist"), reply}};
    emit notifyUpdateMaterialModel(materialjson::textMaterial(), QStringLiteral("item"), QStringLiteral("new"), 0, positional);
}

// ---- rows and thumbnails ------------------------------------------------------------------------

void CZoMaterialManage::checkSmallPhoto(const QString &key, const QJsonArray &items)
{
    // Without a usable key there is no folder to look in, so nothing is queued; the worker is
    // woken all the same.
    if (isPlainName(key)) {
        for (const QJsonValue &value : items) {
            const QJsonObject item = value.toObject();
            const QString file = item.value(QStringLiteral("file")).toString();
            if (file.isEmpty())
                continue;
            if (!isPlainName(file)) {
                qDebug().noquote() << "checkSmallPhoto: not a plain file name:" << file;
                continue;
            }
            const QString path = m_dataFolder + key + QLatin1Char('/') + file;
            // A picture already on disk needs no download and keeps out of the queue.
            if (QFileInfo::exists(path))
                continue;
            // The lock is taken per item and after the disk check, so the queue is not held while
            // files are looked up.
            QMutexLocker lock(&m_downloadLock);
            // A file that is already waiting is taken out and put in again at the front instead of
            // standing there twice. For new items a, b and c the queue then begins c, b, a.
            for (int i = 0; i < m_downloadQueue.size(); ++i) {
                const QJsonValue queued = m_downloadQueue.at(i);
                if (queued.isObject() && queued.toObject().value(QStringLiteral("file")).toString() == file) {
                    m_downloadQueue.removeAt(i);
                    break;
                }
            }
            m_downloadQueue.prepend(QJsonObject{{QStringLiteral("id"), item.value(QStringLiteral("id")).toString()},
                                                {QStringLiteral("file"), file},
                                                {QStringLiteral("url"), item.value(QStringLiteral("url")).toString()},
                                                {QStringLiteral("materialtype"), key},
                                                {QStringLiteral("filename"), path}});
        }
    }
    wakeOrStart();
}

// Makes the rows for the models: a file name is blanked unless the file exists in the folder of
// the key, for items and their sub-items alike. It works on copies, so the cache keeps the real
// names. Publish the result but do not store it, or the names needed for the download would be
// lost.
QJsonArray CZoMaterialManage::checkItemFiles(const QString &key, const QJsonArray &items) const
{
    const auto checked = [this, &key](QJsonObject item) {
        const QString file = item.value(QStringLiteral("file")).toString();
        if (!file.isEmpty()
            && (!isPlainName(key) || !isPlainName(file) || !QFileInfo::exists(m_dataFolder + key + QLatin1Char('/') + file)))
            item.insert(QStringLiteral("file"), QString());
        return item;
    };
    QJsonArray rows;
    for (const QJsonValue &value : items) {
        if (!value.isObject()) {
            // Rows that are not objects are kept, so positions in the result match those in the
            // cache.
            rows.append(value);
            continue;
        }
        QJsonObject item = checked(value.toObject());
        if (item.value(QStringLiteral("subList")).isArray()) {
            QJsonArray subs;
            for (const QJsonValue &sub : item.value(QStringLiteral("subList")).toArray())
                subs.append(sub.isObject() ? QJsonValue(checked(sub.toObject())) : sub);
            item.insert(QStringLiteral("subList"), subs);
        }
        rows.append(item);
    }
    return rows;
}

// Maps item ids to their places in the list now on show: the search results, or the categories of
// the current class. setEntryKey finds its entry through this map, so it has to be rebuilt when
// the list, the class or the search mode changes; otherwise an id would lead to a different item.
void CZoMaterialManage::buildItemIdIndex()
{
    m_itemIdIndex.clear();
    const auto add = [this](const QJsonArray &items, int catagoryPos) {
        for (int i = 0; i < items.size(); ++i) {
            const QJsonObject item = items.at(i).toObject();
            // The last number is the place in the sub-list, with -1 for the item itself. The
            // second sub-item of item 3 in category 0 gets 0, 3, the class key and 1.
            if (item.contains(QStringLiteral("id")))
                m_itemIdIndex.insert(item.value(QStringLiteral("id")).toString(), {catagoryPos, i, m_currentClassKey, -1});
            const QJsonArray subs = item.value(QStringLiteral("subList")).toArray();
            for (int j = 0; j < subs.size(); ++j) {
                const QJsonObject sub = subs.at(j).toObject();
                if (sub.contains(QStringLiteral("id")))
                    m_itemIdIndex.insert(sub.value(QStringLiteral("id")).toString(), {catagoryPos, i, m_currentClassKey, j});
            }
        }
    };
    if (m_searchMode) {
        // Search results have no categories, so they are entered under position 0.
        add(m_searchCache.value(QStringLiteral("searchresultlist")).toObject().value(QStringLiteral("itemlist")).toArray(), 0);
        return;
    }
    const QJsonArray catagories =
        m_cachedLists.value(m_currentClassKey).value(QStringLiteral("classlist")).toObject().value(QStringLiteral("catagorylist")).toArray();
    for (int i = 0; i < catagories.size(); ++i)
        add(catagories.at(i).toObject().value(QStringLiteral("itemlist")).toArray(), i);
}

// The comparison ignores case, so "Smart" counts as well as "smart".
bool CZoMaterialManage::isPuzzleClass(const QString &key)
{
    const QString lower = key.toLower();
    return lower == QLatin1String("smart") || lower == QLatin1String("creative");
}

// ---- the custom-mask category -------------------------------------------------------------------

namespace {

// The name is translated, so the category is recognised by its type, "custom", in the methods
// below. The parentId -1 is the id that getClassInfo maps to the mask class.
QJsonObject bareCustomCatagory()
{
    const QString name =
        CKVTranslator::GetInstance()->getString(QStringLiteral("IDS_MODEL_FILTER_CUSTOM"), QStringLiteral("custom"));
    return QJsonObject{{QStringLiteral("type"), QStringLiteral("custom")},
                       {QStringLiteral("name"), name},
                       {QStringLiteral("ename"), name},
                       {QStringLiteral("parentId"), -1},
                       {QStringLiteral("catagoryId"), -1}};
}

// The user's custom masks, when a user is signed in and has a folder.
bool customMaskList(QJsonObject *list)
{
    // False leaves *list untouched, and the callers then fall back to the category without items.
    CKVAppSetting *setting = CKVAppSetting::GetInstance();
    const QString folder = setting->getUserLogon() ? setting->getCustomMaskObjectPath() : QString();
    if (folder.isEmpty())
        return false;
    *list = CMaterialController::customMaskList(folder);
    return true;
}

} // namespace

// The masks come under "list" and are stored under "itemlist", the key the other catalogue code
// reads. Without a "list" the category gets no "itemlist" at all.
QJsonObject CZoMaterialManage::makeCustomMaskCatagory(const QJsonObject &maskList)
{
    QJsonObject catagory = bareCustomCatagory();
    if (maskList.contains(QStringLiteral("list")))
        catagory.insert(QStringLiteral("itemlist"), maskList.value(QStringLiteral("list")).toArray());
    return catagory;
}

void CZoMaterialManage::addCustomMaskCatagory(QJsonArray &catagories) const
{
    // A list that already starts with the custom category is left alone, so a second call adds no
    // duplicate. An empty array is fine too: its first element is undefined and the category is
    // added.
    if (catagories.at(0).toObject().value(QStringLiteral("type")).toString() == QLatin1String("custom"))
        return;
    QJsonObject list;
    catagories.prepend(customMaskList(&list) ? makeCustomMaskCatagory(list) : bareCustomCatagory());
}

// Builds the custom category anew from the user's masks and puts it at the front of the stored
// mask catalogue. Without a stored category list there is nothing to put it into and the call has
// no effect. The catalogue is stored and queued for saving, but the models are not told here.
void CZoMaterialManage::rebuildMaskCustomCatagory()
{
    QJsonObject list;
    QJsonObject catagory;
    if (customMaskList(&list)) {
        catagory = makeCustomMaskCatagory(list);
    } else {
        catagory = bareCustomCatagory();
        catagory.insert(QStringLiteral("list"), QJsonArray());
    }
    QJsonObject catalogue = m_cachedLists.value(QStringLiteral("mask"));
    QJsonObject classObj = catalogue.value(QStringLiteral("classlist")).toObject();
    if (catalogue.isEmpty() || !classObj.contains(QStringLiteral("catagorylist")))
        return;
    QJsonArray catagories = classObj.value(QStringLiteral("catagorylist")).toArray();
    // A server category at position 0 is not removed; it moves to position 1.
    if (catagories.at(0).toObject().value(QStringLiteral("type")).toString() == QLatin1String("custom"))
        catagories.removeAt(0);
    catagories.prepend(catagory);
    classObj.insert(QStringLiteral("catagorylist"), catagories);
    catalogue.insert(QStringLiteral("classlist"), classObj);
    updateMaterialCache(QStringLiteral("mask"), catalogue);
}

// Removes the first custom mask that has the file name or the id and returns its position, or -1.
// The list is searched because the caller's itemIndex may no longer fit; a difference is merely
// logged, and the position found is the one that is used and published.
int CZoMaterialManage::removeCustomMaskItem(const QString &fileName, const QString &id, int itemIndex)
{
    const QString mask = QStringLiteral("mask");
    QJsonObject catalogue = m_cachedLists.value(mask);
    QJsonObject classObj = catalogue.value(QStringLiteral("classlist")).toObject();
    QJsonArray catagories = classObj.value(QStringLiteral("catagorylist")).toArray();
    QJsonObject custom = catagories.at(0).toObject();
    const bool hasCustom = custom.value(QStringLiteral("type")).toString() == QLatin1String("custom");
    QJsonArray items = custom.value(QStringLiteral("itemlist")).toArray();
    int removed = -1;
    // If the first category is not the custom one, the loop does not run, so a server item with
    // the same file name is not removed.
    for (int i = 0; hasCustom && i < items.size(); ++i) {
        const QJsonObject item = items.at(i).toObject();
        // An empty id is not compared, since it would match the first mask that has none. Going
        // through QVariant lets a numeric id match its text.
        if (item.value(QStringLiteral("file")).toString() == fileName
            || (!id.isEmpty() && item.value(QStringLiteral("id")).toVariant().toString() == id)) {
            removed = i;
            break;
        }
    }
    if (removed >= 0) {
        if (removed != itemIndex)
            qDebug().noquote() << "removeCustomMaskItem:" << fileName << "stands at" << removed << "not" << itemIndex;
        items.removeAt(removed);
        custom.insert(QStringLiteral("itemlist"), items);
        catagories.replace(0, custom);
        classObj.insert(QStringLiteral("catagorylist"), catagories);
        catalogue.insert(QStringLiteral("classlist"), classObj);
        updateMaterialCache(mask, catalogue);
    }
    // Nothing removed: the models are told with the rows unchanged and a
    // position that names no row.
    emit notifyUpdateMaterialModel(mask, QStringLiteral("item"), QStringLiteral("remove"), removed, items);
    return removed;
}

// ---- counters -----------------------------------------------------------------------------------

void CZoMaterialManage::updateMaterialItemProperty(const QString &kind, const QString &key, const QString &id, int value)
{
    // A counter the entry does not have is not added, and the same number goes to the cache and to
    // the models.
    setEntryKey(kind, key, id, QJsonValue(value), false, value);
}

// Sets one key on the item or sub-item with this id, in the list on show: the search results, or
// else the catalogue named by `kind`. The place comes from m_itemIdIndex, so an id outside the
// current list changes nothing. `value` is what gets stored and `published` the number the models
// receive. A changed catalogue is queued for saving, search results are not.
void CZoMaterialManage::setEntryKey(const QString &kind, const QString &key, const QString &id,
                                    const QJsonValue &value, bool addMissing, int published)
{
    if (kind.isEmpty() || !m_itemIdIndex.contains(id))
        return;
    const ItemPosition at = m_itemIdIndex.value(id);
    // False means that nothing was changed and no signal sent, so the callers then leave the cache
    // alone. The position is checked against the list although it comes from the index.
    const auto setOn = [&](QJsonArray &items) -> bool {
        if (at.itemPos < 0 || at.itemPos >= items.size())
            return false;
        QJsonObject item = items.at(at.itemPos).toObject();
        // The pointer names the local copy to change, the item or its sub-item, so the steps below
        // serve both cases.
        QJsonObject *entry = &item;
        QJsonArray subs;
        QJsonObject sub;
        if (at.subPos >= 0) {
            subs = item.value(QStringLiteral("subList")).toArray();
            if (at.subPos >= subs.size())
                return false;
            sub = subs.at(at.subPos).toObject();
            entry = &sub;
        }
        if (!addMissing && !entry->contains(key))
            return false;
        entry->insert(key, value);
        const QString entryId = entry->value(QStringLiteral("id")).toString();
        if (at.subPos >= 0) {
            // The sub-item goes back into its list, and the list into the item, before the item is
            // stored; in another order the old sub-list would be kept.
            replaceJsonValue(subs, at.subPos, sub);
            replaceJsonValue(item, QStringLiteral("subList"), subs);
        }
        replaceJsonValue(items, at.itemPos, item);
        // The models hear of the change here, before the caller has put the array back into the
        // cache.
        emit notifyUpdateMaterialModelProperty(kind, entryId, key, QString(), published);
        return true;
    };
    if (m_searchMode) {
        QJsonObject result = m_searchCache.value(QStringLiteral("searchresultlist")).toObject();
        QJsonArray items = result.value(QStringLiteral("itemlist")).toArray();
        if (setOn(items)) {
            replaceJsonValue(result, QStringLiteral("itemlist"), items);
            replaceJsonValue(m_searchCache, QStringLiteral("searchresultlist"), result);
        }
        // In a search the positions refer to the results, so they must not be applied to the
        // catalogue below.
        return;
    }
    QJsonObject catalogue = m_cachedLists.value(kind);
    QJsonObject classObj = catalogue.value(QStringLiteral("classlist")).toObject();
    QJsonArray catagories = classObj.value(QStringLiteral("catagorylist")).toArray();
    if (at.catagoryPos < 0 || at.catagoryPos >= catagories.size())
        return;
    QJsonObject catagory = catagories.at(at.catagoryPos).toObject();
    QJsonArray items = catagory.value(QStringLiteral("itemlist")).toArray();
    if (!setOn(items))
        return;
    replaceJsonValue(catagory, QStringLiteral("itemlist"), items);
    replaceJsonValue(catagories, at.catagoryPos, catagory);
    replaceJsonValue(classObj, QStringLiteral("catagorylist"), catagories);
    replaceJsonValue(catalogue, QStringLiteral("classlist"), classObj);
    updateMaterialCache(kind, catalogue);
}

// ---- the collections' replies (material library II) ---------------------------------------

// ---- puzzle template parameters ------------------------------------------------------------

void CZoMaterialManage::doGetPuzzleParams(const QJsonArray &items)
{
    // Sends one request for each item that names a jsonPath and has no "puzzleParams" yet. The
    // answer is matched to its item by the same path in onReplyPuzzleParams.
    for (const QJsonValue &value : items) {
        const QJsonObject item = value.toObject();
        const QString jsonPath = item.value(QStringLiteral("jsonPath")).toString();
        if (!jsonPath.isEmpty() && !item.contains(QStringLiteral("puzzleParams")))
            m_network->getPuzzleParams(m_currentClassKey, jsonPath);
    }
}

// Stores a template's parameters on the first item with the given jsonPath, searching the
// categories in order, and stops there. The item is looked for by path and not by position,
// because the list may have changed since the request. The return code is just logged; an empty
// reply or an unknown catalogue ends the method without a change.
void CZoMaterialManage::onReplyPuzzleParams(const QString &materialType, const QString &strJsonPath, int retCode,
                                            const QJsonObject &infoObj)
{
    qDebug().noquote() << "onReplyPuzzleParams:" << materialType << strJsonPath << ":retCode=" << retCode
                       << ":id=" << infoObj.value(QStringLiteral("id")).toVariant().toString();
    QJsonObject catalogue = m_cachedLists.value(materialType);
    if (catalogue.isEmpty() || infoObj.isEmpty())
        return;
    QJsonObject classObj = catalogue.value(QStringLiteral("classlist")).toObject();
    QJsonArray catagories = classObj.value(QStringLiteral("catagorylist")).toArray();
    for (int c = 0; c < catagories.size(); ++c) {
        QJsonObject catagory = catagories.at(c).toObject();
        QJsonArray items = catagory.value(QStringLiteral("itemlist")).toArray();
        for (int i = 0; i < items.size(); ++i) {
            QJsonObject item = items.at(i).toObject();
            if (item.value(QStringLiteral("jsonPath")).toString() != strJsonPath)
                continue;
            item.insert(QStringLiteral("puzzleParams"), infoObj);
            // The changed item is put back up to the catalogue before the signal and the save,
            // both of which use the new values.
            items.replace(i, item);
            catagory.insert(QStringLiteral("itemlist"), items);
            catagories.replace(c, catagory);
            classObj.insert(QStringLiteral("catagorylist"), catagories);
            catalogue.insert(QStringLiteral("classlist"), classObj);
            // Only the list shown has this row at this position: a row of
            // another category or class would replace an unrelated one.
            if (!m_searchMode && materialType == m_currentClassKey && c == m_currentListIndex)
                emit notifyUpdateMaterialModel(materialType, QStringLiteral("item"), QStringLiteral("modify"), i,
                                               QJsonArray{item});
            updateMaterialCache(materialType, catalogue);
            return;
        }
    }
}

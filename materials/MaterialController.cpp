/*
 * Hands material operations to a worker object when there is one, and passes the worker's signals
 * on to its own listeners. It also keeps the custom masks, stored as picture pairs plus an
 * enciphered JSON list in one folder. Reading goes from the deciphered text through a JSON object
 * to the rows behind the customMasks property. Deleting a mask removes the pictures, tells the
 * worker, rewrites the list and then rebuilds the rows from the file, so the save has to come
 * before the rebuild.
 */
#include "materials/MaterialController.h"

#include "materials/ZoMaterialManage.h"
#include "net/update/FileDownloadController.h"
#include "util/KVAppSetting.h"
#include "util/KVLog.h"
#include "util/KVTranslator.h"
#include "util/LocalPath.h"
#include "util/LocalFileCrypt.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QUrl>

CMaterialController::CMaterialController(QObject *parent)
    : CMaterialController(std::make_unique<CZoMaterialManage>(), parent)
{
}

// With a null worker the body returns at once, so m_downloads stays null too and no connection is
// made. Otherwise the order is connect, hand over the download controller, start.
CMaterialController::CMaterialController(std::unique_ptr<CZoMaterialManage> worker, QObject *parent)
    : QObject(parent)
    , m_worker(std::move(worker))
{
    if (!m_worker)
        return;
    CZoMaterialManage *w = m_worker.get();
    // The connections are made before the worker is started, so nothing it emits early is lost.
    // With Qt's default connection type, a signal emitted from another thread is queued and its
    // slot runs in this object's thread.
    connect(w, &CZoMaterialManage::notifyUpdateMaterialModel, this, &CMaterialController::onNotifyUpdateMaterialModel);
    connect(w, &CZoMaterialManage::notifyUpdateMaterialModelProperty, this,
            &CMaterialController::onNotifyUpdateMaterialModelProperty);
    connect(w, &CZoMaterialManage::notifyMessageSendResult, this, &CMaterialController::onNotifyMessageSendResult);
    connect(w, &CZoMaterialManage::notifyMaterialDownloadFinished, this,
            &CMaterialController::onNotifyMaterialDownloadFinished);
    // Linked signal to signal, so a warning needs no relaying slot, unlike the four above.
    connect(w, &CZoMaterialManage::notifyShowWarning, this, &CMaterialController::notifyShowWarning);
    // The shared pointer is stored in the member first because the worker gets only the raw
    // pointer. Held in a local variable alone, the controller could be gone as soon as this
    // constructor returns.
    m_downloads = FileDownloadController::GetInstance();
    w->setDownloadController(m_downloads.get());
    // Comes last: once running, the worker may emit or ask for a download, and both need the lines
    // above.
    w->wakeOrStart();
}

CMaterialController::~CMaterialController()
{
    if (!m_worker)
        return;
    // Cuts the links first, so that nothing the worker emits while stopping calls into a
    // controller that is being destroyed.
    disconnect(m_worker.get(), nullptr, this, nullptr);
    m_worker->stopManage();
    // Members are destroyed in reverse order of declaration, so m_downloads would go before
    // m_worker. Resetting the worker here makes it go first, while the download controller behind
    // its raw pointer is still held.
    m_worker.reset();
}

// This slot and the three after it only re-emit with unchanged arguments, so listeners can connect
// to the controller without knowing the worker. Each argument list has to stay in step with the
// worker's signal and the controller's own.
void CMaterialController::onNotifyUpdateMaterialModel(const QString &materialType, const QString &modelType,
                                                      const QString &updateType, int index, const QJsonArray &listArr)
{
    emit notifyUpdateMaterialModel(materialType, modelType, updateType, index, listArr);
}

void CMaterialController::onNotifyUpdateMaterialModelProperty(const QString &materialType, const QString &mId,
                                                              const QString &propertyName, const QString &strValue,
                                                              int nValue)
{
    emit notifyUpdateMaterialModelProperty(materialType, mId, propertyName, strValue, nValue);
}

void CMaterialController::onNotifyMessageSendResult(const QString &materialType, const QString &msgType,
                                                    const QString &strResult, int nResult)
{
    emit notifyMessageSendResult(materialType, msgType, strResult, nResult);
}

void CMaterialController::onNotifyMaterialDownloadFinished(const QString &classType, const QString &mId,
                                                           const QString &strFileName, const QString &strOpType,
                                                           const QString &strBaseName, bool bRet)
{
    emit notifyMaterialDownloadFinished(classType, mId, strFileName, strOpType, strBaseName, bRet);
}

// ---- operations handed to the worker ---------------------------------------------------

void CMaterialController::addHttpPostOnly(const QString &json, const QString &type, const QString &id)
{
    if (m_worker)
        m_worker->addHttpPostOnly(json, type, id);
}

void CMaterialController::addMessage(const QString &materialType, const QString &msgType, const QString &mId,
                                     const QString &extra, int value)
{
    if (m_worker)
        m_worker->addMessage(materialType, msgType, mId, extra, value);
}

void CMaterialController::addToUserRecendUsed(const QString &recentUsed)
{
    if (m_worker)
        m_worker->addToUserRecendUsed(recentUsed);
}

void CMaterialController::loadMaterialClassLists()
{
    if (m_worker)
        m_worker->loadMaterialClassLists();
}

void CMaterialController::materialItemViewPosChanged(const QString &materialType, int classId, int catagoryId,
                                                     int index, int startSeq, int reqCount)
{
    if (m_worker)
        m_worker->addViewPosMessage(materialType, classId, catagoryId, index, startSeq, reqCount);
}

void CMaterialController::downloadTextMaterialType(const QString &materialType, int classId)
{
    if (m_worker)
        m_worker->selectMaterialClass(materialType, classId, false);
}

void CMaterialController::getMaterialItemList(const QString &materialType, int classId, int catagoryId, int index,
                                              int startSeq, int reqCount)
{
    if (m_worker)
        m_worker->selectMaterialList(materialType, classId, catagoryId, index, startSeq, reqCount);
}

void CMaterialController::initMaterialModel(const QString &strKind, int nIndex)
{
    if (m_worker)
        m_worker->initMaterialModel(strKind, nIndex);
}

void CMaterialController::prepareMaterialModel(const QString &strKind)
{
    if (m_worker)
        m_worker->initMaterialModel(strKind, 0, false);
}

void CMaterialController::updateSoundPlayState(bool bPlaying, const QString &strFilePath, const QString &strId)
{
    if (m_worker)
        m_worker->updateSoundPlayState(bPlaying, strFilePath, strId);
}

void CMaterialController::switchManage(const QString &materialType)
{
    if (m_worker)
        m_worker->switchManage(materialType);
}

void CMaterialController::searchMaterialList(const QString &materialType, int classId, const QString &searchKey,
                                             int startSeq, int reqCount)
{
    if (m_worker)
        m_worker->searchMaterialList(materialType, classId, searchKey, startSeq, reqCount);
}

void CMaterialController::selectMaterialItemMore(const QString &materialType, int listIndex, int itemIndex)
{
    if (m_worker)
        m_worker->selectMaterialItemMore(materialType, listIndex, itemIndex);
}

void CMaterialController::updateMaterialItem(const QString &strId)
{
    if (m_worker)
        m_worker->updateMaterialItem(strId);
}

// The three names exclude each other, so at most one branch runs, and an unknown opType does
// nothing. For example "item" with 5, 12, 0, 20 becomes getMaterialItemList("1", 5, 12, 0, 0, 20).
// The calls go through the controller's own methods, which check for a missing worker.
void CMaterialController::textMaterialCommand(const QString &opType, int primaryCategory, int secondaryCategory,
                                              int startSeq, int reqCount)
{
    const QString textType = QStringLiteral("1");
    if (opType == QLatin1String("root"))
        switchManage(QStringLiteral("text_material"));
    if (opType == QLatin1String("list"))
        downloadTextMaterialType(textType, primaryCategory);
    if (opType == QLatin1String("item"))
        getMaterialItemList(textType, primaryCategory, secondaryCategory, 0, startSeq, reqCount);
}

QString CMaterialController::postOnlyJson(const QString &strUrl, const QString &jsonData)
{
    const QJsonDocument data = QJsonDocument::fromJson(jsonData.toUtf8());
    // A parse error and empty text both give a null document, so this one test turns them away
    // together with arrays.
    if (!data.isObject())
        return QString();
    const QJsonObject request{{QStringLiteral("url"), strUrl}, {QStringLiteral("data"), data.object()}};
    return QString::fromUtf8(QJsonDocument(request).toJson(QJsonDocument::Compact));
}

void CMaterialController::httpPostOnly(const QString &strUrl, const QString &jsonData)
{
    const QString json = postOnlyJson(strUrl, jsonData);
    // Empty can only mean refusal here, since a built request holds at least its "url" and "data"
    // keys.
    if (json.isEmpty()) {
        writeLog(QStringLiteral("httpPostOnly: the data is not a JSON object, nothing is posted"));
        return;
    }
    addHttpPostOnly(json, QStringLiteral("post_only"), QString());
}

QString CMaterialController::materialFilePath(const QString &path)
{
    return path.startsWith(QLatin1String("file:"), Qt::CaseInsensitive) ? toLocalPath(path) : path;
}

void CMaterialController::downloadMaterial(const QString &classType, const QString &id, const QString &path,
                                           const QString &operation, const QString &name)
{
    // Emitted before the worker is asked, so listeners hear of the request ahead of its result,
    // even when the file is already there. It is emitted without a worker too.
    emit downloadRequested(classType, id, path, operation, name);
    if (m_worker)
        m_worker->downloadMaterial(classType, id, path, operation, name);
}

// ---- custom masks ----------------------------------------------------------------------

namespace {

// Joined to the folder as it stands, so a folder passed in must end with a separator: "/m/" gives
// "/m/mask.dat", but "/m" would give "/mmask.dat".
const char kMaskListFile[] = "mask.dat";

// A thumbnail's name as the list keeps it: a file of the folder itself.
bool isPlainThumbnailName(const QString &name)
{
    // The name is later joined to the folder to build paths that are read or deleted, so it must
    // carry no path part: "a/7_s.png" fails because its fileName() is "7_s.png". The backslash has
    // its own test because QFileInfo does not split at it on every platform. The required ending
    // also guarantees the six characters that callers cut off.
    return !name.isEmpty() && QFileInfo(name).fileName() == name && !name.contains(QLatin1Char('\\'))
           && name != QLatin1String("..") && name.endsWith(QLatin1String("_s.png"));
}

} // namespace

QString CMaterialController::customMaskFolder() const
{
    return m_customMaskFolder.isEmpty() ? CKVAppSetting::GetInstance()->getCustomMaskObjectPath() : m_customMaskFolder;
}

QString CMaterialController::readCustomMaskObject(const QString &folder) const
{
    return customMaskText(folder);
}

QString CMaterialController::customMaskText(const QString &folder)
{
    // Without this, an empty folder would make the path just "mask.dat", looked up in the working
    // directory.
    if (folder.isEmpty())
        return QString();
    return CLocalFileCrypt().readEncryptedFile(folder + QLatin1String(kMaskListFile));
}

bool CMaterialController::saveCustomMaskObject(const QString &folder, const QJsonObject &list) const
{
    if (folder.isEmpty())
        return false;
    const QString text = QString::fromUtf8(QJsonDocument(list).toJson(QJsonDocument::Indented));
    // The text is enciphered on writing, so the file can be read back only through customMaskText
    // or the same cipher class.
    if (!CLocalFileCrypt().writeEncryptedFile(folder + QLatin1String(kMaskListFile), text)) {
        writeLog(QStringLiteral("saveCustomMaskObject: cannot write ") + folder + QLatin1String(kMaskListFile));
        return false;
    }
    return true;
}

QJsonObject CMaterialController::readCustomMaskList(const QString &folder) const
{
    return customMaskList(folder);
}

// The flag is added in memory on each read and does not depend on the file holding it. Missing or
// empty text yields an empty object, since it does not parse.
QJsonObject CMaterialController::customMaskList(const QString &folder)
{
    const QJsonDocument document = QJsonDocument::fromJson(customMaskText(folder).toUtf8());
    if (!document.isObject())
        return QJsonObject();
    QJsonObject list = document.object();
    if (list.value(QStringLiteral("list")).isArray()) {
        QJsonArray entries = list.value(QStringLiteral("list")).toArray();
        for (int i = 0; i < entries.size(); ++i) {
            // An entry that is not an object becomes one holding only the flag. It has no "file",
            // so customMaskItems leaves it out.
            QJsonObject entry = entries.at(i).toObject();
            entry.insert(QStringLiteral("flag"), QStringLiteral("customMask"));
            entries.replace(i, entry);
        }
        // toArray() gave a copy, so the changed entries have to be put back into the object.
        list.insert(QStringLiteral("list"), entries);
    }
    return list;
}

QVariantList CMaterialController::customMaskItems(const QString &folder, const QJsonObject &list)
{
    QVariantList items;
    const QJsonArray entries = list.value(QStringLiteral("list")).toArray();
    for (const QJsonValue &value : entries) {
        const QJsonObject entry = value.toObject();
        const QString file = entry.value(QStringLiteral("file")).toString();
        // Skipped entries leave no gap: if entry 0 is refused, entry 1 becomes row 0. A row's
        // position can therefore differ from its position in the file.
        if (!isPlainThumbnailName(file))
            continue;
        QVariantMap item = entry.toVariantMap();
        item.insert(QStringLiteral("thumb"), QUrl::fromLocalFile(folder + file).toString());
        // Cutting five characters keeps the underscore: "7_s.png" becomes "7_" and then "7_l.png".
        // The path is only composed; whether the picture exists is not checked.
        item.insert(QStringLiteral("mask"), QString(folder + file.left(file.size() - 5) + QStringLiteral("l.png")));
        items.append(item);
    }
    return items;
}

void CMaterialController::rebuildMaskObject(const QString &kind)
{
    if (kind != QLatin1String("mask"))
        return;
    const QString folder = customMaskFolder();
    // The member is replaced before the signal, because listeners read the property in response.
    // Without a folder the list becomes empty and is still announced.
    m_customMasks = folder.isEmpty() ? QVariantList() : customMaskItems(folder, readCustomMaskList(folder));
    emit customMasksChanged();
    if (m_worker)
        m_worker->rebuildMaskCustomCatagory();
}

// An empty folder or a refused name returns before anything is touched, and without a rebuild.
// After that, each step runs even if a picture was already gone.
void CMaterialController::deleteCustomMaskFile(const QString &fileName, int itemIndex)
{
    const QString folder = customMaskFolder();
    if (folder.isEmpty())
        return;
    if (!isPlainThumbnailName(fileName)) {
        writeLog(QStringLiteral("deleteCustomMaskFile: not a mask thumbnail: ") + fileName);
        return;
    }
    // Six characters are the whole "_s.png", so "12_s.png" gives the id "12" and the large picture
    // "12_l.png".
    const QString id = fileName.left(fileName.size() - 6);
    const QStringList paths{folder + fileName, folder + id + QStringLiteral("_l.png")};
    for (const QString &path : paths) {
        // A missing picture is passed over, so a half-deleted mask can still lose its list entry
        // below.
        if (QFileInfo(path).isFile())
            QFile::remove(path);
    }
    if (m_worker)
        m_worker->removeCustomMaskItem(fileName, id, itemIndex);
    // Works on the raw text, not on customMaskList, which would write the "flag" it adds into the
    // file and would make a broken list look like an empty one.
    const QString text = customMaskText(folder);
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &error);
    // A list that does not parse is left as it is.
    if (text.trimmed().isEmpty() || document.isObject()) {
        // For blank text the document is null and object() is empty, so a new list is started here
        // with its type and name.
        QJsonObject list = document.object();
        if (!list.contains(QStringLiteral("type"))) {
            list.insert(QStringLiteral("type"), QStringLiteral("custom"));
            list.insert(QStringLiteral("tagName"), CKVTranslator::GetInstance()->getString(
                                                       QStringLiteral("IDS_MODEL_FILTER_CUSTOM"), QStringLiteral("custom")));
        }
        if (list.value(QStringLiteral("list")).isArray()) {
            // The entry is the one of this mask, wherever it stands now: the
            // position the panel passes may be stale.
            QJsonArray entries = list.value(QStringLiteral("list")).toArray();
            for (int i = 0; i < entries.size(); ++i) {
                const QJsonObject entry = entries.at(i).toObject();
                // The id goes through toVariant() so that a number 12 and a string "12" both
                // match; QJsonValue's own toString() gives an empty string for a number.
                if (entry.value(QStringLiteral("file")).toString() == fileName
                    || entry.value(QStringLiteral("id")).toVariant().toString() == id) {
                    if (i != itemIndex)
                        writeLog(QStringLiteral("deleteCustomMaskFile: %1 stands at %2, not %3").arg(fileName).arg(i).arg(itemIndex));
                    entries.removeAt(i);
                    // Only the first match is removed. Leaving the loop here also means no further
                    // index is used after the entries have shifted.
                    break;
                }
            }
            list.insert(QStringLiteral("list"), entries);
        }
        saveCustomMaskObject(folder, list);
    } else {
        writeLog(QStringLiteral("deleteCustomMaskFile: the mask list is not JSON: ") + error.errorString());
    }
    // Also runs when the list could not be parsed, so customMasks and the worker's category follow
    // what is on disk now.
    rebuildMaskObject(QStringLiteral("mask"));
}

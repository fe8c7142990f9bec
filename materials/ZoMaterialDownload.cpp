// The material worker's file downloads, and the play states and republished
// rows of entries.

#include "materials/ZoMaterialManage.h"

#include "net/http/NetworkUtility.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>

namespace {

// path, made absolute and clean, lies inside folder (which ends with "/").
bool isInsideFolder(const QString &folder, const QString &path)
{
    // An empty folder refuses every path; QDir would otherwise take the empty name as the current
    // directory.
    if (folder.isEmpty() || path.isEmpty())
        return false;
    // The slash is added after cleaning, so that a neighbour with a longer name does not match:
    // for /data/app, the file /data/app2/a.png fails. So does /data/app/../b.png, which is cleaned
    // to /data/b.png.
    const QString root = QDir::cleanPath(QDir(folder).absolutePath()) + QLatin1Char('/');
    const QString clean = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    return clean.startsWith(root) && clean.size() > root.size();
}

} // namespace

// ---- downloads ------------------------------------------------------------------------------

void CZoMaterialManage::downloadMaterial(const QString &classType, const QString &mId, const QString &filePath,
                                         const QString &opType, const QString &baseName)
{
    // Refused before a request is made. The failure still carries classType and mId, so a receiver
    // can tell which request it ends.
    if (!isInsideFolder(m_dataFolder, filePath)) {
        qDebug() << "downloadMaterial: not a path of the data folder:" << filePath;
        emit notifyMaterialDownloadFinished(classType, mId, QString(), QString(), QString(), false);
        return;
    }
    // A file already at that path counts as downloaded and spares the request; its content is not
    // looked at.
    if (QFileInfo(filePath).isFile()) {
        emit notifyMaterialDownloadFinished(classType, mId, filePath, opType, baseName, true);
        return;
    }
    m_network->doDownloadImage(classType, mId, filePath, opType, baseName);
}

void CZoMaterialManage::onDownloadImage(int retCode, const QJsonObject &infoObj, const QString &classType,
                                        const QString &id)
{
    const QString replyId = infoObj.value(QStringLiteral("id")).toString();
    const QString filePath = infoObj.value(QStringLiteral("filepath")).toString();
    // A reply about another material, or naming a file outside the data
    // folder, is no answer to this request.
    if (retCode != 0 || replyId != id || !isInsideFolder(m_dataFolder, filePath)) {
        if (retCode == 0)
            qDebug() << "onDownloadImage: refused reply for" << id << "naming" << replyId << filePath;
        // Reported under the requested id, not the one in the reply, so that the request that was
        // made is the one that ends.
        emit notifyMaterialDownloadFinished(classType, id, QString(), QString(), QString(), false);
        return;
    }
    const QString replyClass = infoObj.value(QStringLiteral("classtype")).toString();
    updateMaterialItemProperty(replyClass, QStringLiteral("downloadCount"), replyId,
                               infoObj.value(QStringLiteral("downloadcount")).toInt());
    emit notifyMaterialDownloadFinished(replyClass, replyId, filePath, infoObj.value(QStringLiteral("optype")).toString(),
                                        infoObj.value(QStringLiteral("basename")).toString(), true);
}

// The entry is addressed by id under a fixed kind, and the state goes along twice, as a JSON bool
// and as 1 or 0.
void CZoMaterialManage::updateSoundPlayState(bool playing, const QString &, const QString &id)
{
    setEntryKey(QStringLiteral("Sound effect"), QStringLiteral("playstate"), id, QJsonValue(playing), true,
                playing ? 1 : 0);
}

// Sends one entry to the views as a "modify" of its row, located through m_itemIdIndex. An entry
// outside the current category is skipped, since its row number would hit a different entry.
void CZoMaterialManage::updateMaterialItem(const QString &id)
{
    const QString kind = m_currentClassKey;
    if (kind.isEmpty() || !m_itemIdIndex.contains(id))
        return;
    const ItemPosition at = m_itemIdIndex.value(id);
    QJsonArray items;
    // In search mode the position counts within the search results, so the category is not
    // compared.
    if (m_searchMode) {
        items = m_searchCache.value(QStringLiteral("searchresultlist")).toObject().value(QStringLiteral("itemlist")).toArray();
    } else {
        if (at.catagoryPos != m_currentListIndex)
            return;
        const QJsonArray catagories = m_cachedLists.value(kind)
                                          .value(QStringLiteral("classlist"))
                                          .toObject()
                                          .value(QStringLiteral("catagorylist"))
                                          .toArray();
        if (at.catagoryPos < 0 || at.catagoryPos >= catagories.size())
            return;
        items = catagories.at(at.catagoryPos).toObject().value(QStringLiteral("itemlist")).toArray();
    }
    if (at.itemPos < 0 || at.itemPos >= items.size())
        return;
    const QJsonObject item = items.at(at.itemPos).toObject();
    // A negative subPos marks an entry of the list itself, whose row is itemPos.
    if (at.subPos < 0) {
        emit notifyUpdateMaterialModel(kind, QStringLiteral("item"), QStringLiteral("modify"), at.itemPos,
                                       QJsonArray{item});
        return;
    }
    const QJsonArray subs = item.value(QStringLiteral("subList")).toArray();
    // A sub-entry is sent while its parent is the expanded one, and its row counts within subList:
    // itemPos 4 and subPos 2 modify row 2 when item 4 is expanded.
    if (at.itemPos != m_expandedItemPos || at.subPos >= subs.size())
        return;
    emit notifyUpdateMaterialModel(kind, QStringLiteral("item"), QStringLiteral("modify"), at.subPos,
                                   QJsonArray{subs.at(at.subPos).toObject()});
}

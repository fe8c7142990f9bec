// Materials, canvas information, favourites, puzzle templates, remote images
// and the plain download of the phone transfer.

#include "net/http/NetworkUtility.h"

#include "net/http/NetworkUtilityPrivate.h"

#include <QFileInfo>
#include <QJsonDocument>

using namespace netutil;

namespace {

// Material requests read the token when they are sent.
QString currentToken()
{
    return CKVAppSetting::GetInstance()->getUserToken();
}

} // namespace

// Shares its name with the signal that answers it. They differ in their arguments, so a connect by
// member pointer has to select the overload.
void CNetworkUtility::getMaterialClassList(const QString &materialType)
{
    postJson(withToken(m_table.url(CServerUrlTable::MaterialClassList), currentToken()),
             {{QStringLiteral("materialtype"), materialType}},
             [this, materialType](QNetworkReply::NetworkError error, QByteArray result) {
                 onMaterialClassList(materialType, error, result);
             });
}

// Only the material type is kept for the answer. The cid goes to the server but is not given back
// by the signal, so a caller that needs it has to remember it.
void CNetworkUtility::getMaterialCatagoryList(const QString &materialType, int cid)
{
    postJson(withToken(m_table.url(CServerUrlTable::MaterialCatagoryList), currentToken()),
             {{QStringLiteral("cid"), cid}, {QStringLiteral("materialtype"), materialType}},
             [this, materialType](QNetworkReply::NetworkError error, QByteArray result) {
                 onMaterialCatagoryList(materialType, error, result);
             });
}

// The request values are copied into the callback so that onMaterialItemList can return them with
// a failure. The empty search key marks this as a plain listing in that echo.
void CNetworkUtility::getMaterialItemList(const QString &materialType, int cid, int catagoryId, int currentPage,
                                          int pageSize)
{
    const QJsonObject body{{QStringLiteral("catagoryid"), catagoryId}, {QStringLiteral("cid"), cid},
                           {QStringLiteral("currentpage"), currentPage}, {QStringLiteral("materialtype"), materialType},
                           {QStringLiteral("pagesize"), pageSize}};
    postJson(withToken(m_table.url(CServerUrlTable::MaterialItemList), currentToken()), body,
             [=](QNetworkReply::NetworkError error, QByteArray result) {
                 onMaterialItemList(materialType, cid, catagoryId, QString(), currentPage, pageSize, error, result);
             });
}

// Uses the same server address as getMaterialItemList with a searchkey added. The request sends
// catagoryid 0, but the handler is given -1, so a failed search is echoed with catagoryid -1.
void CNetworkUtility::getMaterialItemBySearch(const QString &materialType, int cid, const QString &searchKey,
                                              int currentPage, int pageSize)
{
    const QJsonObject body{{QStringLiteral("catagoryid"), 0}, {QStringLiteral("cid"), cid},
                           {QStringLiteral("currentpage"), currentPage}, {QStringLiteral("materialtype"), materialType},
                           {QStringLiteral("pagesize"), pageSize}, {QStringLiteral("searchkey"), searchKey}};
    postJson(withToken(m_table.url(CServerUrlTable::MaterialItemList), currentToken()), body,
             [=](QNetworkReply::NetworkError error, QByteArray result) {
                 onMaterialItemList(materialType, cid, -1, searchKey, currentPage, pageSize, error, result);
             });
}

// The body decides the outcome, not the transfer error: an unreadable one gives -1, and otherwise
// the server's code is passed on even if it is not 0.
void CNetworkUtility::onMaterialClassList(const QString &strMaterialType, QNetworkReply::NetworkError,
                                          const QByteArray &result)
{
    const CReplyEnvelope reply = CReplyEnvelope::read(result);
    emit getMaterialClassList(strMaterialType, reply.parsed ? reply.code : -1, reply.dataArray());
}

void CNetworkUtility::onMaterialCatagoryList(const QString &strMaterialType, QNetworkReply::NetworkError,
                                             const QByteArray &result)
{
    qDebug() << "onMaterialCatagoryList result=" << result;
    const CReplyEnvelope reply = CReplyEnvelope::read(result);
    emit getMaterialCatagoryList(strMaterialType, reply.parsed ? reply.code : -1, reply.dataArray());
}

namespace {

// Writes the request values over a copy of object, replacing keys of the same name. Despite their
// names, startSeq is the page number and endSeq the page size: page 3 with 20 entries gives
// currentpage 3 and pagesize 20.
QJsonObject withEcho(QJsonObject object, const QString &materialType, int classId, int catagoryId,
                     const QString &searchKey, int startSeq, int endSeq)
{
    object.insert(QStringLiteral("materialtype"), materialType);
    object.insert(QStringLiteral("cid"), classId);
    object.insert(QStringLiteral("catagoryid"), catagoryId);
    object.insert(QStringLiteral("searchkey"), searchKey);
    object.insert(QStringLiteral("currentpage"), startSeq);
    object.insert(QStringLiteral("pagesize"), endSeq);
    return object;
}

} // namespace

// Serves listing and search alike. The searchkey inside the reply data, not strSearchKey, selects
// searchMaterialItemList, so an unreadable reply to a search for "cat" arrives through
// getMaterialItemList with code -1 and searchkey "cat" in the object.
void CNetworkUtility::onMaterialItemList(const QString &materialType, int classId, int catagoryId,
                                         const QString &strSearchKey, int startSeq, int endSeq,
                                         QNetworkReply::NetworkError, const QByteArray &result)
{
    const CReplyEnvelope reply = CReplyEnvelope::read(result);
    if (!reply.parsed) {
        emit getMaterialItemList(materialType, -1,
                                 withEcho({}, materialType, classId, catagoryId, strSearchKey, startSeq, endSeq));
        return;
    }
    QJsonObject data = reply.dataObject();
    // A missing searchkey, or one that is not a string, reads as empty and is treated as a
    // listing.
    if (!data.value(QStringLiteral("searchkey")).toString().isEmpty()) {
        emit searchMaterialItemList(materialType, reply.code, data);
        return;
    }
    // Refused listings get the request values so that a receiver can match them to its page. With
    // code 0 the server's object goes out unchanged.
    if (reply.code != 0)
        data = withEcho(data, materialType, classId, catagoryId, strSearchKey, startSeq, endSeq);
    emit getMaterialItemList(materialType, reply.code, data);
}

void CNetworkUtility::onTextMaterialClassList(QNetworkReply::NetworkError, const QByteArray &result)
{
    const CReplyEnvelope reply = CReplyEnvelope::read(result);
    emit getTextMaterialClassList(reply.parsed ? reply.code : -1, reply.dataArray());
}

void CNetworkUtility::onTextMaterialCatagoryList(QNetworkReply::NetworkError, const QByteArray &result)
{
    const CReplyEnvelope reply = CReplyEnvelope::read(result);
    emit getTextMaterialCatagoryList(reply.parsed ? reply.code : -1, reply.dataArray());
}

// Routes replies as onMaterialItemList does, but to the text signals, which have no material type
// argument. Here the type appears only in the echoed object, so a successful reply names it only
// if the server does.
void CNetworkUtility::onTextMaterialItemList(const QString &materialType, int classId, int catagoryId,
                                             const QString &strSearchKey, int startSeq, int endSeq,
                                             QNetworkReply::NetworkError, const QByteArray &result)
{
    const CReplyEnvelope reply = CReplyEnvelope::read(result);
    if (!reply.parsed) {
        emit getTextMaterialItemList(-1, withEcho({}, materialType, classId, catagoryId, strSearchKey, startSeq, endSeq));
        return;
    }
    QJsonObject data = reply.dataObject();
    if (!data.value(QStringLiteral("searchkey")).toString().isEmpty()) {
        emit searchTextMaterialItemList(reply.code, data);
        return;
    }
    if (data.contains(QStringLiteral("jsonPath")))
        qDebug() << "jsonPath = " << data.value(QStringLiteral("jsonPath")).toString();
    if (reply.code != 0)
        data = withEcho(data, materialType, classId, catagoryId, strSearchKey, startSeq, endSeq);
    emit getTextMaterialItemList(reply.code, data);
}

// First of two steps: this asks the server for the file's address, and onDownloadImage fetches it.
// The materialtype sent is 0 whatever classType is; classType and id come back with the signal so
// that the caller can match the answer.
void CNetworkUtility::doDownloadImage(const QString &classType, const QString &id, const QString &filePath,
                                      const QString &opType, const QString &baseName)
{
    postJson(withToken(m_table.url(CServerUrlTable::MaterialDownload), currentToken()),
             {{QStringLiteral("id"), id}, {QStringLiteral("materialtype"), 0}},
             [=](QNetworkReply::NetworkError error, QByteArray result) {
                 onDownloadImage(classType, id, filePath, opType, baseName, error, result);
             });
}

void CNetworkUtility::onDownloadImage(const QString &classType, const QString &id, const QString &strFilePath,
                                      const QString &strOpType, const QString &strBaseName,
                                      QNetworkReply::NetworkError, const QByteArray &result)
{
    const CReplyEnvelope reply = CReplyEnvelope::read(result);
    if (!reply.parsed || reply.code != 0) {
        // No file path is returned here, as the object is empty. The receiver has classType and id
        // to tell which request failed.
        emit downloadImage(reply.parsed ? reply.code : -1, QJsonObject(), classType, id);
        return;
    }
    QJsonObject data = reply.dataObject();
    const QString url = data.value(QStringLiteral("url")).toString();
    // Added before the test for an existing file, so the answer has the same keys whether the file
    // was already there or is downloaded now.
    data.insert(QStringLiteral("filepath"), strFilePath);
    data.insert(QStringLiteral("optype"), strOpType);
    data.insert(QStringLiteral("basename"), strBaseName);
    // A file already at the target is taken as the result and its content is not compared. The
    // server has been asked for the address by then, so only the second transfer is saved.
    if (QFileInfo::exists(strFilePath)) {
        emit downloadImage(0, data, classType, id);
        return;
    }
    fetch(url, [this, data, classType, id, strFilePath](QNetworkReply::NetworkError error, QByteArray bytes) {
        // The write is tried only after a good transfer, and an empty path from it counts as
        // failure, so code 0 means that both steps worked.
        const bool stored = ok(error)
                            && !resultfile::write(strFilePath, bytes, resultfile::Existing::Keep).isEmpty();
        if (stored)
            emit downloadImage(0, data, classType, id);
        else
            emit downloadImage(-1, QJsonObject(), classType, id);
    });
}

void CNetworkUtility::getCanvasJsonFile(const QString &type, const QString &id, const QString &source)
{
    // The source is sent as a number. Text that is no integer becomes 0: "3" is sent as 3, "abc"
    // as 0.
    const QJsonObject body{{QStringLiteral("id"), id}, {QStringLiteral("source"), source.toInt()},
                           {QStringLiteral("type"), type}};
    postJson(m_table.url(CServerUrlTable::CanvasInfo), body,
             [this](QNetworkReply::NetworkError error, QByteArray result) { onCanvasJsonFile(error, result); });
}

void CNetworkUtility::onCanvasJsonFile(QNetworkReply::NetworkError, const QByteArray &result)
{
    const CReplyEnvelope reply = CReplyEnvelope::read(result);
    emit replyCanvasJsonFile(reply.parsed ? reply.code : -1, reply.dataObject());
}

void CNetworkUtility::getUserFavoriteList()
{
    getJson(m_table.url(CServerUrlTable::UserFavorite),
            [this](QNetworkReply::NetworkError error, QByteArray result) { onUserFavoriteList(error, result); });
}

void CNetworkUtility::onUserFavoriteList(QNetworkReply::NetworkError, const QByteArray &result)
{
    qDebug() << "onUserFavoriteList result=" << result;
    const CReplyEnvelope reply = CReplyEnvelope::read(result);
    emit replyUserFavoriteList(reply.parsed ? reply.code : -1, reply.dataArray());
}

// The template is read straight from jsonPath, which therefore has to be a full address and not a
// key of the address table.
void CNetworkUtility::getPuzzleParams(const QString &materialType, const QString &jsonPath)
{
    getJson(jsonPath, [this, materialType, jsonPath](QNetworkReply::NetworkError error, QByteArray result) {
        onReplyPuzzleParams(materialType, jsonPath, error, result);
    });
}

void CNetworkUtility::onReplyPuzzleParams(const QString &strMaterialType, const QString &strJsonPath,
                                          QNetworkReply::NetworkError, const QByteArray &result)
{
    // The template is plain JSON, not an envelope.
    const QJsonDocument doc = QJsonDocument::fromJson(result);
    // Malformed text gives a null document, and a top-level array such as [1,2] is no object
    // either, so both end as -1.
    if (!doc.isObject()) {
        emit replyPuzzleParams(strMaterialType, strJsonPath, -1, QJsonObject());
        return;
    }
    const QJsonObject object = doc.object();
    const QString folder = CKVAppSetting::GetInstance()->getAppDataPath(false)
                           + resultfile::safeComponent(strMaterialType) + QStringLiteral("/template/");
    // Creates the last level only, so the folder of the material type has to exist already. The
    // result is ignored because the call also returns false when the folder is there.
    QDir().mkdir(folder);
    // Both images are optional; a missing or empty key is skipped and does not affect the answer.
    for (const char *key : {"bgImg", "attachImg"}) {
        const QString url = object.value(QLatin1String(key)).toString();
        if (url.isEmpty())
            continue;
        // These downloads finish on their own and send no signal. The lambda does not capture
        // this, and a failed transfer simply leaves the file absent.
        fetch(url, [folder, url](QNetworkReply::NetworkError error, QByteArray bytes) {
            const QString target = folder + resultfile::addressName(url);
            if (ok(error) && !QFileInfo::exists(target))
                resultfile::write(target, bytes, resultfile::Existing::Keep);
        });
    }
    // Goes out while the image transfers may still be running, so a receiver must not expect the
    // files to be in the folder yet.
    emit replyPuzzleParams(strMaterialType, strJsonPath, 0, object);
}

// Keeps fetched images in the temporary folder and answers from there when it can. In that case
// the signal is emitted before the call returns, so it has to be connected beforehand.
void CNetworkUtility::getRemoteImage(const QString &url)
{
    // The name is made from the address alone, since it must be known before there are any bytes.
    // A name based on the content could not serve this lookup.
    const QString path = tmpFolder() + resultfile::addressName(url);
    if (QFileInfo::exists(path)) {
        emit replyGetRemoteImage(true, url, path);
        return;
    }
    fetch(url, [this, url, path](QNetworkReply::NetworkError error, QByteArray bytes) {
        const bool stored = ok(error) && !resultfile::write(path, bytes, resultfile::Existing::Keep).isEmpty();
        // The path is sent even when nothing was stored, so it may be used only if the flag is
        // true.
        emit replyGetRemoteImage(stored, url, path);
    });
}

void CNetworkUtility::downloadFile(const QString &tag, const QString &url, const QString &path)
{
    fetch(
        url,
        [this, tag, url, path](QNetworkReply::NetworkError error, QByteArray bytes) {
            const QString written = ok(error) ? resultfile::write(path, bytes, resultfile::Existing::NewName)
                                              : QString();
            // The file may be stored under another name than the one asked for, so success reports
            // the path that was written. Progress signals carry the requested path; tag and url
            // are what match the two.
            emit downloadFinish(tag, !written.isEmpty(), url, written.isEmpty() ? path : written);
        },
        [this, tag, url, path](qint64 received, qint64 total) {
            emit downloadProgress(tag, url, path, received, total);
        });
}

// The material worker: its thread and loop, the server checks, the page
// requests of scrolling views and the like, download and post-only messages.

#include "materials/ZoMaterialManage.h"

#include "materials/ZoMaterialJson.h"

#include "net/http/NetworkUtility.h"
#include "net/update/FileDownloadControllerInterface.h"
#include "net/update/ReplyWait.h"
#include "util/KVAppSetting.h"
#include "util/KVTranslator.h"

#include <QDateTime>
#include <QDebug>
#include <QJsonDocument>
#include <QMutexLocker>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>
#include <QUrlQuery>

namespace {


// Thirty minutes: the age past which removeTimeoutTasks drops an entry, so that its page can be
// requested anew.
constexpr qint64 kRequestLifeMs = 1800000;

// address with "token" added as a query item.
QUrl withTokenQuery(const QString &address, const QString &token)
{
    // Query items already in the address are kept. The token is encoded beforehand so that "a+b"
    // travels as "a%2Bb" and its plus cannot be read as a space.
    QUrl url(address);
    QUrlQuery query(url);
    query.addQueryItem(QStringLiteral("token"), QString::fromLatin1(QUrl::toPercentEncoding(token)));
    url.setQuery(query);
    return url;
}

} // namespace

CZoMaterialManage::CZoMaterialManage()
{
    // Queued connections copy their arguments and need these types to be registered.
    qRegisterMetaType<QJsonObject>("QJsonObject");
    qRegisterMetaType<QJsonArray>("QJsonArray");
    qRegisterMetaType<QVariantMap>("QVariantMap");
    CKVAppSetting *setting = CKVAppSetting::GetInstance();
    m_dataFolder = setting->getAppDataPath(false);
    // An empty path is left empty, which makes isInsideFolder refuse every download; an added
    // slash would turn it into the root of the file system.
    if (!m_dataFolder.isEmpty() && !m_dataFolder.endsWith(QLatin1Char('/')))
        m_dataFolder += QLatin1Char('/');
    m_backEndUrl = setting->getBackEndUrl();
    m_onlineMode.storeRelease(setting->isOnlineMode() ? 1 : 0);
    // The loop emits signals such as notifyCheckUpdate and sendMessageList on its own thread,
    // while this object belongs to the thread that made it. The automatic connections therefore
    // queue the slots there, and that thread needs a running event loop for them to be called.
    connect(this, &CZoMaterialManage::notifyCheckUpdate, this, &CZoMaterialManage::onNotifyCheckUpdate);
    connect(this, &CZoMaterialManage::sendMessageList, this, &CZoMaterialManage::onSendMessageList);
    connect(this, &CZoMaterialManage::notifyNetworkReply, this, &CZoMaterialManage::onNotifyNetworkReply);
    connect(this, &CZoMaterialManage::cacheFileRead, this, &CZoMaterialManage::onCacheFileRead);
    connect(this, &CZoMaterialManage::messageCountReplied, this, &CZoMaterialManage::updateMaterialItemProperty);
    // Builds its addresses from m_backEndUrl, so it has to follow the settings read above.
    initNetwork();
}

CZoMaterialManage::~CZoMaterialManage()
{
    // The thread must be gone before the members it uses are destroyed. The wait() that follows
    // also covers the case where stopManage returns at once because the flag is already down.
    stopManage();
    wait();
    // Cut off before the delete, so that nothing the network object emits while it is destroyed
    // reaches the slots here.
    disconnect(m_network, nullptr, this, nullptr);
    delete m_network;
    disconnect(this, nullptr, this, nullptr);
}

qint64 CZoMaterialManage::defaultClock()
{
    return QDateTime::currentMSecsSinceEpoch();
}

void CZoMaterialManage::initNetwork()
{
    CServerUrlTable table;
    table.setUrl(CServerUrlTable::MaterialClassList, m_backEndUrl + QStringLiteral("/api/v2/material/getclasslist"));
    table.setUrl(CServerUrlTable::MaterialCatagoryList,
                 m_backEndUrl + QStringLiteral("/api/v2/material/getcatagorylist"));
    table.setUrl(CServerUrlTable::MaterialItemList, m_backEndUrl + QStringLiteral("/api/v2/material/getmateriallist"));
    table.setUrl(CServerUrlTable::MaterialDownload, m_backEndUrl + QStringLiteral("/api/v2/material/download"));
    table.setUrl(CServerUrlTable::CanvasInfo, m_backEndUrl + QStringLiteral("/api/v1/canvas/info"));
    table.setUrl(CServerUrlTable::UserFavorite,
                 m_backEndUrl + QStringLiteral("/api/v1/userFavorite/list?source=%1").arg(QStringLiteral("16")));
    m_network = new CNetworkUtility(table);
    connect(m_network, qOverload<QString, int, QJsonArray>(&CNetworkUtility::getMaterialClassList), this,
            &CZoMaterialManage::onMaterialClassList);
    connect(m_network, qOverload<QString, int, QJsonArray>(&CNetworkUtility::getMaterialCatagoryList), this,
            &CZoMaterialManage::onMaterialCatagoryList);
    connect(m_network, qOverload<QString, int, QJsonObject>(&CNetworkUtility::getMaterialItemList), this,
            &CZoMaterialManage::onMaterialItemList);
    connect(m_network, &CNetworkUtility::searchMaterialItemList, this, &CZoMaterialManage::onSearchMaterialItemList);
    connect(m_network, &CNetworkUtility::downloadImage, this, &CZoMaterialManage::onDownloadImage);
    connect(m_network, &CNetworkUtility::replyPuzzleParams, this, &CZoMaterialManage::onReplyPuzzleParams);
    connect(m_network, &CNetworkUtility::replyCanvasJsonFile, this, &CZoMaterialManage::onReplyCanvasJsonFile);
    connect(m_network, &CNetworkUtility::replyUserFavoriteList, this, &CZoMaterialManage::onReplyUserFavoriteList);
}

// passMs is the longest wait before a pass, transferTimeoutMs limits one message or post-only
// transfer, and checkIntervalMs is how long switchManage regards a type as checked. They are read
// without a lock, so set them before the loop starts.
void CZoMaterialManage::setTimings(int passMs, qint64 checkIntervalMs, int transferTimeoutMs)
{
    m_passMs = passMs;
    m_checkIntervalMs = checkIntervalMs;
    m_transferTimeoutMs = transferTimeoutMs;
}

void CZoMaterialManage::setLastCheckTime(const QString &materialType, qint64 ms)
{
    QMutexLocker lock(&m_checkTimeLock);
    m_lastCheckTimes.insert(materialType, ms);
}

// The loop's thread uses the pointer in startQueuedDownload, so the controller has to be set
// before the loop runs and outlive it.
void CZoMaterialManage::setDownloadController(FileDownloadControllerInterface *controller)
{
    m_downloadController = controller;
}

// ---- the thread -------------------------------------------------------------------------

void CZoMaterialManage::wakeOrStart()
{
    // Wakes a running loop or starts a new one. A wake that meets the loop in the middle of a pass
    // has no waiter and is lost, but the queued entry is found in the next pass, after a wait of
    // at most m_passMs.
    m_onlineMode.storeRelease(CKVAppSetting::GetInstance()->isOnlineMode() ? 1 : 0);
    if (m_running.loadAcquire()) {
        QMutexLocker lock(&m_waitLock);
        m_wakeCondition.wakeOne();
        return;
    }
    // A loop that ended is gone before a new one starts; the flag is up before
    // start() so that a stop right after it is not lost.
    wait();
    // The previous signal has had stop() called on it, so a new loop gets a fresh one. Replacing
    // it is possible here because wait() has returned and the old thread no longer uses it.
    m_stop = std::make_unique<CStopSignal>();
    m_stopRequested = false;
    m_running.storeRelease(1);
    start(QThread::InheritPriority);
}

void CZoMaterialManage::run()
{
    qDebug() << "CZoMaterialManage::run() begin";
    loadCacheFiles();
    emit cacheFilesLoaded();
    while (m_running.loadAcquire()) {
        {
            QMutexLocker lock(&m_waitLock);
            // Tested again under m_waitLock: stopManage lowers the flag first and needs this lock
            // to wake, so a stop is either seen here or arrives once the wait has begun.
            if (m_running.loadAcquire())
                m_wakeCondition.wait(&m_waitLock, ulong(m_passMs));
        }
        if (m_running.loadAcquire()) {
            QString check;
            {
                // One check is taken per pass, and the lock is released before the signal goes
                // out. A null string means that the queue was empty.
                QMutexLocker lock(&m_checkQueueLock);
                if (!m_checkQueue.isEmpty())
                    check = m_checkQueue.takeFirst();
            }
            if (!check.isNull())
                emit notifyCheckUpdate(check);
            if (m_running.loadAcquire())
                writeSaveQueue(false);
            if (m_running.loadAcquire())
                sendViewPosMessage();
        }
        // Runs even if the stop came during the wait. The lock is held just long enough to take
        // one entry, not while the download is started.
        for (;;) {
            QJsonValue entry;
            {
                QMutexLocker lock(&m_downloadLock);
                if (m_downloadQueue.isEmpty())
                    break;
                entry = m_downloadQueue.takeAt(0);
            }
            startQueuedDownload(entry);
        }
        // Messages go out in the order of addMessage. The transfer runs without the lock, so new
        // ones can be appended meanwhile, but a slow reply holds up the rest of the pass.
        for (;;) {
            MaterialMessage message;
            {
                QMutexLocker lock(&m_messageLock);
                if (m_messageQueue.isEmpty())
                    break;
                message = m_messageQueue.takeFirst();
            }
            sendMessage(message);
        }
        removeTimeoutTasks();
        sendPostOnlyMessage();
    }
    // What was queued for the cache files before the stop is written now,
    // whatever the flag says (it may have been taken just before an append).
    writeSaveQueue(true);
    // postJsonSync made it on this thread, so it is deleted here and not in the destructor, which
    // runs on another one.
    delete m_postManager;
    m_postManager = nullptr;
    qDebug() << "CZoMaterialManage::run() end";
    // Pairs with the acquire in stopManage; one release per run keeps the count balanced for the
    // next start.
    m_exitSemaphore.release();
    qDebug() << "CZoMaterialManage::run() end2";
}

// Lists are written in the order they were queued, so of several states of one list the newest
// comes last. With all set, the pending flag does not matter.
void CZoMaterialManage::writeSaveQueue(bool all)
{
    {
        QMutexLocker lock(&m_pendingLock);
        if (!m_savePending && !all)
            return;
        // Lowered before the queue is emptied, so a list queued while a file is being written
        // raises the flag again for the next pass.
        m_savePending = false;
    }
    for (;;) {
        QPair<QString, QJsonObject> entry;
        {
            QMutexLocker lock(&m_saveQueueLock);
            if (m_saveQueue.isEmpty())
                break;
            // Taken out under the lock but written without it, so that appending in queueSave does
            // not wait for the disk.
            entry = m_saveQueue.takeFirst();
        }
        saveLocalMaterialList(entry.first, entry.second);
    }
}

// Blocks until the loop has written its last lists and the thread has ended. It must not be called
// on the loop's own thread, which would then wait for itself.
void CZoMaterialManage::stopManage()
{
    if (!m_running.loadAcquire())
        return;
    qDebug() << "CZoMaterialManage::stopManage() enter";
    m_stopRequested = true;
    {
        QMutexLocker lock(&m_runLock);
        m_running.storeRelease(0);
    }
    // A message or post-only transfer in progress is aborted, and the loop's
    // wait ends now rather than at its end.
    if (m_stop)
        m_stop->stop();
    {
        // Taking the lock closes the gap between the loop's flag test and its wait. Without it the
        // wake could fall into that gap, and the stop would be delayed by up to m_passMs.
        QMutexLocker lock(&m_waitLock);
        m_wakeCondition.wakeAll();
    }
    qDebug() << "CZoMaterialManage::stopManage() wait";
    m_exitSemaphore.acquire();
    wait();
    qDebug() << "CZoMaterialManage::stopManage() leave";
}

// Keeps the catalogue in its present state and leaves the writing to the loop's thread. Both locks
// are released before wakeOrStart, whose wait() could otherwise hang on an ending loop that needs
// them for its last writes.
void CZoMaterialManage::queueSave(const QString &key, const QJsonObject &catalogue)
{
    {
        QMutexLocker lock(&m_pendingLock);
        m_savePending = true;
    }
    {
        QMutexLocker lock(&m_saveQueueLock);
        m_saveQueue.append({key, catalogue});
    }
    wakeOrStart();
}

// ---- switching and server checks ------------------------------------------------------------

void CZoMaterialManage::switchManage(const QString &materialType)
{
    if (materialType == m_currentMaterialType)
        return;
    m_currentMaterialType = materialType;
    // With no cached list to publish, the check is made at once on the calling thread, whatever
    // the time of the last one.
    if (!hasCachedList(materialType)) {
        checkMaterialUpdate(materialType);
        return;
    }
    publishCachedList(materialType);
    {
        QMutexLocker lock(&m_checkTimeLock);
        // With an interval of 60000 ms, a type checked 45000 ms ago keeps its cached list for now;
        // one checked 60000 ms ago is queued for a check.
        if (m_lastCheckTimes.contains(materialType) && now() - m_lastCheckTimes.value(materialType) < m_checkIntervalMs) {
            qDebug().noquote() << "CZoMaterialManage::switchManage() " + materialType + " not timeout ";
            return;
        }
    }
    {
        QMutexLocker lock(&m_checkQueueLock);
        // Put in front because the loop takes one check per pass, and the type just opened should
        // not wait behind earlier ones.
        m_checkQueue.prepend(materialType);
    }
    wakeOrStart();
}

// Reads the settings afresh, unlike m_onlineMode, which is the copy the loop looks at.
bool CZoMaterialManage::canRequest() const
{
    CKVAppSetting *setting = CKVAppSetting::GetInstance();
    return setting->isOnlineMode() && !setting->getUserToken().isEmpty();
}

void CZoMaterialManage::onNotifyCheckUpdate(const QString &materialType)
{
    checkMaterialUpdate(materialType);
}

void CZoMaterialManage::checkMaterialUpdate(const QString &materialType)
{
    const QJsonObject catalogue = m_cachedLists.value(materialType);
    bool done = true;
    if (materialType == QStringLiteral("new_create")) {
        // The id of the cached list goes along, or "0" when it has none. The way through QVariant
        // accepts an id stored as a number as well as one stored as text.
        const QString id = catalogue.contains(QStringLiteral("id")) ? catalogue.value(QStringLiteral("id")).toVariant().toString()
                                                                     : QStringLiteral("0");
        m_network->getCanvasJsonFile(QStringLiteral("new_create"), id, QStringLiteral("16"));
    } else if (materialType == materialjson::textMaterial()) {
        if (canRequest())
            m_network->getMaterialClassList(QStringLiteral("1"));
    } else {
        const int classId = getClassIdByType(materialType);
        // Class ids come from the cached picture catalogue. While the type is not found there, the
        // class list is requested instead of a single class.
        if (classId == -1) {
            if (canRequest())
                m_network->getMaterialClassList(QStringLiteral("0"));
        } else {
            done = selectMaterialClass(QStringLiteral("0"), classId, true);
        }
    }
    // When selectMaterialClass returns false the former time stays, so switchManage does not take
    // the type for freshly checked.
    if (done) {
        QMutexLocker lock(&m_checkTimeLock);
        m_lastCheckTimes.insert(materialType, now());
    }
}

// A result of -1 stands both for a missing class list and for a type that no class carries as its
// "ename".
int CZoMaterialManage::getClassIdByType(const QString &materialType) const
{
    const QJsonValue classes = m_cachedLists.value(materialjson::pictureMaterial()).value(QStringLiteral("classlist"));
    if (!classes.isArray())
        return -1;
    for (const QJsonValue &value : classes.toArray()) {
        const QJsonObject classObj = value.toObject();
        if (classObj.value(QStringLiteral("ename")).toString() == materialType)
            return classObj.value(QStringLiteral("cid")).toInt();
    }
    return -1;
}

void CZoMaterialManage::onNotifyNetworkReply(const QString &replyResult)
{
    const QString title = CKVTranslator::GetInstance()->getString(QStringLiteral("IDS_MSGBOX_WARN_TITLE"), QString());
    emit notifyShowWarning(title, replyResult);
}

// ---- page requests ------------------------------------------------------------------------------

void CZoMaterialManage::addViewPosMessage(const QString &materialType, int, int, int index, int startSeq, int reqCount)
{
    // Class, category and search key are recorded as they are now, so a later switch does not
    // alter what this message asks for. The loop is not woken; a later pass picks the message up.
    QVariantMap message{{QStringLiteral("materialType"), materialType},
                        {QStringLiteral("classId"), m_currentClassId},
                        {QStringLiteral("catagoryId"), m_currentCatagoryId},
                        {QStringLiteral("index"), index},
                        {QStringLiteral("searchKey"), m_currentSearchKey},
                        {QStringLiteral("startSeq"), startSeq},
                        {QStringLiteral("reqCount"), reqCount}};
    QMutexLocker lock(&m_viewPosLock);
    m_viewPosQueue.prepend(message);
}

void CZoMaterialManage::sendViewPosMessage()
{
    if (!m_onlineMode.loadAcquire())
        return;
    QMutexLocker lock(&m_viewPosLock);
    if (m_viewPosQueue.isEmpty())
        return;
    // The newest is first because addViewPosMessage prepends. After ten positions in quick
    // succession the last is requested and the other nine are dropped.
    const QVariantMap newest = m_viewPosQueue.first();
    m_viewPosQueue.clear();
    emit sendMessageList(newest);
}

void CZoMaterialManage::onSendMessageList(const QVariantMap &stMtr)
{
    const int classId = stMtr.value(QStringLiteral("classId")).toInt();
    const QString searchKey = stMtr.value(QStringLiteral("searchKey")).toString();
    const int catagoryId = stMtr.value(QStringLiteral("catagoryId")).toInt();
    const int startSeq = stMtr.value(QStringLiteral("startSeq")).toInt();
    const int reqCount = stMtr.value(QStringLiteral("reqCount")).toInt();
    const QString materialType = stMtr.value(QStringLiteral("materialType")).toString();
    // Class 3 with category 0 is refused without a search key and accepted with one, since a
    // search needs no category. A class below 1 is refused either way.
    if (((classId < 1 || catagoryId < 1) && searchKey.isEmpty()) || (!searchKey.isEmpty() && classId < 1)) {
        qDebug() << "onSendMessageList parameter error.";
        return;
    }
    if (!m_currentSearchKey.isEmpty()) {
        if (!checkSearchRequest(classId, searchKey, startSeq, reqCount))
            m_network->getMaterialItemBySearch(materialType, classId, searchKey, startSeq, reqCount);
    } else if (!checkCatagoryRequest(classId, catagoryId, startSeq, reqCount)) {
        m_network->getMaterialItemList(materialType, classId, catagoryId, startSeq, reqCount);
    }
}

bool CZoMaterialManage::checkSearchRequest(int classId, const QString &searchKey, int startSeq, int reqCount)
{
    const QStringList keys = CZoMaterialTaskGenerator(classId, searchKey, startSeq, reqCount).taskKeys();
    QMutexLocker lock(&m_requestLock);
    for (const QString &key : keys) {
        if (m_pendingRequests.contains(key))
            continue;
        m_pendingRequests.insert(key, CZoMaterialTaskItem::searchEntry(classId, searchKey));
        return false;
    }
    return true;
}

// True means that the whole range has been answered and no request is needed. One new or
// unanswered key is enough for false: with two keys, one answered and one new, the caller requests
// the full range.
bool CZoMaterialManage::checkCatagoryRequest(int classId, int catagoryId, int startSeq, int reqCount)
{
    const QStringList keys = CZoMaterialTaskGenerator(classId, catagoryId, startSeq, reqCount).taskKeys();
    const qint64 time = now();
    bool covered = true;
    QMutexLocker lock(&m_requestLock);
    for (const QString &key : keys) {
        auto it = m_pendingRequests.find(key);
        if (it == m_pendingRequests.end()) {
            m_pendingRequests.insert(key, CZoMaterialTaskItem::catagoryEntry(classId, catagoryId, key, time));
            covered = false;
        } else if (!it->answered) {
            // The request is about to be repeated, so the entry's life starts again from now.
            it->time = time;
            covered = false;
        }
    }
    return covered;
}

void CZoMaterialManage::removeTimeoutTasks()
{
    const qint64 time = now();
    QMutexLocker lock(&m_requestLock);
    for (auto it = m_pendingRequests.begin(); it != m_pendingRequests.end();) {
        // An age of exactly kRequestLifeMs still stays. erase returns the next iterator, so
        // advancing in that case too would skip an entry.
        if (time - it->time > kRequestLifeMs)
            it = m_pendingRequests.erase(it);
        else
            ++it;
    }
}

void CZoMaterialManage::markTasksAnswered(int classId, int catagoryId, int start, int count)
{
    // Uses the same generator as checkCatagoryRequest, which is what makes the keys meet. A key
    // that has been removed meanwhile is passed over, not created.
    const QStringList keys = CZoMaterialTaskGenerator(classId, catagoryId, start, count).taskKeys();
    QMutexLocker lock(&m_requestLock);
    for (const QString &key : keys) {
        auto it = m_pendingRequests.find(key);
        if (it != m_pendingRequests.end())
            it->answered = true;
    }
}

void CZoMaterialManage::removeClassTasks(int classId)
{
    // The dash ends the number: class 1 looks for "1-", which leaves keys starting with "12-" in
    // place.
    const QString prefix = QString::number(classId) + QLatin1Char('-');
    QMutexLocker lock(&m_requestLock);
    for (auto it = m_pendingRequests.begin(); it != m_pendingRequests.end();) {
        if (it.key().startsWith(prefix))
            it = m_pendingRequests.erase(it);
        else
            ++it;
    }
}

void CZoMaterialManage::removeTasksContaining(const QString &text)
{
    QMutexLocker lock(&m_requestLock);
    for (auto it = m_pendingRequests.begin(); it != m_pendingRequests.end();) {
        if (it.key().contains(text))
            it = m_pendingRequests.erase(it);
        else
            ++it;
    }
}

int CZoMaterialManage::pendingRequestCount() const
{
    QMutexLocker lock(&m_requestLock);
    return m_pendingRequests.size();
}

// The answered argument may be null, and its target is left untouched when the key is not pending.
bool CZoMaterialManage::hasPendingRequest(const QString &key, bool *answered) const
{
    QMutexLocker lock(&m_requestLock);
    auto it = m_pendingRequests.constFind(key);
    if (it == m_pendingRequests.constEnd())
        return false;
    if (answered)
        *answered = it->answered;
    return true;
}

// ---- messages -----------------------------------------------------------------------------------

void CZoMaterialManage::addMessage(const QString &materialType, const QString &msgType, const QString &mId,
                                   const QString &extra, int value)
{
    {
        QMutexLocker lock(&m_messageLock);
        // The token is taken now, so the message keeps the login under which it was queued, even
        // if that changes before the loop sends it.
        m_messageQueue.append({materialType, msgType, mId, extra, value, CKVAppSetting::GetInstance()->getUserToken()});
    }
    wakeOrStart();
}

// Holds at most one entry per type: a newer one replaces the waiting one and keeps its place in
// the queue. The loop is not woken for it.
void CZoMaterialManage::addHttpPostOnly(const QString &json, const QString &type, const QString &id)
{
    const QJsonObject entry{{QStringLiteral("id"), id}, {QStringLiteral("type"), type}, {QStringLiteral("json"), json}};
    QMutexLocker lock(&m_postOnlyLock);
    for (int i = 0; i < m_postOnlyQueue.size(); ++i) {
        if (m_postOnlyQueue.at(i).toObject().value(QStringLiteral("type")).toString() == type) {
            m_postOnlyQueue.replace(i, entry);
            return;
        }
    }
    m_postOnlyQueue.append(entry);
}

// Runs on the loop's thread and waits for the reply. An unknown msgType sends nothing and ends at
// the JSON error below, because an empty text does not parse.
void CZoMaterialManage::sendMessage(const MaterialMessage &message)
{
    QString path;
    QJsonObject body;
    if (message.msgType == QLatin1String("like")) {
        path = QStringLiteral("/api/v1/materials/love");
        body = {{QStringLiteral("id"), message.mId}, {QStringLiteral("status"), message.value}};
    } else if (message.msgType == QLatin1String("download")) {
        path = QStringLiteral("/api/v1/materials/download");
        body = {{QStringLiteral("id"), message.mId}};
    }
    QByteArray result;
    if (!path.isEmpty()) {
        QNetworkAccessManager manager;
        QNetworkRequest request(withTokenQuery(m_backEndUrl + path, message.token));
        request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
        QNetworkReply *reply = manager.post(request, QJsonDocument(body).toJson(QJsonDocument::Compact));
        // A timeout or a stop leaves the result empty, so both end like an unreadable reply:
        // logged, with no count changed.
        if (CReplyWait::wait(reply, m_transferTimeoutMs, m_stop.get()) == CReplyWait::Finished)
            result = reply->readAll();
        delete reply;
    }
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(result, &error);
    if (error.error != QJsonParseError::NoError) {
        qDebug().noquote() << "sendMessage, json error:" << error.errorString() << ";" << path;
        return;
    }
    if (!document.isObject()) {
        qDebug().noquote() << "[sendMessage]error:" << result << ";" << path;
        return;
    }
    const QJsonObject object = document.object();
    const QJsonValue code = object.value(QStringLiteral("code"));
    if (!code.isDouble())
        return;
    if (code.toInt() != 0) {
        const QString text = object.value(QStringLiteral("result")).toString();
        // Shown to the user by onNotifyNetworkReply, with the server's text as the warning.
        emit notifyNetworkReply(text);
        qDebug().noquote() << "[sendMessage]code other error:" << code.toInt() << text << ";";
        return;
    }
    const QJsonValue data = object.value(QStringLiteral("data"));
    // For "like", data is the new count itself; for "download" the count lies in an object under
    // data. Either way messageCountReplied carries it to updateMaterialItemProperty.
    if (message.msgType == QLatin1String("like")) {
        if (data.isDouble())
            emit messageCountReplied(message.materialType, QStringLiteral("likeCount"), message.mId, data.toInt());
    } else {
        // A reply without a count leaves the count as it is.
        const QJsonValue count = data.toObject().value(QStringLiteral("downloadCount"));
        if (count.isDouble())
            emit messageCountReplied(message.materialType, QStringLiteral("downloadCount"), message.mId, count.toInt());
    }
}

// Takes one entry per pass. An entry that fails a test below has already left the queue and is
// discarded, not tried again.
void CZoMaterialManage::sendPostOnlyMessage()
{
    QJsonValue element;
    {
        QMutexLocker lock(&m_postOnlyLock);
        if (m_postOnlyQueue.isEmpty())
            return;
        element = m_postOnlyQueue.takeAt(0);
    }
    const QJsonObject entry = element.toObject();
    const QString type = entry.value(QStringLiteral("type")).toString();
    const QString json = entry.value(QStringLiteral("json")).toString();
    if (type != QLatin1String("post_only") || json.isEmpty())
        return;
    const QJsonObject message = QJsonDocument::fromJson(json.toUtf8()).object();
    const QString url = message.value(QStringLiteral("url")).toString();
    const QJsonObject data = message.value(QStringLiteral("data")).toObject();
    if (url.isEmpty() || data.isEmpty())
        return;
    postJsonSync(url, QString::fromUtf8(QJsonDocument(data).toJson(QJsonDocument::Indented)));
}

void CZoMaterialManage::postJsonSync(const QString &url, const QString &json)
{
    // Made on the loop's thread, which it belongs to, when first needed.
    if (!m_postManager)
        m_postManager = new QNetworkAccessManager;
    QNetworkRequest request{QUrl(url)};
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    // The text arrives indented from sendPostOnlyMessage and is parsed again to be sent in compact
    // form.
    const QByteArray body = QJsonDocument::fromJson(json.toUtf8()).toJson(QJsonDocument::Compact);
    QNetworkReply *reply = m_postManager->post(request, body);
    // Holds the loop until the reply, the time limit or a stop. The outcome is not evaluated, as
    // nothing depends on the answer.
    CReplyWait::wait(reply, m_transferTimeoutMs, m_stop.get());
    reply->readAll();
    delete reply;
}

// The id goes along under two keys. The entry has already been taken off the queue, so without a
// controller it is dropped.
void CZoMaterialManage::startQueuedDownload(const QJsonValue &entry)
{
    const QJsonObject object = entry.toObject();
    const QString id = object.value(QStringLiteral("id")).toString();
    const QVariantMap params{{QStringLiteral("obj_id"), id},
                             {QStringLiteral("strId"), id},
                             {QStringLiteral("imageType"), object.value(QStringLiteral("materialtype")).toString()}};
    if (m_downloadController)
        m_downloadController->addDownloadTask(object.value(QStringLiteral("filename")).toString(),
                                              object.value(QStringLiteral("url")).toString(), params);
}

// Returns a copy taken under the lock, so the caller can walk through it while the loop goes on
// removing entries.
QJsonArray CZoMaterialManage::downloadQueue() const
{
    QMutexLocker lock(&m_downloadLock);
    return m_downloadQueue;
}

#pragma once

#include "materials/ZoMaterialTask.h"

#include <QAtomicInt>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QMutex>
#include <QPair>
#include <QSemaphore>
#include <QThread>
#include <QVariantMap>
#include <QWaitCondition>

#include <functional>
#include <memory>

class CNetworkUtility;
class CStopSignal;
class FileDownloadControllerInterface;
class QImage;
class QNetworkAccessManager;

// The engine of the online material library. The object lives on the GUI
// thread: its slots, the catalogues in memory (the cached lists), the search
// cache and the item id index are used there only. Its thread runs a loop
// that wakes at least every pass interval (500 ms) and works through queues:
// server checks, cache files to write, the newest view position, thumbnail
// downloads, like and download messages and post-only messages. The loop
// reads cache files and hands the catalogues over by queued signals; it gets
// copies of changed catalogues to write.
//
// Cache keys: "new_create", "text_material" and "picture_material", and the
// "ename" of every picture class (its folder under the data folder too).
class CZoMaterialManage : public QThread
{
    Q_OBJECT

public:
    // A like or download message.
    struct MaterialMessage
    {
        QString materialType;
        QString msgType; // "like" or "download"
        QString mId;
        QString extra;
        int value = 0;
        QString token; // the user's when the message was queued
    };

    CZoMaterialManage();
    ~CZoMaterialManage() override;

    // ---- thread and server checks ----
    void switchManage(const QString &materialType);
    // Returns when the loop has ended; the save queue is written first.
    void stopManage();
    void checkMaterialUpdate(const QString &materialType);
    int getClassIdByType(const QString &materialType) const;
    void setDownloadController(FileDownloadControllerInterface *controller);
    // Wakes the loop, or starts the thread when it is not running.
    void wakeOrStart();

    // ---- catalogues (GUI thread) ----
    void updateMaterialCache(const QString &key, const QJsonObject &catalogue);
    void getClassInfo(int classId, QString &key, QJsonObject &classObj) const;
    static qint64 getVersion(const QJsonObject &object, const QString &key);
    int getCachedItemCount(const QString &key, int catagoryId) const;
    bool comparePackage(const QJsonObject &reply) const;
    static bool compareCatagoryList(const QJsonArray &stored, const QJsonArray &received);
    void markTasksAnswered(int classId, int catagoryId, int start, int count);
    void removeClassTasks(int classId);
    void removeTasksContaining(const QString &text);
    bool hasCachedList(const QString &kind) const;
    void publishCachedList(const QString &kind);
    QJsonObject cachedList(const QString &key) const { return m_cachedLists.value(key); }

    // ---- browsing and search (GUI thread) ----
    void loadMaterialClassLists();
    bool selectMaterialClass(const QString &materialType, int classId, bool force);
    void selectMaterialList(const QString &materialType, int classId, int catagoryId, int listIndex, int start,
                            int count);
    void searchMaterialList(const QString &materialType, int classId, const QString &searchKey, int start,
                            int count);
    void selectMaterialItemMore(const QString &key, int catagoryPos, int itemPos);
    bool showCachedPictureMaterial(const QString &modelType, const QString &key, int catagoryId, int listIndex);
    void showCachedTextMaterial(const QString &modelType, int classId, int catagoryId);
    static bool compareItemPage(const QJsonArray &stored, const QJsonArray &page, int start, int total);
    void clearSearch();

    // ---- rows, thumbnails and the custom-mask category (GUI thread) ----
    void checkSmallPhoto(const QString &key, const QJsonArray &items);
    QJsonArray checkItemFiles(const QString &key, const QJsonArray &items) const;
    void buildItemIdIndex();
    static bool isPuzzleClass(const QString &key);
    // Asks for the parameter file ("jsonPath") of every template item without "puzzleParams".
    void doGetPuzzleParams(const QJsonArray &items);
    static QJsonObject makeCustomMaskCatagory(const QJsonObject &maskList);
    void addCustomMaskCatagory(QJsonArray &catagories) const;
    void rebuildMaskCustomCatagory();
    // Takes the custom mask whose thumbnail is fileName (or whose id is id)
    // out of the cached mask catalogue's custom category, stores the
    // catalogue and publishes the "remove" with the rows left. The position
    // the panel passes (itemIndex) is only reported: a stale one would name
    // another mask. Returns the position removed, -1 when none was.
    int removeCustomMaskItem(const QString &fileName, const QString &id, int itemIndex);

    // ---- page requests ----
    void addViewPosMessage(const QString &materialType, int classId, int catagoryId, int index, int startSeq,
                           int reqCount);
    bool checkSearchRequest(int classId, const QString &searchKey, int startSeq, int reqCount);
    bool checkCatagoryRequest(int classId, int catagoryId, int startSeq, int reqCount);

    // ---- messages ----
    void addMessage(const QString &materialType, const QString &msgType, const QString &mId, const QString &extra,
                    int value);
    void addHttpPostOnly(const QString &json, const QString &type, const QString &id);
    // Sets key of the stored entry of id (found through the item id index) when it has that key.
    void updateMaterialItemProperty(const QString &kind, const QString &key, const QString &id, int value);

    // ---- downloads, play states and rows (GUI thread) ----
    // A file already at filePath is reported at once; otherwise the back end
    // is asked for it. A path outside the data folder is refused (reported failed).
    void downloadMaterial(const QString &classType, const QString &mId, const QString &filePath,
                          const QString &opType, const QString &baseName);
    // "playstate" of the sound entry id, set even where it was missing.
    void updateSoundPlayState(bool playing, const QString &filePath, const QString &id);
    // Publishes the stored row of id again ("item", "modify") when its list is the one shown.
    void updateMaterialItem(const QString &id);

    // ---- canvas presets (GUI thread) ----
    // Selects a tab of kind's list and publishes its entries as the item rows.
    // With readClipboard (a tab being shown) the presets' clipboard entry is
    // looked at first, and again whenever the list comes anew; the window's
    // start prepares the list without it, since asking the clipboard whether
    // it holds a picture loads every image format plug-in.
    void initMaterialModel(const QString &kind, int groupIndex, bool readClipboard = true);
    // The clipboard's picture (350 to 2048 pixels each way) as the first entry
    // of the recently used group of the current kind's list; in memory only.
    void refreshClipboardImage();
    void removeClipboardImage();
    // Tests read their own picture instead of the clipboard's.
    void setClipboardReader(std::function<bool(QImage &)> reader) { m_clipboardImage = std::move(reader); }
    // Puts a preset (JSON text) in front of the recently used group, without
    // a duplicate of its colour, size and resolution; 32 entries at most.
    void addToUserRecendUsed(const QString &entryJson);

    // ---- cache files (worker thread; public for the tests and the fuzz harness) ----
    static bool isMainMaterialType(const QString &key);
    // A name the server gave that may name a file or folder of the data folder:
    // not empty, no "/" or "\", not starting with ".".
    static bool isPlainName(const QString &name);
    // The catalogue of key's cache file (naming "1": first, else second); an
    // empty object when none is usable. *hadText tells whether a file had text.
    QJsonObject readLocalMaterialFile(const QString &key, const QString &naming, bool *hadText = nullptr) const;
    void saveLocalMaterialList(const QString &key, const QJsonObject &catalogue) const;
    const QString &dataFolder() const { return m_dataFolder; }

    // ---- what the tests look at and set ----
    QString currentMaterialType() const { return m_currentMaterialType; }
    int currentClassId() const { return m_currentClassId; }
    int currentCatagoryId() const { return m_currentCatagoryId; }
    QString currentSearchKey() const { return m_currentSearchKey; }
    bool isSearchMode() const { return m_searchMode; }
    QJsonObject searchCache() const { return m_searchCache; }
    QJsonArray downloadQueue() const;
    int pendingRequestCount() const;
    bool hasPendingRequest(const QString &key, bool *answered = nullptr) const;
    bool isManageRunning() const { return m_running.loadAcquire() != 0; }
    // The loop's longest wait, the server-check interval and the transfer
    // time-out of messages (defaults 500 ms, 1800000 ms, 45000 ms).
    void setTimings(int passMs, qint64 checkIntervalMs, int transferTimeoutMs);
    // The clock of the check times and request ages (ms since the epoch).
    void setClock(std::function<qint64()> clock) { m_clock = std::move(clock); }
    void setLastCheckTime(const QString &materialType, qint64 ms);

signals:
    void notifyUpdateMaterialModel(QString materialType, QString modelType, QString updateType, int index,
                                   QJsonArray listArr);
    void notifyUpdateMaterialModelProperty(QString materialType, QString mId, QString propertyName,
                                           QString strValue, int nValue);
    void notifyMessageSendResult(QString materialType, QString msgType, QString strResult, int nResult);
    void notifyMaterialDownloadFinished(QString classType, QString mId, QString strFileName, QString strOpType,
                                        QString strBaseName, bool bRet);
    // The warning box of a server's error text; the window shows it.
    void notifyShowWarning(QString title, QString text);
    void notifyCheckUpdate(QString materialType);
    void sendMessageList(QVariantMap stMtr);
    void notifyNetworkReply(QString replyResult);
    // Worker to GUI: a catalogue read from its cache file (mask: the file had text).
    void cacheFileRead(QString key, QJsonObject catalogue, bool hadText);
    // Worker to GUI: the cache files of this start are read.
    void cacheFilesLoaded();
    // Worker to GUI: a like or download message was answered with a count.
    void messageCountReplied(QString materialType, QString key, QString mId, int value);

public slots:
    void onNotifyCheckUpdate(const QString &materialType);
    void onNotifyNetworkReply(const QString &replyResult);
    void onSendMessageList(const QVariantMap &stMtr);
    void onMaterialClassList(const QString &materialType, int retCode, const QJsonArray &infoObj);
    void onMaterialCatagoryList(const QString &materialType, int retCode, const QJsonArray &infoObj);
    void onMaterialItemList(const QString &materialType, int retCode, const QJsonObject &infoObj);
    void onSearchMaterialItemList(const QString &materialType, int retCode, const QJsonObject &infoObj);
    void onReplyCanvasJsonFile(int nCode, const QJsonObject &jsonObj);
    void onReplyUserFavoriteList(int nCode, const QJsonArray &arrUserFavorite);
    void onDownloadImage(int retCode, const QJsonObject &infoObj, const QString &classType, const QString &id);
    void onReplyPuzzleParams(const QString &materialType, const QString &jsonPath, int retCode,
                             const QJsonObject &jsonObj);

protected:
    void run() override;

private:
    struct ItemPosition
    {
        int catagoryPos = 0;
        int itemPos = 0;
        QString classKey;
        int subPos = -1;
    };

    void initNetwork();
    // Sets key on the entry of id; addMissing: also where it has no such key.
    void setEntryKey(const QString &kind, const QString &key, const QString &id, const QJsonValue &value,
                     bool addMissing, int published);
    qint64 now() const { return m_clock ? m_clock() : defaultClock(); }
    static qint64 defaultClock();
    void queueSave(const QString &key, const QJsonObject &catalogue);

    // worker thread
    void loadCacheFiles();
    void readLocalMaterialList(const QString &key, const QString &naming);
    void readLocalPictureClassList(const QString &key);
    // all: also when the pending flag is down (the last drain after a stop).
    void writeSaveQueue(bool all);
    void sendViewPosMessage();
    void removeTimeoutTasks();
    void sendMessage(const MaterialMessage &message);
    void sendPostOnlyMessage();
    void postJsonSync(const QString &url, const QString &json);
    void startQueuedDownload(const QJsonValue &entry);

    // GUI thread
    void onCacheFileRead(const QString &key, const QJsonObject &catalogue, bool hadText);
    void updateClassMaterial(const QString &materialType, const QJsonArray &classes);
    void updatePictureCatagoryMaterial(const QJsonArray &catagories);
    void updateTextCatagoryMaterial(const QJsonArray &catagories);
    void updatePictureItemMaterial(const QJsonObject &reply);
    void updateTextItemMaterial(const QJsonObject &reply);
    void updateSearchItemMaterial(const QJsonObject &reply);
    void updateSearchTextItemMaterial(const QJsonObject &reply);
    void freeFailedPage(const QJsonObject &reply);
    bool canRequest() const;

    // settings read once
    QString m_dataFolder;
    QString m_backEndUrl;

    // thread control
    QAtomicInt m_running{0};
    QMutex m_runLock;
    QSemaphore m_exitSemaphore{0};
    QWaitCondition m_wakeCondition;
    QMutex m_waitLock;
    std::unique_ptr<CStopSignal> m_stop;
    bool m_stopRequested = false; // GUI thread: replies that come while stopping are dropped
    int m_passMs = 500;
    qint64 m_checkIntervalMs = 1800000;
    int m_transferTimeoutMs = 45000;
    std::function<qint64()> m_clock;

    // queues
    bool m_savePending = false;
    // The settings' online mode, read on the GUI thread (the settings store
    // belongs to it) for the loop's saves and view positions.
    QAtomicInt m_onlineMode;
    std::function<bool(QImage &)> m_clipboardImage;
    bool m_clipboardShown = false; // a tab of the presets has been shown
    QMutex m_pendingLock;
    QList<QPair<QString, QJsonObject>> m_saveQueue;
    QMutex m_saveQueueLock;
    QStringList m_checkQueue;
    QMutex m_checkQueueLock;
    QMap<QString, qint64> m_lastCheckTimes;
    QMutex m_checkTimeLock;
    QList<QVariantMap> m_viewPosQueue;
    QMutex m_viewPosLock;
    QMap<QString, CZoMaterialTaskItem> m_pendingRequests;
    mutable QMutex m_requestLock;
    QJsonArray m_downloadQueue;
    mutable QMutex m_downloadLock;
    QList<MaterialMessage> m_messageQueue;
    QMutex m_messageLock;
    QJsonArray m_postOnlyQueue;
    QMutex m_postOnlyLock;

    FileDownloadControllerInterface *m_downloadController = nullptr;
    CNetworkUtility *m_network = nullptr;
    QNetworkAccessManager *m_postManager = nullptr; // the worker thread's

    // GUI thread state
    QMap<QString, QJsonObject> m_cachedLists;
    QString m_currentMaterialType;
    int m_currentClassId = -1;
    int m_currentCatagoryId = -1;
    int m_currentListIndex = 0;
    QString m_currentClassKey;
    QString m_currentSearchKey;
    bool m_searchMode = false;
    int m_expandedItemPos = -1;
    QJsonObject m_searchCache;
    QMap<QString, ItemPosition> m_itemIdIndex;
};

// The write-back rule of nested catalogue changes: value goes into target only
// when what is there now is not null and value is not empty.
void replaceJsonValue(QJsonObject &parent, const QString &key, const QJsonArray &value);
void replaceJsonValue(QJsonObject &parent, const QString &key, const QJsonObject &value);
void replaceJsonValue(QJsonArray &parent, int index, const QJsonObject &value);

Q_DECLARE_METATYPE(CZoMaterialManage::MaterialMessage)

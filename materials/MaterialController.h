#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QObject>
#include <QVariantList>

#include <memory>

class CZoMaterialManage;
class FileDownloadController;

// The one entry of the program to the online material library. It owns the
// material worker (`CZoMaterialManage`), starts its thread when it is made and
// stops it when it goes; every material operation of the window is handed to
// the worker on the GUI thread, and the worker's four list signals come back
// as the controller's own. Without a worker (tests) the operations do nothing.
//
// The custom masks are the user's own: their list "mask.dat" (enciphered with
// the data-file key) in the custom mask folder, and the mask list's custom
// category (customMasks), also the first category of the worker's mask list.
class CMaterialController : public QObject
{
    Q_OBJECT
    // The custom category of the mask list: maps with "file" (the thumbnail's
    // name), "id", "flag" "customMask", "thumb" (its file URL) and "mask"
    // (the mask picture's path).
    Q_PROPERTY(QVariantList customMasks READ customMasks NOTIFY customMasksChanged)

public:
    explicit CMaterialController(QObject *parent = nullptr);
    // worker may be null: then every forwarded operation does nothing.
    CMaterialController(std::unique_ptr<CZoMaterialManage> worker, QObject *parent = nullptr);
    ~CMaterialController() override;

    CZoMaterialManage *worker() const { return m_worker.get(); }

    // ---- operations handed to the worker ----
    void addHttpPostOnly(const QString &json, const QString &type, const QString &id);
    void addMessage(const QString &materialType, const QString &msgType, const QString &mId, const QString &extra,
                    int value);
    void addToUserRecendUsed(const QString &recentUsed);
    void loadMaterialClassLists();
    void materialItemViewPosChanged(const QString &materialType, int classId, int catagoryId, int index,
                                    int startSeq, int reqCount);
    void downloadTextMaterialType(const QString &materialType, int classId);
    void getMaterialItemList(const QString &materialType, int classId, int catagoryId, int index, int startSeq,
                             int reqCount);
    void updateSoundPlayState(bool bPlaying, const QString &strFilePath, const QString &strId);
    void switchManage(const QString &materialType);
    void searchMaterialList(const QString &materialType, int classId, const QString &searchKey, int startSeq,
                            int reqCount);
    void selectMaterialItemMore(const QString &materialType, int listIndex, int itemIndex);
    void updateMaterialItem(const QString &strId);

    // The text material pages' command: "root" switches to "text_material",
    // "list" selects the text class primaryCategory, "item" the category
    // secondaryCategory of it (text material type "1", list index 0).
    void textMaterialCommand(const QString &opType, int primaryCategory, int secondaryCategory, int startSeq,
                             int reqCount);
    // Queues {"url": strUrl, "data": jsonData's object} for posting ("post_only",
    // a newer request replacing one not sent yet). Data that is not a JSON
    // object is not posted.
    void httpPostOnly(const QString &strUrl, const QString &jsonData);
    // The post-only request's JSON text; empty when jsonData is not a JSON object.
    static QString postOnlyJson(const QString &strUrl, const QString &jsonData);
    // A page's material path as a local path: a leading file URL is converted,
    // any other path is left as it is.
    static QString materialFilePath(const QString &path);

    // ---- custom masks ----
    // The deciphered "mask.dat" of folder; empty when missing or unreadable.
    Q_INVOKABLE QString readCustomMaskObject(const QString &folder) const;
    // The same without a controller (the worker reads the list too).
    static QString customMaskText(const QString &folder);
    static QJsonObject customMaskList(const QString &folder);
    // The list of folder as an object: "list" entries flagged "customMask"; an
    // empty object when it does not parse.
    QJsonObject readCustomMaskList(const QString &folder) const;
    // Replaces folder's "mask.dat" with the enciphered list; false when it cannot be written.
    bool saveCustomMaskObject(const QString &folder, const QJsonObject &list) const;
    // Rebuilds the list of a kind from its files ("mask": the custom category).
    Q_INVOKABLE void rebuildMaskObject(const QString &kind);
    // Removes the custom mask whose thumbnail is fileName (its two pictures,
    // its row of the worker's mask catalogue, published as "remove", and its
    // entry of the list, found by "file" or "id"; itemIndex, the panel's
    // position, is not trusted), then rebuilds the mask list. A name that is
    // not a plain thumbnail name ("<id>_s.png") changes nothing.
    Q_INVOKABLE void deleteCustomMaskFile(const QString &fileName, int itemIndex);
    // The custom category as the folder's list names it.
    static QVariantList customMaskItems(const QString &folder, const QJsonObject &list);
    QVariantList customMasks() const { return m_customMasks; }
    // The folder the custom masks live in (tests set their own; empty: the user's).
    void setCustomMaskFolder(const QString &folder) { m_customMaskFolder = folder; }

    // Selects tab nIndex of a kind's tabbed list (the new-document presets,
    // "new_create") and publishes its entries as the item rows.
    Q_INVOKABLE void initMaterialModel(const QString &strKind, int nIndex);
    // The same for the first tab before any is shown (the window's start): the
    // clipboard is not asked for its picture until a tab is.
    void prepareMaterialModel(const QString &strKind);
    // Asks for a material's file at path (inside the data folder; others are
    // refused) and announces the request (downloadRequested); a file already
    // there is reported at once. The result comes as notifyMaterialDownloadFinished,
    // with operation and name handed back unchanged.
    Q_INVOKABLE void downloadMaterial(const QString &classType, const QString &id, const QString &path,
                                      const QString &operation, const QString &name);

signals:
    void customMasksChanged();
    void downloadRequested(const QString &classType, const QString &id, const QString &path,
                           const QString &operation, const QString &name);
    void notifyUpdateMaterialModel(const QString &materialType, const QString &modelType, const QString &updateType,
                                   int index, const QJsonArray &listArr);
    void notifyUpdateMaterialModelProperty(const QString &materialType, const QString &mId,
                                           const QString &propertyName, const QString &strValue, int nValue);
    void notifyMessageSendResult(const QString &materialType, const QString &msgType, const QString &strResult,
                                 int nResult);
    void notifyMaterialDownloadFinished(const QString &classType, const QString &mId, const QString &strFileName,
                                        const QString &strOpType, const QString &strBaseName, bool bRet);
    // A warning of the worker for the window to show.
    void notifyShowWarning(const QString &title, const QString &text);

private slots:
    void onNotifyUpdateMaterialModel(const QString &materialType, const QString &modelType,
                                     const QString &updateType, int index, const QJsonArray &listArr);
    void onNotifyUpdateMaterialModelProperty(const QString &materialType, const QString &mId,
                                             const QString &propertyName, const QString &strValue, int nValue);
    void onNotifyMessageSendResult(const QString &materialType, const QString &msgType, const QString &strResult,
                                   int nResult);
    void onNotifyMaterialDownloadFinished(const QString &classType, const QString &mId, const QString &strFileName,
                                          const QString &strOpType, const QString &strBaseName, bool bRet);

private:
    QString customMaskFolder() const;

    std::unique_ptr<CZoMaterialManage> m_worker;
    // The download controller keeps only a weak pointer to itself: this one
    // keeps it alive for the worker.
    std::shared_ptr<FileDownloadController> m_downloads;

    QVariantList m_customMasks;
    QString m_customMaskFolder;
};

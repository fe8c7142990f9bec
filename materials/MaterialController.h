#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QObject>
#include <QVariantList>

// The material library (online materials with their lists and caches). No list
// can be loaded yet, so its update signals are never sent.
//
// Seam `CMaterialController`, for Material library II: no list is loaded, so its update signals
// are never sent; `downloadMaterial` announces the request (`downloadRequested`) and logs it,
// nothing is downloaded and no completion is sent.
//
// The custom masks are the user's own: their list "mask.dat" (enciphered with
// the data-file key) in the custom mask folder, and the mask list's custom
// category (customMasks), the only category until the online lists come.
class CMaterialController : public QObject
{
    Q_OBJECT
    // The custom category of the mask list: maps with "file" (the thumbnail's
    // name), "id", "flag" "customMask", "thumb" (its file URL) and "mask"
    // (the mask picture's path).
    Q_PROPERTY(QVariantList customMasks READ customMasks NOTIFY customMasksChanged)

public:
    explicit CMaterialController(QObject *parent = nullptr);

    // ---- custom masks ----
    // The deciphered "mask.dat" of folder; empty when missing or unreadable.
    Q_INVOKABLE QString readCustomMaskObject(const QString &folder) const;
    // The list of folder as an object: "list" entries flagged "customMask"; an
    // empty object when it does not parse.
    QJsonObject readCustomMaskList(const QString &folder) const;
    // Replaces folder's "mask.dat" with the enciphered list; false when it cannot be written.
    bool saveCustomMaskObject(const QString &folder, const QJsonObject &list) const;
    // Rebuilds the list of a kind from its files ("mask": the custom category).
    Q_INVOKABLE void rebuildMaskObject(const QString &kind);
    // Removes the custom mask whose thumbnail is fileName (its two pictures and
    // its entry at itemIndex of the list), then rebuilds the mask list. A name
    // that is not a plain thumbnail name removes no file.
    Q_INVOKABLE void deleteCustomMaskFile(const QString &fileName, int itemIndex);
    // The custom category as the folder's list names it.
    static QVariantList customMaskItems(const QString &folder, const QJsonObject &list);
    QVariantList customMasks() const { return m_customMasks; }
    // The folder the custom masks live in (tests set their own; empty: the user's).
    void setCustomMaskFolder(const QString &folder) { m_customMaskFolder = folder; }

    // Asks for a material list; not available yet (logged, nothing is sent back).
    Q_INVOKABLE void initMaterialModel(const QString &strKind, int nIndex);
    // Asks for a material's file at path (inside the data folder); operation
    // "add" inserts it when it arrives. Downloads are not available yet: the
    // request is announced and logged, nothing arrives.
    Q_INVOKABLE void downloadMaterial(const QString &classType, const QString &id, const QString &path,
                                      const QString &operation, const QString &name);

signals:
    void customMasksChanged();
    void downloadRequested(const QString &classType, const QString &id, const QString &path,
                           const QString &operation, const QString &name);
    void notifyUpdateMaterialModel(const QString &strKind, const QString &strClassId, const QString &strCategoryId,
                                   int nIndex, const QJsonArray &items);
    void notifyUpdateMaterialModelProperty(const QString &strKind, const QString &strClassId,
                                           const QString &strKey, const QString &strValue, int nIndex);
    void notifyMessageSendResult(const QString &strKind, const QString &strId, const QString &strMessage,
                                 int nCode);
    void notifyMaterialDownloadFinished(const QString &strKind, const QString &strClassId, const QString &strId,
                                        const QString &strUrl, const QString &strFilePath, bool bSuccess);

private:
    QString customMaskFolder() const;

    QVariantList m_customMasks;
    QString m_customMaskFolder;
};

#pragma once

#include <QJsonArray>
#include <QObject>

// The material library (online materials with their lists and caches). No list
// can be loaded yet, so its update signals are never sent.
//
// Seam `CMaterialController`, for Material library II: no list is loaded, so its update signals
// are never sent; `downloadMaterial` announces the request (`downloadRequested`) and logs it,
// nothing is downloaded and no completion is sent.
class CMaterialController : public QObject
{
    Q_OBJECT

public:
    explicit CMaterialController(QObject *parent = nullptr);

    // Asks for a material list; not available yet (logged, nothing is sent back).
    Q_INVOKABLE void initMaterialModel(const QString &strKind, int nIndex);
    // Asks for a material's file at path (inside the data folder); operation
    // "add" inserts it when it arrives. Downloads are not available yet: the
    // request is announced and logged, nothing arrives.
    Q_INVOKABLE void downloadMaterial(const QString &classType, const QString &id, const QString &path,
                                      const QString &operation, const QString &name);

signals:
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
};

#pragma once

#include <QJsonArray>
#include <QObject>

// The material library (online materials with their lists and caches). No list
// can be loaded yet, so its update signals are never sent.
class CMaterialController : public QObject
{
    Q_OBJECT

public:
    explicit CMaterialController(QObject *parent = nullptr);

    // Asks for a material list; not available yet (logged, nothing is sent back).
    Q_INVOKABLE void initMaterialModel(const QString &strKind, int nIndex);

signals:
    void notifyUpdateMaterialModel(const QString &strKind, const QString &strClassId, const QString &strCategoryId,
                                   int nIndex, const QJsonArray &items);
    void notifyUpdateMaterialModelProperty(const QString &strKind, const QString &strClassId,
                                           const QString &strKey, const QString &strValue, int nIndex);
    void notifyMessageSendResult(const QString &strKind, const QString &strId, const QString &strMessage,
                                 int nCode);
    void notifyMaterialDownloadFinished(const QString &strKind, const QString &strClassId, const QString &strId,
                                        const QString &strUrl, const QString &strFilePath, bool bSuccess);
};

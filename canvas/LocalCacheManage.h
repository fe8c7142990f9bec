#pragma once

#include <QMap>
#include <QObject>
#include <QVariant>
#include <QVariantMap>

// The per-tool parameter cache, published to QML as "localCache": the last
// parameters of the retouching and erase pens, skin retouching and the liquify
// tool, so that a panel opened again shows what the user chose last. It lives
// in memory only; every start begins from the defaults.
class CLocalCacheManage : public QObject
{
    Q_OBJECT

public:
    static CLocalCacheManage *GetInstance();

    // Stores cacheValue (as a map) under cacheKey, replacing any entry whole.
    Q_INVOKABLE void addCache(const QString &cacheKey, const QVariant &cacheValue);
    // Changes one parameter an entry already has; never adds an entry or a key.
    Q_INVOKABLE void updateCache(const QString &cacheKey, const QString &cacheSubKey, const QVariant &cacheValue);
    // The entry's parameters, empty for an unknown key.
    Q_INVOKABLE QVariantMap getLoaclCache(const QString &cacheKey) const;

private:
    CLocalCacheManage();

    QMap<QString, QVariant> m_cache;
};

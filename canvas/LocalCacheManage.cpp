/*
 * Keeps one parameter map per tool, keyed by the tool's own type name, and fills it with defaults
 * when the single instance is first requested. Readers get copies, so a change reaches the store
 * only through addCache, which replaces a whole entry, or updateCache, which alters one known
 * parameter. The constructor's entries therefore also decide which parameters updateCache accepts.
 */
#include "canvas/LocalCacheManage.h"

CLocalCacheManage *CLocalCacheManage::GetInstance()
{
    static CLocalCacheManage instance;
    return &instance;
}

CLocalCacheManage::CLocalCacheManage()
{
    const QString graffito = QStringLiteral("graffito");
    auto pen = [&](const char *type, int width, QVariantMap more) {
        // These three are inserted last, so they override entries of the same name in more. The
        // cache key is then read back from pen_type, which keeps the two equal.
        more.insert(QStringLiteral("type"), graffito);
        more.insert(QStringLiteral("pen_type"), QLatin1String(type));
        more.insert(QStringLiteral("pen_width"), width);
        addCache(more.value(QStringLiteral("pen_type")).toString(), more);
    };
    pen("finger", 10, {});
    pen("clone", 10, {{QStringLiteral("clone_interrupt"), false}});
    const QVariantMap soft{{QStringLiteral("brush_type"), QStringLiteral("soft")}, {QStringLiteral("onlyType"), true}};
    // The map is taken by value, so each pen gets its own extended copy and soft stays unchanged
    // for the next one.
    auto with = [](QVariantMap map, const char *key, const QVariant &value) {
        map.insert(QLatin1String(key), value);
        return map;
    };
    pen("bright", 400, with(soft, "opacity", 0.5));
    pen("dark", 400, with(soft, "opacity", 0.5));
    pen("blur_filter", 200, with(soft, "blurRadius", 5));
    pen("sharp_filter", 200, with(soft, "shapeAmount", 2));
    // The three entries differ only in erase_type, which is also their cache key.
    for (const char *kind : {"erase", "restore", "clean"}) {
        const QVariantMap erase{{QStringLiteral("type"), QStringLiteral("erase")},
                                {QStringLiteral("action"), QStringLiteral("erase_function")},
                                {QStringLiteral("erase_type"), QLatin1String(kind)},
                                {QStringLiteral("erase_pen_size"), 10},
                                {QStringLiteral("erase_pen_intensity"), 100},
                                {QStringLiteral("erase_pen_feather"), 0}};
        addCache(erase.value(QStringLiteral("erase_type")).toString(), erase);
    }
    const QVariantMap skin{{QStringLiteral("type"), QStringLiteral("retouchskin")},
                           {QStringLiteral("retouchdegree"), 66},
                           {QStringLiteral("whiteningdegree"), 66}};
    addCache(skin.value(QStringLiteral("type")).toString(), skin);
    const QVariantMap liquefy{{QStringLiteral("type"), QStringLiteral("liquefy")},
                              {QStringLiteral("subtype"), QStringLiteral("translate")},
                              {QStringLiteral("size"), 50},
                              {QStringLiteral("amplitude"), 100},
                              {QStringLiteral("spacing"), 1},
                              {QStringLiteral("reverse"), false}};
    addCache(liquefy.value(QStringLiteral("type")).toString(), liquefy);
}

void CLocalCacheManage::addCache(const QString &cacheKey, const QVariant &cacheValue)
{
    // A value that cannot be converted to a map is stored as an empty one, and updateCache then
    // refuses every parameter for that key.
    m_cache.insert(cacheKey, cacheValue.toMap());
}

void CLocalCacheManage::updateCache(const QString &cacheKey, const QString &cacheSubKey, const QVariant &cacheValue)
{
    auto it = m_cache.find(cacheKey);
    if (it == m_cache.end())
        return;
    // toMap() returns a copy, so the changed map has to be written back through the iterator.
    QVariantMap params = it.value().toMap();
    if (!params.contains(cacheSubKey))
        return;
    params.insert(cacheSubKey, cacheValue);
    it.value() = params;
}

QVariantMap CLocalCacheManage::getLoaclCache(const QString &cacheKey) const
{
    // An unknown key yields an invalid QVariant, whose map is empty.
    return m_cache.value(cacheKey).toMap();
}

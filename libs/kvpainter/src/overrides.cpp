/*
 * Keeps changed brush values per preset and stores them as JSON. m_presets holds the values and
 * m_order the same keys from least to most recently merged, so every change has to touch both.
 * load() replaces the whole state, merge() and remove() change it and set m_dirty, and save()
 * writes only when that is set.
 */
#include "overrides.h"

#include "log.h"
#include "preset.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

#include <algorithm>

namespace kvp {

namespace {

const QLatin1String kFormat("kvpainter-overrides");

// 500 presets of seven values each stay far below this.
constexpr qint64 kMaxOverridesBytes = 4 * kMaxPresetBytes;

// Drops every key not listed in keys(), both for values read from the file and for those passed to
// merge().
QVariantMap onlyOverrideKeys(const QVariantMap &values)
{
    QVariantMap kept;
    for (const QString &key : PresetOverrides::keys()) {
        const auto it = values.constFind(key);
        if (it != values.constEnd())
            kept.insert(key, *it);
    }
    return kept;
}

} // namespace

const QStringList &PresetOverrides::keys()
{
    static const QStringList keys = {QStringLiteral("radius"),   QStringLiteral("opacity"),
                                     QStringLiteral("flow"),     QStringLiteral("spacing"),
                                     QStringLiteral("hardness"), QStringLiteral("compositeOp"),
                                     QStringLiteral("preserve_alpha")};
    return keys;
}

PresetOverrides::PresetOverrides(const QString &filePath) : m_filePath(filePath) {}

// Hashes the path to a fixed 32 hex digits. The key depends on the exact path text, so a preset
// that moves no longer finds its values.
QString PresetOverrides::keyFor(const QString &presetPath)
{
    return QString::fromLatin1(QCryptographicHash::hash(presetPath.toUtf8(), QCryptographicHash::Md5).toHex());
}

// All or nothing: any fault found in the file leaves the object empty, with a warning. A file that
// does not exist is normal and gives none. The rejected file stays on disk until a later change is
// saved over it.
void PresetOverrides::load()
{
    m_order.clear();
    m_presets.clear();
    m_dirty = false;
    QFile file(m_filePath);
    if (!file.exists())
        return;
    const auto invalid = [this](const QString &reason) {
        qCWarning(lcKvPainter) << "ignoring overrides file" << m_filePath << reason;
        m_order.clear();
        m_presets.clear();
    };
    if (QFileInfo(file).size() > kMaxOverridesBytes || !file.open(QIODevice::ReadOnly))
        return invalid(QStringLiteral("(too large or unreadable)"));
    QJsonParseError parseError;
    // By its own size: read(n) reserves all n bytes before it reads.
    const QByteArray bytes = file.read(std::min(file.size(), kMaxOverridesBytes));
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &parseError);
    const QJsonObject root = document.object();
    // A missing version reads as 0 and is refused like a wrong one.
    if (parseError.error != QJsonParseError::NoError || !document.isObject()
        || root.value(QLatin1String("format")).toString() != kFormat
        || root.value(QLatin1String("version")).toDouble() != 1.0 || !root.value(QLatin1String("presets")).isObject()
        || !root.value(QLatin1String("order")).isArray())
        return invalid(QStringLiteral("(not a version 1 overrides file)"));

    const QJsonObject presets = root.value(QLatin1String("presets")).toObject();
    for (const QJsonValue &entry : root.value(QLatin1String("order")).toArray()) {
        const QString key = entry.toString();
        const QJsonValue values = presets.value(key);
        // Catches a key in the order list that has no values, and one that is listed twice.
        if (!values.isObject() || m_presets.contains(key))
            return invalid(QStringLiteral("(\"order\" and \"presets\" disagree)"));
        m_order.append(key);
        m_presets.insert(key, onlyOverrideKeys(values.toObject().toVariantMap()));
    }
    // All listed keys are distinct and present by now, so equal counts prove that both sides
    // match. Three presets with two listed keys fail here.
    if (m_presets.size() != presets.size())
        return invalid(QStringLiteral("(\"order\" and \"presets\" disagree)"));
    // Drops the least recently merged presets first. m_dirty stays false, so the shortened list
    // reaches the disk only with the next change.
    while (m_order.size() > kMaxPresets)
        m_presets.remove(m_order.takeFirst());
}

// m_dirty is cleared only after a successful commit, so a failed save is tried again by the next
// call.
bool PresetOverrides::save()
{
    if (!m_dirty)
        return true;
    QJsonObject presets;
    for (const QString &key : qAsConst(m_order))
        presets.insert(key, QJsonObject::fromVariantMap(m_presets.value(key)));
    const QJsonObject root{{QStringLiteral("format"), kFormat},
                           {QStringLiteral("version"), 1},
                           {QStringLiteral("order"), QJsonArray::fromStringList(m_order)},
                           {QStringLiteral("presets"), presets}};
    // QSaveFile creates its temporary file beside the target, so the directory has to exist first.
    QDir().mkpath(QFileInfo(m_filePath).absolutePath());
    QSaveFile file(m_filePath);
    // The old file is replaced only by commit(); a failure before that leaves it as it was.
    if (!file.open(QIODevice::WriteOnly) || file.write(QJsonDocument(root).toJson(QJsonDocument::Indented)) < 0
        || !file.commit()) {
        qCWarning(lcKvPainter) << "cannot write overrides file" << m_filePath << file.errorString();
        return false;
    }
    m_dirty = false;
    return true;
}

QVariantMap PresetOverrides::valuesFor(const QString &presetPath) const
{
    return m_presets.value(keyFor(presetPath));
}

// Adds to what is stored instead of replacing it: radius 10 and flow 0.5 merged with radius 20
// give radius 20 and flow 0.5. Values without any known key change nothing, not even the order.
void PresetOverrides::merge(const QString &presetPath, const QVariantMap &values)
{
    const QVariantMap kept = onlyOverrideKeys(values);
    if (kept.isEmpty())
        return;
    const QString key = keyFor(presetPath);
    QVariantMap &entry = m_presets[key];
    for (auto it = kept.constBegin(); it != kept.constEnd(); ++it)
        entry.insert(it.key(), it.value());
    // Moves the preset to the recent end; for a new key there is nothing to remove.
    m_order.removeOne(key);
    m_order.append(key);
    while (m_order.size() > kMaxPresets)
        m_presets.remove(m_order.takeFirst());
    m_dirty = true;
}

// A preset without stored values leaves m_dirty alone, so no needless write follows.
void PresetOverrides::remove(const QString &presetPath)
{
    const QString key = keyFor(presetPath);
    if (m_presets.remove(key) == 0)
        return;
    m_order.removeOne(key);
    m_dirty = true;
}

} // namespace kvp

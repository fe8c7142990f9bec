#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariantMap>

namespace kvp {

// The user's own values for presets ("painter_save_md5"), kept per preset under
// the MD5 of its cleaned path in the painter folder's "preset_overrides.json".
class PresetOverrides
{
public:
    static constexpr int kMaxPresets = 500;

    // The brush keys an override may hold.
    static const QStringList &keys();

    explicit PresetOverrides(const QString &filePath = QString());

    // Reads the file; a missing or invalid one counts as empty and is left alone
    // until the next change.
    void load();
    // Writes the file when something changed since the last write.
    bool save();

    QVariantMap valuesFor(const QString &presetPath) const;
    // Merges `values` (keys() only) into the preset's overrides and makes it the newest.
    void merge(const QString &presetPath, const QVariantMap &values);
    void remove(const QString &presetPath);

private:
    static QString keyFor(const QString &presetPath);

    QString m_filePath;
    QStringList m_order; // oldest first
    QHash<QString, QVariantMap> m_presets;
    bool m_dirty = false;
};

} // namespace kvp

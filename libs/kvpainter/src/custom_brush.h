#pragma once

#include "preset.h"
#include "tips.h"

#include <QImage>
#include <QSize>
#include <QString>
#include <QVariantMap>

#include <memory>

namespace kvp {

// A brush's picture: one S-shaped stroke across `size`, pressure 0.3 -> 1 -> 0.3,
// 70 % of the height wide, mask tips in #202020, with a fixed seed. Kinds that
// work on existing pixels paint over a striped backdrop. `tip` replaces the
// preset's tip when set.
QImage renderPreview(const KvPreset &preset, TipFactory &tips, const QStringList &tipFolders, const QSize &size,
                     const std::shared_ptr<CachedTip> &tip = nullptr);

// Builds a custom brush from a tip image: checks every path, writes the preset
// and the preview (both or neither).
class CustomBrushBuilder
{
public:
    CustomBrushBuilder(QString painterFolder, QString tipFolder) : m_painterFolder(std::move(painterFolder)), m_tipFolder(std::move(tipFolder)) {}

    // On success the written paths, the preset and the preview; on failure a one-line reason.
    bool build(const QVariantMap &params, TipFactory &tips, QString &error);

    QString presetPath;
    QString previewPath;
    KvPreset preset;
    QImage preview;

private:
    // The cleaned absolute path of `value` when it ends in `suffix` and lies inside
    // the painter folder (canonical check of its nearest existing folder).
    QString writablePath(const QVariant &value, const QString &suffix, const char *key, QString &error) const;

    QString m_painterFolder;
    QString m_tipFolder;
};

} // namespace kvp

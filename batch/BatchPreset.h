#pragma once

#include <QJsonObject>
#include <QObject>
#include <QStringList>
#include <QVariantMap>

#include <functional>

// The named presets of the batch watermark and crop pages: one JSON file
// each under <root>watermark/ or <root>crop/, listed most recently changed
// first after the "Do not use preset" entry. Saved, applied, imported and
// deleted by name; a name is a bare file name. Answers through its signals,
// which the window hands to the pages. GUI thread.
class CBatchPresets : public QObject
{
    Q_OBJECT

public:
    using RootFolder = std::function<QString()>;
    using Warning = std::function<void(const QString &id, const QString &english)>;

    // `root` gives the folder that holds the kind folders (with its slash);
    // it is asked once, by the first presetType command. `warn` tells the user.
    CBatchPresets(RootFolder root, Warning warn, QObject *parent = nullptr);

    // A "presetType" command or a "subCmd" of a watermark or crop command:
    // true when it was one, with the command's answer in `result`.
    bool handle(const QVariantMap &command, bool *result);

    Q_INVOKABLE QStringList getWaterPresetName() const { return m_watermarkNames; }
    Q_INVOKABLE QStringList getCropPresetName() const { return m_cropNames; }
    Q_INVOKABLE void batchProcessCallLoadPreset(const QString &type, const QString &fileName);
    Q_INVOKABLE void batchProcessLoadPresetModel(const QString &type);
    Q_INVOKABLE void batchProcessImportPreset(const QString &type, const QString &filePath);
    Q_INVOKABLE void batchProcessSavePreset(const QString &type, const QString &fileName, const QString &saveMode);
    Q_INVOKABLE void batchProcessDeletePreset(const QString &type, const QString &fileName);
    Q_INVOKABLE void batchProcessSwitchPreset(const QString &type);
    Q_INVOKABLE bool batchProcessCheckPresetExist(const QString &type, const QString &fileName) const;

    void resetPresetNames(const QString &type);
    // A readable file, not over 1 MiB, holding a complete preset of the kind.
    static bool isValidPresetFile(const QString &type, const QString &path);
    // Applies the preset file of "filePathName": the kind the file holds.
    bool readPresetFile(const QVariantMap &command);
    // Writes the page's parameters to "filePathName", whole or not at all.
    bool writePresetFile(const QVariantMap &command);
    // A name the user may give: a bare file name, not "." or "..".
    static bool isPresetName(const QString &name);

    QString root() const { return m_root; }
    QString kindFolder(const QString &type) const;

signals:
    void updatePresetModel(const QString &type, const QStringList &names);
    void switchPreset(int index);
    void notifyPresetSave(const QString &type, const QString &filePath);
    void notifyWatermarkPreset(const QJsonObject &parameters);
    void notifyCropPreset(const QJsonObject &parameters);

private:
    QStringList &names(const QString &type);
    QString ensureKindFolder(const QString &type) const;
    // The kind folder's preset files named `fileName` (any suffix when
    // `anySuffix`), most recently changed first.
    QStringList filesNamed(const QString &type, const QString &fileName, bool anySuffix) const;

    RootFolder m_rootFolder;
    Warning m_warn;
    QString m_root;
    QStringList m_watermarkNames;
    QStringList m_cropNames;
    QString m_pendingName;
};

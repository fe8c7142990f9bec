// libFuzzer harness: any bytes as a batch preset file. The file is checked
// for both kinds, read, imported and the lists reloaded. Whatever comes, a
// preset handed to a page holds every key its kind requires, every listed
// name is a file the checker accepts, and nothing is written outside the
// two kind folders.

#include "batch/BatchPreset.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>

namespace {

// Created once at start-up and kept for the whole run; every input reuses the same directory, so
// whatever one input leaves there has to be cleared by the next.
QTemporaryDir *g_root = nullptr;

// Tests presence only: a key holding null or a value of the wrong type still passes. The abort is
// what makes libFuzzer report the input.
void requireKeys(const QJsonObject &object, const QStringList &keys)
{
    for (const QString &key : keys) {
        if (!object.contains(key))
            abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    g_root = new QTemporaryDir;
    static QCoreApplication *app = new QCoreApplication(*argc, *argv);
    (void)app;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString root = g_root->filePath(QStringLiteral("batchPreset/"));
    // Presets stored by the previous input would otherwise show up in this one's lists, and a
    // crash could not be reproduced from its bytes alone.
    QDir(root).removeRecursively();
    const QString input = g_root->filePath(QStringLiteral("input.json"));
    {
        // The inner scope closes the file, flushing its bytes before the presets open it by name.
        QFile file(input);
        if (!file.open(QIODevice::WriteOnly))
            return 0;
        file.write(reinterpret_cast<const char *>(data), qint64(size));
    }

    // The lambda holds root by reference, which works because root is declared first and so
    // outlives presets.
    CBatchPresets presets([&root] { return root; }, nullptr);
    QObject::connect(&presets, &CBatchPresets::notifyCropPreset, [](const QJsonObject &crop) {
        requireKeys(crop, {QStringLiteral("xpos"), QStringLiteral("ypos"), QStringLiteral("width"),
                           QStringLiteral("height"), QStringLiteral("preUnitType"), QStringLiteral("bLockScale"),
                           QStringLiteral("alignType")});
    });
    QObject::connect(&presets, &CBatchPresets::notifyWatermarkPreset, [](const QJsonObject &watermark) {
        requireKeys(watermark, {QStringLiteral("watermarkText"), QStringLiteral("density"),
                                QStringLiteral("waterPicSize"), QStringLiteral("bFontUnderline")});
    });

    bool result = false;
    presets.handle({{QStringLiteral("subCmd"), QStringLiteral("loadPreset")},
                    {QStringLiteral("filePathName"), input}},
                   &result);
    // Both kinds get the same file, so content fit for one is also offered to the other.
    for (const QString &type : {QStringLiteral("watermark"), QStringLiteral("crop")}) {
        presets.handle({{QStringLiteral("presetType"), 6}, {QStringLiteral("type"), type},
                        {QStringLiteral("filePath"), input}},
                       &result);
        presets.handle({{QStringLiteral("presetType"), 5}, {QStringLiteral("type"), type}}, &result);
        const QStringList names =
            type == QLatin1String("watermark") ? presets.getWaterPresetName() : presets.getCropPresetName();
        // Entry 0 is skipped, so a list of one name checks no file.
        for (int i = 1; i < names.size(); ++i) {
            if (!CBatchPresets::isValidPresetFile(type, presets.kindFolder(type) + names.at(i) + QStringLiteral(".json")))
                abort();
        }
        // The name is that of input.json without its suffix, as in the lists, where ".json" is
        // appended to reach the file.
        presets.handle({{QStringLiteral("presetType"), 4}, {QStringLiteral("type"), type},
                        {QStringLiteral("fileName"), QStringLiteral("input")}},
                       &result);
    }

    // Hidden files are included so that a dot-name is caught too; input.json lies above root and
    // is not visited.
    QDirIterator files(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString path = QDir::cleanPath(files.next());
        // cleanPath drops a trailing slash, so one is added back: without it
        // "batchPreset/crop2/a.json" would pass as lying in "crop".
        if (!path.startsWith(QDir::cleanPath(root + QStringLiteral("watermark")) + QLatin1Char('/'))
            && !path.startsWith(QDir::cleanPath(root + QStringLiteral("crop")) + QLatin1Char('/')))
            abort();
    }
    return 0;
}

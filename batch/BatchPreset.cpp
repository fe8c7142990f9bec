/*
 * Keeps two lists of preset names, one for watermark and one for crop, and moves preset parameters
 * between JSON files and signals. Commands enter through handle, which routes numbered requests to
 * the name-based methods and the word requests to reading, writing or selecting. Listing,
 * applying, importing, saving and deleting by name do nothing until the root folder is known.
 * Saving by name takes several steps: a path is chosen and announced, a separate command writes
 * the file, and a later one selects the new entry, which works only if the list was reloaded in
 * between.
 */
#include "batch/BatchPreset.h"

#include "util/KVLog.h"
#include "util/KVTranslator.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QSaveFile>

namespace {

// These are the top-level keys of a preset file; the one present tells which kind the file holds,
// whatever its name or folder.
const QString kWatermarkMember = QStringLiteral("BatchWatermarkPreset");
const QString kCropMember = QStringLiteral("BatchCropPreset");
// No page writes a preset near this; a larger file is not read at all.
constexpr qint64 kMaxPresetBytes = 1024 * 1024;

// Any type other than exactly "watermark" counts as crop throughout this class, an empty one
// included.
bool isWatermark(const QString &type)
{
    return type == QLatin1String("watermark");
}

// These keys must be present for a file to be accepted; their values are not checked.
// writePresetFile writes all of them, so a key added here must be added there too, and files saved
// earlier without it would no longer be listed or applied.
const QStringList &requiredKeys(bool watermark)
{
    static const QStringList watermarkKeys = {
        QStringLiteral("watermarkText"), QStringLiteral("watermarkPic"),     QStringLiteral("typeOption"),
        QStringLiteral("watermarkPosType"), QStringLiteral("fontSize"),      QStringLiteral("textAngle"),
        QStringLiteral("transparency"),  QStringLiteral("hexColor"),         QStringLiteral("fontFamilyIndex"),
        QStringLiteral("bFontBold"),     QStringLiteral("bFontItalic"),      QStringLiteral("bFontUnderline"),
        QStringLiteral("density"),       QStringLiteral("waterPicSize")};
    static const QStringList cropKeys = {QStringLiteral("xpos"),        QStringLiteral("ypos"),
                                         QStringLiteral("width"),       QStringLiteral("height"),
                                         QStringLiteral("preUnitType"), QStringLiteral("bLockScale"),
                                         QStringLiteral("alignType")};
    return watermark ? watermarkKeys : cropKeys;
}

bool complete(const QJsonObject &parameters, bool watermark)
{
    // A file that could not be read, or that lacks the member of this kind, arrives here as an
    // empty object.
    if (parameters.isEmpty())
        return false;
    for (const QString &key : requiredKeys(watermark)) {
        if (!parameters.contains(key))
            return false;
    }
    return true;
}

// The root object of a preset file; empty when it cannot be read or parsed.
QJsonObject readRoot(const QString &path)
{
    QFile file(path);
    // QFile gives the size by name before opening, so an oversized file is turned away without
    // being opened. An empty file passes this test but fails to parse, which also gives an empty
    // object.
    const qint64 size = file.size();
    if (!QFileInfo(path).isFile() || size > kMaxPresetBytes || !file.open(QIODevice::ReadOnly | QIODevice::Text))
        return QJsonObject();
    // Read what the file holds: a read of the limit itself would first take
    // the whole megabyte for every preset of a few hundred bytes.
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(file.read(size), &error);
    // A document whose top level is an array also ends as an empty object, because object()
    // returns one for anything that is not an object.
    return error.error == QJsonParseError::NoError ? document.object() : QJsonObject();
}

QString doNotUse()
{
    return CKVTranslator::GetInstance()->getString(QStringLiteral("IDS_DONT_USE_PRESET"),
                                                   QStringLiteral("Do not use preset"));
}

} // namespace

// Both lists start with the entry for no preset, so index 0 is taken and the first real preset has
// index 1.
CBatchPresets::CBatchPresets(RootFolder root, Warning warn, QObject *parent)
    : QObject(parent)
    , m_rootFolder(std::move(root))
    , m_warn(std::move(warn))
    , m_watermarkNames{doNotUse()}
    , m_cropNames{doNotUse()}
{
}

// Names are joined straight onto the kind folder, so a separator could lead out of it. Both
// slashes are refused on every platform, and so is a name with outer spaces, such as "Logo ".
bool CBatchPresets::isPresetName(const QString &name)
{
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..")
           && !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\')) && !name.contains(QChar(0))
           && name.trimmed() == name;
}

// Returns the list itself, not a copy, so that callers can change it in place.
QStringList &CBatchPresets::names(const QString &type)
{
    return isWatermark(type) ? m_watermarkNames : m_cropNames;
}

QString CBatchPresets::kindFolder(const QString &type) const
{
    // The root must end in a slash: "/p/" gives "/p/crop/", while "/p" would give "/pcrop/".
    return m_root + (isWatermark(type) ? QStringLiteral("watermark/") : QStringLiteral("crop/"));
}

// Callers check first that the root is set; with an empty root the path would be relative and the
// folder would be made in the working directory.
QString CBatchPresets::ensureKindFolder(const QString &type) const
{
    const QString folder = kindFolder(type);
    QDir().mkpath(folder);
    return folder;
}

// A null fileName matches every file, which is how the whole list is read. The name is compared
// without its last suffix only, so "a.b.json" is found as "a.b".
QStringList CBatchPresets::filesNamed(const QString &type, const QString &fileName, bool anySuffix) const
{
    QStringList paths;
    const QFileInfoList files = QDir(ensureKindFolder(type)).entryInfoList(QDir::Files, QDir::Time);
    for (const QFileInfo &file : files) {
        if ((fileName.isNull() || file.completeBaseName() == fileName)
            && (anySuffix || file.suffix() == QLatin1String("json")))
            paths << file.filePath();
    }
    return paths;
}

bool CBatchPresets::handle(const QVariantMap &command, bool *result)
{
    *result = false;
    const QString type = command.value(QStringLiteral("type")).toString();
    const QString fileName = command.value(QStringLiteral("fileName")).toString();
    const QString filePath = command.value(QStringLiteral("filePath")).toString();
    if (command.contains(QStringLiteral("presetType"))) {
        // The root is asked for here and not in the constructor, and again on later commands for
        // as long as the answer is empty. The word commands below do not need it, since they carry
        // a full path or use only the lists.
        if (m_root.isEmpty() && m_rootFolder)
            m_root = m_rootFolder();
        switch (command.value(QStringLiteral("presetType")).toInt()) {
        case 0: resetPresetNames(type); break;
        case 1: isValidPresetFile(type, filePath); break;
        // For 2 and 3 the number picks the list, and type is only passed along to the receiver.
        case 2: emit updatePresetModel(type, m_watermarkNames); break;
        case 3: emit updatePresetModel(type, m_cropNames); break;
        case 4: batchProcessCallLoadPreset(type, fileName); break;
        case 5: batchProcessLoadPresetModel(type); break;
        case 6: batchProcessImportPreset(type, filePath); break;
        case 7:
            batchProcessSavePreset(type, fileName, command.value(QStringLiteral("saveMode")).toString());
            break;
        case 8: batchProcessDeletePreset(type, fileName); break;
        // Of the numbered commands only this one reports through result; the others leave it false
        // and answer by signals, if at all.
        case 9: *result = batchProcessCheckPresetExist(type, fileName); break;
        default: break;
        }
        return true;
    }
    const QString sub = command.value(QStringLiteral("subCmd")).toString();
    if (sub == QLatin1String("loadPreset")) {
        *result = readPresetFile(command);
        return true;
    }
    if (sub == QLatin1String("savePreset")) {
        *result = writePresetFile(command);
        return true;
    }
    if (sub == QLatin1String("switchPreset")) {
        batchProcessSwitchPreset(type);
        *result = true;
        return true;
    }
    // Returning false tells the caller that the command belongs to someone else.
    return false;
}

void CBatchPresets::resetPresetNames(const QString &type)
{
    // The entry's text is fetched again on each reset, so it follows the translator's current
    // answer.
    names(type) = QStringList{doNotUse()};
}

bool CBatchPresets::isValidPresetFile(const QString &type, const QString &path)
{
    const bool watermark = isWatermark(type);
    // The member must match the asked kind, so a crop preset lying in the watermark folder is not
    // valid there.
    return complete(readRoot(path).value(watermark ? kWatermarkMember : kCropMember).toObject(), watermark);
}

bool CBatchPresets::readPresetFile(const QVariantMap &command)
{
    const QJsonObject root = readRoot(command.value(QStringLiteral("filePathName")).toString());
    // Crop is looked for first: a file with both members is applied as crop, and an incomplete
    // crop member fails without trying the watermark.
    if (root.contains(kCropMember)) {
        const QJsonObject crop = root.value(kCropMember).toObject();
        if (!complete(crop, false))
            return false;
        emit notifyCropPreset(crop);
        return true;
    }
    const QJsonObject watermark = root.value(kWatermarkMember).toObject();
    if (!complete(watermark, true))
        return false;
    emit notifyWatermarkPreset(watermark);
    return true;
}

bool CBatchPresets::writePresetFile(const QVariantMap &command)
{
    const QString path = command.value(QStringLiteral("filePathName")).toString();
    const QString kind = command.value(QStringLiteral("cmdType")).toString();
    // A parameter missing from the command is stored as an empty string, 0 or false, so each
    // required key is in the file and the preset can be read back.
    const auto text = [&command](const char *key) { return QJsonValue(command.value(QLatin1String(key)).toString()); };
    const auto whole = [&command](const char *key) { return QJsonValue(command.value(QLatin1String(key)).toInt()); };
    const auto flag = [&command](const char *key) { return QJsonValue(command.value(QLatin1String(key)).toBool()); };
    QJsonObject root;
    if (kind == QLatin1String("BatchCrop")) {
        QJsonObject crop;
        for (const char *key : {"xpos", "ypos", "preUnitType", "leftMagin", "rightMagin", "topMagin", "bottomMagin"})
            crop.insert(QLatin1String(key), whole(key));
        // Width and height stay doubles so that a fraction survives; whole() would turn them into
        // integers.
        crop.insert(QStringLiteral("width"), command.value(QStringLiteral("width")).toDouble());
        crop.insert(QStringLiteral("height"), command.value(QStringLiteral("height")).toDouble());
        crop.insert(QStringLiteral("bLockScale"), flag("bLockScale"));
        crop.insert(QStringLiteral("fixMode"), flag("fixMode"));
        crop.insert(QStringLiteral("alignType"), text("alignType"));
        root.insert(kCropMember, crop);
    } else if (kind == QLatin1String("BatchWatermark")) {
        QJsonObject watermark;
        for (const char *key : {"watermarkText", "watermarkPic", "typeOption", "watermarkPosType", "hexColor", "fontFamily"})
            watermark.insert(QLatin1String(key), text(key));
        for (const char *key :
             {"fontSize", "textAngle", "transparency", "fontFamilyIndex", "density", "waterPicSize", "sudokuIndex"})
            watermark.insert(QLatin1String(key), whole(key));
        for (const char *key : {"bFontBold", "bFontItalic", "bFontUnderline"})
            watermark.insert(QLatin1String(key), flag(key));
        root.insert(kWatermarkMember, watermark);
    }
    // Written whole under a temporary name: a failed save keeps the old preset.
    QSaveFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::WriteOnly)) {
        writeLog(QStringLiteral("Couldn't open save file."));
        if (!path.isEmpty() && m_warn)
            m_warn(QStringLiteral("IDS_PRESET_SAVE_FAILED"), QStringLiteral("The preset could not be saved."));
        return false;
    }
    // The result needs no check here, because QSaveFile remembers a write error and commit then
    // returns false.
    file.write(QJsonDocument(root).toJson(QJsonDocument::Indented));
    if (!file.commit()) {
        writeLog(QStringLiteral("Couldn't write save file."));
        if (m_warn)
            m_warn(QStringLiteral("IDS_PRESET_SAVE_FAILED"), QStringLiteral("The preset could not be saved."));
        return false;
    }
    return true;
}

void CBatchPresets::batchProcessLoadPresetModel(const QString &type)
{
    if (m_root.isEmpty())
        return;
    resetPresetNames(type);
    // The reference stays good after the reset above, which assigns to the same list object.
    QStringList &list = names(type);
    for (const QString &path : filesNamed(type, QString(), false)) {
        if (isValidPresetFile(type, path))
            list << QFileInfo(path).completeBaseName();
    }
    emit updatePresetModel(type, list);
}

// Selects the preset last saved by name. With the list "Do not use preset", "Logo", "Draft" and
// "Draft" pending, it emits index 2.
void CBatchPresets::batchProcessSwitchPreset(const QString &type)
{
    if (m_pendingName.isEmpty())
        return;
    const int index = names(type).indexOf(m_pendingName);
    // Cleared even when the name is not in the list, so one save leads to at most one selection
    // and a later call does nothing.
    m_pendingName.clear();
    if (index >= 0)
        emit switchPreset(index);
}

void CBatchPresets::batchProcessCallLoadPreset(const QString &type, const QString &fileName)
{
    if (m_root.isEmpty() || !isPresetName(fileName))
        return;
    for (const QString &path : filesNamed(type, fileName, false)) {
        // The kind is checked first, since readPresetFile alone would apply whichever kind the
        // file holds.
        if (isValidPresetFile(type, path))
            readPresetFile({{QStringLiteral("filePathName"), path}});
    }
}

void CBatchPresets::batchProcessImportPreset(const QString &type, const QString &filePath)
{
    if (m_root.isEmpty() || !isValidPresetFile(type, filePath))
        return;
    const QString folder = ensureKindFolder(type);
    const QString base = QFileInfo(filePath).completeBaseName();
    QString target = folder + base + QStringLiteral(".json");
    // QFile::copy does not overwrite, so a free name is sought: with "Logo.json" and
    // "Logo(1).json" present, the import becomes "Logo(2).json".
    for (int n = 1; QFileInfo::exists(target); ++n)
        target = folder + base + QLatin1Char('(') + QString::number(n) + QStringLiteral(").json");
    if (!QFile::copy(filePath, target))
        writeLog(QStringLiteral("preset import: copy failed to ") + target);
    batchProcessLoadPresetModel(type);
}

// Chooses the path and writes nothing itself; the receiver of notifyPresetSave gets the path to
// save to.
void CBatchPresets::batchProcessSavePreset(const QString &type, const QString &fileName, const QString &saveMode)
{
    if (m_root.isEmpty())
        return;
    if (!isPresetName(fileName)) {
        if (m_warn)
            m_warn(QStringLiteral("IDS_PRESET_NAME_INVALID"), QStringLiteral("This preset name cannot be used."));
        return;
    }
    const QString folder = ensureKindFolder(type);
    QString path = folder + fileName + QStringLiteral(".json");
    QString shown = fileName;
    // Only "newsave" avoids existing files by numbering; any other mode keeps the plain path, so
    // the save replaces a preset of that name.
    if (saveMode == QLatin1String("newsave")) {
        for (int n = 1; QFileInfo::exists(path); ++n) {
            shown = fileName + QLatin1Char('(') + QString::number(n) + QLatin1Char(')');
            path = folder + shown + QStringLiteral(".json");
        }
    }
    // Holds the name as numbered, for example "Logo(1)", because that is what the reloaded list
    // will show. It is set before the signal, as a directly connected receiver may write, reload
    // and switch before emit returns.
    m_pendingName = shown;
    emit notifyPresetSave(type, path);
}

void CBatchPresets::batchProcessDeletePreset(const QString &type, const QString &fileName)
{
    if (m_root.isEmpty() || !isPresetName(fileName))
        return;
    // Any suffix matches, so deleting "Logo" removes "Logo.json" and also a "Logo.txt" beside it.
    // The paths were collected beforehand, so reloading inside the loop does not disturb it.
    for (const QString &path : filesNamed(type, fileName, true)) {
        QFile::remove(path);
        batchProcessLoadPresetModel(type);
    }
}

bool CBatchPresets::batchProcessCheckPresetExist(const QString &type, const QString &fileName) const
{
    // Looks at the list in memory, not at the disk: the answer is as fresh as the last reload, and
    // the entry for no preset counts as existing.
    return (isWatermark(type) ? m_watermarkNames : m_cropNames).contains(fileName);
}

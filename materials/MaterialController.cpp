#include "materials/MaterialController.h"

#include "util/KVAppSetting.h"
#include "util/KVLog.h"
#include "util/KVTranslator.h"
#include "util/LocalFileCrypt.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QUrl>

CMaterialController::CMaterialController(QObject *parent)
    : QObject(parent)
{
}

void CMaterialController::initMaterialModel(const QString &strKind, int)
{
    writeLog(QStringLiteral("initMaterialModel: material lists are not available yet: ") + strKind);
}

void CMaterialController::downloadMaterial(const QString &classType, const QString &id, const QString &path,
                                           const QString &operation, const QString &name)
{
    emit downloadRequested(classType, id, path, operation, name);
    writeLog(QStringLiteral("downloadMaterial: material downloads are not available yet: %1 %2").arg(classType, id));
}

// ---- custom masks ----------------------------------------------------------------------

namespace {

const char kMaskListFile[] = "mask.dat";

// A thumbnail's name as the list keeps it: a file of the folder itself.
bool isPlainThumbnailName(const QString &name)
{
    return !name.isEmpty() && QFileInfo(name).fileName() == name && !name.contains(QLatin1Char('\\'))
           && name != QLatin1String("..") && name.endsWith(QLatin1String("_s.png"));
}

} // namespace

QString CMaterialController::customMaskFolder() const
{
    return m_customMaskFolder.isEmpty() ? CKVAppSetting::GetInstance()->getCustomMaskObjectPath() : m_customMaskFolder;
}

QString CMaterialController::readCustomMaskObject(const QString &folder) const
{
    if (folder.isEmpty())
        return QString();
    return CLocalFileCrypt().readEncryptedFile(folder + QLatin1String(kMaskListFile));
}

bool CMaterialController::saveCustomMaskObject(const QString &folder, const QJsonObject &list) const
{
    if (folder.isEmpty())
        return false;
    const QString text = QString::fromUtf8(QJsonDocument(list).toJson(QJsonDocument::Indented));
    if (!CLocalFileCrypt().writeEncryptedFile(folder + QLatin1String(kMaskListFile), text)) {
        writeLog(QStringLiteral("saveCustomMaskObject: cannot write ") + folder + QLatin1String(kMaskListFile));
        return false;
    }
    return true;
}

QJsonObject CMaterialController::readCustomMaskList(const QString &folder) const
{
    const QJsonDocument document = QJsonDocument::fromJson(readCustomMaskObject(folder).toUtf8());
    if (!document.isObject())
        return QJsonObject();
    QJsonObject list = document.object();
    if (list.value(QStringLiteral("list")).isArray()) {
        QJsonArray entries = list.value(QStringLiteral("list")).toArray();
        for (int i = 0; i < entries.size(); ++i) {
            QJsonObject entry = entries.at(i).toObject();
            entry.insert(QStringLiteral("flag"), QStringLiteral("customMask"));
            entries.replace(i, entry);
        }
        list.insert(QStringLiteral("list"), entries);
    }
    return list;
}

QVariantList CMaterialController::customMaskItems(const QString &folder, const QJsonObject &list)
{
    QVariantList items;
    const QJsonArray entries = list.value(QStringLiteral("list")).toArray();
    for (const QJsonValue &value : entries) {
        const QJsonObject entry = value.toObject();
        const QString file = entry.value(QStringLiteral("file")).toString();
        if (!isPlainThumbnailName(file))
            continue;
        QVariantMap item = entry.toVariantMap();
        item.insert(QStringLiteral("thumb"), QUrl::fromLocalFile(folder + file).toString());
        item.insert(QStringLiteral("mask"), QString(folder + file.left(file.size() - 5) + QStringLiteral("l.png")));
        items.append(item);
    }
    return items;
}

void CMaterialController::rebuildMaskObject(const QString &kind)
{
    if (kind != QLatin1String("mask"))
        return;
    const QString folder = customMaskFolder();
    m_customMasks = folder.isEmpty() ? QVariantList() : customMaskItems(folder, readCustomMaskList(folder));
    emit customMasksChanged();
}

void CMaterialController::deleteCustomMaskFile(const QString &fileName, int itemIndex)
{
    const QString folder = customMaskFolder();
    if (folder.isEmpty())
        return;
    if (isPlainThumbnailName(fileName)) {
        const QStringList paths{folder + fileName, folder + fileName.left(fileName.size() - 5) + QStringLiteral("l.png")};
        for (const QString &path : paths) {
            if (QFileInfo(path).isFile())
                QFile::remove(path);
        }
    } else {
        writeLog(QStringLiteral("deleteCustomMaskFile: not a mask thumbnail: ") + fileName);
    }
    const QString text = readCustomMaskObject(folder);
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &error);
    // A list that does not parse is left as it is.
    if (text.trimmed().isEmpty() || document.isObject()) {
        QJsonObject list = document.object();
        if (!list.contains(QStringLiteral("type"))) {
            list.insert(QStringLiteral("type"), QStringLiteral("custom"));
            list.insert(QStringLiteral("tagName"), CKVTranslator::GetInstance()->getString(
                                                       QStringLiteral("IDS_MODEL_FILTER_CUSTOM"), QStringLiteral("custom")));
        }
        if (list.value(QStringLiteral("list")).isArray()) {
            QJsonArray entries = list.value(QStringLiteral("list")).toArray();
            if (itemIndex >= 0 && itemIndex < entries.size())
                entries.removeAt(itemIndex);
            list.insert(QStringLiteral("list"), entries);
        }
        saveCustomMaskObject(folder, list);
    } else {
        writeLog(QStringLiteral("deleteCustomMaskFile: the mask list is not JSON: ") + error.errorString());
    }
    rebuildMaskObject(QStringLiteral("mask"));
}

// The material worker's cache files: <data folder><key>/<key>.json (plain,
// written offline) or .dat (enciphered, written online); a picture class's
// catalogue is <key>_v2.json or _v2.dat. The plain file wins when both exist.

#include "materials/ZoMaterialManage.h"

#include "util/KVAppSetting.h"
#include "util/LocalFileCrypt.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>

namespace {

// Cache files are catalogues, not archives: larger ones are not read.
constexpr qint64 kMaxCacheFileBytes = 256 * 1024 * 1024;

// A failure and an empty file both give an empty string, the caller's sign to try the enciphered
// file.
QString readPlainFile(const QString &path)
{
    QFile file(path);
    if (!file.exists() || file.size() > kMaxCacheFileBytes || !file.open(QIODevice::ReadOnly | QIODevice::Text))
        return QString();
    return QString::fromUtf8(file.readAll());
}

} // namespace

// Saving uses these three keys to choose names without _v2, while reading goes by its `naming`
// argument, so the two have to agree for a key.
bool CZoMaterialManage::isMainMaterialType(const QString &key)
{
    return key == QLatin1String("new_create") || key == QLatin1String("text_material")
           || key == QLatin1String("picture_material");
}

// Keys and file names become parts of paths. Separators, NUL and a leading dot, and with it "..",
// are refused so that a name stays one path component: "a..b" passes, "../a" does not.
bool CZoMaterialManage::isPlainName(const QString &name)
{
    return !name.isEmpty() && !name.startsWith(QLatin1Char('.')) && !name.contains(QLatin1Char('/'))
           && !name.contains(QLatin1Char('\\')) && !name.contains(QChar(0));
}

// hadText tells a file that held text, even text that does not parse, from one that was absent or
// empty. The returned object is empty in both failing cases, so it cannot show the difference.
QJsonObject CZoMaterialManage::readLocalMaterialFile(const QString &key, const QString &naming, bool *hadText) const
{
    if (hadText)
        *hadText = false;
    if (!isPlainName(key)) {
        qDebug().noquote() << "readLocalMaterialList: not a plain name:" << key;
        return QJsonObject();
    }
    // Naming "1" selects <key>.json and <key>.dat; another value selects the _v2 names.
    const bool first = naming == QLatin1String("1");
    const QString base = m_dataFolder + key + QLatin1Char('/') + key;
    QString text = readPlainFile(base + (first ? QStringLiteral(".json") : QStringLiteral("_v2.json")));
    if (text.isEmpty())
        text = CLocalFileCrypt().readEncryptedFile(base + (first ? QStringLiteral(".dat") : QStringLiteral("_v2.dat")));
    if (text.isEmpty())
        return QJsonObject();
    if (hadText)
        *hadText = true;
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return QJsonObject();
    return document.object();
}

void CZoMaterialManage::readLocalMaterialList(const QString &key, const QString &naming)
{
    bool hadText = false;
    QJsonObject catalogue = readLocalMaterialFile(key, naming, &hadText);
    // A picture class or picture_material is of no use without "classlist"; the other two main
    // catalogues are passed on without that test.
    const bool usable = key == QLatin1String("new_create") || key == QLatin1String("text_material")
                        || catalogue.contains(QStringLiteral("classlist"));
    if (!usable)
        catalogue = QJsonObject();
    // The mask class is announced even with unusable content, as long as there was text, so that
    // its custom category can be rebuilt.
    if (!catalogue.isEmpty() || (hadText && key == QLatin1String("mask")))
        emit cacheFileRead(key, catalogue, hadText);
}

void CZoMaterialManage::readLocalPictureClassList(const QString &key)
{
    const QJsonObject list = readLocalMaterialFile(key, QStringLiteral("1"));
    const QJsonArray classes = list.value(QStringLiteral("classlist")).toArray();
    for (const QJsonValue &value : classes) {
        // The ename is both folder and file name of the class's own catalogue.
        const QString ename = value.toObject().value(QStringLiteral("ename")).toString();
        if (!isPlainName(ename)) {
            qDebug().noquote() << "readLocalPictureClassList: skipped the class" << ename;
            continue;
        }
        readLocalMaterialList(ename, QStringLiteral("2"));
    }
}

void CZoMaterialManage::loadCacheFiles()
{
    // getClassInfo finds a class through picture_material, so that list is announced before the
    // catalogues of its classes.
    for (const char *key : {"new_create", "text_material", "picture_material"})
        readLocalMaterialList(QString::fromLatin1(key), QStringLiteral("1"));
    readLocalPictureClassList(QStringLiteral("picture_material"));
}

void CZoMaterialManage::onCacheFileRead(const QString &key, const QJsonObject &catalogue, bool hadText)
{
    // What came from the server since the start is newer than the file.
    if (!catalogue.isEmpty() && !m_cachedLists.contains(key))
        m_cachedLists.insert(key, catalogue);
    // This works on the mask catalogue now in m_cachedLists, which may be the server's rather than
    // the file's.
    if (key == QLatin1String("mask") && hadText)
        rebuildMaskCustomCatagory();
}

void CZoMaterialManage::saveLocalMaterialList(const QString &key, const QJsonObject &catalogue) const
{
    if (!isPlainName(key) || m_dataFolder.isEmpty()) {
        qDebug().noquote() << "saveLocalMaterialList: not a plain name:" << key;
        return;
    }
    const QString folder = m_dataFolder + key;
    QDir().mkpath(folder);
    const QString text = QString::fromUtf8(QJsonDocument(catalogue).toJson(QJsonDocument::Indented));
    const QString base = folder + QLatin1Char('/') + key;
    const bool main = isMainMaterialType(key);
    // Online, the enciphered file is written and the plain ones go. Offline, the plain file is
    // enough: it is read first, so an older .dat beside it does not matter.
    if (m_onlineMode.loadAcquire()) {
        const QString path = base + (main ? QStringLiteral(".dat") : QStringLiteral("_v2.dat"));
        if (QFileInfo::exists(path))
            QFile::remove(path);
        CLocalFileCrypt().writeEncryptedFile(path, text);
        // No plain file may shadow the enciphered one.
        const QFileInfoList stale = QDir(folder).entryInfoList({QStringLiteral("*.json")},
                                                               QDir::Files | QDir::Hidden | QDir::NoSymLinks);
        // Every .json file in the folder goes, hidden ones included, not just the one named after
        // the key; symbolic links stay.
        for (const QFileInfo &info : stale)
            QFile::remove(info.absoluteFilePath());
        return;
    }
    QFile file(base + (main ? QStringLiteral(".json") : QStringLiteral("_v2.json")));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return;
    file.write(text.toUtf8());
    file.write("\n");
}

/*
 * Creates and removes folders, writes files, remembers the download folder and converts URL and
 * colour texts. Writes that replace a file share one helper that swaps in a finished temporary,
 * while appends go straight to the file under a mutex. The download folder is reached through a
 * pair of accessors held in one static object; until they are set, reads fall back to the default
 * picture folder and changes are ignored. Failures to open or write a file are logged, not
 * reported to the caller.
 */
#include "util/UtilFunction.h"

#include "util/KVLog.h"
#include "util/KVTranslator.h"
#include "util/RawSuffixes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QMutex>
#include <QMutexLocker>
#include <QSaveFile>
#include <QSet>
#include <QStandardPaths>
#include <QStorageInfo>

namespace {

void logFileError(int line, const char *function, const QString &path, const char *what)
{
    // The path goes in last: chained arg() calls rescan the text, so a "%4" inside a path inserted
    // earlier would be taken for a placeholder.
    writeLog(QStringLiteral("File:%1  Line:%2  Function:%3  Msg:%4")
                 .arg(QStringLiteral(__FILE__))
                 .arg(line)
                 .arg(QLatin1String(function))
                 .arg(path + QLatin1String(what)));
}

// Writes the whole file through a temporary so that a failed write leaves the old
// content in place. Answers false when it logged a failure.
bool writeWholeFile(const QString &path, const QByteArray &bytes, const char *function)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        logFileError(__LINE__, function, path, "open error.");
        return false;
    }
    // write() answers 0 for empty bytes, so these count as a failure and the old file stays.
    if (file.write(bytes) < 1 || !file.commit()) {
        file.cancelWriting();
        logFileError(__LINE__, function, path, "write error.");
        return false;
    }
    return true;
}

struct UserRecordAccess
{
    UtilFunction::RecordReader reader;
    UtilFunction::RecordWriter writer;
};

UserRecordAccess &userRecordAccess()
{
    // One instance for the whole process and without a lock, so setting and reading the accessors
    // belong on the same thread.
    static UserRecordAccess access;
    return access;
}

const QString kDirGroup = QStringLiteral("dirparams");
const QString kDownloadField = QStringLiteral("downloaddir");

} // namespace

QString UtilFunction::makePath(QString path)
{
    // The empty text before the first "/" of an absolute path stands for the root.
    if (path.isEmpty() || QFileInfo::exists(path))
        return path;
    // Parents are created first: "/a/b" recurses to "/a" and then to the empty text, after which
    // "/a" and "/a/b" are made in turn. A trailing slash leaves an empty last part, which is not
    // created but is kept in the answer. The path comes back even when a folder could not be made.
    const int slash = path.lastIndexOf(QLatin1Char('/'));
    if (slash < 0) {
        QDir().mkpath(path);
        return path;
    }
    const QString parent = makePath(path.left(slash));
    const QString last = path.mid(slash + 1);
    if (!last.isEmpty())
        QDir().mkpath(parent + QLatin1Char('/') + last);
    return parent + QLatin1Char('/') + last;
}

void UtilFunction::removeDirectory(QString path)
{
    if (path.isEmpty())
        return;
    // The link test comes before any listing, because a QDir on a link would list the folder it
    // points to.
    const QFileInfo top(path);
    if (top.isSymLink()) {
        QFile::remove(path);
        return;
    }
    QDir dir(path);
    const QFileInfoList entries = dir.entryInfoList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Unsorted);
    for (const QFileInfo &entry : entries) {
        // A link is removed as itself: following it would empty a folder elsewhere.
        if (entry.isDir() && !entry.isSymLink()) {
            removeDirectory(entry.absoluteFilePath());
            continue;
        }
        // Some platforms refuse to delete a read-only file, so the owner's write permission is
        // added first. Links are left out because setPermissions would change their target.
        if (!entry.isSymLink() && !entry.isWritable()) {
            QFile::setPermissions(entry.absoluteFilePath(),
                                  QFile::permissions(entry.absoluteFilePath()) | QFile::WriteOwner);
        }
        QFile::remove(entry.absoluteFilePath());
    }
    // rmdir removes only an empty folder, so the folder stays if any entry could not be deleted.
    dir.rmdir(dir.absolutePath());
}

void UtilFunction::removeDataFolder(QString path)
{
    removeDirectory(QFileInfo(path).absoluteFilePath());
}

QString UtilFunction::getDefaultPictureDir()
{
    const QString home = QDir::homePath();
    const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    // QStandardPaths may answer the home folder when there is no separate picture folder; the
    // comparison lets the translated folder name be tried before settling for home.
    if (!pictures.isEmpty() && pictures != home && QFileInfo(pictures).isDir())
        return pictures;
    const QString translated = home + QLatin1Char('/')
        + CKVTranslator::GetInstance()->getString(QStringLiteral("IDS_PHOTO_ADD"), QStringLiteral("Picture"));
    if (QFileInfo(translated).isDir())
        return translated;
    return home;
}

qint64 UtilFunction::getDiskFreeSpace(QString path)
{
    const QStorageInfo storage(path);
    if (!storage.isValid())
        return -1;
    // Counts the bytes the current user may use, which can be fewer than the volume's free bytes.
    return storage.bytesAvailable();
}

bool UtilFunction::supportFileFormat(const QString &fileName)
{
    static const QSet<QString> extensions = {
        // native documents and templates, current and older
        QStringLiteral("qwd"), QStringLiteral("qwt"), QStringLiteral("qvd"), QStringLiteral("qvt"),
        QStringLiteral("zqd"), QStringLiteral("zqt"), QStringLiteral("qvg"),
        // pictures and page formats
        QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("jfif"), QStringLiteral("png"),
        QStringLiteral("tif"), QStringLiteral("tiff"), QStringLiteral("bmp"), QStringLiteral("psd"),
        QStringLiteral("psb"), QStringLiteral("pdf"), QStringLiteral("gif"), QStringLiteral("eps"),
        QStringLiteral("webp"), QStringLiteral("avif"), QStringLiteral("heif"), QStringLiteral("heic"),
        QStringLiteral("iff"), QStringLiteral("ilbm"), QStringLiteral("pcx"), QStringLiteral("tga"),
        QStringLiteral("dds"), QStringLiteral("svg"), QStringLiteral("ai")};
    // The folder part is cut off first, so the dot in "/a.b/file" is not taken for an extension.
    // Only the text after the last dot counts: "photo.old.JPG" is looked up as "jpg".
    const QString name = QFileInfo(fileName).fileName();
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot < 0)
        return false;
    const QString suffix = name.mid(dot + 1).toLower();
    // Camera RAW: the suffixes the picture folders list.
    return extensions.contains(suffix) || rawListingSuffixes().contains(suffix);
}

void UtilFunction::saveJsonFile(QString path, QJsonObject json, bool compress)
{
    QByteArray bytes = QJsonDocument(json).toJson(QJsonDocument::Indented);
    if (compress)
        bytes = qCompress(bytes);
    writeWholeFile(path, bytes, "UtilFunction::saveJsonFile");
}

void saveCompressedJsonFile(const QString &path, const QJsonObject &json)
{
    writeWholeFile(path, qCompress(QJsonDocument(json).toJson(QJsonDocument::Indented)), "saveCompressedJsonFile");
}

void UtilFunction::writeFile(QString path, QByteArray data, bool append)
{
    if (!append) {
        writeWholeFile(path, data, "UtilFunction::writeFile");
        return;
    }
    // Event files are appended to from several threads; one lock keeps records whole.
    static QMutex appendMutex;
    QMutexLocker lock(&appendMutex);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append)) {
        logFileError(__LINE__, "UtilFunction::writeFile", path, "open error.");
        return;
    }
    // Here too 0 counts as a failure, so appending empty data logs an error.
    if (file.write(data) < 1)
        logFileError(__LINE__, "UtilFunction::writeFile", path, "write error.");
    file.close();
}

void UtilFunction::setUserRecordAccess(RecordReader reader, RecordWriter writer)
{
    // Both are replaced together; passing two empty functions switches the access off.
    userRecordAccess() = {std::move(reader), std::move(writer)};
}

QString UtilFunction::getDownloadDir()
{
    const UserRecordAccess &access = userRecordAccess();
    if (access.reader) {
        const QVariantMap group = access.reader().value(kDirGroup).toMap();
        // Presence of the field decides, not its content, so a stored empty path is returned as it
        // is.
        if (!group.isEmpty() && group.contains(kDownloadField))
            return group.value(kDownloadField).toString();
    }
    return getDefaultPictureDir();
}

void UtilFunction::setDownloadDir(QString path)
{
    const UserRecordAccess &access = userRecordAccess();
    if (!access.reader || !access.writer)
        return;
    QVariantMap record = access.reader();
    QVariantMap group = record.value(kDirGroup).toMap();
    // An unchanged path does not reach the writer. A missing field reads as empty text, so setting
    // an empty path then changes nothing either.
    if (group.value(kDownloadField).toString() == path)
        return;
    group.insert(kDownloadField, path);
    // The group is a copy, so it must be put back into the record; its other fields go along
    // unchanged.
    record.insert(kDirGroup, group);
    access.writer(record);
}

QString UtilFunction::toHttpsUrl(QString url)
{
    const QString scheme = url.left(8).toLower();
    if (scheme.contains(QLatin1String("http://")))
        url.remove(0, 7);
    else if (scheme.contains(QLatin1String("https://")))
        url.remove(0, 8);
    return QStringLiteral("https://") + url;
}

QString UtilFunction::colorToArgbName(QColor color)
{
    // Alpha comes first, so opaque red gives "#ffff0000".
    return color.name(QColor::HexArgb).toLower();
}

QColor UtilFunction::colorFromName(QString name)
{
    // Reads the form colorToArgbName writes as well as "#rrggbb" and named colours; text it cannot
    // parse gives an invalid colour.
    return QColor(name);
}

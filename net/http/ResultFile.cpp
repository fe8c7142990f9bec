/*
 * Turns addresses and bytes into file names and stores bytes under a given path. The naming
 * functions combine an MD5 digest with a suffix taken from the address or, where bytes are at
 * hand, from their leading signature. Writing goes through a temporary file beside the target and
 * ends in a rename, so the final name appears only once the bytes are written in full.
 */
#include "net/http/ResultFile.h"

#include "util/KVLog.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUrl>

namespace resultfile {

namespace {

QString md5Hex(const QByteArray &bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex());
}

// The query is not part of the file name, and only the text after the last dot counts:
// "a/pic.tar.gz?v=1" gives ".gz", while "pic.jpg_big" gives none because of the underscore.
QString urlSuffix(const QString &url)
{
    const QString name = QUrl(url).fileName();
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot < 0)
        return QString();
    const QString suffix = name.mid(dot + 1);
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9]{1,8}$"));
    return plain.match(suffix).hasMatch() ? QStringLiteral(".") + suffix : QString();
}

QString sniffedSuffix(const QByteArray &bytes)
{
    if (bytes.startsWith("\x89PNG\r\n\x1a\n"))
        return QStringLiteral(".png");
    if (bytes.startsWith("\xff\xd8\xff"))
        return QStringLiteral(".jpg");
    if (bytes.startsWith("GIF87a") || bytes.startsWith("GIF89a"))
        return QStringLiteral(".gif");
    // RIFF containers hold other formats too, so the type at offset 8 decides; with fewer than 12
    // bytes mid() comes back short and does not match.
    if (bytes.startsWith("RIFF") && bytes.mid(8, 4) == "WEBP")
        return QStringLiteral(".webp");
    if (bytes.startsWith("BM"))
        return QStringLiteral(".bmp");
    return QString();
}

bool renameNew(QFile &temporary, const QString &target)
{
    return !QFileInfo::exists(target) && temporary.rename(target);
}

} // namespace

QString suffixFor(const QString &url, const QByteArray &bytes)
{
    const QString suffix = urlSuffix(url);
    return suffix.isEmpty() ? sniffedSuffix(bytes) : suffix;
}

QString contentName(const QByteArray &bytes, const QString &url)
{
    return md5Hex(bytes) + suffixFor(url, bytes);
}

// Needs no bytes, so the name can be known before anything is fetched; the sniffed suffix is
// therefore not used here.
QString addressName(const QString &url)
{
    return md5Hex(url.toUtf8()) + urlSuffix(url);
}

QString safeComponent(const QString &name)
{
    const bool plain = !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..")
                       && !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\'))
                       && !name.contains(QChar(0));
    return plain ? name : md5Hex(name.toUtf8());
}

QString write(const QString &path, const QByteArray &bytes, Existing existing)
{
    QFile temporary(path + QStringLiteral(".tmp"));
    if (!temporary.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        writeLog(QStringLiteral("cannot open the download file ") + temporary.fileName());
        return QString();
    }
    // Writes are buffered, so a full disk may show only at the flush.
    const bool written = temporary.write(bytes) == bytes.size() && temporary.flush();
    temporary.close();
    if (!written) {
        writeLog(QStringLiteral("cannot write the download file ") + temporary.fileName());
        temporary.remove();
        return QString();
    }
    if (renameNew(temporary, path))
        return path;
    // A folder of that name does not count as the kept file and ends in the failure below.
    if (QFileInfo(path).isFile() && existing == Existing::Keep) {
        temporary.remove();
        return path;
    }
    if (existing == Existing::NewName && QFileInfo::exists(path)) {
        const QFileInfo info(path);
        const QString suffix = info.suffix().isEmpty() ? QString()
                                                                : QStringLiteral(".") + info.suffix();
        // The number goes before the last suffix: "a.tar.gz" is cut into "a.tar" and ".gz" and
        // first tried as "a.tar (1).gz".
        const QString stem = path.left(path.size() - suffix.size());
        for (int n = 1; n < 1000; ++n) {
            const QString candidate = QStringLiteral("%1 (%2)%3").arg(stem).arg(n).arg(suffix);
            if (renameNew(temporary, candidate))
                return candidate;
        }
    }
    writeLog(QStringLiteral("cannot rename the download file to ") + path);
    temporary.remove();
    return QString();
}

} // namespace resultfile

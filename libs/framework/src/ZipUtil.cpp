/*
 * Lists and unpacks zip archives through QuaZip, treating the names inside as input that may point
 * anywhere. Listing and extraction both walk the archive's directory and read each header raw;
 * extraction then turns the name into a relative path, refuses what would leave the destination,
 * and hands the rest to an Extractor that makes folders and writes files. Header and content are
 * both read from the zip's current entry, so it must not move between the two. A refused entry
 * makes the result false without ending the run.
 */
#include "framework/ZipUtil.h"

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <quazip/unzip.h>

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QSet>
#include <QTextCodec>

#include <algorithm>
#include <cstring>

namespace {

constexpr quint32 kFileTypeMask = 0170000;
constexpr quint32 kSymbolicLink = 0120000;

struct EntryInfo
{
    QString name;
    bool hasNul = false;
    bool isSymbolicLink = false;
};

// Names flagged as UTF-8 and names that happen to be valid UTF-8 are read as
// such; anything else byte for byte, so a name never depends on the locale.
QString decodeName(const QByteArray &raw, bool utf8Flag)
{
    if (utf8Flag)
        return QString::fromUtf8(raw.constData(), raw.size());
    QTextCodec::ConverterState state;
    const QString text = QTextCodec::codecForMib(106)->toUnicode(raw.constData(), raw.size(), &state);
    return state.invalidChars == 0 ? text : QString::fromLatin1(raw.constData(), raw.size());
}

// Reads the current entry's header directly: QuaZip's own name decoding stops
// at a NUL, which would hide a name built to be cut short.
bool readCurrentEntry(QuaZip &zip, EntryInfo &entry)
{
    unz_file_info64 info;
    if (unzGetCurrentFileInfo64(zip.getUnzFile(), &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK)
        return false;
    // The first call only tells the name's length; the second fills a buffer of exactly that size,
    // so no terminator is relied on and a NUL inside the name survives to be found below.
    QByteArray raw(int(info.size_filename), '\0');
    if (unzGetCurrentFileInfo64(zip.getUnzFile(), nullptr, raw.data(), uLong(raw.size()), nullptr, 0, nullptr, 0)
        != UNZ_OK)
        return false;
    entry.hasNul = std::memchr(raw.constData(), 0, size_t(raw.size())) != nullptr;
    entry.name = decodeName(raw, (info.flag & UNZ_ENCODING_UTF8) != 0);
    // The Unix mode sits in the upper 16 bits of the external attributes, and its top bits give
    // the file type: a link with mode 0120777 masks to 0120000, a plain file with 0100644 to
    // 0100000.
    entry.isSymbolicLink = ((quint32(info.external_fa) >> 16) & kFileTypeMask) == kSymbolicLink;
    return true;
}

bool isDriveLetter(const QString &part)
{
    return part.size() >= 2 && part.at(1) == QLatin1Char(':') && part.at(0).unicode() < 128 && part.at(0).isLetter();
}

QString safeRelativePath(const EntryInfo &entry)
{
    return entry.hasNul ? QString() : zipSafeRelativePath(entry.name);
}

bool isInside(const QString &path, const QString &folder)
{
    // The added slash keeps siblings out: "/out2/a" starts with "/out" but not with "/out/".
    return path == folder || path.startsWith(folder + QLatin1Char('/'));
}

class Extractor
{
public:
    Extractor(const QString &destDir, QStringList *extracted) : m_extracted(extracted)
    {
        m_dest = QDir::cleanPath(QDir(destDir).absolutePath());
        m_ready = QDir().mkpath(m_dest);
    }

    bool isReady() const { return m_ready; }

    // Creates the folders of `relative` one level at a time. A link already
    // present inside the destination is never entered: it could lead anywhere.
    bool makeFolder(const QString &relative)
    {
        QString current = m_dest;
        for (const QString &part : relative.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
            // QFileInfo("a.txt").path() is ".", so a file at the top level needs no folder and the
            // call succeeds without creating one.
            if (part == QLatin1String("."))
                continue;
            current += QLatin1Char('/') + part;
            const QFileInfo info(current);
            if (info.isSymLink())
                return false;
            if (info.exists()) {
                if (!info.isDir())
                    return false;
                continue;
            }
            // Another extraction may create the same folder at the same moment.
            if (!QDir().mkdir(current) && !QFileInfo(current).isDir())
                return false;
        }
        return true;
    }

    // Writes the zip's current entry to `relative`, replacing what is there.
    bool writeCurrent(QuaZip &zip, const QString &relative)
    {
        const QString target = QDir::cleanPath(m_dest + QLatin1Char('/') + relative);
        if (!isInside(target, m_dest) || !makeFolder(QFileInfo(relative).path()))
            return false;
        const QFileInfo info(target);
        // isDir follows links, so the link test has to come first; a link to a folder is removed
        // as a link and not refused as a folder.
        if (info.isSymLink()) {
            // A link already in the folder would redirect the write elsewhere.
            if (!QFile::remove(target))
                return false;
        } else if (info.isDir()) {
            return false;
        }

        QuaZipFile source(&zip);
        if (!source.open(QIODevice::ReadOnly))
            return false;
        // QSaveFile writes to a temporary file and renames it on commit, so an entry that fails
        // midway or on its CRC leaves an earlier file at the target as it was.
        QSaveFile out(target);
        if (!out.open(QIODevice::WriteOnly)) {
            source.close();
            return false;
        }
        bool ok = true;
        char buffer[64 * 1024];
        for (;;) {
            const qint64 n = source.read(buffer, sizeof(buffer));
            if (n < 0) {
                ok = false;
                break;
            }
            if (n == 0)
                break;
            if (out.write(buffer, n) != n) {
                ok = false;
                break;
            }
        }
        source.close(); // checks the CRC
        ok = ok && source.getZipError() == UNZ_OK;
        if (!ok) {
            out.cancelWriting();
            return false;
        }
        if (!out.commit())
            return false;
        if (m_extracted)
            m_extracted->append(relative);
        return true;
    }

private:
    QString m_dest;
    bool m_ready = false;
    QStringList *m_extracted;
};

} // namespace

// An empty result means refusal. "a/./b//c.txt" becomes "a/b/c.txt" and "dir/" becomes "dir",
// while "a/../b" is refused outright even though it would stay inside, and "./" is refused because
// it cleans to ".".
QString zipSafeRelativePath(const QString &name)
{
    if (name.isEmpty() || name.contains(QChar(0)) || name.contains(QLatin1Char('\\'))
        || name.startsWith(QLatin1Char('/')))
        return QString();
    const QStringList parts = name.split(QLatin1Char('/'));
    for (const QString &part : parts) {
        if (part == QLatin1String("..") || isDriveLetter(part))
            return QString();
    }
    const QString cleaned = QDir::cleanPath(name);
    if (cleaned.isEmpty() || cleaned == QLatin1String(".") || cleaned.startsWith(QLatin1String("../"))
        || cleaned.startsWith(QLatin1Char('/')))
        return QString();
    return cleaned;
}

bool zipGetFileList(QStringList &entries, const QString &archivePath)
{
    entries.clear();
    QuaZip zip(archivePath);
    if (!zip.open(QuaZip::mdUnzip))
        return false;
    if (zip.getEntriesCount() == 0)
        return true;
    QStringList names;
    for (bool more = zip.goToFirstFile(); more; more = zip.goToNextFile()) {
        EntryInfo entry;
        if (!readCurrentEntry(zip, entry))
            return false;
        names.append(entry.name);
    }
    // goToNextFile answers false at the end and on failure alike; the error code tells them apart.
    // The list is handed over after this test, so a failed call leaves `entries` empty.
    if (zip.getZipError() != UNZ_OK)
        return false;
    entries = names;
    return true;
}

bool zipGetFileList(const QString &archivePath, QStringList &entries)
{
    return zipGetFileList(entries, archivePath);
}

// An empty map asks for the whole archive; otherwise the keys whose value is true are taken, so a
// map of nothing but false values extracts nothing and can still succeed. Keys must equal the
// decoded entry names, case included. `extracted` may be null and is appended to, not cleared.
bool zipExtractFile(const QString &destDir, const QString &archivePath, const QMap<QString, bool> &entries,
                    QStringList *extracted)
{
    if (destDir.isEmpty())
        return false;
    QuaZip zip(archivePath);
    if (!zip.open(QuaZip::mdUnzip))
        return false;
    Extractor extractor(destDir, extracted);
    if (!extractor.isReady())
        return false;
    if (zip.getEntriesCount() == 0)
        return entries.isEmpty() || !std::any_of(entries.cbegin(), entries.cend(), [](bool w) { return w; });

    QSet<QString> wanted;
    for (auto it = entries.cbegin(); it != entries.cend(); ++it) {
        if (it.value())
            wanted.insert(it.key());
    }
    const bool whole = entries.isEmpty();
    bool ok = true;
    QSet<QString> done;

    for (bool more = zip.goToFirstFile(); more; more = zip.goToNextFile()) {
        EntryInfo entry;
        if (!readCurrentEntry(zip, entry)) {
            ok = false;
            break;
        }
        // Of duplicate names the first is taken in a selective run; in a whole run each is written
        // and the later replaces the earlier.
        if (!whole && (!wanted.contains(entry.name) || done.contains(entry.name)))
            continue;
        done.insert(entry.name);

        const QString relative = safeRelativePath(entry);
        if (relative.isEmpty() || entry.isSymbolicLink) {
            ok = false;
            continue;
        }
        const bool isFolder = entry.name.endsWith(QLatin1Char('/'));
        if (whole) {
            // The call stands left of `ok`, so an earlier failure does not short-circuit it and
            // the remaining entries are still unpacked.
            ok = (isFolder ? extractor.makeFolder(relative) : extractor.writeCurrent(zip, relative)) && ok;
        } else {
            // Named entries land flat in the folder, under their own base name.
            ok = !isFolder && extractor.writeCurrent(zip, QFileInfo(relative).fileName()) && ok;
        }
    }
    if (zip.getZipError() != UNZ_OK)
        ok = false;
    if (!whole && done.size() != wanted.size())
        ok = false;
    return ok;
}

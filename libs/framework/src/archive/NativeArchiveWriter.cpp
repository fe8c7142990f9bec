#include "NativeArchiveWriter.h"

#include "ArchiveEntryIO.h"
#include "ArchiveEntryNames.h"
#include "ArchiveImage.h"
#include "MainStreamCodec.h"
#include "ResourceKey.h"

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <quazip/quazipnewinfo.h>

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::atomic<qint64> s_failAfterBytes{-1};

// Archives past this size need zip64 records.
constexpr qint64 kZip64Threshold = qint64(0xF0000000);

// The part file, counting what goes to disk so a test can make it fail.
//
// A write that fails is remembered, not handed to the zip library: the library
// keeps an entry's directory record for good when the entry's header cannot be
// written (it is freed only by closing an entry that opened), so every later
// write is dropped and reported as done, the library closes its entries and the
// archive as usual, and the writer asks failed() after each entry.
class PartFile : public QFile
{
public:
    PartFile() : m_failAfter(s_failAfterBytes.load()) {}

    bool failed() const { return !m_failure.isEmpty(); }
    QString failure() const { return m_failure; }

protected:
    qint64 writeData(const char *data, qint64 len) override
    {
        if (failed())
            return len;
        if (m_failAfter >= 0 && m_written + len > m_failAfter) {
            m_failure = QStringLiteral("write failure injected for a test");
            return len;
        }
        const qint64 written = QFile::writeData(data, len);
        if (written != len) {
            m_failure = errorString();
            if (m_failure.isEmpty())
                m_failure = QStringLiteral("short write");
            return len;
        }
        m_written += len;
        return len;
    }

private:
    const qint64 m_failAfter;
    qint64 m_written = 0;
    QString m_failure;
};

// A name beside `path` for its part file, unlikely to be taken.
QString partFileName(const QString &path)
{
    return path + QStringLiteral(".%1.part").arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
}

// Makes `part` write to `fd`, with `mode` kept exactly (the process's umask
// narrowed it at creation) when a document is replaced. Closes `fd` on failure.
bool adoptPartFile(int fd, bool replacing, mode_t mode, PartFile &part, QString &why)
{
    if (replacing && ::fchmod(fd, mode) != 0) {
        why = QString::fromLocal8Bit(std::strerror(errno));
        ::close(fd);
        return false;
    }
    if (!part.open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle)) {
        why = part.errorString();
        ::close(fd);
        return false;
    }
    return true;
}

// Creates the part file for `path` with the permissions of the document it
// replaces (a private document stays private), never through a link and never
// over a file that is there. Where the file system allows, the part file has
// no name while it is written (`name` empty): a save killed half-way leaves
// nothing behind, and linkPartFile names it once it is complete. Elsewhere it
// is created beside `path` under a name of its own, answered in `name`.
bool createPartFile(const QString &path, PartFile &part, QString &name, QString &why)
{
    name.clear();
    const QByteArray target = QFile::encodeName(path);
    struct stat old = {};
    const bool replacing = ::stat(target.constData(), &old) == 0 && S_ISREG(old.st_mode);
    const mode_t mode = replacing ? (old.st_mode & 07777) : 0666;
#ifdef O_TMPFILE
    // Naming it later goes through /proc; without it the part file is named from the start.
    if (::access("/proc/self/fd", X_OK) == 0) {
        const QByteArray folder = QFile::encodeName(QFileInfo(path).absolutePath());
        const int fd = ::open(folder.constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
        if (fd >= 0)
            return adoptPartFile(fd, replacing, mode, part, why);
        // A file system without unnamed files answers one of these; any other error is the save's.
        if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) {
            why = QString::fromLocal8Bit(std::strerror(errno));
            return false;
        }
    }
#endif
    for (int attempt = 0; attempt < 16; ++attempt) {
        const QString candidate = partFileName(path);
        const QByteArray encoded = QFile::encodeName(candidate);
        const int fd = ::open(encoded.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            why = QString::fromLocal8Bit(std::strerror(errno));
            return false;
        }
        if (!adoptPartFile(fd, replacing, mode, part, why)) {
            ::unlink(encoded.constData());
            return false;
        }
        part.setFileName(candidate);
        name = candidate;
        return true;
    }
    why = QStringLiteral("no free name for the part file");
    return false;
}

// Names the complete, unnamed part file open as `fd` beside `path` under a
// name of its own (a link never replaces a file or link that is there).
QString linkPartFile(const QString &path, int fd, QString &why)
{
    const QByteArray open = "/proc/self/fd/" + QByteArray::number(fd);
    for (int attempt = 0; attempt < 16; ++attempt) {
        const QString candidate = partFileName(path);
        if (::linkat(AT_FDCWD, open.constData(), AT_FDCWD, QFile::encodeName(candidate).constData(),
                     AT_SYMLINK_FOLLOW)
            == 0)
            return candidate;
        if (errno != EEXIST) {
            why = QString::fromLocal8Bit(std::strerror(errno));
            return QString();
        }
    }
    why = QStringLiteral("no free name for the part file");
    return QString();
}

class Writer
{
public:
    Writer(const QString &path, const ArchiveProgress &progress, const PartFile &part)
        : m_path(path), m_progress(progress), m_part(part)
    {
    }

    ArchiveError fail(ArchiveError error, const QString &why) const
    {
        qCWarning(lcArchive).noquote() << m_path << ": not saved:" << why;
        return error;
    }

    bool add(QuaZip &zip, const QString &name, const QByteArray &bytes, bool compress)
    {
        QuaZipFile file(&zip);
        QuaZipNewInfo info(name);
        info.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
        if (!file.open(QIODevice::WriteOnly, info, nullptr, 0, compress ? Z_DEFLATED : 0,
                       compress ? Z_DEFAULT_COMPRESSION : 0))
            return false;
        const bool written = file.write(bytes) == bytes.size();
        file.close();
        if (!written || file.getZipError() != ZIP_OK || m_part.failed())
            return false;
        m_written.append(name);
        return true;
    }

    bool report(int percent) const { return !m_progress || m_progress(percent); }

    const QStringList &written() const { return m_written; }
    void noteCopied(const QString &name) { m_written.append(name); }
    bool partFailed() const { return m_part.failed(); }

private:
    QString m_path;
    ArchiveProgress m_progress;
    const PartFile &m_part;
    QStringList m_written;
};

QByteArray jpegEntry(const QImage &image, int side)
{
    return CArchiveImage::jpeg(CArchiveImage::fitted(image, side), CNativeArchiveWriter::kJpegQuality);
}

qint64 estimatedSize(const CNativeArchiveContent &content, const QStringList &keys, const QByteArray &main)
{
    qint64 total = main.size();
    if (content.resources) {
        for (const QString &key : keys)
            total += qMax<qint64>(0, content.resources->pngSize(key));
    }
    return total;
}

// Reopens the part file and checks that it lists exactly what was written and
// that its description and document stream read back.
bool verify(const QString &partPath, const QStringList &expected, const QByteArray &main)
{
    QuaZip zip(partPath);
    if (!zip.open(QuaZip::mdUnzip) || zip.getFileNameList() != expected)
        return false;
    QByteArray bytes;
    bool found = false;
    if (CArchiveEntryIO::readEntry(zip, ArchiveEntry::kFormat, 1 << 20, bytes, &found, partPath) != ArchiveError::None
        || !found)
        return false;
    CArchiveFormatInfo info;
    if (CArchiveFormatInfo::fromJson(bytes, info, partPath) != ArchiveError::None)
        return false;
    if (CArchiveEntryIO::readEntry(zip, ArchiveEntry::kMain, main.size(), bytes, &found, partPath) != ArchiveError::None
        || !found || bytes != main)
        return false;
    zip.close();
    return zip.getZipError() == UNZ_OK;
}

ArchiveError writeEntries(Writer &writer, QuaZip &zip, const CNativeArchiveContent &content,
                          const QStringList &keys, const QByteArray &main)
{
    if (!writer.add(zip, ArchiveEntry::kFormat, content.info.toJson(), true)
        || !writer.add(zip, ArchiveEntry::kMain, main, true))
        return writer.fail(ArchiveError::WriteFailed, QStringLiteral("document stream not written"));
    if (!writer.report(20))
        return ArchiveError::Cancelled;

    // Pictures are stored as they are: deflate gains nothing on JPEG and PNG.
    if (!content.previewFile.isEmpty() || !content.preview.isNull()) {
        const QByteArray jpeg = !content.previewFile.isEmpty()
            ? content.previewFile
            : jpegEntry(content.preview, CNativeArchiveWriter::kPreviewSide);
        if (jpeg.isEmpty() || !writer.add(zip, ArchiveEntry::kPreview, jpeg, false))
            return writer.fail(ArchiveError::WriteFailed, QStringLiteral("preview not written"));
    }
    const int thumbnails = qMax(content.thumbnails.size(), content.thumbnailFiles.size());
    for (int i = 0; i < thumbnails; ++i) {
        const QImage thumbnail = content.thumbnails.value(i);
        const QByteArray file = content.thumbnailFiles.value(i);
        if (thumbnail.isNull() && file.isEmpty())
            continue;
        const QByteArray jpeg = !file.isEmpty() ? file : jpegEntry(thumbnail, CNativeArchiveWriter::kThumbnailSide);
        if (jpeg.isEmpty() || !writer.add(zip, ArchiveEntry::thumbnail(i + 1), jpeg, false))
            return writer.fail(ArchiveError::WriteFailed, QStringLiteral("thumbnail %1 not written").arg(i + 1));
    }
    if (!content.originalThumbnail.isNull()
        && !writer.add(zip, ArchiveEntry::kOriginalThumbnail, CArchiveImage::png(content.originalThumbnail), false))
        return writer.fail(ArchiveError::WriteFailed, QStringLiteral("original thumbnail not written"));
    if (!writer.report(40))
        return ArchiveError::Cancelled;

    QSet<QString> named;
    bool namedKnown = false;
    for (int i = 0; i < keys.size(); ++i) {
        const QByteArray png = content.resources->png(keys.at(i));
        if (png.isEmpty()) {
            if (!namedKnown) {
                named = namedResourceKeys(main, QSet<QString>(keys.cbegin(), keys.cend()));
                namedKnown = true;
            }
            // A resource the document names would be lost: refuse the save. One
            // that nothing names is left out.
            if (named.contains(keys.at(i)))
                return writer.fail(ArchiveError::WriteFailed,
                                   QStringLiteral("resource %1 cannot be read").arg(keys.at(i)));
            qCInfo(lcArchive).noquote() << "resource" << keys.at(i)
                                        << "cannot be read and nothing in the document names it; not saved";
            continue;
        }
        if (!writer.add(zip, ArchiveEntry::resource(keys.at(i)), png, false))
            return writer.fail(ArchiveError::WriteFailed, QStringLiteral("resource %1 not written").arg(keys.at(i)));
        if (!writer.report(40 + 40 * (i + 1) / keys.size()))
            return ArchiveError::Cancelled;
    }
    if (!content.iccProfile.isEmpty() && !writer.add(zip, ArchiveEntry::kIccProfile, content.iccProfile, true))
        return writer.fail(ArchiveError::WriteFailed, QStringLiteral("colour profile not written"));

    const CArchivePassThrough &kept = content.passThrough;
    if (!kept.entries.isEmpty()) {
        QuaZip source(kept.archivePath);
        if (!source.open(QuaZip::mdUnzip))
            return writer.fail(ArchiveError::WriteFailed, QStringLiteral("kept entries cannot be read"));
        for (const QString &name : kept.entries) {
            if (writer.written().contains(name))
                continue;
            if (!CArchiveEntryIO::copyRaw(source, name, zip) || writer.partFailed())
                return writer.fail(ArchiveError::WriteFailed, QStringLiteral("kept entry %1 not copied").arg(name));
            writer.noteCopied(name);
        }
    }
    return writer.report(90) ? ArchiveError::None : ArchiveError::Cancelled;
}

} // namespace

void CNativeArchiveWriter::setWriteFailureAfterBytes(qint64 bytes)
{
    s_failAfterBytes.store(bytes);
}

ArchiveError CNativeArchiveWriter::write(const QString &path, const CNativeArchiveContent &content,
                                         const ArchiveProgress &progress)
{
    PartFile part;
    Writer writer(path, progress, part);
    if (path.isEmpty())
        return writer.fail(ArchiveError::WriteFailed, QStringLiteral("no path"));
    const QByteArray main = CMainStreamCodec::encode(content.data);
    // The store keeps every picture added while the document was open (undo
    // may bring one back); the file takes only those the document names.
    QStringList keys;
    if (content.resources) {
        const QStringList stored = content.resources->keys();
        const QSet<QString> named = namedResourceKeys(main, QSet<QString>(stored.cbegin(), stored.cend()));
        for (const QString &key : stored) {
            if (named.contains(key))
                keys.append(key);
            else
                qCInfo(lcArchive).noquote() << "resource" << key << "is named by nothing in the document; not saved";
        }
    }

    QString why;
    QString partPath;
    if (!createPartFile(path, part, partPath, why))
        return writer.fail(ArchiveError::WriteFailed, why);

    ArchiveError error = ArchiveError::None;
    {
        QuaZip zip(&part);
        zip.setAutoClose(false);
        zip.setUtf8Enabled(true);
        zip.setZip64Enabled(estimatedSize(content, keys, main) > kZip64Threshold);
        if (!zip.open(QuaZip::mdCreate)) {
            error = writer.fail(ArchiveError::WriteFailed, QStringLiteral("archive not created"));
        } else {
            error = writeEntries(writer, zip, content, keys, main);
            zip.close();
            if (error == ArchiveError::None && zip.getZipError() != ZIP_OK)
                error = writer.fail(ArchiveError::WriteFailed, QStringLiteral("archive not closed"));
        }
    }
    if (error == ArchiveError::None && (!part.flush() || part.failed() || ::fsync(part.handle()) != 0))
        error = writer.fail(ArchiveError::WriteFailed, part.failed() ? part.failure() : part.errorString());
    if (error == ArchiveError::None && partPath.isEmpty()) {
        partPath = linkPartFile(path, part.handle(), why);
        if (partPath.isEmpty())
            error = writer.fail(ArchiveError::WriteFailed, why);
    }
    part.close();
    if (error == ArchiveError::None && (part.failed() || part.error() != QFile::NoError))
        error = writer.fail(ArchiveError::WriteFailed, part.failed() ? part.failure() : part.errorString());
    if (error == ArchiveError::None && !verify(partPath, writer.written(), main))
        error = writer.fail(ArchiveError::VerifyFailed, QStringLiteral("the written archive does not read back"));
    if (error == ArchiveError::None && std::rename(QFile::encodeName(partPath).constData(),
                                                   QFile::encodeName(path).constData()) != 0)
        error = writer.fail(ArchiveError::WriteFailed, QStringLiteral("cannot replace the target"));
    if (error != ArchiveError::None) {
        if (!partPath.isEmpty())
            QFile::remove(partPath);
        return error;
    }
    writer.report(100);
    return ArchiveError::None;
}

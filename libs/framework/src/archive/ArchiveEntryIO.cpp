/*
 * Loads single archive entries into memory under a size bound, from an open zip or a plain file,
 * and carries entries from one zip to another still compressed. The readers empty `out` first,
 * fill it only on success, and report absence through `found` instead of an error. Work on a zip
 * moves its current entry, so no other entry of the same handle may be in use for reading
 * meanwhile.
 */
#include "ArchiveEntryIO.h"

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <quazip/quazipfileinfo.h>
#include <quazip/quazipnewinfo.h>

#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace {

constexpr qint64 kBlock = 256 * 1024;
constexpr qint64 kFirstBlock = 16 * 1024;

} // namespace

ArchiveError CArchiveEntryIO::readEntry(QuaZip &zip, const QString &name, qint64 limit, QByteArray &out, bool *found,
                                        const QString &source)
{
    out.clear();
    *found = zip.setCurrentFile(name, QuaZip::csSensitive);
    if (!*found)
        return ArchiveError::None;
    QuaZipFile file(&zip);
    if (!file.open(QIODevice::ReadOnly)) {
        qCWarning(lcArchive).noquote() << source << ": entry" << name << "cannot be opened";
        return ArchiveError::NotZip;
    }
    const qint64 declared = file.usize();
    if (declared > limit) {
        qCWarning(lcArchive).noquote() << source << ": entry" << name << "holds" << declared
                                       << "bytes, more than" << limit;
        return ArchiveError::EntryTooLarge;
    }
    // The declared size is only a hint: the data itself may run longer, or
    // stop short of a size a damaged directory claims. It sizes the first read
    // (up to a small block); each further read is twice the last, up to kBlock.
    QByteArray bytes;
    qint64 chunk = qBound<qint64>(1, declared + 1, kFirstBlock);
    for (;;) {
        const qint64 room = limit - bytes.size();
        // One byte beyond the room is asked for, so an entry exactly at the limit ends with an
        // empty read while a longer one shows itself. With a limit of 20000 and 16384 bytes held,
        // room is 3616 and at most 3617 are read; if all arrive, 20001 exceeds the limit.
        const qint64 want = qMin(chunk, room + 1);
        const int at = bytes.size();
        bytes.resize(at + int(want));
        const qint64 got = file.read(bytes.data() + at, want);
        bytes.resize(at + int(qMax<qint64>(got, 0)));
        if (got <= 0)
            break;
        if (bytes.size() > limit) {
            qCWarning(lcArchive).noquote() << source << ": entry" << name << "runs past" << limit << "bytes";
            return ArchiveError::EntryTooLarge;
        }
        chunk = qMin(chunk * 2, kBlock);
    }
    file.close();
    // Closing compares the CRC, so the error code is asked afterwards and `out` is filled last.
    if (file.getZipError() != UNZ_OK) {
        qCWarning(lcArchive).noquote() << source << ": entry" << name << "is damaged, error"
                                       << file.getZipError();
        return ArchiveError::NotZip;
    }
    out = bytes;
    return ArchiveError::None;
}

ArchiveError CArchiveEntryIO::readFile(const QString &path, qint64 limit, QByteArray &out, bool *found)
{
    out.clear();
    const QFileInfo info(path);
    *found = info.isFile();
    if (!*found)
        return ArchiveError::None;
    if (info.size() > limit) {
        qCWarning(lcArchive).noquote() << path << ": holds" << info.size() << "bytes, more than" << limit;
        return ArchiveError::EntryTooLarge;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        qCWarning(lcArchive).noquote() << path << ": cannot be read:" << file.errorString();
        return ArchiveError::NotZip;
    }
    // By the file's own size (read(n) reserves all n bytes first); one byte
    // more tells a file that grew since.
    const QByteArray bytes = file.read(std::min(file.size(), limit) + 1);
    // Take a file of 1000 bytes under a limit of 1000: 1001 are requested, and getting them all
    // means it has grown.
    if (bytes.size() > limit) {
        qCWarning(lcArchive).noquote() << path << ": grew past" << limit << "bytes while read";
        return ArchiveError::EntryTooLarge;
    }
    out = bytes;
    return ArchiveError::None;
}

bool CArchiveEntryIO::copyRaw(QuaZip &from, const QString &name, QuaZip &to)
{
    if (!from.setCurrentFile(name, QuaZip::csSensitive))
        return false;
    QuaZipFileInfo64 info;
    if (!from.getCurrentFileInfo(&info) || (info.flags & 1)) // encrypted entries cannot be carried raw
        return false;
    QuaZipFile source(&from);
    int method = 0;
    int level = 0;
    if (!source.open(QIODevice::ReadOnly, &method, &level, true))
        return false;
    QuaZipNewInfo newInfo(info);
    // In raw mode the writer sees compressed bytes alone and cannot work out size or CRC, so both
    // are passed on from the source header; method and level come from opening the source.
    newInfo.uncompressedSize = ulong(info.uncompressedSize);
    QuaZipFile target(&to);
    if (!target.open(QIODevice::WriteOnly, newInfo, nullptr, info.crc, method, level, true)) {
        source.close();
        return false;
    }
    bool ok = true;
    for (;;) {
        const QByteArray block = source.read(kBlock);
        if (block.isEmpty())
            break;
        if (target.write(block) != block.size()) {
            ok = false;
            break;
        }
    }
    source.close();
    target.close();
    // An empty block ends the loop at the end of the data and on a read error alike, so both error
    // codes are asked, after the closes. On false, `to` may already hold a begun entry.
    return ok && target.getZipError() == ZIP_OK && source.getZipError() == UNZ_OK;
}

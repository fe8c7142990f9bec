/*
 * Loads a native archive, either a zip or its unpacked folder, into a CNativeArchiveContent.
 * read() tells the forms apart, checks format.json and leaves the rest to one Reader per load,
 * which holds the path for log lines, the progress callback, the temporary folder and the sum of
 * claimed bytes. The document stream is decoded before the resources, because only those it names
 * are unpacked or read in place. Declared sizes are checked before anything is unpacked, and
 * picture headers before pictures are decoded. The result is built in a local copy and handed over
 * at the end, so a load that fails on the way leaves the caller's content empty.
 */
#include "NativeArchiveReader.h"

#include "ArchiveEntryIO.h"
#include "ArchiveEntryNames.h"
#include "ArchiveImage.h"
#include "MainStreamCodec.h"
#include "ResourceKey.h"
#include "StoredEntries.h"

#include "framework/BoundedStream.h"
#include "framework/ZipUtil.h"

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <quazip/unzip.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>

#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr qint64 kMaxIccBytes = qint64(64) << 20;
// A local header before its name: signature, versions, flags, method, time, CRC, sizes, lengths.
constexpr quint64 kLocalHeaderSize = 30;
// File type bits of a Unix mode, which a zip keeps in the upper 16 bits of an entry's external
// attributes.
constexpr quint32 kFileTypeMask = 0170000;
constexpr quint32 kSymbolicLink = 0120000;
// Number of dropped resource names written out in the log line; an ellipsis stands for the rest.
constexpr int kListedDrops = 5;
// A page thumbnail or the preview kept from the file; larger ones are left behind.
constexpr qint64 kMaxKeptJpegBytes = qint64(4) << 20;
// Archives up to this size are read from memory (see CNativeArchiveReader::read).
constexpr qint64 kMaxInMemoryBytes = qint64(64) << 20;

// What the central directory says of one entry.
struct EntryFacts
{
    QString name;
    quint64 offset = 0;     // of its local header
    quint64 extent = 0;     // local header, name and compressed data
    // Together with size and crc this makes the CStoredEntries::Entry through which a stored
    // resource is read in place.
    quint64 dataStart = 0;  // of the compressed data
    quint64 compressedSize = 0;
    quint64 size = 0;       // uncompressed, as declared
    quint32 crc = 0;
    int method = 0;         // 0: stored
    bool link = false;
};

const QString kResourcePrefix = QStringLiteral("res/");
const QString kResourceSuffix = QStringLiteral(".png");

// The key of a "res/<key>.png" entry name; "" for any other name.
QString resourceKeyOf(const QString &name)
{
    if (!name.startsWith(kResourcePrefix) || !name.endsWith(kResourceSuffix))
        return QString();
    // For "res/ab12.png", 12 characters long, this is mid(4, 12 - 4 - 4), "ab12". The prefix ends
    // in a slash and the suffix starts with a dot, so the two cannot overlap and the length is
    // never negative; "res/.png" gives an empty key.
    const QString key = name.mid(kResourcePrefix.size(), name.size() - kResourcePrefix.size() - kResourceSuffix.size());
    return isResourceKey(key) ? key : QString();
}

// State and steps of a single load. In the zip path makeFolder() must have succeeded before
// unpackResource() or keepForeignEntries() runs, as both build their paths from m_folder, which is
// null until then.
class Reader
{
public:
    Reader(const QString &path, const ArchiveProgress &progress) : m_path(path), m_progress(progress) {}

    // Logs the reason with the path and hands the error back, so that a caller can log and leave
    // in one return statement.
    ArchiveError fail(ArchiveError error, const QString &why) const
    {
        qCWarning(lcArchive).noquote() << m_path << ": not opened:" << why << "-" << archiveErrorName(error);
        return error;
    }

    // Without a callback the load goes on. When this answers false the caller has to return
    // Cancelled itself; nothing here remembers the request.
    bool report(int percent) const { return !m_progress || m_progress(percent); }

    // The load's own folder: "unpacked/res/" receives the resources, "kept.zip"
    // the entries of a newer writer.
    bool makeFolder()
    {
        // QTemporaryDir deletes its folder when the last shared pointer to it goes, so whatever
        // still needs the files after the load must hold one, as passThrough.holder does.
        m_folder.reset(new QTemporaryDir(QDir::tempPath() + QStringLiteral("/kestrova-load-XXXXXX")));
        return m_folder->isValid() && QDir().mkpath(resourceFolder());
    }
    QString unpacked() const { return m_folder->filePath(QStringLiteral("unpacked")); }
    QString resourceFolder() const { return unpacked() + QStringLiteral("/res"); }
    QSharedPointer<QTemporaryDir> folder() const { return m_folder; }

    // Every entry of the central directory; refuses names that could write
    // outside a folder, links, and entries whose bytes overlap.
    ArchiveError listEntries(QuaZip &zip, QList<EntryFacts> &entries)
    {
        // Works on the handle below QuaZip, which gives the raw attributes and the position of the
        // data. The walk moves the zip's current entry, so later steps select theirs by name
        // again.
        unzFile handle = zip.getUnzFile();
        int status = unzGoToFirstFile(handle);
        for (; status == UNZ_OK; status = unzGoToNextFile(handle)) {
            // Checked before the entry is read, so the list never grows past the limit.
            if (entries.size() >= CNativeArchiveReader::kMaxEntries)
                return fail(ArchiveError::UnsafeEntry, QStringLiteral("more than %1 entries")
                                                           .arg(CNativeArchiveReader::kMaxEntries));
            unz_file_info64 info;
            if (unzGetCurrentFileInfo64(handle, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK)
                return fail(ArchiveError::NotZip, QStringLiteral("damaged directory"));
            // The first call gave the length of the name, this buffer takes the name itself. A zip
            // stores that length in 16 bits, so the cast to int cannot overflow. No terminator is
            // counted on: the size is passed on explicitly.
            QByteArray raw(int(info.size_filename), '\0');
            if (unzGetCurrentFileInfo64(handle, nullptr, raw.data(), uLong(raw.size()), nullptr, 0, nullptr, 0)
                != UNZ_OK)
                return fail(ArchiveError::NotZip, QStringLiteral("damaged directory"));
            EntryFacts facts;
            // Decoded as UTF-8 like the codec read() sets on the zip, so that setCurrentFile()
            // finds the entry again by this name.
            facts.name = QString::fromUtf8(raw.constData(), raw.size());
            // Where the entry's data starts, from its local header (opened raw:
            // nothing is inflated).
            int method = 0;
            int level = 0;
            // The last argument asks for raw mode. Opening reads the local header, and only after
            // that is the position of the data known.
            if (unzOpenCurrentFile2(handle, &method, &level, 1) != UNZ_OK)
                return fail(ArchiveError::NotZip, QStringLiteral("entry %1 cannot be opened").arg(facts.name.left(200)));
            const quint64 dataStart = quint64(unzGetCurrentFileZStreamPos64(handle));
            unzCloseCurrentFile(handle);
            // Counted back from the data: with a 10 byte name and data at 1040, the offset is 1040
            // - 40 = 1000. With 500 compressed bytes the extent is 40 + 500 = 540, so the entry
            // ends at 1540. qMin keeps the unsigned subtraction from wrapping when the data starts
            // too near the front of the file.
            facts.offset = dataStart - qMin<quint64>(dataStart, kLocalHeaderSize + info.size_filename);
            facts.extent = dataStart - facts.offset + info.compressed_size;
            facts.dataStart = dataStart;
            facts.compressedSize = info.compressed_size;
            facts.size = info.uncompressed_size;
            facts.crc = quint32(info.crc);
            facts.method = method;
            // A link with mode 0120777 gives 0120000 under the mask; a regular file, 0100644,
            // gives 0100000.
            facts.link = ((quint32(info.external_fa) >> 16) & kFileTypeMask) == kSymbolicLink;
            // One refused name fails the whole archive, even if the entry would never be unpacked.
            // Names are cut to 200 characters for the log.
            if (zipSafeRelativePath(facts.name).isEmpty() || facts.link)
                return fail(ArchiveError::UnsafeEntry, QStringLiteral("entry %1 is unsafe").arg(facts.name.left(200)));
            entries.append(facts);
        }
        // The walk ends normally only with this status; any other one means the directory broke
        // off, and the entries found so far are not used.
        if (status != UNZ_END_OF_LIST_OF_FILE)
            return fail(ArchiveError::NotZip, QStringLiteral("damaged directory"));
        // Entries sharing bytes let a small file claim any size many times over.
        QList<const EntryFacts *> byOffset;
        // Pointers into `entries`, which must not change while the list is in use.
        for (const EntryFacts &facts : entries)
            byOffset.append(&facts);
        std::sort(byOffset.begin(), byOffset.end(),
                  [](const EntryFacts *a, const EntryFacts *b) { return a->offset < b->offset; });
        // Once sorted by offset, comparing neighbours is enough: if any two entries overlap, some
        // adjacent pair does too. An entry covering 1000 to 1540 allows the next one at 1540 but
        // not at 1539.
        for (int i = 1; i < byOffset.size(); ++i) {
            const EntryFacts *before = byOffset.at(i - 1);
            if (byOffset.at(i)->offset < before->offset + before->extent)
                return fail(ArchiveError::UnsafeEntry, QStringLiteral("entries %1 and %2 overlap")
                                                           .arg(before->name.left(200), byOffset.at(i)->name.left(200)));
        }
        return ArchiveError::None;
    }

    // A resource's declared size against the limits of one and of all together.
    ArchiveError claim(const EntryFacts &facts)
    {
        // Compared unsigned, before any cast: a declared size of 2^63 or more would turn negative
        // as qint64 and pass for a small one.
        if (facts.size > quint64(CNativeArchiveReader::kMaxResourceBytes))
            return fail(ArchiveError::EntryTooLarge, QStringLiteral("%1 claims %2 bytes").arg(facts.name).arg(facts.size));
        // Keeps m_claimed at or below kMaxUnpackedBytes. Resources read in place count as well,
        // since readZip() claims each one before choosing how to read it.
        if (m_claimed + qint64(facts.size) > CNativeArchiveReader::kMaxUnpackedBytes)
            return fail(ArchiveError::EntryTooLarge, QStringLiteral("the resources together exceed %1 bytes")
                                                         .arg(CNativeArchiveReader::kMaxUnpackedBytes));
        m_claimed += qint64(facts.size);
        return ArchiveError::None;
    }

    // Streams the resource entry `name` into the load's folder as `key`, its
    // real size checked against the declared (claimed) one before anything
    // past it is written.
    ArchiveError unpackResource(QuaZip &zip, const EntryFacts &facts, const QString &key)
    {
        // Expects that claim() has accepted the entry. The match is case sensitive, so names that
        // differ only in case remain separate entries.
        if (!zip.setCurrentFile(facts.name, QuaZip::csSensitive))
            return fail(ArchiveError::NotZip, QStringLiteral("%1 cannot be found again").arg(facts.name));
        QuaZipFile source(&zip);
        if (!source.open(QIODevice::ReadOnly))
            return fail(ArchiveError::NotZip, QStringLiteral("%1 cannot be opened").arg(facts.name));
        // The file is named by the checked key and not by the entry's own name, in the same
        // "res/<key>.png" layout that an unpacked archive has.
        QFile out(resourceFolder() + QLatin1Char('/') + key + kResourceSuffix);
        // NewOnly makes the open fail if the file exists, so one resource can never overwrite
        // another.
        if (!out.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            return fail(ArchiveError::UnsafeEntry, QStringLiteral("%1 cannot be unpacked").arg(facts.name));
        const qint64 allowed = qint64(facts.size);
        qint64 written = 0;
        // A block, or less for a small picture (one past its size shows a longer one).
        QByteArray block(int(qMin<qint64>(256 * 1024, allowed + 1)), Qt::Uninitialized);
        for (;;) {
            const qint64 n = source.read(block.data(), block.size());
            if (n < 0)
                return fail(ArchiveError::NotZip, QStringLiteral("%1 is damaged").arg(facts.name));
            if (n == 0)
                break;
            // Tested before the write, so the file never grows past the declared size. A declared
            // 300000 bytes arrive as 262144 and 37856 when reads fill the block; a longer entry
            // overshoots in a later read. One declared as 1000 is read with a block of 1001, whose
            // last byte gives a longer entry away.
            if (written + n > allowed)
                return fail(ArchiveError::EntryTooLarge, QStringLiteral("%1 runs past its declared size").arg(facts.name));
            if (out.write(block.constData(), n) != n)
                return fail(ArchiveError::UnsafeEntry, QStringLiteral("%1 cannot be unpacked: %2")
                                                           .arg(facts.name, out.errorString()));
            written += n;
        }
        source.close(); // checks the CRC
        // Has to follow close(), which sets the error. The second test catches an entry that ends
        // before its declared size.
        if (source.getZipError() != UNZ_OK || written != allowed)
            return fail(ArchiveError::NotZip, QStringLiteral("%1 is damaged").arg(facts.name));
        // QFile buffers writes, so a full disk may show only here. A file left incomplete by a
        // failure goes away with the load's folder.
        if (!out.flush())
            return fail(ArchiveError::UnsafeEntry, QStringLiteral("%1 cannot be unpacked").arg(facts.name));
        return ArchiveError::None;
    }

    // Pictures of the named resources, by their headers, must fit the budget
    // of one document together before any of them is decoded.
    ArchiveError checkPictureTotal(const CArchiveResourceStore &store, const QSet<QString> &keys) const
    {
        qint64 total = 0;
        // The keys are a set, so a picture used on several pages counts once.
        for (const QString &key : keys) {
            QSize size;
            bool isPng = false;
            store.header(key, size, isPng);
            const qint64 bytes = BoundedStream::pictureBytes(size);
            // A picture over its own limit fails alone, where it is used.
            if (bytes <= BoundedStream::kMaxPictureBytes)
                total += bytes;
        }
        if (total > BoundedStream::kMaxDocumentPictureBytes)
            return fail(ArchiveError::ImageTooLarge, QStringLiteral("its pictures together take %1 bytes, more than %2")
                                                         .arg(total).arg(BoundedStream::kMaxDocumentPictureBytes));
        return ArchiveError::None;
    }

    void logDropped(const QSet<QString> &dropped) const
    {
        if (dropped.isEmpty())
            return;
        // A set has no fixed order; sorting makes the line the same for each load of the same
        // file.
        QStringList names(dropped.cbegin(), dropped.cend());
        names.sort();
        // With 7 dropped this is 2, so five names and the ellipsis are logged; with 3 it is -2 and
        // no ellipsis follows.
        const int more = names.size() - kListedDrops;
        names = names.mid(0, kListedDrops);
        qCInfo(lcArchive).noquote() << m_path << ":" << dropped.size()
                                    << "resource(s) named by nothing in the document dropped:"
                                    << names.join(QStringLiteral(", ")) + (more > 0 ? QStringLiteral(", …") : QString());
    }

    ArchiveError decodeStream(const QByteArray &bytes, CNativeArchiveContent &content)
    {
        // The codec gets the path for its own log lines, so its error is returned without going
        // through fail(). The decoded pages must be in content.data before keepPageJpegs() counts
        // them.
        const ArchiveError error = CMainStreamCodec::decode(bytes, content.data, m_path);
        if (error != ArchiveError::None)
            return error;
        return report(30) ? ArchiveError::None : ArchiveError::Cancelled;
    }

    // The file's preview and page thumbnails, kept as bytes: they stand for
    // unchanged pages while their pictures are decoded. Never fatal.
    template <typename Read>
    void keepPageJpegs(const Read &read, CNativeArchiveContent &content) const
    {
        // `read` hides whether the bytes come from a folder or a zip. It answers false on any
        // error, too large a file included, which here is treated like a missing one.
        QByteArray bytes;
        bool found = false;
        if (read(QString(ArchiveEntry::kPreview), bytes, found) && found)
            content.previewFile = bytes;
        const int pages = content.data.pages.size();
        for (int i = 0; i < pages; ++i) {
            bytes.clear();
            // Appends exactly one item per page, empty where there is none, so that index i stays
            // page i; entry names count from 1. The call has to stand before `found`, which it
            // sets.
            content.thumbnailFiles.append(read(ArchiveEntry::thumbnail(i + 1), bytes, found) && found ? bytes
                                                                                                    : QByteArray());
        }
    }

    // The thumbnail is a copy for outside readers: a damaged one is dropped, not fatal.
    void takeThumbnail(ArchiveError error, bool found, const QByteArray &bytes, CNativeArchiveContent &content)
    {
        // The result of decode() is left unused, and callers pass in their read error instead of
        // testing it, so nothing about this thumbnail can end the load.
        if (error == ArchiveError::None && found)
            CArchiveImage::decode(bytes, content.originalThumbnail, m_path + QStringLiteral(" original_thumbnail.png"));
    }

    // Reads the stream and the other entries of an unpacked folder in place;
    // the resources stay there until asked for.
    ArchiveError readFolder(const QString &folder, CNativeArchiveContent &content)
    {
        // No temporary folder is made on this path, and content.passThrough stays empty.
        QByteArray bytes;
        bool found = false;
        ArchiveError error = CArchiveEntryIO::readFile(folder + QLatin1Char('/') + ArchiveEntry::kMain,
                                                       CNativeArchiveReader::kMaxMainBytes, bytes, &found);
        if (error != ArchiveError::None)
            return fail(error, QStringLiteral("document stream"));
        if (!found)
            return fail(ArchiveError::NoMainStream, QStringLiteral("no kestrova.main"));
        error = decodeStream(bytes, content);
        if (error != ArchiveError::None)
            return error;

        QSet<QString> present;
        // The name filter ignores case while resourceKeyOf() does not, so a file ending in ".PNG"
        // is listed here but gets no key below.
        const QStringList files = QDir(folder + QStringLiteral("/res")).entryList({QStringLiteral("*.png")}, QDir::Files);
        for (const QString &file : files) {
            const QString key = resourceKeyOf(kResourcePrefix + file);
            if (!key.isEmpty())
                present.insert(key);
        }
        // Needs the raw stream, so it has to run before `bytes` is reused for the thumbnail.
        const QSet<QString> named = namedResourceKeys(bytes, present);
        logDropped(present - named);
        const auto store = QSharedPointer<CArchiveResourceStore>::create();
        // No holder is passed, unlike in readZip(): this folder is the archive itself, not a
        // temporary one to be deleted.
        store->setBackingFolder(folder, named);
        error = checkPictureTotal(*store, named);
        if (error != ArchiveError::None)
            return error;

        error = CArchiveEntryIO::readFile(folder + QLatin1Char('/') + ArchiveEntry::kIccProfile, kMaxIccBytes,
                                          content.iccProfile, &found);
        // A missing profile is no error, it only leaves `found` false; one that is there but
        // cannot be read ends the load.
        if (error != ArchiveError::None)
            return fail(error, QStringLiteral("colour profile"));
        error = CArchiveEntryIO::readFile(folder + QLatin1Char('/') + ArchiveEntry::kOriginalThumbnail,
                                          CNativeArchiveReader::kMaxPictureBytes, bytes, &found);
        takeThumbnail(error, found, bytes, content);
        keepPageJpegs(
            [&folder](const QString &name, QByteArray &out, bool &there) {
                return CArchiveEntryIO::readFile(folder + QLatin1Char('/') + name, kMaxKeptJpegBytes, out, &there)
                    == ArchiveError::None;
            },
            content);
        content.resources = store;
        return report(80) ? ArchiveError::None : ArchiveError::Cancelled;
    }

    // The rest of a zip whose description was read: stream, named resources,
    // profile, thumbnail and the entries of a newer writer. Resources the zip
    // stores are read in place from `archive` (the zip's bytes) when it is
    // given; only deflated ones are unpacked into the load's folder.
    ArchiveError readZip(QuaZip &zip, const QSharedPointer<CStoredEntries> &archive, CNativeArchiveContent &content)
    {
        // Must outlive `resources` below, which points into this list.
        QList<EntryFacts> entries;
        ArchiveError error = listEntries(zip, entries);
        if (error != ArchiveError::None)
            return error;
        QByteArray main;
        bool found = false;
        error = CArchiveEntryIO::readEntry(zip, ArchiveEntry::kMain, CNativeArchiveReader::kMaxMainBytes, main,
                                           &found, m_path);
        if (error != ArchiveError::None)
            return fail(error, QStringLiteral("document stream"));
        if (!found)
            return fail(ArchiveError::NoMainStream, QStringLiteral("no kestrova.main"));
        error = decodeStream(main, content);
        if (error != ArchiveError::None)
            return error;

        // The first entry of each resource name counts, as a lookup by name finds it.
        QHash<QString, const EntryFacts *> resources;
        // qAsConst keeps the loop from detaching the list, and nothing is added to it later, so
        // the pointers stay valid to the end of the method.
        for (const EntryFacts &facts : qAsConst(entries)) {
            const QString key = resourceKeyOf(facts.name);
            if (!key.isEmpty() && !resources.contains(key))
                resources.insert(key, &facts);
        }
        const QSet<QString> present(resources.keyBegin(), resources.keyEnd());
        QSet<QString> named = namedResourceKeys(main, present);
        // The stream is decoded and its names are taken, so its memory is released before the
        // resources are unpacked.
        main.clear();
        logDropped(present - named);

        QStringList keys(named.cbegin(), named.cend());
        // Gives a fixed order, so the same damaged file fails at the same resource each time.
        keys.sort();
        // Declared sizes first: nothing is written for a file that claims too much.
        quint64 declared = 0;
        // Each size is capped at 2^40 so that the sum cannot wrap: two entries claiming 2^63 each
        // would otherwise add up to 0, while capped ones would need 2^24 resources to do so.
        // claim() later judges each size uncapped. Every key must come from `present`, as value()
        // gives a null pointer for any other.
        for (const QString &key : qAsConst(keys))
            declared += qMin<quint64>(resources.value(key)->size, quint64(1) << 40);
        if (declared > quint64(CNativeArchiveReader::kMaxUnpackedBytes))
            return fail(ArchiveError::EntryTooLarge, QStringLiteral("its resources claim %1 bytes, more than %2")
                                                         .arg(declared).arg(CNativeArchiveReader::kMaxUnpackedBytes));
        // Made even if no resource needs unpacking, because keepForeignEntries() puts its side
        // archive there.
        if (!makeFolder())
            return fail(ArchiveError::UnsafeEntry, QStringLiteral("no folder for this load"));
        QHash<QString, CStoredEntries::Entry> inPlace;
        QSet<QString> unpackedKeys;
        for (int i = 0; i < keys.size(); ++i) {
            const EntryFacts &facts = *resources.value(keys.at(i));
            if (facts.size == 0) {
                qCWarning(lcArchive).noquote() << m_path << ":" << facts.name << "is empty; the picture is missing";
                // Taken out of `named` as well, so the picture check does not ask the store for a
                // resource it was never given.
                named.remove(keys.at(i));
                continue;
            }
            error = claim(facts);
            if (error != ArchiveError::None)
                return error;
            const CStoredEntries::Entry entry{facts.dataStart, facts.size, facts.crc};
            // Only an entry stored without compression, with equal sizes, can be read straight
            // from the zip's bytes. Without `archive`, as when the file handle could not be
            // duplicated, stored entries are unpacked like deflated ones.
            if (archive && facts.method == 0 && facts.compressedSize == facts.size && archive->holds(entry)) {
                inPlace.insert(keys.at(i), entry);
                continue;
            }
            error = unpackResource(zip, facts, keys.at(i));
            if (error != ArchiveError::None)
                return error;
            unpackedKeys.insert(keys.at(i));
            // Spreads 30 to 50 percent over the keys: with four of them the steps are 35, 40, 45
            // and 50. Resources read in place skip this, and the report after the loop covers
            // them.
            if (!report(30 + 20 * (i + 1) / keys.size()))
                return ArchiveError::Cancelled;
        }
        const auto store = QSharedPointer<CArchiveResourceStore>::create();
        // m_folder goes along because the unpacked files are needed after this Reader is gone.
        store->setBackingFolder(unpacked(), unpackedKeys, m_folder);
        // Entries read in place never pass the check in unpackResource(), so their damage shows up
        // here and ends the load with the same error.
        const QStringList damaged = store->setBackingArchive(archive, inPlace);
        if (!damaged.isEmpty())
            return fail(ArchiveError::NotZip, QStringLiteral("%1 is damaged").arg(ArchiveEntry::resource(damaged.first())));
        if (!report(50))
            return ArchiveError::Cancelled;
        // Only now can the store reach both the unpacked resources and those in place, whose
        // headers this reads.
        error = checkPictureTotal(*store, named);
        if (error != ArchiveError::None)
            return error;

        error = CArchiveEntryIO::readEntry(zip, ArchiveEntry::kIccProfile, kMaxIccBytes, content.iccProfile, &found,
                                           m_path);
        if (error != ArchiveError::None)
            return fail(error, QStringLiteral("colour profile"));
        QByteArray bytes;
        error = CArchiveEntryIO::readEntry(zip, ArchiveEntry::kOriginalThumbnail, CNativeArchiveReader::kMaxPictureBytes,
                                           bytes, &found, m_path);
        takeThumbnail(error, found, bytes, content);
        keepPageJpegs(
            [&zip, this](const QString &name, QByteArray &out, bool &there) {
                return CArchiveEntryIO::readEntry(zip, name, kMaxKeptJpegBytes, out, &there, m_path)
                    == ArchiveError::None;
            },
            content);
        QStringList names;
        for (const EntryFacts &facts : qAsConst(entries))
            names.append(facts.name);
        // Unlike a bad thumbnail, a failure here ends the load: otherwise a later save would
        // silently lose those entries.
        error = keepForeignEntries(zip, names, content.passThrough);
        if (error != ArchiveError::None)
            return error;
        content.resources = store;
        return report(80) ? ArchiveError::None : ArchiveError::Cancelled;
    }

    // Keeps the entries of a newer writer as their compressed bytes (which,
    // as entries never overlap, add up to no more than the file).
    ArchiveError keepForeignEntries(QuaZip &source, const QStringList &names, CArchivePassThrough &kept)
    {
        QStringList foreign;
        for (const QString &name : names) {
            // Leaves out folder entries and repeated names; entries are copied by name, so a
            // repeat has nothing of its own to select.
            if (!ArchiveEntry::isOwn(name) && !name.endsWith(QLatin1Char('/')) && !foreign.contains(name))
                foreign.append(name);
        }
        if (foreign.isEmpty())
            return ArchiveError::None;
        const QString sidePath = m_folder->filePath(QStringLiteral("kept.zip"));
        QuaZip side(sidePath);
        side.setUtf8Enabled(true);
        if (!side.open(QuaZip::mdCreate))
            return fail(ArchiveError::UnsafeEntry, QStringLiteral("entries of a newer writer cannot be kept"));
        for (const QString &name : foreign) {
            if (!CArchiveEntryIO::copyRaw(source, name, side)) {
                side.close();
                return fail(ArchiveError::UnsafeEntry, QStringLiteral("entry %1 cannot be kept").arg(name.left(200)));
            }
        }
        side.close();
        // A zip's central directory is written on closing, so the error can be judged only after
        // close().
        if (side.getZipError() != ZIP_OK)
            return fail(ArchiveError::UnsafeEntry, QStringLiteral("entries of a newer writer cannot be kept"));
        // Filled in only once the side archive is complete, so a failed attempt never leaves a
        // path to half a file.
        kept.archivePath = sidePath;
        kept.entries = foreign;
        // Keeps the temporary folder, and kept.zip in it, on disk for as long as the content or a
        // copy of it lives.
        kept.holder = m_folder;
        return ArchiveError::None;
    }

private:
    QString m_path;
    ArchiveProgress m_progress;
    QSharedPointer<QTemporaryDir> m_folder;
    // Sum of the declared resource sizes accepted by claim() so far.
    qint64 m_claimed = 0;
};

// Takes either the folder or the kestrova.main file in it, the two forms isUnpackedForm() accepts;
// for the file, its parent folder is the archive. format.json is checked before the stream is
// touched.
ArchiveError readUnpacked(Reader &reader, const QString &path, CNativeArchiveContent &content)
{
    const QFileInfo info(path);
    const QString folder = info.isDir() ? info.absoluteFilePath() : info.absolutePath();
    QByteArray bytes;
    bool found = false;
    const ArchiveError error = CArchiveEntryIO::readFile(folder + QLatin1Char('/') + ArchiveEntry::kFormat,
                                                         CNativeArchiveReader::kMaxFormatBytes, bytes, &found);
    if (error != ArchiveError::None)
        return reader.fail(error, QStringLiteral("format.json"));
    if (!found)
        return reader.fail(ArchiveError::NoFormatEntry, QStringLiteral("no format.json"));
    const ArchiveError formatError = CArchiveFormatInfo::fromJson(bytes, content.info, path);
    if (formatError != ArchiveError::None)
        return formatError;
    return reader.readFolder(folder, content);
}

// An old native file without this format's stream: one page made of its preview.
ArchiveError readPictureOnly(Reader &reader, QuaZip &zip, const QString &path, CNativeArchiveContent &content)
{
    QByteArray bytes;
    bool found = false;
    ArchiveError error = CArchiveEntryIO::readEntry(zip, ArchiveEntry::kPreview, CNativeArchiveReader::kMaxPictureBytes,
                                                    bytes, &found, path);
    if (error != ArchiveError::None)
        return reader.fail(error, QStringLiteral("preview"));
    if (!found)
        return reader.fail(ArchiveError::NotNative, QStringLiteral("neither document stream nor preview"));
    QImage picture;
    error = CArchiveImage::decode(bytes, picture, path + QStringLiteral(" preview_01.jpg"));
    if (error != ArchiveError::None)
        return reader.fail(error, QStringLiteral("preview"));
    // Starts from a fresh description, as a format.json that failed to parse may have left values
    // behind. Width and height are the preview's pixel size.
    content.info = CArchiveFormatInfo();
    content.info.pages = 1;
    content.info.width = picture.width();
    content.info.height = picture.height();
    content.data = CArchiveDocumentData();
    content.data.importedPicture = picture;
    // An empty store rather than a null pointer, so `resources` is set after every successful
    // load.
    content.resources = QSharedPointer<CArchiveResourceStore>::create();
    return ArchiveError::None;
}

} // namespace

// Goes by the last suffix alone, ignoring case: "A.QVD" and "poster.v2.zqt" both match. The
// content is not looked at.
bool CNativeArchiveReader::isOldNativeType(const QString &path)
{
    static const QStringList kOldSuffixes{QStringLiteral("qvd"), QStringLiteral("qvt"), QStringLiteral("zqd"),
                                          QStringLiteral("zqt"), QStringLiteral("qvg")};
    return kOldSuffixes.contains(QFileInfo(path).suffix().toLower());
}

// A folder counts only if it holds a kestrova.main file, and a single file only if it has exactly
// that name. Any other path is then tried as a zip by read().
bool CNativeArchiveReader::isUnpackedForm(const QString &path)
{
    const QFileInfo info(path);
    if (info.isDir())
        return QFileInfo(info.absoluteFilePath() + QLatin1Char('/') + ArchiveEntry::kMain).isFile();
    return info.isFile() && info.fileName() == ArchiveEntry::kMain;
}

// Clears `content` and `detail` first, so nothing of an earlier load survives an error. If the
// callback stops the load only at 100 percent, Cancelled is returned although `content` is already
// filled.
ArchiveError CNativeArchiveReader::read(const QString &path, CNativeArchiveContent &content, int &detail,
                                        const ArchiveProgress &progress)
{
    detail = DetailClean;
    content = CNativeArchiveContent();
    Reader reader(path, progress);
    if (path.isEmpty() || !QFileInfo::exists(path))
        return reader.fail(ArchiveError::FileNotFound, QStringLiteral("no such file"));
    if (!reader.report(0))
        return ArchiveError::Cancelled;

    // Collects the result, so that errors on the way never show the caller a partly filled
    // archive.
    CNativeArchiveContent read;
    if (isUnpackedForm(path)) {
        const ArchiveError error = readUnpacked(reader, path, read);
        if (error != ArchiveError::None)
            return error;
        content = read;
        return reader.report(100) ? ArchiveError::None : ArchiveError::Cancelled;
    }

    const QFileInfo file(path);
    if (!file.isFile())
        return reader.fail(ArchiveError::NotZip, QStringLiteral("not a zip archive"));
    // The zip library reads its directory a few bytes at a time with a seek
    // before each, and a file answers every seek with a system call and a new
    // read-ahead buffer: a file that is not large is read once, into memory.
    // Stored resources are then read in place: from those bytes, or from the
    // file kept open (the same file the directory was read from).
    QFile disk(path);
    // Declared, like `disk`, before the zip that reads from it: locals are destroyed in reverse
    // order, so the device outlives its reader.
    QBuffer memory;
    QIODevice *device = &disk;
    if (!disk.open(QIODevice::ReadOnly))
        return reader.fail(ArchiveError::NotZip, QStringLiteral("cannot be read: %1").arg(disk.errorString()));
    QSharedPointer<CStoredEntries> archive;
    if (file.size() <= kMaxInMemoryBytes) {
        // As large as the file said it was: what it holds now is all that is read.
        const QByteArray whole = disk.read(file.size());
        disk.close();
        // QByteArray shares its data, so the buffer holds the same bytes without a second copy.
        memory.setData(whole);
        device = &memory;
        archive = CStoredEntries::fromMemory(whole);
    } else {
        // The duplicate stays usable after `disk` closes at the end of this function, and is
        // closed on exec. It shares its file position with `disk`, so reads through it must not
        // move that position while the zip is in use. If duplicating fails, `archive` stays null
        // and readZip() unpacks every resource.
        const int handle = ::fcntl(disk.handle(), F_DUPFD_CLOEXEC, 0);
        if (handle >= 0)
            archive = CStoredEntries::fromHandle(handle, quint64(disk.size()));
    }
    QuaZip zip(device);
    // Names as the zip listing decodes them, never by the locale.
    zip.setFileNameCodec("UTF-8");
    if (!zip.open(QuaZip::mdUnzip))
        return reader.fail(ArchiveError::NotZip, QStringLiteral("not a zip archive"));
    QByteArray bytes;
    bool found = false;
    ArchiveError error = CArchiveEntryIO::readEntry(zip, ArchiveEntry::kFormat, kMaxFormatBytes, bytes, &found, path);
    if (error != ArchiveError::None)
        return reader.fail(error, QStringLiteral("format.json"));
    const bool oldType = isOldNativeType(path);
    if (found)
        error = CArchiveFormatInfo::fromJson(bytes, read.info, path);
    else if (oldType)
        error = ArchiveError::NoFormatEntry;
    else
        return reader.fail(ArchiveError::NoFormatEntry, QStringLiteral("no format.json"));
    const bool hasMain = zip.setCurrentFile(ArchiveEntry::kMain, QuaZip::csSensitive);
    // An old file falls back to its preview if format.json is missing or unusable, or if it has no
    // document stream. If both are good but the stream turns out damaged, readZip() fails and
    // there is no fallback.
    if (oldType && (error != ArchiveError::None || !hasMain)) {
        error = readPictureOnly(reader, zip, path, read);
        if (error != ArchiveError::None)
            return error;
        detail = DetailPictureOnly;
        content = read;
        return reader.report(100) ? ArchiveError::None : ArchiveError::Cancelled;
    }
    // Reached with an error only for the current file type, when fromJson() refused the
    // description.
    if (error != ArchiveError::None)
        return error;
    if (!hasMain)
        return reader.fail(ArchiveError::NoMainStream, QStringLiteral("no kestrova.main"));
    if (!reader.report(10))
        return ArchiveError::Cancelled;
    error = reader.readZip(zip, archive, read);
    if (error != ArchiveError::None)
        return error;
    content = read;
    return reader.report(100) ? ArchiveError::None : ArchiveError::Cancelled;
}

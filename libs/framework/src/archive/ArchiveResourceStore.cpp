/*
 * Holds pictures by content key in four places: PNG bytes in memory, pixels waiting to be encoded,
 * entries of an archive and files of a folder. Adding a picture only parks its pixels; png() or
 * encodePending() later encodes them and moves the result to memory, and image() uses parked
 * pixels or decodes what png() answers. One mutex guards these tables and is let go while pictures
 * are encoded, decoded or read from the archive. It is not recursive, so a method must release it
 * before it calls another one that locks.
 */
#include "ArchiveResourceStore.h"

#include "ArchiveImage.h"
#include "ParallelWork.h"
#include "ResourceKey.h"

#include "framework/DocumentPictures.h"

#include <qimageex/RasterFormat.h>

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJsonArray>
#include <QMutex>
#include <QMutexLocker>
#include <QSet>
#include <QTemporaryDir>
#include <QUuid>
#include <QBuffer>
#include <QImageReader>

#include <atomic>
#include <vector>

namespace {

const QByteArray kPngSignature("\x89PNG\r\n\x1a\n", 8);

// Shared by all stores and raised from parallel workers, hence atomic. Both count attempts, so a
// picture that then fails to encode or decode is included.
std::atomic<qint64> s_decoded{0};
std::atomic<qint64> s_encoded{0};

QByteArray encoded(const QImage &picture)
{
    ++s_encoded;
    return CArchiveImage::png(picture);
}

struct Header
{
    QSize size;
    bool isPng = false;
};

// Asks the reader for format and size only, without decoding pixels. Bytes that give no readable
// header leave the size invalid, which header() answers as false.
Header headerOf(const QByteArray &bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    RasterFormat::bind(reader);
    Header found;
    found.isPng = reader.format() == "png";
    found.size = reader.size();
    return found;
}

} // namespace

struct CArchiveResourceStore::Private
{
    const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    mutable QMutex mutex;
    QHash<QString, QByteArray> memory;
    // Pictures added but not yet encoded: shallow copies that share the
    // objects' pixels, turned into PNG bytes when first needed (all at once,
    // in parallel, before an archive is written).
    QHash<QString, QImage> pending;
    QString folder;
    QSet<QString> folderKeys;
    QSharedPointer<QTemporaryDir> holder;
    QSharedPointer<CStoredEntries> archive;
    QHash<QString, CStoredEntries::Entry> archiveKeys;
    // Headers already read, by key. One with an invalid size is remembered too, so an unreadable
    // picture is not opened again at each question.
    QHash<QString, Header> headers;

    QString filePath(const QString &key) const
    {
        return folder + QStringLiteral("/res/") + key + QStringLiteral(".png");
    }
};

CArchiveResourceStore::CArchiveResourceStore() : d(new Private) {}

CArchiveResourceStore::~CArchiveResourceStore() = default;

QString CArchiveResourceStore::id() const
{
    return d->id;
}

void CArchiveResourceStore::setBackingFolder(const QString &folder, const QSet<QString> &keys,
                                             const QSharedPointer<QTemporaryDir> &holder)
{
    QMutexLocker lock(&d->mutex);
    d->folder = folder;
    d->folderKeys.clear();
    // A key becomes part of a file path, so anything but a resource key is dropped before it can
    // reach filePath().
    for (const QString &key : keys) {
        if (isResourceKey(key))
            d->folderKeys.insert(key);
    }
    // Letting go of the previous holder may delete its folder; by now the folder and its keys have
    // been switched to the new ones, under the same lock.
    d->holder = holder;
}

// Works in two phases: all entries are read and checked without the lock and without touching the
// store, and only when every one reads back are they taken over together. A single damaged entry
// therefore leaves the store as it was.
QStringList CArchiveResourceStore::setBackingArchive(const QSharedPointer<CStoredEntries> &archive,
                                                    const QHash<QString, CStoredEntries::Entry> &entries)
{
    QList<QPair<QString, CStoredEntries::Entry>> work;
    for (auto it = entries.cbegin(); it != entries.cend(); ++it) {
        if (isResourceKey(it.key()))
            work.append({it.key(), it.value()});
    }
    std::vector<Header> found(size_t(work.size()));
    // One char for each entry rather than vector<bool>, whose packed bits would make workers
    // writing neighbouring flags race. Each worker writes only its own index here and in `found`,
    // so neither needs a lock.
    std::vector<char> damaged(size_t(work.size()), 0);
    runInParallel(work.size(), [&](int i) {
        QByteArray bytes;
        if (!archive->read(work.at(i).second, bytes)) {
            damaged[size_t(i)] = 1;
            return;
        }
        found[size_t(i)] = headerOf(bytes);
    });
    QStringList refused;
    for (int i = 0; i < work.size(); ++i) {
        if (damaged[size_t(i)])
            refused.append(work.at(i).first);
    }
    if (!refused.isEmpty()) {
        // The hash gives its entries in no fixed order; sorting makes the answer the same for the
        // same damage.
        refused.sort();
        return refused;
    }
    QMutexLocker lock(&d->mutex);
    d->archive = archive;
    d->archiveKeys.clear();
    for (int i = 0; i < work.size(); ++i) {
        d->archiveKeys.insert(work.at(i).first, work.at(i).second);
        d->headers.insert(work.at(i).first, found[size_t(i)]);
    }
    return refused;
}

QString CArchiveResourceStore::addImage(const QImage &image)
{
    const QString key = ImageKeys::key(image);
    // contains() locks the mutex itself, so the lock below is taken only after it. A picture
    // already held in any of the four places is not stored again.
    if (key.isEmpty() || contains(key))
        return key;
    QMutexLocker lock(&d->mutex);
    d->pending.insert(key, image);
    return key;
}

QString CArchiveResourceStore::addImageWithPng(const QImage &pixels, const QByteArray &png)
{
    const QString key = ImageKeys::key(pixels);
    if (key.isEmpty() || contains(key))
        return key;
    // Bytes without the PNG signature are not kept; the pixels are parked instead and encoded
    // later like those of any added picture.
    if (!addPng(key, png))
        return addImage(pixels);
    return key;
}

// Only the key's form and the PNG signature are checked. The bytes are not decoded or compared
// with the key, so the caller has to pass the two that belong together.
bool CArchiveResourceStore::addPng(const QString &key, const QByteArray &png)
{
    if (!isResourceKey(key) || !png.startsWith(kPngSignature))
        return false;
    QMutexLocker lock(&d->mutex);
    d->memory.insert(key, png);
    // The bytes replace parked pixels of the same key, which saves encoding them.
    d->pending.remove(key);
    return true;
}

bool CArchiveResourceStore::contains(const QString &key) const
{
    if (!isResourceKey(key))
        return false;
    QMutexLocker lock(&d->mutex);
    // For a folder key the file must also exist now; the other places answer from their tables
    // alone.
    return d->memory.contains(key) || d->pending.contains(key) || d->archiveKeys.contains(key)
        || (d->folderKeys.contains(key) && QFile::exists(d->filePath(key)));
}

// Looks in memory first, then among the parked pixels, the archive and the folder. Bytes read from
// the archive or the folder are not kept in memory, so each call reads them again.
QByteArray CArchiveResourceStore::png(const QString &key) const
{
    if (!isResourceKey(key)) {
        if (!key.isEmpty())
            qCWarning(lcArchive) << "resource key" << key.left(64) << "is not valid; treated as missing";
        return QByteArray();
    }
    QMutexLocker lock(&d->mutex);
    const auto it = d->memory.constFind(key);
    if (it != d->memory.constEnd())
        return it.value();
    if (d->pending.contains(key)) {
        // A shallow copy keeps the pixels alive while the lock is released for the slow encoding.
        const QImage picture = d->pending.value(key);
        lock.unlock();
        const QByteArray bytes = encoded(picture);
        lock.relock();
        // Another thread may have encoded or replaced this picture meanwhile. Only the one that
        // still finds it parked moves its bytes to memory; the others just answer theirs. A failed
        // encoding leaves the picture parked.
        if (!bytes.isEmpty() && d->pending.remove(key) > 0)
            d->memory.insert(key, bytes);
        return bytes;
    }
    const auto stored = d->archiveKeys.constFind(key);
    if (stored != d->archiveKeys.constEnd()) {
        // The archive pointer and the entry are copied because the table may change once the lock
        // is gone, which would leave `stored` dangling.
        const QSharedPointer<CStoredEntries> archive = d->archive;
        const CStoredEntries::Entry entry = stored.value();
        lock.unlock();
        QByteArray bytes;
        if (!archive->read(entry, bytes))
            qCWarning(lcArchive) << "resource" << key << "no longer reads back from its archive";
        return bytes;
    }
    if (!d->folderKeys.contains(key))
        return QByteArray();
    // The path is built under the lock, as setBackingFolder() may change the folder; the reading
    // itself needs no lock.
    QFile file(d->filePath(key));
    lock.unlock();
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

qint64 CArchiveResourceStore::pngSize(const QString &key) const
{
    if (!isResourceKey(key))
        return -1;
    {
        QMutexLocker lock(&d->mutex);
        const auto bytes = d->memory.constFind(key);
        if (bytes != d->memory.constEnd())
            return bytes.value().size();
        const auto stored = d->archiveKeys.constFind(key);
        if (stored != d->archiveKeys.constEnd())
            return qint64(stored.value().size);
        if (!d->pending.contains(key)) {
            if (!d->folderKeys.contains(key))
                return -1;
            const QFileInfo file(d->filePath(key));
            return file.isFile() ? file.size() : -1;
        }
    }
    // Only parked pixels get here: their size is unknown until they are encoded, so this call does
    // that, and png() keeps the result. The lock was released above because png() takes it again.
    const QByteArray bytes = png(key);
    return bytes.isEmpty() ? -1 : bytes.size();
}

// Copies the list under the lock, encodes without it, then moves the results in under the lock
// again. Pictures added in between are not in the list and stay parked for a later call.
void CArchiveResourceStore::encodePending()
{
    QList<QPair<QString, QImage>> work;
    {
        QMutexLocker lock(&d->mutex);
        for (auto it = d->pending.cbegin(); it != d->pending.cend(); ++it)
            work.append({it.key(), it.value()});
    }
    if (work.isEmpty())
        return;
    std::vector<QByteArray> bytes(size_t(work.size()));
    runInParallel(work.size(), [&](int i) { bytes[size_t(i)] = encoded(work.at(i).second); });
    QMutexLocker lock(&d->mutex);
    for (int i = 0; i < work.size(); ++i) {
        // A picture that does not encode stays pending: png() then answers empty and the save fails.
        if (!bytes[size_t(i)].isEmpty() && d->pending.remove(work.at(i).first) > 0)
            d->memory.insert(work.at(i).first, bytes[size_t(i)]);
    }
}

qint64 CArchiveResourceStore::decodeCount()
{
    return s_decoded.load();
}

qint64 CArchiveResourceStore::encodeCount()
{
    return s_encoded.load();
}

bool CArchiveResourceStore::imageAtHand(const QString &key, QImage &out) const
{
    out = QImage();
    if (!isResourceKey(key))
        return false;
    QMutexLocker lock(&d->mutex);
    const auto it = d->pending.constFind(key);
    if (it == d->pending.constEnd())
        return false;
    // The copy shares its pixels with the parked picture, which stays parked.
    out = it.value();
    return true;
}

// Answers from parked pixels or remembered headers where it can; otherwise it reads the header
// from memory, the archive or the folder, in that order.
bool CArchiveResourceStore::header(const QString &key, QSize &size, bool &isPng) const
{
    size = QSize();
    isPng = false;
    if (!isResourceKey(key))
        return false;
    {
        QMutexLocker lock(&d->mutex);
        const auto pending = d->pending.constFind(key);
        if (pending != d->pending.constEnd()) {
            size = pending.value().size();
            // Parked pixels can only become PNG, so they count as PNG before they are encoded.
            isPng = true;
            return true;
        }
        const auto known = d->headers.constFind(key);
        if (known != d->headers.constEnd()) {
            size = known.value().size;
            isPng = known.value().isPng;
            return size.isValid();
        }
    }
    Header found;
    QByteArray bytes;
    bool inArchive = false;
    {
        QMutexLocker lock(&d->mutex);
        bytes = d->memory.value(key);
        inArchive = d->archiveKeys.contains(key);
    }
    // An archive entry is read as a whole to get at its header, whereas a folder file below is
    // opened and left to the reader.
    if (bytes.isEmpty() && inArchive)
        bytes = png(key);
    if (!bytes.isEmpty()) {
        found = headerOf(bytes);
    } else {
        QString path;
        {
            QMutexLocker lock(&d->mutex);
            if (!d->folderKeys.contains(key))
                return false;
            path = d->filePath(key);
        }
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return false;
        QImageReader reader(&file);
        RasterFormat::bind(reader);
        found.isPng = reader.format() == "png";
        found.size = reader.size();
    }
    QMutexLocker lock(&d->mutex);
    d->headers.insert(key, found);
    size = found.size;
    isPng = found.isPng;
    return size.isValid();
}

ArchiveError CArchiveResourceStore::image(const QString &key, QImage &out) const
{
    out = QImage();
    // Parked pixels are handed out directly, which spares encoding them just to decode them again
    // and leaves the decode count alone.
    if (isResourceKey(key)) {
        QMutexLocker lock(&d->mutex);
        const auto it = d->pending.constFind(key);
        if (it != d->pending.constEnd()) {
            out = it.value();
            return ArchiveError::None;
        }
    }
    const QByteArray bytes = png(key);
    if (bytes.isEmpty())
        return ArchiveError::BadImage;
    ++s_decoded;
    return CArchiveImage::decode(bytes, out, QStringLiteral("res/%1.png").arg(key));
}

QStringList CArchiveResourceStore::keys() const
{
    QMutexLocker lock(&d->mutex);
    // The set lists a key once even when several places hold it. Folder keys are taken as given,
    // without a look at the disk.
    QSet<QString> all(d->memory.keyBegin(), d->memory.keyEnd());
    for (auto it = d->pending.keyBegin(); it != d->pending.keyEnd(); ++it)
        all.insert(*it);
    all.unite(d->folderKeys);
    for (auto it = d->archiveKeys.keyBegin(); it != d->archiveKeys.keyEnd(); ++it)
        all.insert(*it);
    QStringList sorted(all.cbegin(), all.cend());
    sorted.sort();
    return sorted;
}

bool CArchiveResourceStore::exchangeImages(QJsonObject &json, QList<QImage> &images, const QString &key, bool save)
{
    if (save) {
        QJsonArray keys;
        for (const QImage &image : images)
            keys.append(addImage(image));
        json.insert(key, keys);
        return true;
    }
    images.clear();
    bool ok = true;
    for (const QJsonValue &value : json.value(key).toArray()) {
        QImage image;
        const QString name = value.toString();
        // The read stands before `&& ok` so that it still runs after an earlier failure. For the
        // keys "a missing one", "" and a good one, the list gets null, null and the picture, and
        // the answer is false; positions always match the saved list.
        ok = (name.isEmpty() || this->image(name, image) == ArchiveError::None) && ok;
        images.append(image);
    }
    return ok;
}

bool CArchiveResourceStore::exchangeImage(QJsonObject &json, QImage &image, const QString &key, bool save)
{
    if (save) {
        json.insert(key, addImage(image));
        return true;
    }
    const QString name = json.value(key).toString();
    // An empty key is what addImage() answers for a null picture, so it loads as a null picture
    // and counts as success.
    if (name.isEmpty()) {
        image = QImage();
        return true;
    }
    return this->image(name, image) == ArchiveError::None;
}

bool CArchiveResourceStore::exchangeImage(QDataStream &stream, QImage &image, bool save)
{
    if (save) {
        stream << addImage(image);
        return stream.status() == QDataStream::Ok;
    }
    QString name;
    stream >> name;
    // A failed stream can leave the name empty, which would pass for a saved null picture; the
    // status is therefore checked first.
    if (stream.status() != QDataStream::Ok) {
        image = QImage();
        return false;
    }
    if (name.isEmpty()) {
        image = QImage();
        return true;
    }
    return this->image(name, image) == ArchiveError::None;
}

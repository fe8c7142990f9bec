#pragma once

#include "ArchiveError.h"
#include "StoredEntries.h"

#include <QByteArray>
#include <QImage>
#include <QJsonObject>
#include <QList>
#include <QScopedPointer>
#include <QSet>
#include <QSharedPointer>
#include <QString>
#include <QStringList>

class QDataStream;
class QTemporaryDir;

// A document's image store: pictures kept as PNG bytes under their content key
// (IJsonUtil::getImageKey), saved as "res/<key>.png". After a load the store
// reads lazily the resources the document names: in place from the archive
// where it stored them, otherwise from the load's unpacked folder; a file or
// an entry it was not given is never listed or read. Only keys
// of 40 lower-case hexadecimal digits are ever looked up; any other is a
// missing resource. Thread-safe.
class FRAMEWORK_EXPORT CArchiveResourceStore
{
public:
    CArchiveResourceStore();
    ~CArchiveResourceStore();
    CArchiveResourceStore(const CArchiveResourceStore &) = delete;
    CArchiveResourceStore &operator=(const CArchiveResourceStore &) = delete;

    // `folder` holds "res/<key>.png" files, of which the store answers those of
    // `keys`; `holder` keeps it alive as long as the store.
    void setBackingFolder(const QString &folder, const QSet<QString> &keys,
                          const QSharedPointer<QTemporaryDir> &holder = {});
    // The resources `entries` (by key) are read in place from `archive`. Each is
    // read once now, in parallel, its CRC checked and its header remembered;
    // answers the keys whose bytes do not read back (none are taken then).
    QStringList setBackingArchive(const QSharedPointer<CStoredEntries> &archive,
                                  const QHash<QString, CStoredEntries::Entry> &entries);

    // Unique in the process.
    QString id() const;

    // Answers the picture's key ("" for a null picture); equal pictures share one entry.
    QString addImage(const QImage &image);
    // Keeps `png`, the bytes `pixels` were decoded from unchanged, under the
    // pixels' key instead of encoding them again. Answers the key.
    QString addImageWithPng(const QImage &pixels, const QByteArray &png);
    // False for an invalid key or bytes that are not PNG.
    bool addPng(const QString &key, const QByteArray &png);
    bool contains(const QString &key) const;
    // Empty when the key is missing or invalid.
    QByteArray png(const QString &key) const;
    // The size of png(key) without reading it where that is known; -1 when missing.
    qint64 pngSize(const QString &key) const;
    // Decodes the picture (the header size checked first); thread-safe.
    ArchiveError image(const QString &key, QImage &out) const;
    // The picture when it is held as pixels (added, not yet encoded): no decoding.
    bool imageAtHand(const QString &key, QImage &out) const;
    // The size in the picture's header and whether it is PNG, read without
    // decoding (and remembered). False when the key is missing or the header unreadable.
    bool header(const QString &key, QSize &size, bool &isPng) const;
    // Every key held, in memory or given with the backing folder, sorted.
    QStringList keys() const;
    // Encodes every picture added since the last call, in parallel. Pictures
    // are otherwise encoded one by one when their bytes are first asked for.
    void encodePending();

    // Pictures decoded and encoded by all stores so far (test hooks).
    static qint64 decodeCount();
    static qint64 encodeCount();

    // IDocument's image exchange. Save: stores the pictures and writes their
    // keys (the list form as an array under `key`, the single form as a text,
    // the stream form as one QString, "" for a null picture). Load: reads them
    // back; a missing resource gives a null picture and answers false.
    bool exchangeImages(QJsonObject &json, QList<QImage> &images, const QString &key, bool save);
    bool exchangeImage(QJsonObject &json, QImage &image, const QString &key, bool save);
    bool exchangeImage(QDataStream &stream, QImage &image, bool save);

private:
    struct Private;
    QScopedPointer<Private> d;
};

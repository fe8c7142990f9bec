#pragma once

#include <QByteArray>
#include <QSharedPointer>
#include <QString>
#include <QtGlobal>

// Entries an archive holds stored (not deflated), read in place from the
// archive's bytes: the whole file kept in memory, or the file itself held open
// (a save that replaces it renames a new file over the name; the open file
// stays the one that was read). Each read checks the entry's CRC. Thread-safe.
class CStoredEntries
{
public:
    struct Entry
    {
        quint64 offset = 0; // of the data, in the archive
        quint64 size = 0;
        quint32 crc = 0;
    };

    // The archive's whole bytes.
    static QSharedPointer<CStoredEntries> fromMemory(const QByteArray &whole);
    // Takes `handle`, an open file descriptor of the archive (closed with this).
    static QSharedPointer<CStoredEntries> fromHandle(int handle, quint64 size);
    ~CStoredEntries();
    CStoredEntries(const CStoredEntries &) = delete;
    CStoredEntries &operator=(const CStoredEntries &) = delete;

    // Whether the entry lies inside the archive.
    bool holds(const Entry &entry) const;
    // The entry's bytes; false (and nothing) when they cannot be read or their CRC differs.
    bool read(const Entry &entry, QByteArray &out) const;

private:
    CStoredEntries() = default;

    QByteArray m_whole;
    int m_handle = -1;
    quint64 m_size = 0;
};

/*
 * Hands out byte ranges of an archive after checking them against their CRC. Both factories build
 * the same type: a non-negative m_handle selects the open file, otherwise the bytes come from
 * m_whole, and m_size bounds either source. A read passes the range check, copies the bytes,
 * compares length and CRC, and only then fills the output.
 */
#include "StoredEntries.h"

#include <quazip/quacrc32.h>

#include <cerrno>
#include <climits>
#include <unistd.h>

QSharedPointer<CStoredEntries> CStoredEntries::fromMemory(const QByteArray &whole)
{
    QSharedPointer<CStoredEntries> entries(new CStoredEntries);
    entries->m_whole = whole;
    entries->m_size = quint64(whole.size());
    return entries;
}

QSharedPointer<CStoredEntries> CStoredEntries::fromHandle(int handle, quint64 size)
{
    QSharedPointer<CStoredEntries> entries(new CStoredEntries);
    entries->m_handle = handle;
    entries->m_size = size;
    return entries;
}

CStoredEntries::~CStoredEntries()
{
    if (m_handle >= 0)
        ::close(m_handle);
}

bool CStoredEntries::holds(const Entry &entry) const
{
    // Subtracting after the offset check keeps the unsigned sum from wrapping: with 100 bytes and
    // offset 90, at most 10 fit.
    return entry.offset <= m_size && entry.size <= m_size - entry.offset && entry.size < quint64(INT_MAX);
}

bool CStoredEntries::read(const Entry &entry, QByteArray &out) const
{
    out.clear();
    if (!holds(entry))
        return false;
    QByteArray bytes;
    if (m_handle < 0) {
        bytes = m_whole.mid(int(entry.offset), int(entry.size));
    } else {
        bytes.resize(int(entry.size));
        qint64 done = 0;
        while (done < bytes.size()) {
            // pread takes its own offset, so concurrent reads share no file position; it may
            // return fewer bytes than asked, hence the loop.
            const ssize_t n = ::pread(m_handle, bytes.data() + done, size_t(bytes.size() - done),
                                      off_t(entry.offset + quint64(done)));
            if (n < 0 && errno == EINTR)
                continue;
            // Zero means the file ended before the entry did.
            if (n <= 0)
                return false;
            done += n;
        }
    }
    if (quint64(bytes.size()) != entry.size || QuaCrc32().calculate(bytes) != entry.crc)
        return false;
    out = bytes;
    return true;
}

#pragma once

#include "zopsdutil/ZoPsdUtilGlobal.h"

#include <QByteArray>
#include <QString>

#include <atomic>
#include <memory>

namespace zopsd {

// Positioned reads over a file or a byte array, counting every byte read. Files
// are read with pread on one descriptor and never mapped, so a file cut while
// it is read gives a failed read instead of SIGBUS, and one source serves
// several threads.
class ZOPSDUTIL_EXPORT ByteSource
{
public:
    virtual ~ByteSource();
    ByteSource(const ByteSource &) = delete;
    ByteSource &operator=(const ByteSource &) = delete;

    static std::unique_ptr<ByteSource> openFile(const QString &path, QString *error);
    static std::unique_ptr<ByteSource> fromData(const QByteArray &bytes);

    // Size when the source was opened; every structure is bounded by it.
    quint64 size() const { return m_size; }
    // Exactly len bytes at offset, or false (short read, failed read).
    bool readAt(quint64 offset, void *dst, quint64 len);
    quint64 bytesRead() const { return m_bytesRead.load(std::memory_order_relaxed); }

protected:
    explicit ByteSource(quint64 size) : m_size(size) {}
    virtual bool doRead(quint64 offset, void *dst, quint64 len) = 0;

private:
    quint64 m_size = 0;
    std::atomic<quint64> m_bytesRead{0};
};

} // namespace zopsd

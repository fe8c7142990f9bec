/*
 * Gives positioned reads through one public entry, readAt, which checks the range and counts
 * bytes, then hands over to the doRead of a file or memory source. The file source owns its
 * descriptor and closes it on destruction. The size is fixed at opening, so a file that shrinks
 * later shows up as a failed read.
 */
#include "ByteSource.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zopsd {

namespace {

class FileSource final : public ByteSource
{
public:
    FileSource(int fd, quint64 size) : ByteSource(size), m_fd(fd) {}
    ~FileSource() override { ::close(m_fd); }

protected:
    bool doRead(quint64 offset, void *dst, quint64 len) override
    {
        auto *out = static_cast<char *>(dst);
        while (len > 0) {
            // Caps one pread at 1 GiB so the count fits size_t and ssize_t on 32-bit builds too;
            // the loop fetches the rest.
            const size_t chunk = static_cast<size_t>(qMin<quint64>(len, 1ULL << 30));
            const ssize_t got = ::pread(m_fd, out, chunk, static_cast<off_t>(offset));
            if (got < 0 && errno == EINTR)
                continue;
            // Zero means end of file before len bytes arrived, so it fails like an error.
            if (got <= 0)
                return false;
            out += got;
            offset += static_cast<quint64>(got);
            len -= static_cast<quint64>(got);
        }
        return true;
    }

private:
    int m_fd;
};

class MemorySource final : public ByteSource
{
public:
    explicit MemorySource(const QByteArray &bytes)
        : ByteSource(static_cast<quint64>(bytes.size())), m_bytes(bytes)
    {
    }

protected:
    bool doRead(quint64 offset, void *dst, quint64 len) override
    {
        // Relies on readAt having checked the range.
        std::memcpy(dst, m_bytes.constData() + offset, len);
        return true;
    }

private:
    QByteArray m_bytes;
};

} // namespace

ByteSource::~ByteSource() = default;

std::unique_ptr<ByteSource> ByteSource::openFile(const QString &path, QString *error)
{
    const QByteArray name = QFile::encodeName(path);
    const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (error)
            *error = QString::fromLocal8Bit(std::strerror(errno));
        return nullptr;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        if (error)
            *error = QStringLiteral("not a regular file");
        ::close(fd);
        return nullptr;
    }
    return std::unique_ptr<ByteSource>(new FileSource(fd, static_cast<quint64>(st.st_size)));
}

std::unique_ptr<ByteSource> ByteSource::fromData(const QByteArray &bytes)
{
    return std::unique_ptr<ByteSource>(new MemorySource(bytes));
}

bool ByteSource::readAt(quint64 offset, void *dst, quint64 len)
{
    if (len == 0)
        return true;
    // Subtracting avoids overflow: offset + len could wrap round to a small number and pass.
    if (offset > m_size || len > m_size - offset)
        return false;
    if (!doRead(offset, dst, len))
        return false;
    m_bytesRead.fetch_add(len, std::memory_order_relaxed);
    return true;
}

} // namespace zopsd

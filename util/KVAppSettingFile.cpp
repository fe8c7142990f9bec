/*
 * Reads a settings file whole and judges whether its content can pass as settings text.
 * checkIniFile() deals with the file system and reports Missing or Unreadable itself; content that
 * was read completely goes to checkIniBytes(), which decides between Sound and Damaged. The bytes
 * travel back in the result, so a caller can work with exactly what was checked.
 */
#include "util/KVAppSettingFile.h"

#include <QFile>
#include <QTextCodec>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kvsetting {

IniFileCheck checkIniBytes(const QByteArray &bytes)
{
    IniFileCheck check;
    check.bytes = bytes;
    // Set in advance so that both early returns below carry it; only the end of the function
    // changes it to Sound.
    check.state = IniFileCheck::Damaged;
    if (bytes.contains('\0')) {
        check.reason = QStringLiteral("it holds binary data (NUL bytes; UTF-16 text looks so too)");
        return check;
    }
    QTextCodec::ConverterState state;
    QTextCodec::codecForName("UTF-8")->toUnicode(bytes.constData(), bytes.size(), &state);
    // remainingChars catches a text that stops in the middle of a character, for instance one
    // ending in the first byte of a three-byte sequence.
    if (state.invalidChars > 0 || state.remainingChars > 0) {
        check.reason = QStringLiteral("it is not UTF-8 text");
        return check;
    }
    check.state = IniFileCheck::Sound;
    return check;
}

IniFileCheck checkIniFile(const QString &path)
{
    IniFileCheck check;
    const QByteArray name = QFile::encodeName(path);
    // O_NONBLOCK: opening a FIFO for reading must not wait for a writer.
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        // ENOTDIR means that a parent in the path is not a folder, so the file cannot exist
        // either.
        if (errno == ENOENT || errno == ENOTDIR) {
            check.state = IniFileCheck::Missing;
            return check;
        }
        check.state = IniFileCheck::Unreadable;
        check.reason = QString::fromLocal8Bit(std::strerror(errno));
        return check;
    }
    struct stat info;
    check.state = IniFileCheck::Unreadable;
    // Asks about the open descriptor and not the path, so the answer holds for the very file that
    // is read below.
    if (::fstat(fd, &info) != 0) {
        check.reason = QString::fromLocal8Bit(std::strerror(errno));
    } else if (!S_ISREG(info.st_mode)) {
        check.reason = S_ISDIR(info.st_mode) ? QStringLiteral("it is a folder")
                                             : QStringLiteral("it is not a regular file");
    } else if (info.st_size > kMaxIniFileSize) {
        check.reason = QStringLiteral("it is too large (%1 bytes)").arg(qint64(info.st_size));
    } else {
        QByteArray bytes;
        bytes.reserve(int(info.st_size));
        char buffer[65536];
        bool failed = false;
        for (;;) {
            const ssize_t got = ::read(fd, buffer, sizeof buffer);
            if (got < 0 && errno == EINTR)
                continue;
            if (got < 0) {
                failed = true;
                check.reason = QString::fromLocal8Bit(std::strerror(errno));
                break;
            }
            if (got == 0)
                break;
            // The file may grow after fstat(), so the limit is tested again before each append.
            // Exactly 8388608 bytes still pass; one more is refused.
            if (bytes.size() + got > kMaxIniFileSize) {
                failed = true;
                check.reason = QStringLiteral("it grew too large while read");
                break;
            }
            bytes.append(buffer, int(got));
        }
        if (!failed)
            check = checkIniBytes(bytes);
    }
    ::close(fd);
    return check;
}

} // namespace kvsetting

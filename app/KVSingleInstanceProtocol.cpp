/*
 * Derives the names under which two processes of one session find each other, and packs and
 * unpacks the messages they exchange. The semaphore and memory keys end in the secret from
 * instance.key, so both processes must reach the same private folder to arrive at the same keys;
 * the socket name does without the secret. takeMessage() reverses the two message builders and
 * works on a stream buffer, one message per call.
 */
#include "app/KVSingleInstanceProtocol.h"

#include "util/KVLog.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QtEndian>

#include <fcntl.h>
#include <unistd.h>

namespace {

QString runtimeFolder()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (!folder.isEmpty())
        return folder;
    // Not the shared temporary folder: others could plant the socket there.
    const QString own = CKVSingleInstanceProtocol::privateFolder();
    return own.isEmpty() ? QDir::tempPath() : own;
}

// The random part of the names, made once per private folder. Answers an
// empty value when the folder cannot be used; the names then still differ from
// the old fixed ones by the missing secret only, which is logged by the caller.
QString instanceSecret()
{
    const QString folder = CKVSingleInstanceProtocol::privateFolder();
    if (folder.isEmpty())
        return QString();
    const QByteArray path = QFile::encodeName(folder + QStringLiteral("/instance.key"));
    // A damaged file is removed and made again within one pass; the second pass is for a creation
    // or a write that failed.
    for (int attempt = 0; attempt < 2; ++attempt) {
        // O_NOFOLLOW makes the open fail on a symbolic link, and O_NONBLOCK keeps it from hanging
        // when the name belongs to a FIFO.
        int fd = ::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
        if (fd >= 0) {
            char text[33] = {};
            const ssize_t got = ::read(fd, text, 32);
            ::close(fd);
            const QByteArray value(text, got > 0 ? int(got) : 0);
            // The round trip accepts just 32 lowercase hex digits: fromHex() skips foreign
            // characters, which shortens the result, and capitals come back as lowercase.
            if (value.size() == 32 && QByteArray::fromHex(value).toHex() == value)
                return QString::fromLatin1(value);
            ::unlink(path.constData()); // damaged: made afresh
        }
        fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0)
            continue; // another start made it first: read that one
        QByteArray random(16, '\0');
        // Four 32-bit values fill the 16 bytes, which become the 32 digits that the check above
        // expects.
        QRandomGenerator::system()->fillRange(reinterpret_cast<quint32 *>(random.data()), 4);
        const QByteArray value = random.toHex();
        const bool written = ::write(fd, value.constData(), size_t(value.size())) == value.size();
        ::close(fd);
        if (written)
            return QString::fromLatin1(value);
        ::unlink(path.constData());
    }
    return QString();
}

QString sessionSuffix()
{
    // Hashing keeps the folder's slashes and length out of the key names. User 1000 gets "_1000_"
    // followed by 12 hex digits.
    const QByteArray hash =
        QCryptographicHash::hash(runtimeFolder().toUtf8(), QCryptographicHash::Sha1).toHex().left(12);
    return QStringLiteral("_%1_%2").arg(::getuid()).arg(QString::fromLatin1(hash));
}

QString secretSuffix()
{
    const QString secret = instanceSecret();
    return secret.isEmpty() ? QString() : QLatin1Char('_') + secret;
}

} // namespace

QString CKVSingleInstanceProtocol::privateFolder()
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (runtime.startsWith(QLatin1Char('/'))) {
        // An unset or relative XDG_RUNTIME_DIR never gets here, and a folder that
        // makePrivateFolder() refuses is passed over in favour of the log folder.
        const QString folder = QDir::cleanPath(runtime) + QStringLiteral("/velmoracode");
        if (makePrivateFolder(folder))
            return folder;
    }
    return logFolder();
}

QString CKVSingleInstanceProtocol::lockFilePath()
{
    const QString folder = privateFolder();
    return folder.isEmpty() ? QString() : folder + QStringLiteral("/instance.lock");
}

QString CKVSingleInstanceProtocol::semaphoreKey()
{
    return QStringLiteral("VelmoraCode_Key") + sessionSuffix() + secretSuffix();
}

QString CKVSingleInstanceProtocol::memoryKey()
{
    return QStringLiteral("VelmoraCode_One") + sessionSuffix() + secretSuffix();
}

QString CKVSingleInstanceProtocol::serverName()
{
    return runtimeFolder() + QStringLiteral("/VelmoraCode_UserInfo") + sessionSuffix();
}

QByteArray CKVSingleInstanceProtocol::userInfoMessage(qint32 wParam, qint32 lParam)
{
    QByteArray bytes(kHeaderSize, '\0');
    qToLittleEndian<quint32>(UserInfo, bytes.data());
    qToLittleEndian<qint32>(wParam, bytes.data() + 4);
    qToLittleEndian<qint32>(lParam, bytes.data() + 8);
    return bytes;
}

QByteArray CKVSingleInstanceProtocol::copyDataMessage(qint32 wParam, const QString &path)
{
    const QByteArray utf8 = path.toUtf8();
    // The limit counts UTF-8 bytes, not characters, and 65536 itself still passes, as it does in
    // takeMessage(). An empty path gives no message either.
    if (utf8.isEmpty() || quint32(utf8.size()) > kMaxDataSize)
        return QByteArray();
    QByteArray bytes(kHeaderSize, '\0');
    qToLittleEndian<quint32>(CopyData, bytes.data());
    qToLittleEndian<qint32>(wParam, bytes.data() + 4);
    qToLittleEndian<quint32>(quint32(utf8.size()), bytes.data() + 8);
    return bytes + utf8;
}

CKVSingleInstanceProtocol::ParseResult CKVSingleInstanceProtocol::takeMessage(QByteArray &buffer,
                                                                              Message *message)
{
    if (buffer.size() < kHeaderSize)
        return Incomplete;
    const char *bytes = buffer.constData();
    const quint32 kind = qFromLittleEndian<quint32>(bytes);
    const qint32 wParam = qFromLittleEndian<qint32>(bytes + 4);
    const quint32 third = qFromLittleEndian<quint32>(bytes + 8);

    int total = kHeaderSize;
    if (kind == CopyData) {
        // Tested before the conversion to int, because the sender chooses this value: 0xFFFFFFFF
        // would become -1 and make total 11, less than the header.
        if (third > kMaxDataSize)
            return Invalid;
        total += int(third);
        if (buffer.size() < total)
            return Incomplete;
    } else if (kind != UserInfo) {
        return Invalid;
    }

    message->kind = kind;
    message->wParam = wParam;
    message->lParam = kind == UserInfo ? qint32(third) : 0;
    message->data = kind == CopyData ? buffer.mid(kHeaderSize, int(third)) : QByteArray();
    // The buffer changes only for a complete message, so after Incomplete the caller can append
    // more bytes and try again. A copy of 5 bytes removes 17 and leaves the next message in front.
    buffer.remove(0, total);
    return Complete;
}

#include "app/KVSingleInstanceProtocol.h"

#include <QCryptographicHash>
#include <QDir>
#include <QStandardPaths>
#include <QtEndian>

#include <unistd.h>

namespace {

QString runtimeFolder()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    return folder.isEmpty() ? QDir::tempPath() : folder;
}

QString sessionSuffix()
{
    const QByteArray hash =
        QCryptographicHash::hash(runtimeFolder().toUtf8(), QCryptographicHash::Sha1).toHex().left(12);
    return QStringLiteral("_%1_%2").arg(::getuid()).arg(QString::fromLatin1(hash));
}

} // namespace

QString CKVSingleInstanceProtocol::semaphoreKey()
{
    return QStringLiteral("VelmoraCode_Key") + sessionSuffix();
}

QString CKVSingleInstanceProtocol::memoryKey()
{
    return QStringLiteral("VelmoraCode_One") + sessionSuffix();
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
    buffer.remove(0, total);
    return Complete;
}

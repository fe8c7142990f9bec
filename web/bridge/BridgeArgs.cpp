/*
 * Turns the text that pages send into objects, bytes and file names, and turns results back into
 * JSON or script text. The functions keep no state between calls. A name from a page goes through
 * isPlainFileName before freeFileName joins it to a folder, since freeFileName itself does not
 * check it.
 */
#include "web/bridge/BridgeArgs.h"

#include <QCryptographicHash>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QUrl>

namespace bridgeargs {

bool readObject(const QString &text, QJsonObject *object)
{
    *object = QJsonObject();
    // The length is tested before the text is converted and parsed, so an oversized argument costs
    // no second copy.
    if (text.size() > kMaxArgumentLength)
        return false;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return false;
    *object = document.object();
    return true;
}

QString text(const QJsonObject &object, const QString &key)
{
    return object.value(key).toString();
}

bool hasText(const QJsonObject &object, const QString &key)
{
    return object.value(key).isString();
}

QByteArray dataUrlBytes(const QString &dataUrl)
{
    static const QString marker = QStringLiteral("base64,");
    // In "data:image/png;base64,QUJD" the marker stands at 15, so decoding starts at 22 and gives
    // the bytes of "ABC".
    const int at = dataUrl.indexOf(marker);
    const QStringRef payload = at < 0 ? QStringRef(&dataUrl) : dataUrl.midRef(at + marker.size());
    return QByteArray::fromBase64(payload.toLatin1());
}

QString answer(const QVariantMap &map)
{
    if (map.isEmpty())
        return QStringLiteral("{}");
    return QString::fromUtf8(QJsonDocument(QJsonObject::fromVariantMap(map)).toJson(QJsonDocument::Compact));
}

bool isPlainFileName(const QString &name)
{
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..") || name.toUtf8().size() > 255)
        return false;
    // QFileInfo cuts at "/", so "a/b.png" differs from its file name "b.png". The backslash needs
    // its own test because it is a separator on Windows alone.
    if (QFileInfo(name).fileName() != name || name.contains(QLatin1Char('\\')))
        return false;
    for (const QChar c : name) {
        if (c.category() == QChar::Other_Control)
            return false;
    }
    return true;
}

QString freeFileName(const QString &folder, const QString &name)
{
    QString path = folder + name;
    const QFileInfo info(name);
    const QString base = info.completeBaseName();
    const QString suffix = info.suffix().isEmpty() ? QString() : QStringLiteral(".") + info.suffix();
    // exists() follows links and is false for a link whose target is missing, hence the second
    // test. "a.tar.gz" becomes "a.tar (2).gz".
    for (int n = 2; QFileInfo::exists(path) || QFileInfo(path).isSymLink(); ++n)
        path = folder + base + QStringLiteral(" (%1)").arg(n) + suffix;
    return path;
}

QString resourceCacheName(const QString &url)
{
    const QString hash =
        QString::fromLatin1(QCryptographicHash::hash(url.toUtf8(), QCryptographicHash::Sha1).toHex());
    const QString suffix = QFileInfo(QUrl(url).fileName()).suffix();
    bool plain = !suffix.isEmpty() && suffix.size() <= 8;
    for (const QChar c : suffix)
        plain = plain && c.isLetterOrNumber() && c.unicode() < 128;
    return plain ? hash + QStringLiteral(".") + suffix : hash;
}

QString scriptCall(const QString &function, const QStringList &texts)
{
    QJsonArray array;
    for (const QString &text : texts)
        array.append(text);
    QString list = QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Compact));
    // Without its brackets ["a","b"] is an argument list; an empty array leaves nothing, giving a
    // call without arguments.
    list = list.mid(1, list.size() - 2);
    // JSON leaves these two as they are; in a script they end a line.
    list.replace(QChar(0x2028), QLatin1String("\\u2028")).replace(QChar(0x2029), QLatin1String("\\u2029"));
    return function + QLatin1Char('(') + list + QLatin1Char(')');
}

PrintPacket printPacket(const QString &base64, int index, int packetSize)
{
    PrintPacket packet;
    const int length = base64.size();
    // packetSize must not be zero. Ten characters in packets of 4 give 3 packets, and index 2
    // returns the last two characters. An index outside the range returns no data and leaves
    // nextIndex at index.
    packet.count = length / packetSize + (length % packetSize ? 1 : 0);
    packet.nextIndex = index;
    if (index >= 0 && index < packet.count) {
        packet.data = base64.mid(index * packetSize, packetSize);
        packet.nextIndex = index + 1;
    }
    return packet;
}

} // namespace bridgeargs

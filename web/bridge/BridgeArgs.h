#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>

// The readers of what web pages hand the bridge and the writers of its
// answers. Pages are outside the program: everything here takes any text.
namespace bridgeargs {

// The longest argument text a page may hand over (a cloud-space file comes
// as Base64 inside it): 64 Mi characters. Longer texts are refused unread.
constexpr int kMaxArgumentLength = 64 * 1024 * 1024;
// Packet size of the cloud-print transfer, in characters of Base64 text.
constexpr int kPrintPacketSize = 0x2000000;
// Largest edge of the pictures of page objects handed to pages.
constexpr int kLargestImageEdge = 3000;

// One JSON object from text; false (and an empty object) when the text is too
// long, not JSON or not an object.
bool readObject(const QString &text, QJsonObject *object);
// A member as text, or empty when it is missing or not a string.
QString text(const QJsonObject &object, const QString &key);
// True when the member is there and a string.
bool hasText(const QJsonObject &object, const QString &key);
// The decoded bytes of a data URL: what follows its first "base64,", or the
// whole text without that marker.
QByteArray dataUrlBytes(const QString &dataUrl);
// An answer: compact JSON with its keys in ascending order, "{}" for none.
QString answer(const QVariantMap &map);

// A name that may become a file in a folder of ours as it stands: not empty,
// not "." or "..", no folder part, no control characters, at most 255 bytes.
bool isPlainFileName(const QString &name);
// name inside folder (which ends with "/"), or the first of "name (2).ext",
// "name (3).ext", ... that does not exist yet.
QString freeFileName(const QString &folder, const QString &name);
// The cache name of a partner resource: the SHA-1 of its address in hex,
// with the suffix of the address's file name when that is a short plain one.
QString resourceCacheName(const QString &url);

// A call of a page's script function with texts as its arguments, each
// written as an escaped string literal: scriptCall("onLogin", {token}) gives
// onLogin("...") whatever the token holds.
QString scriptCall(const QString &function, const QStringList &texts);

// One packet of the cloud-print transfer for the Base64 text of the file.
struct PrintPacket
{
    int nextIndex = 0;
    int count = 0;
    QString data;
};
PrintPacket printPacket(const QString &base64, int index, int packetSize = kPrintPacketSize);

} // namespace bridgeargs

/*
 * Enciphers and deciphers byte arrays under a 64-bit key that setKey() must supply before either
 * direction works. encrypt() packs the bytes if that shortens them, puts a random byte and a
 * checksum in front and runs chain() over the result; the version and flag bytes stay outside the
 * chain. decrypt() reads those two, undoes the chain, then checks and unpacks as the flags say.
 */
#include "util/ByteCipher.h"

#include <QCryptographicHash>
#include <QRandomGenerator>
#include <QtEndian>

namespace {

constexpr char kVersion = 0x03;
constexpr quint8 kCompressed = 0x01;
constexpr quint8 kChecksum = 0x02;
constexpr quint8 kDigest = 0x04;
constexpr int kDigestSize = 20;
// Enciphered files hold short lists; a payload that claims to expand beyond
// this is refused rather than allocated.
constexpr quint32 kMaxPlainSize = 64u << 20;

} // namespace

CByteCipher::CByteCipher() = default;

void CByteCipher::setKey(quint64 key)
{
    m_key = key;
    // Lowest byte first: key 0x0102 gives 02 01 and six zero bytes.
    m_keyBytes.resize(8);
    for (int i = 0; i < 8; ++i)
        m_keyBytes[i] = char((key >> (8 * i)) & 0xFF);
}

// Each output byte is the input byte ^ a key byte ^ the output byte before it, so the random first
// byte alters every later byte of the ciphertext.
void CByteCipher::chain(QByteArray &bytes) const
{
    char previous = 0;
    for (int i = 0; i < bytes.size(); ++i) {
        bytes[i] = char(bytes.at(i) ^ m_keyBytes.at(i % 8) ^ previous);
        previous = bytes.at(i);
    }
}

void CByteCipher::unchain(QByteArray &bytes) const
{
    char previous = 0;
    for (int i = 0; i < bytes.size(); ++i) {
        // The cipher byte is saved before it is overwritten, since the next step needs it and not
        // the plain one.
        const char c = bytes.at(i);
        bytes[i] = char(c ^ m_keyBytes.at(i % 8) ^ previous);
        previous = c;
    }
}

QByteArray CByteCipher::encrypt(const QByteArray &plain) const
{
    if (m_keyBytes.isEmpty()) {
        qWarning("No key set.");
        return QByteArray();
    }
    quint8 flags = kChecksum;
    QByteArray payload = plain;
    const QByteArray compressed = qCompress(plain, 9);
    if (compressed.size() < plain.size()) {
        payload = compressed;
        flags |= kCompressed;
    }
    QByteArray body;
    body.reserve(3 + payload.size());
    body.append(char(QRandomGenerator::global()->generate() & 0xFF));
    // Taken over the payload as stored, packed or not, so decrypt() can check it before unpacking.
    const quint16 checksum = qChecksum(payload.constData(), uint(payload.size()), Qt::ChecksumIso3309);
    body.append(char(checksum >> 8));
    body.append(char(checksum & 0xFF));
    body.append(payload);
    chain(body);
    QByteArray result;
    result.reserve(2 + body.size());
    result.append(kVersion);
    result.append(char(flags));
    result.append(body);
    return result;
}

QByteArray CByteCipher::decrypt(const QByteArray &cipher) const
{
    if (m_keyBytes.isEmpty()) {
        qWarning("No key set.");
        return QByteArray();
    }
    if (cipher.size() < 3)
        return QByteArray();
    if (cipher.at(0) != kVersion) {
        qWarning("Invalid version or not a cyphertext.");
        return QByteArray();
    }
    const quint8 flags = quint8(cipher.at(1));
    QByteArray body = cipher.mid(2);
    unchain(body);
    body.remove(0, 1);
    if (flags & kChecksum) {
        if (body.size() < 2)
            return QByteArray();
        const quint16 stored = quint16((quint8(body.at(0)) << 8) | quint8(body.at(1)));
        body.remove(0, 2);
        if (qChecksum(body.constData(), uint(body.size()), Qt::ChecksumIso3309) != stored)
            return QByteArray();
    } else if (flags & kDigest) {
        if (body.size() < kDigestSize)
            return QByteArray();
        const QByteArray stored = body.left(kDigestSize);
        body.remove(0, kDigestSize);
        if (QCryptographicHash::hash(body, QCryptographicHash::Sha1) != stored)
            return QByteArray();
    }
    if (flags & kCompressed) {
        // qCompress puts the unpacked size in front as four big-endian bytes, which is what gets
        // compared here.
        if (body.size() < 4 || qFromBigEndian<quint32>(body.constData()) > kMaxPlainSize)
            return QByteArray();
        body = qUncompress(body);
    }
    return body;
}

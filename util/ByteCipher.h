#pragma once

#include <QByteArray>
#include <QtGlobal>

// A keyed XOR-chaining cipher that keeps local files from being read as plain
// text; it is no protection against someone who knows the key. Ciphertext:
// version byte 0x03, a flag byte (0x01 compressed, 0x02 CRC-16, 0x04 SHA-1),
// then one random byte, the integrity value and the payload, chained.
class CByteCipher
{
public:
    CByteCipher();

    void setKey(quint64 key);
    // Empty when no key is set.
    QByteArray encrypt(const QByteArray &plain) const;
    // Empty on any failure: no key, not a ciphertext, short, altered or made
    // with another key.
    QByteArray decrypt(const QByteArray &cipher) const;

private:
    void chain(QByteArray &bytes) const;
    void unchain(QByteArray &bytes) const;

    quint64 m_key = 0;
    QByteArray m_keyBytes;
};

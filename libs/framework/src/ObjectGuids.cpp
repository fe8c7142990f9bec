#include "ObjectGuids.h"

#include <QByteArray>
#include <QRandomGenerator>
#include <QUuid>

#include <array>
#include <cstring>

namespace {

bool isLowerHex(QChar c)
{
    const ushort u = c.unicode();
    return (u >= '0' && u <= '9') || (u >= 'a' && u <= 'f');
}

// Already in the spelling kept: 8-4-4-4-12 lowercase hex digits, not all zero.
bool isKeptSpelling(const QString &text)
{
    if (text.size() != 36)
        return false;
    bool allZero = true;
    for (int i = 0; i < 36; ++i) {
        const QChar c = text.at(i);
        if (i == 8 || i == 13 || i == 18 || i == 23) {
            if (c != QLatin1Char('-'))
                return false;
        } else if (!isLowerHex(c)) {
            return false;
        } else if (c != QLatin1Char('0')) {
            allZero = false;
        }
    }
    return !allZero;
}

} // namespace

QString newObjectGuid()
{
    quint32 words[4];
    QRandomGenerator::global()->fillRange(words);
    unsigned char bytes[16];
    std::memcpy(bytes, words, sizeof bytes);
    bytes[6] = static_cast<unsigned char>((bytes[6] & 0x0f) | 0x40); // version 4
    bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3f) | 0x80); // variant 1
    // Written straight in the spelling kept: the bytes in order as lower-case
    // hex digits, 8-4-4-4-12, each byte's two digits from one table.
    static const std::array<std::array<QChar, 2>, 256> pairs = [] {
        static const char digits[] = "0123456789abcdef";
        std::array<std::array<QChar, 2>, 256> table{};
        for (int b = 0; b < 256; ++b)
            table[b] = {QLatin1Char(digits[b >> 4]), QLatin1Char(digits[b & 0x0f])};
        return table;
    }();
    QString text(36, Qt::Uninitialized);
    QChar *out = text.data();
    const auto put = [&out, &bytes](int from, int to) {
        for (int i = from; i < to; ++i) {
            const std::array<QChar, 2> &pair = pairs[bytes[i]];
            *out++ = pair[0];
            *out++ = pair[1];
        }
    };
    put(0, 4);
    *out++ = QLatin1Char('-');
    put(4, 6);
    *out++ = QLatin1Char('-');
    put(6, 8);
    *out++ = QLatin1Char('-');
    put(8, 10);
    *out++ = QLatin1Char('-');
    put(10, 16);
    return text;
}

QString canonicalGuid(const QString &text)
{
    // The text shares its data: most identities come in the spelling kept.
    if (isKeptSpelling(text))
        return text;
    const QUuid uuid(text);
    return uuid.isNull() ? QString() : uuid.toString(QUuid::WithoutBraces).toLower();
}

#include "ObjectGuids.h"

#include <QByteArray>
#include <QRandomGenerator>
#include <QUuid>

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
    QByteArray bytes(reinterpret_cast<const char *>(words), sizeof words);
    bytes[6] = char((bytes.at(6) & 0x0f) | 0x40);
    bytes[8] = char((bytes.at(8) & 0x3f) | 0x80);
    return QUuid::fromRfc4122(bytes).toString(QUuid::WithoutBraces);
}

QString canonicalGuid(const QString &text)
{
    // The text shares its data: most identities come in the spelling kept.
    if (isKeptSpelling(text))
        return text;
    const QUuid uuid(text);
    return uuid.isNull() ? QString() : uuid.toString(QUuid::WithoutBraces).toLower();
}

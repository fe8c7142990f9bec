/*
 * Holds one EXIF value as a type, an element count and the list that belongs to that type. The
 * factories and setters fill type, count and list together, and the getters look at the type
 * before they touch a list. A getter that does not fit the type answers zero rather than failing,
 * so callers that must tell a real zero apart have to check the type first.
 */
#include "qexif/QExifValue.h"

#include <QStringList>

QExifValue QExifValue::fromAscii(const QString &text)
{
    QByteArray bytes = text.toUtf8();
    // The closing zero is part of an EXIF text and of its count: "abc" has the count 4.
    bytes.append('\0');
    return fromBytes(Ascii, bytes);
}

QExifValue QExifValue::fromBytes(Type type, const QByteArray &bytes)
{
    QExifValue value;
    // A number type gets a default value back, so raw bytes are never paired with a type that
    // reads another list.
    if (type != Byte && type != Ascii && type != Undefined && type != SignedByte)
        return value;
    value.m_type = type;
    value.m_count = bytes.size();
    value.m_bytes = bytes;
    return value;
}

QExifValue QExifValue::fromShorts(const QVector<quint16> &values)
{
    QExifValue value;
    value.m_type = Short;
    // The count is in elements, not bytes: three shorts count 3.
    value.m_count = values.size();
    value.m_shorts = values;
    return value;
}

QExifValue QExifValue::fromLongs(const QVector<quint32> &values)
{
    QExifValue value;
    value.m_type = Long;
    value.m_count = values.size();
    value.m_longs = values;
    return value;
}

QExifValue QExifValue::fromRationals(const QVector<QPair<quint32, quint32>> &values)
{
    QExifValue value;
    value.m_type = Rational;
    // A numerator and denominator pair counts as one element.
    value.m_count = values.size();
    value.m_rationals = values;
    return value;
}

QExifValue QExifValue::fromSignedRationals(const QVector<QPair<qint32, qint32>> &values)
{
    QExifValue value;
    value.m_type = SignedRational;
    value.m_count = values.size();
    value.m_signedRationals = values;
    return value;
}

void QExifValue::setSignedNumbers(Type type, const QVector<qint32> &values,
                                  const QVector<QPair<qint32, qint32>> &rationals)
{
    *this = QExifValue();
    // The assignment above empties the lists of an earlier type before the new ones go in.
    m_type = type;
    m_signed = values;
    m_signedRationals = rationals;
    // The count follows the list the type uses; for the other signed types the pairs do not count.
    m_count = type == SignedRational ? rationals.size() : values.size();
}

void QExifValue::setDoubles(Type type, const QVector<double> &values)
{
    *this = QExifValue();
    // Float and Double share one list, and only the type tells them apart.
    m_type = type;
    m_doubles = values;
    m_count = values.size();
}

quint8 QExifValue::toByte() const
{
    // Only the first byte is returned; Ascii and SignedByte give 0.
    return (m_type == Byte || m_type == Undefined) && !m_bytes.isEmpty() ? quint8(m_bytes.at(0)) : 0;
}

quint16 QExifValue::toShort() const
{
    // A Long is not narrowed to fit; it gives 0.
    return m_type == Short && !m_shorts.isEmpty() ? m_shorts.first() : 0;
}

quint32 QExifValue::toLong() const
{
    if (m_type == Long && !m_longs.isEmpty())
        return m_longs.first();
    // Some EXIF tags, such as the pixel dimensions, may be stored as either type, so a Short is
    // widened here.
    if (m_type == Short && !m_shorts.isEmpty())
        return m_shorts.first();
    return 0;
}

QPair<quint32, quint32> QExifValue::toRational() const
{
    // No value reads as 0/0, so the denominator must be checked before dividing.
    return m_type == Rational && !m_rationals.isEmpty() ? m_rationals.first() : qMakePair(0u, 0u);
}

QPair<qint32, qint32> QExifValue::toSignedRational() const
{
    return m_type == SignedRational && !m_signedRationals.isEmpty() ? m_signedRationals.first() : qMakePair(0, 0);
}

QString QExifValue::toString() const
{
    // A stored text takes precedence over the lists, even when it is empty, as long as it is not
    // null.
    if (!m_text.isNull())
        return m_text;
    QStringList parts;
    switch (m_type) {
    case Ascii: {
        // The text ends at the first zero, or at the end of the bytes when there is none.
        const int end = m_bytes.indexOf('\0');
        return QString::fromUtf8(end < 0 ? m_bytes : m_bytes.left(end));
    }
    case Byte:
    case Undefined:
    case SignedByte:
        // Whether char is signed depends on the platform, hence the casts: 0xFF prints as 255, or
        // as -1 for SignedByte.
        for (const char byte : m_bytes)
            parts.append(QString::number(m_type == SignedByte ? int(qint8(byte)) : int(quint8(byte))));
        break;
    case Short:
        for (const quint16 number : m_shorts)
            parts.append(QString::number(number));
        break;
    case Long:
        for (const quint32 number : m_longs)
            parts.append(QString::number(number));
        break;
    case Rational:
        // Fractions are neither reduced nor divided, so a zero denominator does no harm: 1/125 and
        // 28/10 give "1/125 28/10".
        for (const auto &number : m_rationals)
            parts.append(QStringLiteral("%1/%2").arg(number.first).arg(number.second));
        break;
    case SignedRational:
        for (const auto &number : m_signedRationals)
            parts.append(QStringLiteral("%1/%2").arg(number.first).arg(number.second));
        break;
    case SignedShort:
    case SignedLong:
        for (const qint32 number : m_signed)
            parts.append(QString::number(number));
        break;
    case Float:
    case Double:
        // Six significant digits are kept: 0.123456789 prints as 0.123457.
        for (const double number : m_doubles)
            parts.append(QString::number(number));
        break;
    default:
        break;
    }
    return parts.join(QLatin1Char(' '));
}

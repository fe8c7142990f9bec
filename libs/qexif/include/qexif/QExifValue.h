#pragma once

#include "qexif/QExifGlobal.h"

#include <QByteArray>
#include <QMetaType>
#include <QPair>
#include <QString>
#include <QVector>

// One value of a TIFF/EXIF directory entry: its TIFF type, its element count
// and its elements. Numbers are kept in host order; BYTE, ASCII and UNDEFINED
// values keep their bytes as stored (an ASCII value with its terminating zero).
class QEXIF_EXPORT QExifValue
{
public:
    // The TIFF 6.0 type numbers.
    enum Type {
        Invalid = 0,
        Byte = 1,
        Ascii = 2,
        Short = 3,
        Long = 4,
        Rational = 5,
        SignedByte = 6,
        Undefined = 7,
        SignedShort = 8,
        SignedLong = 9,
        SignedRational = 10,
        Float = 11,
        Double = 12
    };

    QExifValue() = default;
    // An ASCII value of the text's UTF-8 bytes and a terminating zero.
    static QExifValue fromAscii(const QString &text);
    static QExifValue fromBytes(Type type, const QByteArray &bytes);   // Byte, Ascii, Undefined, SignedByte
    static QExifValue fromShorts(const QVector<quint16> &values);
    static QExifValue fromLongs(const QVector<quint32> &values);
    static QExifValue fromRationals(const QVector<QPair<quint32, quint32>> &values);
    static QExifValue fromSignedRationals(const QVector<QPair<qint32, qint32>> &values);

    bool isNull() const { return m_type == Invalid; }
    int type() const { return m_type; }
    int count() const { return m_count; }

    // The bytes of a Byte, Ascii, Undefined or SignedByte value; empty otherwise.
    QByteArray toByteArray() const { return m_bytes; }
    // First element (0 / (0, 0) when the value has none or is of another kind).
    quint8 toByte() const;
    quint16 toShort() const;
    quint32 toLong() const;                       // Short and Long values
    QPair<quint32, quint32> toRational() const;   // Rational values
    QPair<qint32, qint32> toSignedRational() const;
    QVector<quint16> toShortVector() const { return m_shorts; }
    QVector<quint32> toLongVector() const { return m_longs; }
    QVector<QPair<quint32, quint32>> toRationalVector() const { return m_rationals; }
    // The kit's text of the value: the ASCII text, or the elements written out.
    QString toString() const;

    // Filled by the kit when it reads a directory.
    void setText(const QString &text) { m_text = text; }
    void setSignedNumbers(Type type, const QVector<qint32> &values, const QVector<QPair<qint32, qint32>> &rationals);
    QVector<qint32> toSignedVector() const { return m_signed; }
    QVector<QPair<qint32, qint32>> toSignedRationalVector() const { return m_signedRationals; }
    void setDoubles(Type type, const QVector<double> &values);
    QVector<double> toDoubleVector() const { return m_doubles; }

private:
    Type m_type = Invalid;
    int m_count = 0;
    QByteArray m_bytes;
    QVector<quint16> m_shorts;
    QVector<quint32> m_longs;
    QVector<QPair<quint32, quint32>> m_rationals;
    QVector<qint32> m_signed;
    QVector<QPair<qint32, qint32>> m_signedRationals;
    QVector<double> m_doubles;
    QString m_text;
};

Q_DECLARE_METATYPE(QExifValue)

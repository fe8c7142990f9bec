/*
 * Builds the byte record of an image-effect command by appending one value after another to a
 * single byte array. A static starter writes the code and, in the full forms, the effect id and
 * the action; the add functions then chain on the returned reference until bytes() hands out the
 * result. The record carries no field names or type marks, so the order and the widths of the
 * calls are the format.
 */
#include "imaging/effects/ImageEffectCommand.h"

#include <framework/ImageEffectNames.h>

#include <QDataStream>

// Each value gets its own short-lived stream. QDataStream writes no header, so the appended pieces
// join up as if one stream had written them all.
template <typename Write>
ImageEffectCommand &ImageEffectCommand::append(Write write)
{
    // Default stream settings: no version set, big-endian.
    QDataStream out(&m_bytes, QIODevice::WriteOnly | QIODevice::Append);
    write(out);
    return *this;
}

ImageEffectCommand ImageEffectCommand::fullForm(int code, const QString &effectId, const QString &action)
{
    ImageEffectCommand command;
    command.addInt32(code).addString(effectId).addString(action);
    return command;
}

// The id "ab" goes out as the length 3, then 'a', 'b' and a zero byte.
ImageEffectCommand ImageEffectCommand::fullFormWithCharId(int code, const QByteArray &effectId,
                                                         const QString &action)
{
    ImageEffectCommand command;
    command.addInt32(code);
    // Length with the terminating zero, the characters, the zero.
    command.append([&effectId](QDataStream &out) { out.writeBytes(effectId.constData(), uint(effectId.size()) + 1); });
    command.addString(action);
    return command;
}

ImageEffectCommand ImageEffectCommand::shortForm(int code)
{
    ImageEffectCommand command;
    command.addInt32(code);
    return command;
}

ImageEffectCommand &ImageEffectCommand::addInt32(qint32 value)
{
    return append([value](QDataStream &out) { out << value; });
}

ImageEffectCommand &ImageEffectCommand::addInt64(qint64 value)
{
    return append([value](QDataStream &out) { out << value; });
}

ImageEffectCommand &ImageEffectCommand::addBool(bool value)
{
    return append([value](QDataStream &out) { out << value; });
}

ImageEffectCommand &ImageEffectCommand::addDouble(double value)
{
    return append([value](QDataStream &out) { out << value; });
}

ImageEffectCommand &ImageEffectCommand::addString(const QString &value)
{
    // QDataStream writes a null QString with the length 0xFFFFFFFF; the swap gives a null string
    // the length 0 instead.
    const QString written = value.isNull() ? QStringLiteral("") : value;
    return append([&written](QDataStream &out) { out << written; });
}

ImageEffectCommand &ImageEffectCommand::addBytes(const QByteArray &value)
{
    return append([&value](QDataStream &out) { out << value; });
}

ImageEffectCommand &ImageEffectCommand::addImage(const QImage &value)
{
    return append([&value](QDataStream &out) { out << value; });
}

ImageEffectCommand &ImageEffectCommand::addColour64(const QColor &value)
{
    return addInt64(colour64(value));
}

ImageEffectCommand &ImageEffectCommand::addRgba32(QRgb value)
{
    // The cast keeps the bit pattern: 0xFF000000 becomes -16777216 but still goes out as the bytes
    // FF 00 00 00.
    return addInt32(qint32(value));
}

qint64 ImageEffectCommand::colour64(const QColor &colour)
{
    if (!colour.isValid())
        return 0;
    // Widened before the shift, so an alpha of 128 or more does not reach a sign bit: opaque red
    // gives 4278190335 (0xFF0000FF).
    return qint64(colour.alpha()) << 24 | qint64(colour.blue()) << 16 | qint64(colour.green()) << 8
           | qint64(colour.red());
}

int ImageEffectCommand::codeOfName(const QString &name)
{
    for (const ImageEffectName &entry : kImageEffectNames) {
        if (name == QLatin1String(entry.name))
            return entry.code;
    }
    return -1;
}

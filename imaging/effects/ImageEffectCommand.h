#pragma once

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QString>

// The byte record of an image-effect command, as a picture object reads it
// (special property 202): a default QDataStream, big-endian. The full form
// starts with the command code, the effect id and the action ("preview",
// "confirm", "cancel" or empty); the short form of the preview thumbnails
// with the code alone. The parameters follow in the order their command
// gives, appended one by one.
class ImageEffectCommand
{
public:
    static ImageEffectCommand fullForm(int code, const QString &effectId, const QString &action);
    // The full form whose effect id is a zero-terminated character string.
    static ImageEffectCommand fullFormWithCharId(int code, const QByteArray &effectId, const QString &action);
    static ImageEffectCommand shortForm(int code);

    ImageEffectCommand &addInt32(qint32 value);
    ImageEffectCommand &addInt64(qint64 value);
    ImageEffectCommand &addBool(bool value);
    ImageEffectCommand &addDouble(double value);
    // A null string is written as the empty one (length 0).
    ImageEffectCommand &addString(const QString &value);
    ImageEffectCommand &addBytes(const QByteArray &value);
    ImageEffectCommand &addImage(const QImage &value);
    // alpha << 24 | blue << 16 | green << 8 | red; an invalid colour is written as 0.
    ImageEffectCommand &addColour64(const QColor &value);
    // A colour text such as "#fff580" or "#80ff0000".
    ImageEffectCommand &addColour64(const QString &colourText) { return addColour64(QColor(colourText)); }
    // 0xAARRGGBB.
    ImageEffectCommand &addRgba32(QRgb value);

    QByteArray bytes() const { return m_bytes; }

    static qint64 colour64(const QColor &colour);
    // The command code of an effect name of the window's table; -1 for other names.
    static int codeOfName(const QString &name);

private:
    ImageEffectCommand() = default;
    template <typename Write>
    ImageEffectCommand &append(Write write);

    QByteArray m_bytes;
};

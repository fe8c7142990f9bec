#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QImage>

namespace vmctest {

// The PNG file of image, as the fake servers answer it.
inline QByteArray pngBytes(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

} // namespace vmctest

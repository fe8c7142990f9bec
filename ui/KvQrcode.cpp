/*
 * Encodes text into a QR symbol with qrcodegen and paints it as a Qt Quick item. Setting the text
 * encodes once and keeps the image, so a repaint only scales it.
 */
#include "ui/KvQrcode.h"

#include "util/KVLog.h"

#include <qrcodegen.hpp>

#include <QPainter>

namespace {

const int kModulePixels = 8;

} // namespace

KvQrcode::KvQrcode(QQuickItem *parent)
    : QQuickPaintedItem(parent)
{
}

QImage KvQrcode::encode(const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    try {
        const std::vector<qrcodegen::QrSegment> segments = qrcodegen::QrSegment::makeSegments(utf8.constData());
        const qrcodegen::QrCode code =
            qrcodegen::QrCode::encodeSegments(segments, qrcodegen::QrCode::Ecc::HIGH, 5, 20, 2, false);
        const int modules = code.getSize();
        // Version 5 has 37 modules a side and gives 296 pixels; version 20 has 97 and gives 776.
        QImage image(modules * kModulePixels, modules * kModulePixels, QImage::Format_Grayscale8);
        for (int y = 0; y < modules; ++y) {
            for (int row = 0; row < kModulePixels; ++row) {
                // Each row is fetched by scanLine because QImage may pad its lines.
                uchar *line = image.scanLine(y * kModulePixels + row);
                for (int x = 0; x < modules; ++x)
                    memset(line + x * kModulePixels, code.getModule(x, y) ? 0 : 255, kModulePixels);
            }
        }
        return image;
    } catch (const std::exception &error) {
        // Logs the byte count, not the text itself.
        writeLog(QStringLiteral("KvQrcode: the text (%1 bytes) cannot be encoded: %2")
                     .arg(utf8.size())
                     .arg(QString::fromUtf8(error.what())));
        return QImage();
    }
}

void KvQrcode::set_qrcode(const QString &text)
{
    // The text is kept even when encoding fails; the null image then makes paint draw nothing.
    m_text = text;
    m_image = encode(text);
    update();
}

void KvQrcode::invalidate()
{
    update();
}

void KvQrcode::paint(QPainter *painter)
{
    if (!m_image.isNull())
        painter->drawImage(boundingRect(), m_image);
}

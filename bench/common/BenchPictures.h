#pragma once

// The pictures the picture benchmarks write: each unlike every other, a
// gradient and shapes placed by the seed, with a band of noise so that it does
// not shrink to nothing in PNG.

#include <QColor>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QRandomGenerator>

namespace benchtiming {

inline QImage distinctPicture(quint32 seed, const QSize &size)
{
    QRandomGenerator random(seed);
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, size.width(), size.height());
    gradient.setColorAt(0, QColor::fromHsv(int(seed * 37 % 360), 160, 230));
    gradient.setColorAt(1, QColor::fromHsv(int(seed * 91 % 360), 200, 120));
    painter.fillRect(image.rect(), gradient);
    painter.setRenderHint(QPainter::Antialiasing);
    for (int i = 0; i < 40; ++i) {
        painter.setBrush(QColor::fromRgb(random.generate() | 0xFF000000u));
        painter.setPen(Qt::NoPen);
        const int r = random.bounded(20, 200);
        painter.drawEllipse(QPoint(random.bounded(size.width()), random.bounded(size.height())), r, r);
    }
    painter.end();
    for (int y = 0; y < size.height() / 8; ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < size.width(); ++x)
            line[x] = random.generate() | 0xFF000000u;
    }
    return image;
}

} // namespace benchtiming

#include "zozada/Histogram.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace {

constexpr int kBins = 256;

QPainterPath histogramArea(const int *counts, int peak, const QSize &size)
{
    const qreal binWidth = qreal(size.width()) / kBins;
    const qreal height = size.height();
    QPainterPath path(QPointF(0, height));
    for (int bin = 0; bin < kBins; ++bin) {
        const qreal top = height - height * qreal(std::max(counts[bin], 0)) / peak;
        path.lineTo(bin * binWidth, top);
        path.lineTo((bin + 1) * binWidth, top);
    }
    path.lineTo(size.width(), height);
    path.closeSubpath();
    return path;
}

} // namespace

bool drawHistoGramToImage(QImage &image, const QColor &background, const QSize &size, int reserved,
                          int count, const int *const *histograms, const QColor *lineColors,
                          const QColor *fillColors)
{
    Q_UNUSED(reserved)
    if (size.isEmpty() || count < 1 || !histograms)
        return false;
    for (int i = 0; i < count; ++i) {
        if (!histograms[i])
            return false;
    }

    if (image.isNull() || image.size() != size)
        image = QImage(size, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return false;
    image.fill(background);

    // One scale for all curves, so that channels drawn together stay comparable.
    int peak = 1;
    for (int i = 0; i < count; ++i)
        peak = std::max(peak, *std::max_element(histograms[i], histograms[i] + kBins));

    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    for (int i = 0; i < count; ++i) {
        const QPainterPath area = histogramArea(histograms[i], peak, size);
        if (fillColors)
            painter.fillPath(area, fillColors[i]);
        if (lineColors) {
            painter.setPen(QPen(lineColors[i], 1));
            painter.setBrush(Qt::NoBrush);
            painter.drawPath(area);
        }
    }
    return true;
}

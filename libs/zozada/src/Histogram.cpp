/*
 * Counts the colour histograms of a picture and draws histograms as filled, outlined areas.
 * Counting gives each band of rows a table of its own, so the threads share no counters and need
 * no lock, and the tables are summed after the join. Drawing finds one peak over all histograms
 * and turns each one into a closed path scaled by it.
 */
#include "zozada/Histogram.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <QThread>

#include <algorithm>
#include <array>
#include <thread>
#include <vector>

namespace {

constexpr int kBins = 256;

QPainterPath histogramArea(const int *counts, int peak, const QSize &size)
{
    const qreal binWidth = qreal(size.width()) / kBins;
    const qreal height = size.height();
    // The path starts at the bottom left, and each bin adds a flat step: at a width of 512, bin 3
    // spans x 6 to 8.
    QPainterPath path(QPointF(0, height));
    for (int bin = 0; bin < kBins; ++bin) {
        // Negative counts are drawn as 0. The caller passes a peak of at least 1, so histograms
        // that are all zero do not divide by zero.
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
    // All the pointers are checked before the image is touched, so a null entry leaves it as it
    // was.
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

bool getHistoGramValueQImage(const QImage &image, int count, int *const *histograms)
{
    constexpr int kChannels = 5;
    if (!histograms || count < 1 || count > kChannels)
        return false;
    // Zeroed ahead of the null check, so a null picture still leaves defined counts behind.
    for (int c = 0; c < count; ++c)
        std::fill(histograms[c], histograms[c] + kBins, 0);
    if (image.isNull())
        return false;
    const QImage argb = image.format() == QImage::Format_ARGB32 ? image : image.convertToFormat(QImage::Format_ARGB32);
    // Bands of rows are counted on threads of their own (joined before the
    // sum, so the tables are read only after their writers ended), each into a
    // table of its own, and the tables added up at the end.
    using Table = std::array<quint32, kChannels * kBins>;
    const int height = argb.height();
    const int width = argb.width();
    // A band is worth a thread from 64 rows on: 200 rows on 8 threads give 3 bands, and 50 rows
    // give 0, which is raised to 1.
    const int bands = std::clamp(std::min(QThread::idealThreadCount(), height / 64), 1, 16);
    std::vector<Table> tables(size_t(bands), Table{});
    const auto countBand = [&](int band) {
        quint32 *t = tables[size_t(band)].data();
        quint32 *range = t;
        quint32 *red = t + kBins;
        quint32 *green = t + 2 * kBins;
        quint32 *blue = t + 3 * kBins;
        quint32 *luma = t + 4 * kBins;
        // Each band ends where the next begins, so no row is missed or counted twice: 200 rows in
        // 3 bands split at 66 and 133.
        const int first = int(qint64(height) * band / bands);
        const int last = int(qint64(height) * (band + 1) / bands);
        for (int y = first; y < last; ++y) {
            const auto *row = reinterpret_cast<const QRgb *>(argb.constScanLine(y));
            for (int x = 0; x < width; ++x) {
                const int r = qRed(row[x]);
                const int g = qGreen(row[x]);
                const int b = qBlue(row[x]);
                // Each pixel adds two counts here, so this table sums to twice the number of
                // pixels.
                ++range[std::min(r, std::min(g, b))];
                ++range[std::max(r, std::max(g, b))];
                ++red[r];
                ++green[g];
                ++blue[b];
                // The weights add up to 32, so white gives 255 and the index stays inside the
                // table.
                ++luma[(16 * g + 11 * r + 5 * b) / 32];
            }
        }
    };
    std::vector<std::thread> workers;
    workers.reserve(size_t(bands - 1));
    for (int band = 1; band < bands; ++band)
        workers.emplace_back(countBand, band);
    // The calling thread counts the first band itself, so a single band starts no thread.
    countBand(0);
    for (std::thread &worker : workers)
        worker.join();
    // All five tables are counted, but only those the caller asked for are added up.
    for (int c = 0; c < count; ++c) {
        int *bins = histograms[c];
        for (const Table &table : tables) {
            for (int i = 0; i < kBins; ++i)
                bins[i] += int(table[size_t(c * kBins + i)]);
        }
    }
    return true;
}

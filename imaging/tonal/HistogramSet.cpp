/*
 * Keeps a picture's histogram per channel in three forms: raw counts, counts scaled to bar
 * heights, and drawn images. build() gets the raw counts by one of three ways, derives the other
 * two forms and hands one image to the provider; "ready" then lets later calls reuse the images.
 * percentages() reads the raw counts, so the display scaling does not distort it.
 * objectHistograms() works apart from this state and fills the caller's table from an object.
 */
#include "imaging/tonal/HistogramSet.h"

#include "imaging/WatermarkImageProvider.h"

#include <framework/KVRootObject.h>
#include <framework/ObjectTypes.h>
#include <zozada/Histogram.h>

#include <QThread>
#include <QtMath>

#include <array>
#include <thread>
#include <vector>

#include <cmath>

CHistogramSet::CHistogramSet()
{
    for (int c = 0; c < kChannels; ++c) {
        counts[c] = QVector<int>(kBins, 0);
        rawCounts[c] = QVector<int>(kBins, 0);
    }
}

// The bins are zeroed first, so a null image or another format gives all-zero channels and not the
// counts of an earlier picture.
void CHistogramSet::count(const QImage &argb, QVector<int> (&out)[kChannels])
{
    int *bins[kChannels];
    for (int c = 0; c < kChannels; ++c) {
        out[c] = QVector<int>(kBins, 0);
        bins[c] = out[c].data();
    }
    if (argb.format() != QImage::Format_ARGB32 || argb.isNull())
        return;
    getHistoGramValueQImage(argb, kChannels, bins);
}

// Keeps one dominant bin from flattening the rest. With more than 32 used bins, a peak of 10000
// and a runner-up of 2000, the divisor is 2000: a count of 1000 becomes 128 and the peak is capped
// at 256. With fewer used bins the peak divides, and 1000 becomes 25. The peak starts at 1, so
// empty bins never divide by 0.
void CHistogramSet::scaleForDisplay(QVector<int> &bins)
{
    int peak = 1;
    int runnerUp = 0;
    int used = 0;
    for (int v : bins) {
        if (v > 0)
            ++used;
        if (v > peak)
            peak = v;
        else if (v > runnerUp)
            runnerUp = v;
    }
    // A runner-up of 0 (every used bin set a new peak) would divide by nothing: the peak serves.
    const int divisor = (used > 32 && runnerUp < peak / 2 && runnerUp > 0) ? runnerUp : peak;
    for (int &v : bins)
        v = int(qMin(std::trunc(v * (256.0 / divisor)), 256.0));
}

// One column per bin, growing from the bottom edge: a height of 3 blackens the three lowest rows.
QImage CHistogramSet::draw(const QVector<int> &heights)
{
    QImage image(kBins, kBins, QImage::Format_RGB888);
    if (image.isNull())
        return image;
    image.fill(QColor(96, 96, 96));
    for (int x = 0; x < kBins && x < heights.size(); ++x) {
        const int h = qBound(0, heights.at(x), kBins);
        for (int y = kBins - 1; y >= kBins - h; --y)
            image.setPixel(x, y, qRgb(0, 0, 0));
    }
    return image;
}

// Indexes outside 0 to 3 fall back to 4, so -1 and 7 both pick the last image.
int CHistogramSet::shownChannel(int index)
{
    return index >= 0 && index <= 3 ? index : 4;
}

void CHistogramSet::show(const QImage &image)
{
    if (provider)
        provider->setImage(image);
}

CHistogramSet::Result CHistogramSet::build(CKVRootObject *object, const QString &sourceName, int wanted,
                                           bool useCache,
                                           const std::function<bool(QVector<int> (&)[kChannels])> &cmykFill,
                                           int outsideShown)
{
    // A cached set is shown before the object is looked at, so even a null object answers Shown
    // here.
    if (useCache && ready) {
        show(images[shownChannel(wanted)]);
        return Shown;
    }
    if (!object)
        return Nothing;
    const QImage source = object->getImageByName(sourceName);
    if (source.isNull())
        return Nothing;
    if (source.format() == QImage::Format_ARGB32) {
        count(source, rawCounts);
    } else if (cmykFill) {
        if (!cmykFill(rawCounts))
            return Nothing;
    } else {
        // The object supplies both the drawing and the counts, the counts through the buffer. Each
        // channel gets the same copy, unscaled, and outsideShown picks the image in place of
        // wanted.
        QVector<qint32> outside(kBins, 0);
        const QImage drawn = object->getImageByName(QStringLiteral("original_histogram"), outside.data(),
                                                     int(outside.size() * sizeof(qint32)));
        if (drawn.isNull()) {
            show(QImage());
            return NoHistogram;
        }
        const QImage converted = drawn.convertToFormat(QImage::Format_RGB888);
        for (int c = 0; c < kChannels; ++c) {
            images[c] = converted;
            rawCounts[c] = QVector<int>(outside.cbegin(), outside.cend());
            counts[c] = rawCounts[c];
        }
        ready = true;
        show(images[shownChannel(outsideShown)]);
        return Shown;
    }
    const int shown = shownChannel(wanted);
    for (int c = 0; c < kChannels; ++c) {
        // Scaling works on a copy, because percentages() needs the raw counts. The resize brings a
        // filled-in channel of another length to kBins.
        counts[c] = rawCounts[c];
        counts[c].resize(kBins);
        scaleForDisplay(counts[c]);
        images[c] = draw(counts[c]);
    }
    ready = true;
    show(images[shown]);
    return Shown;
}

QVector<int> CHistogramSet::percentages(int channel, int low, int gamma, int high) const
{
    QVector<int> out(4, 0);
    if (channel < 0 || channel >= kChannels)
        return out;
    // Each bound is held at or above the one before it, so the parts cannot overlap. With 50, 100
    // and 200, bin 50 opens the second part, bins 100 to 200 form the third, and 201 opens the
    // fourth.
    low = qBound(0, low, kBins);
    gamma = qBound(low, gamma, kBins);
    high = qBound(gamma, high, kBins - 1);
    qint64 sums[4] = {};
    const QVector<int> &bins = rawCounts[channel];
    for (int i = 0; i < bins.size() && i < kBins; ++i) {
        const int part = i < low ? 0 : (i < gamma ? 1 : (i <= high ? 2 : 3));
        sums[part] += bins.at(i);
    }
    const qint64 total = sums[0] + sums[1] + sums[2] + sums[3];
    if (total <= 0)
        return out;
    // Each part is rounded on its own, so the sum can miss 100: three equal parts give 33 each, 99
    // together.
    for (int i = 0; i < 4; ++i)
        out[i] = int(std::floor(sums[i] * 100.0 / total + 0.5));
    return out;
}

// The table is set to full size with zeros first, so the caller can index it even after false.
bool CHistogramSet::objectHistograms(CKVRootObject *obj, bool cmyk, QVector<QVector<int>> &histograms)
{
    histograms = QVector<QVector<int>>(kChannels, QVector<int>(kBins, 0));
    if (!obj || !obj->isVisible() || (obj->GetType() != OT_IMAGE && obj->GetType() != OT_EFFECTLAYER))
        return false;
    QVector<qint32> arrays(kChannels * kBins, 0);
    if (obj->getImageByName(QStringLiteral("original_histogram_by_colorspace"), arrays.data(), cmyk ? 5 : 4).isNull())
        return false;
    // The buffer is flat, one channel after another: bin i of channel 2 lies at 2 * kBins + i.
    for (int c = 0; c < kChannels; ++c)
        for (int i = 0; i < kBins; ++i)
            histograms[c][i] = arrays.at(c * kBins + i);
    return true;
}

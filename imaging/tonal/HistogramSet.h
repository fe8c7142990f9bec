#pragma once

#include <QImage>
#include <QVector>

#include <functional>

class CKVRootObject;
class WatermarkImageProvider;

// The histogram pictures of the levels and threshold panels: five 256-bin
// channels (0 composite, 1 red, 2 green, 3 blue, 4 luminance) counted from an
// object's picture, scaled for display and drawn as 256 x 256 bar pictures, one
// of which an image provider shows.
class CHistogramSet
{
public:
    static constexpr int kChannels = 5;
    static constexpr int kBins = 256;

    // What build() did: nothing, showed a picture, or found no histogram (the
    // provider then shows a null picture).
    enum Result { Nothing, Shown, NoHistogram };

    QImage images[kChannels];
    // Displayed bar heights (0..256) after a build.
    QVector<int> counts[kChannels];
    // The counts of pixels before scaling (what percentages are taken from).
    QVector<int> rawCounts[kChannels];
    bool ready = false;
    WatermarkImageProvider *provider = nullptr;

    CHistogramSet();

    // Counts the five channels of a Format_ARGB32 picture (composite: min and max of each pixel).
    static void count(const QImage &argb, QVector<int> (&out)[kChannels]);
    // Display heights in place: the bins over the peak's 256th, or over the runner-up's when
    // more than 32 bins are used and the runner-up is below half the peak (a spike then clips).
    static void scaleForDisplay(QVector<int> &bins);
    // 256 x 256 RGB888, grey with black bars rising from the bottom.
    static QImage draw(const QVector<int> &heights);
    // Channel picture shown for an index: 0-3 themselves, anything else luminance.
    static int shownChannel(int index);
    // The five arrays a visible picture or adjustment layer keeps of itself by
    // the document's colour space: composite and R, G, B (cmyk: C, M, Y, K).
    // histograms becomes five arrays of 256 (zeros when false: no such object
    // or no arrays).
    static bool objectHistograms(CKVRootObject *obj, bool cmyk, QVector<QVector<int>> &histograms);

    // Builds from `object`'s picture by `sourceName` and shows channel `wanted`
    // (with the cache when `useCache`). `cmykFill` fills the five arrays of a CMYK
    // document's picture (null when the document is not CMYK); `outsideShown` is the
    // channel picture given to the provider when the object draws its own histogram.
    Result build(CKVRootObject *object, const QString &sourceName, int wanted, bool useCache,
                 const std::function<bool(QVector<int> (&)[kChannels])> &cmykFill, int outsideShown);

    // Shares of pixels below `low`, from `low` to below `gamma`, from `gamma` to `high` and above
    // `high`, in whole percent of the raw counts of `channel` (0 when it has no pixels or
    // is past the set).
    QVector<int> percentages(int channel, int low, int gamma, int high) const;

private:
    void show(const QImage &image);
};

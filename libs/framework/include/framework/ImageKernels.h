#pragma once

#include "framework/FrameworkGlobal.h"

#include <QColor>
#include <QImage>
#include <QPointF>

#include <array>
#include <atomic>
#include <functional>

// Pixel kernels of the picture effects, the effect layers and the layer
// styles: tone tables, separable blurs, displacements and neighbourhood
// filters over 32-bit pixels. No widgets and no objects: every function takes
// an image and its parameters and works on the calling thread plus workers of
// its own (row bands), so it may be called from any thread.
//
// Every kernel answers false, leaving `image` as it was, when its parameters
// are out of range or the computation was stopped; images of other formats
// are converted to Format_ARGB32 first (blurs keep a premultiplied image
// premultiplied).
namespace ImageKernels {

// Largest blur radius (pixels) and largest sigma taken.
constexpr int kMaxRadius = 1000;
constexpr double kMaxSigma = 300.0;

// Stop flag and progress of one computation.
struct Control
{
    // Polled at least every 16 rows by every worker; true stops the computation.
    const std::atomic<bool> *stop = nullptr;
    // Rising percentages 0..100, called on the calling thread only.
    std::function<void(int percent)> progress;
    // Workers besides the calling thread; negative: one per core.
    int workers = -1;

    bool stopped() const { return stop && stop->load(std::memory_order_relaxed); }
};

// Runs `body(first, last)` over the rows [0, height) in bands of at most 16
// rows, on the calling thread and the workers. Percentages from `from` to
// `to` are reported as bands finish. False when stopped.
FRAMEWORK_EXPORT bool forRows(int height, const Control &control, const std::function<void(int, int)> &body,
                              int from = 0, int to = 100);

// One table per channel: index = input level, value = output level.
struct ToneLut
{
    std::array<quint8, 256> red;
    std::array<quint8, 256> green;
    std::array<quint8, 256> blue;

    static ToneLut identity();
    // The same function on the three colour channels.
    static ToneLut uniform(const std::function<double(double)> &levelToLevel);
};

// --- per pixel ---------------------------------------------------------------------------------
FRAMEWORK_EXPORT bool applyLut(QImage &image, const ToneLut &lut, const Control &control = Control());
// Luminance grey (0.299, 0.587, 0.114).
FRAMEWORK_EXPORT bool grey(QImage &image, const Control &control = Control());
FRAMEWORK_EXPORT bool invert(QImage &image, const Control &control = Control());
// Levels normalised to 0..1: input low, gamma, input high, output low, output high.
struct Levels
{
    double inLow = 0.0;
    double gamma = 1.0;
    double inHigh = 1.0;
    double outLow = 0.0;
    double outHigh = 1.0;

    bool valid() const;
    double map(double level) const;
};
// `composite` applies to all colour channels after each channel's own.
FRAMEWORK_EXPORT bool levels(QImage &image, const Levels &composite, const Levels &red, const Levels &green,
                             const Levels &blue, const Control &control = Control());
// Stretches each colour channel's range to 0..255, clipping `clip` (0..0.5) at both ends.
FRAMEWORK_EXPORT bool autoLevels(QImage &image, double clip, const Control &control = Control());
// Pixels whose luminance is at least `threshold` become `light`, the others `dark`; alpha is kept.
FRAMEWORK_EXPORT bool binarize(QImage &image, int threshold, QRgb dark, QRgb light,
                               const Control &control = Control());
// Otsu's threshold of the luminance histogram.
FRAMEWORK_EXPORT int otsuThreshold(const QImage &image);
// Hue, saturation and lightness changes in HSL space. hueShift in degrees,
// saturation and lightness in -100..100.
FRAMEWORK_EXPORT bool hsl(QImage &image, double hueShift, double saturation, double lightness,
                          const Control &control = Control());
// Moves every pixel's hue (mode 0), hue and saturation (mode 1) or hue, saturation and
// lightness (mode 2) towards the colour's by rate 0..100.
FRAMEWORK_EXPORT bool colorize(QImage &image, const QColor &color, int mode, int rate,
                               const Control &control = Control());
// Each hue range [lowLeft..highRight] (degrees, wrapping) gets its own hue,
// saturation and lightness change, full inside [highLeft..lowRight] and
// fading to nothing at the range's ends.
struct HueRange
{
    int lowLeft = 0;
    int highLeft = 0;
    int lowRight = 360;
    int highRight = 360;
    int hue = 0;
    int saturation = 0;
    int lightness = 0;
};
FRAMEWORK_EXPORT bool hueRanges(QImage &image, const QVector<HueRange> &ranges, bool colorizeAll,
                                const Control &control = Control());
// Colour balance in -100..100 per tone range (cyan-red, magenta-green, yellow-blue).
struct ToneBalance
{
    int cyanRed = 0;
    int magentaGreen = 0;
    int yellowBlue = 0;
};
FRAMEWORK_EXPORT bool colorBalance(QImage &image, const ToneBalance &shadows, const ToneBalance &midtones,
                                   const ToneBalance &highlights, bool preserveLuminosity,
                                   const Control &control = Control());
// Multiplies alpha by the mask's luminance (inverted when `negative`); the mask is scaled to the image.
FRAMEWORK_EXPORT bool applyMask(QImage &image, const QImage &mask, bool negative, const Control &control = Control());

// --- neighbourhoods ----------------------------------------------------------------------------
// Separable Gaussian of standard deviation `sigma` (0 < sigma <= kMaxSigma),
// taps out to ceil(3 sigma), edges extended.
FRAMEWORK_EXPORT bool gaussianBlur(QImage &image, double sigma, const Control &control = Control());
// Separable box of radius 1..kMaxRadius, `passes` times (three come close to a Gaussian).
// The Gaussian of sigma mixed into the picture by a weight per pixel:
// `weights(y, row)` fills row[x] for x in [0, width) with 0 (the pixel stays)
// to 255 (the blurred pixel takes its place). Rows and spans of weight 0 are
// not blurred at all; the result is written into `image` in place, in its own
// format where that is RGB32 or premultiplied ARGB32.
FRAMEWORK_EXPORT bool gaussianBlurMixed(QImage &image, double sigma,
                                        const std::function<void(int y, quint8 *row)> &weights,
                                        const Control &control = Control());
FRAMEWORK_EXPORT bool boxBlur(QImage &image, int radius, int passes = 1, const Control &control = Control());
// image + amount * (image - blurred) where the difference exceeds `threshold`.
FRAMEWORK_EXPORT bool unsharpMask(QImage &image, double sigma, double amount, int threshold,
                                  const Control &control = Control());
// 3 x 3 sharpening of strength 0..5.
FRAMEWORK_EXPORT bool sharpen(QImage &image, double strength, const Control &control = Control());
// Blocks of cellWidth x cellHeight filled with their mean colour.
FRAMEWORK_EXPORT bool mosaic(QImage &image, int cellWidth, int cellHeight, const Control &control = Control());
// Streaks of up to `length` pixels blown in `direction` (0 left to right, 1 right to left).
FRAMEWORK_EXPORT bool wind(QImage &image, int length, int direction, const Control &control = Control());

// --- geometry ----------------------------------------------------------------------------------
// Shifts cyclically: what leaves one side comes in at the other.
FRAMEWORK_EXPORT bool roll(QImage &image, int dx, int dy);
// Each output pixel (x, y) takes the input at map(x, y), bilinear; outside: transparent.
FRAMEWORK_EXPORT bool remap(QImage &image, const std::function<QPointF(int, int)> &map,
                            const Control &control = Control());
// Average of the picture and a copy shifted by (dx, dy).
FRAMEWORK_EXPORT bool doubleVision(QImage &image, int dx, int dy, const Control &control = Control());
// Pixels swapped with a neighbour up to `amount` pixels away (fixed pseudo-random pattern).
FRAMEWORK_EXPORT bool spread(QImage &image, int amount, const Control &control = Control());
// Shapes of fadeBorder: 0 the picture's rectangle, 1 circle, 2 five-pointed star,
// 3 heart, 4 diamond and 6 ellipse filling the picture, 5 square.
constexpr int kBorderShapes = 7;
// A border of `width` pixels faded towards `color` outside and along a shape's outline.
FRAMEWORK_EXPORT bool fadeBorder(QImage &image, const QColor &color, int width, int shape,
                                 const Control &control = Control());
// Highest strength of pencilSketch.
constexpr int kMaxPencilStrength = 100;
// A grey pencil drawing of the picture; `strength` 0..kMaxPencilStrength widens the strokes.
FRAMEWORK_EXPORT bool pencilSketch(QImage &image, int strength, const Control &control = Control());


// --- stylising (alpha is kept: only colour changes) ---------------------------------------------
// Frosted glass: every pixel takes the colour seen through uneven glass, a
// smooth pattern plus a fine grain, both fixed by `seed`, displacing by at
// most `strength` (0..kMaxRadius) pixels in each direction.
FRAMEWORK_EXPORT bool frostedGlass(QImage &image, int strength, quint32 seed, const Control &control = Control());
// The picture with a ghost of itself shifted by (dx, dy) blended half over it.
FRAMEWORK_EXPORT bool ghostDouble(QImage &image, int dx, int dy, const Control &control = Control());
// 128 + gain * (pixel - the pixel shifted by (dx, dy)) per colour channel: edges stand out on grey.
FRAMEWORK_EXPORT bool shiftDifference(QImage &image, int dx, int dy, double gain, const Control &control = Control());
// Grey relief lit from the top left: 128 + luminance `depth` pixels up-left
// minus luminance `depth` pixels down-right.
FRAMEWORK_EXPORT bool relief(QImage &image, int depth, const Control &control = Control());
// Highest vignette of classicTone.
constexpr int kMaxVignette = 10;
// A warm brown old-photo tone, the corners darkened by vignette / kMaxVignette.
FRAMEWORK_EXPORT bool classicTone(QImage &image, int vignette, const Control &control = Control());

} // namespace ImageKernels

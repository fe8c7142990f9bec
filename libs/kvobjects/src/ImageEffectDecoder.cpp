// Reading image-effect commands: every field through checked readers, every
// parameter checked for its range before a computation is made of it.

#include "ImageEffectDecoder.h"

#include "FocusBlur.h"
#include "ImageObject_p.h"

#include <kvobjects/GmicFilter.h>

#include <framework/BoundedStream.h>
#include <framework/EffectLayerParams.h>
#include <framework/EffectLayerRender.h>
#include <kvobjects/ControlPointWarp.h>
#include <framework/ImageEffectNames.h>

#include <QDataStream>
#include <QFile>
#include <QImageReader>
#include <QtMath>

#include <algorithm>
#include <cmath>
#include <memory>

using ImageKernels::Control;

namespace ImageEffectDecoder {
namespace {

// Counts the terminating zero, so at most 255 bytes of text fit.
constexpr int kMaxCharString = 256;
constexpr int kMaxOriginalKey = 256;
constexpr int kMaxHueRanges = 64;
// 1048576, the common limit for pixel offsets, border depths and wave measures; it also keeps the
// 64-bit fields within int range.
constexpr int kMaxOffset = 1 << 20;
constexpr int kMaxThumbSide = 16384;
constexpr int kSolarizeLevels = 1000;
// The frost of the glass effect: the same pattern on every run.
constexpr quint32 kGlassSeed = 0x5eed61a5u;

// Reads typed fields one after another from a command. Each reader returns false on short or
// malformed data, so calls can be chained with && in the order of the fields. After a failure the
// position in the stream is undefined for the caller, who has to give the command up.
class EffectReader
{
public:
    explicit EffectReader(const QByteArray &bytes) : in(bytes) {}

    bool i32(qint32 &v) { return read(v); }
    bool i64(qint64 &v) { return read(v); }
    bool boolean(bool &v)
    {
        // A byte other than 0 or 1 is refused instead of being taken as true, which helps to
        // notice fields that have slipped out of step.
        quint8 b = 0;
        if (!read(b) || b > 1)
            return false;
        v = b != 0;
        return true;
    }
    // NaN has to be stopped here, because later checks of the form abs(v) > limit are false for it
    // and would let it through.
    bool real(double &v) { return read(v) && std::isfinite(v); }
    bool string(QString &v) { return BoundedStream::readString(in, v); }
    bool bytes(QByteArray &v) { return BoundedStream::readBytes(in, v); }
    bool image(QImage &v) { return BoundedStream::readImage(in, v); }
    // uint32 length with the terminating zero, the characters, the zero.
    bool charString(QString &v)
    {
        quint32 length = 0;
        // The length is checked against both the limit and the bytes left before the buffer is
        // allocated. "ai_fill" arrives as length 8, seven characters and a zero.
        if (!read(length) || length < 1 || length > kMaxCharString || qint64(length) > BoundedStream::bytesLeft(in))
            return false;
        QByteArray raw(int(length), '\0');
        if (in.readRawData(raw.data(), int(length)) != int(length) || raw.at(int(length) - 1) != '\0')
            return false;
        raw.chop(1);
        // A second zero would cut the text short for code that treats it as a C string, so the
        // whole field is refused.
        if (raw.contains('\0'))
            return false;
        v = QString::fromUtf8(raw);
        return true;
    }
    // alpha << 24 | blue << 16 | green << 8 | red, never above 32 bits.
    bool colour64(QColor &v)
    {
        qint64 raw = 0;
        if (!read(raw) || raw < 0 || raw > 0xFFFFFFFFLL)
            return false;
        // Red sits in the lowest byte, the reverse of QRgb. The value 0x80FF0000 gives red 0,
        // green 0, blue 255 and alpha 128, a half-transparent blue.
        v = QColor(int(raw & 0xFF), int((raw >> 8) & 0xFF), int((raw >> 16) & 0xFF), int((raw >> 24) & 0xFF));
        return true;
    }
    // Takes the 32 bits as a QRgb unchanged, so alpha is on top and blue lowest, unlike colour64.
    bool rgba32(QRgb &v)
    {
        qint32 raw = 0;
        if (!read(raw))
            return false;
        v = QRgb(quint32(raw));
        return true;
    }
    bool reals(double *v, int count)
    {
        for (int i = 0; i < count; ++i) {
            if (!real(v[i]))
                return false;
        }
        return true;
    }
    // Both conditions matter: after a failed read the stream may well stand at its end, and that
    // must not pass for a complete command.
    bool atEnd() const { return in.status() == QDataStream::Ok && in.atEnd(); }

    // Public because the hue range command hands the stream itself to BoundedStream::checkCount.
    QDataStream in;

private:
    template <typename T>
    bool read(T &v)
    {
        // Checked before the read so that a short field is refused without touching v. The types
        // used take as many bytes in the stream as in memory: 4 for qint32, 8 for qint64 and
        // double.
        if (BoundedStream::bytesLeft(in) < qint64(sizeof(T)))
            return false;
        in >> v;
        return in.status() == QDataStream::Ok;
    }
};

using Run = std::function<bool(QImage &, const Control &)>;

// Both ends belong to the range. Taking qint64 lets 32-bit and 64-bit fields share one check
// without narrowing.
bool inRange(qint64 v, qint64 low, qint64 high)
{
    return v >= low && v <= high;
}

// --- computations made of checked parameters ------------------------------------------------

// Shape, then blur radius, centre x and y, radius, softness, midpoint, aspect ratio, rotation.
Run readFocusBlur(EffectReader &r)
{
    qint32 shape = 0;
    double v[8];
    if (!r.i32(shape) || !r.reals(v, 8))
        return Run();
    FocusBlurRegion region;
    region.shape = shape;
    region.blurRadius = v[0];
    region.x = v[1];
    region.y = v[2];
    region.radius = v[3];
    region.softness = v[4];
    region.midpoint = v[5];
    region.aspectRatio = v[6];
    region.rotation = v[7];
    // An empty Run is how the readers here say "refused"; decodeFull and decodeShort test for it
    // before they accept a command.
    if (!region.valid())
        return Run();
    return [region](QImage &img, const Control &c) { return FocusBlur::apply(img, region, c); };
}

// A G'MIC line: allow-listed command, plain numbers, a command the installed
// interpreter has.
Run readGmic(EffectReader &r)
{
    QString line, runLine;
    // Checked while decoding, so that a line with bad arguments or a missing filter refuses the
    // command instead of failing later on the picture.
    if (!r.string(line) || !GmicFilter::prepareLine(line, runLine)
        || !GmicFilter::isCommandAvailable(runLine.section(QLatin1Char(' '), 0, 0)))
        return Run();
    // Keeps the line as received, not runLine: GmicFilter::apply prepares it again, and a
    // rewritten stereographic line, whose centre has lost its quotes, would fail that check.
    return [line](QImage &img, const Control &c) { return GmicFilter::apply(img, line, c.stop); };
}


// Stretches the tones around the middle, 127.5. With 50 percent the factor is 1.5 and tone 200
// goes to 72.5 * 1.5 + 127.5 = 236.25; with -100 the factor is 0 and every tone falls on the
// middle.
Run contrastRun(int percent)
{
    return [percent](QImage &img, const Control &c) {
        const double factor = 1.0 + percent / 100.0;
        return ImageKernels::applyLut(img, ImageKernels::ToneLut::uniform([factor](double v) {
            return (v - 127.5) * factor + 127.5;
        }), c);
    };
}

// Adds a fixed step per channel and clamps at both ends, so 200 + 100 becomes 255 instead of
// wrapping round in the quint8.
Run offsetsRun(int red, int green, int blue)
{
    return [=](QImage &img, const Control &c) {
        ImageKernels::ToneLut lut;
        for (int i = 0; i < 256; ++i) {
            lut.red[size_t(i)] = quint8(qBound(0, i + red, 255));
            lut.green[size_t(i)] = quint8(qBound(0, i + green, 255));
            lut.blue[size_t(i)] = quint8(qBound(0, i + blue, 255));
        }
        return ImageKernels::applyLut(img, lut, c);
    };
}

Run brightnessContrastRun(int brightness, double contrast)
{
    return [=](QImage &img, const Control &c) {
        // Positive contrast counts double: 50 gives factor 2 and 100 gives 3, while -50 gives 0.5.
        // Brightness is added before the scaling and is scaled with the tone: 100 with brightness
        // 10 and contrast 50 becomes -17.5 * 2 + 127.5 = 92.5.
        const double factor = contrast >= 0 ? 1.0 + contrast / 100.0 * 2.0 : 1.0 + contrast / 100.0;
        return ImageKernels::applyLut(img, ImageKernels::ToneLut::uniform([=](double v) {
            return (v + brightness - 127.5) * factor + 127.5;
        }), c);
    };
}

// Multiplies each channel by its own factor, rounds and clamps: tone 200 with factor 2 gives 400
// and is stored as 255, and factor 0 blackens the channel.
Run gainRun(double red, double green, double blue)
{
    return [=](QImage &img, const Control &c) {
        ImageKernels::ToneLut lut;
        for (int i = 0; i < 256; ++i) {
            lut.red[size_t(i)] = quint8(qBound(0.0, std::round(i * red), 255.0));
            lut.green[size_t(i)] = quint8(qBound(0.0, std::round(i * green), 255.0));
            lut.blue[size_t(i)] = quint8(qBound(0.0, std::round(i * blue), 255.0));
        }
        return ImageKernels::applyLut(img, lut, c);
    };
}

// cycle is a divisor, so callers must pass at least 1. Mode 0 moves the sampling point vertically,
// 1 horizontally, 2 both ways.
Run rippleRun(qint64 phase, qint64 cycle, qint64 swing, int mode)
{
    return [=](QImage &img, const Control &c) {
        // With phase 0, cycle 40 and swing 5, column 10 is a quarter of a wave along: the sine is
        // 1 and the sample is taken 5 pixels further down.
        const double k = 2.0 * M_PI / double(cycle);
        return ImageKernels::remap(img, [=](int x, int y) {
            double sx = x;
            double sy = y;
            if (mode == 0 || mode == 2)
                sy += double(swing) * std::sin(k * double(x + phase));
            if (mode == 1 || mode == 2)
                sx += double(swing) * std::sin(k * double(y + phase));
            return QPointF(sx, sy);
        }, c);
    };
}

Run spiralRun(double degrees)
{
    return [=](QImage &img, const Control &c) {
        const double cx = (img.width() - 1) / 2.0;
        const double cy = (img.height() - 1) / 2.0;
        // The circle that gets twisted. The lower bound of 1 avoids a division by zero in pictures
        // one pixel wide or high.
        const double reach = std::max(1.0, std::min(cx, cy));
        const double turn = qDegreesToRadians(degrees);
        return ImageKernels::remap(img, [=](int x, int y) {
            const double dx = x - cx;
            const double dy = y - cy;
            const double r = std::sqrt(dx * dx + dy * dy);
            if (r >= reach)
                return QPointF(x, y);
            // The twist is strongest at the centre and fades evenly to nothing at the rim. For 90
            // degrees, a pixel halfway out samples from a point 45 degrees back; pixels at or
            // beyond reach keep their place, so there is no seam.
            const double a = std::atan2(dy, dx) - turn * (1.0 - r / reach);
            return QPointF(cx + r * std::cos(a), cy + r * std::sin(a));
        }, c);
    };
}

// The picture turned about its vertical (horizontal: false, its horizontal) axis and seen in front.
Run rotate3dRun(double degrees, bool horizontal)
{
    return [=](QImage &img, const Control &c) {
        // The cosine is the apparent width of the turned picture. At 60 degrees it is 0.5, so a
        // pixel 10 to the right of the centre samples 20 to the right. Past 90 degrees it turns
        // negative, which mirrors the picture.
        const double scale = std::cos(qDegreesToRadians(degrees));
        // Seen edge-on the picture has practically no width. Dividing by such a scale would give
        // enormous coordinates, so a point outside the picture is sampled instead.
        if (std::abs(scale) < 1e-3)
            return ImageKernels::remap(img, [](int, int) { return QPointF(-2, -2); }, c);
        const double cx = (img.width() - 1) / 2.0;
        const double cy = (img.height() - 1) / 2.0;
        return ImageKernels::remap(img, [=](int x, int y) {
            return horizontal ? QPointF(cx + (x - cx) / scale, y) : QPointF(x, cy + (y - cy) / scale);
        }, c);
    };
}

Run thumbRun(int side)
{
    return [=](QImage &img, const Control &c) {
        if (c.stopped())
            return false;
        // Never larger than it was.
        if (img.width() <= side && img.height() <= side)
            return true;
        // Fits the picture into a square: 400 x 200 with side 100 becomes 100 x 50.
        img = img.scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        return !img.isNull();
    };
}

// Inverts tones from the threshold upwards. With threshold 128, tone 200 becomes 55 and 127 stays;
// threshold 0 inverts the whole range.
Run solarizeRun(int threshold)
{
    return [=](QImage &img, const Control &c) {
        return ImageKernels::applyLut(img, ImageKernels::ToneLut::uniform([=](double v) {
            return v >= threshold ? 255.0 - v : v;
        }), c);
    };
}

// Copies the rows into Levels values that the returned Run owns, because the caller's array is
// gone by the time it runs. One invalid row refuses the effect as a whole.
Run levelsRun(const double (&rows)[4][5])
{
    ImageKernels::Levels l[4];
    for (int i = 0; i < 4; ++i)
        l[i] = ImageKernels::Levels{rows[i][0], rows[i][1], rows[i][2], rows[i][3], rows[i][4]};
    for (const auto &one : l) {
        if (!one.valid())
            return Run();
    }
    return [=](QImage &img, const Control &c) { return ImageKernels::levels(img, l[0], l[1], l[2], l[3], c); };
}

Run binarizeRun(int threshold, QRgb dark, QRgb light, bool smooth)
{
    return [=](QImage &img, const Control &c) {
        // A copy decides which side of the threshold a pixel falls on, so the blur below does not
        // touch img, and a failure before the end leaves the picture as it was.
        QImage decide = img;
        if (smooth && !ImageKernels::gaussianBlur(decide, 1.0, c))
            return false;
        // Threshold 0 asks for an automatic one. Otsu's method then works on the smoothed copy
        // when smoothing is on, the same pixels that are split afterwards.
        const int t = threshold == 0 ? ImageKernels::otsuThreshold(decide) : threshold;
        if (!smooth)
            return ImageKernels::binarize(img, t, dark, light, c);
        // The smoothed picture decides, the original keeps its alpha.
        QImage out = img.convertToFormat(QImage::Format_ARGB32);
        decide = decide.convertToFormat(QImage::Format_ARGB32);
        if (!ImageKernels::binarize(decide, t, dark, light, c))
            return false;
        for (int y = 0; y < out.height(); ++y) {
            auto *o = reinterpret_cast<QRgb *>(out.scanLine(y));
            const auto *d = reinterpret_cast<const QRgb *>(decide.constScanLine(y));
            for (int x = 0; x < out.width(); ++x)
                o[x] = qRgba(qRed(d[x]), qGreen(d[x]), qBlue(d[x]), qAlpha(o[x]));
        }
        img = out;
        return true;
    };
}

// Curves: one table of 256 output levels per channel; the composite applies after the channel's own.
Run curvesRun(const QByteArray (&tables)[5])
{
    // The channel's own table is looked up first and its result goes through table 0. If table 1
    // maps 100 to 120 and table 0 maps 120 to 130, red 100 ends as 130. The tables need 256
    // entries, which readCode20 checks before calling.
    return [=](QImage &img, const Control &c) {
        ImageKernels::ToneLut lut;
        const auto at = [&](int table, int level) { return quint8(tables[table].at(level)); };
        for (int i = 0; i < 256; ++i) {
            lut.red[size_t(i)] = at(0, at(1, i));
            lut.green[size_t(i)] = at(0, at(2, i));
            lut.blue[size_t(i)] = at(0, at(3, i));
        }
        return ImageKernels::applyLut(img, lut, c);
    };
}

// Reads a picture file named by the command (replacement pictures, fill results).
bool readPicture(const QString &path, QImage &out)
{
    // An embedded zero would end the path early in system calls and so name a different file.
    if (path.isEmpty() || path.contains(QChar(0)))
        return false;
    QImageReader reader(path);
    // Applies the orientation stored in the file, so the pixels arrive upright.
    reader.setAutoTransform(true);
    // The size is asked for before the pixels are decoded, so an unacceptable picture is refused
    // without the cost of reading it.
    if (!ImagePixels::acceptableSize(reader.size()))
        return false;
    out = reader.read();
    return !out.isNull();
}

// The path is opened when the effect runs, not when the command is decoded. A missing or
// unreadable file therefore shows up as a failed run, with the picture unchanged.
Run replaceRun(const QString &path)
{
    return [=](QImage &img, const Control &c) {
        QImage picture;
        if (c.stopped() || !readPicture(path, picture))
            return false;
        img = picture;
        return true;
    };
}

Run replaceWithImageRun(const QImage &picture)
{
    return [=](QImage &img, const Control &c) {
        if (c.stopped() || picture.isNull())
            return false;
        img = picture;
        return true;
    };
}

// A fill result laid over the pixels where the mask (same picture size, scaled) is light.
Run fillResultRun(const QString &resultPath, const QString &maskPath)
{
    return [=](QImage &img, const Control &c) {
        QImage result;
        if (c.stopped() || !readPicture(resultPath, result))
            return false;
        // Result and mask are stretched to the picture's size, ignoring their proportions, so that
        // the three share coordinates and the row loops below stay in bounds.
        result = result.scaled(img.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                     .convertToFormat(QImage::Format_ARGB32);
        // Without a mask the result replaces the whole picture, its alpha included.
        if (maskPath.isEmpty()) {
            img = result;
            return true;
        }
        QImage mask;
        if (!readPicture(maskPath, mask))
            return false;
        mask = mask.scaled(img.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                   .convertToFormat(QImage::Format_ARGB32);
        QImage out = img.convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < out.height(); ++y) {
            auto *o = reinterpret_cast<QRgb *>(out.scanLine(y));
            const auto *r = reinterpret_cast<const QRgb *>(result.constScanLine(y));
            const auto *m = reinterpret_cast<const QRgb *>(mask.constScanLine(y));
            for (int x = 0; x < out.width(); ++x) {
                // The share of the result, from 0 to 255: lightness of the mask times its opacity.
                // Opaque white takes the result, while black or fully transparent mask pixels keep
                // the original.
                const int t = qGray(m[x]) * qAlpha(m[x]) / 255;
                // Adding 127 rounds to the nearest level. With a = 100, b = 200 and t = 128 the
                // sum is 38427, and dividing by 255 gives 150.
                const auto mix = [t](int a, int b) { return (a * (255 - t) + b * t + 127) / 255; };
                o[x] = qRgba(mix(qRed(o[x]), qRed(r[x])), mix(qGreen(o[x]), qGreen(r[x])),
                             mix(qBlue(o[x]), qBlue(r[x])), mix(qAlpha(o[x]), qAlpha(r[x])));
            }
        }
        img = out;
        return true;
    };
}

// --- the one-parameter form (effect id = the table name) -------------------------------------

Run oneParameter(int code, qint32 p)
{
    using namespace ImageKernels;
    // Each case checks its own range before it builds a Run, so the computations can rely on their
    // parameter. Codes 0, 10 and 33 ignore p, which lets callers pass 0.
    switch (code) {
    case 0:
        return [](QImage &img, const Control &c) { return grey(img, c); };
    case 1:
        return inRange(p, -100, 100) ? contrastRun(p) : Run();
    case 2:
        return inRange(p, -255, 255) ? offsetsRun(p, p, p) : Run();
    case 3:
        return inRange(p, 1, kMaxRadius) ? Run([p](QImage &img, const Control &c) { return boxBlur(img, p, 1, c); })
                                         : Run();
    case 4:
    case 30:
        if (!inRange(p, 0, 500))
            return Run();
        // p is a percentage, so 150 means strength 1.5. Code 4 also serves commands without a
        // parameter, which pass 0, and there 0 stands for full strength; under code 30 it really
        // means 0.
        return [p, code](QImage &img, const Control &c) {
            return sharpen(img, p == 0 && code == 4 ? 1.0 : p / 100.0, c);
        };
    case 6:
        return inRange(p, 0, kMaxOffset) ? Run([p](QImage &img, const Control &c) {
            return fadeBorder(img, Qt::white, p, 0, c);
        })
                                         : Run();
    case 9:
        return inRange(p, 0, kMaxPencilStrength) ? Run([p](QImage &img, const Control &c) {
            return pencilSketch(img, p, c);
        })
                                                 : Run();
    case 10:
        return [](QImage &img, const Control &c) { return invert(img, c); };
    case 11:
        return inRange(p, 0, kMaxRadius) ? Run([p](QImage &img, const Control &c) {
            return frostedGlass(img, p, kGlassSeed, c);
        })
                                         : Run();
    case 12:
        return inRange(p, 0, kMaxRadius) ? Run([p](QImage &img, const Control &c) { return spread(img, p, c); })
                                         : Run();
    case 13:
        // The parameter is the swing; the wave is fixed at a cycle of 40 pixels, phase 0, moving
        // the columns up and down.
        return inRange(p, 0, kMaxOffset) ? rippleRun(0, 40, p, 0) : Run();
    case 14:
        return inRange(p, -3600, 3600) ? spiralRun(p) : Run();
    case 15:
        return inRange(p, -360, 360) ? rotate3dRun(p, true) : Run();
    case 16:
        return inRange(p, -kMaxOffset, kMaxOffset) ? Run([p](QImage &img, const Control &) { return roll(img, p, p); })
                                                   : Run();
    case 17:
        return inRange(p, 1, 10000) ? Run([p](QImage &img, const Control &c) { return mosaic(img, p, p, c); })
                                    : Run();
    case 19:
        return inRange(p, 1, kMaxThumbSide) ? thumbRun(p) : Run();
    case 21:
        // Relief: the parameter is the depth of the light's step, at least one pixel.
        return inRange(p, 0, 100) ? Run([p](QImage &img, const Control &c) { return relief(img, std::max(1, p), c); })
                                  : Run();
    case 22:
        return inRange(p, 0, kMaxVignette) ? Run([p](QImage &img, const Control &c) {
            return classicTone(img, p, c);
        })
                                           : Run();
    case 23:
        // The ghost lies p percent of the width to the right, so that the
        // thumbnail shows what the picture gets.
        return inRange(p, 0, 100) ? Run([p](QImage &img, const Control &c) {
            // At 1 percent a picture 800 wide gets 8 pixels. One 20 wide would round to 0, so it
            // is raised to 1 to keep the ghost visible; p = 0 stays 0.
            const int dx = p == 0 ? 0 : std::max(1, int(std::lround(img.width() * p / 100.0)));
            return ghostDouble(img, dx, 0, c);
        })
                                  : Run();
    case 24:
        // The difference with the copy one pixel down-right, raised p / 10 times.
        return inRange(p, 0, 1000) ? Run([p](QImage &img, const Control &c) {
            return shiftDifference(img, 1, 1, p / 10.0, c);
        })
                                   : Run();
    // A level of 500 gives 127.5, rounded to tone 128.
    case 25:
        // The level runs 0..1000 on the effect's page; the threshold is a tone.
        return inRange(p, 0, kSolarizeLevels) ? solarizeRun(int(std::lround(p * 255.0 / kSolarizeLevels))) : Run();
    case 26:
        return inRange(p, -180, 180) ? Run([p](QImage &img, const Control &c) { return hsl(img, p, 0, 0, c); })
                                     : Run();
    case 27:
        return inRange(p, 1, kMaxRadius) ? Run([p](QImage &img, const Control &c) { return boxBlur(img, p, 3, c); })
                                         : Run();
    case 28:
        return inRange(p, 1, int(kMaxSigma)) ? Run([p](QImage &img, const Control &c) {
            return unsharpMask(img, p, 1.0, 0, c);
        })
                                             : Run();
    case 29:
        return inRange(p, 1, int(kMaxSigma)) ? Run([p](QImage &img, const Control &c) {
            return unsharpMask(img, p, 1.0, 8, c);
        })
                                             : Run();
    case 31:
        return inRange(p, 1, int(kMaxSigma)) ? Run([p](QImage &img, const Control &c) { return gaussianBlur(img, p, c); })
                                             : Run();
    case 32:
        // Both ends move inwards by p, and 127 is the last value at which they do not cross: 127 /
        // 255 is about 0.498 and the upper end about 0.502. At 128 the black point would lie above
        // the white one.
        if (!inRange(p, 0, 127))
            return Run();
        {
            const double rows[4][5] = {{p / 255.0, 1.0, 1.0 - p / 255.0, 0.0, 1.0},
                                       {0.0, 1.0, 1.0, 0.0, 1.0},
                                       {0.0, 1.0, 1.0, 0.0, 1.0},
                                       {0.0, 1.0, 1.0, 0.0, 1.0}};
            return levelsRun(rows);
        }
    case 33:
        return [](QImage &img, const Control &c) { return autoLevels(img, 0.001, c); };
    case 34:
        // A parameter of 0 passes the range check and makes binarizeRun choose the threshold
        // itself.
        return inRange(p, 0, 255) ? binarizeRun(p, 0xFF000000u, 0xFFFFFFFFu, false) : Run();
    case 101:
        return inRange(p, 1, kMaxRadius) ? Run([p](QImage &img, const Control &c) { return wind(img, p, 0, c); })
                                         : Run();
    case 102:
        return inRange(p, -kMaxOffset, kMaxOffset) ? Run([p](QImage &img, const Control &c) {
            return doubleVision(img, p, p, c);
        })
                                                   : Run();
    default:
        // 5, 7, 18 and 20 need their own parameters; 8, 100, 103, 106, 107
        // and 111 have no computation here.
        return Run();
    }
}

// --- parameters shared by both forms ---------------------------------------------------------

Run readBlurBorder(EffectReader &r)
{
    QColor colour;
    qint32 depth = 0;
    qint32 shape = 0;
    if (!r.colour64(colour) || !r.i32(depth) || !r.i32(shape) || !inRange(depth, 0, kMaxOffset)
        || !inRange(shape, 0, ImageKernels::kBorderShapes - 1))
        return Run();
    return [=](QImage &img, const Control &c) { return ImageKernels::fadeBorder(img, colour, depth, shape, c); };
}

Run readColorBalance3(EffectReader &r)
{
    // Red, green and blue, in the order offsetsRun takes them.
    qint32 v[3];
    if (!r.i32(v[0]) || !r.i32(v[1]) || !r.i32(v[2]))
        return Run();
    for (qint32 one : v) {
        if (!inRange(one, -255, 255))
            return Run();
    }
    return offsetsRun(v[0], v[1], v[2]);
}

Run readRipple(EffectReader &r)
{
    qint64 phase = 0, cycle = 0, swing = 0;
    qint32 mode = 0;
    // The lower bound of 1 for cycle protects the division in rippleRun. The other two fields may
    // be negative, which shifts the wave or turns its swing round.
    if (!r.i64(phase) || !r.i64(cycle) || !r.i64(swing) || !r.i32(mode) || !inRange(phase, -kMaxOffset, kMaxOffset)
        || !inRange(cycle, 1, kMaxOffset) || !inRange(swing, -kMaxOffset, kMaxOffset) || !inRange(mode, 0, 2))
        return Run();
    return rippleRun(phase, cycle, swing, mode);
}

Run readSpiral(EffectReader &r)
{
    double angle = 0;
    // Up to ten full turns in either direction.
    if (!r.real(angle) || std::abs(angle) > 3600.0)
        return Run();
    return spiralRun(angle);
}

Run readRotate3d(EffectReader &r)
{
    double angle = 0;
    qint64 thickness = 0;
    bool horizontal = false;
    // thickness lies between the angle and the flag and has to be read to reach the flag. It is
    // checked for its range, but the turn is computed from the angle and the direction alone.
    if (!r.real(angle) || !r.i64(thickness) || !r.boolean(horizontal) || std::abs(angle) > 360.0
        || !inRange(thickness, 0, kMaxOffset))
        return Run();
    return rotate3dRun(angle, horizontal);
}

// The same two integers serve three effects. For 17 they are cell sizes and must be at least 1;
// for 16 and 102 they are shifts and may be negative or 0.
Run readTwoOffsets(int code, EffectReader &r)
{
    qint32 x = 0, y = 0;
    if (!r.i32(x) || !r.i32(y))
        return Run();
    if (code == 17) {
        if (!inRange(x, 1, 10000) || !inRange(y, 1, 10000))
            return Run();
        return [=](QImage &img, const Control &c) { return ImageKernels::mosaic(img, x, y, c); };
    }
    if (!inRange(x, -kMaxOffset, kMaxOffset) || !inRange(y, -kMaxOffset, kMaxOffset))
        return Run();
    if (code == 16)
        return [=](QImage &img, const Control &) { return ImageKernels::roll(img, x, y); };
    return [=](QImage &img, const Control &c) { return ImageKernels::doubleVision(img, x, y, c); };
}

// Reads the colour, then the mode from 0 to 2, then the rate from 0 to 100.
Run readHslColour(EffectReader &r)
{
    QColor colour;
    qint32 mode = 0, rate = 0;
    if (!r.colour64(colour) || !r.i32(mode) || !r.i32(rate) || !inRange(mode, 0, 2) || !inRange(rate, 0, 100))
        return Run();
    return [=](QImage &img, const Control &c) { return ImageKernels::colorize(img, colour, mode, rate, c); };
}

Run readBinarize(EffectReader &r)
{
    qint32 threshold = 0;
    QRgb dark = 0, light = 0;
    // The two colours are arbitrary 32-bit values and need no range check; a threshold of 0
    // selects the automatic one in binarizeRun.
    if (!r.i32(threshold) || !r.rgba32(dark) || !r.rgba32(light) || !inRange(threshold, 0, 255))
        return Run();
    return binarizeRun(threshold, dark, light, false);
}

Run readWind(EffectReader &r)
{
    qint32 power = 0, direction = 0;
    if (!r.i32(power) || !r.i32(direction) || !inRange(power, 1, ImageKernels::kMaxRadius)
        || !inRange(direction, 0, 1))
        return Run();
    return [=](QImage &img, const Control &c) { return ImageKernels::wind(img, power, direction, c); };
}

// Rows of levels: `channels` rows, then the closing row (read and checked).
Run readLevelRows(EffectReader &r, int channels)
{
    // The rows of the channels the dialog sent (it sends five, luminance last, in either colour
    // mode), then the closing identity row; the count is not written, so the rows are read to
    // the end. At least the document's own channels and at most six rows.
    double rows[6][5];
    int count = 0;
    // Because the rows are read to the end of the data, nothing may follow them in a command. A
    // seventh row is left unread and makes the atEnd check below refuse the command.
    while (count < 6 && !r.atEnd()) {
        if (!r.reals(rows[count], 5))
            return Run();
        ++count;
    }
    // Four channels need at least five rows and five channels need six, the closing row included.
    // So there are at least four rows in front of the closing one, as many as levelsRun takes.
    if (count < qMin(channels, 5) + 1 || !r.atEnd())
        return Run();
    const int closingRow = count - 1;
    double used[4][5];
    for (int i = 0; i < 4; ++i) {
        if (i < closingRow) {
            std::copy(rows[i], rows[i] + 5, used[i]);
        } else {
            const double identity[5] = {0, 1, 1, 0, 1};
            std::copy(identity, identity + 5, used[i]);
        }
    }
    ImageKernels::Levels closing{rows[closingRow][0], rows[closingRow][1], rows[closingRow][2], rows[closingRow][3],
                                 rows[closingRow][4]};
    // The closing row must be valid but takes no part in the computation; the rows copied to used
    // are checked by levelsRun.
    if (!closing.valid())
        return Run();
    return levelsRun(used);
}

// bool thumbnail, double x, double y, int32 width, int32 height: the preview area of the sharpen and blur thumbnails.
bool readPreviewArea(EffectReader &r)
{
    bool thumbnail = false;
    double x = 0, y = 0;
    qint32 w = 0, h = 0;
    // Moves the reader past the area, so that the next field is the effect's own parameter. The
    // values are checked and then dropped, because the Run works on the whole picture it is given.
    return r.boolean(thumbnail) && r.real(x) && r.real(y) && r.i32(w) && r.i32(h) && std::abs(x) <= 1e9
           && std::abs(y) <= 1e9 && inRange(w, 0, kMaxThumbSide) && inRange(h, 0, kMaxThumbSide);
}

// --- the full form's own effect ids ----------------------------------------------------------

// The control-point warp: the points placed (the snapshot) go where they
// were dragged (the points). Only the warp mode bends; a state being edited
// leaves the pixels as they are.
Run controlWarpRun(const QString &text)
{
    // Only a control-point state says so; other function texts are computed elsewhere.
    CELControlTransformParams params;
    // Points are paired by position, so both lists must have the same length. The cap of 1024
    // bounds the work of the warp.
    if (CEffectLayerParams::kindOf(text) != CELControlTransformParams::Kind || !params.fromJson(text) || params.snapshot.size() != params.points.size() || params.points.size() > 1024)
        return Run();
    // These coordinates come out of JSON text and have not gone through EffectReader::real, so
    // they are checked for NaN and infinity here.
    for (const QList<QPointF> *list : {&params.points, &params.snapshot}) {
        for (const QPointF &p : *list) {
            if (!std::isfinite(p.x()) || !std::isfinite(p.y()))
                return Run();
        }
    }
    const QList<QPointF> from = params.snapshot;
    // Outside the warp mode the targets are the starting points themselves, so the points have no
    // displacement.
    const QList<QPointF> to = params.mode ? params.points : params.snapshot;
    return [from, to](QImage &img, const Control &c) { return ControlPointWarp::apply(img, from, to, c); };
}

// Code 20 covers several unrelated effects that differ by their id, so the layout of the
// parameters is known only once the id has been matched.
Run readCode20(const QString &id, EffectReader &r)
{
    if (id == QLatin1String("brightness_contrast")) {
        qint32 brightness = 0;
        double contrast = 0;
        if (!r.i32(brightness) || !r.real(contrast) || !inRange(brightness, -255, 255) || std::abs(contrast) > 100.0)
            return Run();
        return brightnessContrastRun(brightness, contrast);
    }
    if (id == QLatin1String("image_curve")) {
        qint32 cmyk = 0;
        QByteArray tables[5];
        if (!r.i32(cmyk) || !inRange(cmyk, 0, 1))
            return Run();
        for (QByteArray &table : tables) {
            // A table must hold exactly 256 bytes, since curvesRun indexes it with levels from 0
            // to 255 without checking again.
            if (!r.bytes(table) || table.size() != 256)
                return Run();
        }
        return curvesRun(tables);
    }
    if (id == QLatin1String("color_binary")) {
        qint32 threshold = 0, blur = 0;
        QRgb first = 0, second = 0;
        // Optimisation 1 removes shadows, 2 noise: both smooth the picture before the split.
        if (!r.i32(threshold) || !r.i32(blur) || !r.rgba32(first) || !r.rgba32(second) || !inRange(threshold, 0, 255)
            || !inRange(blur, 0, 2))
            return Run();
        // Values 1 and 2 of blur have the same result: the split is decided on a smoothed copy.
        return binarizeRun(threshold, first, second, blur != 0);
    }
    if (id == QLatin1String("color_scale")) {
        bool cmyk = false;
        if (!r.boolean(cmyk))
            return Run();
        return readLevelRows(r, cmyk ? 5 : 4);
    }
    if (id == QLatin1String("focus_blur"))
        return readFocusBlur(r);
    // Read whole so that a damaged one is told apart; no offline style data is installed.
    if (id == QLatin1String("image_stylize")) {
        qint32 style = 0, mix = 0, colour = 0, w = 0, h = 0;
        bool custom = false, background = false;
        QString path;
        r.i32(style) && r.boolean(custom) && r.string(path) && r.i32(mix) && r.i32(colour) && r.boolean(background)
            && r.i32(w) && r.i32(h);
        return Run();
    }
    if (id == QLatin1String("function_json")) {
        // The parameter JSON and the effect's display name: a control-point state
        // warps the picture, any other drawn parameter set is applied as it is;
        // text that is neither is refused.
        QString json;
        QString name;
        if (!r.string(json) || !r.string(name))
            return Run();
        // Asked before the general parser, so that control-point states take the route that bends
        // pixels.
        if (CEffectLayerParams::kindOf(json) == CELControlTransformParams::Kind)
            return controlWarpRun(json);
        // Shared ownership, because a std::function must be copyable: copies of the Run then refer
        // to one parsed object, which lives as long as the last of them.
        std::shared_ptr<CEffectLayerParams> params(EffectLayerRender::parse(json));
        if (!params)
            return Run();
        return [params](QImage &image, const ImageKernels::Control &control) {
            return EffectLayerRender::apply(image, *params, control);
        };
    }
    return Run(); // unknown ids
}

Run readFull(int code, const QString &id, EffectReader &r, ImageEffect &out)
{
    // When the id is the table name of the code, a single integer follows and oneParameter does
    // the rest. This comes before the switch, whose cases expect other ids and layouts for the
    // same codes.
    if (id == imageEffectNameOf(code)) {
        qint32 p = 0;
        return r.i32(p) ? oneParameter(code, p) : Run();
    }
    switch (code) {
    case 0:
        return id == QLatin1String("grey") ? oneParameter(0, 0) : Run();
    case 2:
        return id == QLatin1String("color_balance") ? readColorBalance3(r) : Run();
    case 3:
        return id == QLatin1String("blur") ? readBlurBorder(r) : Run();
    case 4:
        return id == QLatin1String("sharp") ? oneParameter(4, 0) : Run();
    case 5: {
        QImage mask;
        bool negative = false;
        // The mask travels inside the command and is decoded here, so a broken or null one refuses
        // the command before anything runs.
        if (id != QLatin1String("mask") || !r.image(mask) || !r.boolean(negative) || mask.isNull())
            return Run();
        return [=](QImage &img, const Control &c) { return ImageKernels::applyMask(img, mask, negative, c); };
    }
    case 7:
    case 110: {
        QString path;
        // The path is merely read here; replaceRun opens the file later.
        return r.string(path) ? replaceRun(path) : Run();
    }
    case 9: {
        qint32 p = 0;
        return r.i32(p) ? oneParameter(9, p) : Run();
    }
    case 10: {
        qint32 p = 0;
        // The integer has no effect on the inversion, but it has to be consumed, or the check for
        // leftover bytes would refuse the command.
        return id == QLatin1String("OPPOSITE") && r.i32(p) ? oneParameter(10, 0) : Run();
    }
    case 12: {
        qint32 p = 0;
        return id == QLatin1String("spread") && r.i32(p) ? oneParameter(12, p) : Run();
    }
    case 13:
        return id == QLatin1String("ripple") ? readRipple(r) : Run();
    case 14:
        return id == QLatin1String("spiral") ? readSpiral(r) : Run();
    case 15:
        return id == QLatin1String("rotate3d") ? readRotate3d(r) : Run();
    case 16:
        return id == QLatin1String("roll") ? readTwoOffsets(16, r) : Run();
    case 17:
        return id == QLatin1String("mosaic") ? readTwoOffsets(17, r) : Run();
    case 18: {
        QString key;
        // The key arrives twice and both must agree: key "ab" needs the id "original_ab". An empty
        // key is refused.
        if (!id.startsWith(QLatin1String("original_")) || !r.string(key) || key.isEmpty()
            || key.size() > kMaxOriginalKey || id != QLatin1String("original_") + key)
            return Run();
        // The one case that writes to out directly. The Run changes no pixels; kind and
        // originalKey tell the caller that a store is wanted.
        out.kind = ImageEffect::StoreOriginal;
        out.originalKey = key;
        return [](QImage &, const Control &c) { return !c.stopped(); };
    }
    case 20:
        return readCode20(id, r);
    case 26:
        return id == QLatin1String("hsl_adjust") ? readHslColour(r) : Run();
    case 28: {
        qint32 radius = 0, threshold = 0;
        double amount = 0;
        if (id != QLatin1String("unsharpen") || !r.i32(radius) || !r.real(amount) || !r.i32(threshold)
            || !inRange(radius, 1, int(ImageKernels::kMaxSigma)) || amount < 0.0 || amount > 10.0
            || !inRange(threshold, 0, 255))
            return Run();
        return [=](QImage &img, const Control &c) { return ImageKernels::unsharpMask(img, radius, amount, threshold, c); };
    }
    case 29: {
        double radius = 0;
        // Unlike code 28, the radius is a real number here, so values below 1 are accepted as long
        // as they are above 0.
        if (id != QLatin1String("edgesharpen") || !r.real(radius) || radius <= 0.0 || radius > ImageKernels::kMaxSigma)
            return Run();
        return [=](QImage &img, const Control &c) { return ImageKernels::unsharpMask(img, radius, 1.0, 8, c); };
    }
    case 30: {
        qint32 percent = 0;
        return id == QLatin1String("moresharpen") && r.i32(percent) ? oneParameter(30, percent) : Run();
    }
    case 33:
        return id == QLatin1String("auto_lovel") ? oneParameter(33, 0) : Run();
    case 34:
        return id == QLatin1String("auto_binarization") ? readBinarize(r) : Run();
    case 101:
        return id == QLatin1String("effect_wind") ? readWind(r) : Run();
    case 102:
        return id == QLatin1String("effect_shake") ? readTwoOffsets(102, r) : Run();
    case 104: {
        qint32 count = 0;
        // One range is seven 32-bit integers, 28 bytes. The count is held against the data before
        // the loop starts, so a false count is not followed.
        if (id != QLatin1String("hsl_adjust") || !r.i32(count) || !inRange(count, 1, kMaxHueRanges)
            || !BoundedStream::checkCount(r.in, quint64(count), 7 * 4))
            return Run();
        QVector<ImageKernels::HueRange> ranges;
        for (int i = 0; i < count; ++i) {
            qint32 v[7];
            for (qint32 &one : v) {
                if (!r.i32(one))
                    return Run();
            }
            ranges.append({v[0], v[1], v[2], v[3], v[4], v[5], v[6]});
        }
        bool colorize = false;
        if (!r.boolean(colorize))
            return Run();
        return [=](QImage &img, const Control &c) { return ImageKernels::hueRanges(img, ranges, colorize, c); };
    }
    case 105: {
        qint32 v[9];
        bool preserve = false;
        if (id != QLatin1String("color_balance"))
            return Run();
        for (qint32 &one : v) {
            if (!r.i32(one) || !inRange(one, -100, 100))
                return Run();
        }
        if (!r.boolean(preserve))
            return Run();
        // The command holds the midtones first, then the shadows, then the highlights, while
        // colorBalance takes shadows before midtones. The names keep the two orders apart.
        const ImageKernels::ToneBalance mid{v[0], v[1], v[2]}, shadows{v[3], v[4], v[5]}, high{v[6], v[7], v[8]};
        return [=](QImage &img, const Control &c) {
            return ImageKernels::colorBalance(img, shadows, mid, high, preserve, c);
        };
    }
    // The replacement picture is part of the command itself and is held in memory by the Run; no
    // file is opened, in contrast to codes 7 and 110.
    case 106:
    case 108: {
        QImage result;
        if (!r.image(result) || result.isNull())
            return Run();
        return replaceWithImageRun(result);
    }
    case 107:
        return readGmic(r);
    case 111: {
        QString empty;
        r.string(empty);
        return Run(); // no perspective warp runs in the picture
    }
    default:
        return Run();
    }
}

// An empty action is accepted, and any text besides the three known words refuses the command.
bool validAction(const QString &action)
{
    return action.isEmpty() || action == QLatin1String("preview") || action == QLatin1String("confirm")
           || action == QLatin1String("cancel");
}

} // namespace


// Reads code, id and action, then the parameters that code and id call for. True means the command
// is well formed; for a cancel, run is left unset, so callers must look at action before calling
// it. After false, out may be partly filled and must not be used.
bool decodeFull(const QByteArray &bytes, ImageEffect &out)
{
    out = ImageEffect();
    EffectReader r(bytes);
    qint32 code = -1;
    if (!r.i32(code))
        return false;
    QString id;
    // Code 109 writes its id as a zero-terminated string with a length, the other codes as a
    // bounded string. The code must therefore be known before the id can be read.
    const bool idRead = code == 109 ? r.charString(id) : r.string(id);
    QString action;
    if (!idRead || !r.string(action) || !validAction(action))
        return false;
    out.code = code;
    out.id = id;
    out.action = action;
    // A cancel drops what was previewed: its parameters, if any, do not matter.
    if (action == QLatin1String("cancel"))
        return true;
    Run run;
    if (code == 109) {
        QString result, mask;
        // Two paths follow: the result and the mask, which may be empty. Both files are opened
        // when the Run is called.
        if (id != QLatin1String("ai_fill") || !r.string(result) || !r.string(mask))
            return false;
        run = fillResultRun(result, mask);
    } else {
        run = readFull(code, id, r, out);
    }
    // Leftover bytes mean that the layout was misunderstood, so the command is refused even though
    // a Run could be built.
    if (!run || !r.atEnd())
        return false;
    out.run = run;
    return true;
}

// Decodes the form that has no id and no action: the code is followed directly by its parameters.
// Layouts can differ from decodeFull for the same code; code 1, for instance, carries three gains
// here and a contrast percentage in the one-parameter form. As there, out counts only when the
// result is true.
bool decodeShort(const QByteArray &bytes, ImageEffect &out)
{
    out = ImageEffect();
    EffectReader r(bytes);
    qint32 code = -1;
    if (!r.i32(code))
        return false;
    out.code = code;
    Run run;
    switch (code) {
    case 0: case 9: case 10: case 11: case 12: case 21: case 22: case 23: case 24: case 100: {
        qint32 p = 0;
        if (r.i32(p))
            run = oneParameter(code, p);
        break;
    }
    case 1: {
        double v[3];
        // Gains for red, green and blue, from 0 to 10, where 1 leaves the channel as it is.
        if (r.reals(v, 3) && v[0] >= 0 && v[0] <= 10 && v[1] >= 0 && v[1] <= 10 && v[2] >= 0 && v[2] <= 10)
            run = gainRun(v[0], v[1], v[2]);
        break;
    }
    case 2:
        run = readColorBalance3(r);
        break;
    case 3:
        run = readBlurBorder(r);
        break;
    case 13:
        run = readRipple(r);
        break;
    case 14:
        run = readSpiral(r);
        break;
    case 15:
        run = readRotate3d(r);
        break;
    case 16: case 17: case 102:
        run = readTwoOffsets(code, r);
        break;
    case 20: {
        QString filterType;
        r.string(filterType); // named preset filters: not computed here
        break;
    }
    case 25: {
        qint32 factor = 0;
        if (r.i32(factor))
            run = oneParameter(25, factor);
        break;
    }
    case 26:
        run = readHslColour(r);
        break;
    case 27: case 31: {
        qint32 radius = 0;
        // The area precedes the radius in the data, and && keeps the reads in that order. The
        // radius gets its range check in oneParameter.
        if (readPreviewArea(r) && r.i32(radius))
            run = oneParameter(code, radius);
        break;
    }
    case 28: {
        qint32 radius = 0, threshold = 0;
        double amount = 0;
        // The same limits as for code 28 in readFull, but with the preview area in front; a failed
        // check leaves run empty.
        if (readPreviewArea(r) && r.i32(radius) && r.real(amount) && r.i32(threshold)
            && inRange(radius, 1, int(ImageKernels::kMaxSigma)) && amount >= 0.0 && amount <= 10.0
            && inRange(threshold, 0, 255))
            run = [=](QImage &img, const Control &c) { return ImageKernels::unsharpMask(img, radius, amount, threshold, c); };
        break;
    }
    case 29: {
        double radius = 0;
        if (readPreviewArea(r) && r.real(radius) && radius > 0.0 && radius <= ImageKernels::kMaxSigma)
            run = [=](QImage &img, const Control &c) { return ImageKernels::unsharpMask(img, radius, 1.0, 8, c); };
        break;
    }
    case 30: {
        qint32 percent = 0;
        if (readPreviewArea(r) && r.i32(percent))
            run = oneParameter(30, percent);
        break;
    }
    case 32:
        // With four channels, at least five rows of levels are required, the closing one included.
        run = readLevelRows(r, 4);
        break;
    case 33:
        run = oneParameter(33, 0);
        break;
    case 34:
        run = readBinarize(r);
        break;
    case 101:
        run = readWind(r);
        break;
    case 103:
        run = readFocusBlur(r);
        break;
    case 107:
        run = readGmic(r);
        break;
    case 4:
        // Carries no parameter; the 0 makes oneParameter use strength 1.
        run = oneParameter(4, 0);
        break;
    case 18:
        // The picture as it is.
        run = [](QImage &img, const Control &) { return !img.isNull(); };
        break;
    default:
        break;
    }
    // Catches refused parameters, codes without a case and leftover bytes alike; out.run is set
    // only past this point.
    if (!run || !r.atEnd())
        return false;
    out.run = run;
    return true;
}

} // namespace ImageEffectDecoder

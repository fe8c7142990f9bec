/*
 * Turns a layer's picture and its style settings into one premultiplied picture, on a canvas
 * widened so that shadows, glows and strokes fit around the layer. The content's alpha is copied
 * once into a byte plane; the effects derive coverage planes from it by shifting, growing through
 * a distance transform and blurring, then tint them with a colour, gradient or texture and compose
 * them onto the output. The order is fixed: drop shadows and outer glow, the content, inner
 * effects, overlays, bevel, strokes. Texture folders are the one piece of state kept between
 * calls, and a mutex guards them.
 */
#include "framework/LayerStyleRender.h"

#include "BlendModes.h"

#include "framework/IAppSetting.h"
#include "framework/IFramework.h"
#include "framework/ImageKernels.h"
#include "framework/LayerStyleParams.h"

#include <QColor>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutex>
#include <QPainter>
#include <QtMath>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace {

// Style values are clamped to these limits where they are used, which bounds the canvas: a drop
// shadow adds at most 1000 + 2 * 255 = 1510 pixels on a side.
constexpr int kMaxEffectSize = 255;
constexpr int kMaxDistance = 1000;
constexpr int kMaxStroke = 250;
constexpr int kMaxBevel = 250;
constexpr int kMaxTextureSide = 4096;
constexpr int kMaxGradientStops = 64;

using Plane = std::vector<uchar>;

// Where texture files may come from. `set` tells folders given explicitly, even an empty list,
// from the defaults worked out on demand.
struct TextureFolders
{
    bool set = false;
    QStringList allowed;
    QString defaultTexture;
};

QMutex g_textureMutex;
TextureFolders g_textureFolders;

// Returns a copy, so callers can go through the list without holding the lock. The defaults are
// worked out again on each call until folders are set, so an application or framework object
// created later is still picked up.
TextureFolders textureFolders()
{
    QMutexLocker lock(&g_textureMutex);
    if (g_textureFolders.set)
        return g_textureFolders;
    TextureFolders folders;
    if (QCoreApplication::instance())
        folders.allowed.append(QCoreApplication::applicationDirPath());
    IFramework *framework = GetFramework();
    if (IAppSetting *setting = framework ? framework->getAppSetting() : nullptr) {
        folders.allowed.append(setting->getAppDataPath(false));
        folders.defaultTexture =
            QDir::cleanPath(setting->getSkinPath(false) + QStringLiteral("../../share/defaultTexture/defaultTexture.jpg"));
    }
    return folders;
}

// Expects `canonicalFile` to be canonical already. The added slash keeps "/data/tex" from matching
// "/data/textures/a.jpg"; a folder that does not exist has an empty canonical path and matches
// nothing.
bool insideFolder(const QString &canonicalFile, const QString &folder)
{
    const QString root = QFileInfo(folder).canonicalFilePath();
    return !root.isEmpty() && canonicalFile.startsWith(root + QLatin1Char('/'));
}

// A null image means there is no usable texture. The path lookup may answer with the default
// texture instead of the requested file, so a picture coming back does not prove that `path`
// itself was loaded.
QImage loadTexture(const QString &path)
{
    const QString trusted = LayerStyleRender::trustedTexturePath(path);
    if (trusted.isEmpty())
        return QImage();
    QImageReader reader(trusted);
    // The size is asked for before decoding, so an oversized picture is refused without allocating
    // its pixels. A format that cannot report its size is refused too.
    const QSize size = reader.size();
    if (!size.isValid() || size.width() > kMaxTextureSide || size.height() > kMaxTextureSide)
        return QImage();
    return reader.read().convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// The alpha channel as a plane of bytes.
Plane alphaOf(const QImage &image)
{
    // Needs a 32-bit ARGB image, since lines are read as QRgb. Planes are row by row without
    // padding: pixel (x, y) is at y * width + x, a layout the other functions rely on.
    Plane alpha(size_t(image.width()) * size_t(image.height()));
    for (int y = 0; y < image.height(); ++y) {
        const QRgb *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            alpha[size_t(y) * image.width() + x] = uchar(qAlpha(line[x]));
    }
    return alpha;
}
// One dimension of the exact squared Euclidean distance transform.
void distance1d(const std::vector<float> &f, std::vector<float> &d, int n, std::vector<int> &v, std::vector<float> &z)
{
    // Each finite f[q] stands for a parabola rooted at q, and the result is the lowest parabola at
    // every position. v lists the roots of the visible parabolas and z the borders between them,
    // so z needs n + 1 entries. For f = {0, inf, inf, 0} the border is at 9 / 6 = 1.5, giving d =
    // {0, 1, 1, 0}.
    const float inf = std::numeric_limits<float>::infinity();
    int k = 0;
    v[0] = 0;
    z[0] = -inf;
    z[1] = inf;
    for (int q = 1; q < n; ++q) {
        // Infinite entries have no parabola; letting them into the formula below would give
        // infinities or NaN as borders.
        if (f[q] == inf)
            continue;
        // Just the initial entry 0 can be infinite here, so the first finite parabola replaces it
        // and keeps the range from -inf to inf.
        if (f[v[k]] == inf) {
            v[k] = q;
            continue;
        }
        float s = ((f[q] + q * q) - (f[v[k]] + v[k] * v[k])) / (2.0f * (q - v[k]));
        // If the new parabola crosses the last one before that one's range begins, the last one is
        // hidden everywhere and is dropped, and the crossing is taken with the one before it.
        while (k > 0 && s <= z[k]) {
            --k;
            s = ((f[q] + q * q) - (f[v[k]] + v[k] * v[k])) / (2.0f * (q - v[k]));
        }
        ++k;
        v[k] = q;
        z[k] = s;
        z[k + 1] = inf;
    }
    k = 0;
    for (int q = 0; q < n; ++q) {
        // The border after the last parabola is infinite, which ends this walk. k carries on from
        // the previous q, so the whole pass stays linear.
        while (z[k + 1] < q)
            ++k;
        const float dv = float(q - v[k]);
        // A line without any source stays infinite, so the pass in the other direction can still
        // fill it in.
        d[q] = f[v[k]] == inf ? inf : dv * dv + f[v[k]];
    }
}

// Squared distance of every pixel to the nearest pixel where `inside` holds.
std::vector<float> squaredDistance(const Plane &alpha, int w, int h, bool toOpaque)
{
    const float inf = std::numeric_limits<float>::infinity();
    std::vector<float> grid(size_t(w) * h);
    for (size_t i = 0; i < grid.size(); ++i) {
        // Alpha of 128 and up counts as opaque. Pixels on the wanted side start at 0 and the rest
        // at infinity; when the wanted side has no pixels, the whole result stays infinite.
        const bool opaque = alpha[i] >= 128;
        grid[i] = opaque == toOpaque ? 0.0f : inf;
    }
    // The working buffers serve both passes, so they are sized for the longer side.
    const int n = std::max(w, h);
    std::vector<float> f(n), d(n), z(n + 1);
    std::vector<int> v(n);
    // Squared distance splits into a vertical and a horizontal part, so columns and then rows give
    // the exact result. With the nearest source 3 columns and 4 rows away, the column pass leaves
    // 16 in the source's column and the row pass adds 9, giving 25.
    for (int x = 0; x < w; ++x) {
        for (int y = 0; y < h; ++y)
            f[y] = grid[size_t(y) * w + x];
        distance1d(f, d, h, v, z);
        for (int y = 0; y < h; ++y)
            grid[size_t(y) * w + x] = d[y];
    }
    for (int y = 0; y < h; ++y) {
        std::copy_n(grid.begin() + ptrdiff_t(y) * w, w, f.begin());
        distance1d(f, d, w, v, z);
        std::copy_n(d.begin(), w, grid.begin() + ptrdiff_t(y) * w);
    }
    return grid;
}

// Infinity survives the square root, so callers must clamp the values before using them as sizes
// or strengths.
std::vector<float> distances(const Plane &alpha, int w, int h, bool toOpaque)
{
    std::vector<float> d = squaredDistance(alpha, w, h, toOpaque);
    for (float &v : d)
        v = std::sqrt(v);
    return d;
}

// Coverage of the shape grown by `grow` pixels (a disk), or the plain shape for 0.
Plane grown(const Plane &alpha, int w, int h, int grow)
{
    if (grow <= 0)
        return alpha;
    const std::vector<float> dist = squaredDistance(alpha, w, h, true);
    Plane out(alpha.size());
    // Squares are compared to spare the root: growing by 3 gives a limit of 9, so an offset of (2,
    // 2) with 8 is filled and (3, 1) with 10 keeps its alpha. Pixels of alpha 128 and up have
    // distance 0 and become 255, which hardens a soft edge.
    const float limit = float(grow) * grow;
    for (size_t i = 0; i < out.size(); ++i)
        out[i] = dist[i] <= limit ? 255 : alpha[i];
    return out;
}

// Works on its own copy, so the content's alpha passed in by the renderer stays intact for later
// effects.
Plane inverted(Plane plane)
{
    for (uchar &v : plane)
        v = uchar(255 - v);
    return plane;
}

Plane shifted(const Plane &alpha, int w, int h, int dx, int dy, bool invert)
{
    // What moves in from beyond the canvas counts as transparent, hence 255 as the starting value
    // when inverted. An inner shadow would otherwise have gaps on the side the shape moved away
    // from.
    Plane out(alpha.size(), invert ? 255 : 0);
    for (int y = 0; y < h; ++y) {
        const int sy = y - dy;
        if (sy < 0 || sy >= h)
            continue;
        for (int x = 0; x < w; ++x) {
            const int sx = x - dx;
            if (sx < 0 || sx >= w)
                continue;
            const uchar a = alpha[size_t(sy) * w + sx];
            out[size_t(y) * w + x] = invert ? uchar(255 - a) : a;
        }
    }
    return out;
}

void blurPlane(Plane &coverage, int w, int h, double sigma)
{
    if (sigma <= 0.0)
        return;
    // The blur works on a QImage, so the plane makes a round trip through one. Rows are copied
    // singly because image lines may be padded to a multiple of four bytes while planes are not.
    QImage plane(w, h, QImage::Format_Grayscale8);
    for (int y = 0; y < h; ++y)
        std::copy_n(coverage.begin() + ptrdiff_t(y) * w, w, plane.scanLine(y));
    // Grey puts the coverage into red, green and blue alike, which is why reading back red is
    // enough.
    QImage argb = plane.convertToFormat(QImage::Format_ARGB32);
    ImageKernels::gaussianBlur(argb, sigma);
    for (int y = 0; y < h; ++y) {
        const QRgb *line = reinterpret_cast<const QRgb *>(argb.constScanLine(y));
        for (int x = 0; x < w; ++x)
            coverage[size_t(y) * w + x] = uchar(qRed(line[x]));
    }
}

// Blurs a coverage plane with the Gaussian of an effect of `size`.
void blurCoverage(Plane &coverage, int w, int h, int size)
{
    blurPlane(coverage, w, h, LayerStyleRender::sigmaForSize(size));
}

// Grain of the noise setting: the same pixels darken on every render, so a
// preview does not flicker.
void addNoise(Plane &coverage, int noise)
{
    const int amount = qBound(0, noise, 100);
    if (amount == 0)
        return;
    // Starting from the same seed on each call is what makes the grain repeatable. It must not be
    // zero, because this shift-and-xor sequence would then stay at zero.
    quint32 state = 0x9e3779b9u;
    for (uchar &v : coverage) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        // Noise can lower coverage but not raise it. With noise 50 and a low byte of 200, cut is
        // 100 and a full pixel drops from 255 to 155.
        const int cut = int(state & 255u) * amount / 100;
        v = uchar(v * (255 - cut) / 255);
    }
}

// `plane` limited to the content's shape.
void clipTo(Plane &plane, const Plane &alpha)
{
    for (size_t i = 0; i < plane.size(); ++i)
        plane[i] = uchar(plane[i] * alpha[i] / 255);
}

QPoint offsetFor(int angle, int distance)
{
    // Image y grows downwards, so the sine is not negated: light from 90 degrees at distance 10
    // gives (0, 10), a shadow below, and light from 0 degrees gives (-10, 0), a shadow to the
    // left.
    const double rad = qDegreesToRadians(double(angle));
    // The light comes from `angle`; the shadow falls the other way.
    return QPoint(qRound(-std::cos(rad) * distance), qRound(std::sin(rad) * distance));
}

QColor colourOf(const QString &text, const QColor &fallback = Qt::black)
{
    // Text that QColor cannot parse gives an invalid colour, which the fallback replaces.
    const QColor colour(text);
    return colour.isValid() ? colour : fallback;
}

// A premultiplied image of `colour` whose alpha is `coverage` (0..255 per pixel) times `opacity`.
QImage colourLayer(const Plane &coverage, int w, int h, const QColor &colour, int opacity)
{
    QImage out(w, h, QImage::Format_ARGB32_Premultiplied);
    // The colour's own alpha and the opacity are folded into one factor from 0 to 255: opacity 50
    // on an opaque colour gives 127, so a fully covered pixel gets alpha 127.
    const int scale = qBound(0, opacity, 100) * colour.alpha() / 100;
    for (int y = 0; y < h; ++y) {
        QRgb *line = reinterpret_cast<QRgb *>(out.scanLine(y));
        for (int x = 0; x < w; ++x) {
            const int a = coverage[size_t(y) * w + x] * scale / 255;
            line[x] = qPremultiply(qRgba(colour.red(), colour.green(), colour.blue(), a));
        }
    }
    return out;
}

// `fill` (premultiplied) with its alpha multiplied by `coverage` and `opacity`.
QImage maskedLayer(QImage fill, const Plane &coverage, int opacity)
{
    const int w = fill.width();
    const int scale = qBound(0, opacity, 100);
    for (int y = 0; y < fill.height(); ++y) {
        QRgb *line = reinterpret_cast<QRgb *>(fill.scanLine(y));
        for (int x = 0; x < w; ++x) {
            // The divisor 25500 is 255 * 100, full coverage times full opacity. All four channels
            // shrink by the same factor, so the pixel stays validly premultiplied.
            const int f = coverage[size_t(y) * w + x] * scale;
            const QRgb p = line[x];
            line[x] = qRgba(qRed(p) * f / 25500, qGreen(p) * f / 25500, qBlue(p) * f / 25500, qAlpha(p) * f / 25500);
        }
    }
    return fill;
}

QPointF fractionPoint(const QString &text, const QPointF &fallback)
{
    const QStringList parts = text.split(QLatin1Char(','));
    bool okX = false;
    bool okY = false;
    // value() returns an empty string for a missing part, so reading two parts before the count is
    // checked is fine.
    const double x = parts.value(0).toDouble(&okX);
    const double y = parts.value(1).toDouble(&okY);
    if (parts.size() != 2 || !okX || !okY || !std::isfinite(x) || !std::isfinite(y))
        return fallback;
    // Points may lie outside the layer, but by at most ten times its size, which keeps the
    // gradient geometry within reasonable numbers.
    return QPointF(qBound(-10.0, x, 10.0), qBound(-10.0, y, 10.0));
}

QGradientStops stopsOf(const CLSGradientParams &gradient)
{
    QGradientStops stops;
    // Text that is not a JSON array gives an empty array and so ends in the black to white
    // fallback below.
    const QJsonArray array = QJsonDocument::fromJson(gradient.stops.toUtf8()).array();
    for (const QJsonValue &value : array) {
        if (stops.size() >= kMaxGradientStops)
            break;
        const QJsonObject stop = value.toObject();
        // A missing or non-numeric position becomes -1 and is dropped by the range check. Dropped
        // stops do not count towards the limit.
        const double position = stop.value(QStringLiteral("position")).toDouble(-1.0);
        const QColor colour(stop.value(QStringLiteral("color")).toString());
        if (position >= 0.0 && position <= 1.0 && colour.isValid())
            stops.append({position, colour});
    }
    // The stops may come in any order. A stable sort keeps those at the same position in the order
    // they were listed.
    std::stable_sort(stops.begin(), stops.end(), [](const QGradientStop &a, const QGradientStop &b) { return a.first < b.first; });
    if (stops.isEmpty())
        stops = {{0.0, Qt::black}, {1.0, Qt::white}};
    return stops;
}

// The gradient's brush over `rect` (the layer), whose corners are the "x,y" fractions.
QBrush gradientBrush(const CLSGradientParams &params, const QRectF &rect)
{
    const QPointF b = fractionPoint(params.beginPos, QPointF(0, 0));
    const QPointF e = fractionPoint(params.endPos, QPointF(1, 1));
    // Fractions refer to the layer and not to the canvas, so "0,0" is the layer's own corner
    // whatever margin surrounds it.
    const QPointF begin(rect.left() + b.x() * rect.width(), rect.top() + b.y() * rect.height());
    const QPointF end(rect.left() + e.x() * rect.width(), rect.top() + e.y() * rect.height());
    QGradientStops stops = stopsOf(params);
    const double alpha = qBound(0, params.alpha, 255) / 255.0;
    for (QGradientStop &stop : stops)
        stop.second.setAlphaF(stop.second.alphaF() * alpha);
    if (params.type == 1) {
        // The start point is the centre and the distance to the end point the radius, held to at
        // least one pixel in case both points coincide.
        QRadialGradient radial(begin, std::max(1.0, QLineF(begin, end).length()));
        radial.setStops(stops);
        return QBrush(radial);
    }
    if (params.type == 2) {
        QConicalGradient conical(begin, -QLineF(begin, end).angle());
        conical.setStops(stops);
        return QBrush(conical);
    }
    QLinearGradient linear(begin, end);
    linear.setStops(stops);
    return QBrush(linear);
}

// The gradient's colours by glow strength (0 at the far end of a glow, 255 at the layer).
std::vector<QRgb> gradientTable(const CLSGradientParams &params)
{
    // Painting the gradient lets Qt do the interpolation. The strip is not premultiplied, so the
    // table holds plain colours, which the glow premultiplies after applying its strength.
    QImage strip(256, 1, QImage::Format_ARGB32);
    strip.fill(Qt::transparent);
    QLinearGradient linear(QPointF(0, 0), QPointF(255, 0));
    QGradientStops stops = stopsOf(params);
    const double alpha = qBound(0, params.alpha, 255) / 255.0;
    for (QGradientStop &stop : stops)
        stop.second.setAlphaF(stop.second.alphaF() * alpha);
    linear.setStops(stops);
    {
        // The painter lives in its own block so that it has finished before the strip's pixels are
        // read.
        QPainter painter(&strip);
        painter.fillRect(strip.rect(), QBrush(linear));
    }
    std::vector<QRgb> table(256);
    // The strip is read backwards: the stop at position 0 ends up at strength 255, next to the
    // layer, and the stop at position 1 at strength 0, the far end.
    for (int i = 0; i < 256; ++i)
        table[size_t(i)] = strip.pixel(255 - i, 0);
    return table;
}

// A glow's layer: by `coverage`, either one colour or the gradient's colour at that strength.
QImage glowLayer(const Plane &coverage, int w, int h, int fillType, const QString &colour,
                 const CLSGradientParams &gradient, int opacity)
{
    if (fillType != 1)
        return colourLayer(coverage, w, h, colourOf(colour), opacity);
    const std::vector<QRgb> table = gradientTable(gradient);
    QImage out(w, h, QImage::Format_ARGB32_Premultiplied);
    const int scale = qBound(0, opacity, 100);
    for (int y = 0; y < h; ++y) {
        QRgb *line = reinterpret_cast<QRgb *>(out.scanLine(y));
        for (int x = 0; x < w; ++x) {
            const int c = coverage[size_t(y) * w + x];
            const QRgb t = table[size_t(c)];
            // Strength counts twice: it picks the colour and it scales the alpha. At strength 128
            // with an opaque table colour and opacity 100 the alpha is 255 * 128 * 100 / 25500 =
            // 128.
            line[x] = qPremultiply(qRgba(qRed(t), qGreen(t), qBlue(t), qAlpha(t) * c * scale / 25500));
        }
    }
    return out;
}

QImage filledLayer(int w, int h, const QBrush &brush)
{
    QImage fill(w, h, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined pixels, and a brush with transparent parts would let them show
    // through.
    fill.fill(Qt::transparent);
    QPainter painter(&fill);
    painter.fillRect(fill.rect(), brush);
    return fill;
}

// The texture as a brush: scaled by `scale` percent and turned by `angle`, from the layer's corner.
QBrush textureBrush(const QString &path, int scale, int angle, const QPointF &origin)
{
    const QImage texture = loadTexture(path);
    // An empty brush style is the signal to callers that there is no texture and the effect has to
    // be skipped.
    if (texture.isNull())
        return QBrush(Qt::NoBrush);
    QBrush brush(texture);
    // Qt applies these steps to a point in reverse: scaling first, then turning, then moving. The
    // tiles therefore turn about the layer's corner, and a different margin does not shift the
    // pattern.
    QTransform t;
    t.translate(origin.x(), origin.y());
    t.rotate(qBound(-360, angle, 360));
    const double s = qBound(10, scale, 150) / 100.0;
    t.scale(s, s);
    brush.setTransform(t);
    return brush;
}

// Rounded a * b / 255 without a division, for inputs from 0 to 255: 128 * 128 gives 64 and 255 *
// 255 gives 255.
inline int mul255(int a, int b)
{
    const int t = a * b + 128;
    return (t + (t >> 8)) >> 8;
}

// Multiply and screen, the modes shadows and highlights use, computed exactly:
// Qt's approximations leave a trace of alpha where both pictures are empty.
bool composeExact(QImage &target, const QImage &layer, const QString &blendMode)
{
    // Returns false with the target untouched for other modes, so the caller can try another
    // route. Both images must be premultiplied and of the same size, as the lines are walked in
    // step.
    const bool multiply = blendMode == QLatin1String("Multiply");
    if (!multiply && blendMode != QLatin1String("Screen"))
        return false;
    for (int y = 0; y < target.height(); ++y) {
        QRgb *dst = reinterpret_cast<QRgb *>(target.scanLine(y));
        const QRgb *src = reinterpret_cast<const QRgb *>(layer.constScanLine(y));
        for (int x = 0; x < target.width(); ++x) {
            const QRgb s = src[x];
            const int sa = qAlpha(s);
            // An empty premultiplied pixel changes nothing in either mode, so skipping it leaves
            // the target bit for bit as it was.
            if (sa == 0)
                continue;
            const QRgb d = dst[x];
            const int da = qAlpha(d);
            auto channel = [&](int sc, int dc) {
                // The two extra terms of multiply let each picture show unchanged where the other
                // is absent: over an empty target the result is the layer's own colour. Terms are
                // rounded separately, hence the cap at 255 before packing.
                return multiply ? mul255(sc, dc) + mul255(sc, 255 - da) + mul255(dc, 255 - sa) : sc + dc - mul255(sc, dc);
            };
            dst[x] = qRgba(qMin(255, channel(qRed(s), qRed(d))), qMin(255, channel(qGreen(s), qGreen(d))),
                           qMin(255, channel(qBlue(s), qBlue(d))), sa + da - mul255(sa, da));
        }
    }
    return true;
}

void compose(QImage &target, const QImage &layer, const QString &blendMode)
{
    if (composeExact(target, layer, blendMode))
        return;
    // Tries the routes in turn: the exact formulas above, a mode the painter knows, then a
    // computed blend. If the computed blend reports failure, the layer is still drawn with the
    // painter, and `mode` starts as plain source-over for a lookup that leaves it alone.
    QPainter::CompositionMode mode = QPainter::CompositionMode_SourceOver;
    if (!BlendModes::compositionMode(blendMode, mode) && BlendModes::isComputed(blendMode)
        && BlendModes::blendOnto(blendMode, target, layer))
        return;
    QPainter painter(&target);
    painter.setCompositionMode(mode);
    painter.drawImage(0, 0, layer);
}

// Composes a layer that already lies inside the content: the normal mode keeps
// the content's alpha, the others blend with what is there.
void composeInside(QImage &target, const QImage &layer, const QString &blendMode)
{
    QPainter::CompositionMode mode = QPainter::CompositionMode_SourceOver;
    const bool qtMode = BlendModes::compositionMode(blendMode, mode);
    if ((!qtMode && BlendModes::isComputed(blendMode)) || blendMode == QLatin1String("Multiply")
        || blendMode == QLatin1String("Screen")) {
        compose(target, layer, blendMode);
        return;
    }
    QPainter painter(&target);
    // Source-over would thicken soft edges: a layer pixel of alpha 128 on content of alpha 128
    // would give 192. Source-atop keeps the 128.
    painter.setCompositionMode(mode == QPainter::CompositionMode_SourceOver ? QPainter::CompositionMode_SourceAtop : mode);
    painter.drawImage(0, 0, layer);
}

// ---- bevel and emboss -------------------------------------------------------

// Height of the bevel's surface (0..1) and where it is drawn (coverage).
void bevelSurface(const CLSBevelLayerStyle &s, const Plane &alpha, int w, int h, std::vector<float> &height, Plane &region)
{
    // At least 1, because the size divides the distances below. drawBevel clamps in the same way,
    // and the two must agree for the slope to come out right.
    const int size = std::max(1, qBound(0, s.size, kMaxBevel));
    const float full = float(size);
    const float half = std::max(1.0f, full / 2.0f);
    // `in` is how deep an opaque pixel lies within the shape and `out` how far a transparent one
    // lies from it. Either may be infinite, which the min and max below turn into the end of the
    // slope.
    const std::vector<float> in = distances(alpha, w, h, false);
    const std::vector<float> out = distances(alpha, w, h, true);
    height.assign(alpha.size(), 0.0f);
    region.assign(alpha.size(), 0);
    for (size_t i = 0; i < alpha.size(); ++i) {
        const bool opaque = alpha[i] >= 128;
        switch (s.style) {
        // With size 10, a pixel 4 away from the shape gets height 0.6. The shape itself is at full
        // height but not in the region, so it gets no light or shade.
        case 0: // outer bevel: a slope outside the shape
            height[i] = opaque ? 1.0f : std::max(0.0f, 1.0f - out[i] / full);
            region[i] = !opaque && out[i] <= full ? 255 : 0;
            break;
        // With size 10 the half is 5: two pixels inside gives 0.7 and two pixels outside 0.3, so
        // the slope passes through 0.5 at the edge.
        case 2: // emboss: half inside, half outside
            height[i] = opaque ? 0.5f + 0.5f * std::min(in[i], half) / half : 0.5f - 0.5f * std::min(out[i], half) / half;
            region[i] = opaque ? alpha[i] : (out[i] <= half ? 255 : 0);
            break;
        // With size 10, two pixels from the edge gives 0.4 on either side, so the surface rises
        // away from the edge both ways.
        case 3: // pillow: the edge sinks from both sides
            height[i] = opaque ? std::min(in[i], half) / half : std::min(out[i], half) / half;
            region[i] = opaque ? alpha[i] : (out[i] <= half ? 255 : 0);
            break;
        default: // inner bevel (and stroke emboss, drawn alike)
            height[i] = opaque ? std::min(in[i], full) / full : 0.0f;
            region[i] = alpha[i];
            break;
        }
        // Turning the height upside down reverses the slopes, which swaps the lit and the shaded
        // sides.
        if (s.direction == 1)
            height[i] = 1.0f - height[i];
    }
    // Smooth rounds the slope; soft carving rounds it a little; clear carving keeps it sharp.
    const double sigma = s.method == 0 ? full / 4.0 : s.method == 2 ? std::max(1.0, full / 10.0) : 0.0;
    // The blur takes bytes, so a blurred height is limited to steps of 1/255. With no blur the
    // full precision is kept.
    if (sigma > 0.0) {
        Plane bytes(height.size());
        for (size_t i = 0; i < height.size(); ++i)
            bytes[i] = uchar(qBound(0, qRound(height[i] * 255.0f), 255));
        blurPlane(bytes, w, h, sigma);
        for (size_t i = 0; i < height.size(); ++i)
            height[i] = bytes[i] / 255.0f;
    }
}

void drawBevel(QImage &out, const CLSBevelLayerStyle &s, const Plane &alpha, int w, int h)
{
    std::vector<float> height;
    Plane region;
    bevelSurface(s, alpha, w, h, height, region);
    // Converts height from 0..1 to pixels, with depth as a percentage. For an inner bevel of size
    // 10 at depth 100 the height rises 0.1 per pixel and relief is 10, a slope of 1, or 45
    // degrees.
    const float relief = float(std::max(1, qBound(0, s.size, kMaxBevel))) * qBound(1, s.depth, 1000) / 100.0f;
    const double a = qDegreesToRadians(double(s.angle));
    const double e = qDegreesToRadians(double(qBound(0, s.altitude, 90)));
    // A vector of length 1 pointing to the light, with y negated because image y grows downwards.
    // Its z part is also the brightness of a flat surface.
    const float lx = float(std::cos(e) * std::cos(a));
    const float ly = float(-std::cos(e) * std::sin(a));
    const float lz = float(std::sin(e));
    Plane light(alpha.size(), 0);
    Plane shade(alpha.size(), 0);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const size_t i = size_t(y) * w + x;
            if (!region[i])
                continue;
            // The slope is taken across both neighbours and halved. At the canvas border the pixel
            // itself stands in for the missing neighbour.
            const float gx = (height[size_t(y) * w + std::min(x + 1, w - 1)] - height[size_t(y) * w + std::max(x - 1, 0)]) * 0.5f;
            const float gy = (height[size_t(std::min(y + 1, h - 1)) * w + x] - height[size_t(std::max(y - 1, 0)) * w + x]) * 0.5f;
            const float nx = -gx * relief;
            const float ny = -gy * relief;
            const float lit = (nx * lx + ny * ly + lz) / std::sqrt(nx * nx + ny * ny + 1.0f);
            float hi = 0.0f;
            float lo = 0.0f;
            // A flat pixel has exactly lit == lz and gets neither light nor shade. Both ranges are
            // scaled to 0..1: at altitude 30, lz is 0.5, so 0.75 gives a highlight of 0.5. The
            // small floor prevents a division by zero at altitude 90, where lz is 1.
            if (lit > lz)
                hi = (lit - lz) / std::max(1e-3f, 1.0f - lz);
            else
                lo = (lz - lit) / std::max(1e-3f, lz + 1.0f);
            light[i] = uchar(qBound(0.0f, hi, 1.0f) * region[i]);
            // Shade is doubled before the clamp, so it reaches full strength halfway through its
            // range.
            shade[i] = uchar(qBound(0.0f, lo * 2.0f, 1.0f) * region[i]);
        }
    }
    // The general compose is used here because a bevel can reach outside the content, where an
    // inside-only blend would drop it.
    compose(out, colourLayer(shade, w, h, colourOf(s.shadowColor), s.shadowOpacity), s.shadowBlendMode);
    compose(out, colourLayer(light, w, h, colourOf(s.highlightColor, Qt::white), s.highlightOpacity), s.highlightBlendMode);
}

} // namespace

// Size is two standard deviations. outsideMargin reserves twice the size, thus four deviations, so
// changing this ratio means checking the margin too.
double LayerStyleRender::sigmaForSize(int size)
{
    return qBound(0, size, kMaxEffectSize) / 2.0;
}

// Replaces the automatic folders from the next lookup on. With an empty list no requested path is
// accepted and lookups answer with the default texture.
void LayerStyleRender::setTextureFolders(const QStringList &allowed, const QString &defaultTexture)
{
    QMutexLocker lock(&g_textureMutex);
    g_textureFolders.set = true;
    g_textureFolders.allowed = allowed;
    g_textureFolders.defaultTexture = defaultTexture;
}

// Accepts an existing file given by absolute path inside an allowed folder and returns its
// canonical path. Anything else gives the default texture, which is returned as configured and may
// be empty.
QString LayerStyleRender::trustedTexturePath(const QString &path)
{
    const TextureFolders folders = textureFolders();
    // Backslashes are turned into slashes first, so a ".." part is found with either separator.
    const QStringList parts = QString(path).replace(QLatin1Char('\\'), QLatin1Char('/')).split(QLatin1Char('/'));
    if (!path.isEmpty() && !parts.contains(QStringLiteral("..")) && !path.contains(QChar(0))) {
        const QFileInfo info(path);
        // The canonical path has symbolic links resolved, so a link placed in an allowed folder
        // but leading out of it does not match.
        const QString canonical = info.canonicalFilePath();
        if (info.isAbsolute() && info.isFile() && !canonical.isEmpty()) {
            for (const QString &folder : folders.allowed) {
                if (insideFolder(canonical, folder))
                    return canonical;
            }
        }
    }
    return folders.defaultTexture;
}

QImage LayerStyleRender::textureImage(const QString &path)
{
    // An empty path means no picture here, whereas the brushes used in rendering fall back to the
    // default texture for it.
    return path.isEmpty() ? QImage() : loadTexture(path);
}

// The canvas grows by this much on all four sides, so whoever places the rendered picture must
// shift it back by the same amount. The effects share one canvas, so the widest need counts and
// not the sum.
int LayerStyleRender::outsideMargin(const CLSLayerStyleAllParams &style)
{
    int margin = 0;
    for (const CLSDropShadowLayerStyle &s : style.dropShadows) {
        // Distance 20 and size 10 give 20 + 2 * 10 = 40. Spread needs nothing extra, since what it
        // adds in growth it takes from the blur.
        if (s.enable)
            margin = std::max(margin, qBound(0, s.distance, kMaxDistance) + 2 * qBound(0, s.size, kMaxEffectSize));
    }
    if (style.hasOuterGrow && style.outerGrow.enable)
        margin = std::max(margin, 2 * qBound(0, style.outerGrow.size, kMaxEffectSize));
    for (const CLSBorderLayerStyle &s : style.strokes) {
        // Style 1 is painted wholly inside the shape and needs no room.
        if (s.enable && s.style != 1)
            margin = std::max(margin, qBound(1, s.size, kMaxStroke) + 1);
    }
    // Inner effects look at the transparency around the layer, so they see its edge.
    if (style.hasInnerGrow && style.innerGrow.enable)
        margin = std::max(margin, 1);
    if (style.hasBevel && style.bevel.enable)
        margin = std::max(margin, std::max(1, qBound(0, style.bevel.size, kMaxBevel)) + 1);
    return margin;
}

QImage LayerStyleRender::render(const QImage &content, const CLSLayerStyleAllParams &style)
{
    const int margin = outsideMargin(style);
    const int w = content.width() + 2 * margin;
    const int h = content.height() + 2 * margin;
    const QRectF layerRect(margin, margin, content.width(), content.height());
    QImage base(w, h, QImage::Format_ARGB32_Premultiplied);
    base.fill(Qt::transparent);
    {
        // The block ends the painter before `base` is read below.
        QPainter painter(&base);
        painter.drawImage(margin, margin, content);
    }
    // Taken from the bare content before any effect is drawn, so effects depend on the layer's
    // shape and not on one another.
    const Plane alpha = alphaOf(base.convertToFormat(QImage::Format_ARGB32));
    QImage out(w, h, QImage::Format_ARGB32_Premultiplied);
    out.fill(Qt::transparent);

    for (const CLSDropShadowLayerStyle &s : style.dropShadows) {
        if (!s.enable)
            continue;
        const int size = qBound(0, s.size, kMaxEffectSize);
        // Spread trades blur for solid growth: size 20 with spread 25 grows the shape by 5 and
        // blurs with size 15. At 100 no blur is left and the edge is hard.
        const int spread = size * qBound(0, s.spread, 100) / 100;
        const QPoint off = offsetFor(s.angle, qBound(0, s.distance, kMaxDistance));
        Plane cover = grown(shifted(alpha, w, h, off.x(), off.y(), false), w, h, spread);
        blurCoverage(cover, w, h, size - spread);
        addNoise(cover, s.noise);
        compose(out, colourLayer(cover, w, h, colourOf(s.fillColor), s.opacity), s.blendMode);
    }
    if (style.hasOuterGrow && style.outerGrow.enable) {
        const CLSOuterGrowLayerStyle &s = style.outerGrow;
        const int size = qBound(0, s.size, kMaxEffectSize);
        const int spread = size * qBound(0, s.spread, 100) / 100;
        Plane cover;
        if (s.technique == 1) {
            // Accurate: strength falls linearly with the exact distance to the shape.
            const std::vector<float> d = distances(alpha, w, h, true);
            // The falloff ends at spread + reach = 2 * size, exactly the reserved margin. For size
            // 20 and spread of 5 pixels the reach is 35, so a pixel 22.5 away gets half strength,
            // 127.
            const float reach = float(std::max(1, 2 * size - spread));
            cover.resize(alpha.size());
            for (size_t i = 0; i < cover.size(); ++i) {
                const float beyond = std::max(0.0f, d[i] - float(spread));
                cover[i] = std::max(alpha[i], uchar(qBound(0.0f, 1.0f - beyond / reach, 1.0f) * 255.0f));
            }
        } else {
            cover = grown(alpha, w, h, spread);
            blurCoverage(cover, w, h, size - spread);
        }
        addNoise(cover, s.noise);
        compose(out, glowLayer(cover, w, h, s.fillType, s.fillColor, s.gradient, s.opacity), s.blendMode);
    }
    // The content goes over the shadows and outer glow. It has to be in place before the inner
    // effects, which rely on the alpha it brings.
    compose(out, base, QStringLiteral("SourceOver"));

    for (const CLSInnerShadowLayerStyle &s : style.innerShadows) {
        if (!s.enable)
            continue;
        const int size = qBound(0, s.size, kMaxEffectSize);
        const int choke = size * qBound(0, s.spread, 100) / 100;
        const QPoint off = offsetFor(s.angle, qBound(0, s.distance, kMaxDistance));
        // An inner shadow is the emptiness around the shape, shifted and grown inwards by the
        // choke, then blurred. It spills over the outside until clipTo cuts it back to the
        // content.
        Plane cover = grown(shifted(alpha, w, h, off.x(), off.y(), true), w, h, choke);
        blurCoverage(cover, w, h, size - choke);
        addNoise(cover, s.noise);
        clipTo(cover, alpha);
        QImage layer = colourLayer(cover, w, h, colourOf(s.fillColor), s.opacity);
        QPainter painter(&out);
        painter.setCompositionMode(QPainter::CompositionMode_SourceAtop);
        painter.drawImage(0, 0, layer);
    }
    if (style.hasInnerGrow && style.innerGrow.enable) {
        const CLSInnerGrowLayerStyle &s = style.innerGrow;
        const int size = qBound(0, s.size, kMaxEffectSize);
        const int choke = size * qBound(0, s.spread, 100) / 100;
        Plane cover = grown(inverted(alpha), w, h, choke);
        blurCoverage(cover, w, h, size - choke);
        // The coverage is strongest at the edge so far; source 0 turns it round to glow from the
        // middle. This comes before the noise, which would otherwise brighten instead of darken.
        if (s.source == 0)
            cover = inverted(cover);
        addNoise(cover, s.noise);
        clipTo(cover, alpha);
        composeInside(out, glowLayer(cover, w, h, s.fillType, s.fillColor, s.gradient, s.opacity), s.blendMode);
    }
    if (style.hasSatin && style.satin.enable) {
        const CLSSatinLayerStyle &s = style.satin;
        const QPoint off = offsetFor(s.angle, qBound(0, s.distance, kMaxEffectSize));
        // Two copies moved in opposite directions are blurred and subtracted. Where both cover
        // equally the difference is 0, so bands remain where just one of them reaches.
        Plane one = shifted(alpha, w, h, off.x(), off.y(), false);
        Plane two = shifted(alpha, w, h, -off.x(), -off.y(), false);
        blurCoverage(one, w, h, qBound(0, s.size, kMaxEffectSize));
        blurCoverage(two, w, h, qBound(0, s.size, kMaxEffectSize));
        Plane cover(alpha.size());
        for (size_t i = 0; i < cover.size(); ++i) {
            const int diff = std::abs(int(one[i]) - int(two[i]));
            cover[i] = uchar(s.invert ? 255 - diff : diff);
        }
        clipTo(cover, alpha);
        composeInside(out, colourLayer(cover, w, h, colourOf(s.fillColor), s.opacity), s.blendMode);
    }
    for (const CLSColorOverlayLayerStyle &s : style.colorOverlays) {
        if (s.enable)
            composeInside(out, colourLayer(alpha, w, h, colourOf(s.fillColor), s.opacity), s.blendMode);
    }
    // The gradient is laid over the layer's rectangle, so a margin added by another effect does
    // not stretch it. The content's alpha then cuts the filled canvas to shape.
    for (const CLSGradientOverlayLayerStyle &s : style.gradientOverlays) {
        if (s.enable)
            composeInside(out, maskedLayer(filledLayer(w, h, gradientBrush(s.gradient, layerRect)), alpha, s.opacity),
                          s.blendMode);
    }
    if (style.hasPattern && style.pattern.enable) {
        const CLSPatternOverlayLayerStyle &s = style.pattern;
        const QBrush brush = textureBrush(s.textureFile, s.scale, s.angle, layerRect.topLeft());
        if (brush.style() != Qt::NoBrush)
            composeInside(out, maskedLayer(filledLayer(w, h, brush), alpha, s.opacity), s.blendMode);
    }
    // Drawn after the overlays so that light and shade fall on their colours, and before the
    // strokes, which cover it.
    if (style.hasBevel && style.bevel.enable)
        drawBevel(out, style.bevel, alpha, w, h);
    // The distances are the same for every stroke: computed once, so a long list stays cheap.
    std::vector<float> outside;
    std::vector<float> inside;
    for (const CLSBorderLayerStyle &s : style.strokes) {
        if (!s.enable)
            continue;
        const int size = qBound(1, s.size, kMaxStroke);
        Plane cover(alpha.size(), 0);
        // Computed at the first enabled stroke, so a style without one does not pay for two
        // distance transforms.
        if (outside.empty()) {
            outside = squaredDistance(alpha, w, h, true);
            inside = squaredDistance(alpha, w, h, false);
        }
        // Style 0 lies outside, 1 inside and 2 across the edge. An odd width puts the extra pixel
        // inside: size 5 gives 2 outside and 3 inside.
        const int outer = s.style == 0 ? size : s.style == 2 ? size / 2 : 0;
        const int inner = s.style == 1 ? size : s.style == 2 ? size - size / 2 : 0;
        for (size_t i = 0; i < cover.size(); ++i) {
            // Coverage is all or nothing here. Edge pixels with alpha below 128 count as outside,
            // so an outer stroke covers the soft rim and leaves no gap beside the shape.
            const bool opaque = alpha[i] >= 128;
            if (!opaque && outside[i] <= float(outer) * outer && outer > 0)
                cover[i] = 255;
            else if (opaque && inner > 0 && inside[i] <= float(inner) * inner)
                cover[i] = 255;
        }
        QImage layer;
        if (s.fillType == 1) {
            layer = maskedLayer(filledLayer(w, h, gradientBrush(s.gradient, layerRect)), cover, s.opacity);
        } else if (s.fillType == 2 || s.fillType == 3) {
            const QBrush brush = textureBrush(s.textureFile, s.scale, s.angle, layerRect.topLeft());
            // Without a texture this stroke is left out instead of being painted in a plain
            // colour; the remaining strokes still follow.
            if (brush.style() == Qt::NoBrush)
                continue;
            layer = maskedLayer(filledLayer(w, h, brush), cover, s.opacity);
        } else {
            layer = colourLayer(cover, w, h, colourOf(s.fillColor), s.opacity);
        }
        compose(out, layer, s.blendMode);
    }
    return out;
}

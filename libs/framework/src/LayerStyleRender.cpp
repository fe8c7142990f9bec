#include "framework/LayerStyleRender.h"

#include "framework/ImageKernels.h"
#include "framework/LayerStyleParams.h"

#include <QColor>
#include <QPainter>
#include <QtMath>

#include <algorithm>
#include <limits>
#include <vector>

namespace {

constexpr int kMaxEffectSize = 255;
constexpr int kMaxDistance = 1000;
constexpr int kMaxStroke = 250;

QPainter::CompositionMode compositionFor(const QString &name)
{
    static const struct
    {
        const char *name;
        QPainter::CompositionMode mode;
    } modes[] = {
        {"Multiply", QPainter::CompositionMode_Multiply},     {"Screen", QPainter::CompositionMode_Screen},
        {"Overlay", QPainter::CompositionMode_Overlay},       {"Darken", QPainter::CompositionMode_Darken},
        {"Lighten", QPainter::CompositionMode_Lighten},       {"ColorDodge", QPainter::CompositionMode_ColorDodge},
        {"ColorBurn", QPainter::CompositionMode_ColorBurn},   {"HardLight", QPainter::CompositionMode_HardLight},
        {"SoftLight", QPainter::CompositionMode_SoftLight},   {"Difference", QPainter::CompositionMode_Difference},
        {"Exclusion", QPainter::CompositionMode_Exclusion},   {"LinearDodge", QPainter::CompositionMode_Plus},
    };
    for (const auto &m : modes) {
        if (name == QLatin1String(m.name))
            return m.mode;
    }
    return QPainter::CompositionMode_SourceOver;
}

// The alpha channel as a plane of bytes.
std::vector<uchar> alphaOf(const QImage &image)
{
    std::vector<uchar> alpha(size_t(image.width()) * size_t(image.height()));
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
    const float inf = std::numeric_limits<float>::infinity();
    int k = 0;
    v[0] = 0;
    z[0] = -inf;
    z[1] = inf;
    for (int q = 1; q < n; ++q) {
        if (f[q] == inf)
            continue;
        if (f[v[k]] == inf) {
            v[k] = q;
            continue;
        }
        float s = ((f[q] + q * q) - (f[v[k]] + v[k] * v[k])) / (2.0f * (q - v[k]));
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
        while (z[k + 1] < q)
            ++k;
        const float dv = float(q - v[k]);
        d[q] = f[v[k]] == inf ? inf : dv * dv + f[v[k]];
    }
}

// Squared distance of every pixel to the nearest pixel where `inside` holds.
std::vector<float> squaredDistance(const std::vector<uchar> &alpha, int w, int h, bool toOpaque)
{
    const float inf = std::numeric_limits<float>::infinity();
    std::vector<float> grid(size_t(w) * h);
    for (size_t i = 0; i < grid.size(); ++i) {
        const bool opaque = alpha[i] >= 128;
        grid[i] = opaque == toOpaque ? 0.0f : inf;
    }
    const int n = std::max(w, h);
    std::vector<float> f(n), d(n), z(n + 1);
    std::vector<int> v(n);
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

// A premultiplied image of `colour` whose alpha is `coverage` (0..255 per pixel) times `opacity`.
QImage colourLayer(const std::vector<uchar> &coverage, int w, int h, const QColor &colour, int opacity)
{
    QImage out(w, h, QImage::Format_ARGB32_Premultiplied);
    const int scale = qBound(0, opacity, 100) * 255 / 100;
    for (int y = 0; y < h; ++y) {
        QRgb *line = reinterpret_cast<QRgb *>(out.scanLine(y));
        for (int x = 0; x < w; ++x) {
            const int a = coverage[size_t(y) * w + x] * scale / 255;
            line[x] = qPremultiply(qRgba(colour.red(), colour.green(), colour.blue(), a));
        }
    }
    return out;
}

// Coverage of the shape grown by `grow` pixels (a disk), or the plain shape for 0.
std::vector<uchar> grown(const std::vector<uchar> &alpha, int w, int h, int grow)
{
    if (grow <= 0)
        return alpha;
    const std::vector<float> dist = squaredDistance(alpha, w, h, true);
    std::vector<uchar> out(alpha.size());
    const float limit = float(grow) * grow;
    for (size_t i = 0; i < out.size(); ++i)
        out[i] = dist[i] <= limit ? 255 : alpha[i];
    return out;
}

std::vector<uchar> shifted(const std::vector<uchar> &alpha, int w, int h, int dx, int dy, bool invert)
{
    std::vector<uchar> out(alpha.size(), invert ? 255 : 0);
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

// Blurs a coverage plane with the Gaussian of an effect of `size`.
void blurCoverage(std::vector<uchar> &coverage, int w, int h, int size)
{
    const double sigma = LayerStyleRender::sigmaForSize(size);
    if (sigma <= 0.0)
        return;
    QImage plane(w, h, QImage::Format_Grayscale8);
    for (int y = 0; y < h; ++y)
        std::copy_n(coverage.begin() + ptrdiff_t(y) * w, w, plane.scanLine(y));
    QImage argb = plane.convertToFormat(QImage::Format_ARGB32);
    ImageKernels::gaussianBlur(argb, sigma);
    for (int y = 0; y < h; ++y) {
        const QRgb *line = reinterpret_cast<const QRgb *>(argb.constScanLine(y));
        for (int x = 0; x < w; ++x)
            coverage[size_t(y) * w + x] = uchar(qRed(line[x]));
    }
}

QPoint offsetFor(int angle, int distance)
{
    const double rad = qDegreesToRadians(double(angle));
    // The light comes from `angle`; the shadow falls the other way.
    return QPoint(qRound(-std::cos(rad) * distance), qRound(std::sin(rad) * distance));
}

void compose(QImage &target, const QImage &layer, const QString &blendMode)
{
    QPainter painter(&target);
    painter.setCompositionMode(compositionFor(blendMode));
    painter.drawImage(0, 0, layer);
}

// `layer` limited to the content's shape.
QImage clipped(QImage layer, const std::vector<uchar> &alpha)
{
    const int w = layer.width();
    for (int y = 0; y < layer.height(); ++y) {
        QRgb *line = reinterpret_cast<QRgb *>(layer.scanLine(y));
        for (int x = 0; x < w; ++x) {
            const int a = alpha[size_t(y) * w + x];
            const QRgb p = line[x];
            line[x] = qRgba(qRed(p) * a / 255, qGreen(p) * a / 255, qBlue(p) * a / 255, qAlpha(p) * a / 255);
        }
    }
    return layer;
}

} // namespace

double LayerStyleRender::sigmaForSize(int size)
{
    return qBound(0, size, kMaxEffectSize) / 2.0;
}

int LayerStyleRender::outsideMargin(const CLSLayerStyleAllParams &style)
{
    int margin = 0;
    for (const CLSDropShadowLayerStyle &s : style.dropShadows) {
        if (s.enable)
            margin = std::max(margin, qBound(0, s.distance, kMaxDistance) + 2 * qBound(0, s.size, kMaxEffectSize));
    }
    if (style.hasOuterGrow && style.outerGrow.enable)
        margin = std::max(margin, 2 * qBound(0, style.outerGrow.size, kMaxEffectSize));
    for (const CLSBorderLayerStyle &s : style.strokes) {
        if (s.enable && s.style != 1)
            margin = std::max(margin, qBound(1, s.size, kMaxStroke) + 1);
    }
    return margin;
}

QImage LayerStyleRender::render(const QImage &content, const CLSLayerStyleAllParams &style)
{
    const int margin = outsideMargin(style);
    const int w = content.width() + 2 * margin;
    const int h = content.height() + 2 * margin;
    QImage base(w, h, QImage::Format_ARGB32_Premultiplied);
    base.fill(Qt::transparent);
    {
        QPainter painter(&base);
        painter.drawImage(margin, margin, content);
    }
    const std::vector<uchar> alpha = alphaOf(base.convertToFormat(QImage::Format_ARGB32));
    QImage out(w, h, QImage::Format_ARGB32_Premultiplied);
    out.fill(Qt::transparent);

    for (const CLSDropShadowLayerStyle &s : style.dropShadows) {
        if (!s.enable)
            continue;
        const int size = qBound(0, s.size, kMaxEffectSize);
        const QPoint off = offsetFor(s.angle, qBound(0, s.distance, kMaxDistance));
        std::vector<uchar> cover = grown(shifted(alpha, w, h, off.x(), off.y(), false), w, h,
                                         size * qBound(0, s.spread, 100) / 100);
        blurCoverage(cover, w, h, size - size * qBound(0, s.spread, 100) / 100);
        compose(out, colourLayer(cover, w, h, QColor(s.fillColor), s.opacity), s.blendMode);
    }
    if (style.hasOuterGrow && style.outerGrow.enable) {
        const CLSOuterGrowLayerStyle &s = style.outerGrow;
        const int size = qBound(0, s.size, kMaxEffectSize);
        const int spread = size * qBound(0, s.spread, 100) / 100;
        std::vector<uchar> cover = grown(alpha, w, h, spread);
        blurCoverage(cover, w, h, size - spread);
        compose(out, colourLayer(cover, w, h, QColor(s.fillColor), s.opacity), s.blendMode);
    }
    compose(out, base, QStringLiteral("SourceOver"));

    for (const CLSInnerShadowLayerStyle &s : style.innerShadows) {
        if (!s.enable)
            continue;
        const QPoint off = offsetFor(s.angle, qBound(0, s.distance, kMaxDistance));
        std::vector<uchar> cover = shifted(alpha, w, h, off.x(), off.y(), true);
        blurCoverage(cover, w, h, qBound(0, s.size, kMaxEffectSize));
        QImage layer = clipped(colourLayer(cover, w, h, QColor(s.fillColor), s.opacity), alpha);
        QPainter painter(&out);
        painter.setCompositionMode(QPainter::CompositionMode_SourceAtop);
        painter.drawImage(0, 0, layer);
    }
    for (const CLSColorOverlayLayerStyle &s : style.colorOverlays) {
        if (!s.enable)
            continue;
        // The layer is transparent outside the content, so no mode reaches beyond it.
        const QPainter::CompositionMode mode = compositionFor(s.blendMode);
        QPainter painter(&out);
        painter.setCompositionMode(mode == QPainter::CompositionMode_SourceOver ? QPainter::CompositionMode_SourceAtop : mode);
        painter.drawImage(0, 0, colourLayer(alpha, w, h, QColor(s.fillColor), s.opacity));
    }
    for (const CLSBorderLayerStyle &s : style.strokes) {
        if (!s.enable)
            continue;
        const int size = qBound(1, s.size, kMaxStroke);
        std::vector<uchar> cover(alpha.size(), 0);
        const std::vector<float> outside = squaredDistance(alpha, w, h, true);
        const std::vector<float> inside = squaredDistance(alpha, w, h, false);
        const int outer = s.style == 0 ? size : s.style == 2 ? size / 2 : 0;
        const int inner = s.style == 1 ? size : s.style == 2 ? size - size / 2 : 0;
        for (size_t i = 0; i < cover.size(); ++i) {
            const bool opaque = alpha[i] >= 128;
            if (!opaque && outside[i] <= float(outer) * outer && outer > 0)
                cover[i] = 255;
            else if (opaque && inner > 0 && inside[i] <= float(inner) * inner)
                cover[i] = 255;
        }
        compose(out, colourLayer(cover, w, h, QColor(s.fillColor), s.opacity), s.blendMode);
    }
    return out;
}

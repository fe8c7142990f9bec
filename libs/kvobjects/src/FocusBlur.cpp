// The focus blur: one Gaussian of the whole picture mixed back by the
// distance from the focus point, measured in the region's shape.

#include "FocusBlur.h"

#include <QtMath>

#include <algorithm>
#include <vector>
#include <cmath>

bool FocusBlurRegion::valid() const
{
    auto in = [](double v, double low, double high) { return std::isfinite(v) && v >= low && v <= high; };
    return shape >= 0 && shape <= 4 && in(blurRadius, 0, 100) && in(x, 0, 1) && in(y, 0, 1) && in(radius, 0, 5)
           && in(softness, 0, 1) && in(midpoint, 0, 1) && in(aspectRatio, -1, 1) && in(rotation, -180, 180);
}

namespace FocusBlur {

namespace {

struct Geometry
{
    double cx, cy, cosA, sinA, a, b, soft, exponent;
    // The fade's curve in 1024 steps from the inner to the outer boundary.
    std::vector<float> curve;
};

constexpr int kCurveSteps = 1024;

Geometry geometryOf(const FocusBlurRegion &r, int w, int h)
{
    const double outer = double(w) * r.radius;
    double bigW = outer, bigH = outer;
    if (r.aspectRatio >= 0)
        bigH = (1.0 - r.aspectRatio) * outer;
    else
        bigW = (1.0 + r.aspectRatio) * outer;
    const double angle = qDegreesToRadians(r.rotation);
    const double m = std::clamp(r.midpoint, 0.01, 0.99);
    Geometry g{double(w) * r.x, double(h) * r.y, std::cos(angle), std::sin(angle), bigW / 2.0, bigH / 2.0,
               std::clamp(r.softness, 0.0, 1.0), std::log(0.5) / std::log(m), {}};
    g.curve.resize(kCurveSteps + 1);
    for (int i = 0; i <= kCurveSteps; ++i)
        g.curve[size_t(i)] = float(std::pow(double(i) / kCurveSteps, g.exponent));
    return g;
}

// Distance along one axis in units of its extent; an extent of 0 leaves only its line.
double along(double d, double extent)
{
    if (extent > 0)
        return std::abs(d) / extent;
    return d == 0 ? 0.0 : HUGE_VAL;
}

double weight(const Geometry &g, int shape, double px, double py)
{
    const double dx = px - g.cx, dy = py - g.cy;
    // Into the region's own axes (the region is turned by the rotation).
    const double u = dx * g.cosA + dy * g.sinA;
    const double v = -dx * g.sinA + dy * g.cosA;
    const double nu = along(u, g.a), nv = along(v, g.b);
    double d = 0;
    switch (shape) {
    case 0: d = std::sqrt(nu * nu + nv * nv); break;
    case 1: d = std::max(nu, nv); break;
    case 2: d = nu + nv; break;
    case 3: d = nv; break;
    default: d = nu; break;
    }
    if (!(d > g.soft))
        return 0.0;
    if (d >= 1.0 || g.soft >= 1.0)
        return 1.0;
    const double t = (d - g.soft) / (1.0 - g.soft);
    return g.curve[size_t(t * kCurveSteps + 0.5)];
}

} // namespace

double weightAt(const FocusBlurRegion &region, int w, int h, double px, double py)
{
    return weight(geometryOf(region, w, h), region.shape, px, py);
}

bool apply(QImage &image, const FocusBlurRegion &region, const ImageKernels::Control &control)
{
    if (image.isNull() || !region.valid())
        return false;
    if (region.blurRadius <= 0)
        return true; // nothing to blur
    const double sigma = FocusBlurRegion::sigmaOf(region.blurRadius);
    if (sigma > ImageKernels::kMaxSigma)
        return false;
    const QImage::Format format = image.format();
    QImage sharp = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QImage blurred = sharp;
    ImageKernels::Control blurControl = control;
    blurControl.progress = nullptr;
    if (!ImageKernels::gaussianBlur(blurred, sigma, blurControl))
        return false;
    blurred = blurred.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    sharp.bits(); // own the pixels before the rows are written in parallel
    const Geometry g = geometryOf(region, sharp.width(), sharp.height());
    const int w = sharp.width();
    ImageKernels::Control mixControl = control;
    const bool done = ImageKernels::forRows(sharp.height(), mixControl, [&](int first, int last) {
        for (int y = first; y < last; ++y) {
            QRgb *out = reinterpret_cast<QRgb *>(sharp.scanLine(y));
            const QRgb *soft = reinterpret_cast<const QRgb *>(blurred.constScanLine(y));
            for (int x = 0; x < w; ++x) {
                const double k = weight(g, region.shape, x + 0.5, y + 0.5);
                if (k <= 0)
                    continue;
                if (k >= 1) {
                    out[x] = soft[x];
                    continue;
                }
                const int f = int(k * 256.0 + 0.5);
                auto mix = [f](QRgb a, QRgb b, int shift) {
                    const int u = int((a >> shift) & 0xFF), v = int((b >> shift) & 0xFF);
                    return quint32((u * (256 - f) + v * f + 128) >> 8) << shift;
                };
                out[x] = mix(out[x], soft[x], 24) | mix(out[x], soft[x], 16) | mix(out[x], soft[x], 8)
                         | mix(out[x], soft[x], 0);
            }
        }
    });
    if (!done)
        return false;
    image = sharp.convertToFormat(format);
    return true;
}

} // namespace FocusBlur

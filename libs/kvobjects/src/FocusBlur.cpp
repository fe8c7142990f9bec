// The focus blur: a Gaussian mixed into the picture by the distance from
// the focus point, measured in the region's shape; the sharp middle is
// never blurred.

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

// The weights of row y as 0..255, stepping along the row in the region's axes.
void weightRow(const Geometry &g, int shape, int y, int w, quint8 *row)
{
    const float inverseA = g.a > 0 ? float(1.0 / g.a) : 0.0f, inverseB = g.b > 0 ? float(1.0 / g.b) : 0.0f;
    if (!(g.a > 0) || !(g.b > 0)) {
        // A region with a side of 0: the exact path.
        for (int x = 0; x < w; ++x)
            row[x] = quint8(weight(g, shape, x + 0.5, y + 0.5) * 255.0 + 0.5);
        return;
    }
    const double dy = y + 0.5 - g.cy;
    const double u0 = (0.5 - g.cx) * g.cosA + dy * g.sinA;
    const double v0 = -(0.5 - g.cx) * g.sinA + dy * g.cosA;
    const float soft = float(g.soft);
    const float span = g.soft < 1.0 ? float(1.0 / (1.0 - g.soft)) : 0.0f;
    const float *curve = g.curve.data();
    for (int x = 0; x < w; ++x) {
        const float nu = std::abs(float(u0 + x * g.cosA)) * inverseA;
        const float nv = std::abs(float(v0 - x * g.sinA)) * inverseB;
        float d;
        switch (shape) {
        case 0: d = std::sqrt(nu * nu + nv * nv); break;
        case 1: d = std::max(nu, nv); break;
        case 2: d = nu + nv; break;
        case 3: d = nv; break;
        default: d = nu; break;
        }
        if (!(d > soft)) {
            row[x] = 0;
        } else if (d >= 1.0f || soft >= 1.0f) {
            row[x] = 255;
        } else {
            const float t = (d - soft) * span;
            row[x] = quint8(curve[int(t * kCurveSteps + 0.5f)] * 255.0f + 0.5f);
        }
    }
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
    // One pass: the Gaussian is computed only where the weight asks for it
    // and mixed straight into the picture.
    const Geometry g = geometryOf(region, image.width(), image.height());
    const int w = image.width();
    return ImageKernels::gaussianBlurMixed(image, sigma, [&](int y, quint8 *row) { weightRow(g, region.shape, y, w, row); },
                                           control);
}

} // namespace FocusBlur

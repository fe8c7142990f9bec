/*
 * Turns round and box-shaped brush tips into rows of 16-bit values, and evaluates pressure curves.
 * The constructor reduces a tip and a dab to a centre, a rotation, an inverse roundness and an
 * inner and outer falloff distance. For a round tip, row() solves where the row crosses the outer
 * ellipse, fills the full middle directly and leaves the edges to rowRange(). That passes
 * antialiased round spans through a four-lane, a two-lane and a scalar loop, each starting at the
 * index the one before returned. These loops repeat the same operations in the same order, so a
 * change to the falloff in one has to be made in the others.
 */
#include "dab.h"

#include <algorithm>
#include <cmath>

#ifdef __SSE2__
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define KVP_AVX_QUADS 1
#endif

namespace kvp {

// Finds the first point at or right of p and interpolates linearly from the point before it, so
// the points have to be in ascending x order. With (0, 0), (0.5, 0.2), (1, 1), p = 0.75 falls in
// the second segment: 0.2 + 0.8 * 0.25 / 0.5 = 0.6.
double curveValue(const PressureCurve &curve, double p)
{
    const QVector<QPointF> &pts = curve.points;
    if (pts.size() < 2)
        return 1.0;
    // The argument order matters for NaN: std::max(0.0, NaN) keeps 0.0, so a NaN pressure reads
    // the curve at 0.
    p = std::min(1.0, std::max(0.0, p));
    for (int i = 1; i < pts.size(); ++i) {
        if (p <= pts[i].x()) {
            const QPointF a = pts[i - 1];
            const QPointF b = pts[i];
            const double span = b.x() - a.x();
            // Two points at the same x have no slope, so the later y is taken instead of dividing
            // by 0.
            return span > 0.0 ? a.y() + (b.y() - a.y()) * (p - a.x()) / span : b.y();
        }
    }
    // Right of the last point the curve stays level.
    return pts.last().y();
}

DabRaster::DabRaster(const TipShape &tip, const Dab &dab)
    : m_tip(tip),
      m_centre(dab.centre),
      m_radius(dab.diameter / 2.0),
      m_alpha(std::min(1.0, std::max(0.0, dab.alpha)))
{
    const double angle = tip.angleDeg * M_PI / 180.0;
    m_cos = std::cos(angle);
    m_sin = std::sin(angle);
    // The lower limit of 0.05 keeps this at 20 or less and avoids a division by 0. The value is at
    // least 1, because it stretches distances along the minor axis rather than shrinking them.
    m_invRound = 1.0 / std::max(0.05, std::min(1.0, tip.roundness));
    if (!tip.antialias) {
        // Pixel art: centres on pixel centres, binary edges.
        m_centre = QPointF(std::floor(m_centre.x()) + 0.5, std::floor(m_centre.y()) + 0.5);
    }
    // Width of the falloff inside the rim. Radius 10 with hardness 0.8 gives 2, so the tip fades
    // from distance 8 to 10; hardness 1 gives 0, and the linear ramp from 9.5 to 10.5 is used
    // instead.
    const double soft = m_radius * (1.0 - std::min(1.0, std::max(0.0, tip.hardness)));
    // The edge is at least one pixel wide: narrower falloffs become a ramp centred on the rim.
    m_linear = soft < 1.0;
    if (m_linear) {
        // Negative for a radius below 0.5, which means that no pixel is full. A diameter of 0.5
        // gives -0.25 and 0.75, so a pixel right on the centre gets 1 - 0.25 = 0.75 of the alpha.
        m_inner = m_radius - 0.5;
        m_outer = m_radius + 0.5;
    } else {
        m_inner = m_radius - soft;
        m_outer = m_radius;
    }
    const double reach = m_outer + 1.0;
    m_bounds = QRect(QPoint(int(std::floor(m_centre.x() - reach)), int(std::floor(m_centre.y() - reach))),
                     QPoint(int(std::ceil(m_centre.x() + reach)), int(std::ceil(m_centre.y() + reach))));
}

// Narrows a round tip to its chord before any pixel is evaluated; a box tip is evaluated over all
// n pixels. values[i] belongs to pixel x0 + i whichever loop writes it.
std::pair<int, int> DabRaster::row(int x0, int y, int n, quint32 *values) const
{
    const double dy = y + 0.5 - m_centre.y();
    const double scale = m_alpha * 65535.0;
    const double inner = m_inner;
    const double outer2 = m_outer * m_outer;
    // A negative inner distance must not be squared as it is: -0.25 would turn into a disc of
    // radius 0.25.
    const double inner2 = inner > 0.0 ? inner * inner : 0.0;
    int from = 0, to = n;
    if (!m_tip.rect) {
        // The row meets the ellipse of the outer radius in one interval; outside it the tip is 0.
        const double r2 = m_invRound * m_invRound;
        // The chord solves u * u + v * v = outer2 for dx, with u and v as in rowLoop, written as a
        // * dx^2 + b * dx + c = 0. As r2 is at least 1, so is a up to rounding, and the divisions
        // by 2a cannot meet 0.
        const double a = m_cos * m_cos + m_sin * m_sin * r2;
        const double b = 2.0 * dy * m_cos * m_sin * (1.0 - r2);
        const double c = dy * dy * (m_sin * m_sin + m_cos * m_cos * r2) - outer2;
        const double disc = b * b - 4.0 * a * c;
        // No real root: the row passes above or below the ellipse.
        if (disc < 0.0)
            return {0, 0};
        const double root = std::sqrt(disc);
        // Subtracting 0.5 and x0 turns a position into an index, since the centre of pixel i lies
        // at x0 + i + 0.5.
        const double lo = m_centre.x() + (-b - root) / (2.0 * a) - 0.5 - x0;
        const double hi = m_centre.x() + (-b + root) / (2.0 * a) - 0.5 - x0;
        // Clamped while still a double, because converting an out-of-range double to int is
        // undefined. Rounding outwards keeps the edge pixels: centre 10, outer radius 4, x0 = 0
        // and dy = 0 give lo = 5.5 and hi = 13.5, so the range is [5, 15), and its first and last
        // pixel come out as 0.
        from = int(std::max(0.0, std::min(double(n), std::floor(lo))));
        to = int(std::max(double(from), std::min(double(n), std::ceil(hi) + 1.0)));
        if (m_tip.antialias && inner > 0.0) {
            // Inside the inner ellipse the tip is full. Pixels a whole pixel inside its
            // chord pass the per-pixel test with a wide margin, so they skip it.
            const double cInner = c + outer2 - inner2;
            const double discInner = b * b - 4.0 * a * cInner;
            if (discInner > 0.0) {
                const double rootInner = std::sqrt(discInner);
                const double loIn = m_centre.x() + (-b - rootInner) / (2.0 * a) - 0.5 - x0;
                const double hiIn = m_centre.x() + (-b + rootInner) / (2.0 * a) - 0.5 - x0;
                // Rounds inwards, against the outer range. With centre 10, inner radius 3 and x0 =
                // 0, loIn = 6.5 and hiIn = 12.5 give [8, 12); pixel 7 is also full but goes
                // through the loop.
                const int fullFrom = int(std::max(double(from), std::min(double(to), std::ceil(loIn) + 1.0)));
                const int fullTo = int(std::max(double(fullFrom), std::min(double(to), std::floor(hiIn))));
                if (fullTo > fullFrom) {
                    rowRange(x0, dy, from, fullFrom, values);
                    // The same scaling and rounding as the loops apply to a value of 1, so no seam
                    // shows between filled and computed pixels.
                    std::fill(values + fullFrom, values + fullTo, quint32(scale + 0.5));
                    rowRange(x0, dy, fullTo, to, values);
                    return {from, to};
                }
            }
        }
    }
    rowRange(x0, dy, from, to, values);
    return {from, to};
}

// Picks the loop once per span instead of once per pixel. Where AVX is present, a round span [0,
// 11) is split into 0 to 7 by fours, 8 and 9 as a pair, and 10 by the scalar loop.
void DabRaster::rowRange(int x0, double dy, int from, int to, quint32 *values) const
{
    if (m_tip.rect) {
        m_tip.antialias ? rowLoop<true, true>(x0, dy, from, to, values) : rowLoop<true, false>(x0, dy, from, to, values);
    } else if (m_tip.antialias) {
        if (!m_tip.plainLoops) {
            from = roundQuads(x0, dy, from, to, values);
            from = roundPairs(x0, dy, from, to, values);
        }
        rowLoop<false, true>(x0, dy, from, to, values);
    } else {
        rowLoop<false, false>(x0, dy, from, to, values);
    }
}

// Masks replace the branches of rowLoop: the ramp is computed for both lanes, then lanes outside
// are zeroed and full lanes set to 1. Only whole pairs are written, so an odd last pixel stays for
// the scalar loop.
int DabRaster::roundPairs(int x0, double dy, int from, int to, quint32 *values) const
{
#ifdef __SSE2__
    const double scale = m_alpha * 65535.0;
    const double inner = m_inner;
    const double inner2 = inner > 0.0 ? inner * inner : 0.0;
    const __m128d vScale = _mm_set1_pd(scale);
    const __m128d vInner = _mm_set1_pd(inner);
    const __m128d vInner2 = _mm_set1_pd(inner2);
    const __m128d vOuter2 = _mm_set1_pd(m_outer * m_outer);
    const __m128d vInvWidth = _mm_set1_pd(1.0 / (m_outer - inner));
    const __m128d vCx = _mm_set1_pd(m_centre.x());
    const __m128d vCos = _mm_set1_pd(m_cos);
    const __m128d vSin = _mm_set1_pd(m_sin);
    const __m128d vDySin = _mm_set1_pd(dy * m_sin);
    const __m128d vDyCos = _mm_set1_pd(dy * m_cos);
    const __m128d vInvRound = _mm_set1_pd(m_invRound);
    const __m128d half = _mm_set1_pd(0.5);
    const __m128d one = _mm_set1_pd(1.0);
    const __m128d two = _mm_set1_pd(2.0);
    const __m128d three = _mm_set1_pd(3.0);
    const __m128d zero = _mm_setzero_pd();
    // Flipping the sign bit by xor is the vector form of the scalar -dx.
    const __m128d sign = _mm_set1_pd(-0.0);
    // Without an inner disc nothing is full before the ramp.
    const __m128d innerUsed = inner > 0.0 ? _mm_castsi128_pd(_mm_set1_epi32(-1)) : zero;
    int i = from;
    for (; i + 1 < to; i += 2) {
        const __m128d dx = _mm_sub_pd(_mm_add_pd(_mm_cvtepi32_pd(_mm_setr_epi32(x0 + i, x0 + i + 1, 0, 0)), half), vCx);
        const __m128d u = _mm_add_pd(_mm_mul_pd(dx, vCos), vDySin);
        const __m128d v = _mm_mul_pd(_mm_add_pd(_mm_mul_pd(_mm_xor_pd(dx, sign), vSin), vDyCos), vInvRound);
        const __m128d r2 = _mm_add_pd(_mm_mul_pd(u, u), _mm_mul_pd(v, v));
        const __m128d t = _mm_max_pd(_mm_mul_pd(_mm_sub_pd(_mm_sqrt_pd(r2), vInner), vInvWidth), zero);
        __m128d ramp;
        if (m_linear)
            ramp = _mm_min_pd(_mm_sub_pd(one, t), one);
        else
            ramp = _mm_sub_pd(one, _mm_mul_pd(_mm_mul_pd(t, t), _mm_sub_pd(three, _mm_mul_pd(two, t))));
        const __m128d full = _mm_and_pd(_mm_cmple_pd(r2, vInner2), innerUsed);
        const __m128d outside = _mm_cmpge_pd(r2, vOuter2);
        __m128d value = _mm_andnot_pd(outside, ramp);
        value = _mm_or_pd(_mm_and_pd(full, one), _mm_andnot_pd(full, value));
        // Truncates like the quint32 cast in rowLoop. The largest input is 65535.5, which fits the
        // signed 32-bit lanes.
        const __m128i out = _mm_cvttpd_epi32(_mm_add_pd(_mm_mul_pd(value, vScale), half));
        // Stores the low 64 bits, exactly two quint32 values, so nothing beyond the pair is
        // overwritten.
        _mm_storel_epi64(reinterpret_cast<__m128i *>(values + i), out);
    }
    return i;
#else
    // Without SSE2 nothing is written, and the unchanged start index leaves the whole span to the
    // scalar loop.
    Q_UNUSED(x0)
    Q_UNUSED(dy)
    Q_UNUSED(to)
    Q_UNUSED(values)
    return from;
#endif
}

#ifdef KVP_AVX_QUADS
namespace {

// The operations of roundPairs on four lanes; built for AVX alone, called only
// where the processor has it.
__attribute__((target("avx"))) int roundQuadsAvx(int x0, int from, int to, quint32 *values, double scale,
                                                  double inner, double outer, double cx, double cosA, double sinA,
                                                  double dy, double invRound, bool linear)
{
    const double inner2 = inner > 0.0 ? inner * inner : 0.0;
    const __m256d vScale = _mm256_set1_pd(scale);
    const __m256d vInner = _mm256_set1_pd(inner);
    const __m256d vInner2 = _mm256_set1_pd(inner2);
    const __m256d vOuter2 = _mm256_set1_pd(outer * outer);
    const __m256d vInvWidth = _mm256_set1_pd(1.0 / (outer - inner));
    const __m256d vCx = _mm256_set1_pd(cx);
    const __m256d vCos = _mm256_set1_pd(cosA);
    const __m256d vSin = _mm256_set1_pd(sinA);
    const __m256d vDySin = _mm256_set1_pd(dy * sinA);
    const __m256d vDyCos = _mm256_set1_pd(dy * cosA);
    const __m256d vInvRound = _mm256_set1_pd(invRound);
    const __m256d half = _mm256_set1_pd(0.5);
    const __m256d one = _mm256_set1_pd(1.0);
    const __m256d two = _mm256_set1_pd(2.0);
    const __m256d three = _mm256_set1_pd(3.0);
    const __m256d zero = _mm256_setzero_pd();
    const __m256d sign = _mm256_set1_pd(-0.0);
    // Without an inner disc vInner2 is 0, and a pixel exactly on the centre (r2 = 0) would still
    // pass the <= test. The empty mask stops it from counting as full.
    const __m256d innerUsed = inner > 0.0 ? _mm256_castsi256_pd(_mm256_set1_epi32(-1)) : zero;
    int i = from;
    // Needs four pixels left, because the store writes all four lanes.
    for (; i + 3 < to; i += 4) {
        const __m256d dx = _mm256_sub_pd(
            _mm256_add_pd(_mm256_cvtepi32_pd(_mm_setr_epi32(x0 + i, x0 + i + 1, x0 + i + 2, x0 + i + 3)), half), vCx);
        const __m256d u = _mm256_add_pd(_mm256_mul_pd(dx, vCos), vDySin);
        const __m256d v =
            _mm256_mul_pd(_mm256_add_pd(_mm256_mul_pd(_mm256_xor_pd(dx, sign), vSin), vDyCos), vInvRound);
        const __m256d r2 = _mm256_add_pd(_mm256_mul_pd(u, u), _mm256_mul_pd(v, v));
        const __m256d t = _mm256_max_pd(_mm256_mul_pd(_mm256_sub_pd(_mm256_sqrt_pd(r2), vInner), vInvWidth), zero);
        __m256d ramp;
        if (linear)
            ramp = _mm256_min_pd(_mm256_sub_pd(one, t), one);
        else
            ramp = _mm256_sub_pd(one, _mm256_mul_pd(_mm256_mul_pd(t, t), _mm256_sub_pd(three, _mm256_mul_pd(two, t))));
        const __m256d full = _mm256_and_pd(_mm256_cmp_pd(r2, vInner2, _CMP_LE_OQ), innerUsed);
        const __m256d outside = _mm256_cmp_pd(r2, vOuter2, _CMP_GE_OQ);
        __m256d value = _mm256_andnot_pd(outside, ramp);
        value = _mm256_or_pd(_mm256_and_pd(full, one), _mm256_andnot_pd(full, value));
        const __m128i out = _mm256_cvttpd_epi32(_mm256_add_pd(_mm256_mul_pd(value, vScale), half));
        // Unaligned store, as a span may start at any index.
        _mm_storeu_si128(reinterpret_cast<__m128i *>(values + i), out);
    }
    return i;
}

} // namespace
#endif

int DabRaster::roundQuads(int x0, double dy, int from, int to, quint32 *values) const
{
#ifdef KVP_AVX_QUADS
    // Asked once and kept. The check must come before the call, since AVX instructions fault on a
    // processor without them.
    static const bool avx = __builtin_cpu_supports("avx");
    if (avx)
        return roundQuadsAvx(x0, from, to, values, m_alpha * 65535.0, m_inner, m_outer, m_centre.x(), m_cos, m_sin,
                             dy, m_invRound, m_linear);
#else
    Q_UNUSED(x0)
    Q_UNUSED(dy)
    Q_UNUSED(to)
    Q_UNUSED(values)
#endif
    return from;
}

// The scalar form that the vector loops mirror; the template flags settle the shape branches at
// compile time. For radius 10, hardness 0.8 and alpha 1, a pixel at distance 9 has t = 0.5, value
// 1 - 0.25 * 2 = 0.5, and is stored as 32768.
template<bool Rect, bool Antialias>
void DabRaster::rowLoop(int x0, double dy, int from, int to, quint32 *values) const
{
    const double scale = m_alpha * 65535.0;
    const double inner = m_inner;
    const double outer = m_outer;
    const double inner2 = inner > 0.0 ? inner * inner : 0.0;
    const double outer2 = outer * outer;
    const double invWidth = 1.0 / (outer - inner);
    const double radius2 = m_radius * m_radius;
    const double cx = m_centre.x();
    for (int i = from; i < to; ++i) {
        const double dx = x0 + i + 0.5 - cx;
        // Rotates the offset into the axes of the tip; v is then stretched, so that a flattened
        // tip can be tested as a plain circle or square.
        const double u = dx * m_cos + dy * m_sin;
        const double v = (-dx * m_sin + dy * m_cos) * m_invRound;
        double value;
        if (Rect) {
            // The larger of the two axis distances, whose lines of equal value are squares.
            const double r = std::max(std::fabs(u), std::fabs(v));
            if (!Antialias)
                value = r <= m_radius ? 1.0 : 0.0;
            else if (r <= inner)
                value = 1.0;
            else if (r >= outer)
                value = 0.0;
            else {
                const double t = (r - inner) * invWidth;
                value = m_linear ? 1.0 - t : 1.0 - t * t * (3.0 - 2.0 * t);
            }
        } else {
            // Kept squared, so that the square root is taken only for pixels on the ramp.
            const double r2 = u * u + v * v;
            if (!Antialias)
                value = r2 <= radius2 ? 1.0 : 0.0;
            else if (r2 <= inner2 && inner > 0.0)
                value = 1.0;
            else if (r2 >= outer2)
                value = 0.0;
            else {
                const double t = std::max(0.0, (std::sqrt(r2) - inner) * invWidth);
                value = m_linear ? std::min(1.0, 1.0 - t) : 1.0 - t * t * (3.0 - 2.0 * t);
            }
        }
        values[i] = quint32(value * scale + 0.5);
    }
}

} // namespace kvp

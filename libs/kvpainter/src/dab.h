#pragma once

#include "preset.h"

#include <QPointF>
#include <QRect>

#include <utility>

namespace kvp {

// Tip geometry of one stroke (procedural shapes).
struct TipShape
{
    bool rect = false;       // box distance instead of round
    double hardness = 0.8;   // 0 ... 1
    double roundness = 1.0;  // minor / major axis
    double angleDeg = 0.0;
    bool antialias = true;
    bool plainLoops = false;  // the scalar kernels even where vector ones exist (tests compare them)
};

// One dab in image pixels: centre, diameter and alpha (0 ... 1).
struct Dab
{
    QPointF centre;
    double diameter = 1.0;
    double alpha = 1.0;
};

// Rasterises dabs: fills a row of 16-bit tip values (0 ... 65535) for pixel
// centres (x + 0.5, y + 0.5).
class DabRaster
{
public:
    DabRaster(const TipShape &tip, const Dab &dab);
    // The pixels the dab can touch (unclipped).
    QRect bounds() const { return m_bounds; }
    // Of the pixels x0 ... x0 + n - 1 of row y, answers the index range [first, second)
    // outside which they are all 0, and writes the values inside it (the rest of
    // `values` is left as it was).
    std::pair<int, int> row(int x0, int y, int n, quint32 *values) const;

private:
    // The per-pixel values of [from, to) in a row at dy from the centre.
    void rowRange(int x0, double dy, int from, int to, quint32 *values) const;
    template<bool Rect, bool Antialias>
    void rowLoop(int x0, double dy, int from, int to, quint32 *values) const;
    // The round antialiased loop two pixels at a time, with the same operations and so the
    // same values; answers where the scalar loop takes over.
    int roundPairs(int x0, double dy, int from, int to, quint32 *values) const;
    // The same four pixels at a time, where the processor has AVX.
    int roundQuads(int x0, double dy, int from, int to, quint32 *values) const;

    TipShape m_tip;
    QPointF m_centre;
    double m_radius;
    double m_alpha;
    double m_cos, m_sin, m_invRound;
    double m_inner, m_outer; // falloff from inner to outer distance
    bool m_linear;
    QRect m_bounds;
};

// y of a pressure curve at p (no points = 1).
double curveValue(const PressureCurve &curve, double p);

} // namespace kvp

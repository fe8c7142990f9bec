#pragma once

#include "preset.h"

#include <QImage>
#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QString>

#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <vector>

namespace kvp {

// Decoding limits for tip images, checked before the pixels are decoded.
constexpr int kMaxTipSide = 4096;
constexpr qint64 kMaxTipBytes = qint64(32) * 1024 * 1024;

// Reads a tip image (untrusted): a regular file of at most kMaxTipBytes whose
// header says at most kMaxTipSide per side. Answers ARGB32 or a null image with `error` set.
QImage readTipImage(const QString &path, QString &error);

// A tip at one size and angle: 16-bit alpha per pixel and, for colour tips,
// premultiplied 16-bit RGBA (4 values a pixel).
struct ScaledTip
{
    int width = 0;
    int height = 0;
    std::vector<quint16> alpha;
    std::vector<quint16> rgba;
};

// Small deterministic generator for tips and dynamics (xorshift32).
class TipRandom
{
public:
    explicit TipRandom(quint32 seed = 1) : m_state(seed * 0x9E3779B9u + 0x7F4A7C15u)
    {
        if (m_state == 0)
            m_state = 0x9E3779B9u;
        // Nearby seeds start far apart.
        for (int i = 0; i < 8; ++i)
            next();
    }
    quint32 next()
    {
        m_state ^= m_state << 13;
        m_state ^= m_state >> 17;
        m_state ^= m_state << 5;
        return m_state;
    }
    double unit() { return double(next() >> 8) / double(1u << 24); }  // [0, 1)
    double signedUnit() { return unit() * 2.0 - 1.0; }                  // [-1, 1)

private:
    quint32 m_state;
};

// One tip whose scaled versions are kept: an image (mask or colour) or a
// procedural shape that is the same for every dab of a size (ring, star).
// The last eight scales are cached, keyed by diameter to 1/2 px and angle to 1 degree.
class CachedTip
{
public:
    // Image tips: `pixels` in any format; `color` keeps the tip's own colours.
    static std::shared_ptr<CachedTip> fromImage(const QImage &pixels, bool color);
    // "ring" (inner ratio) and "star" (points, inner ratio).
    static std::shared_ptr<CachedTip> fromShape(const QString &shape, int points, double innerRatio, bool antialias);

    bool isColor() const { return m_color; }
    QSize sourceSize() const { return m_source.size(); }
    // The tip with its longer side `diameter` (image pixels), turned by `angleDeg`.
    const ScaledTip &at(double diameter, double angleDeg);

    // Inside test of the procedural shapes for a point in the unit circle's frame.
    double shapeCoverage(double x, double y) const;

private:
    CachedTip() = default;
    ScaledTip build(int halfDiameter, int angle) const;
    ScaledTip buildShape(double diameter, int angle) const;

    QImage m_source; // ARGB32, image tips only
    bool m_color = false;
    QString m_shape; // empty for image tips
    int m_points = 5;
    double m_innerRatio = 0.5;
    bool m_antialias = true;
    std::vector<QPointF> m_corners; // star, in the unit circle
    std::list<std::pair<std::pair<int, int>, ScaledTip>> m_cache; // most recent first
};

// Area-averaging (down) or bilinear (up) resampling of premultiplied float
// channels, `channels` per pixel, row-major.
std::vector<float> resampleChannels(const std::vector<float> &in, int w, int h, int channels, int outW, int outH);

// The tips of one controller: image tips by canonical path and file time.
class TipFactory
{
public:
    // Finds `name` (a bare file name) in the folders in order; the canonical path
    // must stay inside its folder. Null when nothing usable was found.
    std::shared_ptr<CachedTip> imageTip(const QString &name, bool color, const QStringList &folders);
    std::shared_ptr<CachedTip> fileTip(const QString &canonicalPath, bool color, QString &error);
    std::shared_ptr<CachedTip> shapeTip(const QString &shape, int points, double innerRatio, bool antialias);

private:
    struct Entry
    {
        qint64 modified = 0;
        std::shared_ptr<CachedTip> tip;
    };
    std::map<QString, Entry> m_images; // "<0|1><path>"
    std::map<QString, std::shared_ptr<CachedTip>> m_shapes;
};

// True when `path`'s canonical form lies inside the canonical `folder` (at any depth).
bool insideFolder(const QString &path, const QString &folder);

} // namespace kvp

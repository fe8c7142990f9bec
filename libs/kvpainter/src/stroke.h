#pragma once

#include "compose.h"
#include "dab.h"
#include "kvpainter/IKvPaintTarget.h"

#include <QImage>
#include <QRect>

#include <memory>
#include <vector>

namespace kvp {

class FlushPool;

constexpr int kTileSize = 64;
constexpr double kMaxDabDiameter = 4096.0;
constexpr int kMaxDabsPerEvent = 4096;
constexpr qint64 kDefaultStrokeByteCap = qint64(512) * 1024 * 1024;
constexpr qint64 kParallelFlushPixels = 256 * 1024;

// Everything a stroke needs from the brush, fixed at its start.
struct StrokeSettings
{
    ComposeSetup compose;
    TipShape tip;
    double opacity = 1.0;      // stroke cap, colour alpha included
    double flow = 1.0;
    double baseDiameter = 20;  // image pixels at full size response
    double spacing = 0.1;      // fraction of the dab diameter
    PressureCurve sizeCurve;
    PressureCurve flowCurve;
    bool disablePressure = false;
    qint64 byteCap = kDefaultStrokeByteCap;
};

// One stroke on one image: 16-bit coverage in 64 x 64 tiles, the original pixels
// of every touched tile, dab placement and the flush that recomputes the image
// from the originals.
class Stroke
{
public:
    enum class Status { Ok, CapReached, OutOfMemory };

    // `image` must stay alive, unreplaced and in its format while the stroke runs;
    // its pixels were detached by the caller. `clip`: empty or Grayscale8 of the image's size.
    Stroke(QImage *image, const StrokeSettings &settings, const QImage &clip);
    ~Stroke();

    // The first dab, at a point in image pixels.
    Status begin(const QPointF &at, double pressure);
    // Dabs along the straight segment from the last point.
    Status moveTo(const QPointF &to, double pressure);

    // Writes the dirty pixels; answers the rectangle changed (empty if none).
    // With a pool that has threads, large flushes are split across it and the caller.
    QRect flush(FlushPool *pool, qint64 parallelPixels = kParallelFlushPixels);
    bool hasPendingWork() const { return m_pending; }

    // Writes the original pixels back; answers the rectangle restored.
    QRect restore();
    // Hands the originals over (the stroke is spent afterwards).
    KvStrokeRecord takeRecord();

    qint64 bytes() const { return m_bytes; }
    int dabCount() const { return m_dabs; }
    int splitFlushes() const { return m_splitFlushes; }
    qint64 touchedPixels() const; // pixels of the touched tiles
    const QImage *image() const { return m_image; }

private:
    struct Tile;
    class Arena;

    double diameterAt(double pressure) const;
    double stepAt(double pressure) const;
    Status placeDab(const QPointF &at, double pressure);
    Tile *tileFor(int tx, int ty, Status &status);
    void flushTile(const Tile &tile, const QRect &area) const;

    QImage *m_image;
    uchar *m_bits;
    qsizetype m_bpl;
    int m_bpp;
    QImage m_clip;
    StrokeSettings m_settings;
    int m_tilesX, m_tilesY;
    std::unique_ptr<Arena> m_coverageArena;     // before the tiles: they point into both
    std::unique_ptr<Arena> m_originalArena;
    std::vector<std::unique_ptr<Tile>> m_tiles; // by ty * m_tilesX + tx
    std::vector<int> m_order;                   // tile indices in the order they were touched
    std::vector<quint32> m_rowValues;           // one row of the dab being placed
    qint64 m_bytes = 0;   // of every tile taken, also after the record was handed over
    qint64 m_touched = 0;
    int m_dabs = 0;
    int m_splitFlushes = 0;
    bool m_pending = false;
    QPointF m_last;
    double m_lastPressure = 1.0;
    double m_travel = 0.0; // distance since the last dab
    double m_step = 1.0;   // distance to the next dab
};

} // namespace kvp

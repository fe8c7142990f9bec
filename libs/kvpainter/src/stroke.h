#pragma once

#include "compose.h"
#include "dab.h"
#include "kvpainter/IKvPaintTarget.h"
#include "params.h"
#include "tips.h"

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

enum class PaintKind { Pixel, Smudge, Clone, Filter };
// How dabs get their shape: the rasteriser's round and rect, a cached tip
// (images, rings, stars), or one made for every dab (bristles, spray).
enum class TipKind { Procedural, Cached, Bristle, Spray };

// Everything a stroke needs from the brush, fixed at its start.
struct StrokeSettings
{
    PaintKind kind = PaintKind::Pixel;
    TipKind tipKind = TipKind::Procedural;
    std::shared_ptr<CachedTip> cachedTip; // TipKind::Cached
    int bristles = 8;
    double density = 0.5;
    // Dynamics: random amounts per dab, from the stroke's seed.
    double sizeJitter = 0.0;
    double angleJitter = 0.0; // degrees
    double scatter = 0.0;     // fraction of the diameter
    double opacityJitter = 0.0;
    bool angleFollowsStroke = false;
    quint32 seed = 1;
    QPoint cloneOffset;       // source = pixel + offset
    QString filterId;
    FilterConfig filter;
    double smudgeLength = 0.5;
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

// Fills `settings` from the brush: kind, tip, dynamics, colour and composition.
// `preset` is the preset in effect (null: none); `scale` image pixels per page unit;
// tip images are looked up in `tipFolders`.
void brushStrokeSettings(const BrushParams &params, const KvPreset *preset, TipFactory &tips,
                         const QStringList &tipFolders, double scale, bool erases, QImage::Format format,
                         quint32 seed, StrokeSettings &settings);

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
    QRect dabBounds() const { return m_dabBounds; }
    int splitFlushes() const { return m_splitFlushes; }
    qint64 touchedPixels() const; // pixels of the touched tiles
    const QImage *image() const { return m_image; }

private:
    struct Tile;
    class Arena;

    double diameterAt(double pressure) const;
    double stepAt(double pressure) const;
    struct DabStamp;
    Status placeDab(const QPointF &at, double pressure);
    void makeStamp(DabStamp &stamp, const QPointF &centre, double diameter, double angle, double alpha);
    Tile *tileFor(int tx, int ty, Status &status);
    bool usesColorBuffer() const
    {
        return m_settings.kind == PaintKind::Pixel && m_settings.tipKind == TipKind::Cached && m_settings.cachedTip
               && m_settings.cachedTip->isColor() && m_settings.compose.op != CompositeOp::Erase;
    }
    void flushTile(Tile &tile, const QRect &area);
    void flushColorTile(const Tile &tile, const QRect &area) const;
    void flushCloneTile(const Tile &tile, const QRect &area) const;
    void flushFilterTile(Tile &tile, const QRect &area);
    void computeEffect(Tile &tile) const;
    void smudgeRow(const DabStamp &stamp, int y, int from, int to, const quint32 *values);
    // The stroke's original pixels of row y from x0 to x1 (exclusive, inside the image),
    // from the tiles' copies where taken, else from the image (still original there).
    void originalRow(int y, int x0, int x1, uchar *out) const;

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
    std::vector<quint16> m_stampBuffer;         // bristle and spray dabs
    std::vector<std::pair<QPointF, double>> m_hairs; // offsets in the unit disc, strength
    std::vector<float> m_patch;                 // smudge: premultiplied colour carried along
    QSize m_patchSize;
    bool m_filterKnown = false;
    int m_effectChannels = 4;
    TipRandom m_random;
    double m_direction = 0.0; // of the last segment, degrees
    qint64 m_bytes = 0;   // of every tile taken, also after the record was handed over
    qint64 m_touched = 0;
    int m_dabs = 0;
    QRect m_dabBounds;
    int m_splitFlushes = 0;
    bool m_pending = false;
    QPointF m_last;
    double m_lastPressure = 1.0;
    double m_travel = 0.0; // distance since the last dab
    double m_step = 1.0;   // distance to the next dab
};

} // namespace kvp

#include "stroke.h"

#include "pool.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <new>

namespace kvp {

struct Stroke::Tile
{
    QRect rect;                     // image pixels
    std::unique_ptr<quint16[]> coverage;
    QImage original;
    const uchar *originalBits = nullptr;
    qsizetype originalBpl = 0;
    QRect dirty;
};

Stroke::Stroke(QImage *image, const StrokeSettings &settings, const QImage &clip)
    : m_image(image),
      m_bits(image->bits()),
      m_bpl(image->bytesPerLine()),
      m_bpp(image->depth() / 8),
      m_clip(clip),
      m_settings(settings),
      m_tilesX((image->width() + kTileSize - 1) / kTileSize),
      m_tilesY((image->height() + kTileSize - 1) / kTileSize)
{
    m_tiles.resize(size_t(m_tilesX) * size_t(m_tilesY));
}

Stroke::~Stroke() = default;

double Stroke::diameterAt(double pressure) const
{
    const double p = m_settings.disablePressure ? 1.0 : pressure;
    const double d = m_settings.baseDiameter * curveValue(m_settings.sizeCurve, p);
    return std::min(kMaxDabDiameter, std::max(0.5, d));
}

double Stroke::stepAt(double pressure) const
{
    return std::max(0.5, m_settings.spacing * diameterAt(pressure));
}

Stroke::Status Stroke::begin(const QPointF &at, double pressure)
{
    m_last = at;
    m_lastPressure = pressure;
    m_travel = 0.0;
    m_step = stepAt(pressure);
    return placeDab(at, pressure);
}

Stroke::Status Stroke::moveTo(const QPointF &to, double pressure)
{
    const QPointF from = m_last;
    const double p0 = m_lastPressure;
    const QPointF delta = to - from;
    const double length = std::hypot(delta.x(), delta.y());
    m_last = to;
    m_lastPressure = pressure;
    if (!(length > 0.0))
        return Status::Ok;
    // Past the dab limit of one event the dabs spread out over the segment.
    const double minStep = length / kMaxDabsPerEvent;
    double along = 0.0;
    int placed = 0;
    while (placed < kMaxDabsPerEvent) {
        const double step = std::max(m_step, minStep);
        const double need = step - m_travel;
        if (along + need > length) {
            m_travel += length - along;
            break;
        }
        along += need;
        const double t = along / length;
        const double p = p0 + (pressure - p0) * t;
        const Status status = placeDab(from + delta * t, p);
        if (status != Status::Ok)
            return status;
        ++placed;
        m_travel = 0.0;
        m_step = stepAt(p);
    }
    return Status::Ok;
}

Stroke::Tile *Stroke::tileFor(int tx, int ty, Status &status)
{
    std::unique_ptr<Tile> &slot = m_tiles[size_t(ty) * size_t(m_tilesX) + size_t(tx)];
    if (slot)
        return slot.get();
    const QRect rect = QRect(tx * kTileSize, ty * kTileSize, kTileSize, kTileSize) & m_image->rect();
    const qint64 cost = qint64(rect.width()) * rect.height() * (2 + m_bpp);
    if (m_bytes + cost > m_settings.byteCap) {
        status = Status::CapReached;
        return nullptr;
    }
    auto tile = std::make_unique<Tile>();
    tile->rect = rect;
    tile->coverage.reset(new quint16[size_t(rect.width()) * size_t(rect.height())]());
    // The original pixels, copied from the raw rows so the image is never touched through QImage.
    tile->original = QImage(rect.size(), m_image->format());
    if (tile->original.isNull())
        throw std::bad_alloc();
    for (int y = 0; y < rect.height(); ++y)
        std::memcpy(tile->original.scanLine(y), m_bits + (rect.top() + y) * m_bpl + rect.left() * m_bpp,
                    size_t(rect.width() * m_bpp));
    tile->originalBits = tile->original.constBits();
    tile->originalBpl = tile->original.bytesPerLine();
    m_bytes += cost;
    m_touched += qint64(rect.width()) * rect.height();
    slot = std::move(tile);
    m_order.push_back(ty * m_tilesX + tx);
    return slot.get();
}

Stroke::Status Stroke::placeDab(const QPointF &at, double pressure)
{
    if (!std::isfinite(at.x()) || !std::isfinite(at.y()))
        return Status::Ok;
    const double p = m_settings.disablePressure ? 1.0 : pressure;
    Dab dab;
    dab.centre = at;
    dab.diameter = diameterAt(p);
    dab.alpha = m_settings.flow * curveValue(m_settings.flowCurve, p);
    const DabRaster raster(m_settings.tip, dab);
    const QRect area = raster.bounds() & m_image->rect();
    ++m_dabs;
    if (area.isEmpty() || dab.alpha <= 0.0)
        return Status::Ok;
    const int tx0 = area.left() / kTileSize, tx1 = area.right() / kTileSize;
    const int ty0 = area.top() / kTileSize, ty1 = area.bottom() / kTileSize;
    Status status = Status::Ok;
    // All tiles first, so a dab is either painted whole or not at all.
    for (int ty = ty0; ty <= ty1; ++ty) {
        for (int tx = tx0; tx <= tx1; ++tx) {
            if (tileFor(tx, ty, status) == nullptr)
                return status;
        }
    }
    quint32 values[kTileSize];
    for (int ty = ty0; ty <= ty1; ++ty) {
        for (int tx = tx0; tx <= tx1; ++tx) {
            Tile &tile = *m_tiles[size_t(ty) * size_t(m_tilesX) + size_t(tx)];
            const QRect part = tile.rect & area;
            const int w = part.width();
            for (int y = part.top(); y <= part.bottom(); ++y) {
                raster.row(part.left(), y, w, values);
                quint16 *cov = tile.coverage.get() + (y - tile.rect.top()) * tile.rect.width()
                               + (part.left() - tile.rect.left());
                for (int i = 0; i < w; ++i) {
                    const quint32 v = values[i];
                    if (v == 0)
                        continue;
                    const quint32 c = cov[i];
                    cov[i] = quint16(c + ((65535u - c) * v + 32767u) / 65535u);
                }
            }
            tile.dirty |= part;
            m_pending = true;
        }
    }
    return Status::Ok;
}

void Stroke::flushTile(const Tile &tile, const QRect &area) const
{
    float alpha[kTileSize];
    const float scale = float(m_settings.opacity) / 65535.f;
    const bool clipped = !m_clip.isNull();
    const int w = area.width();
    for (int y = area.top(); y <= area.bottom(); ++y) {
        const quint16 *cov = tile.coverage.get() + (y - tile.rect.top()) * tile.rect.width()
                             + (area.left() - tile.rect.left());
        for (int i = 0; i < w; ++i)
            alpha[i] = float(cov[i]) * scale;
        if (clipped) {
            const uchar *mask = m_clip.constScanLine(y) + area.left();
            for (int i = 0; i < w; ++i)
                alpha[i] *= float(mask[i]) * (1.f / 255.f);
        }
        const uchar *original = tile.originalBits + (y - tile.rect.top()) * tile.originalBpl
                                + (area.left() - tile.rect.left()) * m_bpp;
        uchar *out = m_bits + y * m_bpl + area.left() * m_bpp;
        composeSpan(m_settings.compose, original, out, alpha, w, area.left(), y);
    }
}

namespace {

struct FlushJob
{
    int tile;
    QRect area;
};

} // namespace

QRect Stroke::flush(FlushPool *pool, qint64 parallelPixels)
{
    if (!m_pending)
        return QRect();
    std::vector<FlushJob> jobs;
    QRect changed;
    qint64 pixels = 0;
    for (int index : m_order) {
        Tile &tile = *m_tiles[size_t(index)];
        if (tile.dirty.isEmpty())
            continue;
        jobs.push_back({index, tile.dirty});
        pixels += qint64(tile.dirty.width()) * tile.dirty.height();
        changed |= tile.dirty;
        tile.dirty = QRect();
    }
    m_pending = false;
    const int threads = pool != nullptr ? pool->threadCount() + 1 : 1;
    if (threads <= 1 || pixels <= parallelPixels || jobs.size() < 2) {
        for (const FlushJob &job : jobs)
            flushTile(*m_tiles[size_t(job.tile)], job.area);
        return changed;
    }
    // Chunks of about equal pixel counts, one per thread (the caller's included).
    const int chunks = std::min<int>(threads, int(jobs.size()));
    const qint64 share = (pixels + chunks - 1) / chunks;
    std::vector<std::function<void()>> tasks;
    size_t start = 0;
    qint64 sum = 0;
    for (size_t i = 0; i < jobs.size(); ++i) {
        sum += qint64(jobs[i].area.width()) * jobs[i].area.height();
        if (sum >= share || i + 1 == jobs.size()) {
            tasks.emplace_back([this, &jobs, from = start, to = i + 1]() {
                for (size_t j = from; j < to; ++j)
                    flushTile(*m_tiles[size_t(jobs[j].tile)], jobs[j].area);
            });
            start = i + 1;
            sum = 0;
        }
    }
    if (tasks.size() > 1)
        ++m_splitFlushes;
    pool->run(tasks);
    return changed;
}

QRect Stroke::restore()
{
    QRect restored;
    for (int index : m_order) {
        const Tile &tile = *m_tiles[size_t(index)];
        for (int y = 0; y < tile.rect.height(); ++y)
            std::memcpy(m_bits + (tile.rect.top() + y) * m_bpl + tile.rect.left() * m_bpp,
                        tile.originalBits + y * tile.originalBpl, size_t(tile.rect.width() * m_bpp));
        restored |= tile.rect;
    }
    m_pending = false;
    return restored;
}

KvStrokeRecord Stroke::takeRecord()
{
    KvStrokeRecord record;
    record.before.reserve(int(m_order.size()));
    for (int index : m_order) {
        Tile &tile = *m_tiles[size_t(index)];
        record.bounds |= tile.rect;
        record.before.append({tile.rect, std::move(tile.original)});
        tile.originalBits = nullptr;
    }
    m_tiles.clear();
    m_order.clear();
    return record;
}

qint64 Stroke::touchedPixels() const
{
    return m_touched;
}

} // namespace kvp

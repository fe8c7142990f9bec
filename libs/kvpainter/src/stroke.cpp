#include "stroke.h"

#include "pool.h"

#include <sys/mman.h>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <mutex>
#include <new>

namespace kvp {

namespace {

// One mapping shared by the tiles carved from it; kept for later strokes or
// unmapped when the stroke and every original image cut from it let go.
struct ArenaBlock
{
    uchar *base = nullptr;
    size_t size = 0;
    std::atomic<int> refs{1};
    bool warm = false; // resident from an earlier stroke: not zeroed
};

constexpr size_t kArenaAlign = 64;
constexpr size_t kArenaFirstBlock = size_t(256) * 1024;
constexpr size_t kArenaLargestBlock = size_t(8) * 1024 * 1024;
constexpr size_t kHugePage = size_t(2) * 1024 * 1024;
// Pages are made resident this far ahead of the carving point in one call: on
// virtual machines a first-touch fault per page costs many times more.
constexpr size_t kPopulateChunk = size_t(128) * 1024;
// Blocks let go are kept up to this much for the next strokes: the first write to
// a fresh page costs far more than clearing one already resident, and on virtual
// machines even more than the painting.
constexpr size_t kBlockCacheBytes = size_t(64) * 1024 * 1024;

// Process-wide, as originals are released wherever their records die.
class BlockCache
{
public:
    static BlockCache &instance()
    {
        // Never destroyed: records may release blocks while statics are torn down.
        static BlockCache *cache = new BlockCache;
        return *cache;
    }

    ArenaBlock *take(size_t size)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // The latest first: its pages are the likeliest to be in the processor's caches.
        for (size_t i = m_blocks.size(); i-- > 0;) {
            if (m_blocks[i]->size == size) {
                ArenaBlock *block = m_blocks[i];
                m_blocks.erase(m_blocks.begin() + std::ptrdiff_t(i));
                m_bytes -= size;
                block->refs.store(1, std::memory_order_relaxed);
                return block;
            }
        }
        return nullptr;
    }

    // False when the cache is full: the caller unmaps the block.
    bool keep(ArenaBlock *block)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_bytes + block->size > kBlockCacheBytes)
            return false;
        block->warm = true;
        m_blocks.push_back(block);
        m_bytes += block->size;
        return true;
    }

private:
    std::mutex m_mutex;
    std::vector<ArenaBlock *> m_blocks;
    size_t m_bytes = 0;
};

void releaseBlock(void *info)
{
    auto *block = static_cast<ArenaBlock *>(info);
    if (block->refs.fetch_sub(1, std::memory_order_acq_rel) == 1 && !BlockCache::instance().keep(block)) {
        munmap(block->base, block->size);
        delete block;
    }
}

// Zeroed pages; blocks of whole huge pages get them where the system allows, as
// first touches of many small pages cost more than filling them.
uchar *mapBlock(size_t size)
{
    const bool huge = size % kHugePage == 0;
    const size_t span = huge ? size + kHugePage : size;
    void *mem = mmap(nullptr, span, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mem == MAP_FAILED)
        throw std::bad_alloc();
    auto *base = static_cast<uchar *>(mem);
    if (!huge)
        return base;
    const uintptr_t at = reinterpret_cast<uintptr_t>(base);
    const size_t head = (kHugePage - at % kHugePage) % kHugePage;
    if (head > 0)
        munmap(base, head);
    if (kHugePage - head > 0)
        munmap(base + head + size, kHugePage - head);
    madvise(base + head, size, MADV_HUGEPAGE);
    return base + head;
}

} // namespace

// Tile memory comes in large mappings instead of many small allocations. Pages
// become resident a chunk ahead of use, so the unused tail of a block costs no memory;
// coverage and originals use separate arenas, so the coverage goes with the stroke.
class Stroke::Arena
{
public:
    // `zeroed`: every piece taken reads as zeros.
    Arena(size_t firstBlock, bool zeroed) : m_next(firstBlock), m_zeroed(zeroed) {}
    ~Arena()
    {
        for (ArenaBlock *block : m_blocks)
            releaseBlock(block);
    }

    // Memory that lives as long as the stroke, and as long as every original cut from its block.
    uchar *take(size_t bytes, ArenaBlock **owner)
    {
        bytes = (bytes + kArenaAlign - 1) & ~(kArenaAlign - 1);
        if (m_blocks.empty() || m_used + bytes > m_blocks.back()->size) {
            size_t size = std::min(kArenaLargestBlock, m_next);
            m_next = std::min(kArenaLargestBlock, m_next * 2);
            size = std::max(size, bytes);
            m_blocks.reserve(m_blocks.size() + 1);
            ArenaBlock *block = BlockCache::instance().take(size);
            if (block == nullptr) {
                auto fresh = std::make_unique<ArenaBlock>();
                fresh->base = mapBlock(size);
                fresh->size = size;
                block = fresh.release();
            }
            m_blocks.push_back(block);
            m_used = 0;
            m_populated = 0;
        }
        ArenaBlock *current = m_blocks.back();
        uchar *at = current->base + m_used;
        m_used += bytes;
        if (current->warm) {
            if (m_zeroed)
                std::memset(at, 0, bytes);
        } else if (m_used > m_populated) {
            populate(current);
        }
        if (owner != nullptr)
            *owner = current;
        return at;
    }

private:
    // Best effort: without kernel support the pages fault in one by one as before.
    void populate(ArenaBlock *block)
    {
        const size_t end = std::min(block->size, (m_used + kPopulateChunk - 1) / kPopulateChunk * kPopulateChunk);
#ifdef MADV_POPULATE_WRITE
        madvise(block->base + m_populated, end - m_populated, MADV_POPULATE_WRITE);
#endif
        m_populated = end;
    }

    std::vector<ArenaBlock *> m_blocks;
    size_t m_used = 0;
    size_t m_populated = 0; // bytes of the current block made resident
    size_t m_next;
    bool m_zeroed;
};

struct Stroke::Tile
{
    QRect rect;                     // image pixels
    quint16 *coverage = nullptr;    // in the stroke's arena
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
      m_tilesY((image->height() + kTileSize - 1) / kTileSize),
      // Coverage goes with the stroke, so it starts with huge pages; originals may stay in
      // the undo history, so small strokes keep small blocks.
      m_coverageArena(std::make_unique<Arena>(kHugePage, true)),
      m_originalArena(std::make_unique<Arena>(kArenaFirstBlock, false))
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
    tile->coverage = reinterpret_cast<quint16 *>(
        m_coverageArena->take(size_t(rect.width()) * size_t(rect.height()) * sizeof(quint16), nullptr));
    // The original pixels, copied from the raw rows so the image is never touched through QImage.
    // The image's rows are 4-byte aligned as QImage wants them.
    const qsizetype bpl = (qsizetype(rect.width()) * m_bpp + 3) & ~qsizetype(3);
    ArenaBlock *block = nullptr;
    uchar *pixels = m_originalArena->take(size_t(bpl) * size_t(rect.height()), &block);
    for (int y = 0; y < rect.height(); ++y)
        std::memcpy(pixels + y * bpl, m_bits + (rect.top() + y) * m_bpl + rect.left() * m_bpp,
                    size_t(rect.width() * m_bpp));
    block->refs.fetch_add(1, std::memory_order_relaxed);
    tile->original = QImage(pixels, rect.width(), rect.height(), bpl, m_image->format(), releaseBlock, block);
    if (tile->original.isNull()) {
        releaseBlock(block);
        throw std::bad_alloc();
    }
    tile->originalBits = tile->original.constBits();
    tile->originalBpl = tile->original.bytesPerLine();
    m_bytes += cost;
    m_touched += qint64(rect.width()) * rect.height();
    slot = std::move(tile);
    m_order.push_back(ty * m_tilesX + tx);
    return slot.get();
}

namespace {

// C <- C + a(1 - C) in 16 bits; a zero value leaves the coverage as it is.
// Values are at most 65535.
void accumulateCoverage(quint16 *cov, const quint32 *values, int n, bool plain)
{
    int i = 0;
#ifdef __SSE2__
    if (!plain) {
        // Eight at a time with the same rounding: for x < 2^32 - 65536,
        // x / 65535 == (x + 1 + (x >> 16)) >> 16. Packs are signed, hence the 0x8000 bias.
        const __m128i bias32 = _mm_set1_epi32(0x8000);
        const __m128i bias16 = _mm_set1_epi16(short(0x8000));
        const __m128i full = _mm_set1_epi16(-1);
        const __m128i round = _mm_set1_epi32(32767);
        const __m128i one = _mm_set1_epi32(1);
        const __m128i zero = _mm_setzero_si128();
        for (; i + 8 <= n; i += 8) {
            const __m128i v0 = _mm_loadu_si128(reinterpret_cast<const __m128i *>(values + i));
            const __m128i v1 = _mm_loadu_si128(reinterpret_cast<const __m128i *>(values + i + 4));
            const __m128i v = _mm_xor_si128(_mm_packs_epi32(_mm_sub_epi32(v0, bias32), _mm_sub_epi32(v1, bias32)), bias16);
            const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i *>(cov + i));
            const __m128i d = _mm_sub_epi16(full, c);
            const __m128i lo = _mm_mullo_epi16(d, v);
            const __m128i hi = _mm_mulhi_epu16(d, v);
            __m128i x0 = _mm_add_epi32(_mm_unpacklo_epi16(lo, hi), round);
            __m128i x1 = _mm_add_epi32(_mm_unpackhi_epi16(lo, hi), round);
            x0 = _mm_srli_epi32(_mm_add_epi32(_mm_add_epi32(x0, one), _mm_srli_epi32(x0, 16)), 16);
            x1 = _mm_srli_epi32(_mm_add_epi32(_mm_add_epi32(x1, one), _mm_srli_epi32(x1, 16)), 16);
            const __m128i r0 = _mm_add_epi32(_mm_unpacklo_epi16(c, zero), x0);
            const __m128i r1 = _mm_add_epi32(_mm_unpackhi_epi16(c, zero), x1);
            const __m128i r = _mm_xor_si128(_mm_packs_epi32(_mm_sub_epi32(r0, bias32), _mm_sub_epi32(r1, bias32)), bias16);
            _mm_storeu_si128(reinterpret_cast<__m128i *>(cov + i), r);
        }
    }
#else
    Q_UNUSED(plain)
#endif
    for (; i < n; ++i) {
        const quint32 c = cov[i];
        cov[i] = quint16(c + ((65535u - c) * values[i] + 32767u) / 65535u);
    }
}

} // namespace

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
    // Each row of the dab is rasterised once across its tiles.
    if (m_rowValues.size() < size_t(area.width()))
        m_rowValues.resize(size_t(area.width()));
    quint32 *values = m_rowValues.data();
    for (int y = area.top(); y <= area.bottom(); ++y) {
        const std::pair<int, int> span = raster.row(area.left(), y, area.width(), values);
        if (span.first >= span.second)
            continue;
        const int xFrom = area.left() + span.first, xTo = area.left() + span.second;
        const int ty = y / kTileSize;
        for (int tx = xFrom / kTileSize; tx <= (xTo - 1) / kTileSize; ++tx) {
            Tile &tile = *m_tiles[size_t(ty) * size_t(m_tilesX) + size_t(tx)];
            const int from = std::max(xFrom, tile.rect.left());
            const int to = std::min(xTo, tile.rect.right() + 1);
            accumulateCoverage(tile.coverage + (y - tile.rect.top()) * tile.rect.width() + (from - tile.rect.left()),
                               values + (from - area.left()), to - from, m_settings.tip.plainLoops);
        }
    }
    for (int ty = ty0; ty <= ty1; ++ty) {
        for (int tx = tx0; tx <= tx1; ++tx) {
            Tile &tile = *m_tiles[size_t(ty) * size_t(m_tilesX) + size_t(tx)];
            tile.dirty |= tile.rect & area;
        }
    }
    m_pending = true;
    return Status::Ok;
}

void Stroke::flushTile(const Tile &tile, const QRect &area) const
{
    float alpha[kTileSize];
    const float scale = float(m_settings.opacity) / 65535.f;
    const bool clipped = !m_clip.isNull();
    const int w = area.width();
    for (int y = area.top(); y <= area.bottom(); ++y) {
        const quint16 *cov = tile.coverage + (y - tile.rect.top()) * tile.rect.width()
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

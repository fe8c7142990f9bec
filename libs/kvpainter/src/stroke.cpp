/*
 * Paints one brush stroke straight into the pixel memory of a QImage. begin and moveTo turn
 * pointer positions into spaced dabs, placeDab adds each dab to per-tile coverage or colour
 * buffers, and flush composes the dirty part of each tile over the pixels saved when the tile was
 * first reached. As composing starts from those saved pixels, the stroke's opacity applies once
 * however often dabs overlap or flush runs. Smudging differs: it changes the image while dabs are
 * placed, and flush only reports the area. restore copies the saved pixels back, while takeRecord
 * hands them over and empties the stroke, so it comes last.
 */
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
#include <optional>

namespace kvp {

namespace {

// One mapping shared by the tiles carved from it; kept for later strokes or
// unmapped when the stroke and every original image cut from it let go.
struct ArenaBlock
{
    // Start and size are exactly what munmap gets later, so neither may change once the block is
    // mapped.
    uchar *base = nullptr;
    size_t size = 0;
    // The first reference belongs to the arena that takes the block; each original image cut from
    // it adds one.
    std::atomic<int> refs{1};
    bool warm = false; // resident from an earlier stroke: not zeroed
};

// Has to stay a power of two, as take rounds sizes up with a bit mask.
constexpr size_t kArenaAlign = 64;
// Block sizes of an arena double from its first one: 256 KiB, 512 KiB, 1 MiB and so on, until
// kArenaLargestBlock holds them.
constexpr size_t kArenaFirstBlock = size_t(256) * 1024;
constexpr size_t kArenaLargestBlock = size_t(8) * 1024 * 1024;
// mapBlock aligns blocks whose size is a multiple of this; the smaller ones are mapped as they
// come.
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

    // Hands out a block of exactly this size, or null when there is none and the caller has to map
    // one. Exact matches are likely, as arenas ask for a short series of doubled sizes. The block
    // leaves the cache and belongs to the caller.
    ArenaBlock *take(size_t size)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // The latest first: its pages are the likeliest to be in the processor's caches.
        for (size_t i = m_blocks.size(); i-- > 0;) {
            if (m_blocks[i]->size == size) {
                ArenaBlock *block = m_blocks[i];
                m_blocks.erase(m_blocks.begin() + std::ptrdiff_t(i));
                m_bytes -= size;
                // Relaxed is enough: a cached block has no other holder, and the mutex already
                // orders this with the thread that kept it.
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
        // The block itself counts towards the limit: with 60 MiB kept, one of 4 MiB still fits and
        // one of 8 MiB does not.
        if (m_bytes + block->size > kBlockCacheBytes)
            return false;
        // From here on the pages hold an earlier stroke's data, so Arena::take has to clear what
        // it hands out as zeroed.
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

// Drops one reference; the last holder offers the block to the cache and unmaps it if refused. The
// void pointer makes it fit as the cleanup function of a QImage. Acquire-release ordering makes
// sure that other holders are done with the memory before it is reused or unmapped.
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
    // One huge page more than needed guarantees an aligned run of `size` bytes somewhere inside
    // the mapping; the rest is cut off below.
    const bool huge = size % kHugePage == 0;
    const size_t span = huge ? size + kHugePage : size;
    void *mem = mmap(nullptr, span, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mem == MAP_FAILED)
        throw std::bad_alloc();
    auto *base = static_cast<uchar *>(mem);
    if (!huge)
        return base;
    const uintptr_t at = reinterpret_cast<uintptr_t>(base);
    // The outer remainder turns a full page into 0 for an aligned start. A start 0.5 MiB past a
    // boundary gives a head of 1.5 MiB, so 1.5 MiB go in front and 0.5 MiB at the end.
    const size_t head = (kHugePage - at % kHugePage) % kHugePage;
    if (head > 0)
        munmap(base, head);
    if (kHugePage - head > 0)
        munmap(base + head + size, kHugePage - head);
    // Only a hint, so its result is ignored: the block works with small pages too.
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
    // Gives up the arena's own references only. A block stays mapped while an original image cut
    // from it is alive.
    ~Arena()
    {
        for (ArenaBlock *block : m_blocks)
            releaseBlock(block);
    }

    // Memory that lives as long as the stroke, and as long as every original cut from its block.
    uchar *take(size_t bytes, ArenaBlock **owner)
    {
        // Rounds up to the alignment, so the next piece starts aligned as well: 100 bytes take
        // 128.
        bytes = (bytes + kArenaAlign - 1) & ~(kArenaAlign - 1);
        // A piece never spans two blocks. When it does not fit, the tail of the current block is
        // left unused and the block stays in the list for the destructor.
        if (m_blocks.empty() || m_used + bytes > m_blocks.back()->size) {
            size_t size = std::min(kArenaLargestBlock, m_next);
            m_next = std::min(kArenaLargestBlock, m_next * 2);
            // A piece larger than the planned block gets a block of its own size, even above
            // kArenaLargestBlock.
            size = std::max(size, bytes);
            // Room in the list is made first, so the push_back below cannot throw and lose a block
            // that is already taken.
            m_blocks.reserve(m_blocks.size() + 1);
            ArenaBlock *block = BlockCache::instance().take(size);
            if (block == nullptr) {
                auto fresh = std::make_unique<ArenaBlock>();
                fresh->base = mapBlock(size);
                fresh->size = size;
                block = fresh.release();
            }
            m_blocks.push_back(block);
            // Both offsets refer to the last block in the list, so they restart with every new
            // one.
            m_used = 0;
            m_populated = 0;
        }
        ArenaBlock *current = m_blocks.back();
        uchar *at = current->base + m_used;
        m_used += bytes;
        // A warm block is resident but holds old data, so it is cleared piece by piece and only
        // for a zeroed arena. Fresh anonymous pages read as zeros already and only need to be made
        // resident.
        if (current->warm) {
            if (m_zeroed)
                std::memset(at, 0, bytes);
        } else if (m_used > m_populated) {
            populate(current);
        }
        // The block is reported without a new reference; a caller whose memory has to outlive the
        // arena must add one.
        if (owner != nullptr)
            *owner = current;
        return at;
    }

private:
    // Best effort: without kernel support the pages fault in one by one as before.
    void populate(ArenaBlock *block)
    {
        // Rounds the used bytes up to whole chunks, but not past the block: 130 KiB in use make
        // 256 KiB resident.
        const size_t end = std::min(block->size, (m_used + kPopulateChunk - 1) / kPopulateChunk * kPopulateChunk);
#ifdef MADV_POPULATE_WRITE
        madvise(block->base + m_populated, end - m_populated, MADV_POPULATE_WRITE);
#endif
        m_populated = end;
    }

    std::vector<ArenaBlock *> m_blocks;
    // Bytes carved from the last block; everything below this offset is handed out.
    size_t m_used = 0;
    size_t m_populated = 0; // bytes of the current block made resident
    // Size planned for the next block; it doubles with each block, whether that came from the
    // cache or was mapped.
    size_t m_next;
    bool m_zeroed;
};

// What the stroke keeps for one tile, made by tileFor when a dab first reaches it. The coverage
// and colour buffers end with the stroke, while the original image holds its own reference to its
// arena block and can live on in a record.
struct Stroke::Tile
{
    QRect rect;                     // image pixels
    // Rows are rect.width() values long without padding, so a tile cut off by the right edge of
    // the image has shorter rows.
    quint16 *coverage = nullptr;    // in the stroke's arena
    quint16 *rgba = nullptr;        // colour tips: premultiplied stroke colour, 4 a pixel
    // Stays empty until the first flush of the tile; flushFilterTile takes emptiness as the sign
    // to compute it.
    std::vector<float> effect;      // filter: the effect of the whole tile, premultiplied
    QImage original;
    // Points into `original` and is null once takeRecord has moved that image away.
    const uchar *originalBits = nullptr;
    qsizetype originalBpl = 0;
    // Box of the dabs placed since the last flush, in image pixels and within rect.
    QRect dirty;
};

// bits() detaches the image from any shared copy, and every later write goes through that pointer.
// The image therefore has to stay alive, with the same pixel memory, for as long as the stroke
// paints. Tile counts are rounded up, so a partial tile covers the right and bottom remainders.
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
    // The slots start out null; memory is spent only on tiles that dabs reach.
    m_tiles.resize(size_t(m_tilesX) * size_t(m_tilesY));
    m_random = TipRandom(settings.seed * 2654435761u + 12345u);
    // Greyscale needs one effect value a pixel; other formats keep premultiplied colour and alpha.
    m_effectChannels = image->format() == QImage::Format_Grayscale8 ? 1 : 4;
    // With any other filter id placeDab leaves out the dabs, unless the stroke erases, which needs
    // no filter.
    m_filterKnown = settings.filterId == QLatin1String("gaussian blur") || settings.filterId == QLatin1String("unsharp");
    if (settings.tipKind == TipKind::Bristle) {
        // The hairs stay where they are for the whole stroke, so they draw streaks.
        TipRandom hairs(settings.seed ^ 0x5bd1e995u);
        // At least one hair, so a count of zero or below still draws.
        const int count = std::max(1, settings.bristles);
        for (int i = 0; i < count; ++i) {
            double x, y;
            // Points outside the unit circle are drawn again, which spreads the hairs evenly over
            // the disc instead of crowding them at its centre.
            do {
                x = hairs.signedUnit();
                y = hairs.signedUnit();
            } while (x * x + y * y > 1.0);
            // Position in units of the tip's reach, and a strength of its own that starts at one
            // half, so no hair is invisible.
            m_hairs.emplace_back(QPointF(x, y), 0.5 + 0.5 * hairs.unit());
        }
    }
}

Stroke::~Stroke() = default;

// The curve value scales the base diameter and the result is held between 0.5 and kMaxDabDiameter.
// A base of 40 at a curve value of 0.5 gives 20; a base of 0.6 would give 0.3 and is raised to
// 0.5.
double Stroke::diameterAt(double pressure) const
{
    const double p = m_settings.disablePressure ? 1.0 : pressure;
    const double d = m_settings.baseDiameter * curveValue(m_settings.sizeCurve, p);
    return std::min(kMaxDabDiameter, std::max(0.5, d));
}

// Spacing is a fraction of the diameter: 0.1 at a diameter of 20 gives a dab every 2 pixels. At a
// diameter of 3 it would be 0.3, so the floor of half a pixel applies.
double Stroke::stepAt(double pressure) const
{
    return std::max(0.5, m_settings.spacing * diameterAt(pressure));
}

// Has to come before moveTo, which continues from the position, pressure and step set here. The
// dab at the start point makes a press without movement leave a mark.
Stroke::Status Stroke::begin(const QPointF &at, double pressure)
{
    m_last = at;
    m_lastPressure = pressure;
    m_travel = 0.0;
    m_step = stepAt(pressure);
    return placeDab(at, pressure);
}

// Places dabs along the line from the last position and carries the distance left over into the
// next call, so spacing does not depend on how the input cuts the path into events.
Stroke::Status Stroke::moveTo(const QPointF &to, double pressure)
{
    const QPointF from = m_last;
    const double p0 = m_lastPressure;
    const QPointF delta = to - from;
    const double length = std::hypot(delta.x(), delta.y());
    m_last = to;
    m_lastPressure = pressure;
    // Written as a negation so that a NaN length ends here too. Position and pressure are already
    // updated, so the next segment starts from this event.
    if (!(length > 0.0))
        return Status::Ok;
    // In degrees, as the tip angles are; used by placeDab when the tip follows the stroke.
    m_direction = std::atan2(delta.y(), delta.x()) * 180.0 / M_PI;
    // Past the dab limit of one event the dabs spread out over the segment.
    const double minStep = length / kMaxDabsPerEvent;
    double along = 0.0;
    int placed = 0;
    while (placed < kMaxDabsPerEvent) {
        const double step = std::max(m_step, minStep);
        // m_travel is the distance covered since the last dab. With a step of 5 and 3 carried
        // over, a segment of 10 gets dabs at 2 and 7 and passes 3 on to the next one.
        const double need = step - m_travel;
        if (along + need > length) {
            m_travel += length - along;
            break;
        }
        along += need;
        const double t = along / length;
        // Pressure is interpolated along the segment, so size and flow change gradually between
        // two events.
        const double p = p0 + (pressure - p0) * t;
        const Status status = placeDab(from + delta * t, p);
        // Once the byte cap is hit the rest of the segment is dropped and the caller is told.
        if (status != Status::Ok)
            return status;
        ++placed;
        m_travel = 0.0;
        // The next distance follows from the pressure at this dab, so dabs move closer together as
        // the brush gets smaller.
        m_step = stepAt(p);
    }
    return Status::Ok;
}

// Finds a tile or makes it: checks the memory budget, takes cleared coverage and saves the pixels
// as they are now. It has to run before anything writes to the tile's part of the image, or flush,
// restore and the record would work from painted pixels.
Stroke::Tile *Stroke::tileFor(int tx, int ty, Status &status)
{
    std::unique_ptr<Tile> &slot = m_tiles[size_t(ty) * size_t(m_tilesX) + size_t(tx)];
    if (slot)
        return slot.get();
    const QRect rect = QRect(tx * kTileSize, ty * kTileSize, kTileSize, kTileSize) & m_image->rect();
    const bool color = usesColorBuffer();
    // Filter strokes keep each tile's effect in floats for the rest of the stroke.
    const int effectBytes = m_settings.kind == PaintKind::Filter ? m_effectChannels * int(sizeof(float)) : 0;
    // Bytes a pixel: 2 for coverage, the saved original, 8 for a colour buffer and the filter
    // effect. A plain stroke on a 32-bit image costs 6, a filter stroke on it 2 + 4 + 16 = 22.
    const qint64 cost = qint64(rect.width()) * rect.height() * (2 + m_bpp + (color ? 8 : 0) + effectBytes);
    // A refusal changes nothing but the status: the slot stays empty and nothing is allocated.
    if (m_bytes + cost > m_settings.byteCap) {
        status = Status::CapReached;
        return nullptr;
    }
    auto tile = std::make_unique<Tile>();
    tile->rect = rect;
    tile->coverage = reinterpret_cast<quint16 *>(
        m_coverageArena->take(size_t(rect.width()) * size_t(rect.height()) * sizeof(quint16), nullptr));
    if (color) {
        tile->rgba = reinterpret_cast<quint16 *>(
            m_coverageArena->take(size_t(rect.width()) * size_t(rect.height()) * 4 * sizeof(quint16), nullptr));
    }
    // The original pixels, copied from the raw rows so the image is never touched through QImage.
    // The image's rows are 4-byte aligned as QImage wants them.
    const qsizetype bpl = (qsizetype(rect.width()) * m_bpp + 3) & ~qsizetype(3);
    ArenaBlock *block = nullptr;
    uchar *pixels = m_originalArena->take(size_t(bpl) * size_t(rect.height()), &block);
    for (int y = 0; y < rect.height(); ++y)
        std::memcpy(pixels + y * bpl, m_bits + (rect.top() + y) * m_bpl + rect.left() * m_bpp,
                    size_t(rect.width() * m_bpp));
    // This reference belongs to the image made next, whose cleanup function gives it back. Relaxed
    // is enough, as the arena's own reference keeps the count above zero meanwhile.
    block->refs.fetch_add(1, std::memory_order_relaxed);
    tile->original = QImage(pixels, rect.width(), rect.height(), bpl, m_image->format(), releaseBlock, block);
    // A null image has not taken over the reference, so it is returned here.
    if (tile->original.isNull()) {
        releaseBlock(block);
        throw std::bad_alloc();
    }
    // constBits does not detach; bits() could copy the pixels out of the arena.
    tile->originalBits = tile->original.constBits();
    tile->originalBpl = tile->original.bytesPerLine();
    // Counted only after the allocations have succeeded, so an exception above leaves the totals
    // right.
    m_bytes += cost;
    m_touched += qint64(rect.width()) * rect.height();
    slot = std::move(tile);
    // Tiles in order of first touch: flush, restore and takeRecord walk this list instead of the
    // whole grid.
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
    // `plain` selects the scalar loop for all values; both ways give the same numbers.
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
            // Shifting by 32768 brings 0..65535 into the signed range, so the saturating pack
            // changes nothing, and the exclusive or shifts back: 65535 becomes 32767, then 0xFFFF
            // again.
            const __m128i v = _mm_xor_si128(_mm_packs_epi32(_mm_sub_epi32(v0, bias32), _mm_sub_epi32(v1, bias32)), bias16);
            const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i *>(cov + i));
            const __m128i d = _mm_sub_epi16(full, c);
            // Low and high halves of the 16-bit products; interleaved below they form full 32-bit
            // products.
            const __m128i lo = _mm_mullo_epi16(d, v);
            const __m128i hi = _mm_mulhi_epu16(d, v);
            __m128i x0 = _mm_add_epi32(_mm_unpacklo_epi16(lo, hi), round);
            __m128i x1 = _mm_add_epi32(_mm_unpackhi_epi16(lo, hi), round);
            // The largest x is 65535 * 65535 + 32767 = 4294868992, still below the bound of
            // 4294901760 that the division trick needs.
            x0 = _mm_srli_epi32(_mm_add_epi32(_mm_add_epi32(x0, one), _mm_srli_epi32(x0, 16)), 16);
            x1 = _mm_srli_epi32(_mm_add_epi32(_mm_add_epi32(x1, one), _mm_srli_epi32(x1, 16)), 16);
            // The added part is at most 65535 - c, so the sum stays within 16 bits.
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
        // Two dabs of half strength: c = 32768 and a value of 32768 add 16384, giving 49152, or
        // three quarters. Coverage nears 65535 but cannot pass it.
        const quint32 c = cov[i];
        cov[i] = quint16(c + ((65535u - c) * values[i] + 32767u) / 65535u);
    }
}

} // namespace

// Where one dab's values come from: the rasteriser or a 16-bit stamp (with colour for colour tips).
struct Stroke::DabStamp
{
    // In image pixels; may reach beyond the image, so placeDab clips it.
    QRect bounds;
    std::optional<DabRaster> raster; // no allocation per dab
    // Not owned: it points into the cached tip or into m_stampBuffer, which the next makeStamp may
    // refill.
    const quint16 *alpha16 = nullptr; // bounds.width() a row
    const quint16 *rgba16 = nullptr;
    // Applied here to 16-bit stamps only; the rasteriser was given the dab's alpha when it was
    // made.
    double alpha = 1.0;

    // Fills values for n pixels from x0 in image row y and returns the half-open index range that
    // holds them, relative to x0. For stamps, entries outside that range are not written, so
    // callers must keep to it.
    std::pair<int, int> row(int x0, int y, int n, quint32 *values) const
    {
        if (raster)
            return raster->row(x0, y, n, values);
        if (y < bounds.top() || y > bounds.bottom())
            return {0, 0};
        // Clips the request to the stamp: with x0 = 8 and a stamp starting at 10, the first index
        // is 2.
        const int from = std::max(0, bounds.left() - x0), to = std::min(n, bounds.right() + 1 - x0);
        const quint16 *src = alpha16 + size_t(y - bounds.top()) * size_t(bounds.width()) + (x0 - bounds.left());
        const double scale = alpha;
        for (int i = from; i < to; ++i)
            values[i] = quint32(src[i] * scale + 0.5);
        // Without overlap `to` can lie below `from`; the maximum turns that into an empty range.
        return {from, std::max(from, to)};
    }
    // Does not clip: x and y have to be inside the bounds, which placeDab ensures by staying
    // within the row's span.
    const quint16 *colorAt(int x, int y) const
    {
        return rgba16 + (size_t(y - bounds.top()) * size_t(bounds.width()) + size_t(x - bounds.left())) * 4;
    }
};

// Sets up the source of one dab's values. Procedural tips are rasterised row by row, cached tips
// are read in place, and spray and bristle tips are first drawn into m_stampBuffer. In all cases
// the bounds say which pixels the dab can touch.
void Stroke::makeStamp(DabStamp &stamp, const QPointF &centre, double diameter, double angle, double alpha)
{
    stamp.alpha = alpha;
    switch (m_settings.tipKind) {
    case TipKind::Procedural: {
        TipShape tip = m_settings.tip;
        // The dab's final angle, with stroke direction and jitter, replaces the one in the tip
        // settings.
        tip.angleDeg = angle;
        stamp.raster.emplace(tip, Dab{centre, diameter, alpha});
        stamp.bounds = stamp.raster->bounds();
        return;
    }
    case TipKind::Cached: {
        const ScaledTip &tip = m_settings.cachedTip->at(diameter, angle);
        // Image tips sit on whole pixels, so a tip at its own size is copied as it is.
        const QPoint topLeft(int(std::lround(centre.x() - tip.width / 2.0)), int(std::lround(centre.y() - tip.height / 2.0)));
        stamp.bounds = QRect(topLeft, QSize(tip.width, tip.height));
        stamp.alpha16 = tip.alpha.data();
        // Null for tips that are masks only; placeDab then writes no colour.
        stamp.rgba16 = tip.rgba.empty() ? nullptr : tip.rgba.data();
        return;
    }
    case TipKind::Bristle:
    case TipKind::Spray:
        break;
    }
    const double radius = diameter / 2.0;
    // One pixel more on each side leaves room for soft edges. Both corners are inclusive: centre
    // 10 and radius 2.5 give columns 6 to 14.
    const QRect bounds(QPoint(int(std::floor(centre.x() - radius)) - 1, int(std::floor(centre.y() - radius)) - 1),
                       QPoint(int(std::ceil(centre.x() + radius)) + 1, int(std::ceil(centre.y() + radius)) + 1));
    // Clears the buffer for this dab but keeps its allocation from earlier ones.
    m_stampBuffer.assign(size_t(bounds.width()) * size_t(bounds.height()), 0);
    const int w = bounds.width();
    if (m_settings.tipKind == TipKind::Spray) {
        // One-pixel dots: each pixel of the disc is hit with the density's chance.
        const double r2 = radius * radius;
        for (int y = bounds.top(); y <= bounds.bottom(); ++y) {
            for (int x = bounds.left(); x <= bounds.right(); ++x) {
                // Distances are measured from pixel centres, hence the half.
                const double dx = x + 0.5 - centre.x(), dy = y + 0.5 - centre.y();
                if (dx * dx + dy * dy > r2)
                    continue;
                // A random number is drawn only for pixels inside the disc, and a hit is full
                // strength; DabStamp::row applies the dab's alpha.
                if (m_random.unit() < m_settings.density)
                    m_stampBuffer[size_t(y - bounds.top()) * size_t(w) + size_t(x - bounds.left())] = 65535;
            }
        }
    } else {
        const double rad = angle * M_PI / 180.0;
        const double c = std::cos(rad), s = std::sin(rad);
        const double hair = std::max(1.0, diameter * 0.12);
        // Half a hair is held back so the outermost hairs end at the dab's edge: a diameter of 50
        // gives hairs of 6 and a reach of 25 - 3 = 22.
        const double reach = std::max(0.0, radius - hair / 2.0);
        TipShape hairTip;
        hairTip.hardness = 0.5;
        std::vector<quint32> values(static_cast<size_t>(w));
        for (const auto &[offset, strength] : m_hairs) {
            // The fixed hair offsets are turned by the dab's angle and scaled to its size, so the
            // pattern stays the same through the stroke.
            const QPointF at = centre + QPointF(offset.x() * c - offset.y() * s, offset.x() * s + offset.y() * c) * reach;
            const DabRaster raster(hairTip, Dab{at, hair, strength});
            const QRect area = raster.bounds() & bounds;
            for (int y = area.top(); y <= area.bottom(); ++y) {
                const std::pair<int, int> span = raster.row(bounds.left(), y, w, values.data());
                quint16 *row = m_stampBuffer.data() + size_t(y - bounds.top()) * size_t(w);
                // Hairs that overlap keep the stronger value instead of adding up, so crossings do
                // not get darker.
                for (int i = span.first; i < span.second; ++i)
                    row[i] = quint16(std::max<quint32>(row[i], std::min<quint32>(65535u, values[size_t(i)])));
            }
        }
    }
    stamp.bounds = bounds;
    stamp.alpha16 = m_stampBuffer.data();
}

namespace {

// Premultiplied float of one pixel in the stroke's format.
inline void loadPremultiplied(const uchar *p, int bpp, QImage::Format format, float out[4])
{
    if (bpp == 1) {
        out[0] = out[1] = out[2] = float(p[0]) / 255.f;
        out[3] = 1.f;
        return;
    }
    const QRgb v = *reinterpret_cast<const QRgb *>(p);
    const float a = float(qAlpha(v)) / 255.f;
    // Straight ARGB is multiplied by its alpha here; other formats are taken as stored, only
    // scaled to 0..1.
    const float k = format == QImage::Format_ARGB32 ? a / 255.f : 1.f / 255.f;
    out[0] = float(qRed(v)) * k;
    out[1] = float(qGreen(v)) * k;
    out[2] = float(qBlue(v)) * k;
    out[3] = a;
}

inline uchar byteOf(float v)
{
    // Rounds to the nearest byte and clamps first, as converting a float out of range to uchar is
    // undefined: 0.5 gives 128.
    return uchar(std::min(255.f, std::max(0.f, v * 255.f + 0.5f)));
}

inline void storePremultiplied(uchar *p, int bpp, QImage::Format format, const float in[4])
{
    if (bpp == 1) {
        p[0] = byteOf(in[0]);
        return;
    }
    const uchar a8 = byteOf(in[3]);
    QRgb &v = *reinterpret_cast<QRgb *>(p);
    if (format == QImage::Format_ARGB32) {
        // A fully transparent straight pixel keeps its colour bytes and loses only its alpha,
        // which also avoids the division by zero below.
        if (a8 == 0) {
            v &= 0x00FFFFFFu;
            return;
        }
        const float inv = 1.f / in[3];
        v = qRgba(byteOf(in[0] * inv), byteOf(in[1] * inv), byteOf(in[2] * inv), a8);
    } else {
        // Rounding could lift a colour above its alpha; the minimum keeps the pixel valid as
        // premultiplied.
        v = qRgba(std::min(byteOf(in[0]), a8), std::min(byteOf(in[1]), a8), std::min(byteOf(in[2]), a8), a8);
    }
}

} // namespace

// Mixes one dab row in both directions: the image moves towards the carried patch by the dab's
// weight, then the patch takes up 1 - smudgeLength of the result. With pixel 0.2, patch 0.8,
// weight 0.5 and length 0.5 the pixel becomes 0.5 and the patch 0.65. It reads the current image,
// so earlier dabs are smeared on.
void Stroke::smudgeRow(const DabStamp &stamp, int y, int from, int to, const quint32 *values)
{
    const int pw = m_patchSize.width();
    const float opacity = float(m_settings.opacity);
    const float keep = float(m_settings.smudgeLength);
    const QImage::Format format = m_image->format();
    for (int x = from; x < to; ++x) {
        const quint32 v = values[x - from];
        if (v == 0)
            continue;
        float *q = m_patch.data() + (size_t(y - stamp.bounds.top()) * size_t(pw) + size_t(x - stamp.bounds.left())) * 4;
        uchar *p = m_bits + y * m_bpl + x * m_bpp;
        float cur[4];
        loadPremultiplied(p, m_bpp, format, cur);
        float w = float(v) / 65535.f * opacity;
        if (!m_clip.isNull())
            w *= float(m_clip.constScanLine(y)[x]) / 255.f;
        float next[4];
        // When every channel changes by less than half a byte step the pixel is not written, as
        // converting it to float and back could alter its bytes for nothing.
        bool same = true;
        for (int k = 0; k < 4; ++k) {
            next[k] = cur[k] + (q[k] - cur[k]) * w;
            same = same && std::fabs(next[k] - cur[k]) < 0.5f / 255.f;
        }
        if (!same)
            storePremultiplied(p, m_bpp, format, next);
        // Uses the unrounded result, and runs even if the pixel was not written, so small
        // differences still reach the patch.
        for (int k = 0; k < 4; ++k)
            q[k] = q[k] + (next[k] - q[k]) * (1.f - keep);
    }
}

// Works out the dab's size, strength, angle and place, then makes its stamp and adds it to the
// tiles. Ok is also the answer for dabs that paint nothing; CapReached means that this dab was
// left out.
Stroke::Status Stroke::placeDab(const QPointF &at, double pressure)
{
    // Coordinates that are not finite cannot be converted to pixel indices.
    if (!std::isfinite(at.x()) || !std::isfinite(at.y()))
        return Status::Ok;
    if (m_settings.kind == PaintKind::Filter && !m_filterKnown && m_settings.compose.op != CompositeOp::Erase)
        return Status::Ok;
    const double p = m_settings.disablePressure ? 1.0 : pressure;
    double diameter = diameterAt(p);
    double alpha = m_settings.flow * curveValue(m_settings.flowCurve, p);
    double angle = m_settings.tip.angleDeg;
    QPointF centre = at;
    // Each jitter draws random numbers only when it is switched on, and in this order; changing
    // either changes strokes painted with the same seed.
    if (m_settings.sizeJitter > 0.0)
        diameter = std::min(kMaxDabDiameter, std::max(0.5, diameter * (1.0 + m_settings.sizeJitter * m_random.signedUnit())));
    // The direction comes from moveTo, so the dab at the start of the stroke is placed before this
    // movement is known.
    if (m_settings.angleFollowsStroke)
        angle += m_direction;
    if (m_settings.angleJitter > 0.0)
        angle += m_settings.angleJitter * m_random.signedUnit();
    // Picks an even spot in a disc of radius scatter times diameter: 0.5 at a diameter of 40 moves
    // a dab by up to 20 pixels.
    if (m_settings.scatter > 0.0) {
        double x, y;
        do {
            x = m_random.signedUnit();
            y = m_random.signedUnit();
        } while (x * x + y * y > 1.0);
        centre += QPointF(x, y) * (m_settings.scatter * diameter);
    }
    if (m_settings.opacityJitter > 0.0)
        alpha *= 1.0 - m_settings.opacityJitter * m_random.unit();
    alpha = std::min(1.0, std::max(0.0, alpha));

    // A dab that cannot reach the image is counted, not rasterised (far centres would overflow pixel indices).
    const double reach = 2.0 * diameter + 4.0;
    // A diameter of 20 gives a reach of 44, so a centre at x = -45 is left out and one at -44 goes
    // on.
    if (centre.x() < -reach || centre.y() < -reach || centre.x() > m_image->width() + reach
        || centre.y() > m_image->height() + reach) {
        ++m_dabs;
        return Status::Ok;
    }
    DabStamp stamp;
    makeStamp(stamp, centre, diameter, angle, alpha);
    const QRect area = stamp.bounds & m_image->rect();
    ++m_dabs;
    if (area.isEmpty() || alpha <= 0.0)
        return Status::Ok;
    m_dabBounds |= area;
    // The area is clipped to the image, so the divisions work on non-negative numbers and give
    // valid tile indices.
    const int tx0 = area.left() / kTileSize, tx1 = area.right() / kTileSize;
    const int ty0 = area.top() / kTileSize, ty1 = area.bottom() / kTileSize;
    Status status = Status::Ok;
    // All tiles first, so a dab is either painted whole or not at all.
    for (int ty = ty0; ty <= ty1; ++ty) {
        for (int tx = tx0; tx <= tx1; ++tx) {
            // Tiles already made for this dab stay, but their coverage is untouched by it.
            if (tileFor(tx, ty, status) == nullptr)
                return status;
        }
    }
    const bool smudge = m_settings.kind == PaintKind::Smudge;
    if (smudge) {
        // The patch follows the dab's box; a new size takes the nearest patch pixels.
        const QSize size = stamp.bounds.size();
        // An empty patch marks the first dab that reaches the image, as later ones always leave it
        // filled.
        const bool first = m_patch.empty();
        if (!first && size != m_patchSize) {
            std::vector<float> resized(size_t(size.width()) * size_t(size.height()) * 4);
            for (int y = 0; y < size.height(); ++y) {
                // Maps the new row back to an old one: going from 10 rows to 20, row 7 takes old
                // row 3.
                const int sy = std::min(m_patchSize.height() - 1, y * m_patchSize.height() / size.height());
                for (int x = 0; x < size.width(); ++x) {
                    const int sx = std::min(m_patchSize.width() - 1, x * m_patchSize.width() / size.width());
                    std::copy_n(m_patch.data() + (size_t(sy) * size_t(m_patchSize.width()) + size_t(sx)) * 4, 4,
                                resized.data() + (size_t(y) * size_t(size.width()) + size_t(x)) * 4);
                }
            }
            m_patch.swap(resized);
            m_patchSize = size;
        }
        if (first) {
            // The first dab picks the colour up and paints nothing.
            m_patchSize = size;
            // Parts of the dab outside the image start as transparent.
            m_patch.assign(size_t(size.width()) * size_t(size.height()) * 4, 0.f);
            for (int y = area.top(); y <= area.bottom(); ++y) {
                for (int x = area.left(); x <= area.right(); ++x)
                    loadPremultiplied(m_bits + y * m_bpl + x * m_bpp, m_bpp, m_image->format(),
                                      m_patch.data() + (size_t(y - stamp.bounds.top()) * size_t(size.width())
                                                        + size_t(x - stamp.bounds.left())) * 4);
            }
            return Status::Ok;
        }
    }
    // Each row of the dab is rasterised once across its tiles.
    if (m_rowValues.size() < size_t(area.width()))
        m_rowValues.resize(size_t(area.width()));
    quint32 *values = m_rowValues.data();
    // Tiles have a colour buffer only if usesColorBuffer() holds, and the tip has to supply
    // colours too.
    const bool color = usesColorBuffer() && stamp.rgba16 != nullptr;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        // The indices count from the left edge of the area, not from that of the stamp.
        const std::pair<int, int> span = stamp.row(area.left(), y, area.width(), values);
        if (span.first >= span.second)
            continue;
        const int xFrom = area.left() + span.first, xTo = area.left() + span.second;
        if (smudge) {
            smudgeRow(stamp, y, xFrom, xTo, values + span.first);
            continue;
        }
        const int ty = y / kTileSize;
        // xTo is exclusive, so the last tile is the one that holds xTo - 1.
        for (int tx = xFrom / kTileSize; tx <= (xTo - 1) / kTileSize; ++tx) {
            Tile &tile = *m_tiles[size_t(ty) * size_t(m_tilesX) + size_t(tx)];
            const int from = std::max(xFrom, tile.rect.left());
            const int to = std::min(xTo, tile.rect.right() + 1);
            const size_t offset = size_t(y - tile.rect.top()) * size_t(tile.rect.width()) + size_t(from - tile.rect.left());
            if (color) {
                // Dabs over each other, source-over in premultiplied 16 bits.
                quint16 *buffer = tile.rgba + offset * 4;
                const quint16 *src = stamp.colorAt(from, y);
                for (int i = 0; i < to - from; ++i) {
                    // Tip alpha times dab alpha. The tip's channels are premultiplied, so they are
                    // scaled by the dab's alpha alone.
                    const double a = double(src[i * 4 + 3]) * alpha / 65535.0;
                    if (a <= 0.0)
                        continue;
                    for (int k = 0; k < 4; ++k) {
                        const double s = double(src[i * 4 + k]) * alpha;
                        // An opaque tip at alpha 0.5 puts 32768 into an empty buffer and raises it
                        // to 49152 with the next dab.
                        buffer[i * 4 + k] = quint16(std::min(65535.0, s + double(buffer[i * 4 + k]) * (1.0 - a) + 0.5));
                    }
                }
            }
            accumulateCoverage(tile.coverage + offset, values + (from - area.left()), to - from,
                               m_settings.tip.plainLoops);
        }
    }
    for (int ty = ty0; ty <= ty1; ++ty) {
        for (int tx = tx0; tx <= tx1; ++tx) {
            Tile &tile = *m_tiles[size_t(ty) * size_t(m_tilesX) + size_t(tx)];
            // Marks the dab's whole box, corners included; pixels without coverage compose to
            // their original. For smudging this is how flush learns what changed.
            tile.dirty |= tile.rect & area;
        }
    }
    m_pending = true;
    return Status::Ok;
}

// Copies pixels x0 to x1 (exclusive) of a row as they were before the stroke: from the saved tile
// where there is one, else from the image, which is still unpainted there. The row and range have
// to lie inside the image.
void Stroke::originalRow(int y, int x0, int x1, uchar *out) const
{
    const int ty = y / kTileSize;
    int x = x0;
    while (x < x1) {
        const int tx = x / kTileSize;
        // Stops at each tile border, as neighbouring tiles may differ in where their originals
        // are.
        const int end = std::min(x1, (tx + 1) * kTileSize);
        const Tile *tile = m_tiles[size_t(ty) * size_t(m_tilesX) + size_t(tx)].get();
        const uchar *src = tile != nullptr && tile->originalBits != nullptr
                               ? tile->originalBits + (y - tile->rect.top()) * tile->originalBpl
                                     + (x - tile->rect.left()) * m_bpp
                               : m_bits + y * m_bpl + x * m_bpp;
        std::memcpy(out + (x - x0) * m_bpp, src, size_t((end - x) * m_bpp));
        x = end;
    }
}

// Recomposes one tile's area from saved pixels, coverage and clip. Erasing clone and filter
// strokes take the plain path, as they need neither source nor effect. It writes only to this tile
// and its pixels, which lets flush run different tiles on different threads.
void Stroke::flushTile(Tile &tile, const QRect &area)
{
    switch (m_settings.kind) {
    case PaintKind::Smudge:
        return; // written while the dabs were placed
    case PaintKind::Clone:
        if (m_settings.compose.op != CompositeOp::Erase)
            return flushCloneTile(tile, area);
        break;
    case PaintKind::Filter:
        if (m_settings.compose.op != CompositeOp::Erase)
            return flushFilterTile(tile, area);
        break;
    case PaintKind::Pixel:
        if (tile.rgba != nullptr)
            return flushColorTile(tile, area);
        break;
    }
    // One tile row long, so the area must not reach beyond the tile.
    float alpha[kTileSize];
    // Turns 16-bit coverage into opacity in one step: 49152 at an opacity of 0.5 gives 0.375.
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

// Like the plain path, but with a colour for each pixel. The buffer is premultiplied while
// composeSpanColors gets colour and alpha apart, so each channel is divided by alpha: 16384 over
// 32768 gives 0.5.
void Stroke::flushColorTile(const Tile &tile, const QRect &area) const
{
    float alpha[kTileSize];
    float rgb[kTileSize * 3];
    const float opacity = float(m_settings.opacity);
    const bool clipped = !m_clip.isNull();
    const int w = area.width();
    for (int y = area.top(); y <= area.bottom(); ++y) {
        const quint16 *buffer = tile.rgba + (size_t(y - tile.rect.top()) * size_t(tile.rect.width())
                                             + size_t(area.left() - tile.rect.left())) * 4;
        for (int i = 0; i < w; ++i) {
            const float a = float(buffer[i * 4 + 3]);
            alpha[i] = a / 65535.f * opacity;
            for (int k = 0; k < 3; ++k)
                rgb[i * 3 + k] = a > 0.f ? std::min(1.f, float(buffer[i * 4 + k]) / a) : 0.f;
        }
        if (clipped) {
            const uchar *mask = m_clip.constScanLine(y) + area.left();
            for (int i = 0; i < w; ++i)
                alpha[i] *= float(mask[i]) * (1.f / 255.f);
        }
        const uchar *original = tile.originalBits + (y - tile.rect.top()) * tile.originalBpl
                                + (area.left() - tile.rect.left()) * m_bpp;
        composeSpanColors(m_settings.compose, original, m_bits + y * m_bpl + area.left() * m_bpp, alpha, rgb, w,
                          area.left(), y);
    }
}

// Paints with the pixels found at cloneOffset from each target. The source is read through
// originalRow, so the stroke does not pick up its own paint where source and target overlap.
void Stroke::flushCloneTile(const Tile &tile, const QRect &area) const
{
    float alpha[kTileSize];
    float rgb[kTileSize * 3];
    uchar source[kTileSize * 4];
    const float scale = float(m_settings.opacity) / 65535.f;
    const bool clipped = !m_clip.isNull();
    const int w = area.width();
    const QRect bounds = m_image->rect();
    const QPoint offset = m_settings.cloneOffset;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        const quint16 *cov = tile.coverage + (y - tile.rect.top()) * tile.rect.width() + (area.left() - tile.rect.left());
        const int sy = y + offset.y();
        // Outside the image the source is transparent.
        const int sx0 = std::max(bounds.left(), area.left() + offset.x());
        // Source columns inside the image: for an area from 0, ten wide, and an offset of -4 they
        // are 0 to 5. They land in the row buffer from index 4, and targets 0 to 3 get nothing.
        const int sx1 = std::min(bounds.right() + 1, area.left() + w + offset.x());
        const bool rowInside = sy >= 0 && sy < bounds.height() && sx0 < sx1;
        if (rowInside)
            originalRow(sy, sx0, sx1, source + (sx0 - area.left() - offset.x()) * m_bpp);
        for (int i = 0; i < w; ++i) {
            const int sx = area.left() + i + offset.x();
            // The colour stays unset here, as an alpha of zero keeps it from showing.
            if (!rowInside || sx < sx0 || sx >= sx1 || cov[i] == 0) {
                alpha[i] = 0.f;
                continue;
            }
            float px[4];
            loadPremultiplied(source + i * m_bpp, m_bpp, m_image->format(), px);
            // The source's own alpha weakens the paint, so transparent source pixels leave the
            // target alone.
            alpha[i] = float(cov[i]) * scale * px[3];
            for (int k = 0; k < 3; ++k)
                rgb[i * 3 + k] = px[3] > 0.f ? std::min(1.f, px[k] / px[3]) : 0.f;
        }
        if (clipped) {
            const uchar *mask = m_clip.constScanLine(y) + area.left();
            for (int i = 0; i < w; ++i)
                alpha[i] *= float(mask[i]) * (1.f / 255.f);
        }
        const uchar *original = tile.originalBits + (y - tile.rect.top()) * tile.originalBpl
                                + (area.left() - tile.rect.left()) * m_bpp;
        composeSpanColors(m_settings.compose, original, m_bits + y * m_bpl + area.left() * m_bpp, alpha, rgb, w,
                          area.left(), y);
    }
}

namespace {

// Box radius of each of the three passes that stand in for a blur of `radius`.
int boxRadius(double radius)
{
    // A radius of 10 gives 3; a radius of 1 would round to 0 and is raised to 1, so a small blur
    // still has an effect.
    return radius <= 0.0 ? 0 : std::max(1, int(std::lround(radius / 3.0)));
}

// Three box passes along lines of `length` values, `stride` apart, `channels` a value;
// the ends repeat the edge values.
void boxBlurLines(float *data, int length, int lines, size_t lineStep, size_t stride, int channels, int radius)
{
    if (radius <= 0 || length <= 1)
        return;
    // Each pass writes in place, so it reads from a copy of the line.
    std::vector<float> line(size_t(length) * size_t(channels));
    const float norm = 1.f / float(2 * radius + 1);
    for (int l = 0; l < lines; ++l) {
        float *base = data + size_t(l) * lineStep;
        for (int pass = 0; pass < 3; ++pass) {
            for (int i = 0; i < length; ++i)
                std::copy_n(base + size_t(i) * stride, channels, line.data() + size_t(i) * size_t(channels));
            for (int c = 0; c < channels; ++c) {
                auto at = [&](int i) { return line[size_t(std::max(0, std::min(length - 1, i))) * size_t(channels) + size_t(c)]; };
                double sum = 0.0;
                for (int i = -radius; i <= radius; ++i)
                    sum += at(i);
                // The window sum slides along by adding the value entering and taking off the one
                // leaving, so the cost does not grow with the radius. With radius 1, one pass
                // turns 0 0 9 0 into 0 3 3 3.
                for (int i = 0; i < length; ++i) {
                    base[size_t(i) * stride + size_t(c)] = float(sum * norm);
                    sum += at(i + radius + 1) - at(i - radius);
                }
            }
        }
    }
}

} // namespace

// Computes the filtered version of a whole tile from original pixels, including a margin from
// neighbouring tiles. While flush runs on several threads this only reads the neighbours' saved
// originals, or image pixels in tiles the stroke has not reached and no thread writes.
void Stroke::computeEffect(Tile &tile) const
{
    const bool blur = m_settings.filterId == QLatin1String("gaussian blur");
    const FilterConfig &config = m_settings.filter;
    // A horizontal blur radius of 10 gives a box radius of 3, and so a margin of 9 pixels below.
    const int rx = blur ? boxRadius(config.horizRadius) : boxRadius(config.halfSize);
    const int ry = blur ? boxRadius(config.vertRadius) : boxRadius(config.halfSize);
    const int ch = m_effectChannels;
    // Three passes reach three radii: with that margin the tile itself is exact.
    const QRect region = tile.rect.adjusted(-3 * rx, -3 * ry, 3 * rx, 3 * ry) & m_image->rect();
    const int w = region.width(), h = region.height();
    std::vector<float> source(size_t(w) * size_t(h) * size_t(ch));
    std::vector<uchar> row(size_t(w) * size_t(m_bpp));
    for (int y = 0; y < h; ++y) {
        originalRow(region.top() + y, region.left(), region.right() + 1, row.data());
        for (int x = 0; x < w; ++x) {
            float px[4];
            loadPremultiplied(row.data() + x * m_bpp, m_bpp, m_image->format(), px);
            std::copy_n(px, ch, source.data() + (size_t(y) * size_t(w) + size_t(x)) * size_t(ch));
        }
    }
    std::vector<float> blurred = source;
    // Rows first, then columns; the second call swaps the step between lines and the step between
    // values.
    boxBlurLines(blurred.data(), w, h, size_t(w) * size_t(ch), size_t(ch), ch, rx);
    boxBlurLines(blurred.data(), h, w, size_t(ch), size_t(w) * size_t(ch), ch, ry);
    const int tw = tile.rect.width(), th = tile.rect.height();
    tile.effect.assign(size_t(tw) * size_t(th) * size_t(ch), 0.f);
    for (int y = 0; y < th; ++y) {
        for (int x = 0; x < tw; ++x) {
            const size_t from = (size_t(tile.rect.top() + y - region.top()) * size_t(w)
                                 + size_t(tile.rect.left() + x - region.left())) * size_t(ch);
            float *out = tile.effect.data() + (size_t(y) * size_t(tw) + size_t(x)) * size_t(ch);
            const float *o = source.data() + from;
            const float *b = blurred.data() + from;
            if (blur) {
                std::copy_n(b, ch, out);
                continue;
            }
            std::copy_n(o, ch, out);
            const float amount = float(config.amount);
            const float threshold = float(config.threshold) / 255.f;
            // Premultiplied colour may not exceed its alpha, so sharpening is capped there.
            const float limit = ch == 4 ? o[3] : 1.f;
            if (config.lightnessOnly && ch == 4) {
                // The weighted brightness difference is added equally to the three colours,
                // instead of sharpening each on its own.
                const float d = 0.3f * (o[0] - b[0]) + 0.59f * (o[1] - b[1]) + 0.11f * (o[2] - b[2]);
                if (std::fabs(d) > threshold) {
                    for (int k = 0; k < 3; ++k)
                        out[k] = std::min(limit, std::max(0.f, o[k] + amount * d));
                }
            } else {
                for (int k = 0; k < std::min(ch, 3); ++k) {
                    // With an original of 0.6, a blurred value of 0.5 and an amount of 0.5 the
                    // result is 0.65. Differences within the threshold leave the pixel as it was.
                    const float d = o[k] - b[k];
                    if (std::fabs(d) > threshold)
                        out[k] = std::min(limit, std::max(0.f, o[k] + amount * d));
                }
            }
        }
    }
}

void Stroke::flushFilterTile(Tile &tile, const QRect &area)
{
    // Computed once and kept, as it depends only on the original pixels and the settings, which
    // dabs do not change.
    if (tile.effect.empty())
        computeEffect(tile);
    const float scale = float(m_settings.opacity) / 65535.f;
    const bool clipped = !m_clip.isNull();
    const int ch = m_effectChannels;
    const QImage::Format format = m_image->format();
    for (int y = area.top(); y <= area.bottom(); ++y) {
        const quint16 *cov = tile.coverage + (y - tile.rect.top()) * tile.rect.width() + (area.left() - tile.rect.left());
        const uchar *original = tile.originalBits + (y - tile.rect.top()) * tile.originalBpl
                                + (area.left() - tile.rect.left()) * m_bpp;
        uchar *out = m_bits + y * m_bpl + area.left() * m_bpp;
        const uchar *mask = clipped ? m_clip.constScanLine(y) + area.left() : nullptr;
        for (int i = 0; i < area.width(); ++i) {
            float a = float(cov[i]) * scale;
            if (mask != nullptr)
                a *= float(mask[i]) * (1.f / 255.f);
            // Pixels without coverage or outside the clip are not written.
            if (a <= 0.f)
                continue;
            float o[4];
            loadPremultiplied(original + i * m_bpp, m_bpp, format, o);
            const float *e = tile.effect.data()
                             + (size_t(y - tile.rect.top()) * size_t(tile.rect.width())
                                + size_t(area.left() + i - tile.rect.left())) * size_t(ch);
            float r[4];
            if (ch == 1) {
                // Coverage fades from the original to the effect, so half coverage shows their
                // average.
                r[0] = r[1] = r[2] = o[0] + (e[0] - o[0]) * a;
                r[3] = 1.f;
            } else {
                for (int k = 0; k < 4; ++k)
                    r[k] = o[k] + (e[k] - o[k]) * a;
            }
            storePremultiplied(out + i * m_bpp, m_bpp, format, r);
        }
    }
}

namespace {

// A tile index with a copy of its dirty box, since flush clears the box before the work starts.
struct FlushJob
{
    int tile;
    QRect area;
};

} // namespace

// Composes what changed since the last flush and returns its bounding box, empty if nothing is
// pending. Small amounts, single tiles and calls without pool threads are done on the calling
// thread; the rest is split into tasks.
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
    // Rounded up: 10000 pixels in 3 chunks make 3334. Each task but the last holds at least this
    // much, so there are never more tasks than chunks.
    const qint64 share = (pixels + chunks - 1) / chunks;
    std::vector<std::function<void()>> tasks;
    size_t start = 0;
    qint64 sum = 0;
    for (size_t i = 0; i < jobs.size(); ++i) {
        sum += qint64(jobs[i].area.width()) * jobs[i].area.height();
        if (sum >= share || i + 1 == jobs.size()) {
            // The range is captured by value, as `start` moves on, but `jobs` by reference, so the
            // pool has to finish every task before run returns. Each tile appears in one job only,
            // so no two tasks write the same pixels.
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

// Puts the saved pixels of each touched tile back and returns their box. It has to run before
// takeRecord, which leaves no tiles to restore. Clearing the pending mark keeps the next flush
// from painting the stroke again.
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

// Moves the saved originals into a record, for whole tiles and not just the painted parts. The
// images keep their arena blocks mapped after the stroke is gone. The tile list is emptied, so no
// dab may be placed afterwards.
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
    // Counts whole tiles as they are made, so it is at least the painted area and does not fall
    // after restore or takeRecord.
    return m_touched;
}

} // namespace kvp

/*
 * Interleaves four separate channel rows into one row of pixels. Full blocks of sixteen pixels go
 * through SSE2 when the build has it, and the scalar loop finishes the row from the same x. Both
 * paths must give the same bytes, so a change in channel order has to be made in each.
 */
#include "ChannelAssembler.h"

#if defined(__SSE2__) && Q_BYTE_ORDER == Q_LITTLE_ENDIAN
#include <emmintrin.h>
#define ZOPSD_ASSEMBLE_SSE2 1
#endif

namespace zopsd {

void ChannelAssembler::joinRgba(const uchar *r, const uchar *g, const uchar *b, const uchar *a, QRgb *dst, int width)
{
    int x = 0;
#ifdef ZOPSD_ASSEMBLE_SSE2
    // ARGB32 lies in memory as B, G, R, A on little-endian hosts.
    for (; x + 16 <= width; x += 16) {
        const __m128i vr = _mm_loadu_si128(reinterpret_cast<const __m128i *>(r + x));
        const __m128i vg = _mm_loadu_si128(reinterpret_cast<const __m128i *>(g + x));
        const __m128i vb = _mm_loadu_si128(reinterpret_cast<const __m128i *>(b + x));
        const __m128i va = _mm_loadu_si128(reinterpret_cast<const __m128i *>(a + x));
        const __m128i bgLow = _mm_unpacklo_epi8(vb, vg);
        const __m128i bgHigh = _mm_unpackhi_epi8(vb, vg);
        const __m128i raLow = _mm_unpacklo_epi8(vr, va);
        const __m128i raHigh = _mm_unpackhi_epi8(vr, va);
        auto *out = reinterpret_cast<__m128i *>(dst + x);
        // Pairing 16-bit units joins b0 g0 with r0 a0, giving the first pixel's four bytes in
        // memory order.
        _mm_storeu_si128(out, _mm_unpacklo_epi16(bgLow, raLow));
        _mm_storeu_si128(out + 1, _mm_unpackhi_epi16(bgLow, raLow));
        _mm_storeu_si128(out + 2, _mm_unpacklo_epi16(bgHigh, raHigh));
        _mm_storeu_si128(out + 3, _mm_unpackhi_epi16(bgHigh, raHigh));
    }
#endif
    // Takes what the blocks left: at width 35, pixels 32 to 34.
    for (; x < width; ++x)
        dst[x] = qRgba(r[x], g[x], b[x], a[x]);
}

} // namespace zopsd

// Image kernels: separable blurs and the filters built on them. The inner
// loop runs over the bytes of a row (4 per pixel), 16 at a time on x86-64:
// each pair of taps is one multiply-add of 16-bit sums and weights.

#include "framework/ImageKernels.h"

#include <algorithm>
#include <cmath>
#include <thread>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace ImageKernels {

namespace {

constexpr int kWeightBits = 14;

// out[j] = (w0 * centre[j] + sum_k wk * (left[k][j] + right[k][j])) >> 14, rounded.
void convolveScalar(const quint8 *centre, const quint8 *const *left, const quint8 *const *right,
                    const qint32 *weights, int radius, int first, int n, quint8 *out)
{
    for (int j = first; j < n; ++j) {
        qint32 acc = weights[0] * centre[j] + (1 << (kWeightBits - 1));
        for (int k = 1; k <= radius; ++k)
            acc += weights[k] * qint32(left[k - 1][j] + right[k - 1][j]);
        out[j] = quint8(acc >> kWeightBits);
    }
}

#if defined(__SSE2__)
void convolveSymmetric(const quint8 *centre, const quint8 *const *left, const quint8 *const *right,
                       const qint32 *weights, int radius, int n, quint8 *out)
{
    // Taps 0 (the centre, once) to radius, in pairs: (w_k, w_k+1) repeated over the register.
    const int pairs = (radius + 2) / 2;
    std::vector<qint32> pairWeights(static_cast<size_t>(pairs));
    for (int p = 0; p < pairs; ++p) {
        const int k = 2 * p;
        const qint32 second = k + 1 <= radius ? weights[k + 1] : 0;
        pairWeights[size_t(p)] = qint32(quint32(second) << 16 | quint32(weights[k] & 0xFFFF));
    }
    const __m128i zero = _mm_setzero_si128();
    const __m128i half = _mm_set1_epi32(1 << (kWeightBits - 1));
    // The 16-bit sums of tap k >= 1 over 16 bytes from j.
    const auto tap = [&](int k, int j, __m128i &lo, __m128i &hi) {
        if (k > radius) {
            lo = hi = zero;
            return;
        }
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i *>(left[k - 1] + j));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i *>(right[k - 1] + j));
        lo = _mm_add_epi16(_mm_unpacklo_epi8(a, zero), _mm_unpacklo_epi8(b, zero));
        hi = _mm_add_epi16(_mm_unpackhi_epi8(a, zero), _mm_unpackhi_epi8(b, zero));
    };
    int j = 0;
    for (; j + 16 <= n; j += 16) {
        __m128i acc0 = half, acc1 = half, acc2 = half, acc3 = half;
        for (int p = 0; p < pairs; ++p) {
            const int k = 2 * p;
            __m128i s0lo, s0hi, s1lo, s1hi;
            if (k == 0) {
                const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i *>(centre + j));
                s0lo = _mm_unpacklo_epi8(c, zero);
                s0hi = _mm_unpackhi_epi8(c, zero);
            } else {
                tap(k, j, s0lo, s0hi);
            }
            tap(k + 1, j, s1lo, s1hi);
            const __m128i w = _mm_set1_epi32(pairWeights[size_t(p)]);
            acc0 = _mm_add_epi32(acc0, _mm_madd_epi16(_mm_unpacklo_epi16(s0lo, s1lo), w));
            acc1 = _mm_add_epi32(acc1, _mm_madd_epi16(_mm_unpackhi_epi16(s0lo, s1lo), w));
            acc2 = _mm_add_epi32(acc2, _mm_madd_epi16(_mm_unpacklo_epi16(s0hi, s1hi), w));
            acc3 = _mm_add_epi32(acc3, _mm_madd_epi16(_mm_unpackhi_epi16(s0hi, s1hi), w));
        }
        const __m128i lo = _mm_packs_epi32(_mm_srai_epi32(acc0, kWeightBits), _mm_srai_epi32(acc1, kWeightBits));
        const __m128i hi = _mm_packs_epi32(_mm_srai_epi32(acc2, kWeightBits), _mm_srai_epi32(acc3, kWeightBits));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(out + j), _mm_packus_epi16(lo, hi));
    }
    convolveScalar(centre, left, right, weights, radius, j, n, out);
}
#else
void convolveSymmetric(const quint8 *centre, const quint8 *const *left, const quint8 *const *right,
                       const qint32 *weights, int radius, int n, quint8 *out)
{
    convolveScalar(centre, left, right, weights, radius, 0, n, out);
}
#endif

// Gaussian taps 0..radius in fixed point, summing to exactly 1 << kWeightBits over both sides.
std::vector<qint32> gaussianWeights(double sigma, int radius)
{
    std::vector<double> real(size_t(radius) + 1);
    double sum = 0.0;
    for (int k = 0; k <= radius; ++k) {
        real[size_t(k)] = std::exp(-double(k) * k / (2.0 * sigma * sigma));
        sum += k == 0 ? real[size_t(k)] : 2.0 * real[size_t(k)];
    }
    std::vector<qint32> weights(size_t(radius) + 1);
    qint32 total = 0;
    for (int k = radius; k >= 1; --k) {
        weights[size_t(k)] = qint32(std::lround(real[size_t(k)] / sum * (1 << kWeightBits)));
        total += 2 * weights[size_t(k)];
    }
    weights[0] = (1 << kWeightBits) - total;
    return weights;
}

// The blur's working format: premultiplied when the picture has alpha, so
// transparent pixels lend no colour to their neighbours.
QImage blurInput(const QImage &image)
{
    switch (image.format()) {
    case QImage::Format_RGB32:
    case QImage::Format_ARGB32_Premultiplied:
        return image;
    default:
        return image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied
                                                             : QImage::Format_RGB32);
    }
}

// Back to the caller's format where that is a straight 32-bit one.
QImage blurOutput(const QImage &result, QImage::Format original)
{
    if (original == result.format())
        return result;
    if (original == QImage::Format_ARGB32 || original == QImage::Format_RGB32
        || original == QImage::Format_ARGB32_Premultiplied)
        return result.convertToFormat(original);
    return result.convertToFormat(QImage::Format_ARGB32);
}

// Separable symmetric convolution of src into dst (same size and format).
// Each worker takes a band of rows and keeps only the 2 * radius + 1 rows of
// the row pass that the column pass needs, in a ring that stays in the cache:
// no picture-sized intermediate is made, and the one destination is written
// once. The rows a band's ring needs above and below it are done again by the
// band (2 * radius rows, small beside the band).
bool convolveSeparable(const QImage &src, QImage &dst, const std::vector<qint32> &weights, const Control &control)
{
    const int radius = int(weights.size()) - 1;
    const int w = src.width();
    const int h = src.height();
    const int rowBytes = w * 4;
    if (dst.isNull() || dst.size() != src.size() || !dst.bits())
        return false;
    // Bands long beside the ring's extra rows, and enough of them for every core.
    const int threads = std::max(1, (control.workers >= 0 ? control.workers
                                                          : int(std::thread::hardware_concurrency()) - 1)
                                        + 1);
    int bandRows = std::min(std::max(16 * radius, 64), 512);
    bandRows = std::max(32, std::min(bandRows, (h + 3 * threads - 1) / (3 * threads)));
    const int bands = (h + bandRows - 1) / bandRows;
    constexpr int kChunk = 16; // forRows hands out this many rows at a time: one chunk is one band
    const int ringRows = 2 * radius + 1;
    return forRows(bands * kChunk, control, [&](int first, int last) {
        std::vector<quint8> padded(size_t(w + 2 * radius) * 4);
        std::vector<quint8> ring(size_t(ringRows) * size_t(rowBytes));
        std::vector<const quint8 *> left(size_t(std::max(radius, 1)));
        std::vector<const quint8 *> right(size_t(std::max(radius, 1)));
        // Ring slot of picture row y (y may lie outside the picture: its edge row stands in).
        const auto slot = [&](int y) {
            return ring.data() + size_t(((y + ringRows) % ringRows + ringRows) % ringRows) * size_t(rowBytes);
        };
        // The row pass of source row clamp(y) into y's slot; each row is padded
        // with its edge pixels so every tap reads inside it.
        const auto across = [&](int y) {
            const auto *in = reinterpret_cast<const quint32 *>(src.constScanLine(std::min(h - 1, std::max(0, y))));
            auto *pad = reinterpret_cast<quint32 *>(padded.data());
            std::fill(pad, pad + radius, in[0]);
            std::copy(in, in + w, pad + radius);
            std::fill(pad + radius + w, pad + 2 * radius + w, in[w - 1]);
            const quint8 *centre = padded.data() + size_t(radius) * 4;
            for (int k = 1; k <= radius; ++k) {
                left[size_t(k - 1)] = centre - 4 * k;
                right[size_t(k - 1)] = centre + 4 * k;
            }
            convolveSymmetric(centre, left.data(), right.data(), weights.data(), radius, rowBytes, slot(y));
        };
        for (int chunk = first / kChunk; chunk * kChunk < last; ++chunk) {
            const int top = chunk * bandRows;
            const int bottom = std::min(h, top + bandRows);
            // Filling the ring is 2 * radius row passes before the first row
            // comes out: a large radius makes that long, so it looks for a stop too.
            for (int y = top - radius; y < top + radius; ++y) {
                if (((y - top) & 15) == 0 && control.stopped())
                    return;
                across(y);
            }
            for (int y = top; y < bottom; ++y) {
                if (((y - top) & 15) == 0 && control.stopped())
                    return;
                across(y + radius);
                for (int k = 1; k <= radius; ++k) {
                    left[size_t(k - 1)] = slot(y - k);
                    right[size_t(k - 1)] = slot(y + k);
                }
                convolveSymmetric(slot(y), left.data(), right.data(), weights.data(), radius, rowBytes,
                                  dst.scanLine(y));
            }
        }
    });
}

// One box pass along rows (sliding sums), src into dst.
void boxRows(const QImage &src, QImage &dst, int radius, int first, int last)
{
    const int w = src.width();
    const int span = 2 * radius + 1;
    for (int y = first; y < last; ++y) {
        const auto *in = src.constScanLine(y);
        auto *out = dst.scanLine(y);
        for (int c = 0; c < 4; ++c) {
            const auto at = [&](int x) { return int(in[std::min(w - 1, std::max(0, x)) * 4 + c]); };
            int sum = 0;
            for (int x = -radius; x <= radius; ++x)
                sum += at(x);
            for (int x = 0; x < w; ++x) {
                out[x * 4 + c] = quint8((sum + span / 2) / span);
                sum += at(x + radius + 1) - at(x - radius);
            }
        }
    }
}

// One box pass along columns over the byte columns [firstByte, lastByte).
void boxColumns(const QImage &src, QImage &dst, int radius, int firstByte, int lastByte, const Control &control)
{
    const int h = src.height();
    const int span = 2 * radius + 1;
    const int n = lastByte - firstByte;
    std::vector<int> sum(size_t(n), 0);
    const auto row = [&](int y) { return src.constScanLine(std::min(h - 1, std::max(0, y))) + firstByte; };
    for (int y = -radius; y <= radius; ++y) {
        const quint8 *r = row(y);
        for (int j = 0; j < n; ++j)
            sum[size_t(j)] += r[j];
    }
    for (int y = 0; y < h; ++y) {
        if ((y & 15) == 0 && control.stopped())
            return;
        quint8 *out = dst.scanLine(y) + firstByte;
        const quint8 *add = row(y + radius + 1);
        const quint8 *drop = row(y - radius);
        for (int j = 0; j < n; ++j) {
            out[j] = quint8((sum[size_t(j)] + span / 2) / span);
            sum[size_t(j)] += add[j] - drop[j];
        }
    }
}

} // namespace

bool gaussianBlur(QImage &image, double sigma, const Control &control)
{
    if (image.isNull() || !std::isfinite(sigma) || sigma <= 0.0 || sigma > kMaxSigma)
        return false;
    const int radius = std::min(kMaxRadius, int(std::ceil(3.0 * sigma)));
    const QImage src = blurInput(image);
    QImage out(src.size(), src.format());
    if (out.isNull() || !convolveSeparable(src, out, gaussianWeights(sigma, radius), control))
        return false;
    image = blurOutput(out, image.format());
    return true;
}

bool gaussianBlurMixed(QImage &image, double sigma, const std::function<void(int, quint8 *)> &weights,
                       const Control &control)
{
    if (image.isNull() || !std::isfinite(sigma) || sigma <= 0.0 || sigma > kMaxSigma || !weights)
        return false;
    const int radius = std::min(kMaxRadius, int(std::ceil(3.0 * sigma)));
    const std::vector<qint32> taps = gaussianWeights(sigma, radius);
    QImage work = blurInput(image);
    const int w = work.width();
    const int h = work.height();
    // The weights first: they tell which rows and which spans need the blur.
    std::vector<quint8> mix(size_t(w) * size_t(h));
    std::vector<int> firstX(size_t(h), w), lastX(size_t(h), -1);
    if (!forRows(h, control, [&](int first, int last) {
            for (int y = first; y < last; ++y) {
                quint8 *row = mix.data() + size_t(y) * size_t(w);
                weights(y, row);
                int a = 0, b = w - 1;
                while (a < w && row[a] == 0)
                    ++a;
                while (b >= a && row[b] == 0)
                    --b;
                firstX[size_t(y)] = a;
                lastX[size_t(y)] = b;
            }
        }, 0, 10))
        return false;
    // The columns a row's blur reads: the union of the spans of the rows within reach.
    std::vector<int> needFirst(size_t(h), w), needLast(size_t(h), -1);
    for (int y = 0; y < h; ++y) {
        if (lastX[size_t(y)] < firstX[size_t(y)])
            continue;
        for (int k = std::max(0, y - radius); k <= std::min(h - 1, y + radius); ++k) {
            needFirst[size_t(k)] = std::min(needFirst[size_t(k)], firstX[size_t(y)]);
            needLast[size_t(k)] = std::max(needLast[size_t(k)], lastX[size_t(y)]);
        }
    }
    // The result is written once: rows without weight copied, the others mixed.
    QImage result(work.size(), work.format());
    QImage across(work.size(), work.format());
    if (across.isNull() || result.isNull())
        return false;
    // Rows, over the needed span only (each row padded with its edge pixels).
    if (!forRows(h, control, [&](int first, int last) {
            std::vector<quint8> padded(size_t(w + 2 * radius) * 4);
            std::vector<const quint8 *> left(size_t(std::max(radius, 1)));
            std::vector<const quint8 *> right(size_t(std::max(radius, 1)));
            for (int y = first; y < last; ++y) {
                const int a = needFirst[size_t(y)], b = needLast[size_t(y)];
                if (b < a)
                    continue;
                const auto *in = reinterpret_cast<const quint32 *>(work.constScanLine(y));
                auto *pad = reinterpret_cast<quint32 *>(padded.data());
                std::fill(pad, pad + radius, in[0]);
                std::copy(in, in + w, pad + radius);
                std::fill(pad + radius + w, pad + 2 * radius + w, in[w - 1]);
                const quint8 *centre = padded.data() + size_t(radius + a) * 4;
                for (int k = 1; k <= radius; ++k) {
                    left[size_t(k - 1)] = centre - 4 * k;
                    right[size_t(k - 1)] = centre + 4 * k;
                }
                convolveSymmetric(centre, left.data(), right.data(), taps.data(), radius, (b - a + 1) * 4,
                                  across.scanLine(y) + size_t(a) * 4);
            }
        }, 10, 50))
        return false;
    // Columns over the row's own span, mixed straight into the picture.
    const bool done = forRows(h, control, [&](int first, int last) {
        std::vector<const quint8 *> up(size_t(std::max(radius, 1)));
        std::vector<const quint8 *> down(size_t(std::max(radius, 1)));
        std::vector<quint32> blurred(static_cast<size_t>(w));
        for (int y = first; y < last; ++y) {
            const int a = firstX[size_t(y)], b = lastX[size_t(y)];
            const auto *in = reinterpret_cast<const quint32 *>(work.constScanLine(y));
            auto *out = reinterpret_cast<quint32 *>(result.scanLine(y));
            if (b < a) {
                std::copy(in, in + w, out);
                continue;
            }
            std::copy(in, in + a, out);
            std::copy(in + b + 1, in + w, out + b + 1);
            const size_t offset = size_t(a) * 4;
            for (int k = 1; k <= radius; ++k) {
                up[size_t(k - 1)] = across.constScanLine(std::max(0, y - k)) + offset;
                down[size_t(k - 1)] = across.constScanLine(std::min(h - 1, y + k)) + offset;
            }
            convolveSymmetric(across.constScanLine(y) + offset, up.data(), down.data(), taps.data(), radius,
                              (b - a + 1) * 4, reinterpret_cast<quint8 *>(blurred.data()));
            const quint8 *k = mix.data() + size_t(y) * size_t(w);
            for (int x = a; x <= b; ++x) {
                const quint32 f8 = k[x];
                const quint32 sharp = in[x];
                const quint32 soft = blurred[size_t(x - a)];
                if (f8 == 0 || f8 == 255) {
                    out[x] = f8 ? soft : sharp;
                    continue;
                }
                // 0..255 to 0..256; two channels at a time.
                const quint32 f = f8 + (f8 >> 7), g = 256 - f;
                const quint32 rb = ((sharp & 0x00FF00FFu) * g + (soft & 0x00FF00FFu) * f + 0x00800080u) >> 8;
                const quint32 ag = (((sharp >> 8) & 0x00FF00FFu) * g + ((soft >> 8) & 0x00FF00FFu) * f
                                    + 0x00800080u) >> 8;
                out[x] = (rb & 0x00FF00FFu) | ((ag & 0x00FF00FFu) << 8);
            }
        }
    }, 50, 100);
    if (!done)
        return false;
    image = blurOutput(result, image.format());
    return true;
}

bool boxBlur(QImage &image, int radius, int passes, const Control &control)
{
    if (image.isNull() || radius < 1 || radius > kMaxRadius || passes < 1 || passes > 5)
        return false;
    QImage a = blurInput(image).copy();
    QImage b(a.size(), a.format());
    if (a.isNull() || b.isNull())
        return false;
    const int rowBytes = a.width() * 4;
    constexpr int kStrip = 256;
    const int strips = (rowBytes + kStrip - 1) / kStrip;
    for (int pass = 0; pass < passes; ++pass) {
        const int from = pass * 100 / passes;
        const int middle = from + 50 / passes;
        const int to = (pass + 1) * 100 / passes;
        if (!forRows(a.height(), control, [&](int first, int last) { boxRows(a, b, radius, first, last); }, from,
                     middle))
            return false;
        // Columns in strips of bytes: each strip slides down the whole picture.
        if (!forRows(strips, control, [&](int first, int last) {
                for (int s = first; s < last; ++s)
                    boxColumns(b, a, radius, s * kStrip, std::min(rowBytes, (s + 1) * kStrip), control);
            }, middle, to))
            return false;
    }
    image = blurOutput(a, image.format());
    return true;
}

bool unsharpMask(QImage &image, double sigma, double amount, int threshold, const Control &control)
{
    if (image.isNull() || !std::isfinite(amount) || amount < 0.0 || amount > 10.0 || threshold < 0
        || threshold > 255)
        return false;
    QImage blurred = image;
    Control first = control;
    if (control.progress)
        first.progress = [&control](int percent) { control.progress(percent * 8 / 10); };
    if (!gaussianBlur(blurred, sigma, first))
        return false;
    const QImage src = image.convertToFormat(QImage::Format_ARGB32);
    blurred = blurred.convertToFormat(QImage::Format_ARGB32);
    // The result is written over the blurred copy, each byte after it is read.
    if (blurred.isNull() || !blurred.bits())
        return false;
    const int rowBytes = src.width() * 4;
    Control rest = control;
    if (control.progress)
        rest.progress = [&control](int percent) { control.progress(80 + percent / 5); };
    const bool ok = forRows(src.height(), rest, [&](int first, int last) {
        for (int y = first; y < last; ++y) {
            const quint8 *in = src.constScanLine(y);
            quint8 *soft = blurred.scanLine(y);
            for (int j = 0; j < rowBytes; ++j) {
                const int diff = int(in[j]) - int(soft[j]);
                if ((j & 3) == 3 || std::abs(diff) < threshold) {
                    soft[j] = in[j]; // alpha, and colour under the threshold, stay
                    continue;
                }
                soft[j] = quint8(std::min(255.0, std::max(0.0, in[j] + amount * diff + 0.5)));
            }
        }
    });
    if (!ok)
        return false;
    image = blurred;
    return true;
}

} // namespace ImageKernels

/*
 * Turns picture files and named shapes into 16-bit dab stamps at whatever size and angle is asked
 * for. TipFactory finds or creates a CachedTip, which keeps its source once: straight ARGB pixels
 * for pictures, unit-disc geometry for shapes. Its at() then quantises size and angle, and either
 * reuses a recent stamp or builds one through float channels that are resampled, turned and
 * rounded to 0..65535. Picture files go through folder, size, signature and dimension checks
 * before their pixels are decoded.
 */
#include "tips.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>

#include <algorithm>
#include <cmath>

namespace kvp {

namespace {

// Limit per CachedTip, not for all tips together. Size and angle each make their own entry, so a
// stroke that varies both can cycle through these quickly.
constexpr size_t kScaledTipsKept = 8;

// Premultiplied float channels of `image` (ARGB32): for colour tips
// r, g, b, a; for masks one value, darkness times alpha.
std::vector<float> channelsOf(const QImage &image, bool color)
{
    // Colours are multiplied by alpha here so that later averaging gives transparent pixels no say
    // in the colour. Red 200 at alpha 128 becomes 200 * 128 / 65025, about 0.394. In a mask,
    // opaque black gives 1, while opaque white and any fully transparent pixel give 0.
    const int w = image.width(), h = image.height();
    std::vector<float> out(size_t(w) * size_t(h) * (color ? 4 : 1));
    size_t k = 0;
    for (int y = 0; y < h; ++y) {
        const QRgb *row = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < w; ++x) {
            const QRgb p = row[x];
            const int a = qAlpha(p);
            if (color) {
                out[k++] = float(qRed(p) * a) / (255.f * 255.f);
                out[k++] = float(qGreen(p) * a) / (255.f * 255.f);
                out[k++] = float(qBlue(p) * a) / (255.f * 255.f);
                out[k++] = float(a) / 255.f;
            } else {
                out[k++] = float((255 - qGray(p)) * a) / (255.f * 255.f);
            }
        }
    }
    return out;
}

// Bilinear sample of channel `c` at source position (x, y) (pixel centres at +0.5); outside is 0.
float sampleBilinear(const std::vector<float> &in, int w, int h, int channels, int c, double x, double y)
{
    // Shifting by half a pixel makes x = 0.5 land exactly on pixel 0. At x = 0 the result is half
    // pixel 0 and half the zero outside, which lets the borders of a turned tip fade out instead
    // of ending hard.
    const double fx = x - 0.5, fy = y - 0.5;
    const int x0 = int(std::floor(fx)), y0 = int(std::floor(fy));
    const double tx = fx - x0, ty = fy - y0;
    auto at = [&](int xi, int yi) -> double {
        if (xi < 0 || yi < 0 || xi >= w || yi >= h)
            return 0.0;
        return in[(size_t(yi) * size_t(w) + size_t(xi)) * size_t(channels) + size_t(c)];
    };
    return float((at(x0, y0) * (1 - tx) + at(x0 + 1, y0) * tx) * (1 - ty)
                 + (at(x0, y0 + 1) * (1 - tx) + at(x0 + 1, y0 + 1) * tx) * ty);
}

// One axis: `count` lines of `length` values `stride` apart, resampled to `outLength`.
void resampleAxis(const float *in, float *out, int length, int outLength, int lines, int channels, bool horizontal,
                  int otherLength)
{
    // Source values per output value, so 1 or more means shrinking. Both lengths must be positive.
    const double step = double(length) / double(outLength);
    auto src = [&](int line, int i, int c) -> float {
        // A line is a row when horizontal and a column otherwise. For columns, otherLength is the
        // row width and serves as the stride; the horizontal pass doesn't read it.
        return horizontal ? in[(size_t(line) * size_t(length) + size_t(i)) * size_t(channels) + size_t(c)]
                          : in[(size_t(i) * size_t(otherLength) + size_t(line)) * size_t(channels) + size_t(c)];
    };
    auto dst = [&](int line, int j, int c) -> float & {
        return horizontal ? out[(size_t(line) * size_t(outLength) + size_t(j)) * size_t(channels) + size_t(c)]
                          : out[(size_t(j) * size_t(otherLength) + size_t(line)) * size_t(channels) + size_t(c)];
    };
    for (int line = 0; line < lines; ++line) {
        for (int j = 0; j < outLength; ++j) {
            for (int c = 0; c < channels; ++c) {
                double value = 0.0;
                if (step >= 1.0) {
                    // Area average: every source pixel weighs by the part of it the output pixel covers.
                    const double from = j * step, to = (j + 1) * step;
                    // Shrinking 5 values to 2 gives a step of 2.5: output 0 takes source 0 and 1
                    // whole and half of source 2, then divides by 2.5. The length test guards
                    // against rounding that pushes the last end just past the line.
                    for (int i = int(std::floor(from)); i < int(std::ceil(to)) && i < length; ++i) {
                        const double overlap = std::min(to, double(i + 1)) - std::max(from, double(i));
                        if (overlap > 0.0)
                            value += overlap * src(line, i, c);
                    }
                    value /= step;
                } else {
                    // Enlarging interpolates between pixel centres and repeats the border value
                    // instead of fading to zero. From 2 values to 4, output 0 falls at -0.25 and
                    // is clamped to source 0; output 1 falls at 0.25 and mixes 0.75 of source 0
                    // with 0.25 of source 1.
                    const double x = (j + 0.5) * step - 0.5;
                    const int i0 = std::max(0, std::min(length - 1, int(std::floor(x))));
                    const int i1 = std::min(length - 1, i0 + 1);
                    const double t = std::max(0.0, std::min(1.0, x - i0));
                    value = src(line, i0, c) * (1.0 - t) + src(line, i1, c) * t;
                }
                dst(line, j, c) = float(value);
            }
        }
    }
}

} // namespace

std::vector<float> resampleChannels(const std::vector<float> &in, int w, int h, int channels, int outW, int outH)
{
    // Rows are resampled first, then columns, so the second pass already works on the new width:
    // mid is outW by h. An unchanged size skips both passes and returns a copy.
    if (w == outW && h == outH)
        return in;
    std::vector<float> mid(size_t(outW) * size_t(h) * size_t(channels));
    resampleAxis(in.data(), mid.data(), w, outW, h, channels, true, outW);
    std::vector<float> out(size_t(outW) * size_t(outH) * size_t(channels));
    resampleAxis(mid.data(), out.data(), h, outH, outW, channels, false, outW);
    return out;
}

// The raster format the bytes begin with, or empty: a tip is read only by a
// raster reader, never by one (SVG) that would open the files it names.
QByteArray rasterFormatOf(const QByteArray &head)
{
    if (head.startsWith("\x89PNG\r\n\x1a\n"))
        return "png";
    if (head.startsWith("\xff\xd8\xff"))
        return "jpeg";
    if (head.startsWith("BM"))
        return "bmp";
    if (head.startsWith("GIF87a") || head.startsWith("GIF89a"))
        return "gif";
    if (head.size() >= 12 && head.startsWith("RIFF") && head.mid(8, 4) == "WEBP")
        return "webp";
    // The explicit length of 4 is needed because these signatures contain a zero byte, at which a
    // plain C string would end.
    if (head.startsWith(QByteArray("II*\0", 4)) || head.startsWith(QByteArray("MM\0*", 4)))
        return "tiff";
    return QByteArray();
}

QImage readTipImage(const QString &path, QString &error)
{
    // On failure the result is a null image and `error` holds a phrase that reads on from the
    // file's name; on success `error` is left as it was. The checks run from cheap to costly, so a
    // file that is too large or of another type is refused before any decoding.
    const QFileInfo info(path);
    if (!info.isFile()) {
        error = QStringLiteral("is not a regular file");
        return QImage();
    }
    if (info.size() > kMaxTipBytes) {
        error = QStringLiteral("is larger than %1 bytes").arg(kMaxTipBytes);
        return QImage();
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("cannot be opened (%1)").arg(file.errorString());
        return QImage();
    }
    // peek leaves the read position at the start, so the reader below still sees the whole file.
    // The longest signature needs 12 bytes.
    const QByteArray format = rasterFormatOf(file.peek(16));
    if (format.isEmpty()) {
        error = QStringLiteral("is not a PNG, JPEG, BMP, GIF, WebP or TIFF picture");
        return QImage();
    }
    QImageReader reader(&file, format);
    reader.setDecideFormatFromContent(false);
    // Dimensions come from the header, before memory for the pixels is needed. A file whose reader
    // can't tell its size is refused as well.
    const QSize size = reader.size();
    if (!size.isValid() || size.width() > kMaxTipSide || size.height() > kMaxTipSide) {
        error = QStringLiteral("is not an image of at most %1 x %1 pixels").arg(kMaxTipSide);
        return QImage();
    }
    QImage image;
    if (!reader.read(&image) || image.isNull()) {
        error = QStringLiteral("cannot be decoded (%1)").arg(reader.errorString());
        return QImage();
    }
    // The header's numbers are not relied on alone: the decoded picture has to meet the same
    // limit.
    if (image.width() > kMaxTipSide || image.height() > kMaxTipSide) {
        error = QStringLiteral("is larger than its header said");
        return QImage();
    }
    return image.convertToFormat(QImage::Format_ARGB32);
}

std::shared_ptr<CachedTip> CachedTip::fromImage(const QImage &pixels, bool color)
{
    // The shape name stays empty, which is how at() knows to scale pixels instead of drawing a
    // shape.
    std::shared_ptr<CachedTip> tip(new CachedTip);
    // Straight colours: premultiplied bytes would lose the grey of faint pixels.
    tip->m_source = pixels.convertToFormat(QImage::Format_ARGB32);
    tip->m_color = color;
    return tip;
}

std::shared_ptr<CachedTip> CachedTip::fromShape(const QString &shape, int points, double innerRatio, bool antialias)
{
    std::shared_ptr<CachedTip> tip(new CachedTip);
    tip->m_shape = shape;
    // Clamping keeps the corner count between 4 and 512 and the inner radius within the unit disc.
    tip->m_points = std::max(2, std::min(256, points));
    tip->m_innerRatio = std::max(0.0, std::min(1.0, innerRatio));
    tip->m_antialias = antialias;
    // Star: 2n corners alternating between the outer and the inner radius, the first pointing up.
    for (int i = 0; i < tip->m_points * 2; ++i) {
        // With 5 points the corners are 36 degrees apart. Corner 0 is at (0, -1), which is up
        // because y grows downwards in images.
        const double angle = -M_PI / 2 + M_PI * i / tip->m_points;
        const double r = i % 2 == 0 ? 1.0 : tip->m_innerRatio;
        tip->m_corners.emplace_back(r * std::cos(angle), r * std::sin(angle));
    }
    return tip;
}

const ScaledTip &CachedTip::at(double diameter, double angleDeg)
{
    // Sizes are rounded to half pixels and angles to whole degrees so that nearly equal dabs share
    // a stamp: 20.3 becomes 41 halves, or 20.5 pixels. The smallest stamp is half a pixel across,
    // the largest 4096.
    const int half = std::max(1, int(std::lround(std::min(diameter, 4096.0) * 2.0)));
    int angle = int(std::lround(std::fmod(angleDeg, 360.0)));
    if (angle < 0)
        angle += 360;
    // An angle of 359.6 rounds to 360, and the remainder folds it onto the entry for 0.
    const std::pair<int, int> key(half, angle % 360);
    for (auto it = m_cache.begin(); it != m_cache.end(); ++it) {
        if (it->first == key) {
            // The list is kept with the most recently used stamp in front, so the one dropped from
            // the back has gone unused longest. Splicing moves the node without copying the stamp.
            m_cache.splice(m_cache.begin(), m_cache, it);
            return m_cache.front().second;
        }
    }
    m_cache.emplace_front(key, m_shape.isEmpty() ? build(key.first, key.second) : buildShape(key.first / 2.0, key.second));
    if (m_cache.size() > kScaledTipsKept)
        m_cache.pop_back();
    // The reference points into the cache and holds only until that entry is dropped, so a caller
    // should not keep it across further calls.
    return m_cache.front().second;
}

ScaledTip CachedTip::build(int halfDiameter, int angle) const
{
    const int channels = m_color ? 4 : 1;
    const int w = m_source.width(), h = m_source.height();
    const double diameter = halfDiameter / 2.0;
    // The longer side gets the diameter and the proportions stay: a 200 x 100 picture at diameter
    // 50 becomes 50 x 25. Neither side falls below one pixel.
    const double scale = diameter / double(std::max(w, h));
    const int sw = std::max(1, int(std::lround(w * scale)));
    const int sh = std::max(1, int(std::lround(h * scale)));
    std::vector<float> scaled = resampleChannels(channelsOf(m_source, m_color), w, h, channels, sw, sh);
    int ow = sw, oh = sh;
    if (angle != 0) {
        const double rad = angle * M_PI / 180.0;
        const double c = std::cos(rad), s = std::sin(rad);
        // Bounding box of the turned picture: 50 x 25 at 45 degrees needs 75 * 0.707 = 53.03, so
        // 54 pixels each way.
        ow = int(std::ceil(std::fabs(sw * c) + std::fabs(sh * s)));
        oh = int(std::ceil(std::fabs(sw * s) + std::fabs(sh * c)));
        std::vector<float> turned(size_t(ow) * size_t(oh) * size_t(channels));
        for (int y = 0; y < oh; ++y) {
            for (int x = 0; x < ow; ++x) {
                const double dx = x + 0.5 - ow / 2.0, dy = y + 0.5 - oh / 2.0;
                // Works backwards from each output pixel, rotating its offset from the centre by
                // the opposite angle to find the source position. Going forwards would leave holes
                // between the pixels.
                const double sx = dx * c + dy * s + sw / 2.0, sy = -dx * s + dy * c + sh / 2.0;
                for (int k = 0; k < channels; ++k)
                    turned[(size_t(y) * size_t(ow) + size_t(x)) * size_t(channels) + size_t(k)] =
                        sampleBilinear(scaled, sw, sh, channels, k, sx, sy);
            }
        }
        scaled.swap(turned);
    }
    ScaledTip tip;
    tip.width = ow;
    tip.height = oh;
    const size_t n = size_t(ow) * size_t(oh);
    tip.alpha.resize(n);
    if (m_color)
        tip.rgba.resize(n * 4);
    for (size_t i = 0; i < n; ++i) {
        if (m_color) {
            // Colour is capped at alpha, which premultiplied values must not exceed. Alpha is also
            // written to tip.alpha, so coverage can be read from the same place for colour tips
            // and masks.
            const float a = std::min(1.f, std::max(0.f, scaled[i * 4 + 3]));
            for (int k = 0; k < 3; ++k)
                tip.rgba[i * 4 + size_t(k)] = quint16(std::lround(std::min(a, std::max(0.f, scaled[i * 4 + size_t(k)])) * 65535.f));
            tip.rgba[i * 4 + 3] = quint16(std::lround(a * 65535.f));
            tip.alpha[i] = tip.rgba[i * 4 + 3];
        } else {
            tip.alpha[i] = quint16(std::lround(std::min(1.f, std::max(0.f, scaled[i])) * 65535.f));
        }
    }
    return tip;
}

double CachedTip::shapeCoverage(double x, double y) const
{
    // Takes coordinates relative to the unit disc and answers 1 or 0; partial coverage comes from
    // buildShape averaging several points. With an inner ratio of 0.6, a ring includes radius 0.7
    // because 0.49 >= 0.36. Any other shape name is tested as the star polygon.
    const double r2 = x * x + y * y;
    if (r2 > 1.0)
        return 0.0;
    if (m_shape == QLatin1String("ring"))
        return r2 >= m_innerRatio * m_innerRatio ? 1.0 : 0.0;
    bool inside = false;
    const size_t n = m_corners.size();
    // Even-odd test: each edge crossed by a ray towards greater x flips the answer. j trails i and
    // starts at the last corner, which closes the polygon. The first condition holds only when the
    // two ends differ in y, so the division never has a zero divisor.
    for (size_t i = 0, j = n - 1; i < n; j = i++) {
        const QPointF &a = m_corners[i], &b = m_corners[j];
        if ((a.y() > y) != (b.y() > y) && x < (b.x() - a.x()) * (y - a.y()) / (b.y() - a.y()) + a.x())
            inside = !inside;
    }
    return inside ? 1.0 : 0.0;
}

ScaledTip CachedTip::buildShape(double diameter, int angle) const
{
    // Large stamps are drawn at this size and scaled up: their edges are smooth either way.
    constexpr double kLargestDrawn = 1024.0;
    // Recurses once at most, since the inner call is exactly at the limit. The values stay in
    // 0..65535 as floats, so they are only clamped and rounded afterwards, not multiplied again.
    if (diameter > kLargestDrawn) {
        const ScaledTip drawn = buildShape(kLargestDrawn, angle);
        const int side = int(std::ceil(diameter)) + 2;
        std::vector<float> in(drawn.alpha.begin(), drawn.alpha.end());
        const std::vector<float> out = resampleChannels(in, drawn.width, drawn.height, 1, side, side);
        ScaledTip tip;
        tip.width = tip.height = side;
        tip.alpha.resize(out.size());
        for (size_t i = 0; i < out.size(); ++i)
            tip.alpha[i] = quint16(std::lround(std::min(65535.f, std::max(0.f, out[i]))));
        return tip;
    }
    const double radius = diameter / 2.0;
    // Leaves at least one empty pixel on every side: diameter 20.5 gives a side of 23 with 1.25
    // pixels of margin. The shape is centred on the middle of the square.
    const int side = int(std::ceil(diameter)) + 2;
    const double centre = side / 2.0;
    const double rad = angle * M_PI / 180.0;
    const double c = std::cos(rad), s = std::sin(rad);
    // Maps a pixel position to the unit disc and turns it back by the angle, so the shape itself
    // is never rotated.
    auto inside = [&](double x, double y) {
        const double px = (x - centre) / radius, py = (y - centre) / radius;
        return shapeCoverage(px * c + py * s, -px * s + py * c);
    };
    ScaledTip tip;
    tip.width = tip.height = side;
    tip.alpha.resize(size_t(side) * size_t(side));
    // Pixel centres first; only pixels whose neighbourhood disagrees sit on an edge
    // and are sampled 4 x 4.
    std::vector<quint8> centres(size_t(side) * size_t(side));
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            centres[size_t(y) * size_t(side) + size_t(x)] = inside(x + 0.5, y + 0.5) > 0.0 ? 1 : 0;
    // Without antialiasing the edge pixels keep the answer of their centre, and the stamp holds
    // nothing but 0 and 65535.
    const int samples = m_antialias ? 4 : 1;
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            const quint8 here = centres[size_t(y) * size_t(side) + size_t(x)];
            bool edge = false;
            for (int dy = -1; dy <= 1 && !edge; ++dy)
                for (int dx = -1; dx <= 1 && !edge; ++dx) {
                    const int nx = x + dx, ny = y + dy;
                    if (nx >= 0 && ny >= 0 && nx < side && ny < side)
                        edge = centres[size_t(ny) * size_t(side) + size_t(nx)] != here;
                }
            double value = here;
            if (edge && samples > 1) {
                double sum = 0.0;
                for (int sy = 0; sy < samples; ++sy)
                    for (int sx = 0; sx < samples; ++sx)
                        sum += inside(x + (sx + 0.5) / samples, y + (sy + 0.5) / samples);
                // With 6 of the 16 samples inside, the value is 0.375 and is stored as 24576.
                value = sum / (samples * samples);
            }
            tip.alpha[size_t(y) * size_t(side) + size_t(x)] = quint16(std::lround(value * 65535.0));
        }
    }
    return tip;
}

bool insideFolder(const QString &path, const QString &folder)
{
    // Canonical paths have links and ".." resolved, so the comparison is about where the file
    // really lies. They are empty for paths that don't exist, which counts as outside.
    const QString canonicalFolder = QFileInfo(folder).canonicalFilePath();
    const QString canonical = QFileInfo(path).canonicalFilePath();
    if (canonicalFolder.isEmpty() || canonical.isEmpty())
        return false;
    // The added slash keeps a sibling such as "tips2" from passing as part of "tips".
    return canonical.startsWith(canonicalFolder + QLatin1Char('/'));
}

std::shared_ptr<CachedTip> TipFactory::fileTip(const QString &canonicalPath, bool color, QString &error)
{
    const QFileInfo info(canonicalPath);
    const qint64 modified = info.lastModified().toMSecsSinceEpoch();
    // The leading digit separates the colour and mask versions of one file, which hold different
    // stamps.
    const QString key = (color ? QLatin1Char('1') : QLatin1Char('0')) + canonicalPath;
    const auto it = m_images.find(key);
    // A file saved again has another modification time and is read anew, replacing its entry under
    // the same key.
    if (it != m_images.end() && it->second.modified == modified)
        return it->second.tip;
    const QImage image = readTipImage(canonicalPath, error);
    if (image.isNull())
        return nullptr;
    Entry entry{modified, CachedTip::fromImage(image, color)};
    // A handful of tips is all a session uses; the oldest go when many were read.
    if (m_images.size() >= 32)
        m_images.clear();
    // Tips already handed out outlive the clearing above, because their holders share ownership.
    m_images[key] = entry;
    return entry.tip;
}

std::shared_ptr<CachedTip> TipFactory::imageTip(const QString &name, bool color, const QStringList &folders)
{
    // Folders are tried in order and the first usable picture wins. One that lies outside its
    // folder or can't be read doesn't end the search; its error text is dropped, and the caller
    // gets null only when no folder delivers.
    for (const QString &folder : folders) {
        if (folder.isEmpty())
            continue;
        const QString path = QDir(folder).filePath(name);
        if (!QFileInfo::exists(path))
            continue;
        if (!insideFolder(path, folder))
            continue;
        QString error;
        std::shared_ptr<CachedTip> tip = fileTip(QFileInfo(path).canonicalFilePath(), color, error);
        if (tip)
            return tip;
    }
    return nullptr;
}

std::shared_ptr<CachedTip> TipFactory::shapeTip(const QString &shape, int points, double innerRatio, bool antialias)
{
    const QString key = QStringLiteral("%1/%2/%3/%4").arg(shape).arg(points).arg(innerRatio).arg(antialias);
    // A reference into the map: a new key starts with a null pointer, which the assignment below
    // fills in place. Later calls with equal parameters share that tip and its cached stamps.
    std::shared_ptr<CachedTip> &tip = m_shapes[key];
    if (!tip)
        tip = CachedTip::fromShape(shape, points, innerRatio, antialias);
    return tip;
}

} // namespace kvp

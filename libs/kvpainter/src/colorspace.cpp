/*
 * Converts pixels between sRGB and the colour spaces of ICC profiles, and reads a profile's colour
 * model and description straight from its bytes. The conversions look at the header's colour model
 * before using a profile, then ask the shared LcmsTransforms instance for a transform. Without
 * one, toSrgb takes the pixels as sRGB already, while both CMYK directions fall back to plain ink
 * arithmetic. Work is done in a local buffer, so the caller's output is assigned only on success.
 */
#include "colorspace.h"

#include "kvpainter/kvpainter.h"
#include "lcmstransforms.h"
#include "log.h"

#include <lcms2.h>

#include <QtEndian>

#include <algorithm>

namespace kvp {

namespace {

// Images whose pixels need 2^31 bytes or more are refused.
constexpr qint64 kMaxImageBytes = (qint64(1) << 31) - 1;
constexpr int kIccHeaderSize = 128;

// Does no bounds check: the caller must have made sure that four bytes exist at `offset`.
quint32 be32(const QByteArray &data, qint64 offset)
{
    return qFromBigEndian<quint32>(reinterpret_cast<const uchar *>(data.constData()) + offset);
}

// The header is trusted only when the declared size fits (header and tag count) and
// the signature is there.
bool validHeader(const QByteArray &icc)
{
    // The length test must come first, because it is what makes the be32 reads valid. A declared
    // size below the real one is accepted, so trailing bytes after a profile do no harm.
    return icc.size() >= kIccHeaderSize + 4 && be32(icc, 0) <= quint32(icc.size()) && be32(icc, 0) >= kIccHeaderSize + 4
           && icc.mid(36, 4) == "acsp";
}

// Text of a 'desc' (ICC v2) or 'mluc' (v4, first record) tag body, bounded by `size`.
QString tagText(const QByteArray &icc, quint32 offset, quint32 size)
{
    // Summed in 64 bits, as offset 0xFFFFFFF0 plus size 0x20 would wrap to 0x10 in 32 bits and
    // pass the check.
    const qint64 end = qint64(offset) + size;
    if (size < 12 || end > icc.size())
        return QString();
    const QByteArray type = icc.mid(offset, 4);
    if (type == "desc") {
        // The character count sits at byte 8 and the text starts at byte 12. The text ends at the
        // first NUL, or at the full count if there is none.
        const quint32 count = be32(icc, offset + 8);
        if (count == 0 || qint64(offset) + 12 + count > end)
            return QString();
        const QByteArray ascii = icc.mid(offset + 12, int(count));
        return QString::fromLatin1(ascii.left(ascii.indexOf('\0') < 0 ? ascii.size() : ascii.indexOf('\0')));
    }
    // 28 bytes are the 16-byte tag head plus one 12-byte record, so the three reads below stay
    // inside the tag. `start` counts from the beginning of the tag, and an odd length cannot be
    // UTF-16.
    if (type == "mluc" && size >= 28) {
        const quint32 records = be32(icc, offset + 8);
        const quint32 length = be32(icc, offset + 20);
        const quint32 start = be32(icc, offset + 24);
        if (records == 0 || length % 2 != 0 || qint64(start) + length > size)
            return QString();
        QString text;
        const uchar *utf16 = reinterpret_cast<const uchar *>(icc.constData()) + offset + start;
        for (quint32 i = 0; i < length; i += 2)
            text.append(QChar(qFromBigEndian<quint16>(utf16 + i)));
        return text.section(QChar(0), 0, 0);
    }
    return QString();
}

// Rounds to nearest before clamping: 63.75 becomes 64, and 300 becomes 255.
int clampByte(double value)
{
    return std::clamp(int(value + 0.5), 0, 255);
}

} // namespace

int ColorSpaceFactory::profileColorModel(const QByteArray &icc) const
{
    if (!validHeader(icc))
        return NoModel;
    const QByteArray space = icc.mid(16, 4);
    if (space == "RGB ")
        return Rgb;
    if (space == "CMYK")
        return Cmyk;
    if (space == "GRAY")
        return Gray;
    return NoModel;
}

QString ColorSpaceFactory::profileDescription(const QByteArray &icc) const
{
    if (!validHeader(icc))
        return QString();
    // Cut to the declared size, so a tag pointing beyond it is refused even when the array holds
    // more bytes.
    const QByteArray profile = icc.left(int(be32(icc, 0)));
    const quint32 tags = be32(profile, kIccHeaderSize);
    // Each table entry takes 12 bytes after the 132 bytes of header and count, so a 156-byte
    // profile has room for two. This bound keeps the loop's reads inside the data.
    if (tags > quint32((profile.size() - kIccHeaderSize - 4) / 12))
        return QString();
    for (quint32 i = 0; i < tags; ++i) {
        const qint64 entry = kIccHeaderSize + 4 + qint64(i) * 12;
        // An entry is signature, offset, size. The first "desc" entry decides, even if its text
        // turns out empty.
        if (profile.mid(int(entry), 4) == "desc")
            return tagText(profile, be32(profile, entry + 4), be32(profile, entry + 8));
    }
    return QString();
}

bool ColorSpaceFactory::toSrgb(const QImage &in, const QByteArray &icc, QImage &out) const
{
    if (in.isNull() || in.sizeInBytes() > kMaxImageBytes) {
        qCWarning(lcKvPainter) << "toSrgb: no image or an image too large" << in.size();
        return false;
    }
    QImage image = in.convertToFormat(QImage::Format_ARGB32);
    if (image.isNull())
        return false;
    // A gray profile is used only for gray pixels; a colour image carrying one falls through to
    // the sRGB case below, as does a CMYK profile.
    const int model = profileColorModel(icc);
    const bool grayPixels = in.format() == QImage::Format_Grayscale8 || in.format() == QImage::Format_Grayscale16;
    LcmsTransforms::Handle transform;
    // Little CMS leaves extra channels alone unless this flag is given; with it, alpha travels
    // with the colours.
    if (model == Rgb)
        transform = LcmsTransforms::instance().toSrgb(icc, TYPE_BGRA_8, TYPE_BGRA_8, cmsFLAGS_COPY_ALPHA);
    else if (model == Gray && grayPixels)
        transform = LcmsTransforms::instance().toSrgb(icc, TYPE_GRAY_8, TYPE_BGRA_8);
    if (!transform) {
        // No profile, or one that does not describe these pixels: taken as sRGB.
        out = image;
        return true;
    }
    // Source and destination are the same row, which works because both use the same pixel layout.
    // If `in` was already ARGB32, scanLine detaches the shared copy first, so the caller's image
    // stays unchanged.
    if (model == Rgb) {
        // Format_ARGB32 is B, G, R, A in memory on little-endian machines.
        for (int y = 0; y < image.height(); ++y)
            cmsDoTransform(transform.get(), image.constScanLine(y), image.scanLine(y), cmsUInt32Number(image.width()));
    } else {
        const QImage gray = in.convertToFormat(QImage::Format_Grayscale8);
        for (int y = 0; y < image.height(); ++y) {
            QRgb *row = reinterpret_cast<QRgb *>(image.scanLine(y));
            // The gray input row carries no alpha, so the alpha of the converted row is saved
            // before the transform and merged back afterwards.
            QVector<QRgb> alpha(row, row + image.width());
            cmsDoTransform(transform.get(), gray.constScanLine(y), row, cmsUInt32Number(image.width()));
            for (int x = 0; x < image.width(); ++x)
                row[x] = (row[x] & 0x00ffffffu) | (alpha[x] & 0xff000000u);
        }
    }
    out = image;
    return true;
}

bool ColorSpaceFactory::cmykToSrgb(const uchar *cmyk, int width, int height, qsizetype bytesPerLine, bool inverted,
                                   const QByteArray &icc, QImage &out) const
{
    // Rows may be padded, so the stride can exceed 4 × width but must not be smaller.
    if (cmyk == nullptr || width <= 0 || height <= 0 || bytesPerLine < qsizetype(width) * 4
        || qint64(width) * height * 4 > kMaxImageBytes) {
        qCWarning(lcKvPainter) << "cmykToSrgb: unusable pixel rows" << width << height << bytesPerLine;
        return false;
    }
    QImage image(width, height, QImage::Format_ARGB32);
    if (image.isNull())
        return false;
    // A missing profile, or one for another colour model, is replaced by the default CMYK profile.
    const QByteArray profile = profileColorModel(icc) == Cmyk ? icc : LcmsTransforms::defaultCmykProfile();
    const LcmsTransforms::Handle transform = LcmsTransforms::instance().toSrgb(
        profile, inverted ? TYPE_CMYK_8_REV : TYPE_CMYK_8, TYPE_BGRA_8);
    if (transform) {
        for (int y = 0; y < height; ++y) {
            QRgb *row = reinterpret_cast<QRgb *>(image.scanLine(y));
            cmsDoTransform(transform.get(), cmyk + qsizetype(y) * bytesPerLine, row, cmsUInt32Number(width));
            // CMYK has no alpha and the new image's memory is uninitialised, so every pixel is
            // made opaque here.
            for (int x = 0; x < width; ++x)
                row[x] |= 0xff000000u;
        }
        out = image;
        return true;
    }
    for (int y = 0; y < height; ++y) {
        const uchar *src = cmyk + qsizetype(y) * bytesPerLine;
        QRgb *dst = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < width; ++x, src += 4) {
            // Ink coverage from 0 to 1, whichever way the bytes are stored. Black scales all three
            // channels: cyan 255 with black 51 (0.2) gives red 0, green 204, blue 204.
            const auto ink = [&](int i) { return (inverted ? 255 - src[i] : src[i]) / 255.0; };
            const double white = 1.0 - ink(3);
            dst[x] = qRgb(clampByte(255.0 * (1.0 - ink(0)) * white), clampByte(255.0 * (1.0 - ink(1)) * white),
                          clampByte(255.0 * (1.0 - ink(2)) * white));
        }
    }
    out = image;
    return true;
}

bool ColorSpaceFactory::srgbToCmyk(const QImage &in, const QByteArray &icc, QByteArray &cmyk) const
{
    if (in.isNull() || qint64(in.width()) * in.height() * 4 > kMaxImageBytes) {
        qCWarning(lcKvPainter) << "srgbToCmyk: no image or an image too large" << in.size();
        return false;
    }
    const QImage rgb = in.convertToFormat(QImage::Format_RGB32);
    // May start uninitialised because both branches below write all four bytes of every pixel. The
    // size check above keeps the int cast in range.
    QByteArray bytes(int(qint64(rgb.width()) * rgb.height() * 4), Qt::Uninitialized);
    uchar *dst = reinterpret_cast<uchar *>(bytes.data());
    const QByteArray profile = profileColorModel(icc) == Cmyk ? icc : LcmsTransforms::defaultCmykProfile();
    const LcmsTransforms::Handle transform = LcmsTransforms::instance().fromSrgb(profile, TYPE_BGRA_8, TYPE_CMYK_8);
    if (transform) {
        for (int y = 0; y < rgb.height(); ++y)
            cmsDoTransform(transform.get(), rgb.constScanLine(y), dst + qsizetype(y) * rgb.width() * 4,
                           cmsUInt32Number(rgb.width()));
        cmyk = bytes;
        return true;
    }
    for (int y = 0; y < rgb.height(); ++y) {
        const QRgb *src = reinterpret_cast<const QRgb *>(rgb.constScanLine(y));
        for (int x = 0; x < rgb.width(); ++x, dst += 4) {
            const double r = qRed(src[x]) / 255.0, g = qGreen(src[x]) / 255.0, b = qBlue(src[x]) / 255.0;
            // The brightest channel sets the black ink, and the rest is relative to what black
            // leaves over. RGB 204, 153, 51 gives K 51, then C 0, M 64, Y 191.
            const double k = 1.0 - std::max({r, g, b});
            const double white = 1.0 - k;
            // Pure black leaves no white to divide by, so it gets black ink alone.
            const auto ink = [&](double channel) { return white <= 0.0 ? 0 : clampByte(255.0 * (white - channel) / white); };
            dst[0] = uchar(ink(r));
            dst[1] = uchar(ink(g));
            dst[2] = uchar(ink(b));
            dst[3] = uchar(clampByte(255.0 * k));
        }
    }
    cmyk = bytes;
    return true;
}

} // namespace kvp

IKvColorSpaceFactory *create_colorspace_factory()
{
    // Built on the first call; C++ guarantees that concurrent first calls construct it only once.
    static kvp::ColorSpaceFactory factory;
    return &factory;
}

/*
 * Extracts and reshapes 8-bit masks, remaps colour channels through tables, draws checkerboards
 * and brush cursors, and checks the chunk lengths of PNG files. Mask extraction meets in one
 * template, which normalises the source layout, allocates a grey image and applies a picker to
 * each 32-bit pixel. The two alpha questions share a scan that stops at the first match. Functions
 * that build an image report failure with a null one, so callers must test the result.
 */
#include "util/UtilFunction.h"

#include <qimageex/QImageEx.h>
#include <zozada/Blur.h>

#include <QFile>
#include <QPainter>
#include <QPen>
#include <QtEndian>

#include <cstdlib>
#include <cstring>

namespace {

bool isRgbWordFormat(QImage::Format format)
{
    return format == QImage::Format_RGB32 || format == QImage::Format_ARGB32
        || format == QImage::Format_ARGB32_Premultiplied;
}

// Mask conversions read indexed bytes or 32-bit words; every other layout is brought
// to 32 bits first so that no mask byte is left unset.
QImage toMaskSource(const QImage &image)
{
    if (image.format() == QImage::Format_Indexed8 || isRgbWordFormat(image.format()))
        return image;
    return image.convertToFormat(QImage::Format_ARGB32);
}

void copyIndexBytes(const QImage &source, QImage &mask)
{
    // Row by row, because the two images may pad their lines differently.
    for (int y = 0; y < source.height(); ++y)
        memcpy(mask.scanLine(y), source.constScanLine(y), size_t(source.width()));
}

// The byte of a 32-bit pixel in stored order: 0 blue, 1 green, 2 red, 3 alpha.
template <typename Pick>
QImage maskFromWords(const QImage &image, Pick pick)
{
    const QImage source = toMaskSource(image);
    QImage mask = UtilFunction::createGrayImage(source.width(), source.height());
    if (mask.isNull())
        return mask;
    // Index bytes are taken as mask values directly; neither the colour table nor pick is
    // consulted, so an existing mask passes through unchanged.
    if (source.format() == QImage::Format_Indexed8) {
        copyIndexBytes(source, mask);
        return mask;
    }
    for (int y = 0; y < source.height(); ++y) {
        const QRgb *in = reinterpret_cast<const QRgb *>(source.constScanLine(y));
        uchar *out = mask.scanLine(y);
        for (int x = 0; x < source.width(); ++x)
            out[x] = uchar(pick(in[x]));
    }
    return mask;
}

int storedByte(QRgb pixel, int byte)
{
    switch (byte) {
    case 0:
        return qBlue(pixel);
    case 1:
        return qGreen(pixel);
    case 2:
        return qRed(pixel);
    default:
        return qAlpha(pixel);
    }
}

void applyToWords(QImage &image, const QImage *mask, const uchar red[256], const uchar green[256],
                  const uchar blue[256])
{
    for (int y = 0; y < image.height(); ++y) {
        // The non-const scanLine() detaches shared pixel data, so other copies of the image keep
        // their old colours.
        QRgb *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        const uchar *maskLine = mask ? mask->constScanLine(y) : nullptr;
        for (int x = 0; x < image.width(); ++x) {
            if (maskLine && maskLine[x] != 0)
                continue;
            const QRgb p = line[x];
            line[x] = qRgba(red[qRed(p)], green[qGreen(p)], blue[qBlue(p)], qAlpha(p));
        }
    }
}

// The alpha tests read straight 32-bit words.
QImage alphaWords(const QImageEx &image)
{
    // Premultiplying scales only the colours, so the alpha byte can be read from either layout
    // without a conversion.
    if (image.format() == QImage::Format_ARGB32 || image.format() == QImage::Format_ARGB32_Premultiplied)
        return image;
    return image.convertToFormat(QImage::Format_ARGB32);
}

template <typename Test>
bool anyAlpha(const QImageEx &image, Test test)
{
    if (!image.hasAlphaChannel())
        return false;
    const QImage words = alphaWords(image);
    for (int y = 0; y < words.height(); ++y) {
        const QRgb *line = reinterpret_cast<const QRgb *>(words.constScanLine(y));
        for (int x = 0; x < words.width(); ++x) {
            if (test(qAlpha(line[x])))
                return true;
        }
    }
    return false;
}

} // namespace

bool UtilFunction::applyChannelTables(QImage &image, const QImage *mask, const uchar red[256],
                                      const uchar green[256], const uchar blue[256])
{
    if (image.isNull())
        return false;
    // The mask is indexed with the image's own x and y, one byte per pixel, so it must be 8 bits
    // deep and cover the whole image. One that does not is dropped, and the tables then apply
    // everywhere.
    if (mask && (mask->depth() != 8 || mask->width() < image.width() || mask->height() < image.height()))
        mask = nullptr;

    const QImage::Format format = image.format();
    if (format == QImage::Format_Indexed8) {
        // Only the colour table is rewritten; the pixel bytes keep their indices, so pixels
        // sharing an entry change together.
        QVector<QRgb> table = image.colorTable();
        for (QRgb &entry : table)
            entry = qRgba(red[qRed(entry)], green[qGreen(entry)], blue[qBlue(entry)], qAlpha(entry));
        image.setColorTable(table);
    } else if (isRgbWordFormat(format)) {
        applyToWords(image, mask, red, green, blue);
    } else if (image.depth() >= 24) {
        // Other wide layouts store their channels in other orders; go through 32-bit
        // words so each table meets its own channel.
        QImage words = image.convertToFormat(
            image.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32);
        applyToWords(words, mask, red, green, blue);
        // Converted back so the caller keeps the format it passed in.
        image = words.convertToFormat(format);
    }
    return true;
}

QImage UtilFunction::adjustBrightness(QImage image, int delta)
{
    uchar table[256];
    // Clamping keeps the sum from wrapping in a byte: with delta 40 the value 230 becomes 255, not
    // 14. One table serves all three channels, and alpha stays as it was.
    for (int i = 0; i < 256; ++i)
        table[i] = uchar(qBound(0, i + delta, 255));
    applyChannelTables(image, nullptr, table, table, table);
    return image;
}

QImage UtilFunction::createCheckerboard(int width, int height, int depth, int cellSize, int darkGrey)
{
    // Lines are rounded up to a multiple of 4 bytes: width 10 at depth 8 needs 10 bytes and gets
    // 12. The board stores one byte per pixel, so a depth giving shorter lines is refused: width
    // 10 at depth 1 gives 4 bytes and a null image.
    const int bytesPerLine = ((width * depth + 7) / 8 + 3) & ~3;
    if (width <= 0 || height <= 0 || cellSize <= 0 || bytesPerLine < width)
        return QImage();
    uchar *buffer = static_cast<uchar *>(malloc(size_t(bytesPerLine) * size_t(height)));
    if (!buffer)
        return QImage();
    // QImage does not copy the buffer; free is registered as its cleanup and runs when the last
    // copy of the image goes, so the buffer must not be freed here.
    QImage board(buffer, width, height, bytesPerLine, QImage::Format_Grayscale8, free, buffer);
    const uchar dark = uchar(qBound(0, darkGrey, 255));
    for (int y = 0; y < height; ++y) {
        uchar *line = board.scanLine(y);
        // An odd sum of cell row and cell column is dark. With cells of 8, pixel (8, 0) gives 0 +
        // 1 and is dark, while (8, 8) gives 1 + 1 and is white.
        for (int x = 0; x < width; ++x)
            line[x] = ((y / cellSize + x / cellSize) % 2) ? dark : 255;
    }
    return board;
}

QPixmap UtilFunction::createBrushCursor(int diameter)
{
    const int d = qMax(diameter, 4);
    QPixmap pixmap(d, d);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);
    // Black under white dashes: the ring stays visible on any background.
    painter.setPen(QPen(Qt::black, 1, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    painter.drawEllipse(QRect(0, 0, d, d));
    painter.setPen(QPen(Qt::white, 1, Qt::DashLine, Qt::SquareCap, Qt::BevelJoin));
    painter.drawEllipse(QRect(0, 0, d, d));
    return pixmap;
}

QPixmap UtilFunction::createCrossBrushCursor(int diameter)
{
    // The pixmap never gets smaller than the cross needs, while the ring may shrink to 4. For
    // diameter 10 the side is 18 and the ring sits centred at offset 4.
    const int side = qMax(diameter, 18);
    const int circle = qMax(diameter, 4);
    const int c = side / 2;
    // Start of the left and upper arms. With side 18, c is 9 and e is 0, so the horizontal arms
    // cover columns 0 to 7 and 10 to 17, leaving a gap at the centre.
    const int e = (side - 16) / 2 - 1;
    QPixmap pixmap(side, side);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::black);
    painter.setPen(QPen(Qt::white, 1, Qt::SolidLine));
    painter.drawEllipse(QRect(e, c - 1, 8, 3));
    painter.drawEllipse(QRect(c + 1, c - 1, 8, 3));
    painter.drawEllipse(QRect(c - 1, e, 3, 8));
    painter.drawEllipse(QRect(c - 1, c + 1, 3, 8));

    const QRect ring((side - circle) / 2, (side - circle) / 2, circle, circle);
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(ring);
    painter.setPen(QPen(Qt::black, 1, Qt::DotLine));
    painter.drawEllipse(ring);
    return pixmap;
}

QImage UtilFunction::createGrayImage(int width, int height)
{
    QImage image(width, height, QImage::Format_Indexed8);
    // A zero or negative size, or a failed allocation, ends here with a null image.
    if (image.isNull())
        return image;
    QVector<QRgb> greys(256);
    for (int i = 0; i < 256; ++i)
        greys[i] = qRgb(i, i, i);
    image.setColorTable(greys);
    return image;
}

QImage UtilFunction::shiftFeatherMask(const QImage &mask, int dx, int dy, int width, int height,
                                      int feather)
{
    // Other formats are turned into grey values first, since the copy below reads one byte per
    // pixel.
    const QImage source = mask.format() == QImage::Format_Indexed8 ? mask : imageToGrayMask(mask);
    QImage shifted = createGrayImage(width, height);
    if (shifted.isNull())
        return QImage();
    const int w = source.width();
    const int h = source.height();
    for (int y = 0; y < height; ++y) {
        uchar *out = shifted.scanLine(y);
        const int sy = y + dy;
        if (sy < 0 || sy >= h) {
            memset(out, 0, size_t(width));
            continue;
        }
        const uchar *in = source.constScanLine(sy);
        for (int x = 0; x < width; ++x) {
            // With dx 10, output column 0 reads source column 10; with dx -5, columns 0 to 4 fall
            // outside the source and become 0, and column 5 reads column 0.
            const int sx = x + dx;
            out[x] = (sx >= 0 && sx < w) ? in[sx] : 0;
        }
    }

    QImageEx blurred(shifted);
    if (!ThBlurMoreEx(blurred, feather, false, false, false))
        return QImage();
    if (feather == 0)
        return blurred;

    // The blur spreads the edge; the threshold then moves it outward (grow) or
    // inward (shrink) before a second blur softens it again.
    for (int y = 0; y < blurred.height(); ++y) {
        uchar *line = blurred.scanLine(y);
        for (int x = 0; x < blurred.width(); ++x) {
            // Growing keeps every value above 0, so 1 becomes 255; shrinking keeps only full
            // values, so 254 becomes 0.
            if (feather > 0)
                line[x] = line[x] ? 255 : 0;
            else
                line[x] = line[x] == 255 ? 255 : 0;
        }
    }
    if (!ThBlurMoreEx(blurred, feather, false, false, false))
        return QImage();
    return blurred;
}

QImage UtilFunction::imageChannelToMask(const QImage &image, int channel)
{
    // Gives the byte position for each channel: channel 2 maps to byte 2, red, and channel 5 to
    // byte 3, alpha. The range test must stay ahead of the lookup.
    static const int kStoredByte[] = {0, 1, 2, 1, 0, 3};
    if (channel < 0 || channel > 5)
        return QImage();
    const int byte = kStoredByte[channel];
    return maskFromWords(image, [byte](QRgb p) { return storedByte(p, byte); });
}

QImage UtilFunction::imageToGrayMask(const QImage &image)
{
    return maskFromWords(image, [](QRgb p) {
        // The weights add up to 32, so white stays 255 and the result fits a byte; pure red gives
        // 255 * 11 / 32 = 87. Fully transparent pixels give 0 whatever colour they hold.
        return qAlpha(p) == 0 ? 0 : (qRed(p) * 11 + qGreen(p) * 16 + qBlue(p) * 5) / 32;
    });
}

QImage UtilFunction::imageToMaskType(const QImage &image, int maskType, int factor)
{
    if (image.isNull() || maskType < 1 || maskType > 5)
        return QImage();
    // Types 2 to 5 equal the channel numbers and pass straight through. Type 1 needs its own path,
    // because channel 1 would pick green instead of grey.
    QImage mask = maskType == 1 ? imageToGrayMask(image) : imageChannelToMask(image, maskType);
    if (mask.isNull() || factor == 0)
        return mask;
    uchar table[256];
    // With factor 100, 0 rises to 100 and 200 stops at 255; with -100, 50 ends at 0.
    for (int i = 0; i < 256; ++i)
        table[i] = uchar(qBound(0, i + factor, 255));
    for (int y = 0; y < mask.height(); ++y) {
        uchar *line = mask.scanLine(y);
        for (int x = 0; x < mask.width(); ++x)
            line[x] = table[line[x]];
    }
    return mask;
}

QImage UtilFunction::imageAlphaToMask(const QImage &image)
{
    return imageChannelToMask(image, 5);
}

bool UtilFunction::hasVisiblePixel(QImageEx image)
{
    return anyAlpha(image, [](int alpha) { return alpha != 0; });
}

bool UtilFunction::hasTransparency(QImageEx image)
{
    // One pixel with alpha 254 is enough; a format without an alpha channel answers false before
    // any pixel is read.
    return anyAlpha(image, [](int alpha) { return alpha != 255; });
}

bool UtilFunction::pngChunksFit(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    static const QByteArray kSignature("\x89PNG\r\n\x1a\n", 8);
    // peek() leaves the read position alone. A file shorter than 8 bytes cannot match and also
    // counts as no PNG.
    if (file.peek(8) != kSignature)
        return true; // not a PNG: its own reader decides
    const qint64 size = file.size();
    qint64 at = 8;
    // A chunk takes 12 bytes besides its data: length, type and checksum, 4 each. The first starts
    // at 8, after the signature; with 13 data bytes, the next starts at 8 + 12 + 13 = 33.
    while (at + 12 <= size) {
        file.seek(at);
        const QByteArray head = file.read(8);
        if (head.size() != 8)
            return false;
        const quint32 length = qFromBigEndian<quint32>(head.constData());
        // The loop condition keeps the right side from going negative, and widening the length to
        // 64 bits keeps huge claims positive. In a 100-byte file a chunk at 33 may hold at most 55
        // bytes.
        if (qint64(length) > size - at - 12)
            return false;
        if (head.mid(4, 4) == "IEND")
            return true;
        at += 12 + qint64(length);
    }
    // The chunks ran out before an IEND, as in a file that was cut short.
    return false;
}

/*
 * Reads a thumbnail header from a bounded block, then decodes the JPEG that follows it. The cheap
 * checks on format, length and claimed size come before the data is fetched, and the JPEG's own
 * size is checked before its pixels are decoded. Failures return a code and fill why if given; out
 * is assigned on success alone.
 */
#include "Thumbnail.h"

#include "io/BoundedReader.h"
#include "zopsdutil/PsdTypes.h"

#include <QBuffer>
#include <QImageReader>

namespace zopsd {

int Thumbnail::decode(BoundedReader &block, bool bgr, int maxSide, QImage &out, QString *why,
                      quint64 *largestBuffer)
{
    auto fail = [&](int code, const QString &text) {
        if (why)
            *why = text;
        return code;
    };
    // The fields must be read in this order, unused ones included, to leave the block at the JPEG
    // data. A failed read yields 0 and the reader keeps its error, so one ok() check after all
    // eight is enough.
    const quint32 format = block.u32();
    const quint32 width = block.u32();
    const quint32 height = block.u32();
    block.u32(); // bytes per row
    block.u32(); // total size
    const quint32 compressed = block.u32();
    block.u16(); // bits per pixel
    block.u16(); // planes
    if (!block.ok())
        return fail(block.status() == BoundedReader::IoFailure ? ZO_ERR_IO : ZO_ERR_DAMAGED,
                    QStringLiteral("the thumbnail header is cut short"));
    if (format != 1)
        return fail(ZO_ERR_UNSUPPORTED, QStringLiteral("the thumbnail is not JPEG"));
    // Checked before bytes() allocates, so a false length cannot ask for more than the block
    // holds.
    if (compressed > block.remaining())
        return fail(ZO_ERR_DAMAGED, QStringLiteral("the thumbnail is larger than its resource"));
    if (width > quint32(maxSide) || height > quint32(maxSide))
        return fail(ZO_ERR_LIMIT, QStringLiteral("the thumbnail is larger than %1 pixels a side").arg(maxSide));
    // The value is raised but not lowered, so one variable can collect the peak over several
    // calls.
    if (largestBuffer && compressed > *largestBuffer)
        *largestBuffer = compressed;
    QByteArray jpeg = block.bytes(compressed);
    if (!block.ok())
        return fail(block.status() == BoundedReader::IoFailure ? ZO_ERR_IO : ZO_ERR_DAMAGED,
                    QStringLiteral("the thumbnail cannot be read"));
    // The buffer works on jpeg itself, which must therefore outlive the reader.
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "jpeg");
    // The header's size may lie; the JPEG's own is what gets decoded.
    const QSize size = reader.size();
    if (!size.isValid())
        return fail(ZO_ERR_DAMAGED, QStringLiteral("the thumbnail is not a readable JPEG"));
    if (size.width() > maxSide || size.height() > maxSide)
        return fail(ZO_ERR_LIMIT, QStringLiteral("the thumbnail is larger than %1 pixels a side").arg(maxSide));
    QImage image;
    if (!reader.read(&image) || image.isNull())
        return fail(ZO_ERR_DAMAGED, QStringLiteral("the thumbnail is not a readable JPEG"));
    if (largestBuffer) {
        const quint64 decoded = quint64(image.sizeInBytes());
        if (decoded > *largestBuffer)
            *largestBuffer = decoded;
    }
    // Gives callers one pixel format even when the JPEG decodes to grey; the swap then exchanges
    // red and blue.
    image = image.convertToFormat(QImage::Format_RGB32);
    out = bgr ? image.rgbSwapped() : image;
    return ZO_OK;
}

} // namespace zopsd

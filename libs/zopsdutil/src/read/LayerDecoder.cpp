#include "LayerDecoder.h"

#include "codec/ColorConvert.h"
#include "codec/PackBits.h"
#include "codec/SampleRows.h"
#include "codec/ZipChannel.h"

#include <QVarLengthArray>

#include <cstring>
#include <vector>

namespace zopsd {

namespace {

const LayerChannel *findChannel(const LayerLayout &layout, int id)
{
    for (const LayerChannel &c : layout.channels)
        if (c.id == id)
            return &c;
    return nullptr;
}

} // namespace

int LayerDecoder::channel(const LayerChannel &c, int width, int height, bool linear, uchar *plane,
                          quint64 *largest, QString *why)
{
    auto note = [&](quint64 bytes) {
        if (bytes > *largest)
            *largest = bytes;
    };
    if (c.length < 2) {
        *why = QStringLiteral("channel %1 has no compression field").arg(c.id);
        return ZO_ERR_DAMAGED;
    }
    const quint64 rowBytes = SampleRows::rowBytes(width, m.depth);
    const quint64 rawBytes = rowBytes * quint64(height);
    const quint64 stored = c.length - 2;
    // Nothing legitimate stores more than twice the raw size plus the row counts.
    if (stored > 2 * rawBytes + quint64(height) * 4 + 1024 && stored > m.maxImageBytes) {
        *why = QStringLiteral("channel %1 is over the image limit").arg(c.id);
        return ZO_ERR_LIMIT;
    }
    // Left uninitialised: every byte is read before it is used.
    std::unique_ptr<uchar[]> data(new (std::nothrow) uchar[size_t(c.length)]);
    if (!data) {
        *why = QStringLiteral("out of memory for channel %1").arg(c.id);
        return ZO_ERR_LIMIT;
    }
    note(c.length);
    if (!m.source->readAt(c.offset, data.get(), c.length)) {
        *why = QStringLiteral("read failed in channel %1").arg(c.id);
        return ZO_ERR_IO;
    }
    const int compression = (data[0] << 8) | data[1];
    const uchar *in = data.get() + 2;
    auto damaged = [&](const QString &text) {
        *why = text;
        return int(ZO_ERR_DAMAGED);
    };
    if (compression == 0) {
        if (stored < rawBytes)
            return damaged(QStringLiteral("channel %1 holds fewer bytes than its rows").arg(c.id));
        for (int y = 0; y < height; ++y) {
            if ((y & 63) == 0 && stopped())
                return kStopped;
            SampleRows::to8(in + quint64(y) * rowBytes, plane + size_t(y) * size_t(width), width, m.depth, linear);
        }
    } else if (compression == 1) {
        const quint64 countSize = m.wide ? 4 : 2;
        const quint64 tableBytes = countSize * quint64(height);
        if (tableBytes > stored)
            return damaged(QStringLiteral("the row counts of channel %1 run past the channel").arg(c.id));
        const uchar *table = in;
        quint64 pos = tableBytes;
        const quint64 maxRow = 2 * rowBytes + 2;
        std::vector<uchar> row(size_t(rowBytes) + 1);
        for (int y = 0; y < height; ++y) {
            if ((y & 63) == 0 && stopped())
                return kStopped;
            const uchar *t = table + quint64(y) * countSize;
            const quint32 n = m.wide ? (quint32(t[0]) << 24 | quint32(t[1]) << 16 | quint32(t[2]) << 8 | t[3])
                                     : (quint32(t[0]) << 8 | t[1]);
            if (n > maxRow || n > stored - pos)
                return damaged(QStringLiteral("the row counts of channel %1 run past the channel").arg(c.id));
            if (!PackBits::decode(in + pos, n, row.data(), size_t(rowBytes)))
                return damaged(QStringLiteral("a packed row of channel %1 does not fill the layer's width").arg(c.id));
            pos += n;
            SampleRows::to8(row.data(), plane + size_t(y) * size_t(width), width, m.depth, linear);
        }
    } else if (compression == 2 || compression == 3) {
        std::unique_ptr<uchar[]> raw(new (std::nothrow) uchar[size_t(rawBytes) + 1]);
        if (!raw) {
            *why = QStringLiteral("out of memory for channel %1").arg(c.id);
            return ZO_ERR_LIMIT;
        }
        note(rawBytes);
        const ZipChannel::Result rc = ZipChannel::inflateExact(in, size_t(stored), raw.get(), size_t(rawBytes));
        if (rc != ZipChannel::Ok)
            return damaged(rc == ZipChannel::TooLong
                               ? QStringLiteral("channel %1 expands past its rows").arg(c.id)
                               : QStringLiteral("the compressed data of channel %1 is damaged").arg(c.id));
        if (compression == 3 && (m.depth == 1 || !ZipChannel::unpredict(raw.get(), size_t(rawBytes), width, height, m.depth)))
            return damaged(QStringLiteral("the predicted data of channel %1 is damaged").arg(c.id));
        for (int y = 0; y < height; ++y) {
            if ((y & 63) == 0 && stopped())
                return kStopped;
            SampleRows::to8(raw.get() + quint64(y) * rowBytes, plane + size_t(y) * size_t(width), width, m.depth, linear);
        }
    } else {
        return damaged(QStringLiteral("channel %1 has unknown compression %2").arg(c.id).arg(compression));
    }
    return ZO_OK;
}

void LayerDecoder::decode(const PSDLayerRecord &record, const LayerLayout &layout, LayerDecodeResult &out)
{
    auto finish = [&](int code, const QString &text) {
        if (code == kStopped) {
            out.stopped = true;
            out.image.reset();
            out.mask.reset();
            return;
        }
        out.code = code;
        out.text = text;
    };
    quint64 counted = 0;
    auto countChannel = [&](const LayerChannel &c) {
        count(c.length);
        counted += c.length;
    };
    const QRect bounds = QRect(record.left, record.top, int(qint64(record.right) - record.left),
                               int(qint64(record.bottom) - record.top));
    const qint64 w = qint64(record.right) - record.left;
    const qint64 h = qint64(record.bottom) - record.top;
    const int nc = colourPlanesOf(m.fileColorMode);
    QString why;

    // Pixels: groups and end markers have none to show.
    if (w > 0 && h > 0 && !record.isGroup() && record.sectionDivider != 3) {
        if (quint64(w) * quint64(h) * 4 > m.maxImageBytes) {
            finish(ZO_ERR_LIMIT, QStringLiteral("layer \"%1\" of %2 x %3 pixels is over the image limit")
                                     .arg(record.name).arg(w).arg(h));
        } else {
            const int width = int(w);
            const int height = int(h);
            const size_t planeSize = size_t(width) * size_t(height);
            // Uninitialised: every plane is decoded or filled below.
            const size_t planesSize = planeSize * size_t(nc + 1);
            std::unique_ptr<uchar[]> planeMemory(new (std::nothrow) uchar[planesSize]);
            uchar *const planesData = planeMemory.get();
            int code = ZO_OK;
            if (!planesData) {
                code = ZO_ERR_LIMIT;
                why = QStringLiteral("out of memory for layer \"%1\"").arg(record.name);
            }
            // Channels the record lacks: no colour (CMYK: no ink) and opaque.
            for (int p = -1; p < nc && code == ZO_OK; ++p)
                if (!findChannel(layout, p))
                    std::memset(planesData + planeSize * size_t(p < 0 ? nc : p),
                                (p < 0 || m.fileColorMode == ZO_MODE_CMYK) ? 255 : 0, planeSize);
            out.largestBuffer = qMax<quint64>(out.largestBuffer, planesSize);
            for (int p = -1; p < nc && code == ZO_OK; ++p) {
                const LayerChannel *c = findChannel(layout, p);
                if (!c)
                    continue;
                uchar *plane = planesData + planeSize * size_t(p < 0 ? nc : p);
                const bool linear = m.depth == 32 && p >= 0
                                    && (m.fileColorMode == ZO_MODE_RGB || m.fileColorMode == ZO_MODE_GRAYSCALE);
                code = channel(*c, width, height, linear, plane, &out.largestBuffer, &why);
                countChannel(*c);
            }
            if (code == ZO_OK) {
                QImage image(width, height, QImage::Format_ARGB32);
                if (image.isNull()) {
                    code = ZO_ERR_LIMIT;
                    why = QStringLiteral("out of memory for layer \"%1\"").arg(record.name);
                } else {
                    std::unique_ptr<ColorConvert> convert;
                    if (nc == 4)
                        convert.reset(new ColorConvert(ColorConvert::Cmyk, m.cmykProfile));
                    else if (m.fileColorMode == ZO_MODE_LAB)
                        convert.reset(new ColorConvert(ColorConvert::Lab, QByteArray()));
                    QVarLengthArray<uchar, 16384> interleaved(convert ? width * nc : 1);
                    const uchar *alpha = planesData + planeSize * size_t(nc);
                    for (int y = 0; y < height; ++y) {
                        auto *dst = reinterpret_cast<QRgb *>(image.scanLine(y));
                        const size_t row = size_t(y) * size_t(width);
                        if (convert) {
                            for (int p = 0; p < nc; ++p) {
                                const uchar *src = planesData + planeSize * size_t(p) + row;
                                for (int x = 0; x < width; ++x)
                                    interleaved[x * nc + p] = src[x];
                            }
                            convert->convertRow(interleaved.constData(), dst, width);
                            for (int x = 0; x < width; ++x)
                                dst[x] = (dst[x] & 0x00ffffffu) | (QRgb(alpha[row + size_t(x)]) << 24);
                        } else if (nc == 3) {
                            const uchar *r = planesData + row;
                            const uchar *g = r + planeSize;
                            const uchar *b = g + planeSize;
                            for (int x = 0; x < width; ++x)
                                dst[x] = qRgba(r[x], g[x], b[x], alpha[row + size_t(x)]);
                        } else {
                            const uchar *v = planesData + row;
                            for (int x = 0; x < width; ++x)
                                dst[x] = qRgba(v[x], v[x], v[x], alpha[row + size_t(x)]);
                        }
                    }
                    // Placed before wrapping: setting it on a shared image would copy the pixels.
                    image.setOffset(bounds.topLeft());
                    out.image.reset(new QImageEx(std::move(image)));
                    out.image->setCmyk(nc == 4);
                }
            }
            if (code != ZO_OK) {
                finish(code, why);
                if (code == kStopped)
                    return;
            }
        }
    }

    // The pixel mask: the "real" mask with its own rectangle when present,
    // else the user mask.
    const LayerChannel *maskChannel = nullptr;
    QRect maskRect;
    if (layout.hasRealMask && (maskChannel = findChannel(layout, -3)))
        maskRect = layout.realMaskRect;
    else if (layout.hasUserMask && (maskChannel = findChannel(layout, -2)))
        maskRect = layout.userMaskRect;
    if (maskChannel && !stopped()) {
        if (quint64(maskRect.width()) * quint64(maskRect.height()) > m.maxImageBytes) {
            if (out.code == ZO_OK)
                finish(ZO_ERR_LIMIT, QStringLiteral("the mask of layer \"%1\" is over the image limit").arg(record.name));
        } else {
            QImage mask(maskRect.size(), QImage::Format_Grayscale8);
            std::vector<uchar> plane;
            int code = mask.isNull() ? int(ZO_ERR_LIMIT) : int(ZO_OK);
            if (code == ZO_OK) {
                try {
                    plane.resize(size_t(maskRect.width()) * size_t(maskRect.height()));
                } catch (const std::bad_alloc &) {
                    code = ZO_ERR_LIMIT;
                }
            }
            if (code == ZO_OK)
                code = channel(*maskChannel, maskRect.width(), maskRect.height(), false, plane.data(),
                               &out.largestBuffer, &why);
            countChannel(*maskChannel);
            if (code == kStopped) {
                finish(code, why);
                return;
            }
            if (code == ZO_OK) {
                for (int y = 0; y < mask.height(); ++y)
                    std::memcpy(mask.scanLine(y), plane.data() + size_t(y) * size_t(mask.width()), size_t(mask.width()));
                mask.setOffset(maskRect.topLeft());
                out.mask.reset(new QImageEx(std::move(mask)));
            } else if (out.code == ZO_OK) {
                finish(code, why.isEmpty() ? QStringLiteral("out of memory for a mask") : why);
            }
        }
    }
    // Channels not decoded still count, so progress reaches its total.
    quint64 all = 0;
    for (const LayerChannel &c : layout.channels)
        all += c.length;
    if (all > counted)
        count(all - counted);
}

} // namespace zopsd

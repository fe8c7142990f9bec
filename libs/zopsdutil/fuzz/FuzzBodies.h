/*
 * Turns one block of arbitrary bytes into a run of the PSD library and aborts as soon as a rule
 * does not hold. The two parser bodies read the same bytes with two fresh parsers and compare
 * hashes of what came out, so results that depend on leftover state show up as a mismatch. The
 * codec bodies decode into buffers with guard bytes behind them, and the descriptor and engine
 * data bodies feed what was read back through the writers. The last body uses the bytes as a list
 * of choices, saves a document built from them and compares the reopened records with its own
 * notes. A body returns 0 whether or not its input was well formed, because rejecting bad input is
 * a valid outcome.
 */
#pragma once

// What each fuzz harness does with one input. Shared by the libFuzzer harnesses
// and by the test that replays the corpus and the regressions as ordinary
// tests, so a saved crash keeps being checked in every build.

#include "codec/PackBits.h"
#include "codec/ZipChannel.h"
#include "read/DescriptorReader.h"
#include "read/EngineDataParser.h"
#include "write/DescriptorWriter.h"
#include "write/EngineDataWriter.h"
#include "zopsdutil/zopsdutil.h"

#include "qimageex/QImageEx.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace zopsdfuzz {

// A broken invariant is a crash, so the fuzzer saves the input.
inline void check(bool condition)
{
    // Unlike assert, this stays active when NDEBUG is defined, so optimised builds enforce the
    // same rules.
    if (!condition)
        std::abort();
}

// Folds what the getters return into one SHA-1, so two passes can be compared without keeping
// their images. Limits must be set on the parser beforehand, since the thumbnail check reads them
// back.
inline QByteArray dumpHash(CZoPsdParser &parser, bool opened)
{
    QCryptographicHash hash(QCryptographicHash::Sha1);
    hash.addData(QByteArray::number(opened));
    hash.addData(QByteArray::number(parser.errorCode));
    // After a failed open only the flag and the error code are hashed, and no getter is called.
    if (!opened)
        return hash.result();
    const ZO_PsdHeader *h = parser.getPsdHeader();
    check(h != nullptr);
    check(h->width > 0 && h->height > 0 && h->channels > 0);
    hash.addData(QByteArray::number(h->width) + ' ' + QByteArray::number(h->height) + ' '
                 + QByteArray::number(h->colorMode) + ' ' + QByteArray::number(h->depth));
    const QPointF res = parser.getResolution();
    // Holds for files without a usable resolution too: the getter must never hand out zero or a
    // negative value, which callers could divide by.
    check(res.x() >= 1.0 && res.y() >= 1.0);
    hash.addData(QByteArray::number(res.x()) + ' ' + QByteArray::number(res.y()));
    hash.addData(parser.getIccProfile());
    for (const ZO_GuideInfo &g : parser.getGuideLineInfo())
        hash.addData(QByteArray::number(g.direction) + ':' + QByteArray::number(g.position));
    const ZO_SliceData slices = parser.getSliceData();
    hash.addData(QByteArray::number(slices.version) + ' ' + QByteArray::number(slices.slices.size()));
    hash.addData(QByteArray::number(parser.hasRealMergedData()));

    QImageEx thumb;
    const bool hasThumb = parser.readThumbnail(thumb);
    // The return value and the image must agree: true with a null image, or false with a filled
    // one, is a failure.
    check(hasThumb != thumb.isNull());
    if (hasThumb) {
        check(thumb.width() <= parser.readLimits().maxThumbnailSide);
        // The hash covers the whole pixel buffer, including any padding at the row ends, so bytes
        // left uninitialised there would make the two passes differ.
        hash.addData(reinterpret_cast<const char *>(thumb.constBits()), int(thumb.sizeInBytes()));
    }
    QImageEx composite;
    const bool hasComposite = parser.readCompositImage(composite);
    check(hasComposite != composite.isNull());
    if (hasComposite) {
        check(composite.size() == parser.getPsdSize());
        hash.addData(reinterpret_cast<const char *>(composite.constBits()), int(composite.sizeInBytes()));
    }
    // Hashed a second time because reading the thumbnail or the composite may have changed the
    // code since the open.
    hash.addData(QByteArray::number(parser.errorCode));
    return hash.result();
}

// Keeps one input from using up the fuzzer's memory or time: 64ull << 20 is 67108864 bytes, for a
// single image and for the total alike. Call it before opening, so that the limits already apply
// while the file is parsed.
inline void lowerLimits(CZoPsdParser &parser)
{
    ZO_ReadLimits limits;
    limits.maxImageBytes = 64ull << 20;
    limits.maxTotalBytes = 64ull << 20;
    limits.maxThumbnailSide = 1024;
    parser.setReadLimits(limits);
}

// openPsdData, every getter, readThumbnail, readCompositImage; reading the same
// bytes twice must give the same result.
inline int psdOpen(const uint8_t *data, size_t size)
{
    // Wraps the input without copying it, so data must outlive every parser below; the bytes are
    // not null-terminated either.
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), int(size));
    QByteArray first;
    for (int pass = 0; pass < 2; ++pass) {
        // A new parser for each pass, so nothing cached by the first can hide a difference in the
        // second.
        CZoPsdParser parser;
        lowerLimits(parser);
        const bool opened = parser.openPsdData(bytes);
        // Works in both directions: a failed open must set an error code, and a successful one
        // must leave none.
        check(opened == (parser.errorCode == ZO_OK));
        const QByteArray hash = dumpHash(parser, opened);
        if (pass == 0)
            first = hash;
        else
            check(hash == first);
        // A single buffer may reach twice the image limit, 134217728 bytes, but no more. The
        // statistics are read before the parser is closed.
        check(parser.readStats().largestBuffer <= (64ull << 20) * 2);
        parser.closePsd();
        // The second call is deliberate: closing a parser that is already closed must do no harm.
        parser.closePsd();
    }
    return 0;
}

// The layer section: structure, every key's image and mask and program
// record, decoded inline (deterministic); the same bytes twice give the same
// hash; every image matches its record's edges; percent ends at 100.
inline QByteArray layerHash(CZoPsdParser &parser)
{
    QCryptographicHash hash(QCryptographicHash::Sha1);
    parser.hasTextLayer();
    const QList<PSDLayerRecord *> records = parser.getLayerInfo();
    parser.getGroupInfo();
    parser.startReadData(true);
    // Checked directly after the call, so the reading has to be finished by the time startReadData
    // returns.
    check(parser.getReadedPercent() == 100);
    for (PSDLayerRecord *r : records) {
        check(r->layerData() != nullptr);
        check(r->isGroup() == (r->groupData() != nullptr));
        // Keys count from 1 and 0 means top level, so with 5 records the valid parents are 0 to 5.
        check(r->parentKey >= 0 && r->parentKey <= records.size());
        hash.addData(r->name.toUtf8() + r->blendModeKey + QByteArray::number(r->parentKey) + ' '
                     + QByteArray::number(r->sectionDivider));
        if (QImageEx *image = parser.getLayerImage(r->layerKey)) {
            // Widened to 64 bits before subtracting: with right at 2147483647 and left at -1 the
            // width is 2147483648, which overflows a 32-bit int.
            check(image->width() == qint64(r->right) - r->left && image->height() == qint64(r->bottom) - r->top);
            check(image->offset() == QPoint(r->left, r->top));
            hash.addData(reinterpret_cast<const char *>(image->constBits()), int(image->sizeInBytes()));
        }
        QRect rect;
        quint8 density = 0;
        // Starts at an impossible value, so the check below also proves that the call filled it
        // in.
        double feather = -1;
        QImageEx *mask = parser.getLayerMaskImage(r->layerKey, rect, density, feather);
        if (mask) {
            check(parser.hasPixelMask(r->layerKey));
            check(mask->format() == QImage::Format_Grayscale8 && mask->size() == rect.size());
            check(feather >= 0);
            hash.addData(reinterpret_cast<const char *>(mask->constBits()), int(mask->sizeInBytes()));
        }
    }
    if (parser.compositeImage) {
        check(parser.compositeImage->size() == parser.getPsdSize());
        hash.addData(reinterpret_cast<const char *>(parser.compositeImage->constBits()),
                     int(parser.compositeImage->sizeInBytes()));
    }
    // Patterns come with the pixels; their temporary files go at once.
    const QList<ZO_Pattern> patterns = parser.getPatterns();
    for (const ZO_Pattern &p : patterns) {
        check(!p.image.isNull());
        hash.addData(reinterpret_cast<const char *>(p.image.constBits()), int(p.image.sizeInBytes()));
    }
    const QStringList files = parser.getTmpPatternFiles();
    // Some patterns may have no temporary file, but none may have more than one on average; the
    // files are removed here so that long runs do not fill the disk.
    check(files.size() <= patterns.size());
    for (const QString &f : files)
        QFile::remove(f);
    hash.addData(QByteArray::number(parser.errorCode));
    return hash.result();
}

// Same two-pass scheme as psdOpen, but for the layer section. Input that does not open ends the
// run at once, since psdOpen already covers failed opens.
inline int psdLayers(const uint8_t *data, size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), int(size));
    QByteArray first;
    for (int pass = 0; pass < 2; ++pass) {
        CZoPsdParser parser;
        lowerLimits(parser);
        // Set before opening, so that decoding runs without worker threads and its order cannot
        // vary between passes.
        parser.setDecodeThreads(0);
        if (!parser.openPsdData(bytes))
            return 0;
        const QByteArray hash = layerHash(parser);
        if (pass == 0)
            first = hash;
        else
            check(hash == first);
        check(parser.readStats().largestBuffer <= (64ull << 20) * 2);
        parser.closePsd();
    }
    return 0;
}

// Decoding never writes past the row; whatever decodes also survives
// encode-then-decode unchanged (the differential half).
inline int packBits(const uint8_t *data, size_t size)
{
    if (size < 2)
        return 0;
    // The first two bytes give a row length of 0 to 4096: 0x1002 is 4098, which leaves 1.
    const size_t rowLength = (size_t(data[0]) << 8 | data[1]) % 4097;
    const uint8_t *packed = data + 2;
    const size_t packedLength = size - 2;
    // Sixteen guard bytes follow the row. With a row length of 3, bytes 3 to 18 must still be 0xa5
    // after decoding, whether it succeeded or not.
    std::vector<uint8_t> row(rowLength + 16, 0xa5);
    const bool ok = zopsd::PackBits::decode(packed, packedLength, row.data(), rowLength);
    for (size_t i = rowLength; i < row.size(); ++i)
        check(row[i] == 0xa5);
    // The packed bytes now serve as plain data, so the encoder gets arbitrary input even when they
    // were not valid PackBits.
    const QByteArray encoded = zopsd::PackBits::encode(packed, packedLength);
    check(size_t(encoded.size()) <= zopsd::PackBits::maxEncodedSize(packedLength));
    // The extra byte keeps the vector from being empty, so data() can be passed on even when there
    // is nothing to decode.
    std::vector<uint8_t> back(packedLength + 1);
    check(zopsd::PackBits::decode(reinterpret_cast<const uchar *>(encoded.constData()), size_t(encoded.size()),
                                  back.data(), packedLength));
    check(packedLength == 0 || std::memcmp(back.data(), packed, packedLength) == 0);
    // Only a successful decode is taken further, as a failed one may have filled just part of the
    // row.
    if (ok && rowLength > 0) {
        const QByteArray again = zopsd::PackBits::encode(row.data(), rowLength);
        std::vector<uint8_t> third(rowLength);
        check(zopsd::PackBits::decode(reinterpret_cast<const uchar *>(again.constData()), size_t(again.size()),
                                      third.data(), rowLength));
        check(std::memcmp(third.data(), row.data(), rowLength) == 0);
    }
    return 0;
}

// Header: expected size (3 bytes, at most 1 MiB), depth selector, width (2 bytes);
// the rest is the zlib data.
inline int zipChannel(const uint8_t *data, size_t size)
{
    if (size < 6)
        return 0;
    // The remainder by 1048577 allows 0 up to exactly 1 MiB.
    const size_t expected = ((size_t(data[0]) << 16) | (size_t(data[1]) << 8) | data[2]) % ((1u << 20) + 1);
    static const int depths[] = {8, 16, 32, 8};
    // The two low bits pick the depth, with 8 listed twice so that every value maps to something;
    // the next bit separately turns prediction on.
    const int depth = depths[data[3] & 3];
    const bool predict = data[3] & 4;
    const int width = (int(data[4]) << 8 | data[5]) + 1;
    std::vector<uint8_t> out(expected + 16, 0x5a);
    const zopsd::ZipChannel::Result rc = zopsd::ZipChannel::inflateExact(data + 6, size - 6, out.data(), expected);
    for (size_t i = expected; i < out.size(); ++i)
        check(out[i] == 0x5a);
    if (rc == zopsd::ZipChannel::Ok && predict) {
        const size_t rowBytes = size_t(width) * size_t(depth / 8);
        // Rounds down: 100 bytes at width 10 and depth 16 make 5 rows of 20 bytes, and 110 bytes
        // also make 5. Fewer bytes than one row gives 0, and unpredict is then skipped.
        const int rows = int(expected / rowBytes);
        if (rows > 0)
            check(zopsd::ZipChannel::unpredict(out.data(), expected, width, rows, depth));
        for (size_t i = expected; i < out.size(); ++i)
            check(out[i] == 0x5a);
    }
    return 0;
}

// A versioned descriptor: read within the depth limit; what reads is written
// back, and the writing reads again.
inline int descriptor(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), int(size));
    QVariantMap map;
    QString why;
    if (!zopsd::DescriptorReader::fromBytes(bytes, &map, &why)) {
        // A failed read must leave the map empty and say why, so callers never see half a
        // descriptor.
        check(map.isEmpty() && !why.isEmpty());
        return 0;
    }
    const QByteArray written = zopsd::DescriptorWriter::versioned(map);
    QVariantMap again;
    zopsd::DescriptorReader::fromBytes(written, &again, &why);
    (void)zoDescriptorValue(map, QStringLiteral("null/slices/0/slice/origin/value"));
    return 0;
}

// Engine data: parsed within its limits; what parses is written, and writing
// what that parses gives the same text again (the writer's form is stable).
inline int engineData(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), int(size));
    QVariantMap tree;
    QString why;
    if (!zopsd::EngineDataParser::parse(bytes, &tree, &why)) {
        check(tree.isEmpty() && !why.isEmpty());
        return 0;
    }
    const QByteArray written = zopsd::EngineDataWriter::write(tree);
    QVariantMap again;
    check(zopsd::EngineDataParser::parse(written, &again, &why));
    // Compares the two texts instead of the trees, so the first writing may normalise values but
    // the second must change nothing.
    check(zopsd::EngineDataWriter::write(again) == written);
    return 0;
}

// Reads a small document from the input's bytes, each taken in turn (zero
// once they run out).
class Recipe
{
public:
    Recipe(const uint8_t *data, size_t size) : m_data(data), m_size(size) {}
    // Uses one byte per call, so the result never exceeds 255 however large below is. below must
    // be positive, since a remainder by zero is undefined.
    int next(int below) { return m_pos < m_size ? int(m_data[m_pos++] % unsigned(below)) : 0; }
    bool more() const { return m_pos < m_size; }
    QString text(int most)
    {
        static const char16_t pool[] = u"aZ (x)\\\r\n\u00e9\u4e2d-_";
        QString out;
        const int n = next(most + 1);
        // The pool's last element is the string's terminating null; subtracting 1 from the count
        // keeps it from being picked. The rest includes line breaks, brackets, a backslash and
        // non-ASCII characters.
        for (int i = 0; i < n; ++i)
            out.append(QChar(pool[next(int(sizeof pool / sizeof pool[0]) - 1)]));
        return out;
    }

private:
    const uint8_t *m_data;
    size_t m_size;
    size_t m_pos = 0;
};

// A document made from the input (layers, groups, masks, text, effects and
// adjustments) through the writer and the reader: what is read is what was
// written.
inline int roundTrip(const uint8_t *data, size_t size)
{
    static const int adjustments[] = {psd_layer_type_solid_color, psd_layer_type_brightness_contrast,
                                      psd_layer_type_levels,      psd_layer_type_curves,
                                      psd_layer_type_exposure,    psd_layer_type_vibrance,
                                      psd_layer_type_hue_saturation, psd_layer_type_color_balance,
                                      psd_layer_type_black_white, psd_layer_type_invert,
                                      psd_layer_type_posterize,   psd_layer_type_threshold,
                                      psd_layer_type_selective_color};
    static const char *const blends[] = {"norm", "mul ", "scrn", "over", "diff", "lum "};
    // Kept for the life of the process, so each input overwrites the same file instead of creating
    // a new directory.
    static QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("roundtrip.psd"));
    Recipe recipe(data, size);
    const int width = 1 + recipe.next(24);
    const int height = 1 + recipe.next(24);

    // What the reader is expected to return for one record. The defaults stand for settings that
    // were not made, so a pixel layer expects type 0, no shadow and a null mask.
    struct Written
    {
        QString name;
        int kind; // 0 pixels, 1 group, 2 end marker, 3 adjustment, 4 text
        int type = 0;
        quint8 opacity = 255;
        bool visible = true;
        QByteArray blend;
        QRect mask;
        int posterize = 0;
        bool shadow = false;
        double shadowAngle = 0;
        QString text;
    };
    QList<Written> written; // top-down
    {
        // Lives in its own block, so the writer is destroyed before the file is opened for
        // reading.
        CZoPsdSaver saver;
        check(saver.newPsd(width, height, 4, 8, 3));
        int open = 0;
        for (int i = 0; i < 12 && recipe.more(); ++i) {
            Written w;
            w.kind = recipe.next(5);
            // An end marker with no open group would be unbalanced, so it becomes a pixel layer.
            if (w.kind == 2 && open == 0)
                w.kind = 0;
            w.name = recipe.text(6);
            PSDLayerRecord *r = nullptr;
            if (w.kind == 1) {
                r = saver.addGroupLayer(w.name);
                ++open;
            } else if (w.kind == 2) {
                r = saver.addGroupDeliverLayer();
                w.name = r->name;
                --open;
            } else if (w.kind == 3) {
                w.type = adjustments[recipe.next(int(sizeof adjustments / sizeof adjustments[0]))];
                r = saver.addEffectLayer(w.name, psd_layer_type(w.type));
                ZO_AdjustmentData *a = r->createAdjustmentData();
                // Set on every adjustment, giving 2 to 201, but compared only when the type is
                // posterize.
                a->posterizeLevels = 2 + recipe.next(200);
                a->brightness = qint16(recipe.next(100) - 50);
                w.posterize = a->posterizeLevels;
            } else {
                // Zero is allowed for either side, so empty layers are written as well.
                const int lw = recipe.next(width + 1);
                const int lh = recipe.next(height + 1);
                QImage pixels(lw, lh, QImage::Format_ARGB32);
                pixels.fill(qRgba(recipe.next(256), recipe.next(256), recipe.next(256), recipe.next(256)));
                r = saver.addImageLayer(w.name, QPoint(recipe.next(width) - width / 2, recipe.next(height)),
                                        QImageEx(pixels));
                if (w.kind == 4) {
                    r->isTextLayer = true;
                    r->textInfo.text = recipe.text(12);
                    w.text = r->textInfo.text;
                    // Text is expected back with carriage returns as line breaks and one trailing
                    // break dropped: "a\n" becomes "a", while "a\n\n" becomes "a\r".
                    w.text.replace(QLatin1Char('\n'), QLatin1Char('\r'));
                    if (w.text.endsWith(QLatin1Char('\r')))
                        w.text.chop(1);
                }
            }
            check(r != nullptr);
            if (w.kind != 2) {
                r->opacity = w.opacity = quint8(recipe.next(256));
                r->visible = w.visible = recipe.next(2) == 0;
                if (w.kind != 1)
                    r->blendModeKey = blends[recipe.next(6)];
            }
            // Taken from the record, not from the choice above, so groups and end markers expect
            // whatever mode the writer gave them.
            w.blend = r->blendModeKey;
            // True for about one byte in three, and also once the input has run out, because next
            // then returns 0. The same goes for the mask below.
            if (w.kind != 2 && recipe.next(3) == 0) {
                r->addLayerStyle();
                psd_layer_effects_drop_shadow shadow;
                shadow.useGlobalLight = false;
                // A byte stops at 255, so the angle runs from -180 to 75.
                shadow.angle = w.shadowAngle = recipe.next(360) - 180;
                w.shadow = true;
                r->layerStyle()->dropShadows.append(shadow);
            }
            if (w.kind != 2 && recipe.next(4) == 0) {
                QImage mask(1 + recipe.next(8), 1 + recipe.next(8), QImage::Format_Grayscale8);
                mask.fill(recipe.next(256));
                const QRect rect(recipe.next(8), recipe.next(8), mask.width(), mask.height());
                // The expected rectangle is the one the writer stored, and it stays null if the
                // mask was refused.
                if (saver.addImageLayerMask(r, QImageEx(mask), QRectF(rect)))
                    w.mask = r->maskRect;
            }
            written.append(w);
        }
        // Gives each group still open its end marker and notes it too, so the record counts match.
        // A group holding one pixel layer ends up as three records.
        for (; open > 0; --open) {
            Written w;
            w.kind = 2;
            const PSDLayerRecord *end = saver.addGroupDeliverLayer();
            w.name = end->name;
            w.blend = end->blendModeKey;
            written.append(w);
        }
        QImage composite(width, height, QImage::Format_ARGB32);
        composite.fill(qRgba(1, 2, 3, 255));
        saver.addCompositeLayer(QImageEx(composite));
        check(saver.save(path) == 1);
    }

    CZoPsdParser parser;
    parser.setDecodeThreads(0);
    check(parser.openPsd(path));
    const QList<PSDLayerRecord *> records = parser.getLayerInfo();
    check(records.size() == written.size());
    for (int i = 0; i < records.size(); ++i) {
        // Records come bottom-up while the notes run top-down, so with three records the first
        // note belongs to records[2].
        const PSDLayerRecord &r = *records[records.size() - 1 - i];
        const Written &w = written[i];
        check(r.name == w.name);
        check(r.isGroup() == (w.kind == 1));
        check((r.sectionDivider == 3) == (w.kind == 2));
        check(r.blendModeKey == w.blend);
        // End markers were given no opacity, visibility, effects or mask above, so there is
        // nothing further to compare.
        if (w.kind == 2)
            continue;
        check(r.opacity == w.opacity);
        check((r.visible != 0) == w.visible);
        check(r.layerType == w.type);
        check(r.isTextLayer == (w.kind == 4));
        if (w.kind == 4)
            check(r.textInfo.text == w.text);
        if (w.type == psd_layer_type_posterize)
            check(r.adjustment() && r.adjustment()->posterizeLevels == w.posterize);
        check((r.layerStyle() != nullptr) == w.shadow);
        if (r.layerStyle())
            check(r.layerStyle()->dropShadows.size() == 1 && r.layerStyle()->dropShadows[0].angle == w.shadowAngle);
        // A layer without a mask may come back with any empty rectangle, not just a null one.
        check(r.maskRect == w.mask || (w.mask.isNull() && r.maskRect.isEmpty()));
    }
    return 0;
}

} // namespace zopsdfuzz

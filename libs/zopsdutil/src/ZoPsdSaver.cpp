/*
 * Builds a layered Photoshop document in memory and writes it as PSD or PSB. newPsd() must succeed
 * first; the add and set methods then fill one shared SaverState, compressing layer pixels as they
 * arrive, so large images are not held uncompressed until the end. setCompositeData() turns the
 * flattened picture into image data and a thumbnail and closes the layer list. save() lays out
 * resources and layer records in buffers, because their lengths precede them in the file, and then
 * streams everything through a QSaveFile. The records handed to callers stay owned by the state
 * and are read again in save().
 */
#include "zopsdutil/ZoPsdSaver.h"

#include "write/AdjustmentWriter.h"
#include "write/CmykEncoder.h"
#include "write/EffectsWriter.h"
#include "write/FileSink.h"
#include "write/PackedChannel.h"
#include "write/PatternWriter.h"
#include "write/SaverState.h"
#include "write/TextLayerWriter.h"

#include "qimageex/QImageEx.h"

#include <QBuffer>
#include <QFileInfo>
#include <QPainter>
#include <QSaveFile>

#include <cmath>
#include <vector>

using zopsd::ByteWriter;
using zopsd::PackedChannel;
using zopsd::SaverLayer;

namespace {

// Limit for the large PSB form, checked in newPsd(). The smaller PSD limit below is checked only
// in save(), because the file suffix that selects the form is not known earlier.
constexpr int kSaverMaxSide = 300000;
constexpr int kPsdSide = 30000;

// Splits straight-alpha ARGB pixels into packed planes: colour (RGB, or CMYK
// through the encoder) and, when wanted, alpha.
std::vector<PackedChannel> packPixels(const QImage &argb, int colorMode, const QByteArray &icc, bool alpha)
{
    // The pixels are read as QRgb, so the image must already be in Format_ARGB32, as both callers
    // ensure.
    std::vector<PackedChannel> out;
    const int w = argb.width();
    const int h = argb.height();
    const int nc = colorMode == ZO_MODE_CMYK ? 4 : 3;
    const size_t planeSize = size_t(w) * size_t(h);
    // Room for alpha is reserved even when it is not wanted, so the row loop can fill it without a
    // test. The planes lie one after another, with alpha last.
    std::vector<uchar> planes(planeSize * size_t(nc + 1));
    std::unique_ptr<zopsd::CmykEncoder> cmyk;
    if (nc == 4)
        cmyk.reset(new zopsd::CmykEncoder(icc));
    for (int y = 0; y < h; ++y) {
        const auto *src = reinterpret_cast<const QRgb *>(argb.constScanLine(y));
        const size_t row = size_t(y) * size_t(w);
        uchar *p0 = planes.data() + row;
        uchar *p1 = p0 + planeSize;
        uchar *p2 = p1 + planeSize;
        // Only the CMYK encoder uses p3. For RGB it points to the same row as pa, because alpha is
        // then plane 3.
        uchar *p3 = p2 + planeSize;
        uchar *pa = planes.data() + planeSize * size_t(nc) + row;
        if (cmyk) {
            cmyk->encodeRow(src, w, p0, p1, p2, p3);
        } else {
            for (int x = 0; x < w; ++x) {
                p0[x] = uchar(qRed(src[x]));
                p1[x] = uchar(qGreen(src[x]));
                p2[x] = uchar(qBlue(src[x]));
            }
        }
        for (int x = 0; x < w; ++x)
            pa[x] = uchar(qAlpha(src[x]));
    }
    // Alpha comes first, with id -1, followed by the colours numbered from 0. setCompositeData()
    // relies on this position when it moves alpha to the end.
    if (alpha)
        out.push_back(PackedChannel::pack(-1, planes.data() + planeSize * size_t(nc), w, h, w));
    for (int p = 0; p < nc; ++p)
        out.push_back(PackedChannel::pack(qint16(p), planes.data() + planeSize * size_t(p), w, h, w));
    return out;
}

// Gives layers without pixels the same channel list as image layers: alpha first, then one entry
// per colour plane.
std::vector<PackedChannel> emptyChannels(int nc)
{
    std::vector<PackedChannel> out;
    out.push_back(PackedChannel::empty(-1));
    for (int p = 0; p < nc; ++p)
        out.push_back(PackedChannel::empty(qint16(p)));
    return out;
}

// Makes the byte name for the layer record. It stops at 255 because a Pascal string keeps its
// length in one byte. UTF-16 units above 255 become '?', so a character stored as a surrogate pair
// gives two. The full name is kept separately in the "luni" block.
QByteArray latinName(const QString &name)
{
    QByteArray out;
    for (QChar c : name) {
        if (out.size() >= 255)
            break;
        out.append(c.unicode() < 256 ? char(c.unicode()) : '?');
    }
    return out;
}

// Cuts or pads with spaces to exactly four bytes, since the fields it fills have a fixed width and
// a shorter key would shift all that follows.
QByteArray fourChars(const QByteArray &key)
{
    QByteArray k = key.left(4);
    while (k.size() < 4)
        k.append(' ');
    return k;
}

// The stored size is that of the data alone; the padding byte is not counted. Five bytes of data
// give a size of 5 and occupy six. infoBlock() does the opposite.
void resourceBlock(ByteWriter &w, int id, const QByteArray &data)
{
    w.bytes.append("8BIM");
    w.u16(quint16(id));
    w.u16(0); // empty name, padded to even
    w.u32(quint32(data.size()));
    w.bytes.append(data);
    if (data.size() % 2)
        w.u8(0);
}

// Here the stored length includes the padding: 5 bytes with a pad of 4 gain 3 zeros and are stored
// as 8. The key must have at least four bytes, as exactly four are copied.
void infoBlock(ByteWriter &w, const char *key, const QByteArray &data, int pad)
{
    QByteArray padded = data;
    if (pad > 1 && padded.size() % pad)
        padded.append(QByteArray(pad - padded.size() % pad, '\0'));
    w.bytes.append("8BIM");
    w.bytes.append(key, 4);
    w.u32(quint32(padded.size()));
    w.bytes.append(padded);
}

} // namespace

CZoPsdSaver::CZoPsdSaver() : d(new zopsd::SaverState) {}

CZoPsdSaver::~CZoPsdSaver() = default;

// Starts a new document and drops the previous one before the arguments are checked, so a refused
// call also loses it and leaves the saver not ready. Record pointers from the earlier document are
// invalid afterwards.
bool CZoPsdSaver::newPsd(int width, int height, int channels, int depth, int colorMode)
{
    // The byte limit is carried over to the new state, so setFailAfterBytes() may be called before
    // newPsd().
    const qint64 failAfter = d->failAfter;
    d.reset(new zopsd::SaverState);
    d->failAfter = failAfter;
    // The channel count includes an optional alpha: 3 or 4 for RGB, 4 or 5 for CMYK.
    const bool rgb = colorMode == ZO_MODE_RGB && (channels == 3 || channels == 4);
    const bool cmyk = colorMode == ZO_MODE_CMYK && (channels == 4 || channels == 5);
    if (width < 1 || height < 1 || width > kSaverMaxSide || height > kSaverMaxSide || depth != 8 || !(rgb || cmyk))
        return false;
    d->ready = true;
    d->width = width;
    d->height = height;
    d->channels = channels;
    d->colorMode = colorMode;
    return true;
}

// Values outside the range are ignored without notice. The upper bound exists because save()
// stores the resolution as 16.16 fixed point in 32 bits, where 65536 would no longer fit.
void CZoPsdSaver::setResolution(double dpi)
{
    if (d->ready && dpi > 0 && dpi < 65536)
        d->dpi = dpi;
}

// For CMYK, call this before adding image layers: pixels are encoded with the profile held at that
// moment, and layers already packed are not converted again. The same bytes are embedded in the
// file by save().
void CZoPsdSaver::setICCProfile(const QByteArray &profile)
{
    if (d->ready)
        d->icc = profile;
}

// Adds a layer below those added before, since save() writes the list backwards and the file runs
// from bottom to top. A null image gives an empty rectangle and empty channels. The returned
// pointer stays valid while the list grows, because the list holds records by pointer; changes
// made through it before save() reach the file.
PSDLayerRecord *CZoPsdSaver::addImageLayer(const QString &name, const QPoint &topLeft, const QImageEx &image)
{
    if (!d->ready || d->compositeFrozen)
        return nullptr;
    SaverLayer layer;
    layer.record.reset(new PSDLayerRecord);
    PSDLayerRecord &r = *layer.record;
    // addImageLayerMask() compares this owner to refuse records that belong to another saver.
    r.owner = d.get();
    r.name = name;
    r.left = topLeft.x();
    r.top = topLeft.y();
    r.right = r.left + (image.isNull() ? 0 : image.width());
    r.bottom = r.top + (image.isNull() ? 0 : image.height());
    r.hasTransparency = true;
    if (image.isNull()) {
        layer.channels = emptyChannels(d->colourPlanes());
    } else {
        const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
        layer.channels = packPixels(argb, d->colorMode, d->icc, true);
    }
    d->layers.push_back(std::move(layer));
    return d->layers.back().record.get();
}

// Opens a group: layers added from here until the matching addGroupDeliverLayer() are its
// children. Written bottom-up, the closing marker therefore comes first in the file and this
// header last.
PSDLayerRecord *CZoPsdSaver::addGroupLayer(const QString &name)
{
    if (!d->ready || d->compositeFrozen)
        return nullptr;
    SaverLayer layer;
    layer.record.reset(new PSDLayerRecord);
    PSDLayerRecord &r = *layer.record;
    r.owner = d.get();
    r.name = name;
    r.sectionDivider = 1;
    // "pass" is the pass-through mode, in which the children blend with the layers below the
    // group. save() writes this key both in the record and in the "lsct" block.
    r.blendModeKey = QByteArrayLiteral("pass");
    r.pixelDataIrrelevant = 1;
    layer.channels = emptyChannels(d->colourPlanes());
    d->layers.push_back(std::move(layer));
    ++d->openGroups;
    return d->layers.back().record.get();
}

PSDLayerRecord *CZoPsdSaver::addGroupDeliverLayer()
{
    // An extra close has nothing to close: ignored.
    if (!d->ready || d->compositeFrozen || d->openGroups <= 0)
        return nullptr;
    SaverLayer layer;
    layer.record.reset(new PSDLayerRecord);
    PSDLayerRecord &r = *layer.record;
    r.owner = d.get();
    // The customary name of the hidden marker that ends a group; divider type 3 is what identifies
    // it to readers.
    r.name = QStringLiteral("</Layer group>");
    r.sectionDivider = 3;
    r.pixelDataIrrelevant = 1;
    layer.channels = emptyChannels(d->colourPlanes());
    d->layers.push_back(std::move(layer));
    --d->openGroups;
    return d->layers.back().record.get();
}

// Adds a layer with no pixels of its own. Its non-zero type makes save() write adjustment blocks,
// with default data if the record has none, and makes mask rectangles count from the canvas
// corner.
PSDLayerRecord *CZoPsdSaver::addEffectLayer(const QString &name, psd_layer_type type)
{
    if (!d->ready || d->compositeFrozen)
        return nullptr;
    SaverLayer layer;
    layer.record.reset(new PSDLayerRecord);
    PSDLayerRecord &r = *layer.record;
    r.owner = d.get();
    r.name = name;
    r.layerType = int(type);
    layer.channels = emptyChannels(d->colourPlanes());
    d->layers.push_back(std::move(layer));
    return d->layers.back().record.get();
}

// Attaches a mask, replacing an earlier one. The record must still be alive, since its owner field
// is read before the list is searched. Returns false for an unknown record, a null mask or a
// rectangle that rounds to nothing.
bool CZoPsdSaver::addImageLayerMask(PSDLayerRecord *record, const QImageEx &mask, const QRectF &rect)
{
    if (!d->ready || !record || record->owner != d.get() || mask.isNull())
        return false;
    SaverLayer *layer = nullptr;
    for (SaverLayer &l : d->layers)
        if (l.record.get() == record)
            layer = &l;
    if (!layer)
        return false;
    const QRect local = rect.toRect();
    if (local.width() <= 0 || local.height() <= 0)
        return false;
    const bool canvas = record->isGroup() || record->layerType != 0;
    // For image layers the rectangle is relative to the layer: a layer at (100, 50) with a mask at
    // (10, 20) stores (110, 70). The layer position is read now, so moving the record later does
    // not move the mask.
    const QPoint origin = canvas ? QPoint(0, 0) : QPoint(record->left, record->top);
    QImage grey = mask.convertToFormat(QImage::Format_Grayscale8);
    if (grey.size() != local.size())
        grey = grey.scaled(local.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // The row stride is passed separately because QImage pads rows to four bytes: a mask 5 pixels
    // wide has rows of 8. Id -2 marks the channel as the layer mask.
    layer->mask = PackedChannel::pack(-2, grey.constBits(), grey.width(), grey.height(), grey.bytesPerLine());
    layer->hasMask = true;
    record->maskRect = local.translated(origin);
    return true;
}

void CZoPsdSaver::addPattern(const ZO_Pattern &pattern)
{
    if (!d->ready)
        return;
    if (pattern.image.isNull() || pattern.image.width() > 30000 || pattern.image.height() > 30000) {
        qWarning("pattern \"%s\" left out: it has no image", qPrintable(pattern.name));
        return;
    }
    // Patterns are matched by identifier, and the first one added wins.
    for (const ZO_Pattern &p : d->patterns)
        if (p.identifier == pattern.identifier)
            return;
    d->patterns.append(pattern);
}

void CZoPsdSaver::addGuideLine(const ZO_GUIDE &guide)
{
    if (d->ready)
        d->guides.append(guide);
}

void CZoPsdSaver::setSliceData(const ZO_SliceData &slices)
{
    if (!d->ready)
        return;
    d->slices = slices;
    d->hasSlices = true;
}

// Sets the flattened picture. Each call starts from a blank canvas, so a later image replaces the
// earlier one instead of being painted over it.
void CZoPsdSaver::addCompositeLayer(const QImageEx &image)
{
    if (!d->ready || d->compositeFrozen)
        return;
    // Placed at (0, 0), cropped or padded to the canvas, never scaled.
    QImage canvas(d->width, d->height, QImage::Format_ARGB32);
    // QImage comes back null when the memory cannot be had; the previous composite is then kept.
    if (canvas.isNull())
        return;
    canvas.fill(Qt::transparent);
    QPainter painter(&canvas);
    // Source mode copies colour and alpha as they are.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(0, 0, image.convertToFormat(QImage::Format_ARGB32));
    painter.end();
    d->compositeSource = canvas;
}

// Finishes the composite, using a transparent canvas if none was supplied. Afterwards no layer can
// be added, because the matting below depends on whether the document has layers. Masks and
// patterns are still accepted.
void CZoPsdSaver::setCompositeData()
{
    if (!d->ready || d->compositeFrozen)
        return;
    d->compositeFrozen = true;
    QImage canvas = d->compositeSource;
    d->compositeSource = QImage();
    if (canvas.isNull()) {
        canvas = QImage(d->width, d->height, QImage::Format_ARGB32);
        canvas.fill(Qt::transparent);
    }
    // Matted against white where alpha is partial, as readers expect when the
    // layer count is stored negative (which needs at least one layer; a
    // document without layers keeps its colours as they are).
    QImage matted = canvas;
    if (d->withAlpha() && !d->layers.empty()) {
        for (int y = 0; y < matted.height(); ++y) {
            // scanLine() detaches matted from the pixels it shares with canvas, so canvas keeps
            // its original colours for the thumbnail.
            auto *p = reinterpret_cast<QRgb *>(matted.scanLine(y));
            for (int x = 0; x < matted.width(); ++x) {
                const int a = qAlpha(p[x]);
                if (a == 255)
                    continue;
                // Blends with white, rounding to nearest. For c = 100 and a = 128: (12800 + 32385
                // + 127) / 255 = 177. With a = 0 the result is 255, so fully transparent pixels
                // turn white.
                auto mix = [a](int c) { return (c * a + 255 * (255 - a) + 127) / 255; };
                p[x] = qRgba(mix(qRed(p[x])), mix(qGreen(p[x])), mix(qBlue(p[x])), a);
            }
        }
    }
    std::vector<PackedChannel> packed = packPixels(matted, d->colorMode, d->icc, d->withAlpha());
    // Image data order: colour planes, then alpha.
    if (d->withAlpha()) {
        PackedChannel alpha = std::move(packed.front());
        packed.erase(packed.begin());
        packed.push_back(std::move(alpha));
    }
    d->composite = std::move(packed);

    // Thumbnail: the composite on white, longer side 160.
    QImage flat(canvas.size(), QImage::Format_RGB32);
    flat.fill(Qt::white);
    QPainter painter(&flat);
    // Draws canvas and not matted, which would blend partly transparent pixels with white twice.
    painter.drawImage(0, 0, canvas);
    painter.end();
    // qMin keeps small pictures from being enlarged: 4000 x 2000 becomes 160 x 80, while 100 x 50
    // stays as it is.
    const QImage thumb = flat.width() >= flat.height() ? flat.scaledToWidth(qMin(160, flat.width()), Qt::SmoothTransformation)
                                                       : flat.scaledToHeight(qMin(160, flat.height()), Qt::SmoothTransformation);
    QBuffer buffer(&d->thumbnailJpeg);
    buffer.open(QIODevice::WriteOnly);
    // An empty buffer makes save() leave out the thumbnail resource, so a failed JPEG encoding
    // does not stop the save.
    if (!thumb.save(&buffer, "JPEG", 85))
        d->thumbnailJpeg.clear();
    d->thumbnailSize = thumb.size();
}

void CZoPsdSaver::setFailAfterBytes(qint64 bytes)
{
    d->failAfter = bytes;
}

// Returns 1 on success, 0 if writing fails, 2 if the document is too large for PSD, and -1 if
// there is no document or it was already saved. After 0 or 2 the state is kept, so the call can be
// repeated, for instance with a .psb path.
int CZoPsdSaver::save(const QString &path)
{
    if (!d->ready || d->saved)
        return -1;
    while (d->openGroups > 0)
        addGroupDeliverLayer();
    if (!d->compositeFrozen)
        setCompositeData();
    // The suffix alone selects the large form, which has 8-byte lengths in several places and
    // 4-byte row counts.
    const bool wide = QFileInfo(path).suffix().compare(QLatin1String("psb"), Qt::CaseInsensitive) == 0;
    if (!wide && (d->width > kPsdSide || d->height > kPsdSide))
        return 2;
    const int nc = d->colourPlanes();

    // Image resources.
    ByteWriter res;
    if (d->dpi > 0) {
        ByteWriter r;
        // 16.16 fixed point: 300 dpi becomes 300 * 65536 = 19660800. The same value serves for
        // both directions.
        const quint32 fixed = quint32(std::lround(d->dpi * 65536.0));
        r.u32(fixed);
        r.u16(1);
        r.u16(1);
        r.u32(fixed);
        r.u16(1);
        r.u16(1);
        resourceBlock(res, 1005, r.bytes);
    }
    if (!d->guides.isEmpty()) {
        ByteWriter r;
        r.u32(1);
        r.u32(576);
        r.u32(576);
        r.u32(quint32(d->guides.size()));
        for (const ZO_GUIDE &g : d->guides) {
            // The position is written unscaled, so callers must supply it in the units of the
            // file.
            r.i32(g.position);
            r.u8(g.direction);
        }
        resourceBlock(res, 1032, r.bytes);
    }
    if (!d->thumbnailJpeg.isEmpty()) {
        ByteWriter r;
        const quint32 w = quint32(d->thumbnailSize.width());
        const quint32 h = quint32(d->thumbnailSize.height());
        // Length of an uncompressed 24-bit row, rounded up to four bytes. For w = 101: (2424 + 31)
        // / 32 = 76, times 4 = 304. The integer division has to come before the multiplication.
        const quint32 widthBytes = (w * 24 + 31) / 32 * 4;
        r.u32(1);
        r.u32(w);
        r.u32(h);
        r.u32(widthBytes);
        r.u32(widthBytes * h);
        r.u32(quint32(d->thumbnailJpeg.size()));
        r.u16(24);
        r.u16(1);
        r.bytes.append(d->thumbnailJpeg);
        resourceBlock(res, 1036, r.bytes);
    }
    {
        // Global light, when a layer has effects: the angle of the first
        // effect that uses it (and the altitude of the first such bevel).
        bool styled = false;
        double angle = 120;
        double altitude = 30;
        bool angleFound = false;
        bool altitudeFound = false;
        // Keeps the first match only, so the topmost layer wins, and within it the order of the
        // calls below. It is generic because the effect lists hold different types.
        auto look = [&](const auto &list) {
            for (const auto &e : list)
                if (e.present && e.useGlobalLight && !angleFound) {
                    angle = e.angle;
                    angleFound = true;
                }
        };
        for (const SaverLayer &l : d->layers) {
            const psd_layer_effects *fx = l.record->layerStyle();
            if (!fx || !fx->present)
                continue;
            // Set even if no effect uses the global light; the defaults of 120 and 30 are then
            // written.
            styled = true;
            look(fx->dropShadows);
            look(fx->innerShadows);
            look(fx->outerGlows);
            look(fx->innerGlows);
            look(fx->bevels);
            look(fx->satins);
            for (const psd_layer_effects_bevel_emboss &b : fx->bevels)
                if (b.present && b.useGlobalLight && !altitudeFound) {
                    altitude = b.altitude;
                    altitudeFound = true;
                }
        }
        if (styled) {
            ByteWriter a;
            a.i32(qint32(std::lround(angle)));
            resourceBlock(res, 1037, a.bytes);
            ByteWriter b;
            b.i32(qint32(std::lround(altitude)));
            resourceBlock(res, 1049, b.bytes);
        }
    }
    if (!d->icc.isEmpty())
        resourceBlock(res, 1039, d->icc);
    if (d->hasSlices) {
        const ZO_SliceData &s = d->slices;
        ByteWriter r;
        r.u32(6);
        // The outer bounds go top, left, bottom, right, while each slice below goes left, top,
        // right, bottom.
        r.i32(s.top);
        r.i32(s.left);
        r.i32(s.bottom);
        r.i32(s.right);
        r.unicode(s.groupName);
        // The list's own size, whatever sliceCount says.
        r.u32(quint32(s.slices.size()));
        for (const ZO_SliceItem &i : s.slices) {
            r.i32(i.id);
            r.i32(i.groupId);
            r.i32(i.origin);
            // This field exists only for origin 1, so slice entries differ in length; writing it
            // for others would shift the rest of the list.
            if (i.origin == 1)
                r.i32(i.associatedLayerId);
            r.unicode(i.name);
            r.i32(i.type);
            r.i32(i.left);
            r.i32(i.top);
            r.i32(i.right);
            r.i32(i.bottom);
            r.unicode(i.url);
            r.unicode(i.target);
            r.unicode(i.message);
            r.unicode(i.altTag);
            r.u8(i.cellTextIsHtml ? 1 : 0);
            r.unicode(i.cellText);
            r.i32(i.horizontalAlignment);
            r.i32(i.verticalAlignment);
            r.u8(i.alpha);
            r.u8(i.red);
            r.u8(i.green);
            r.u8(i.blue);
        }
        resourceBlock(res, 1050, r.bytes);
    }
    {
        ByteWriter r;
        r.u32(1);
        r.u8(1); // has real merged data
        r.unicode(QStringLiteral("zopsdutil"));
        r.unicode(QStringLiteral("zopsdutil"));
        r.u32(1);
        resourceBlock(res, 1057, r.bytes);
    }

    // Layer records, bottom-up.
    ByteWriter records;
    // Adds up the channel data that is written after all records, since the section length must be
    // known before any of it goes out.
    quint64 channelBytes = 0;
    const int count = int(d->layers.size());
    int id = 0;
    for (int i = count - 1; i >= 0; --i) {
        SaverLayer &l = d->layers[size_t(i)];
        PSDLayerRecord &r = *l.record;
        // Ids are assigned afresh on each save, from the bottom: of three layers, the last added
        // gets 1 and the first gets 3.
        r.layerId = ++id;
        records.i32(r.top);
        records.i32(r.left);
        records.i32(r.bottom);
        records.i32(r.right);
        // The mask counts as one more channel and is listed last; the write loop further down must
        // keep this order.
        records.u16(quint16(l.channels.size() + (l.hasMask ? 1 : 0)));
        for (const PackedChannel &c : l.channels) {
            records.u16(quint16(c.id));
            records.length(c.storedLength(wide), wide);
            channelBytes += c.storedLength(wide);
        }
        if (l.hasMask) {
            records.u16(quint16(l.mask.id));
            records.length(l.mask.storedLength(wide), wide);
            channelBytes += l.mask.storedLength(wide);
        }
        records.bytes.append("8BIM");
        records.bytes.append(fourChars(r.blendModeKey));
        records.u8(r.opacity);
        records.u8(r.clipping ? 1 : 0);
        // 0x08 declares that the 0x10 bit is meaningful, and 0x02 means hidden, not visible. A
        // visible group gives 0x18, a hidden image layer 0x0a.
        records.u8(quint8(0x08 | (r.pixelDataIrrelevant ? 0x10 : 0) | (r.visible ? 0 : 0x02)));
        records.u8(0);
        ByteWriter extra;
        if (l.hasMask) {
            // Twenty bytes: four 4-byte coordinates, the default colour, the flags and two bytes
            // of padding.
            extra.u32(20);
            extra.i32(r.maskRect.top());
            extra.i32(r.maskRect.left());
            // Computed from the height because QRect::bottom() is top + height - 1, while the file
            // wants the edge just past the last row. The right edge is handled likewise.
            extra.i32(r.maskRect.top() + r.maskRect.height());
            extra.i32(r.maskRect.left() + r.maskRect.width());
            extra.u8(r.maskDefaultColor ? 255 : 0);
            extra.u8(quint8(r.maskDisabled ? 0x02 : 0));
            extra.u16(0);
        } else {
            extra.u32(0);
        }
        // Eight bytes for each pair written by the loop: 32 for RGB, 40 for CMYK. Length and loop
        // must change together.
        extra.u32(quint32(8 * (nc + 1)));
        for (int k = 0; k < nc + 1; ++k) {
            extra.u32(0x0000ffffu);
            extra.u32(0x0000ffffu);
        }
        extra.pascal(latinName(r.name), 4);
        {
            ByteWriter u;
            u.unicode(r.name);
            infoBlock(extra, "luni", u.bytes, 4);
        }
        {
            ByteWriter u;
            u.u32(quint32(r.layerId));
            infoBlock(extra, "lyid", u.bytes, 2);
        }
        if (r.sectionDivider >= 1 && r.sectionDivider <= 3) {
            ByteWriter u;
            u.u32(quint32(r.sectionDivider));
            u.bytes.append("8BIM");
            u.bytes.append(fourChars(r.blendModeKey));
            infoBlock(extra, "lsct", u.bytes, 2);
        }
        if (r.locked) {
            ByteWriter u;
            u.u32(0x80000007u); // all locked, and the three lock bits for readers that know only those
            infoBlock(extra, "lspf", u.bytes, 2);
        }
        // Either block may be empty and is then left out. They use different padding, 2 and 4.
        if (const psd_layer_effects *fx = r.layerStyle()) {
            const QByteArray single = zopsd::EffectsWriter::singleBlock(*fx);
            if (!single.isEmpty())
                infoBlock(extra, "lfx2", single, 2);
            const QByteArray multi = zopsd::EffectsWriter::multiBlock(*fx);
            if (!multi.isEmpty())
                infoBlock(extra, "lmfx", multi, 4);
        }
        // A text block is written only for ordinary layers, not for adjustment layers or group
        // markers.
        if (r.isTextLayer && r.layerType == 0 && r.sectionDivider == 0)
            infoBlock(extra, "TySh", zopsd::TextLayerWriter::block(r.textInfo), 2);
        if (r.layerType != 0 && !r.isGroup() && r.sectionDivider == 0) {
            const ZO_AdjustmentData neutral;
            for (const zopsd::AdjustmentWriter::Block &b :
                 zopsd::AdjustmentWriter::blocks(r.layerType, r.adjustment() ? *r.adjustment() : neutral))
                infoBlock(extra, b.key.constData(), b.data, b.pad);
        }
        records.u32(quint32(extra.bytes.size()));
        records.bytes.append(extra.bytes);
    }
    // The 2 is the layer count field. The length must be even, so 1303 becomes 1304, and the write
    // step adds the matching zero byte.
    quint64 infoLength = count > 0 ? 2 + quint64(records.bytes.size()) + channelBytes : 0;
    const bool padInfo = infoLength % 2;
    if (padInfo)
        ++infoLength;
    ByteWriter global;
    if (!d->patterns.isEmpty())
        infoBlock(global, "Patt", zopsd::PatternWriter::block(d->patterns), 4);
    const bool layerSection = count > 0 || !global.bytes.isEmpty();
    // Covers the info length field (4 or 8 bytes), the layer info, the 4-byte global mask length
    // and the global blocks. A document with patterns but no layers still gets a section, with an
    // info length of 0.
    const quint64 sectionLength = layerSection ? (wide ? 8 : 4) + infoLength + 4 + quint64(global.bytes.size()) : 0;
    // PSD stores this length in 32 bits. The check comes before the file is opened, so a result of
    // 2 leaves the target path untouched.
    if (!wide && (sectionLength > 0xffffffffULL))
        return 2;
    for (const SaverLayer &l : d->layers)
        for (const PackedChannel &c : l.channels)
            if (!wide && c.storedLength(false) > 0xffffffffULL)
                return 2;

    // QSaveFile writes to a temporary file and replaces the target only on commit(), so a failed
    // save keeps an existing file.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return 0;
    zopsd::FileSink out(file, d->failAfter);
    out.put("8BPS", 4);
    out.u16(wide ? 2 : 1);
    out.put(QByteArray(6, '\0'));
    out.u16(quint16(d->channels));
    out.u32(quint32(d->height));
    out.u32(quint32(d->width));
    out.u16(8);
    out.u16(quint16(d->colorMode));
    out.u32(0); // colour-mode data
    out.u32(quint32(res.bytes.size()));
    out.put(res.bytes);
    out.length(sectionLength, wide);
    if (layerSection) {
        out.length(infoLength, wide);
        if (count > 0) {
            // A negative count tells readers that the first extra channel of the composite is its
            // transparency: three layers with alpha are stored as -3. This goes with the white
            // matting in setCompositeData().
            const qint16 stored = qint16(d->withAlpha() ? -count : count);
            out.u16(quint16(stored));
            out.put(records.bytes);
            // Same order as the records, because readers match the data to the channel lists by
            // position only. The loop stops early once the sink has failed.
            for (int i = count - 1; i >= 0 && out.ok(); --i) {
                const SaverLayer &l = d->layers[size_t(i)];
                for (const PackedChannel &c : l.channels)
                    c.write(out, wide);
                if (l.hasMask)
                    l.mask.write(out, wide);
            }
            if (padInfo)
                out.u8(0);
        }
        out.u32(0); // global layer mask info
        out.put(global.bytes);
    }
    // Image data: all row counts first, then the rows.
    out.u16(1);
    // Row counts take 2 bytes in PSD and 4 in PSB, where rows may be up to 300000 pixels wide.
    for (const PackedChannel &c : d->composite)
        for (quint32 n : c.counts)
            wide ? out.u32(n) : out.u16(quint16(n));
    for (const PackedChannel &c : d->composite)
        out.put(c.data);
    // Flushed before the check so that errors in buffered data are noticed before commit().
    if (!out.flush() || !out.ok()) {
        file.cancelWriting();
        return 0;
    }
    if (!file.commit())
        return 0;
    // Set only after the commit, so a failed attempt does not block another one.
    d->saved = true;
    return 1;
}

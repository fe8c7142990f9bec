// Command-line front of the PSD reader: shows what a file holds and writes its
// composite or thumbnail, so a file can be checked without the program.

#include "zopsdutil/zopsdutil.h"

#include "qimageex/PsdLayerData.h"

#include "qimageex/QImageEx.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTextStream>

#include <QDir>

#include <cstdio>
#include <functional>

namespace {

// One stream shared by all messages, created on first use. It buffers: usage() and failed() flush
// it themselves, while text from other places goes out at the latest when the static is destroyed
// at exit.
QTextStream &err()
{
    static QTextStream stream(stderr);
    return stream;
}

int usage()
{
    err() << "usage: zopsd-tool dump FILE\n"
             "       zopsd-tool composite FILE OUT.png\n"
             "       zopsd-tool thumb FILE OUT.png\n"
             "       zopsd-tool stats FILE   (open, thumbnail and composite: times and bytes read)\n"
             "       zopsd-tool decode --layers FILE OUTDIR   (one PNG per layer and mask)\n"
             "       zopsd-tool bench FILE   (open and decode every layer and the composite)\n"
             "       zopsd-tool roundtrip FILE OUT.psd|OUT.psb\n";
    err().flush();
    return 64;
}

// Returns the exit code along with the message, so callers can write "return failed(...)". The
// parser is passed because it holds the error text and code; it must still be the one that failed.
int failed(const QString &file, const CZoPsdParser &parser)
{
    err() << "zopsd-tool: " << file << ": " << parser.errorText() << " (error " << parser.errorCode << ")\n";
    err().flush();
    return 2;
}

// Modes not listed become "unknown". The dump prints the number beside the name, so such a file
// can still be told apart.
QString modeName(int mode)
{
    switch (mode) {
    case ZO_MODE_BITMAP: return QStringLiteral("bitmap");
    case ZO_MODE_GRAYSCALE: return QStringLiteral("grayscale");
    case ZO_MODE_INDEXED: return QStringLiteral("indexed");
    case ZO_MODE_RGB: return QStringLiteral("rgb");
    case ZO_MODE_CMYK: return QStringLiteral("cmyk");
    case ZO_MODE_MULTICHANNEL: return QStringLiteral("multichannel");
    case ZO_MODE_DUOTONE: return QStringLiteral("duotone");
    case ZO_MODE_LAB: return QStringLiteral("lab");
    case ZO_MODE_MULTICHANNEL_CMYK: return QStringLiteral("multichannel-cmyk");
    default: return QStringLiteral("unknown");
    }
}

// Holds the four values that every effect has; shadowNode() and effectsNode() add the ones of
// their kind to the returned object.
QJsonObject effectNode(const char *kind, const psd_layer_effects_base &e)
{
    return QJsonObject{{QStringLiteral("kind"), QLatin1String(kind)},
                       {QStringLiteral("enabled"), e.enabled},
                       {QStringLiteral("blendMode"), e.blendModeKey},
                       {QStringLiteral("opacity"), e.opacity}};
}

// Shadows, glows, bevels and satins share this base, so one function serves them all and the kind
// string tells them apart in the output.
QJsonObject shadowNode(const char *kind, const psd_layer_effects_shadow_base &e)
{
    QJsonObject o = effectNode(kind, e);
    o.insert(QStringLiteral("color"), e.color.name());
    o.insert(QStringLiteral("angle"), e.angle);
    o.insert(QStringLiteral("distance"), e.distance);
    o.insert(QStringLiteral("size"), e.size);
    return o;
}

// The effects of a layer as our records hold them.
QJsonArray effectsNode(const psd_layer_effects &fx)
{
    // Effects are grouped by kind in a fixed order, and within a kind they keep the order of the
    // record. A kind can occur several times, which is why this is a flat array of nodes with a
    // "kind" and not an object with one key for each.
    QJsonArray out;
    for (const auto &e : fx.dropShadows)
        out.append(shadowNode("dropShadow", e));
    for (const auto &e : fx.innerShadows)
        out.append(shadowNode("innerShadow", e));
    for (const auto &e : fx.outerGlows)
        out.append(shadowNode("outerGlow", e));
    for (const auto &e : fx.innerGlows)
        out.append(shadowNode("innerGlow", e));
    for (const auto &e : fx.colorOverlays) {
        QJsonObject o = effectNode("colorOverlay", e);
        o.insert(QStringLiteral("color"), e.color.name());
        out.append(o);
    }
    for (const auto &e : fx.gradientOverlays) {
        QJsonObject o = effectNode("gradientOverlay", e);
        o.insert(QStringLiteral("style"), e.style);
        o.insert(QStringLiteral("angle"), e.angle);
        o.insert(QStringLiteral("scale"), e.scale);
        out.append(o);
    }
    for (const auto &e : fx.patternOverlays) {
        QJsonObject o = effectNode("patternOverlay", e);
        o.insert(QStringLiteral("pattern"), e.pattern.identifier);
        out.append(o);
    }
    for (const auto &e : fx.strokes) {
        QJsonObject o = effectNode("stroke", e);
        o.insert(QStringLiteral("position"), e.position);
        o.insert(QStringLiteral("size"), e.size);
        o.insert(QStringLiteral("color"), e.color.name());
        out.append(o);
    }
    for (const auto &e : fx.bevels) {
        QJsonObject o = shadowNode("bevel", e);
        o.insert(QStringLiteral("style"), e.style);
        o.insert(QStringLiteral("depth"), e.depth);
        out.append(o);
    }
    for (const auto &e : fx.satins)
        out.append(shadowNode("satin", e));
    return out;
}

QJsonObject layerNode(const PSDLayerRecord &r)
{
    QJsonObject n;
    n.insert(QStringLiteral("name"), r.name);
    n.insert(QStringLiteral("opacity"), int(r.opacity));
    n.insert(QStringLiteral("hidden"), r.visible == 0);
    n.insert(QStringLiteral("blendMode"), QString::fromLatin1(r.blendModeKey));
    n.insert(QStringLiteral("clipping"), r.clipping == 1);
    n.insert(QStringLiteral("locked"), r.locked != 0);
    // Groups are shown without a rectangle and with their open state instead: a section divider of
    // 1 is an open group.
    if (r.isGroup()) {
        n.insert(QStringLiteral("opened"), r.sectionDivider == 1);
    } else {
        n.insert(QStringLiteral("top"), r.top);
        n.insert(QStringLiteral("left"), r.left);
        n.insert(QStringLiteral("bottom"), r.bottom);
        n.insert(QStringLiteral("right"), r.right);
    }
    // The bottom and right edges are computed from the size, because QRect::bottom() is one less
    // than top plus height: top 10 and height 20 give 30 here, where bottom() would give 29.
    // Without a usable rectangle the "mask" key is absent.
    if (r.maskRect.isValid() && !r.maskRect.isEmpty()) {
        n.insert(QStringLiteral("mask"), QJsonObject{{QStringLiteral("top"), r.maskRect.top()},
                                                     {QStringLiteral("left"), r.maskRect.left()},
                                                     {QStringLiteral("bottom"), r.maskRect.top() + r.maskRect.height()},
                                                     {QStringLiteral("right"), r.maskRect.left() + r.maskRect.width()},
                                                     {QStringLiteral("defaultColor"), int(r.maskDefaultColor)},
                                                     {QStringLiteral("disabled"), r.maskDisabled}});
    }
    if (r.isTextLayer) {
        QJsonArray runs;
        for (const QVariantMap &run : r.textRuns)
            runs.append(QJsonObject::fromVariantMap(run));
        n.insert(QStringLiteral("text"), QJsonObject{{QStringLiteral("text"), r.textInfo.text},
                                                     {QStringLiteral("orientation"), r.textInfo.orientationKey},
                                                     {QStringLiteral("warpStyle"), r.textInfo.warpStyle},
                                                     {QStringLiteral("runs"), runs}});
    }
    if (const psd_layer_effects *fx = r.layerStyle())
        n.insert(QStringLiteral("effects"), effectsNode(*fx));
    // Zero values are left out, here and for adjustKind, to keep the output of plain layers short.
    // A missing key therefore means 0, or for adjustKind also that the record has no layer data.
    if (r.layerType != 0)
        n.insert(QStringLiteral("layerType"), r.layerType);
    if (r.layerData() && r.layerData()->adjustKind != 0)
        n.insert(QStringLiteral("adjustKind"), r.layerData()->adjustKind);
    // What the program is handed: its layer-style and effect-layer JSON.
    const PsdAttached *attached = r.isGroup() && r.groupData() ? r.groupData()->settings.get()
                                  : r.layerData()                ? r.layerData()->attachedData.get()
                                                                 : nullptr;
    // The text is parsed so that it nests as JSON and does not appear as one escaped string. Text
    // that is not a JSON object comes out as an empty object, not as an error.
    if (attached && !attached->layerStyleData.isEmpty())
        n.insert(QStringLiteral("layerStyleData"),
                 QJsonDocument::fromJson(attached->layerStyleData.toUtf8()).object());
    if (attached && !attached->effectLayerParams.isEmpty())
        n.insert(QStringLiteral("effectLayerParams"),
                 QJsonDocument::fromJson(attached->effectLayerParams.toUtf8()).object());
    return n;
}

// The layer tree from the top, groups holding their children; end markers
// are structure only and do not appear.
QJsonArray layerTree(CZoPsdParser &parser)
{
    const QList<PSDLayerRecord *> records = parser.getLayerInfo();
    // A std::function is needed because the lambda calls itself by name, which it can do through
    // the capture by reference. Each call scans the whole list for records with the given parent,
    // so the cost grows with records times groups.
    std::function<QJsonArray(int)> childrenOf = [&](int parent) {
        QJsonArray list;
        // The list runs from the bottom layer up, so counting down gives the top layer first. For
        // an end marker, layer A with parent 5, group 5 and layer B, the result is B, then the
        // group with A as its child.
        for (int i = records.size() - 1; i >= 0; --i) {
            const PSDLayerRecord &r = *records.at(i);
            if (r.parentKey != parent || r.sectionDivider == 3)
                continue;
            QJsonObject n = layerNode(r);
            if (r.isGroup())
                n.insert(QStringLiteral("children"), childrenOf(r.layerKey));
            list.append(n);
        }
        return list;
    };
    // Records outside any group have the parent key 0.
    return childrenOf(0);
}

QJsonObject dump(CZoPsdParser &parser)
{
    // The header pointer is used without a test, so openPsd() must have succeeded before this is
    // called. Pixel decoding need not be started: main() calls this directly after opening the
    // file.
    const ZO_PsdHeader *h = parser.getPsdHeader();
    QJsonObject o;
    o.insert(QStringLiteral("format"), h->version == 2 ? QStringLiteral("psb") : QStringLiteral("psd"));
    o.insert(QStringLiteral("width"), h->width);
    o.insert(QStringLiteral("height"), h->height);
    o.insert(QStringLiteral("channels"), h->channels);
    o.insert(QStringLiteral("depth"), h->depth);
    o.insert(QStringLiteral("colorMode"), h->colorMode);
    o.insert(QStringLiteral("colorModeName"), modeName(h->colorMode));
    const QPointF res = parser.getResolution();
    o.insert(QStringLiteral("resolution"), QJsonArray{res.x(), res.y()});
    // Only the size of the profile is shown, as its bytes would be of no use in a text dump.
    o.insert(QStringLiteral("iccProfileBytes"), parser.getIccProfile().size());
    QJsonArray guides;
    for (const ZO_GuideInfo &g : parser.getGuideLineInfo())
        guides.append(QJsonObject{{QStringLiteral("direction"), g.direction == 0 ? QStringLiteral("vertical") : QStringLiteral("horizontal")},
                                  {QStringLiteral("position"), g.position}});
    o.insert(QStringLiteral("guides"), guides);
    const ZO_SliceData slices = parser.getSliceData();
    QJsonArray sliceList;
    for (const ZO_SliceItem &s : slices.slices)
        sliceList.append(QJsonObject{{QStringLiteral("id"), s.id},
                                     {QStringLiteral("name"), s.name},
                                     {QStringLiteral("bounds"), QJsonArray{s.left, s.top, s.right, s.bottom}}});
    o.insert(QStringLiteral("slices"), sliceList);
    o.insert(QStringLiteral("hasRealMergedData"), parser.hasRealMergedData());
    o.insert(QStringLiteral("layers"), layerTree(parser));
    // The order of the inserts does not show in the output, because QJsonObject keeps its keys
    // sorted. main() adds the "thumbnail" key to this object before printing it.
    return o;
}

int decodeLayers(const QString &file, const QString &outDir)
{
    CZoPsdParser parser;
    if (!parser.openPsd(file))
        return failed(file, parser);
    // Decoding can still be running when this returns. The error code is final only after
    // getLayerInfo() has waited, so that call must stay between the start and the test, although
    // its result is not used.
    parser.startReadData(true);
    parser.getLayerInfo(); // waits for the job
    if (parser.errorCode != ZO_OK)
        return failed(file, parser);
    QDir().mkpath(outDir);
    const QDir dir(outDir);
    // Files are named by key only: names inside the document never become paths.
    for (PSDLayerRecord *r : parser.getLayerInfo()) {
        // A record without pixels, such as a group, yields no image and no file, so the numbers in
        // the file names can have gaps.
        if (QImageEx *image = parser.getLayerImage(r->layerKey))
            image->save(dir.filePath(QStringLiteral("layer-%1.png").arg(r->layerKey)));
        // The mask call needs these three to write its results to; only the image is used here.
        QRect rect;
        quint8 density = 255;
        double feather = 0;
        if (QImageEx *mask = parser.getLayerMaskImage(r->layerKey, rect, density, feather))
            mask->save(dir.filePath(QStringLiteral("mask-%1.png").arg(r->layerKey)));
    }
    if (parser.compositeImage)
        parser.compositeImage->save(dir.filePath(QStringLiteral("composite.png")));
    // The error code was already found to be ZO_OK, so a text at this point is a notice about a
    // file that could be decoded. It is printed, and the exit code stays 0.
    if (!parser.errorText().isEmpty())
        err() << "zopsd-tool: " << file << ": " << parser.errorText() << "\n";
    return 0;
}

// Reads every layer and writes them again: RGB and CMYK 8-bit documents.
int roundtrip(const QString &file, const QString &out)
{
    CZoPsdParser parser;
    // Set before the file is opened and decoding starts. The error test further down follows
    // startReadData() directly, without the waiting getLayerInfo() call that decodeLayers() makes,
    // so keep this in mind when changing the thread count.
    parser.setDecodeThreads(0);
    if (!parser.openPsd(file))
        return failed(file, parser);
    parser.startReadData(true);
    if (parser.errorCode != ZO_OK)
        return failed(file, parser);
    const ZO_PsdHeader *h = parser.getPsdHeader();
    // Both CMYK modes are written as plain CMYK and every other mode as RGB. The channel counts
    // are one more than the colour planes, 4 + 1 and 3 + 1, which leaves room for alpha.
    const bool cmyk = h->colorMode == ZO_MODE_CMYK || h->colorMode == ZO_MODE_MULTICHANNEL_CMYK;
    CZoPsdSaver saver;
    if (!saver.newPsd(h->width, h->height, cmyk ? 5 : 4, 8, cmyk ? ZO_MODE_CMYK : ZO_MODE_RGB)) {
        err() << "zopsd-tool: " << file << ": the writer refuses this document\n";
        return 2;
    }
    // At 72 by 72 the call is skipped, and the saver's dpi stays at 0, meaning no resolution
    // resource. Otherwise the horizontal value is the one passed on.
    if (parser.getResolution() != QPointF(72.0, 72.0))
        saver.setResolution(parser.getResolution().x());
    saver.setICCProfile(parser.getIccProfile());
    const QList<PSDLayerRecord *> records = parser.getLayerInfo();
    // The saver takes layers from the top down, while the parser lists them from the bottom up, so
    // this counts down. In this direction a group record comes before its children and its end
    // marker after them, which is the order needed to open and close groups.
    for (int i = records.size() - 1; i >= 0; --i) {
        const PSDLayerRecord &r = *records.at(i);
        PSDLayerRecord *w = nullptr;
        if (r.isGroup()) {
            w = saver.addGroupLayer(r.name);
        } else if (r.sectionDivider == 3) {
            // The end marker closes the group that was opened last. It has no name, style or mask
            // to copy, so the rest of the loop body is skipped.
            saver.addGroupDeliverLayer();
            continue;
        } else if (r.layerType != 0) {
            w = saver.addEffectLayer(r.name, psd_layer_type(r.layerType));
            if (w && r.adjustment())
                *w->createAdjustmentData() = *r.adjustment();
        } else {
            // A layer without pixels is still added, with an empty image, so that its name,
            // position, text and style are not lost.
            QImageEx *image = parser.getLayerImage(r.layerKey);
            w = saver.addImageLayer(r.name, QPoint(r.left, r.top), image ? *image : QImageEx());
        }
        // When the saver returns no record there is nothing to copy the properties to; the loop
        // goes on with the next layer.
        if (!w)
            continue;
        // The record w belongs to the saver, which owns its layers' records, so it is filled in
        // here before save() and must not be deleted.
        w->blendModeKey = r.blendModeKey;
        w->opacity = r.opacity;
        w->clipping = r.clipping;
        w->visible = r.visible;
        w->locked = r.locked;
        if (r.isGroup())
            w->sectionDivider = r.sectionDivider;
        if (r.isTextLayer) {
            w->isTextLayer = true;
            w->textInfo = r.textInfo;
        }
        // layerStyle() can return null for a record without effects, so addLayerStyle() has to
        // come first to create the object that the copy is assigned to.
        if (const psd_layer_effects *fx = r.layerStyle()) {
            w->addLayerStyle();
            *w->layerStyle() = *fx;
        }
        QRect rect;
        quint8 density = 255;
        double feather = 0;
        if (QImageEx *mask = parser.getLayerMaskImage(r.layerKey, rect, density, feather)) {
            w->maskDefaultColor = r.maskDefaultColor;
            w->maskDisabled = r.maskDisabled;
            saver.addImageLayerMask(w, *mask, QRectF(rect));
        }
    }
    for (const ZO_GuideInfo &g : parser.getGuideLineInfo()) {
        // A ZO_GUIDE counts in 32nds of the unit the parser reports, so position 100 is stored as
        // 3200.
        ZO_GUIDE guide;
        guide.direction = quint8(g.direction);
        guide.position = g.position * 32;
        saver.addGuideLine(guide);
    }
    const ZO_SliceData slices = parser.getSliceData();
    if (slices.version == 6)
        saver.setSliceData(slices);
    // The decoded composite is handed over if there is one. setCompositeData() is called in either
    // case, after all layers and masks have been added and before save().
    if (parser.compositeImage)
        saver.addCompositeLayer(*parser.compositeImage);
    saver.setCompositeData();
    // save() reports success as 1, the reverse of an exit code, so its result must not be returned
    // directly.
    const int rc = saver.save(out);
    if (rc != 1) {
        err() << "zopsd-tool: cannot write " << out << " (" << rc << ")\n";
        return 1;
    }
    return 0;
}

} // namespace

// Exit codes: 0 for success, 1 when the output cannot be written, 2 when the document cannot be
// read or the writer refuses it, 3 when thumb finds no thumbnail, and 64 for wrong arguments.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.size() < 2)
        return usage();
    const QString command = args.at(0);
    // decode and roundtrip come first because they open the file with their own parser. For
    // decode, the second argument is the --layers flag, so the code below would take it for the
    // file name.
    if (command == QLatin1String("decode")) {
        if (args.size() < 4 || args.at(1) != QLatin1String("--layers"))
            return usage();
        return decodeLayers(args.at(2), args.at(3));
    }
    if (command == QLatin1String("roundtrip")) {
        if (args.size() < 3)
            return usage();
        return roundtrip(args.at(1), args.at(2));
    }
    const QString file = args.at(1);
    // Tested before the file is opened, so that a missing output name is reported at once and not
    // after parsing.
    if ((command == QLatin1String("composite") || command == QLatin1String("thumb")) && args.size() < 3)
        return usage();

    CZoPsdParser parser;
    QElapsedTimer timer;
    timer.start();
    if (!parser.openPsd(file))
        return failed(file, parser);
    // Taken directly after openPsd() so that nothing else is counted; stats prints it as the
    // opening time.
    const qint64 openNs = timer.nsecsElapsed();

    if (command == QLatin1String("dump")) {
        QJsonObject o = dump(parser);
        QImageEx thumb;
        // A file without a thumbnail is normal for a dump: the key is then null and the exit code
        // is still 0.
        o.insert(QStringLiteral("thumbnail"), parser.readThumbnail(thumb)
                                                  ? QJsonValue(QJsonArray{thumb.width(), thumb.height()})
                                                  : QJsonValue(QJsonValue::Null));
        std::fputs(QJsonDocument(o).toJson(QJsonDocument::Indented).constData(), stdout);
        return 0;
    }
    if (command == QLatin1String("composite")) {
        QImageEx image;
        if (!parser.readCompositImage(image))
            return failed(file, parser);
        if (!image.save(args.at(2))) {
            err() << "zopsd-tool: cannot write " << args.at(2) << "\n";
            return 1;
        }
        return 0;
    }
    if (command == QLatin1String("thumb")) {
        QImageEx image;
        // False has two meanings here. With an error code set, reading failed and the result is 2;
        // with ZO_OK there is just no thumbnail, which scripts can tell by the 3.
        if (!parser.readThumbnail(image)) {
            if (parser.errorCode != ZO_OK)
                return failed(file, parser);
            err() << "zopsd-tool: " << file << ": the file has no thumbnail\n";
            return 3;
        }
        if (!image.save(args.at(2))) {
            err() << "zopsd-tool: cannot write " << args.at(2) << "\n";
            return 1;
        }
        return 0;
    }
    if (command == QLatin1String("bench")) {
        // Every layer and the composite, decoded and dropped: for timing and peak memory.
        parser.startReadData(true);
        // Waits for the decoding to end, so that both the error test and the time printed below
        // cover the whole job. The timer has run since before openPsd(), so opening is included.
        parser.getLayerInfo();
        if (parser.errorCode != ZO_OK)
            return failed(file, parser);
        QTextStream(stdout) << "decoded " << parser.getLayerInfo().size() << " records in " << timer.nsecsElapsed() / 1000000
                            << " ms\n";
        return 0;
    }
    if (command == QLatin1String("stats")) {
        QTextStream out(stdout);
        out << "open " << openNs / 1000 << " us, " << parser.readStats().bytesRead << " bytes read\n";
        timer.restart();
        QImageEx thumb;
        const bool hasThumb = parser.readThumbnail(thumb);
        out << "thumbnail " << (hasThumb ? QStringLiteral("%1x%2").arg(thumb.width()).arg(thumb.height()) : QStringLiteral("none"))
            << " " << timer.nsecsElapsed() / 1000 << " us, " << parser.readStats().bytesRead << " bytes read in all\n";
        timer.restart();
        QImageEx image;
        // A failure here still leaves the two lines above on stdout, since the stream is flushed
        // when it goes out of scope; the message goes to stderr.
        if (!parser.readCompositImage(image))
            return failed(file, parser);
        out << "composite " << image.width() << "x" << image.height() << " " << timer.nsecsElapsed() / 1000
            << " us, largest buffer " << parser.readStats().largestBuffer << " bytes\n";
        return 0;
    }
    // An unknown command is noticed only here, after the file has been opened. If the file cannot
    // be opened either, that error is reported in place of the usage text.
    return usage();
}

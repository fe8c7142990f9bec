/*
 * Checks the PSD reader and writer against independent programs: ag-psd and psd.js run through
 * node, and ImageMagick's identify. Helpers start these as child processes and turn their output
 * into JSON trees or string lists, which are compared with the dump of our own tool and with the
 * parser's records and pixels. The comparing functions return an empty string when all agrees and
 * otherwise a description of the first difference. The test files share one temporary directory,
 * which initTestCase must fill before the other tests read from it. ag-psd is required, while
 * psd.js and identify are used only where installed.
 */
#include "TestMain.h"

#include "zopsdutil/zopsdutil.h"

#include "qimageex/QImageEx.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <cstring>

namespace {

// What a child process left behind. The exit code stays -1 when the program could not be started,
// so comparing with 0 catches that too.
struct PeerRun
{
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

PeerRun runPeer(const QString &program, const QStringList &args)
{
    PeerRun r;
    QProcess p;
    p.start(program, args);
    if (!p.waitForStarted(30000))
        return r;
    p.waitForFinished(180000);
    // A crashed process has no meaningful exit code, so it is reported as -1 like one that never
    // started.
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = p.readAllStandardOutput();
    r.err = p.readAllStandardError();
    return r;
}

// Needs both node on the PATH and the installed package, as either alone cannot run layers.js.
bool agPsdAvailable()
{
    return !QStandardPaths::findExecutable(QStringLiteral("node")).isEmpty()
           && QFileInfo::exists(QStringLiteral(ZOPSD_JS_DIR "/node_modules/ag-psd/package.json"));
}

// Copies a JSON tree without its "pixels" and "maskPixels" entries, at any depth. Those hold names
// of files that ag-psd's side writes beside the tree; our dump has no such entries, so the trees
// could not be equal with them left in.
QJsonValue stripPixels(const QJsonValue &v)
{
    if (v.isArray()) {
        QJsonArray out;
        for (const QJsonValue &x : v.toArray())
            out.append(stripPixels(x));
        return out;
    }
    if (v.isObject()) {
        QJsonObject out;
        const QJsonObject o = v.toObject();
        // QJsonObject keeps its keys sorted, so the copies print alike whatever order the entries
        // were made in.
        for (auto it = o.begin(); it != o.end(); ++it)
            if (it.key() != QLatin1String("pixels") && it.key() != QLatin1String("maskPixels"))
                out.insert(it.key(), stripPixels(it.value()));
        return out;
    }
    return v;
}

// ag-psd's reading of a file: the normalised tree, pixels beside it.
QJsonObject agRead(const QString &file, const QString &outDir)
{
    const PeerRun r = runPeer(QStringLiteral("node"), {QStringLiteral(ZOPSD_JS_DIR "/layers.js"), QStringLiteral("read"), file, outDir});
    // The script's own message goes to the test log, as the caller sees only an empty object, the
    // same as when tree.json cannot be opened.
    if (r.exitCode != 0) {
        qWarning("%s", r.err.constData());
        return QJsonObject();
    }
    QFile f(outDir + "/tree.json");
    if (!f.open(QIODevice::ReadOnly))
        return QJsonObject();
    return QJsonDocument::fromJson(f.readAll()).object();
}

// Our reader's tree as the command line tool prints it. Output that is not JSON gives an empty
// array, so callers check the content.
QJsonArray ourTree(const QString &file)
{
    const PeerRun r = runPeer(QStringLiteral(ZOPSD_TOOL), {QStringLiteral("dump"), file});
    return QJsonDocument::fromJson(r.out).object().value(QStringLiteral("layers")).toArray();
}

// Compares every layer's pixels and mask with ag-psd's, walking both trees in
// the same order (from the top, depth first). Returns the first difference.
QString comparePixels(CZoPsdParser &parser, const QList<PSDLayerRecord *> &records, int parent,
                      const QJsonArray &theirs, const QString &dir, int *index)
{
    // Position in theirs. It moves only for records that belong to this parent, while i runs over
    // the flat list of all records.
    int at = 0;
    // Records are stored bottom-up and the other tree is listed from the top, hence the backward
    // walk.
    for (int i = records.size() - 1; i >= 0; --i) {
        const PSDLayerRecord &r = *records.at(i);
        // A record with divider 3 only marks the end of a group and has no counterpart in ag-psd's
        // tree.
        if (r.parentKey != parent || r.sectionDivider == 3)
            continue;
        // Past the end, at() gives an undefined value and so an empty node without pixels; the
        // count check at the end then reports the surplus.
        const QJsonObject node = theirs.at(at++).toObject();
        ++*index;
        if (node.contains(QLatin1String("pixels"))) {
            QFile f(dir + "/" + node.value(QLatin1String("pixels")).toString());
            if (!f.open(QIODevice::ReadOnly))
                return QStringLiteral("no pixels of %1").arg(r.name);
            const QByteArray rgba = f.readAll();
            QImageEx *image = parser.getLayerImage(r.layerKey);
            const int w = r.right - r.left;
            const int h = r.bottom - r.top;
            // A layer with an empty rectangle has no pixels to compare, and having no image is no
            // difference for it.
            if (w > 0 && h > 0) {
                // The size has to match first, because the loops index both sides by w and h.
                if (!image || image->size() != QSize(w, h))
                    return QStringLiteral("layer %1 has no image of its size").arg(r.name);
                for (int y = 0; y < h; ++y)
                    for (int x = 0; x < w; ++x) {
                        const QRgb p = image->pixel(x, y);
                        // The file holds four bytes per pixel, R, G, B, A, with no padding between
                        // rows. In a layer 5 wide, pixel 2,1 starts at byte (1 * 5 + 2) * 4 = 28.
                        const uchar *q = reinterpret_cast<const uchar *>(rgba.constData()) + (y * w + x) * 4;
                        if (qRed(p) != q[0] || qGreen(p) != q[1] || qBlue(p) != q[2] || qAlpha(p) != q[3])
                            return QStringLiteral("layer %1 differs at %2,%3").arg(r.name).arg(x).arg(y);
                    }
            }
        }
        if (node.contains(QLatin1String("maskPixels"))) {
            QFile f(dir + "/" + node.value(QLatin1String("maskPixels")).toString());
            if (!f.open(QIODevice::ReadOnly))
                return QStringLiteral("no mask of %1").arg(r.name);
            const QByteArray grey = f.readAll();
            QRect rect;
            quint8 density;
            double feather;
            QImageEx *mask = parser.getLayerMaskImage(r.layerKey, rect, density, feather);
            // One byte per mask pixel, so the file size must equal width times height: a 6 by 5
            // mask has 30 bytes.
            if (!mask || mask->width() * mask->height() != grey.size())
                return QStringLiteral("mask of %1 missing or of another size").arg(r.name);
            // Compared row by row, because a QImage pads its scan lines to four bytes while the
            // file has none: a row of 6 takes 8 bytes in the image.
            for (int y = 0; y < mask->height(); ++y)
                if (std::memcmp(mask->constScanLine(y), grey.constData() + y * mask->width(), size_t(mask->width())) != 0)
                    return QStringLiteral("mask of %1 differs in row %2").arg(r.name).arg(y);
        }
        if (r.isGroup()) {
            // The group's layerKey is the parentKey of its members, so the same flat list is
            // searched again one level down. Top-level records have the parent key 0.
            const QString sub = comparePixels(parser, records, r.layerKey, node.value(QLatin1String("children")).toArray(), dir, index);
            if (!sub.isEmpty())
                return sub;
        }
    }
    // Catches layers on either side that the other lacks. The loop alone would not notice nodes
    // left over in theirs.
    if (at != theirs.size())
        return QStringLiteral("%1 layers where ag-psd has %2 under key %3").arg(at).arg(theirs.size()).arg(parent);
    return QString();
}

// psd.js's reading of a PSD file's tree (records as stored, from the top).
QJsonObject psdJsRead(const QString &file)
{
    // Unlike layers.js, this script prints its tree to standard output, so no directory is needed.
    const PeerRun r = runPeer(QStringLiteral("node"), {QStringLiteral(ZOPSD_JS_DIR "/psdjs.js"), file});
    if (r.exitCode != 0) {
        qWarning("%s", r.err.constData());
        return QJsonObject();
    }
    return QJsonDocument::fromJson(r.out).object();
}

// Kept apart from the ag-psd check, since a missing psd.js leaves out one comparison and does not
// skip the tests.
bool psdJsAvailable()
{
    return !QStandardPaths::findExecutable(QStringLiteral("node")).isEmpty()
           && QFileInfo::exists(QStringLiteral(ZOPSD_JS_DIR "/node_modules/psd/package.json"));
}

// Compares our records with psd.js's tree, walking both from the top, depth
// first. Returns the first difference.
QString compareWithPsdJs(const QList<PSDLayerRecord *> &records, int parent, const QJsonArray &theirs)
{
    // The same walk as in comparePixels: backward over the bottom-up records, with at counting
    // those of this parent.
    int at = 0;
    for (int i = records.size() - 1; i >= 0; --i) {
        const PSDLayerRecord &r = *records.at(i);
        if (r.parentKey != parent || r.sectionDivider == 3)
            continue;
        // Reported by name here, before the fields of a missing node could be taken for real
        // differences.
        if (at >= theirs.size())
            return QStringLiteral("psd.js has no layer for %1").arg(r.name);
        const QJsonObject node = theirs.at(at++).toObject();
        // Builds the message for one field and adds the whole psd.js node, so that a failure can
        // be read without running the script by hand.
        auto differs = [&](const char *field, const QVariant &ours) {
            // QVariant has no text form for a rectangle, so it is written as position and size,
            // such as "1,2 5x4".
            const QString mine = ours.type() == QVariant::Rect
                                     ? QStringLiteral("%1,%2 %3x%4").arg(ours.toRect().x()).arg(ours.toRect().y())
                                           .arg(ours.toRect().width()).arg(ours.toRect().height())
                                     : ours.toString();
            return QStringLiteral("%1 of %2: ours %3, psd.js %4")
                .arg(QLatin1String(field), r.name, mine,
                     QString::fromUtf8(QJsonDocument(node).toJson(QJsonDocument::Compact)));
        };
        if (node.value("name").toString() != r.name)
            return differs("name", r.name);
        if (node.value("group").toBool() != r.isGroup())
            return differs("group", r.isGroup());
        if (node.value("visible").toBool() != bool(r.visible))
            return differs("visible", bool(r.visible));
        if (node.value("opacity").toInt() != r.opacity)
            return differs("opacity", r.opacity);
        // PSD blend keys are padded with spaces to four characters, as in "mul ", so ours is
        // trimmed before the comparison.
        if (node.value("blendKey").toString() != QString::fromLatin1(r.blendModeKey).trimmed())
            return differs("blendKey", r.blendModeKey);
        if (node.value("clipped").toBool() != (r.clipping == 1))
            return differs("clipped", r.clipping);
        // A QRect built from two points includes the second one, while PSD right and bottom lie
        // one past the last pixel, hence the - 1. Edges 1,2 to 6,6 give points 1,2 and 5,5, a size
        // of 5x4. Groups are left out of this check.
        if (!r.isGroup()
            && QRect(QPoint(node.value("left").toInt(), node.value("top").toInt()),
                     QPoint(node.value("right").toInt() - 1, node.value("bottom").toInt() - 1)) != r.bounds())
            return differs("edges", r.bounds());
        const QJsonObject mask = node.value("mask").toObject();
        // Both sides must agree on whether there is a mask at all: an empty object there, an empty
        // rectangle here.
        if (mask.isEmpty() != r.maskRect.isEmpty())
            return differs("mask", r.maskRect);
        if (!mask.isEmpty()) {
            const QRect theirRect(QPoint(mask.value("left").toInt(), mask.value("top").toInt()),
                                  QPoint(mask.value("right").toInt() - 1, mask.value("bottom").toInt() - 1));
            // Not the disabled flag: psd.js 3.4.0 derives its flags before it
            // reads the flag byte, so it reports every mask as enabled.
            if (theirRect != r.maskRect)
                return differs("mask", r.maskRect);
        }
        if (r.isGroup()) {
            const QString sub = compareWithPsdJs(records, r.layerKey, node.value("children").toArray());
            if (!sub.isEmpty())
                return sub;
        }
    }
    if (at != theirs.size())
        return QStringLiteral("%1 layers where psd.js has %2 under key %3").arg(at).arg(theirs.size()).arg(parent);
    return QString();
}

// ImageMagick's `identify -verbose`: its colour space and, per image (the
// composite first, then the pixel layers bottom-up), the label and the page
// geometry.
struct IdentifyReading
{
    // One entry for each "Colorspace:" line, in the order of the output.
    QStringList colorspaces;
    QStringList images; // "label WxH+X+Y"
};

// Reads the text line by line and gathers the label and page of the current image. An image is
// stored only when the next "Image:" line or the end of the text shows that it is complete.
IdentifyReading identifyVerbose(const QByteArray &out)
{
    IdentifyReading reading;
    QString label;
    QString page;
    auto flush = [&] {
        // Without a page geometry nothing is stored. This also covers the first "Image:" line,
        // which has no image before it. A missing label leaves the entry starting with a blank.
        if (!page.isEmpty())
            reading.images << (label + QLatin1Char(' ') + page);
        // Both are cleared so that an image without a label does not inherit the one before it.
        label.clear();
        page.clear();
    };
    for (const QByteArray &raw : out.split('\n')) {
        const QString line = QString::fromUtf8(raw);
        // The prefixes include the indentation, so an equal word at another depth does not match.
        // The numbers given to mid() are the prefix lengths: 14, 17 and 11.
        if (line.startsWith(QLatin1String("Image:"))) {
            flush();
        } else if (line.startsWith(QLatin1String("  Colorspace: "))) {
            reading.colorspaces << line.mid(14).trimmed();
        } else if (line.startsWith(QLatin1String("  Page geometry: "))) {
            page = line.mid(17).trimmed();
        } else if (line.startsWith(QLatin1String("    label: "))) {
            // The Pascal name as stored: Latin-1 from our writer ('luni'
            // holds the whole name, ImageMagick does not read it).
            label = QString::fromLatin1(raw.mid(11));
        }
    }
    // The last image has no "Image:" line after it, so it is stored here.
    flush();
    return reading;
}

// A repeatable test picture: the same size and seed give the same pixels, so a test can build the
// expected image again instead of keeping it.
QImageEx noise(int w, int h, int seed)
{
    QImage image(w, h, QImage::Format_ARGB32);
    // Unsigned arithmetic wraps at 32 bits by definition, here and in the step below, so the
    // sequence is the same on each platform.
    quint32 s = quint32(seed) * 2654435761u;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            s = s * 1664525u + 1013904223u;
            // The channels come from different bits of s. Alpha is 255 minus a value from 0 to
            // 127, so it lies between 128 and 255 and no pixel is fully transparent.
            image.setPixel(x, y, qRgba(int(s >> 24), int(s >> 16) & 255, int(s >> 8) & 255, 255 - int((s >> 4) & 127)));
        }
    return QImageEx(image);
}

} // namespace

class PsdLayerPeersTest : public QObject
{
    Q_OBJECT

private:
    // Shared by the tests and removed with the object. Each test picks output names of its own, so
    // that one tree.json does not overwrite another.
    QTemporaryDir m_dir;
    QString path(const QString &name) const { return m_dir.filePath(name); }

private slots:
    // Runs once before the other slots. A skip or a failure here keeps all of them from running,
    // so they can rely on node, ag-psd and the ag_layers files.
    void initTestCase()
    {
        if (!agPsdAvailable())
            QSKIP("node or ag-psd is not installed: run npm ci in tests/js");
        const PeerRun r = runPeer(QStringLiteral("node"), {QStringLiteral(ZOPSD_JS_DIR "/layers.js"), QStringLiteral("make"), m_dir.path()});
        QVERIFY2(r.exitCode == 0, r.err.constData());
    }

    // Files ag-psd writes (nested and closed groups, masks of every kind,
    // clipping, hidden, locked, opacity 128, every blend key, PSB): our tree
    // equals ag-psd's reading and every layer's pixels and mask are equal.
    void agFilesReadLayerExact_data()
    {
        QTest::addColumn<QString>("file");
        QTest::newRow("psd") << "ag_layers.psd";
        QTest::newRow("psb") << "ag_layers.psb";
    }
    void agFilesReadLayerExact()
    {
        QFETCH(QString, file);
        // The reading's tree.json and pixel files go here, and comparePixels opens them from the
        // same directory.
        const QString dir = path(file + ".ag");
        const QJsonObject theirs = agRead(path(file), dir);
        QVERIFY(!theirs.isEmpty());
        const QJsonArray ours = ourTree(path(file));
        QVERIFY(!ours.isEmpty());
        // Compared as text, which shows names, nesting and properties in one step; only the pixel
        // file names are taken out of ag-psd's side.
        QCOMPARE(QJsonDocument(ours).toJson(), QJsonDocument(stripPixels(theirs.value("layers")).toArray()).toJson());

        CZoPsdParser parser;
        QVERIFY(parser.openPsd(path(file)));
        parser.startReadData(true);
        // Reading goes on after startReadData returns, so the test polls for up to 30 seconds. The
        // error code is checked only once the reading is complete.
        QTRY_COMPARE_WITH_TIMEOUT(parser.getReadedPercent(), 100, 30000);
        QCOMPARE(parser.errorCode, int(ZO_OK));
        int index = 0;
        const QString diff = comparePixels(parser, parser.getLayerInfo(), 0, theirs.value("layers").toArray(), dir, &index);
        QVERIFY2(diff.isEmpty(), qPrintable(diff));
        // The blend-mode group holds one layer per key ag-psd knows.
        QVERIFY(parser.getLayerInfo().size() > 30);
    }

    // ag-psd file -> our reader -> our writer -> ag-psd: the same tree.
    void agFileRoundTrip_data()
    {
        QTest::addColumn<QString>("out");
        QTest::newRow("to psd") << "rt.psd";
        QTest::newRow("to psb") << "rt.psb";
    }
    void agFileRoundTrip()
    {
        QFETCH(QString, out);
        // The tool reads the file and writes it again in its own process; the target's ending is
        // the only thing that differs between the two rows.
        const PeerRun r = runPeer(QStringLiteral(ZOPSD_TOOL), {QStringLiteral("roundtrip"), path("ag_layers.psd"), path(out)});
        QVERIFY2(r.exitCode == 0, r.err.constData());
        // The original is read again by the same peer, so both trees come from one reader and a
        // difference can only stem from our round trip.
        const QJsonObject before = agRead(path("ag_layers.psd"), path(out + ".before"));
        const QJsonObject after = agRead(path(out), path(out + ".after"));
        QVERIFY(!after.isEmpty());
        QCOMPARE(QJsonDocument(stripPixels(after.value("layers")).toArray()).toJson(),
                 QJsonDocument(stripPixels(before.value("layers")).toArray()).toJson());
        // And the pixels of the written file are ag-psd's pixels of it.
        CZoPsdParser parser;
        QVERIFY(parser.openPsd(path(out)));
        parser.startReadData(true);
        parser.getLayerInfo();
        int index = 0;
        // The parser reads the written file here, so this checks it against the "after" pixels and
        // not against those of the original.
        const QString diff = comparePixels(parser, parser.getLayerInfo(), 0, after.value("layers").toArray(), path(out + ".after"), &index);
        QVERIFY2(diff.isEmpty(), qPrintable(diff));
        if (!QStandardPaths::findExecutable(QStringLiteral("identify")).isEmpty()) {
            const PeerRun id = runPeer(QStringLiteral("identify"), {path(out)});
            const PeerRun idBefore = runPeer(QStringLiteral("identify"), {path("ag_layers.psd")});
            QCOMPARE(id.exitCode, 0);
            // Plain identify prints one line for each image, so equal line counts mean that no
            // image was lost or added.
            QCOMPARE(id.out.count('\n'), idBefore.out.count('\n'));
        }
    }

    // Documents our writer makes, read by ag-psd and by our reader.
    void writerDocuments_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("mode");
        QTest::newRow("nested groups psd") << "w_nested.psd" << 3;
        QTest::newRow("nested groups psb") << "w_nested.psb" << 3;
        QTest::newRow("cmyk") << "w_cmyk.psd" << 4;
    }
    void writerDocuments()
    {
        QFETCH(QString, name);
        QFETCH(int, mode);
        CZoPsdSaver saver;
        // Neither here nor later is PSB asked for; the ending of the path given to save decides
        // it, as the version check below shows.
        QVERIFY(saver.newPsd(40, 30, mode == 3 ? 4 : 5, 8, mode));
        saver.setResolution(300);
        // From the top: d, G1 {a, G2 {b, c}}, G3 (closed) {G4 {G5 {e}}}, background.
        PSDLayerRecord *d = saver.addImageLayer(QStringLiteral("d"), QPoint(1, 2), noise(5, 4, 1));
        d->opacity = 128;
        PSDLayerRecord *g1 = saver.addGroupLayer(QStringLiteral("G1"));
        // The mask goes to the group itself, so comparePixels meets one on a group node as well.
        QVERIFY(saver.addImageLayerMask(g1, noise(6, 5, 9), QRectF(2, 3, 6, 5)));
        PSDLayerRecord *a = saver.addImageLayer(QStringLiteral("a"), QPoint(3, 3), noise(7, 6, 2));
        a->clipping = 1;
        a->blendModeKey = "scrn";
        saver.addGroupLayer(QStringLiteral("G2"));
        PSDLayerRecord *b = saver.addImageLayer(QStringLiteral("b"), QPoint(10, 1), noise(4, 9, 3));
        b->visible = 0;
        b->locked = 1;
        // The image is 3x3 but its rectangle 5x6, so the mask read back must have 30 pixels, not
        // 9.
        QVERIFY(saver.addImageLayerMask(b, noise(3, 3, 8), QRectF(1, 1, 5, 6))); // scaled to the rectangle
        b->maskDisabled = true;
        saver.addImageLayer(QStringLiteral("c"), QPoint(0, 0), noise(3, 3, 4));
        // Each call closes the innermost open group: the first G2, the second G1, which puts G3
        // back at the top level.
        QVERIFY(saver.addGroupDeliverLayer());
        QVERIFY(saver.addGroupDeliverLayer());
        PSDLayerRecord *g3 = saver.addGroupLayer(QStringLiteral("G3"));
        // Divider 2 marks a closed group; it must come back as "opened" false in the dump.
        g3->sectionDivider = 2;
        saver.addGroupLayer(QStringLiteral("G4"));
        saver.addGroupLayer(QStringLiteral("G5"));
        saver.addImageLayer(QStringLiteral("e \u00e9"), QPoint(20, 20), noise(8, 8, 5));
        // G5, G4 and G3 are left open: save closes them.
        ZO_GUIDE guide;
        // Written in 1/32 pixel: 10 * 32 = 320 is read back as 10.
        guide.position = 10 * 32;
        guide.direction = 1;
        saver.addGuideLine(guide);
        ZO_SliceData slices;
        slices.version = 6;
        slices.right = 40;
        slices.bottom = 30;
        slices.groupName = QStringLiteral("doc");
        ZO_SliceItem item;
        item.id = 1;
        item.name = QStringLiteral("s1");
        item.right = 20;
        item.bottom = 10;
        slices.slices << item;
        // Differs from the one item added above; the reader must return 1 slice all the same.
        slices.sliceCount = 7; // informational only
        saver.setSliceData(slices);
        // The merged picture of the whole document. It is not a layer and must not turn up in the
        // tree.
        saver.addCompositeLayer(noise(40, 30, 6));
        QCOMPARE(saver.save(path(name)), 1);
        // A saver writes once: a second save is refused with -1.
        QCOMPARE(saver.save(path(name)), -1);

        CZoPsdParser parser;
        QVERIFY(parser.openPsd(path(name)));
        // Header version 2 is PSB, 1 is PSD.
        QCOMPARE(parser.getPsdHeader()->version, name.endsWith(".psb") ? 2 : 1);
        QCOMPARE(parser.getPsdColorMode(), mode);
        QCOMPARE(parser.getResolution(), QPointF(300, 300));
        QCOMPARE(parser.getGuideLineInfo().size(), 1);
        QCOMPARE(parser.getGuideLineInfo().at(0).position, 10);
        QCOMPARE(parser.getSliceData().slices.size(), 1);
        QCOMPARE(parser.getSliceData().slices.at(0).name, QStringLiteral("s1"));
        const QJsonArray ours = ourTree(path(name));
        QStringList topNames;
        for (const QJsonValue &v : ours)
            topNames << v.toObject().value("name").toString();
        // Only the top level is listed: the two closing calls and the groups closed by save must
        // have put everything else inside G1 and G3.
        QCOMPARE(topNames, QStringList({"d", "G1", "G3"}));
        const QJsonArray g1Children = ours.at(1).toObject().value("children").toArray();
        QCOMPARE(g1Children.at(0).toObject().value("name").toString(), QStringLiteral("a"));
        // Children are listed from the top, so a is at 0 and G2, with b and c, at 1.
        QCOMPARE(g1Children.at(1).toObject().value("children").toArray().size(), 2);
        QCOMPARE(ours.at(2).toObject().value("opened").toBool(), false);
        parser.startReadData(true);
        QTRY_COMPARE_WITH_TIMEOUT(parser.getReadedPercent(), 100, 30000);
        QCOMPARE(parser.errorCode, int(ZO_OK));
        if (mode == 3) {
            // Writer -> reader: pixels come back exactly (straight alpha, RGB as given).
            for (PSDLayerRecord *r : parser.getLayerInfo())
                if (r->name == QLatin1String("a")) {
                    QImageEx *back = parser.getLayerImage(r->layerKey);
                    QVERIFY(back);
                    // Both sides are brought to one format first, since images compare unequal
                    // when only their formats differ. The expected picture is built again from the
                    // seed of layer a.
                    QCOMPARE(back->convertToFormat(QImage::Format_ARGB32), noise(7, 6, 2).convertToFormat(QImage::Format_ARGB32));
                    QCOMPARE(back->offset(), QPoint(3, 3));
                }
        }

        const QJsonObject theirs = agRead(path(name), path(name + ".ag"));
        QVERIFY(!theirs.isEmpty());
        // ag-psd must see the same tree in the file as our own reader, which rules out a writer
        // and reader that merely agree with each other.
        QCOMPARE(QJsonDocument(stripPixels(theirs.value("layers")).toArray()).toJson(), QJsonDocument(ours).toJson());
        int index = 0;
        const QString diff = comparePixels(parser, parser.getLayerInfo(), 0, theirs.value("layers").toArray(), path(name + ".ag"), &index);
        // Exact pixels are demanded for RGB only. For CMYK the tree, the psd.js records and the
        // identify output are what is checked.
        if (mode == 3)
            QVERIFY2(diff.isEmpty(), qPrintable(diff));

        // psd.js reads the same tree (PSD only: it has no PSB reader).
        if (psdJsAvailable() && !name.endsWith(QLatin1String(".psb"))) {
            const QJsonObject js = psdJsRead(path(name));
            QVERIFY(!js.isEmpty());
            QCOMPARE(js.value("width").toInt(), 40);
            QCOMPARE(js.value("height").toInt(), 30);
            QCOMPARE(js.value("mode").toInt(), mode);
            // Our side is the parser's records, not the dump, so fields such as edges and mask
            // rectangles are compared directly.
            const QString jsDiff = compareWithPsdJs(parser.getLayerInfo(), 0, js.value("layers").toArray());
            QVERIFY2(jsDiff.isEmpty(), qPrintable(jsDiff));
        }

        // ImageMagick: the composite, then every pixel layer bottom-up, named
        // and placed as written, in the document's colour space, no warning.
        if (!QStandardPaths::findExecutable(QStringLiteral("identify")).isEmpty()) {
            const PeerRun id = runPeer(QStringLiteral("identify"), {QStringLiteral("-verbose"), path(name)});
            QCOMPARE(id.exitCode, 0);
            // identify can warn and still exit with 0, so its error output has to be empty as
            // well.
            QVERIFY2(id.err.trimmed().isEmpty(), id.err.constData());
            const IdentifyReading reading = identifyVerbose(id.out);
            // The composite has no label, hence the leading blank. The records are already
            // bottom-up like identify's list, so they are added in their own order, without
            // groups, end markers and empty layers. Layer d gives "d 5x4+1+2".
            QStringList expected{QStringLiteral(" 40x30+0+0")};
            for (PSDLayerRecord *r : parser.getLayerInfo())
                if (!r->isGroup() && r->sectionDivider != 3 && r->right > r->left && r->bottom > r->top)
                    expected << QStringLiteral("%1 %2x%3+%4+%5").arg(r->name).arg(r->right - r->left)
                                    .arg(r->bottom - r->top).arg(r->left).arg(r->top);
            QCOMPARE(reading.images, expected);
            // One colour space line for each image; without this check a missing line would go
            // unnoticed in the loop below.
            QCOMPARE(reading.colorspaces.size(), expected.size());
            for (const QString &space : reading.colorspaces)
                QCOMPARE(space, mode == 3 ? QStringLiteral("sRGB") : QStringLiteral("CMYK"));
        }
    }
};

VMC_TEST_CLASS(PsdLayerPeersTest)
#include "tst_psdlayerpeers.moc"

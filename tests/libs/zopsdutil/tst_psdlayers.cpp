/*
 * Builds small PSD and PSB files in memory, or big ones through the saver, and checks what
 * CZoPsdParser makes of their layers. A test goes through the same stages: compose Layer and Doc
 * values, turn them into bytes, set limits and threads, open, then decode with startReadData.
 * Opening yields the records, groups and error code; pixels, masks and the composite come only
 * with decoding. With 0 decode threads startReadData has finished when it returns, otherwise a
 * test has to wait before it looks at results. The rows of the big banded test share one layer and
 * its file through m_bigLayer, while the other tests build their own input.
 */
#include "LayerFixture.h"
#include "PsdFixture.h"
#include "TestMain.h"

#include "zopsdutil/zopsdutil.h"
#include "codec/PackBits.h"
#include "read/LayerDecoder.h"

#include "qimageex/PsdLayerData.h"
#include "qimageex/QImageEx.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <cstring>
#include <memory>

using namespace psdfixture;
using namespace layerfixture;

namespace {

// The default count is INT_MIN, written as a subtraction because 2147483648 does not fit an int
// literal. It is handed to layerInfo as it stands; a caller passes another value, such as 32767
// for a single layer, to make the section claim a number of records it does not hold.
Doc layeredDoc(const QList<Layer> &layers, bool wide = false, int count = -0x7fffffff - 1)
{
    Doc doc;
    doc.version = wide ? 2 : 1;
    doc.width = 16;
    doc.height = 12;
    // The planes are made from doc, so its version and size are set first. Their values 1, 2 and 3
    // are what the composite's pixel (0, 0) is compared with later.
    doc.planes = {plane8(doc, 1), plane8(doc, 2), plane8(doc, 3)};
    doc.layerInfoBody = layerInfo(layers, wide, count);
    return doc;
}

// A layer of one flat colour, (red, 20, 30) with alpha 200. Channel 0 is packed and the others are
// raw, so one layer covers both ways of storing. The order matters to callers: index 0 is the
// alpha, which programRecordKinds removes, and index 1 is the red that the damage tests overwrite.
// Pass the same wide as to layeredDoc, because it sets the size of the packed row counts.
Layer pixelLayer(const QString &name, const QRect &r, uchar red, bool wide = false)
{
    Layer l;
    l.left = r.left();
    l.top = r.top();
    // The right and bottom edges lie one past the last pixel, while QRect::right() is left + width
    // - 1. For QRect(2, 3, 5, 4) this stores right 7 and bottom 7; r.right() would give 6 and lose
    // a column.
    l.right = r.left() + r.width();
    l.bottom = r.top() + r.height();
    l.name = name;
    l.channels = {rawChannel(-1, r.width(), r.height(), 200), rleChannel(0, r.width(), r.height(), red, wide),
                  rawChannel(1, r.width(), r.height(), 20), rawChannel(2, r.width(), r.height(), 30)};
    return l;
}

// A record without pixels that marks a group. In the tests kind 1 is an open folder, 2 a closed
// one and 3 the end marker that lies below the group's layers.
Layer divider(const QString &name, int kind)
{
    Layer l;
    l.name = name;
    l.extra = sectionDivider(kind);
    l.flags = 0x18;
    return l;
}


// Samples of a tall test layer: runs in the colour, noise in the alpha, a
// ramp in the mask, so packed rows hold both kinds of run.
uchar tallSample(int channel, int x, int y)
{
    // The value depends on nothing but the arguments, so a test can work out the expected pixel
    // again without keeping a source image. Channel 0 repeats over 8 columns (y 0: x 0 to 7 give
    // 0, x 8 gives 7), channel 1 is constant along a row, and channel 2 changes with each column.
    // The default case serves the mask, id -2.
    switch (channel) {
    case -1: {
        // The casts to quint32 make the products wrap, which is defined for unsigned types; as int
        // they would overflow. The result is the top byte of the last product, since * binds
        // tighter than >>.
        quint32 h = quint32(x) * 2654435761u ^ quint32(y) * 40503u;
        h ^= h >> 13;
        return uchar(h * 2246822519u >> 24);
    }
    case 0:
        return uchar(((x >> 3) * 7 + y) & 255);
    case 1:
        return uchar((y >> 4) & 255);
    case 2:
        return uchar((x * 5) & 255);
    default:
        return uchar((x * 3 + (y >> 2)) & 255);
    }
}

// One channel of the tall layer, stored as asked. 16-bit samples are the
// 8-bit ones times 257, which the reader turns back into exactly them.
Channel tallChannel(qint16 id, int width, int height, int depth, Compression compression, bool wide)
{
    const int bytes = depth / 8;
    const int rowLength = width * bytes;
    QByteArray rows(rowLength * height, Qt::Uninitialized);
    for (int y = 0; y < height; ++y) {
        uchar *row = reinterpret_cast<uchar *>(rows.data()) + qsizetype(y) * rowLength;
        for (int x = 0; x < width; ++x) {
            const uchar v = tallSample(id, x, y);
            if (bytes == 1) {
                row[x] = v;
            } else {
                // The same byte twice is v * 257: 255 becomes 65535 and 128 becomes 32896. Byte
                // order plays no part, as both halves are equal.
                row[2 * x] = v;
                row[2 * x + 1] = v;
            }
        }
        // Working from the end keeps the left neighbour unchanged until it has been subtracted.
        // The samples 10, 13, 11 become 10, 3, 254; from the front, the last difference would be
        // taken against 3 instead of 13. The first sample of a row stays as it is, so rows do not
        // depend on each other.
        if (compression == ZipPredict) {
            // Delta of samples along the row, from the end backwards.
            for (int x = width - 1; x > 0; --x) {
                if (bytes == 1) {
                    row[x] = uchar(row[x] - row[x - 1]);
                } else {
                    // The difference is taken over whole big-endian samples so that a borrow
                    // reaches the high byte. 0x0101 after 0x0202 gives 0xfeff; subtracting byte by
                    // byte would give 0xffff.
                    const quint16 d = quint16(((row[2 * x] << 8) | row[2 * x + 1]) - ((row[2 * x - 2] << 8) | row[2 * x - 1]));
                    row[2 * x] = uchar(d >> 8);
                    row[2 * x + 1] = uchar(d);
                }
            }
        }
    }
    Channel c;
    c.id = id;
    c.data = be16(quint32(compression));
    if (compression == Raw) {
        c.data += rows;
    } else if (compression == Rle) {
        // The counts of all rows stand before the first packed row, so the two parts are gathered
        // apart and joined at the end. A wide file needs 4 bytes for a count, the other kind 2.
        QByteArray counts;
        QByteArray packed;
        for (int y = 0; y < height; ++y) {
            const QByteArray r = zopsd::PackBits::encode(
                reinterpret_cast<const uchar *>(rows.constData()) + qsizetype(y) * rowLength, size_t(rowLength));
            counts += wide ? be32(quint32(r.size())) : be16(quint32(r.size()));
            packed += r;
        }
        c.data += counts + packed;
    } else {
        // Zip data has no table of row counts: the rows form one stream, so a later band can only
        // be reached by inflating what comes before it.
        c.data += zlibOf(rows, 1);
    }
    return c;
}

} // namespace

class PsdLayersTest : public QObject
{
    Q_OBJECT

    // What the rows of bandedLayerEqualsWholeLayer share: the layer's pixels
    // and mask, and the file of the last suffix with its decode as a whole.
    struct BigLayer
    {
        // A null image here means the decode failed or gave no such image; the size comparisons in
        // the test then fail.
        struct Decoded
        {
            QImage image;
            QImage mask;
            quint64 largest = 0;
        };
        QImage source;
        QImage mask;
        QString suffix;
        // Owns the directory on disk. Assigning a fresh BigLayer deletes the old directory
        // together with the big file in it.
        std::unique_ptr<QTemporaryDir> dir;
        QString path;
        Decoded whole;
    };
    // Lives across data rows, since Qt Test uses one object for the whole run. The images, the
    // file and the whole decode are expensive to make, so they are made again only when the suffix
    // changes.
    BigLayer m_bigLayer;

private slots:
    // The shared big layer goes as soon as its function is done.
    void init()
    {
        // Qt Test calls init before each data row, not just once per function. The name check
        // keeps the layer between rows of the banded test and drops it when the next function
        // starts.
        if (qstrcmp(QTest::currentTestFunction(), "bandedLayerEqualsWholeLayer") != 0)
            m_bigLayer = BigLayer();
    }
    // Covers a run in which the banded test comes last, for instance when it alone is named on the
    // command line, as no further init follows.
    void cleanupTestCase() { m_bigLayer = BigLayer(); }

    // Records, keys, parents, flags and pixels of a hand-made file, in both
    // versions (PSB: 8-byte channel lengths and 4-byte row counts).
    void maskParameters_data()
    {
        QTest::addColumn<QByteArray>("parameters");
        QTest::addColumn<int>("density");
        QTest::addColumn<double>("feather");
        QByteArray feather(8, '\0');
        const double four = 4.0;
        quint64 bits = 0;
        // Copies the bit pattern of the double so that be64 can write it high byte first. 4.0 is
        // 0x4010000000000000, so the bytes begin with 0x40 0x10, the same two the cut-short row
        // holds.
        std::memcpy(&bits, &four, 8);
        feather = be64(bits);
        // The parameters follow the flags; no real mask comes after them.
        QTest::newRow("density and feather") << QByteArray("\x03\x80", 2) + feather << 128 << 4.0;
        // The first byte tells which values follow: bit 0 the density, bit 1 the feather. Here
        // only the density 0x40, or 64, is there, and the feather is expected to read as 0.
        QTest::newRow("density only") << QByteArray("\x01\x40", 2) << 64 << 0.0;
        // The feather needs 8 bytes and gets 2. The density byte 0x80 is complete, yet 255 is
        // expected: parameters that run short are dropped together, not used in part.
        QTest::newRow("feather cut short") << QByteArray("\x03\x80\x40\x10", 4) << 255 << 0.0;
    }
    void maskParameters()
    {
        QFETCH(QByteArray, parameters);
        QFETCH(int, density);
        QFETCH(double, feather);
        Layer layer = pixelLayer(QStringLiteral("masked"), QRect(0, 0, 4, 4), 10);
        // The flag 0x10 announces that mask parameters follow; the other tests leave it off.
        QByteArray mask = userMask(QRect(0, 0, 4, 4), 0, 0x10);
        mask.chop(2); // no padding: the parameters take its place
        layer.maskData = mask + parameters;
        // The mask's samples are a channel of their own with id -2. Without it there would be no
        // mask image to ask for, whatever the mask data says.
        layer.channels.append(rawChannel(-2, 4, 4, 200));
        CZoPsdParser parser;
        parser.setDecodeThreads(0);
        QVERIFY(parser.openPsdData(build(layeredDoc({layer}))));
        parser.startReadData(true);
        QRect rect;
        quint8 readDensity = 0;
        // Starts at a value no row expects, so a feather of 0 must have been written by the call.
        double readFeather = -1;
        QVERIFY(parser.getLayerMaskImage(1, rect, readDensity, readFeather));
        QCOMPARE(int(readDensity), density);
        QCOMPARE(readFeather, feather);
    }

    void structureAndPixels_data()
    {
        QTest::addColumn<bool>("wide");
        QTest::newRow("psd") << false;
        QTest::newRow("psb") << true;
    }
    void structureAndPixels()
    {
        QFETCH(bool, wide);
        // Bottom-up: end marker, child, folder, top layer.
        Layer child = pixelLayer(QStringLiteral("child"), QRect(2, 3, 5, 4), 10, wide);
        child.flags = 0x02; // hidden
        child.clipping = 1;
        child.opacity = 128;
        // The rectangle is in canvas coordinates, as the layer's own is. The reader gives it
        // relative to the layer: (4, 5) less the layer's corner (2, 3) is (2, 2).
        child.maskData = userMask(QRect(4, 5, 3, 2), 255, 0x02 | 0x04);
        child.channels.append(rawChannel(-2, 3, 2, 77));
        // 'luni' holds a UTF-16 name after its length in units, here 5, and must win over the
        // record's name "child". The byte array gets its length of 10 spelled out because the text
        // contains zero bytes. The top bit of 'lspf' is what makes the layer locked.
        child.extra = block("luni", be32(5) + QByteArray("\0u\0n\0i\0\xe9\0!", 10)) + block("lspf", be32(0x80000000u));
        Layer folder = divider(QStringLiteral("group"), 2);
        Layer top = pixelLayer(QStringLiteral("top"), QRect(0, 0, 16, 12), 99, wide);
        top.blend = "mul ";
        QList<Layer> layers{divider(QStringLiteral("</Layer group>"), 3), child, folder, top};
        CZoPsdParser parser;
        parser.setDecodeThreads(0);
        QVERIFY(parser.openPsdData(build(layeredDoc(layers, wide))));
        const QList<PSDLayerRecord *> records = parser.getLayerInfo();
        QCOMPARE(records.size(), 4);
        QCOMPARE(parser.errorCode, int(ZO_OK));
        for (int i = 0; i < 4; ++i)
            QCOMPARE(records[i]->layerKey, i + 1);
        const PSDLayerRecord &c = *records[1];
        QCOMPARE(c.name, QStringLiteral("uni\u00e9!"));
        // Keys count from 1 at the bottom: end marker 1, child 2, folder 3, top layer 4. A parent
        // is named by the key of its folder, and 0 means the top level. The end marker counts as
        // lying inside the group it ends.
        QCOMPARE(c.parentKey, 3);
        QCOMPARE(records[0]->parentKey, 3);
        QCOMPARE(records[2]->parentKey, 0);
        QCOMPARE(records[2]->sectionDivider, 2);
        QCOMPARE(records[0]->sectionDivider, 3);
        QCOMPARE(records[2]->blendModeKey, QByteArray("pass")); // 'lsct' over the record's key
        QCOMPARE(int(c.visible), 0);
        QCOMPARE(int(c.clipping), 1);
        QCOMPARE(int(c.opacity), 128);
        QCOMPARE(int(c.locked), 1);
        QVERIFY(c.maskDisabled);
        QVERIFY(c.maskInverted);
        QCOMPARE(int(c.maskDefaultColor), 255);
        QCOMPARE(records[3]->blendModeKey, QByteArray("mul "));
        QVERIFY(parser.hasPixelMask(2));
        QVERIFY(!parser.hasPixelMask(4));

        // The group's end marker has a divider too, but only the folder record makes a group.
        const QList<ZO_GroupInfo> groups = parser.getGroupInfo();
        QCOMPARE(groups.size(), 1);
        QCOMPARE(groups[0].key, 3);
        QCOMPARE(groups[0].name, QStringLiteral("group"));

        // Program records.
        QVERIFY(c.layerData());
        QCOMPARE(c.layerData()->orderIndex, 2);
        QCOMPARE(c.layerData()->parentGroupId, 3);
        QVERIFY(c.layerData()->clipped);
        QVERIFY(!c.layerData()->clipBase);
        QVERIFY(!c.layerData()->visible);
        QVERIFY(c.layerData()->locked);
        QCOMPARE(c.layerData()->bounds, QRect(2, 3, 5, 4));
        QVERIFY(!c.groupData());
        QVERIFY(records[2]->groupData());
        QCOMPARE(records[2]->groupData()->id, 3);
        QVERIFY(!records[2]->groupData()->settings->expanded);
        QCOMPARE(records[2]->groupData()->settings->blendMode, QStringLiteral("PassThrough"));
        QCOMPARE(records[3]->layerData()->blendMode, QStringLiteral("Multiply"));

        QVERIFY(!parser.getLayerImage(2)); // before decoding
        parser.startReadData(true);
        QCOMPARE(parser.getReadedPercent(), 100);
        QImageEx *image = parser.getLayerImage(2);
        QVERIFY(image);
        QCOMPARE(image->size(), QSize(5, 4));
        QCOMPARE(image->offset(), QPoint(2, 3));
        // The last pixel of the 5 x 4 layer, so the packed red channel must have been unpacked to
        // its end. Alpha is 200 from pixelLayer, and the colour comes back without being
        // multiplied by it.
        QCOMPARE(image->pixel(4, 3), qRgba(10, 20, 30, 200));
        QRect rect;
        quint8 density = 0;
        double feather = -1;
        QImageEx *mask = parser.getLayerMaskImage(2, rect, density, feather);
        QVERIFY(mask);
        QCOMPARE(mask->format(), QImage::Format_Grayscale8);
        QCOMPARE(rect, QRect(2, 2, 3, 2)); // relative to the layer's top-left
        QCOMPARE(int(density), 255);
        QCOMPARE(feather, 0.0);
        // The stored sample comes back unchanged although the mask is marked inverted and
        // disabled. Those flags are only reported in the record, and applying them is left to the
        // caller.
        QCOMPARE(qGray(mask->pixel(0, 0)), 77);
        QVERIFY(!parser.getLayerImage(3)); // groups have no pixels
        // Keys 0 and 5 lie just outside the valid range of 1 to 4 and must give null.
        QVERIFY(!parser.getLayerImage(0));
        QVERIFY(!parser.getLayerImage(5));
        QVERIFY(parser.compositeImage);
        QCOMPARE(parser.compositeImage->pixel(0, 0), qRgb(1, 2, 3));
    }

    // Program records by kind of layer: background, text, adjustment, pixel.
    void programRecordKinds_data()
    {
        QTest::addColumn<QByteArray>("extra");
        QTest::addColumn<bool>("transparency");
        QTest::addColumn<int>("layerType");
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("adjustKind");
        QTest::addColumn<bool>("text");
        QTest::newRow("background (no transparency, bottom)") << QByteArray() << false << 0 << 1 << 0 << false;
        QTest::newRow("pixel") << QByteArray() << true << 0 << 0 << 0 << false;
        QTest::newRow("text") << block("TySh", QByteArray(8, '\0')) << true << 0 << 2 << 0 << true;
        QTest::newRow("levels") << block("levl", QByteArray(4, '\0')) << true << 5 << 3 << 1000 << false;
        QTest::newRow("hue, old form") << block("hue ", QByteArray(4, '\0')) << true << 9 << 3 << 1006 << false;
        // The layer type is recognised as 19 while the program record stays an ordinary pixel
        // layer, with kind 0 and adjustKind 0.
        QTest::newRow("gradient map (no program kind)") << block("grdm", QByteArray(4, '\0')) << true << 19 << 0 << 0 << false;
    }
    void programRecordKinds()
    {
        QFETCH(QByteArray, extra);
        QFETCH(bool, transparency);
        QFETCH(int, layerType);
        QFETCH(int, kind);
        QFETCH(int, adjustKind);
        QFETCH(bool, text);
        Layer l = pixelLayer(QStringLiteral("l"), QRect(0, 0, 2, 2), 5);
        // Takes out channel -1, the alpha. That alone makes hasTransparency false and turns this
        // bottom layer into a background.
        if (!transparency)
            l.channels.removeFirst();
        l.extra = extra;
        CZoPsdParser parser;
        QVERIFY(parser.openPsdData(build(layeredDoc({l}))));
        QCOMPARE(parser.hasTextLayer(), text);
        // value(0) gives a null pointer for an empty list, so the check below fails cleanly where
        // an index would assert.
        const PSDLayerRecord *r = parser.getLayerInfo().value(0);
        QVERIFY(r);
        QCOMPARE(r->hasTransparency, transparency);
        QCOMPARE(r->layerType, layerType);
        QCOMPARE(r->isTextLayer, text);
        QCOMPARE(r->layerData()->kind, kind);
        QCOMPARE(int(r->layerData()->adjustKind), adjustKind);
        QCOMPARE(r->layerData()->opacity, qint64(255));
        QCOMPARE(r->layerData()->name, QStringLiteral("l"));
    }

    // Unbalanced groups: an extra end marker is ignored, a group left open is
    // closed at the top.
    void unbalancedGroups()
    {
        // Bottom-up: stray marker, layer, open folder (never closed), marker, marker.
        QList<Layer> layers{divider(QString(), 3), pixelLayer(QStringLiteral("x"), QRect(0, 0, 2, 2), 1),
                            divider(QStringLiteral("open"), 1), divider(QString(), 3), divider(QString(), 3)};
        CZoPsdParser parser;
        QVERIFY(parser.openPsdData(build(layeredDoc(layers))));
        const QList<PSDLayerRecord *> r = parser.getLayerInfo();
        QCOMPARE(r.size(), 5);
        // Keys run from 1 at the bottom, so the folder "open" is key 3. The layer and the marker
        // below it belong to that folder, while the marker directly above it stays at the top
        // level with parent 0.
        QCOMPARE(r[1]->parentKey, 3);
        QCOMPARE(r[0]->parentKey, 3);
        QCOMPARE(r[2]->parentKey, 0);
        QCOMPARE(r[3]->parentKey, 0);
        QCOMPARE(parser.getGroupInfo().size(), 1);
    }

    // Hostile layer sections: each gives its error without reading or
    // allocating more than the file holds.
    void hostile_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<int>("maxRecords");
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("records");

        Layer ok = pixelLayer(QStringLiteral("ok"), QRect(0, 0, 4, 4), 9);
        QTest::newRow("32767 records claimed") << build(layeredDoc({ok}, false, 32767)) << 65535 << int(ZO_ERR_DAMAGED) << 0;
        // A negative count is legal in the format: its sign carries a flag and its magnitude is
        // the number of records. -32768 is the one 16-bit value whose magnitude, 32768, does not
        // fit 16 bits again.
        QTest::newRow("negative count of 32768") << build(layeredDoc({ok}, false, -32768)) << 65535 << int(ZO_ERR_DAMAGED) << 0;
        // The file itself is sound and only the caller's limit of 2 is exceeded, hence
        // ZO_ERR_LIMIT and not ZO_ERR_DAMAGED. No record is kept, not even the two within the
        // limit.
        QTest::newRow("over the record limit") << build(layeredDoc({ok, ok, ok})) << 2 << int(ZO_ERR_LIMIT) << 0;
        Layer many = ok;
        // The record claims 57 channels, one more than the 56 the format allows, while only four
        // are present.
        many.channelCountOverride = 57;
        QTest::newRow("57 channels") << build(layeredDoc({many})) << 65535 << int(ZO_ERR_DAMAGED) << 0;
        Layer past = ok;
        // 2147483392, only 255 below the largest int: adding an offset to it in 32 bits would soon
        // overflow, so the length has to be compared with the file in a wider type.
        past.channels[1].declaredLength = 0x7fffff00;
        QTest::newRow("channel past the file") << build(layeredDoc({past})) << 65535 << int(ZO_ERR_DAMAGED) << 0;
        Layer bigExtra = ok;
        bigExtra.maskData = QByteArray(4, '\xff');
        // Edges whose width is more than an int holds: the mask is empty, the layer stays.
        Layer wideMask = ok;
        // The edges are stored as top, left, bottom, right. The width is 4000000000, past the int
        // maximum of 2147483647. The record must survive with ZO_OK.
        wideMask.maskData = be32(0) + be32(quint32(-2000000000)) + be32(4) + be32(2000000000) + QByteArray(4, '\0');
        QTest::newRow("mask wider than an int") << build(layeredDoc({wideMask})) << 65535 << int(ZO_OK) << 1;
        // An empty layer whose inverted edges lie further apart than an int holds.
        Layer inverted = pixelLayer(QStringLiteral("inverted"), QRect(), 9);
        inverted.channels.clear();
        // Right minus left is -4294966000, which is below the lowest int, so even finding out that
        // the layer is empty takes wider arithmetic.
        inverted.left = 2147483000;
        inverted.right = -2147483000;
        QTest::newRow("inverted edges wider than an int") << build(layeredDoc({inverted})) << 65535 << int(ZO_OK) << 1;
        // The counterpart of the rows above: the same layer with nothing altered must give its
        // records and no error.
        QTest::newRow("sound file") << build(layeredDoc({ok, ok})) << 65535 << int(ZO_OK) << 2;
    }
    void hostile()
    {
        QFETCH(QByteArray, file);
        QFETCH(int, maxRecords);
        QFETCH(int, code);
        QFETCH(int, records);
        CZoPsdParser parser;
        ZO_ReadLimits limits;
        limits.maxRecords = maxRecords;
        // Limits have to be in place before opening, since the records are read and counted there.
        parser.setReadLimits(limits);
        parser.setDecodeThreads(0);
        // Opening succeeds even for damaged layer sections; the failure shows in errorCode and in
        // the empty list of records.
        QVERIFY(parser.openPsdData(file));
        QCOMPARE(parser.getLayerInfo().size(), records);
        QCOMPARE(parser.errorCode, code);
        if (code != ZO_OK)
            QVERIFY(!parser.errorText().isEmpty());
        parser.startReadData(true);
        // Progress reaches 100 after a failure as well, so a caller that waits for it does not
        // hang.
        QCOMPARE(parser.getReadedPercent(), 100);
        const ZO_ReadStats stats = parser.readStats();
        // Header windows of 4 KiB are read a few times; never the claimed sizes.
        QVERIFY2(stats.bytesRead <= quint64(file.size()) * 4 + 5 * 4096, QByteArray::number(stats.bytesRead).constData());
        // The allowance on top of the file's size is 1536 bytes: 8 for each pixel of the 16 x 12
        // canvas. A buffer sized by one of the claimed lengths would go far beyond it.
        QVERIFY(stats.largestBuffer <= quint64(file.size()) + 16 * 12 * 8);
    }

    // Damaged pixel data nulls only its own layer; the others and the
    // composite decode, and errorText names the damage.
    void damagedLayerNullsOnlyItself_data()
    {
        QTest::addColumn<int>("kind");
        QTest::newRow("rle counts past the channel") << 0;
        QTest::newRow("zlib bomb") << 1;
        QTest::newRow("raw data short") << 2;
        QTest::newRow("mask over the image limit") << 3;
    }
    void damagedLayerNullsOnlyItself()
    {
        QFETCH(int, kind);
        Layer good = pixelLayer(QStringLiteral("good"), QRect(0, 0, 4, 4), 9);
        Layer bad = pixelLayer(QStringLiteral("bad"), QRect(1, 1, 8, 8), 5);
        ZO_ReadLimits limits;
        if (kind == 0) {
            // Compression 1 is packed, so a table of eight 2-byte counts follows, and the channel
            // ends right after it at 18 bytes.
            bad.channels[1].data = be16(1) + QByteArray(8 * 2, '\0');
            // Row y's count lies at 2 + 2 * y, behind the compression number. Each is set to 4095
            // bytes although no packed data follows.
            for (int y = 0; y < 8; ++y)
                bad.channels[1].data.replace(2 + 2 * y, 2, be16(0xfff));
        } else if (kind == 1) {
            // 8 x 8 expected; the stream expands to 64 KiB.
            bad.channels[1].data = be16(2) + zlibOf(QByteArray(65536, 'x'));
        } else if (kind == 2) {
            // Raw rows of an 8 x 8 layer take 64 bytes, and only 10 are given.
            bad.channels[1].data = be16(0) + QByteArray(10, 'x');
        } else {
            // A mask far larger than the canvas.
            bad.maskData = userMask(QRect(-5000, -5000, 20000, 20000), 0, 0);
            // The channel makes hasPixelMask true, so the refusal has to come from the mask's size
            // and not from a lack of data.
            bad.channels.append(rawChannel(-2, 1, 1, 0));
            // 1 MiB is plenty for the small layers and the canvas, while the 20000 x 20000 mask
            // would need 400000000 bytes.
            limits.maxImageBytes = 1 << 20;
        }
        CZoPsdParser parser;
        parser.setReadLimits(limits);
        parser.setDecodeThreads(0);
        QVERIFY(parser.openPsdData(build(layeredDoc({good, bad}))));
        parser.startReadData(true);
        QCOMPARE(parser.getReadedPercent(), 100);
        // Damage inside one layer leaves errorCode at ZO_OK; only errorText and the null image
        // tell of it.
        QCOMPARE(parser.errorCode, int(ZO_OK));
        QVERIFY(parser.getLayerImage(1));
        if (kind == 3) {
            QRect rect;
            quint8 density;
            double feather;
            QVERIFY(parser.hasPixelMask(2));
            QVERIFY(!parser.getLayerMaskImage(2, rect, density, feather));
            // The size must be refused before the buffer is taken, not after.
            QVERIFY(parser.readStats().largestBuffer < (1u << 20));
        } else {
            QVERIFY(!parser.getLayerImage(2));
        }
        QVERIFY(parser.errorText().contains(QLatin1String("bad")) || parser.errorText().contains(QLatin1String("channel")));
        QVERIFY(parser.compositeImage);
    }

    // A file cut short after opening: reading the layers fails with ZO_ERR_IO.
    void truncatedWhileDecoding()
    {
        // Declared before the parser and so destroyed after it: the parser has let go of the file
        // by the time the directory is removed.
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("cut.psd"));
        const QByteArray bytes = build(layeredDoc({pixelLayer(QStringLiteral("a"), QRect(0, 0, 16, 12), 3)}));
        {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(bytes);
        }
        CZoPsdParser parser;
        parser.setDecodeThreads(2);
        QVERIFY(parser.openPsd(path));
        QCOMPARE(parser.getLayerInfo().size(), 1);
        // The records were read on opening, but the pixels are still to be fetched, so the cut is
        // first noticed during decoding.
        QVERIFY(QFile::resize(path, bytes.size() / 2));
        parser.startReadData(true);
        QTRY_COMPARE_WITH_TIMEOUT(parser.getReadedPercent(), 100, 10000);
        // Unlike damaged pixel data, a failed read does set errorCode, since it concerns the file
        // and not one layer.
        QCOMPARE(parser.errorCode, int(ZO_ERR_IO));
        QVERIFY(!parser.getLayerImage(1));
    }

    // 16-bit documents keep their layers in the global 'Lr16' block.
    void layersIn16BitBlock()
    {
        Doc doc;
        doc.width = 4;
        doc.height = 2;
        doc.depth = 16;
        const QByteArray plane(4 * 2 * 2, '\0');
        doc.planes = {plane, plane, plane};
        Layer l;
        l.right = 2;
        l.bottom = 1;
        l.name = QStringLiteral("deep");
        // Raw data with two equal samples, which fits the 2 x 1 layer exactly.
        auto channel16 = [](qint16 id, quint16 v) {
            Channel c;
            c.id = id;
            c.data = be16(0) + be16(v) + be16(v);
            return c;
        };
        // 16-bit samples are scaled to 8 bits: 65535 becomes 255, and 32768 / 257 is 127.5, which
        // comes out as 128.
        l.channels = {channel16(-1, 65535), channel16(0, 65535), channel16(1, 32768), channel16(2, 0)};
        // layerInfoBody stays unset here, so the layer can only be found through this block.
        doc.extraLayerSection = block("Lr16", layerInfo({l}, false));
        CZoPsdParser parser;
        parser.setDecodeThreads(0);
        QVERIFY(parser.openPsdData(build(doc)));
        QCOMPARE(parser.getLayerInfo().size(), 1);
        parser.startReadData(true);
        QImageEx *image = parser.getLayerImage(1);
        QVERIFY(image);
        QCOMPARE(image->pixel(1, 0), qRgba(255, 128, 0, 255));
    }

    // A layer over the band threshold is read a band of rows at a time: its
    // pixels and mask equal the decode of the whole layer at once and the
    // source, and what decoding holds besides the images stays within one
    // band's budget (the whole-layer decode holds far more).
    void bandedLayerEqualsWholeLayer_data()
    {
        QTest::addColumn<QString>("suffix");
        QTest::addColumn<int>("threads");
        // Rows of one suffix next to each other: they read the same file.
        QTest::newRow("psd, 2-byte row counts, bands on 3 threads") << QStringLiteral("psd") << 3;
        QTest::newRow("psd, bands inline") << QStringLiteral("psd") << 0;
        QTest::newRow("psb, 4-byte row counts, bands on 2 threads") << QStringLiteral("psb") << 2;
    }
    void bandedLayerEqualsWholeLayer()
    {
        QFETCH(QString, suffix);
        QFETCH(int, threads);
        const int side = 4100; // 16.8 Mpx, just over the threshold
        // Guards the test itself: should the default threshold rise above this size, both decodes
        // would take the whole-layer path and their comparison would show nothing.
        QVERIFY(quint64(side) * side > ZO_ReadLimits().bandThresholdPixels);
        // The layer, its file and the decode of the whole layer at once are
        // the same for every row of a suffix: made once (see BigLayer).
        if (m_bigLayer.source.isNull()) {
            QImage source(side, side, QImage::Format_ARGB32);
            quint32 seed = 7;
            for (int y = 0; y < side; ++y) {
                auto *p = reinterpret_cast<QRgb *>(source.scanLine(y));
                for (int x = 0; x < side; ++x) {
                    // A fixed seed gives the same noise on every run. The product wraps as
                    // unsigned arithmetic, and the top byte is used as the alpha.
                    seed = seed * 1664525u + 1013904223u;
                    // Runs in the colour, noise in the alpha: both kinds of packed run.
                    p[x] = qRgba(((x >> 3) * 7 + y) & 255, (y >> 4) & 255, (x / 200) * 11, int(seed >> 24));
                }
            }
            QImage maskSource(side, side, QImage::Format_Grayscale8);
            for (int y = 0; y < side; ++y) {
                uchar *m = maskSource.scanLine(y);
                for (int x = 0; x < side; ++x)
                    m[x] = uchar((x * 3 + (y >> 2)) & 255);
            }
            m_bigLayer.source = source;
            m_bigLayer.mask = maskSource;
        }
        const QImage &source = m_bigLayer.source;
        const QImage &maskSource = m_bigLayer.mask;

        // Decodes the file with the given threshold and copies the results out, because the parser
        // ends with the call. On failure the images stay null, and the size checks below catch it.
        auto decode = [&](const QString &path, quint64 threshold) {
            BigLayer::Decoded out;
            CZoPsdParser parser;
            ZO_ReadLimits limits;
            limits.bandThresholdPixels = threshold;
            parser.setReadLimits(limits);
            // No layer has more than ~0 pixels, so that threshold turns bands off. This reference
            // decode uses one thread whatever the row asks for, as it is kept for later rows.
            parser.setDecodeThreads(threshold == ~0ULL ? 1 : threads);
            if (!parser.openPsd(path))
                return out;
            parser.startReadData(true);
            // Waits for the job.
            const QList<PSDLayerRecord *> records = parser.getLayerInfo();
            if (parser.errorCode != ZO_OK || records.size() != 1)
                return out;
            if (QImageEx *image = parser.getLayerImage(records[0]->layerKey))
                out.image = *image;
            QRect rect;
            quint8 density = 0;
            double feather = 0;
            if (QImageEx *mask = parser.getLayerMaskImage(records[0]->layerKey, rect, density, feather))
                out.mask = *mask;
            out.largest = parser.readStats().largestBuffer;
            return out;
        };
        if (!m_bigLayer.dir || m_bigLayer.suffix != suffix) {
            m_bigLayer.dir.reset(new QTemporaryDir);
            // The suffix is cleared first and set last. If a check in between fails and leaves the
            // function, the next row finds no matching suffix and builds everything again, so it
            // does not use a half-made file.
            m_bigLayer.suffix.clear();
            m_bigLayer.path = m_bigLayer.dir->filePath(QStringLiteral("big.") + suffix);
            m_bigLayer.whole = {};
            CZoPsdSaver saver;
            // The canvas is only 64 x 48 and the arguments are the same for both kinds of file, so
            // the suffix of the path is all that tells psd from psb. The layer reaches far outside
            // the canvas and must still come back in full size.
            QVERIFY(saver.newPsd(64, 48, 4, 8, 3));
            PSDLayerRecord *layer = saver.addImageLayer(QStringLiteral("big"), QPoint(-10, -20), QImageEx(source));
            QVERIFY(layer);
            QVERIFY(saver.addImageLayerMask(layer, QImageEx(maskSource), QRectF(0, 0, side, side)));
            QCOMPARE(saver.save(m_bigLayer.path), 1);
            m_bigLayer.whole = decode(m_bigLayer.path, ~0ULL);
            m_bigLayer.suffix = suffix;
        }
        const QString &path = m_bigLayer.path;
        const BigLayer::Decoded banded = decode(path, ZO_ReadLimits().bandThresholdPixels);
        const BigLayer::Decoded &whole = m_bigLayer.whole;
        QCOMPARE(banded.image.size(), QSize(side, side));
        QCOMPARE(banded.image.offset(), QPoint(-10, -20));
        QCOMPARE(whole.image.size(), QSize(side, side));
        QCOMPARE(banded.mask.size(), QSize(side, side));
        QCOMPARE(whole.mask.size(), QSize(side, side));
        // The banded rows are compared with the whole decode and with the source, since an error
        // common to both decodes would pass the first comparison. Rows are compared one by one so
        // that a failure can name the row.
        for (int y = 0; y < side; ++y) {
            const size_t bytes = size_t(side) * 4;
            if (std::memcmp(banded.image.constScanLine(y), whole.image.constScanLine(y), bytes) != 0
                || std::memcmp(banded.image.constScanLine(y), source.constScanLine(y), bytes) != 0)
                QFAIL(qPrintable(QStringLiteral("layer row %1 differs").arg(y)));
            if (std::memcmp(banded.mask.constScanLine(y), whole.mask.constScanLine(y), size_t(side)) != 0
                || std::memcmp(banded.mask.constScanLine(y), maskSource.constScanLine(y), size_t(side)) != 0)
                QFAIL(qPrintable(QStringLiteral("mask row %1 differs").arg(y)));
        }
        const quint64 budget = zopsd::bandBudgetBytes(side, 4, 8);
        QVERIFY2(banded.largest <= budget,
                 qPrintable(QStringLiteral("%1 bytes held, budget %2").arg(banded.largest).arg(budget)));
        // Shows that the budget check means something: the figure does grow well past the budget
        // when the layer is decoded whole, so the two thresholds really take different paths.
        QVERIFY2(whole.largest > 2 * budget, qPrintable(QString::number(whole.largest)));

        // Cancelled while its bands are decoded: percent 100, no error, and
        // the layer either whole (it was done first) or absent.
        if (threads > 0) {
            CZoPsdParser parser;
            parser.setDecodeThreads(threads);
            QVERIFY(parser.openPsd(path));
            parser.startReadData(true);
            // Waits until some progress is reported, so that the cancel arrives while work is
            // under way and not before it starts.
            QTRY_VERIFY_WITH_TIMEOUT(parser.getReadedPercent() > 0, 60000);
            parser.cancelLoad();
            QCOMPARE(parser.getReadedPercent(), 100);
            QCOMPARE(parser.errorCode, int(ZO_OK));
            const QList<PSDLayerRecord *> records = parser.getLayerInfo();
            QCOMPARE(records.size(), 1);
            // An image that is there must be complete; a layer with only some of its bands filled
            // may not be handed out. The cast gives both sides the type QImage, so the pixels are
            // compared.
            if (QImageEx *image = parser.getLayerImage(records[0]->layerKey))
                QCOMPARE(static_cast<const QImage &>(*image), banded.image);
        }
    }

    // A layer and a mask over the band threshold, stored zip-compressed (with
    // and without prediction) or packed, at depths 8 and 16, decode to their
    // pixels in bands (zip channels inflated a band at a time, the mask split
    // over tasks of its own) within the band budget.
    void bandedChannelsOfEveryKind_data()
    {
        QTest::addColumn<int>("depth");
        QTest::addColumn<int>("compression");
        QTest::addColumn<bool>("wide");
        QTest::newRow("8-bit zip") << 8 << int(Zip) << false;
        QTest::newRow("8-bit zip with prediction, psb") << 8 << int(ZipPredict) << true;
        QTest::newRow("16-bit packed, psb") << 16 << int(Rle) << true;
        QTest::newRow("16-bit zip") << 16 << int(Zip) << false;
        QTest::newRow("16-bit zip with prediction") << 16 << int(ZipPredict) << false;
    }
    void bandedChannelsOfEveryKind()
    {
        QFETCH(int, depth);
        QFETCH(int, compression);
        QFETCH(bool, wide);
        // Narrow and tall: a band (1 Mpx) is 16 384 rows, so 70 000 rows are
        // five bands, over two tasks.
        const int width = 64;
        const int height = 70000;
        // 64 x 70000 is 4480000 pixels, above this threshold of 1048576. Setting it this low lets
        // a fairly small file take the banded path.
        const quint64 threshold = 1ULL << 20;
        const auto kind = Compression(compression);
        Layer layer;
        layer.left = 3;
        layer.top = -5;
        layer.right = layer.left + width;
        layer.bottom = layer.top + height;
        layer.name = QStringLiteral("tall");
        // The casts give the braces a single element type, which the loop needs to deduce the
        // list. Id -2 is the mask, stored the same way as the four pixel channels.
        for (qint16 id : {qint16(-1), qint16(0), qint16(1), qint16(2), qint16(-2)})
            layer.channels.append(tallChannel(id, width, height, depth, kind, wide));
        layer.maskData = userMask(QRect(layer.left, layer.top, width, height), 0, 0);
        Doc doc = layeredDoc({layer}, wide);
        // layeredDoc made 8-bit planes. The depth is changed first and the planes are built anew,
        // because rowBytes has to see the new depth for the rows to get their 16-bit length.
        doc.depth = depth;
        doc.planes.clear();
        for (int i = 0; i < 3; ++i)
            doc.planes.append(QByteArray(rowBytes(doc) * doc.height, char(i)));
        const QByteArray file = build(doc);

        struct Decoded
        {
            QImage image;
            QImage mask;
            quint64 largest = 0;
            // Stays -1 if opening fails, which the comparison with ZO_OK then reports.
            int code = -1;
        };
        auto decode = [&](quint64 bandThreshold, int threads) {
            Decoded out;
            CZoPsdParser parser;
            ZO_ReadLimits limits;
            limits.bandThresholdPixels = bandThreshold;
            parser.setReadLimits(limits);
            parser.setDecodeThreads(threads);
            if (!parser.openPsdData(file))
                return out;
            parser.startReadData(true);
            // This call waits for the decoding to end, so it has to come before the error code,
            // the images and the statistics are read.
            const QList<PSDLayerRecord *> records = parser.getLayerInfo();
            out.code = parser.errorCode;
            if (records.size() != 1)
                return out;
            if (QImageEx *image = parser.getLayerImage(records[0]->layerKey))
                out.image = *image;
            QRect rect;
            quint8 density = 0;
            double feather = 0;
            if (QImageEx *mask = parser.getLayerMaskImage(records[0]->layerKey, rect, density, feather))
                out.mask = *mask;
            out.largest = parser.readStats().largestBuffer;
            return out;
        };
        const Decoded banded = decode(threshold, 3);
        QCOMPARE(banded.code, int(ZO_OK));
        QCOMPARE(banded.image.size(), QSize(width, height));
        QCOMPARE(banded.image.offset(), QPoint(3, -5));
        QCOMPARE(banded.mask.size(), QSize(width, height));
        for (int y = 0; y < height; ++y) {
            const QRgb *line = reinterpret_cast<const QRgb *>(banded.image.constScanLine(y));
            const uchar *maskLine = banded.mask.constScanLine(y);
            for (int x = 0; x < width; ++x) {
                // The expected pixel is computed from the same function that filled the channels.
                // For depth 16 a stored v * 257 must come back as exactly v.
                const QRgb want = qRgba(tallSample(0, x, y), tallSample(1, x, y), tallSample(2, x, y), tallSample(-1, x, y));
                if (line[x] != want || maskLine[x] != tallSample(-2, x, y))
                    QFAIL(qPrintable(QStringLiteral("pixel %1, %2 differs").arg(x).arg(y)));
            }
        }
        const quint64 budget = zopsd::bandBudgetBytes(width, 4, depth);
        QVERIFY2(banded.largest <= budget,
                 qPrintable(QStringLiteral("%1 bytes held, budget %2").arg(banded.largest).arg(budget)));
        // Holding the rows of the four pixel channels whole would take more
        // than twice as much.
        const quint64 channelRows = quint64(width) * quint64(depth / 8) * quint64(height);
        QVERIFY2(2 * banded.largest < 4 * channelRows,
                 qPrintable(QStringLiteral("%1 bytes held, a channel's rows %2").arg(banded.largest).arg(channelRows)));
    }

    // Reading with layers off decodes the composite only.
    void compositeOnly()
    {
        CZoPsdParser parser;
        parser.setDecodeThreads(2);
        QVERIFY(parser.openPsdData(build(layeredDoc({pixelLayer(QStringLiteral("a"), QRect(0, 0, 4, 4), 3)}))));
        // The first call decides what is read. The second one asks for layers and must change
        // nothing, whether or not the composite is finished by then.
        parser.startReadData(false);
        parser.startReadData(true); // ignored
        QTRY_COMPARE_WITH_TIMEOUT(parser.getReadedPercent(), 100, 10000);
        QVERIFY(parser.compositeImage);
        QVERIFY(!parser.getLayerImage(1));
        // The records come from opening the file, so they are listed although no layer was
        // decoded.
        QCOMPARE(parser.getLayerInfo().size(), 1);
    }
};

// Q_OBJECT stands in a .cpp file here, so the generated meta-object code is included at the end,
// where the class is already complete.
VMC_TEST_CLASS(PsdLayersTest)
#include "tst_psdlayers.moc"

/*
 * Checks pattern tiles from three sides: files written by ag-psd are read by CZoPsdParser, files
 * written by CZoPsdSaver are read back by the parser and by ag-psd, and hand-damaged raw blocks go
 * straight to the pattern reader. The first two reduce a pattern list to the same JSON form on
 * both sides, so asPeerJson has to keep the keys and types the script prints. With the parser,
 * openPsd comes before startReadData, the temporary pattern files appear only after that, and the
 * tests delete them.
 */
#include "LayerFixture.h"
#include "PsdFixture.h"
#include "TestMain.h"

#include "io/ByteSource.h"
#include "read/PatternReader.h"
#include "write/PatternWriter.h"
#include "zopsdutil/zopsdutil.h"

#include "framework/EffectLayerParams.h"
#include "framework/LayerStyleParams.h"
#include "qimageex/PsdLayerData.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using psdfixture::be32;

namespace patterntests {

QByteArray patternsScript(const QStringList &args)
{
    return layerfixture::jsScript(QStringLiteral("patterns.js"), args);
}

bool peerAvailable()
{
    return layerfixture::agPsdAvailable();
}

// Straight RGBA bytes of an image, as the peer prints them.
QByteArray rgba(const QImage &image)
{
    // Format_RGBA8888 fixes the byte order in memory as R, G, B, A on any machine and undoes
    // premultiplied alpha. Rows are copied by width * 4, so the result doesn't depend on the
    // image's stride.
    const QImage straight = image.convertToFormat(QImage::Format_RGBA8888);
    QByteArray out;
    for (int y = 0; y < straight.height(); ++y)
        out.append(reinterpret_cast<const char *>(straight.constScanLine(y)), straight.width() * 4);
    return out;
}

// The order of the keys doesn't matter to a QJsonObject comparison, but the order of the patterns
// in the array does.
QJsonArray asPeerJson(const QList<ZO_Pattern> &patterns)
{
    QJsonArray out;
    for (const ZO_Pattern &p : patterns)
        out.append(QJsonObject{{"name", p.name},
                               {"id", p.identifier},
                               {"width", p.image.width()},
                               {"height", p.image.height()},
                               {"rgba", QString::fromLatin1(rgba(p.image).toBase64())}});
    return out;
}

ZO_Pattern made(const QString &id, int w, int h, QRgb colour)
{
    ZO_Pattern p;
    p.name = QStringLiteral("pattern ") + id;
    p.identifier = id;
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(colour);
    p.image = QImageEx(image);
    return p;
}

// Returns whatever the reader put into the list, even when reading reports failure, so callers
// check the list and ok separately. ok must not be null.
QList<ZO_Pattern> readBlock(const QByteArray &bytes, QString *why, bool *ok)
{
    std::unique_ptr<zopsd::ByteSource> source = zopsd::ByteSource::fromData(bytes);
    zopsd::BoundedReader r(source.get(), 0, source->size());
    QList<ZO_Pattern> out;
    *ok = zopsd::PatternReader::read(r, ZO_ReadLimits(), out, why);
    return out;
}

} // namespace patterntests

using namespace patterntests;

class PsdPatternsTest : public QObject
{
    Q_OBJECT

private slots:
    // ag-psd's patterns read as ag-psd reads them, each also written to a
    // temporary PNG of the same pixels.
    void peerPatternsAreRead()
    {
        if (!peerAvailable())
            QSKIP("node or ag-psd is not installed");
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("patterns.psd"));
        patternsScript({QStringLiteral("write"), file});
        const QJsonArray theirs = QJsonDocument::fromJson(patternsScript({QStringLiteral("read"), file})).array();
        QCOMPARE(theirs.size(), 2);
        CZoPsdParser parser;
        QVERIFY(parser.openPsd(file));
        QVERIFY(parser.getTmpPatternFiles().isEmpty()); // not before the pixels are read
        parser.setDecodeThreads(2);
        parser.startReadData(true);
        const QList<ZO_Pattern> patterns = parser.getPatterns();
        QCOMPARE(asPeerJson(patterns), theirs);
        const QStringList files = parser.getTmpPatternFiles();
        QCOMPARE(files.size(), 2);
        // files[i] has to belong to patterns[i]; the layer checks below rely on that pairing. Each
        // file is removed once its pixels are compared, since the later checks compare only its
        // path.
        for (int i = 0; i < files.size(); ++i) {
            QVERIFY(QFileInfo(files[i]).fileName().startsWith(QLatin1String("zopsd-pattern-")));
            QCOMPARE(rgba(QImage(files[i])), rgba(patterns[i].image));
            QVERIFY(QFile::remove(files[i]));
        }
        // The first layer uses the second pattern and the second layer the first, so a reader that
        // paired layers and patterns by position instead of identifier would fail here.
        const PSDLayerRecord *textured = parser.getLayerInfo().value(0);
        QCOMPARE(textured->layerStyle()->patternOverlays.value(0).pattern.identifier, QStringLiteral("pattern-id-b"));
        // The layer-style JSON names the file of the overlay's pattern.
        const PsdAttached *attached = textured->layerData()->attachedData.get();
        QVERIFY(attached);
        QCOMPARE(attached->patternFiles, QStringList{files[1]});
        CLSLayerStyleAllParams style;
        QVERIFY(style.jsonToParams(attached->layerStyleData));
        QVERIFY(style.hasPattern);
        QCOMPARE(style.pattern.textureFile, files[1]);
        // And the pattern fill's effect-layer JSON names the other one.
        const PSDLayerRecord *filled = parser.getLayerInfo().value(1);
        QCOMPARE(filled->layerType, int(psd_layer_type_pattern_fill));
        const PsdAttached *fill = filled->layerData()->attachedData.get();
        QCOMPARE(fill->patternFiles, QStringList{files[0]});
        CELPatternParams params;
        QVERIFY(params.fromJson(fill->effectLayerParams));
        QCOMPARE(params.textureFile, files[0]);
        QCOMPARE(params.scale, 120);
        QCOMPARE(params.angle, 30);
    }

    // The patterns we write read in ag-psd and in our reader as given;
    // repeated identifiers and patterns without an image are left out.
    void ourPatternsReadByPeer()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("ours.psd"));
        QList<ZO_Pattern> given{made(QStringLiteral("a"), 3, 2, qRgba(10, 20, 30, 128)),
                                made(QStringLiteral("b"), 200, 3, qRgba(200, 100, 0, 255))};
        given[0].name = QStringLiteral("Dots \u00e9 (1)");
        {
            CZoPsdSaver saver;
            QVERIFY(saver.newPsd(10, 10, 4, 8, 3));
            for (const ZO_Pattern &p : given)
                saver.addPattern(p);
            // Same identifier as given[0] but 1 by 1 and black: if the later pattern won, size and
            // pixels would differ from want. With the pattern without an image below, four are
            // added and two must come back.
            saver.addPattern(made(QStringLiteral("a"), 1, 1, qRgb(0, 0, 0)));
            ZO_Pattern empty;
            empty.identifier = QStringLiteral("c");
            saver.addPattern(empty);
            saver.addImageLayer(QStringLiteral("layer"), QPoint(0, 0), layerfixture::filled(2, 2, qRgb(1, 2, 3)));
            QCOMPARE(saver.save(path), 1);
        }
        const QJsonArray want = asPeerJson(given);
        CZoPsdParser parser;
        parser.setDecodeThreads(0);
        QVERIFY(parser.openPsd(path));
        parser.startReadData(true);
        QCOMPARE(asPeerJson(parser.getPatterns()), want);
        for (const QString &f : parser.getTmpPatternFiles())
            QFile::remove(f);
        // Only this comparison depends on the peer, so it is guarded by a condition instead of
        // QSKIP, which would end the test before the bare document below.
        if (peerAvailable())
            QCOMPARE(QJsonDocument::fromJson(patternsScript({QStringLiteral("read"), path})).array(), want);

        // A document of patterns and no layers still has them.
        const QString bare = dir.filePath(QStringLiteral("bare.psd"));
        {
            CZoPsdSaver saver;
            QVERIFY(saver.newPsd(10, 10, 4, 8, 3));
            saver.addPattern(given[1]);
            QCOMPARE(saver.save(bare), 1);
        }
        CZoPsdParser other;
        QVERIFY(other.openPsd(bare));
        other.startReadData(true);
        QCOMPARE(other.getPatterns().size(), 1);
        for (const QString &f : other.getTmpPatternFiles())
            QFile::remove(f);
    }

    // Damage drops only the pattern it is in; more patterns than the limit
    // drop the block.
    void hostilePatternBlocks()
    {
        const QByteArray good = zopsd::PatternWriter::block({made(QStringLiteral("x"), 4, 4, qRgb(9, 8, 7))});
        QString why;
        bool ok = false;
        QCOMPARE(readBlock(good, &why, &ok).size(), 1);
        QVERIFY(ok);

        // A pattern whose first array claims more bytes than the pattern has.
        QByteArray cut = good;
        // The five bytes are a big-endian 1 and the zero top byte of the length after it, so
        // adding 4 lands on the length. A failed search gives -1 + 4 = 3, which the next check
        // rejects.
        const int arrayLength = cut.indexOf(QByteArray::fromHex("0000000100")) + 4;
        QVERIFY(arrayLength > 4);
        cut.replace(arrayLength, 4, be32(0x00ffffff));
        // A whole block follows the damaged one: the reader must step past the bad pattern and
        // still find the good one, report success and mention the loss in why.
        const QList<ZO_Pattern> kept = readBlock(cut + good, &why, &ok);
        QVERIFY(ok);
        QCOMPARE(kept.size(), 1);
        QVERIFY(why.contains(QLatin1String("left out")));

        // A tiny block claiming a huge pattern of run-length data.
        QByteArray huge = good;
        // Adding 8 steps over the 3 that was found and the four bytes after it. The rectangle is
        // four 4-byte edges, so rect + 8 overwrites the last two and claims 20000 * 20000 = 400
        // million pixels.
        const int rect = huge.indexOf(be32(3), 12) + 8; // past the mode: the list's rectangle
        huge.replace(rect + 8, 8, be32(20000) + be32(20000));
        QCOMPARE(readBlock(huge, &why, &ok).size(), 0);

        // 5000 zero words are more entries than the 4096 the error text names, in only 20000
        // bytes. The time check makes sure such a block is given up quickly.
        QByteArray many;
        for (int i = 0; i < 5000; ++i)
            many += be32(0);
        QElapsedTimer timer;
        timer.start();
        QVERIFY(readBlock(many, &why, &ok).isEmpty());
        QVERIFY(!ok);
        QVERIFY(why.contains(QLatin1String("4096")));
        QVERIFY(timer.elapsed() < 1000);
    }
};

VMC_TEST_CLASS(PsdPatternsTest)
#include "tst_psdpatterns.moc"

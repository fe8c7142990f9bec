/*
 * Writes documents with CZoPsdSaver and reads them back with CZoPsdParser to check what reached
 * the disk. A saver is used in a fixed order: newPsd() first, then layers and groups from the top
 * down, then the composite if one is given, and save() last. The result of save() tells the cases
 * apart: 1 for written, 0 for a write that failed, 2 for a size that PSD cannot hold and -1 when
 * no document was accepted. The tests share one temporary folder, so they use file names of their
 * own.
 */
#include "LayerFixture.h"
#include "TestMain.h"

#include "codec/ColorConvert.h"
#include "zopsdutil/zopsdutil.h"

#include "qimageex/QImageEx.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using layerfixture::filled;

namespace {

// A file that cannot be opened gives the same empty array as an empty one, so a comparison means
// something only when the expected contents are not empty.
QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

class PsdSaverTest : public QObject
{
    Q_OBJECT

private:
    // Lives as long as the test object and removes its files at the end. Rows of one test write to
    // the same name, so a later row may find the file of an earlier one.
    QTemporaryDir m_dir;
    QString path(const QString &name) const { return m_dir.filePath(name); }

private slots:
    // Documents the writer refuses: every later call is refused too.
    void refusedDocuments_data()
    {
        // The columns follow the order of newPsd()'s arguments. Modes are the PSD numbers: 1 is
        // grey, 3 RGB and 4 CMYK.
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<int>("channels");
        QTest::addColumn<int>("depth");
        QTest::addColumn<int>("mode");
        QTest::newRow("zero width") << 0 << 10 << 4 << 8 << 3;
        QTest::newRow("over 300 000") << 300001 << 10 << 4 << 8 << 3;
        QTest::newRow("16-bit") << 10 << 10 << 4 << 16 << 3;
        QTest::newRow("grey") << 10 << 10 << 1 << 8 << 1;
        // The channel count has to fit the mode: other tests here have RGB accepted with 4
        // channels and CMYK with 5, while these two rows pass 5 and 3.
        QTest::newRow("rgb with 5 channels") << 10 << 10 << 5 << 8 << 3;
        QTest::newRow("cmyk with 3 channels") << 10 << 10 << 3 << 8 << 4;
    }
    void refusedDocuments()
    {
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(int, channels);
        QFETCH(int, depth);
        QFETCH(int, mode);
        CZoPsdSaver saver;
        QVERIFY(!saver.newPsd(width, height, channels, depth, mode));
        QVERIFY(!saver.addImageLayer(QStringLiteral("x"), QPoint(), filled(2, 2, 0xff000000)));
        QVERIFY(!saver.addGroupLayer(QStringLiteral("g")));
        QCOMPARE(saver.save(path(QStringLiteral("refused.psd"))), -1);
        QVERIFY(!QFile::exists(path(QStringLiteral("refused.psd"))));
    }

    // A side over 30 000 cannot be a PSD: 2 and nothing written; as PSB it is fine.
    void tooLargeForPsd()
    {
        CZoPsdSaver saver;
        QVERIFY(saver.newPsd(30001, 2, 4, 8, 3));
        QCOMPARE(saver.save(path(QStringLiteral("wide.psd"))), 2);
        QVERIFY(!QFile::exists(path(QStringLiteral("wide.psd"))));
        CZoPsdSaver psb;
        QVERIFY(psb.newPsd(30001, 2, 4, 8, 3));
        // The format follows from the file extension, and the capitals show that its case does not
        // matter. The header must then carry version 2.
        QCOMPARE(psb.save(path(QStringLiteral("wide.PSB"))), 1);
        CZoPsdParser parser;
        QVERIFY(parser.openPsd(path(QStringLiteral("wide.PSB"))));
        QCOMPARE(parser.getPsdHeader()->version, 2);
        QCOMPARE(parser.getPsdSize(), QSize(30001, 2));
    }

    // An interrupted save leaves the old file byte for byte as it was.
    void interruptedSaveKeepsOldFile_data()
    {
        QTest::addColumn<qint64>("failAfter");
        // Byte 10 lies inside the 26-byte file header, so the save breaks off before any layer is
        // written.
        QTest::newRow("in the header") << qint64(10);
        QTest::newRow("in the layers") << qint64(400);
        // The value -2 is a marker, not a byte count: the real limit depends on the file's full
        // size, which the test works out first.
        QTest::newRow("in the image data") << qint64(-2);
    }
    void interruptedSaveKeepsOldFile()
    {
        QFETCH(qint64, failAfter);
        const QString target = path(QStringLiteral("keep.psd"));
        {
            // The inner scope closes the file, so its contents are on disk before they are read
            // back.
            QFile f(target);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("the old contents");
        }
        const QByteArray before = fileBytes(target);
        // Used for the trial save and for the interrupted one, so both documents have the same
        // size and the limit taken from the first holds for the second.
        auto build = [](CZoPsdSaver &saver) {
            saver.newPsd(64, 64, 4, 8, 3);
            saver.addImageLayer(QStringLiteral("a"), QPoint(), filled(64, 64, 0xff336699));
        };
        qint64 limit = failAfter;
        if (limit == -2) {
            CZoPsdSaver full;
            build(full);
            QCOMPARE(full.save(path(QStringLiteral("full.psd"))), 1);
            // The merged image is the last section of a PSD, so stopping 5 bytes before the end
            // falls inside it, when nearly everything has been written.
            limit = QFileInfo(path(QStringLiteral("full.psd"))).size() - 5;
        }
        CZoPsdSaver saver;
        build(saver);
        saver.setFailAfterBytes(limit);
        QCOMPARE(saver.save(target), 0);
        QCOMPARE(fileBytes(target), before);
    }

    // Groups: an extra close is ignored; groups left open are closed at save;
    // records of another writer are refused.
    void groupsAndForeignRecords()
    {
        CZoPsdSaver saver;
        QVERIFY(saver.newPsd(8, 8, 4, 8, 3));
        // No group is open yet, so there is nothing to close and the call is refused without
        // spoiling the document.
        QVERIFY(!saver.addGroupDeliverLayer());
        saver.addGroupLayer(QStringLiteral("outer"));
        saver.addGroupLayer(QStringLiteral("inner"));
        PSDLayerRecord *layer = saver.addImageLayer(QString(), QPoint(1, 1), filled(2, 2, 0xff00ff00));
        QVERIFY(layer);
        CZoPsdSaver other;
        QVERIFY(other.newPsd(8, 8, 4, 8, 3));
        // The record belongs to the first saver. A mask for it must be refused even though both
        // documents have the same size and mode.
        QVERIFY(!other.addImageLayerMask(layer, filled(2, 2, 0xffffffff), QRectF(0, 0, 2, 2)));
        QVERIFY(!saver.addImageLayerMask(nullptr, filled(2, 2, 0xffffffff), QRectF(0, 0, 2, 2)));
        QCOMPARE(saver.save(path(QStringLiteral("groups.psd"))), 1);
        CZoPsdParser parser;
        QVERIFY(parser.openPsd(path(QStringLiteral("groups.psd"))));
        const QList<PSDLayerRecord *> r = parser.getLayerInfo();
        // Records come back bottom first: the closing dividers of outer and inner (type 3), the
        // layer, then inner and outer themselves. Two groups were left open, so two dividers were
        // added by save().
        QCOMPARE(r.size(), 5);
        QCOMPARE(r[0]->sectionDivider, 3);
        QCOMPARE(r[1]->sectionDivider, 3);
        QCOMPARE(r[2]->name, QString()); // an empty name stays empty
        // Keys count from 1 in record order. The layer's parent 4 is inner at r[3], and inner's
        // parent 5 is outer at r[4].
        QCOMPARE(r[2]->parentKey, 4);
        QCOMPARE(r[3]->parentKey, 5);
        QCOMPARE(r[4]->blendModeKey, QByteArray("pass"));
        QCOMPARE(int(r[4]->pixelDataIrrelevant), 1);
    }

    // Names: Pascal copies are Latin-1 and at most 255 bytes; 'luni' keeps all.
    void longAndForeignNames()
    {
        // The name is 303 characters long and U+4E2D is not in Latin-1, so the Pascal copy can
        // hold neither its length nor its letters. An equal name can only have come from 'luni'.
        const QString name = QString(300, QChar(0x4e2d)) + QStringLiteral("end");
        CZoPsdSaver saver;
        QVERIFY(saver.newPsd(4, 4, 4, 8, 3));
        saver.addImageLayer(name, QPoint(), filled(1, 1, 0xffffffff));
        QCOMPARE(saver.save(path(QStringLiteral("names.psd"))), 1);
        CZoPsdParser parser;
        QVERIFY(parser.openPsd(path(QStringLiteral("names.psd"))));
        QCOMPARE(parser.getLayerInfo().at(0)->name, name);
    }

    // CMYK without a profile: the naive formula both ways, within rounding;
    // the profile given is embedded.
    void cmykPixelsAndProfile()
    {
        CZoPsdSaver saver;
        QVERIFY(saver.newPsd(6, 4, 5, 8, 4));
        saver.addImageLayer(QStringLiteral("c"), QPoint(1, 1), filled(3, 2, qRgba(200, 100, 50, 255)));
        QCOMPARE(saver.save(path(QStringLiteral("cmyk.psd"))), 1);
        CZoPsdParser parser;
        parser.setDecodeThreads(0);
        QVERIFY(parser.openPsd(path(QStringLiteral("cmyk.psd"))));
        QCOMPARE(parser.getPsdColorMode(), 4);
        // The layer data is read before an image is asked for. Key 1 is the lowest record, here
        // the only one.
        parser.startReadData(true);
        QImageEx *image = parser.getLayerImage(1);
        QVERIFY(image);
        QVERIFY(image->isCmyk());
        const QRgb p = image->pixel(0, 0);
        // Colours go from RGB to 8-bit inks and back, and each step rounds, so two levels of
        // difference are allowed.
        QVERIFY(qAbs(qRed(p) - 200) <= 2 && qAbs(qGreen(p) - 100) <= 2 && qAbs(qBlue(p) - 50) <= 2);

        const QByteArray srgb = zopsd::ColorConvert::srgbProfile();
        CZoPsdSaver withProfile;
        QVERIFY(withProfile.newPsd(6, 4, 4, 8, 3));
        withProfile.setICCProfile(srgb);
        QCOMPARE(withProfile.save(path(QStringLiteral("icc.psd"))), 1);
        CZoPsdParser again;
        QVERIFY(again.openPsd(path(QStringLiteral("icc.psd"))));
        QCOMPARE(again.getIccProfile(), srgb);
    }

    // The composite: cropped to the canvas and matted against white where
    // alpha is partial (the reader removes the matte again).
    void compositeMatte_data()
    {
        QTest::addColumn<bool>("withLayer");
        QTest::newRow("no layers") << false;
        QTest::newRow("one layer (count stored negative)") << true;
    }
    void compositeMatte()
    {
        QFETCH(bool, withLayer);
        CZoPsdSaver saver;
        QVERIFY(saver.newPsd(4, 4, 4, 8, 3));
        if (withLayer)
            saver.addImageLayer(QStringLiteral("one"), QPoint(), filled(2, 2, 0xff000000));
        // The picture is larger than the 4 x 4 canvas. Red 100 at alpha 128 is stored as 100 *
        // 128/255 + 127 = 177 after matting.
        saver.addCompositeLayer(filled(10, 10, qRgba(100, 0, 200, 128)));
        saver.setCompositeData();
        // setCompositeData() ends the layer part of the document, so a layer added after it is
        // refused. The save that follows must still succeed.
        QVERIFY(!saver.addImageLayer(QStringLiteral("late"), QPoint(), filled(1, 1, 0xff000000)));
        QCOMPARE(saver.save(path(QStringLiteral("matte.psd"))), 1);
        CZoPsdParser parser;
        QVERIFY(parser.openPsd(path(QStringLiteral("matte.psd"))));
        QImageEx composite;
        QVERIFY(parser.readCompositImage(composite));
        QCOMPARE(composite.size(), QSize(4, 4));
        const QRgb p = composite.pixel(3, 3);
        QCOMPARE(qAlpha(p), 128);
        // Removing the matte scales by 255/128, about 2, and so doubles any rounding error in the
        // stored value; hence the margin of 2.
        QVERIFY2(qAbs(qRed(p) - 100) <= 2 && qBlue(p) >= 198, qPrintable(QString::number(p, 16)));
        QImageEx thumb;
        // No thumbnail was asked for above, so the saver has to have made one itself.
        QVERIFY(parser.readThumbnail(thumb));
    }
};

VMC_TEST_CLASS(PsdSaverTest)
#include "tst_psdsaver.moc"

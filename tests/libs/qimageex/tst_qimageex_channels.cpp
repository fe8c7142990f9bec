// A TIFF's extra samples beyond its colours and its transparency are the
// picture's extra channels: 8-bit grey pictures lying over its pixels.

#include "ExtraChannelTiff.h"
#include "TestFixtures.h"
#include "TestMain.h"

#include "qimageex/QImageEx.h"

#include <QImageReader>
#include <QTest>

namespace {

// Writes small TIFFs with known sample values, reads their extra channels back through
// QImageEx::readExtraChannels and compares them with the values the writer's helper predicts.
// Further tests expect an empty list when the decoded size, the orientation, the budget or the
// file itself does not suit. The last one needs no file and checks that a copied QImageEx keeps
// its channel list. The budget here is ample for these pictures; the 1 is widened before the shift
// because 2 to the 31st does not fit a signed 32-bit int.
constexpr qint64 kBudget = qint64(1) << 31;

} // namespace

class TestQImageExChannels : public QObject
{
    Q_OBJECT

private slots:
    void extraChannels_data()
    {
        QTest::addColumn<bool>("transparency");
        QTest::addColumn<int>("extraSamples");
        QTest::addColumn<int>("bits");
        QTest::addColumn<bool>("planar");
        QTest::addColumn<int>("expected");
        // Transparency uses up one extra sample, so the expected count is 3 - 1 = 2 here, 2 - 0 =
        // 2 for plain RGB and 1 - 1 = 0 for transparency only.
        QTest::newRow("RGBA and two channels") << true << 3 << 8 << false << 2;
        QTest::newRow("RGB and two channels") << false << 2 << 8 << false << 2;
        QTest::newRow("16 bits a sample") << true << 3 << 16 << false << 2;
        QTest::newRow("one plane a sample") << true << 3 << 8 << true << 2;
        QTest::newRow("transparency only") << true << 1 << 8 << false << 0;
        QTest::newRow("sixty channels") << false << 60 << 8 << false << 60;
    }

    // Each channel holds its sample's values (the high byte of 16-bit ones);
    // the transparency is the picture's own, not a channel.
    void extraChannels()
    {
        QFETCH(bool, transparency);
        QFETCH(int, extraSamples);
        QFETCH(int, bits);
        QFETCH(bool, planar);
        QFETCH(int, expected);
        vmctest::TempFolder folder;
        const QString path = folder.file(QStringLiteral("channels.tif"));
        QVERIFY(writeExtraChannelTiff(path, 24, 10, transparency, extraSamples, bits, planar));
        const QList<QImage> channels = QImageEx::readExtraChannels(path, QSize(24, 10), transparency, kBudget);
        QCOMPARE(channels.size(), expected);
        for (int c = 0; c < channels.size(); ++c) {
            const QImage &channel = channels.at(c);
            QCOMPARE(channel.format(), QImage::Format_Grayscale8);
            QCOMPARE(channel.size(), QSize(24, 10));
            // Columns 0, 7 and 23 are the first, an inner and the last of 24. Rows 9 and 0 are
            // held to the same value, since the expected value depends on channel and column but
            // not on row.
            for (int x : {0, 7, 23}) {
                QCOMPARE(int(channel.constScanLine(9)[x]), extraChannelValue(c, x));
                QCOMPARE(int(channel.constScanLine(0)[x]), extraChannelValue(c, x));
            }
        }
    }

    // Channels that would not lie over the decoded pixels one to one, or that
    // pass the budget, are not read; nor are files that are no TIFF.
    void noChannels_data()
    {
        QTest::addColumn<QSize>("decoded");
        QTest::addColumn<int>("orientation");
        QTest::addColumn<qint64>("budget");
        // Each row spoils one condition of a file that otherwise yields two channels, as the first
        // row of extraChannels shows.
        QTest::newRow("other size") << QSize(23, 10) << int(ORIENTATION_TOPLEFT) << kBudget;
        // A half turn keeps the size at 24 x 10, so comparing sizes cannot catch this case; the
        // orientation tag has to be looked at.
        QTest::newRow("turned picture") << QSize(24, 10) << int(ORIENTATION_BOTRIGHT) << kBudget;
        // Two 8-bit channels of 24 x 10 need 480 bytes, and this budget is 479, one byte short.
        QTest::newRow("past the budget") << QSize(24, 10) << int(ORIENTATION_TOPLEFT) << qint64(24 * 10 * 2 - 1);
    }

    void noChannels()
    {
        QFETCH(QSize, decoded);
        QFETCH(int, orientation);
        QFETCH(qint64, budget);
        vmctest::TempFolder folder;
        const QString path = folder.file(QStringLiteral("channels.tif"));
        QVERIFY(writeExtraChannelTiff(path, 24, 10, true, 3, 8, false, orientation));
        QVERIFY(QImageEx::readExtraChannels(path, decoded, true, budget).isEmpty());
    }

    void notATiff()
    {
        vmctest::TempFolder folder;
        QImage picture(8, 8, QImage::Format_ARGB32);
        picture.fill(Qt::red);
        const QString png = folder.file(QStringLiteral("plain.png"));
        QVERIFY(picture.save(png));
        QVERIFY(QImageEx::readExtraChannels(png, QSize(8, 8), true, kBudget).isEmpty());
        // A bare little-endian TIFF header whose first directory would start at offset 8, exactly
        // where the file ends. The explicit length keeps the zero bytes, which would otherwise end
        // the string early.
        const QString cut = folder.write(QStringLiteral("cut.tif"), QByteArray("II*\0\x08\0\0\0", 8));
        QVERIFY(QImageEx::readExtraChannels(cut, QSize(8, 8), true, kBudget).isEmpty());
        // Nothing writes this file, so a missing path must also give an empty list.
        QVERIFY(QImageEx::readExtraChannels(folder.file(QStringLiteral("none.tif")), QSize(8, 8), true, kBudget)
                    .isEmpty());
    }

    // Copies of a picture carry its channels.
    void copiesCarryChannels()
    {
        QImage grey(4, 4, QImage::Format_Grayscale8);
        grey.fill(7);
        QImageEx picture(4, 4, QImage::Format_ARGB32);
        picture.setChannelsImage({grey, grey});
        const QImageEx copy(picture);
        QCOMPARE(copy.getChannelsImage().size(), 2);
        // Looks at the last pixel of the second channel, so a copy holding only the list's length
        // or its first picture would fail.
        QCOMPARE(int(copy.getChannelsImage().at(1).constScanLine(3)[3]), 7);
    }
};

VMC_TEST_CLASS(TestQImageExChannels)
#include "tst_qimageex_channels.moc"

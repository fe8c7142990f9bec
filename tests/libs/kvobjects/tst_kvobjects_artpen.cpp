/*
 * Checks CArtPenImageSet against picture files built in memory and written to a temporary folder.
 * The helpers produce PNG bytes, assemble them into an art-pen file and return its path; a test
 * then sets that path, loads, and reads the pictures or a preview back. Valid files check count,
 * size, colour, scale and opacity. Damaged ones start as a valid file with a single field changed
 * or cut, so each row has one reason to be refused, and a refused set must stay empty.
 */
#include "TestMain.h"

#include "kvobjects/ArtPenImageSet.h"

#include <QBuffer>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

#include <cstdlib>
#include <limits>

namespace {

// PNG keeps pixels exactly, so tests may compare colours after a load without tolerance.
QByteArray png(const QColor &colour, int w, int h)
{
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

void putInt(QByteArray &bytes, int offset, qint32 value)
{
    // The four bytes must already exist: the value is written in place and the array does not
    // grow.
    qToLittleEndian<qint32>(value, bytes.data() + offset);
}

// An art-pen file: 44-byte header (count at 24, format code at 28), the
// pictures, then the index of (offset, length) pairs.
// kOwnCount: the number of pictures given.
constexpr qint32 kOwnCount = std::numeric_limits<qint32>::min();

QByteArray bieFile(const QList<QByteArray> &pictures, qint32 count = kOwnCount, qint32 format = 2)
{
    QByteArray bytes(44, '\0');
    // The sentinel lies outside the counts the tests use, so 0, -3 and 51 can all be written as
    // they are.
    putInt(bytes, 24, count == kOwnCount ? qint32(pictures.size()) : count);
    putInt(bytes, 28, format);
    QList<QPair<int, int>> index;
    for (const QByteArray &picture : pictures) {
        // Taken before the append, so the current size is the picture's offset; the first picture
        // starts at 44.
        index.append({bytes.size(), picture.size()});
        bytes += picture;
    }
    // The index closes the file, so tests can reach it from the end. With two pictures the first
    // pair starts at size - 16 and the second at size - 8, its length at size - 4.
    for (const auto &entry : index) {
        QByteArray pair(8, '\0');
        putInt(pair, 0, entry.first);
        putInt(pair, 4, entry.second);
        bytes += pair;
    }
    return bytes;
}

QString writeFile(const QTemporaryDir &dir, const QString &name, const QByteArray &bytes)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
    return path;
}

QList<QByteArray> colouredPictures(int n, int size)
{
    QList<QByteArray> pictures;
    // Hues 36 degrees apart give ten distinct colours; the eleventh is red again.
    for (int i = 0; i < n; ++i)
        pictures.append(png(QColor::fromHsv(i * 36 % 360, 255, 255), size, size));
    return pictures;
}

} // namespace

class TestArtPen : public QObject
{
    Q_OBJECT

private slots:
    void loadScaleOpacity();
    void refused_data();
    void refused();
    void previews();
};

void TestArtPen::loadScaleOpacity()
{
    QTemporaryDir dir;
    const QString path = writeFile(dir, QStringLiteral("three.bie"),
                                   bieFile({png(Qt::red, 40, 20), png(Qt::green, 40, 20), png(Qt::blue, 40, 20)}));
    CArtPenImageSet set;
    set.setPath(path);
    QVERIFY(set.loadBieFile());
    const QList<QImage> plain = set.getImages(false);
    QCOMPARE(plain.size(), 3);
    QCOMPARE(plain.at(1).size(), QSize(40, 20));
    QCOMPARE(plain.at(2).pixelColor(3, 3), QColor(Qt::blue));
    QCOMPARE(set.getImages(true).size(), 3);

    CArtPenImageSet faded;
    faded.setPath(path);
    faded.setScale(0.5);
    faded.setOpacity(50);
    QVERIFY(faded.loadBieFile());
    const QList<QImage> images = faded.getImages(false);
    QCOMPARE(images.size(), 3);
    for (const QImage &image : images) {
        QCOMPARE(image.size(), QSize(20, 10));
        // Half of 255 is 127.5, which ends as 127.
        QCOMPARE(qAlpha(image.pixel(5, 5)), 127);
    }
}

void TestArtPen::refused_data()
{
    QTest::addColumn<QByteArray>("file");
    const QList<QByteArray> two = colouredPictures(2, 8);
    QTest::newRow("empty") << QByteArray();
    // 30 bytes still hold the count at 24 but cut the format code at 28 in half.
    QTest::newRow("shorter than the header") << bieFile(two).left(30);
    QTest::newRow("count 0") << bieFile(two, 0);
    // The file really holds 51 pictures, so the count itself is the reason for the refusal.
    QTest::newRow("count 51") << bieFile(colouredPictures(51, 2));
    QTest::newRow("negative count") << bieFile(two, -3);
    QTest::newRow("count beyond the index") << bieFile(two, 50);
    QTest::newRow("format code 1") << bieFile(two, kOwnCount, 1);
    QTest::newRow("not a picture") << bieFile({QByteArray("not a png at all")});
    // The index gives the cut length of 30, so the entry is consistent and only the decoding can
    // fail.
    QTest::newRow("truncated picture") << bieFile({png(Qt::red, 8, 8).left(30)});
    QByteArray outside = bieFile(two);
    putInt(outside, outside.size() - 8, 1 << 30);
    QTest::newRow("entry outside the file") << outside;
    QByteArray intoIndex = bieFile(two);
    putInt(intoIndex, intoIndex.size() - 4, 4096);
    QTest::newRow("entry running into the index") << intoIndex;
    QByteArray header = bieFile(two);
    // The first entry's offset; 0 points at the header instead of past its 44 bytes.
    putInt(header, header.size() - 16, 0);
    QTest::newRow("entry in the header") << header;
}

void TestArtPen::refused()
{
    QFETCH(QByteArray, file);
    QTemporaryDir dir;
    CArtPenImageSet set;
    set.setPath(writeFile(dir, QStringLiteral("bad.bie"), file));
    QVERIFY(!set.loadBieFile());
    QVERIFY(set.getImages(false).isEmpty());

    CArtPenImageSet missing;
    missing.setPath(dir.filePath(QStringLiteral("none.bie")));
    QVERIFY(!missing.loadBieFile());
}

void TestArtPen::previews()
{
    QTemporaryDir dir;
    CArtPenImageSet one;
    one.setPath(writeFile(dir, QStringLiteral("one.bie"), bieFile({png(Qt::red, 10, 10)})));
    QVERIFY(one.loadBieFile());
    const QImage plain = one.makePreview(300, 300, false);
    QCOMPARE(plain.size(), QSize(300, 300));
    QCOMPARE(plain.pixelColor(150, 150), QColor(Qt::red));
    QCOMPARE(plain.pixelColor(20, 20).alpha(), 0);
    // With a single picture the random collage has no choice left and equals the plain preview.
    QCOMPARE(one.makePreview(300, 300, true), plain);
    QCOMPARE(one.makePreview(30, 30, false).size(), QSize(30, 30));

    CArtPenImageSet none;
    const QImage empty = none.makePreview(64, 64, false);
    // A set without pictures answers a transparent 300 x 300 image, not the 64 x 64 asked for.
    QCOMPARE(empty.size(), QSize(300, 300));
    QCOMPARE(empty.pixelColor(150, 150).alpha(), 0);

    // Ten pictures of distinct colours: a random collage shows exactly three.
    CArtPenImageSet ten;
    ten.setPath(writeFile(dir, QStringLiteral("ten.bie"), bieFile(colouredPictures(10, 10))));
    QVERIFY(ten.loadBieFile());
    // Fixes the std::rand sequence, so a choice drawn from it repeats from run to run.
    std::srand(7);
    const QImage collage = ten.makePreview(300, 300, true);
    QSet<QRgb> colours;
    for (int y = 0; y < collage.height(); ++y) {
        for (int x = 0; x < collage.width(); ++x) {
            // Partly transparent edge pixels would count as colours of their own.
            if (qAlpha(collage.pixel(x, y)) == 255)
                colours.insert(collage.pixel(x, y));
        }
    }
    QCOMPARE(colours.size(), 3);
}

VMC_TEST_CLASS(TestArtPen)
#include "tst_kvobjects_artpen.moc"

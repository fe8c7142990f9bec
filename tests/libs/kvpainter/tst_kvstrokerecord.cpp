/*
 * Checks that a stroke record can put saved tiles back into an image, and that the same step
 * serves undo and redo. The first test overwrites two tiles with noise, captures them, restores
 * the originals and then replays the captured tiles. The second gives restore tiles that don't fit
 * the image and reads pixels on both sides of the clipped edges.
 */
#include "KvTestSupport.h"

#include <QRandomGenerator>

namespace {

QImage noise(int width, int height, QImage::Format format, quint32 seed)
{
    // The same seed gives the same bytes, so seeds 1 and 2 give a repeatable original and
    // repeatable paint.
    QImage image(width, height, format);
    QRandomGenerator random(seed);
    for (int y = 0; y < height; ++y) {
        uchar *line = image.scanLine(y);
        for (int x = 0; x < image.bytesPerLine(); ++x)
            line[x] = uchar(random.bounded(256));
    }
    return image;
}

} // namespace

// The undo helpers every target uses: restore writes the original tiles back,
// capture takes the same tiles as they are now.
class TestKvStrokeRecord : public QObject
{
    Q_OBJECT

private slots:
    void restoreAndCapture_data()
    {
        QTest::addColumn<QImage::Format>("format");
        QTest::newRow("argb32") << QImage::Format_ARGB32;
        QTest::newRow("premultiplied") << QImage::Format_ARGB32_Premultiplied;
        QTest::newRow("grayscale8") << QImage::Format_Grayscale8;
    }

    void restoreAndCapture()
    {
        QFETCH(QImage::Format, format);
        const QImage original = noise(150, 90, format, 1);
        KvStrokeRecord record;
        // The second tile is clipped at the image's edge, as the engine stores it.
        for (const QRect &rect : {QRect(0, 0, 64, 64), QRect(128, 64, 22, 26)})
            record.before.append({rect, original.copy(rect)});

        QImage painted = original;
        QImage changes = noise(150, 90, format, 2);
        // Only bytes inside the recorded tiles change, so the whole images can be compared after
        // the restore. The second tile starts at byte 128 * 32 / 8 = 512 of a line in the 32-bit
        // formats, and at byte 128 in Grayscale8.
        for (const KvTileBackup &tile : record.before) {
            for (int y = tile.rect.top(); y <= tile.rect.bottom(); ++y)
                memcpy(painted.scanLine(y) + tile.rect.left() * painted.depth() / 8,
                       changes.constScanLine(y) + tile.rect.left() * painted.depth() / 8,
                       size_t(tile.rect.width() * painted.depth() / 8));
        }
        const QVector<KvTileBackup> after = record.capture(painted);
        QCOMPARE(after.size(), 2);

        QImage undone = painted;
        record.restore(undone);
        QCOMPARE(undone, original);

        // Redo is a restore as well: the captured tiles become the saved tiles of a second record.
        KvStrokeRecord redo;
        redo.before = after;
        redo.restore(undone);
        QCOMPARE(undone, painted);
    }

    void badTilesAreClipped()
    {
        QImage image(32, 32, QImage::Format_ARGB32);
        image.fill(Qt::white);
        QImage tile(64, 64, QImage::Format_ARGB32_Premultiplied);
        tile.fill(Qt::red);
        KvStrokeRecord record;
        record.before.append({QRect(16, 16, 64, 64), tile});             // reaches past the bottom right
        record.before.append({QRect(-8, 24, 16, 16), tile});             // starts left of the image
        record.before.append({QRect(0, 0, 16, 16), tile.copy(0, 0, 4, 4)}); // fewer pixels than its rect
        record.before.append({QRect(100, 100, 8, 8), tile});             // wholly outside
        record.restore(image);
        QCOMPARE(image.pixel(31, 31), qRgb(255, 0, 0));
        QCOMPARE(image.pixel(15, 15), qRgb(255, 255, 255));
        // The second tile spans x from -8 to 7, so column 7 is its last and column 8 stays white.
        QCOMPARE(image.pixel(0, 31), qRgb(255, 0, 0));
        QCOMPARE(image.pixel(7, 24), qRgb(255, 0, 0));
        QCOMPARE(image.pixel(8, 24), qRgb(255, 255, 255));
        QCOMPARE(image.pixel(3, 3), qRgb(255, 0, 0));
        QCOMPARE(image.pixel(4, 0), qRgb(255, 255, 255));
    }
};

VMC_TEST_CLASS(TestKvStrokeRecord)

#include "tst_kvstrokerecord.moc"

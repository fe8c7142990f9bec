// The progress hook of load, save, scaled and rotated, and the banded work.

#include "TestFixtures.h"
#include "TestMain.h"

#include "qimageex/JpegColourInfo.h"
#include "qimageex/QImageEx.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QImageWriter>
#include <QTest>
#include <QTransform>

#include <cmath>

namespace {

// Records every report; answers false from `stopAt` percent on.
struct Reports
{
    // Percentages in the order they were reported, including the one that was answered with false.
    QList<int> percents;
    // The default lies above 100, so the work runs to its end unless a test lowers it. With 1, a
    // report of 0 still passes and the first one of 1 or more stops the work.
    int stopAt = 1000;

    // Static, so that it can be handed over as a plain function pointer; the object arrives
    // through context. That object has to outlive any work done with the hook set.
    static bool hook(void *context, int percent)
    {
        auto *self = static_cast<Reports *>(context);
        self->percents << percent;
        return percent < self->stopAt;
    }
};

// A picture with detail in every row, so its files are not tiny.
QImage noisyPicture(int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32);
    // A fixed seed gives the same pixels on each call, so separate calls of one size can be
    // compared.
    quint32 seed = 12345;
    for (int y = 0; y < height; ++y) {
        auto *row = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            seed = seed * 1103515245u + 12345u;
            // Colours come from the upper bytes because the low bits of such a generator repeat
            // after short cycles. Alpha is 255, so formats without transparency lose nothing.
            row[x] = qRgba(int(seed >> 24), int(seed >> 16) & 255, int(seed >> 8) & 255, 255);
        }
    }
    return image;
}

// Strictly rising: 10, 50, 100 passes, while 10, 10, 100 fails, as do an empty list and one that
// ends below 100.
bool ascendingTo100(const QList<int> &percents)
{
    for (int i = 1; i < percents.size(); ++i)
        if (percents.at(i) <= percents.at(i - 1))
            return false;
    return !percents.isEmpty() && percents.last() == 100;
}

} // namespace

// Most tests here follow one pattern: register a Reports object, run one operation, then check
// both the result and the percentages. Cancelling is tested by lowering stopAt and expecting a
// null picture or a false answer.
class QImageExProgressTest : public QObject
{
    Q_OBJECT

private slots:
    void loadReportsTheBytesRead_data()
    {
        QTest::addColumn<QString>("suffix");
        QTest::newRow("png") << "png";
        QTest::newRow("jpg") << "jpg";
        QTest::newRow("bmp") << "bmp";
    }

    void loadReportsTheBytesRead()
    {
        QFETCH(QString, suffix);
        vmctest::TempFolder folder;
        const QString path = folder.file("p." + suffix);
        QVERIFY(noisyPicture(300, 200).save(path));

        Reports reports;
        QImageEx image;
        image.setProgressCallback(&Reports::hook, &reports);
        QVERIFY(image.load(path));
        QCOMPARE(image.size(), QSize(300, 200));
        // A single report of 100 at the end would satisfy the ascending check, so at least one
        // earlier report is demanded too.
        QVERIFY(reports.percents.size() > 1);
        QVERIFY(ascendingTo100(reports.percents));
    }

    void aPictureUnderAnotherSuffixLoads()
    {
        vmctest::TempFolder folder;
        const QString path = folder.file("really-a-png.jpg");
        // PNG data under a .jpg name: the loader has to go by the content. Hook and auto-transform
        // are both on, so this holds with the two combined.
        QVERIFY(noisyPicture(30, 20).save(path, "png"));
        Reports reports;
        QImageEx image;
        image.setProgressCallback(&Reports::hook, &reports);
        image.setAutoTransform(true);
        QVERIFY(image.load(path));
        QCOMPARE(image.size(), QSize(30, 20));
    }

    void aFalseAnswerFailsTheLoad()
    {
        vmctest::TempFolder folder;
        const QString path = folder.file("p.png");
        QVERIFY(noisyPicture(300, 200).save(path));
        Reports reports;
        reports.stopAt = 1;
        QImageEx image;
        image.setProgressCallback(&Reports::hook, &reports);
        QVERIFY(!image.load(path));
        // A cancelled load must not leave a partly decoded picture behind.
        QVERIFY(image.isNull());
    }

    void loadAppliesTheOrientationWhenAsked()
    {
        vmctest::TempFolder folder;
        // A JPEG whose EXIF says "turn 90 clockwise" (orientation 6).
        QImage wide(40, 20, QImage::Format_RGB32);
        wide.fill(Qt::green);
        QBuffer plain;
        plain.open(QIODevice::WriteOnly);
        QVERIFY(wide.save(&plain, "jpg"));
        // An APP1 segment of 0x22 = 34 bytes: its length field (2), the Exif mark (6) and a
        // big-endian TIFF block (26) with one entry, tag 0x0112 with the value 6. A changed entry
        // count or size needs a new length.
        const QByteArray exif = QByteArray::fromHex("ffe10022457869660000" "4d4d002a00000008" "0001" "011200030000000100060000"
                                                    "00000000");
        QByteArray bytes = plain.data();
        // Offset 2 is just behind the JPEG's start marker, the first place where a segment may
        // stand.
        bytes.insert(2, exif);
        const QString path = folder.write("turned.jpg", bytes);

        // Without auto-transform the stored 40 x 20 stays; with it, the quarter turn swaps the
        // sides to 20 x 40.
        QImageEx asStored;
        QVERIFY(asStored.load(path));
        QCOMPARE(asStored.size(), QSize(40, 20));
        QImageEx upright;
        upright.setAutoTransform(true);
        QVERIFY(upright.load(path));
        QCOMPARE(upright.size(), QSize(20, 40));
    }

    void saveReportsAndAFalseAnswerCommitsNothing()
    {
        vmctest::TempFolder folder;
        const QString path = folder.file("out.png");
        QImageEx image(noisyPicture(400, 300));
        Reports reports;
        image.setProgressCallback(&Reports::hook, &reports);
        QVERIFY(image.save(path));
        QVERIFY(ascendingTo100(reports.percents));
        // Reads the size back with Qt's own reader, so the saved file is judged independently of
        // QImageEx.
        QCOMPARE(QImageReader(path).size(), QSize(400, 300));

        // Stopped: the file already there stays as it was, no new one appears.
        const QByteArray before = vmctest::readBytes(path);
        Reports stop;
        stop.stopAt = 1;
        image.setProgressCallback(&Reports::hook, &stop);
        QVERIFY(!image.save(path));
        QCOMPARE(vmctest::readBytes(path), before);
        // The same stopping hook on a path with no file yet: the refusal must not leave an empty
        // or partial file there.
        QVERIFY(!image.save(folder.file("new.png")));
        QVERIFY(!QFile::exists(folder.file("new.png")));
    }

    void scaledInBandsMatchesAWholeScale_data()
    {
        QTest::addColumn<QSize>("source");
        QTest::addColumn<QSize>("target");
        QTest::addColumn<int>("mode");
        QTest::newRow("down, smooth") << QSize(1200, 1700) << QSize(300, 425) << int(Qt::SmoothTransformation);
        QTest::newRow("up, smooth") << QSize(200, 150) << QSize(900, 700) << int(Qt::SmoothTransformation);
        // 1700 rows to 97 is about 17.5 source rows for each result row, so band edges cannot fall
        // on whole source rows throughout.
        QTest::newRow("down, fast") << QSize(1200, 1700) << QSize(301, 97) << int(Qt::FastTransformation);
    }

    void scaledInBandsMatchesAWholeScale()
    {
        QFETCH(QSize, source);
        QFETCH(QSize, target);
        QFETCH(int, mode);
        // Smooth gradients, so that band seams would show as steps.
        QImage picture(source, QImage::Format_ARGB32);
        for (int y = 0; y < source.height(); ++y)
            for (int x = 0; x < source.width(); ++x)
                picture.setPixel(x, y, qRgba(x * 255 / source.width(), y * 255 / source.height(), 128, 255));
        QImageEx image(picture);
        Reports reports;
        image.setProgressCallback(&Reports::hook, &reports);
        const QImageEx scaled = image.scaled(target.width(), target.height(), Qt::IgnoreAspectRatio,
                                             Qt::TransformationMode(mode));
        QCOMPARE(scaled.size(), target);
        QVERIFY(ascendingTo100(reports.percents));
        // The reference is Qt scaling the whole picture in one go. Both results are brought to one
        // format so that pixels can be compared.
        const QImage whole = picture.scaled(target, Qt::IgnoreAspectRatio, Qt::TransformationMode(mode))
                                 .convertToFormat(QImage::Format_ARGB32);
        const QImage banded = scaled.convertToFormat(QImage::Format_ARGB32);
        int worst = 0;
        for (int y = 0; y < target.height(); ++y)
            for (int x = 0; x < target.width(); ++x) {
                const QRgb a = whole.pixel(x, y);
                const QRgb b = banded.pixel(x, y);
                // Blue is 128 throughout and tells nothing, so it is left out. Red varies with x
                // and green with y, which makes a shift in either direction visible.
                worst = qMax(worst, qMax(qAbs(qRed(a) - qRed(b)), qAbs(qGreen(a) - qGreen(b))));
            }
        // Leaves room for small rounding differences between bands and whole. In the steepest
        // case, 1700 rows to 97, green changes by about 2.6 a row, so an error of four rows would
        // go past 8.
        QVERIFY2(worst <= 8, qPrintable(QString::number(worst)));
    }

    void scaledToNothingIsNull()
    {
        QImageEx image(noisyPicture(10, 10));
        // Empty targets are tried without a hook first and then with one, a negative side
        // included.
        QVERIFY(image.scaled(0, 5).isNull());
        Reports reports;
        image.setProgressCallback(&Reports::hook, &reports);
        QVERIFY(image.scaled(-1, 5).isNull());
        // Changing the object after registering it works because the hook reads stopAt through the
        // pointer at each report. The size asked for is valid this time, so the null result comes
        // from the stop.
        reports.stopAt = 1;
        QVERIFY(image.scaled(600, 600).isNull());
    }

    void rotatedQuarterTurnsAreExact_data()
    {
        QTest::addColumn<double>("angle");
        QTest::newRow("90") << 90.0;
        QTest::newRow("180") << 180.0;
        QTest::newRow("270") << 270.0;
        QTest::newRow("-90") << -90.0;
        QTest::newRow("450") << 450.0;
    }

    void rotatedQuarterTurnsAreExact()
    {
        QFETCH(double, angle);
        // Unequal sides show whether width and height were swapped, and the noise makes one
        // misplaced pixel break the exact comparison.
        const QImage picture = noisyPicture(37, 23);
        QImageEx image(picture);
        Reports reports;
        image.setProgressCallback(&Reports::hook, &reports);
        const QImageEx turned = image.rotated(angle, 0u);
        // Qt's own turn, of the same angle below a full turn (Qt's 450 is not exact).
        const QImage expected = picture.transformed(QTransform().rotate(std::fmod(std::fmod(angle, 360.0) + 360.0, 360.0)));
        QCOMPARE(turned.size(), expected.size());
        QCOMPARE(turned.convertToFormat(QImage::Format_ARGB32), expected.convertToFormat(QImage::Format_ARGB32));
        QVERIFY(ascendingTo100(reports.percents));
    }

    void rotatedFreelyFillsTheCorners_data()
    {
        QTest::addColumn<bool>("alpha");
        QTest::newRow("opaque") << false;
        QTest::newRow("transparent") << true;
    }

    void rotatedFreelyFillsTheCorners()
    {
        QFETCH(bool, alpha);
        QImage picture(80, 60, alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
        picture.fill(Qt::blue);
        QImageEx image(picture);
        image.setIccProfile(QByteArray("profile"));
        const QImageEx turned = image.rotated(30.0, 0u);
        // The box around 80 x 60 turned by 30 degrees is about 99.3 x 92.0, which toAlignedRect
        // rounds outward to whole pixels.
        const QSize expected = QTransform().rotate(30).mapRect(QRectF(0, 0, 80, 60)).toAlignedRect().size();
        QCOMPARE(turned.size(), expected);
        // The turned picture does not reach this corner, so it shows the fill: transparent where
        // the format has alpha, white where it has none.
        const QColor corner = turned.pixelColor(0, 0);
        if (alpha)
            QCOMPARE(corner.alpha(), 0);
        else
            QCOMPARE(corner, QColor(Qt::white));
        const QColor middle = turned.pixelColor(turned.width() / 2, turned.height() / 2);
        QCOMPARE(middle.blue(), 255);
        QCOMPARE(turned.getIccProfile(), QByteArray("profile"));
        // The second argument decides about the profile: 0 carries it over, as checked just above,
        // and 1 drops it.
        QVERIFY(image.rotated(30.0, 1u).getIccProfile().isEmpty());

        Reports stop;
        stop.stopAt = 1;
        image.setProgressCallback(&Reports::hook, &stop);
        QVERIFY(image.rotated(30.0, 0u).isNull());
    }

    void jpegCompleteness_data()
    {
        QTest::addColumn<bool>("progressive");
        QTest::addColumn<int>("keepPercent");
        QTest::addColumn<bool>("complete");
        QTest::newRow("whole") << false << 100 << true;
        QTest::newRow("whole, progressive") << true << 100 << true;
        QTest::newRow("cut in the scan") << false << 70 << false;
        QTest::newRow("cut in a later scan") << true << 80 << false;
        QTest::newRow("cut in the head") << false << 1 << false;
        // A negative number is a count of bytes to take off the end instead of a percentage; -2
        // removes exactly the FF D9 end marker.
        QTest::newRow("only the end marker missing") << false << -2 << false;
    }

    void jpegCompleteness()
    {
        QFETCH(bool, progressive);
        QFETCH(int, keepPercent);
        QFETCH(bool, complete);
        QBuffer whole;
        whole.open(QIODevice::WriteOnly);
        QImageWriter writer(&whole, "jpeg");
        writer.setProgressiveScanWrite(progressive);
        QVERIFY(writer.write(noisyPicture(200, 150)));
        QByteArray bytes = whole.data();
        bytes = keepPercent < 0 ? bytes.left(bytes.size() + keepPercent) : bytes.left(bytes.size() * keepPercent / 100);
        // Bytes after the end marker (a camera's trailer) do not matter.
        if (complete)
            bytes += QByteArray("trailer\xff\xd8");
        // The buffer works on bytes itself, so cutting and appending have to be finished before it
        // is opened.
        QBuffer device(&bytes);
        device.open(QIODevice::ReadOnly);
        QCOMPARE(qimageex::jpegIsComplete(device), complete);
    }

    void scanLineExWritesAndToImageCopies()
    {
        QImageEx image(4, 2, QImage::Format_ARGB32);
        image.fill(Qt::black);
        // Writes through the raw row pointer and reads back with pixel(), so the pointer must lead
        // to the picture's own row and not to a copy.
        auto *row = reinterpret_cast<QRgb *>(image.scanLineEx(1));
        row[2] = qRgba(1, 2, 3, 4);
        QCOMPARE(image.pixel(2, 1), qRgba(1, 2, 3, 4));
        // Blue, green, red, alpha in memory.
        const uchar *bytes = image.scanLineEx(1) + 2 * 4;
        // The pixel was set as red 1, green 2, blue 3, so byte 0 must be 3 and byte 2 must be 1.
        QCOMPARE(int(bytes[0]), 3);
        QCOMPARE(int(bytes[2]), 1);
        QImage copy = image.toImage();
        // Painting the copy white must leave the source black, while the pixel written earlier has
        // to be present in the copy.
        copy.setPixel(0, 0, qRgb(255, 255, 255));
        QCOMPARE(image.pixel(0, 0), qRgb(0, 0, 0));
        QCOMPARE(copy.pixel(2, 1), qRgba(1, 2, 3, 4));
    }
};

VMC_TEST_CLASS(QImageExProgressTest)
#include "tst_qimageex_progress.moc"

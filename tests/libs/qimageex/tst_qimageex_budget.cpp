// Loading checks the size a file's header claims against the load budget
// before Qt's reader allocates it: a file of a few hundred bytes that claims
// 30000 x 30000 pixels fails at once, whatever mode reads it.

#include "FakePng.h"
#include "TestFixtures.h"
#include "TestMain.h"

#include "qimageex/QImageEx.h"
#include "qimageex/ZqLcmsManager.h"

#include <kvpainter/kvpainter.h>

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <QtEndian>

namespace {

// Builds 8 x 8 pictures, overwrites the size in their JPEG or PNG headers and asks QImageEx to
// load them by several routes, expecting a refusal. The compressed pixel data stays as encoded, so
// the false size stands in the header alone. A second test loads unpatched pictures and expects
// success, so a check that refused everything would not pass. The patching helpers return an empty
// array when they cannot find the header, and the test skips such rows. The colour factory is set
// once before the tests and cleared after them.
constexpr int kClaimedSide = 30000;

// Answers true to every report, so a load that fails with this hook set was not cancelled by it.
bool progressHook(void *, int)
{
    return true;
}

// The baseline frame header's height and width set to side.
QByteArray jpegClaiming(QByteArray jpeg, int side)
{
    // Looks for a baseline frame only: a progressive JPEG marks its frame with FF C2 and gives an
    // empty result.
    const int frame = jpeg.indexOf(QByteArray("\xFF\xC0", 2));
    if (frame < 0 || frame + 9 > jpeg.size())
        return QByteArray();
    // After the two marker bytes come a two-byte length and one precision byte, which puts the
    // height at offset 5 and the width at 7. Both are 16-bit, so side must not pass 65535.
    qToBigEndian<quint16>(quint16(side), jpeg.data() + frame + 5);
    qToBigEndian<quint16>(quint16(side), jpeg.data() + frame + 7);
    return jpeg;
}

// The CRC-32 that PNG chunks carry, worked out bit by bit without a table; the register starts as
// all ones and is inverted at the end.
quint32 crc32(const char *data, int size)
{
    quint32 crc = 0xFFFFFFFFu;
    for (int i = 0; i < size; ++i) {
        crc ^= quint8(data[i]);
        // The bracketed subtraction gives all ones when the low bit is set and zero otherwise, so
        // the polynomial is mixed in without a branch.
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// The header chunk's width and height set to side, its checksum made anew.
QByteArray pngClaiming(QByteArray png, int side)
{
    // 33 bytes are the signature (8), the chunk's length (4), type (4) and data (13), and its
    // checksum (4).
    if (png.size() < 33 || png.mid(12, 4) != "IHDR")
        return QByteArray();
    qToBigEndian<quint32>(quint32(side), png.data() + 16);
    qToBigEndian<quint32>(quint32(side), png.data() + 20);
    // The checksum covers type and data, 4 + 13 = 17 bytes from offset 12, so it has to follow
    // both size writes. With a stale one the file could be refused for its checksum instead of its
    // size.
    qToBigEndian<quint32>(crc32(png.constData() + 12, 17), png.data() + 29);
    return png;
}

QByteArray cmykJpeg()
{
    vmctest::TempFolder folder;
    const QString path = folder.path() + QStringLiteral("/ink.jpg");
    // execute() gives a negative number when the program cannot start or crashes, so comparing
    // with 0 catches that as well as a failing exit code.
    if (QProcess::execute(QStringLiteral("convert"), {QStringLiteral("-size"), QStringLiteral("8x8"),
                                                      QStringLiteral("xc:cmyk(0,255,255,0)"), path})
        != 0)
        return QByteArray();
    return vmctest::readBytes(path);
}

QImage plainPicture(QImage::Format format)
{
    QImage picture(8, 8, format);
    picture.fill(Qt::darkCyan);
    return picture;
}

QByteArray plainFile(QImage::Format format, const char *fileFormat)
{
    return vmctest::encodedImage(plainPicture(format), fileFormat);
}

} // namespace

class TestQImageExBudget : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // The CMYK rows go through the colour factory, which refuses the
        // claimed size too and hands the file to Qt's own reading.
        CZqLcmsManager::setColorSpaceFactory(create_colorspace_factory());
    }

    void cleanupTestCase() { CZqLcmsManager::setColorSpaceFactory(nullptr); }

    void claimedSizeOverTheBudgetFails_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("suffix");
        QTest::addColumn<QString>("how");
        const QByteArray rgb = jpegClaiming(plainFile(QImage::Format_RGB32, "jpg"), kClaimedSide);
        const QByteArray grey = jpegClaiming(plainFile(QImage::Format_Grayscale8, "jpg"), kClaimedSide);
        const QByteArray png = pngClaiming(plainFile(QImage::Format_ARGB32, "png"), kClaimedSide);
        QByteArray cmyk;
        // Without the tool the array stays empty; its six rows are still listed and show up as
        // skipped.
        if (!QStandardPaths::findExecutable(QStringLiteral("convert")).isEmpty())
            cmyk = jpegClaiming(cmykJpeg(), kClaimedSide);
        const struct
        {
            const char *name;
            QByteArray file;
            const char *suffix;
        } files[] = {{"rgb jpeg", rgb, "jpg"}, {"grey jpeg", grey, "jpg"}, {"png", png, "png"},
                     {"cmyk jpeg", cmyk, "jpg"}};
        for (const auto &entry : files) {
            // The test reads these names by their beginning and end ("mode 2", "turned", "hook"),
            // so a reworded name can change what its row does. Four files by six ways make 24
            // rows.
            for (const char *how : {"mode 0", "mode 0 with a progress hook", "mode 0 turned", "mode 2",
                                    "mode 2 turned", "constructor"})
                QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(QLatin1String(entry.name), QLatin1String(how))))
                    << entry.file << QString::fromLatin1(entry.suffix) << QString::fromLatin1(how);
        }
    }
    void claimedSizeOverTheBudgetFails()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, suffix);
        QFETCH(QString, how);
        if (file.isEmpty())
            QSKIP("the fixture could not be made (ImageMagick is not installed)");
        QVERIFY(file.size() < 4096);
        // Multiplied in 64 bits: 900,000,000 pixels. If the budget were ever raised past that,
        // this line would fail first and show that the claimed side needs to grow.
        QVERIFY(qint64(kClaimedSide) * kClaimedSide > QImageEx::kMaxLoadPixels);
        vmctest::TempFolder folder;
        const QString path = folder.write(QStringLiteral("claims.") + suffix, file);

        // A constructor has no result to test, so the failure must show as a null picture.
        if (how == QLatin1String("constructor")) {
            QVERIFY(QImageEx(path).isNull());
            return;
        }
        // Loading into an image that already holds 8 x 8 pixels; the last check requires only that
        // it does not end up with the claimed size.
        QImageEx image(plainPicture(QImage::Format_RGB32));
        image.setLoadMode(how.startsWith(QLatin1String("mode 2")) ? 2 : 0);
        image.setAutoTransform(how.endsWith(QLatin1String("turned")));
        if (how.endsWith(QLatin1String("hook")))
            image.setProgressCallback(progressHook, nullptr);
        QVERIFY(!image.load(path));
        QVERIFY(image.size() != QSize(kClaimedSide, kClaimedSide));
    }

    // The same pictures at their true size load in every mode.
    void picturesWithinTheBudgetLoad_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("suffix");
        QTest::addColumn<int>("mode");
        const QByteArray rgb = plainFile(QImage::Format_RGB32, "jpg");
        const QByteArray png = plainFile(QImage::Format_ARGB32, "png");
        QTest::newRow("jpeg, mode 0") << rgb << "jpg" << 0;
        QTest::newRow("jpeg, mode 2") << rgb << "jpg" << 2;
        QTest::newRow("png, mode 0") << png << "png" << 0;
        QTest::newRow("png, mode 2") << png << "png" << 2;
    }
    void picturesWithinTheBudgetLoad()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, suffix);
        QFETCH(int, mode);
        vmctest::TempFolder folder;
        const QString path = folder.write(QStringLiteral("fits.") + suffix, file);
        QImageEx image;
        image.setLoadMode(mode);
        QVERIFY(image.load(path));
        QCOMPARE(image.size(), QSize(8, 8));
        // The constructor reads the same file without a mode being set, which matches the
        // constructor rows of the refusal test.
        QCOMPARE(QImageEx(path).size(), QSize(8, 8));
    }
};

VMC_TEST_CLASS(TestQImageExBudget)
#include "tst_qimageex_budget.moc"

/*
 * Follows an EPS file from the check of its header to the finished pixels. One blue drawing is
 * prepared once as a plain EPS and once with an MS-DOS header; CEpsReader opens a file with
 * resolution, colour mode and anti-aliasing, takes the size from the bounding box and has
 * Ghostscript draw it. Smaller tests look at the header, the box and the argument list alone, and
 * the last one goes through QImageReader and the plug-in. The program path and the time limit are
 * static settings shared by all readers, so they are put back after each test.
 */
#include "TestMain.h"

#include "formats/EpsReader.h"

#include "FormatTools.h"
#include "TestFixtures.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QImageReader>
#include <QPainter>
#include <QtTest>

namespace {

// A blue rectangle of 80 x 40 points at (10, 10) on a page of its own.
const char kDrawing[] = "%!PS\n0 0 1 setrgbcolor 10 10 80 40 rectfill showpage\n";

// Writes the lowest byte first, as the MS-DOS EPS header stores its numbers: 40 becomes 28 00 00
// 00 in hex.
QByteArray littleEndian(quint32 value)
{
    QByteArray bytes(4, '\0');
    for (int i = 0; i < 4; ++i)
        bytes[i] = char((value >> (8 * i)) & 0xff);
    return bytes;
}

// An MS-DOS EPS header (the preview fields left 0) with its PostScript at offset.
QByteArray dosEps(quint32 offset, const QByteArray &postscript)
{
    // Magic, offset and length take 12 bytes and the zeros 20, which makes a header of 32; an
    // offset of 40 adds 8 bytes of padding. The offset has to be at least 32, because
    // leftJustified does not shorten and the PostScript would then start later than the header
    // says.
    QByteArray bytes = QByteArray::fromHex("C5D0D3C6") + littleEndian(offset) + littleEndian(postscript.size());
    bytes += QByteArray(20, '\0');
    bytes = bytes.leftJustified(int(offset), '\0');
    return bytes + postscript;
}

// box needs its own line end, as %%EndComments follows it directly. An empty box gives a file
// without a bounding box.
QByteArray epsText(const QByteArray &box, const QByteArray &body)
{
    return "%!PS-Adobe-3.0 EPSF-3.0\n" + box + "%%EndComments\n" + body;
}

} // namespace

// The shared files are made once in initTestCase; the tests only read them and write their own
// under other names in the same folder.
class TestFormatsEps : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // As the program does at its start, before any picture is read: ours
        // comes first among the plug-ins of a format.
        QCoreApplication::addLibraryPath(vmctest::binDir() + QStringLiteral("/plugins"));
        QVERIFY(m_folder.isValid());
        CEpsReader::setProgram(QString());
        // ps2eps writes d.eps beside d.ps with the tight box it measured.
        const QString ps = m_folder.write(QStringLiteral("d.ps"), QByteArray(kDrawing));
        // -f lets ps2eps replace an existing output file and -q keeps it quiet. The box it
        // measures is 80 x 40 points, the size the later tests expect.
        const ToolRun ps2eps = runTool(QStringLiteral("ps2eps"), {QStringLiteral("-f"), QStringLiteral("-q"), ps});
        QVERIFY2(ps2eps.ok(), ps2eps.err.constData());
        m_drawing = m_folder.file(QStringLiteral("d.eps"));
        m_dos = m_folder.file(QStringLiteral("dos.eps"));
        // epstool wraps the same drawing in an MS-DOS header with a TIFF preview, so both files
        // must give the same picture.
        const ToolRun epstool = runTool(QStringLiteral("epstool"), {QStringLiteral("--add-tiff4-preview"), m_drawing, m_dos});
        QVERIFY2(epstool.ok(), epstool.err.constData());
    }

    // Runs after each test and data row, also after a failed one, so the missing program and the
    // short limit set in refused() do not reach the next test.
    void cleanup()
    {
        CEpsReader::setProgram(QString());
        CEpsReader::setTimeLimit(0);
    }

    void header_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<quint32>("offset");
        QTest::newRow("plain") << QByteArray("%!PS-Adobe-3.0 EPSF-3.0\n") << true << 0u;
        QTest::newRow("MS-DOS") << dosEps(40, "%!PS-Adobe-3.0\n") << true << 40u;
        // The full data would be 44 bytes; cut to 38 it ends before the offset of 40. The file is
        // refused, yet the offset that was read is still reported.
        QTest::newRow("MS-DOS, offset past the end") << dosEps(40, "%!PS").left(38) << false << 40u;
        QTest::newRow("MS-DOS, no %! at the offset") << dosEps(40, "PS") << false << 40u;
        // The largest offset 32 bits can hold: adding even one byte to it in 32-bit arithmetic
        // would wrap round to the start of the file.
        QTest::newRow("MS-DOS, offset of 4 GiB") << (QByteArray::fromHex("C5D0D3C6") + littleEndian(0xffffffffu)
                                                      + littleEndian(8)) << false << 0xffffffffu;
        // Eight bytes hold the magic and the offset but no length, so the offset is reported and
        // the file refused.
        QTest::newRow("MS-DOS, no size") << (QByteArray::fromHex("C5D0D3C6") + littleEndian(8)) << false << 8u;
        QTest::newRow("wrong second magic") << QByteArray::fromHex("C5D00000") << false << 0u;
        QTest::newRow("three bytes") << QByteArray::fromHex("C5D0D3") << false << 0u;
        QTest::newRow("one byte") << QByteArray("%") << false << 0u;
        QTest::newRow("percent without bang") << QByteArray("%PDF") << false << 0u;
    }

    void header()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, accepted);
        QFETCH(quint32, offset);
        QBuffer buffer(&bytes);
        QVERIFY(buffer.open(QIODevice::ReadOnly));
        // Starting at 7 shows whether the call sets the offset at all, since no row expects that
        // number.
        quint32 at = 7;
        quint32 size = 7;
        QCOMPARE(CEpsReader::checkEpsHeader(&buffer, &at, &size), accepted);
        // The offset is reported as soon as the magic and its four bytes are present, whether or
        // not the file is accepted. In the other cases, plain EPS included, it must be 0.
        if (bytes.startsWith(QByteArray::fromHex("C5D0D3C6")) && bytes.size() >= 8)
            QCOMPARE(at, offset);
        else
            QCOMPARE(at, 0u);
    }

    void boundingBox_data()
    {
        QTest::addColumn<QByteArray>("comments");
        QTest::addColumn<QSizeF>("size");
        QTest::newRow("letter") << QByteArray("%%BoundingBox: 0 0 612 792\n") << QSizeF(612, 792);
        // "(atend)" puts the numbers off to the trailer, so the search has to go on: 110 - 10 and
        // 70 - 20 give 100 x 50.
        QTest::newRow("(atend), then numbers") << QByteArray("%%BoundingBox: (atend)\n%%Trailer\n%%BoundingBox: 10 20 110 70\n")
                                               << QSizeF(100, 50);
        // The finer box wins over the rounded 11 x 21, and its line ends in CR LF, which must not
        // spoil the last number.
        QTest::newRow("high resolution first") << QByteArray("%%HiResBoundingBox: 0 0 10.5 20.25\r\n%%BoundingBox: 0 0 11 21\n")
                                               << QSizeF(10.5, 20.25);
        QTest::newRow("too few numbers, then none") << QByteArray("%%BoundingBox: 0 0 612\n") << QSizeF(-1, -1);
        // Qt's text-to-double conversion accepts nan as a number, so a successful conversion is
        // not enough to accept the box.
        QTest::newRow("not a number") << QByteArray("%%BoundingBox: nan 0 1 1\n") << QSizeF(-1, -1);
        QTest::newRow("none") << QByteArray() << QSizeF(-1, -1);
    }

    void boundingBox()
    {
        QFETCH(QByteArray, comments);
        QFETCH(QSizeF, size);
        const QString path = m_folder.write(QStringLiteral("box.eps"), epsText(comments, "showpage\n"));
        CEpsReader reader;
        // Opening succeeds even without a usable box; the invalid size of -1 x -1 is how its
        // absence is reported.
        QVERIFY(reader.open(path, 0, -1, -1));
        QCOMPARE(reader.boundingBoxSize(), size);
    }

    // The arguments, in their order: anti-aliasing off keeps the text's, the
    // resolution is written without spaces, CMYK goes through psdcmyk.
    void arguments()
    {
        CEpsReader reader;
        QVERIFY(reader.open(m_drawing, 150, 2, 0));
        // Only the list is built and nothing is run, so the output folder does not have to exist.
        // Fixed positions are compared, so a new argument shifts the checks that follow it.
        const QStringList args = reader.ghostscriptArguments(QStringLiteral("/x/page.psd"));
        QCOMPARE(args.size(), 18);
        QCOMPARE(args.at(0), QStringLiteral("-sOutputFile=/x/page.psd"));
        QCOMPARE(args.at(2), QStringLiteral("-dSAFER"));
        QCOMPARE(args.at(5), QStringLiteral("-sDEVICE=psdcmyk"));
        QCOMPARE(args.at(11), QStringLiteral("-dTextAlphaBits=4"));
        QCOMPARE(args.at(12), QStringLiteral("-dGraphicsAlphaBits=1"));
        QCOMPARE(args.at(13), QStringLiteral("-r150x150"));
        QCOMPARE(args.at(14), QStringLiteral("-dEPSCrop"));
        QCOMPARE(args.at(15), m_drawing);
        QCOMPARE(args.at(16), QStringLiteral("-c"));
        // Opening the same reader again must replace the earlier settings: mode 1 now selects the
        // PNG device with alpha, and anti-aliasing 1 raises the graphics bits from 1 to 4.
        QVERIFY(reader.open(m_drawing, 72, 1, 1));
        QCOMPARE(reader.ghostscriptArguments(QStringLiteral("o.png")).at(5), QStringLiteral("-sDEVICE=pngalpha"));
        QCOMPARE(reader.ghostscriptArguments(QStringLiteral("o.png")).at(12), QStringLiteral("-dGraphicsAlphaBits=4"));
    }

    // ps2eps's file and its MS-DOS form with a TIFF preview rasterise to the
    // box at the resolution: 80 x 40 points at 144 dpi are 160 x 80 pixels.
    void rasterises_data()
    {
        QTest::addColumn<bool>("dos");
        QTest::newRow("ps2eps") << false;
        QTest::newRow("MS-DOS with preview") << true;
    }

    void rasterises()
    {
        QFETCH(bool, dos);
        CEpsReader reader;
        QVERIFY(reader.isAvailable());
        QVERIFY(reader.open(dos ? m_dos : m_drawing, 144, 1, 1));
        // Box and pixels must be the same for both files, which shows that the preview and its
        // header are passed over.
        QCOMPARE(reader.boundingBoxSize(), QSizeF(80, 40));
        QImageEx image;
        QVERIFY(reader.read(&image));
        QCOMPARE(image.size(), QSize(160, 80));
        QVERIFY(image.hasAlphaChannel());
        // The middle of the 160 x 80 picture, far from the edges, where smoothing could mix the
        // blue with the background.
        const QColor centre = image.pixelColor(80, 40);
        QCOMPARE(centre, QColor(0, 0, 255));
        QCOMPARE(image.text(QStringLiteral("forced")), QStringLiteral("no"));
        // readImage scales to the size asked for.
        QVERIFY(reader.open(dos ? m_dos : m_drawing, 72, 1, 1));
        // At 72 dpi the page is 80 x 40 pixels, so this asks for half of that in each direction.
        QCOMPARE(reader.readImage(40, 20).size(), QSize(40, 20));
    }

    // A drawing written by Ghostscript's own EPS device reads as Ghostscript
    // draws it into a PNG itself: on white, pixel for pixel within a small
    // tolerance (edges may be smoothed a little differently).
    void matchesGhostscriptsOwnRendering()
    {
        const QString ps = m_folder.write(QStringLiteral("shapes.ps"),
                                          "%!PS\n1 0 0 setrgbcolor 20 20 100 60 rectfill\n"
                                          "0 0.6 0 setrgbcolor 150 60 40 0 360 arc fill\n"
                                          "0 0 1 setrgbcolor 3 setlinewidth 20 110 moveto 200 140 lineto stroke\n"
                                          "showpage\n");
        const QString eps = m_folder.file(QStringLiteral("shapes.eps"));
        const ToolRun write = runTool(QStringLiteral("gs"), {QStringLiteral("-q"), QStringLiteral("-dNOPAUSE"),
                                                             QStringLiteral("-dBATCH"), QStringLiteral("-dSAFER"),
                                                             QStringLiteral("-sDEVICE=eps2write"),
                                                             QStringLiteral("-sOutputFile=") + eps, ps});
        QVERIFY2(write.ok(), write.err.constData());
        const QString png = m_folder.file(QStringLiteral("shapes.png"));
        // Resolution and both alpha settings are the ones the reader uses for 144 dpi with
        // anti-aliasing on; with other values the edges would differ and the tolerances below
        // would not hold.
        const ToolRun draw = runTool(QStringLiteral("gs"),
                                     {QStringLiteral("-q"), QStringLiteral("-dNOPAUSE"), QStringLiteral("-dBATCH"),
                                      QStringLiteral("-dSAFER"), QStringLiteral("-dEPSCrop"), QStringLiteral("-r144"),
                                      QStringLiteral("-dTextAlphaBits=4"), QStringLiteral("-dGraphicsAlphaBits=4"),
                                      QStringLiteral("-sDEVICE=png16m"), QStringLiteral("-sOutputFile=") + png, eps});
        QVERIFY2(draw.ok(), draw.err.constData());
        const QImage expected = QImage(png).convertToFormat(QImage::Format_RGB32);
        QVERIFY(!expected.isNull());

        CEpsReader reader;
        QVERIFY(reader.open(eps, 144, 1, 1));
        QImageEx ours;
        QVERIFY(reader.read(&ours));
        QCOMPARE(ours.size(), expected.size());
        // The reader's picture has a transparent background while png16m draws on white, so ours
        // is laid over white before the pixels are compared.
        QImage onWhite(ours.size(), QImage::Format_RGB32);
        onWhite.fill(Qt::white);
        {
            // The block ends the painter before the scan lines are read.
            QPainter painter(&onWhite);
            painter.drawImage(0, 0, ours);
        }
        qint64 total = 0;
        int far = 0;
        for (int y = 0; y < onWhite.height(); ++y) {
            const QRgb *a = reinterpret_cast<const QRgb *>(onWhite.constScanLine(y));
            const QRgb *b = reinterpret_cast<const QRgb *>(expected.constScanLine(y));
            for (int x = 0; x < onWhite.width(); ++x) {
                // The distance of two pixels is their largest difference in one channel, so a
                // wrong colour in a single channel is not averaged away.
                const int d = qMax(qAbs(qRed(a[x]) - qRed(b[x])),
                                   qMax(qAbs(qGreen(a[x]) - qGreen(b[x])), qAbs(qBlue(a[x]) - qBlue(b[x]))));
                total += d;
                far += d > 48 ? 1 : 0;
            }
        }
        const qint64 pixels = qint64(onWhite.width()) * onWhite.height();
        // Two limits work together: the mean distance must stay below 2 of 255 levels, and fewer
        // than one pixel in a hundred may be more than 48 apart. The first catches a slight shift
        // over the whole picture, the second a misplaced shape that the mean could hide.
        QVERIFY2(total < pixels * 2, qPrintable(QStringLiteral("mean difference %1").arg(double(total) / pixels)));
        QVERIFY2(far * 100 < pixels, qPrintable(QStringLiteral("%1 of %2 pixels far apart").arg(far).arg(pixels)));
        // The shapes are where Ghostscript put them: the rectangle's middle is red.
        QCOMPARE(QColor(onWhite.pixel(10, onWhite.height() - 60)), QColor(expected.pixel(10, expected.height() - 60)));
    }

    // CMYK comes as a Photoshop document read with the PSD library.
    void cmykThroughPsd()
    {
        CEpsReader reader;
        // Mode 2 asks for CMYK; at 72 dpi one point is one pixel, hence 80 x 40 below.
        QVERIFY(reader.open(m_drawing, 72, 2, 1));
        QImageEx image;
        QVERIFY(reader.read(&image));
        QVERIFY(image.isCmyk());
        QCOMPARE(image.size(), QSize(80, 40));
        QVERIFY(!image.getIccProfile().isEmpty());
    }

    // What is refused: suffixes other than eps, anti-aliasing not set, a box
    // of 10^9 points, PostScript that fails, reaches for files or loops
    // (killed at the time limit), and a missing Ghostscript.
    void refused_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("antiAliasing");
        // A small valid box, so that the rows using it are refused for the reason they name and
        // not for their size.
        const QByteArray box("%%BoundingBox: 0 0 20 20\n");
        QTest::newRow("epsi") << "a.epsi" << epsText(box, kDrawing) << 1;
        QTest::newRow("anti-aliasing not set") << "a.eps" << epsText(box, kDrawing) << -1;
        QTest::newRow("not EPS") << "a.eps" << QByteArray("GIF89a") << 1;
        QTest::newRow("box of 10^9 points") << "a.eps" << epsText("%%BoundingBox: 0 0 1000000000 1000000000\n", kDrawing) << 1;
        QTest::newRow("PostScript error") << "a.eps" << epsText(box, "nosuchoperator\nshowpage\n") << 1;
        QTest::newRow("reads a file") << "a.eps" << epsText(box, "(/etc/hostname) (r) file 100 string readstring pop pop showpage\n") << 1;
        // VICTIM is replaced in the test by the path of a real file, which must still exist
        // afterwards.
        QTest::newRow("deletes a file") << "a.eps" << epsText(box, "(VICTIM) deletefile showpage\n") << 1;
        QTest::newRow("loops") << "a.eps" << epsText(box, "{ } loop\n") << 1;
        QTest::newRow("no Ghostscript") << "a.eps" << epsText(box, kDrawing) << 1;
    }

    void refused()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(int, antiAliasing);
        // Written again for each row, so the last check does not depend on what an earlier row
        // did.
        const QString victim = m_folder.write(QStringLiteral("victim.txt"), "keep");
        bytes.replace("VICTIM", victim.toUtf8());
        // Keeps the row that loops for ever from holding up the run.
        CEpsReader::setTimeLimit(2000);
        if (QByteArray(QTest::currentDataTag()) == "no Ghostscript")
            CEpsReader::setProgram(m_folder.file(QStringLiteral("no-such-gs")));
        const QString path = m_folder.write(name, bytes);
        CEpsReader reader;
        // Opening succeeds in every row, even for a wrong suffix or contents; the refusal has to
        // come from read(), which must also leave the image null.
        QVERIFY(reader.open(path, 72, 1, antiAliasing));
        QImageEx image;
        QVERIFY(!reader.read(&image));
        QVERIFY(image.isNull());
        QVERIFY(QFile::exists(victim));
    }

    // Every picture reader of the program reads EPS through our plug-in,
    // which renders at the scaled size asked for.
    void imagePlugin()
    {
        // Finds the plug-in through the library path added in initTestCase, so this test cannot
        // stand without it.
        QImageReader reader(m_drawing);
        QCOMPARE(reader.format(), QByteArray("eps"));
        QCOMPARE(reader.size(), QSize(80, 40));
        // Two and a half times the 80 x 40 of the box, with the same proportions, so the middle of
        // the result must still be plain blue.
        reader.setScaledSize(QSize(200, 100));
        const QImage image = reader.read();
        QCOMPARE(image.size(), QSize(200, 100));
        QCOMPARE(image.text(QStringLiteral("forced")), QStringLiteral("no"));
        QCOMPARE(image.pixelColor(100, 50), QColor(0, 0, 255));
    }

private:
    vmctest::TempFolder m_folder;
    // The plain EPS made by ps2eps; m_dos below holds the same drawing with the MS-DOS header.
    QString m_drawing;
    QString m_dos;
};

VMC_TEST_CLASS(TestFormatsEps)
#include "tst_formats_eps.moc"

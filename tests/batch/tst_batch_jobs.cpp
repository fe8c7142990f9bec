// The transform, rotate and zoom jobs, outputs read back.

#include "BatchFixture.h"

#include "batch/BatchJobs.h"

#include <QBuffer>
#include <QTransform>

using namespace batchtest;

// Runs the transform, rotate and zoom commands on small pictures made for each test and reads the
// written files back. A test fills the fixture's picture list, passes a command map to run(), then
// checks the output folder with ImageMagick's identify or with Qt, and the closing message that
// names failed sources. A method ending in _data supplies the rows for the test of the same name.
// The zoom size rules are also checked on their own, by calling the size functions directly
// without a job. Tests share no folder or fixture, so they can run in any order.
class TestBatchJobs : public QObject
{
    Q_OBJECT

private slots:
    // A QSKIP raised here skips the whole class, not just one test. Both tools are needed because
    // the tests make their sources and read their results with ImageMagick.
    void initTestCase()
    {
        if (!haveTool("convert") || !haveTool("identify"))
            QSKIP("ImageMagick is not installed");
    }

    // One run takes five sources, of which three give outputs and two fail, so it also shows that
    // a failure in the middle does not end the job: whole.jpg comes after both bad ones and is
    // still written.
    void transformConvertsAndListsWhatFailed()
    {
        vmctest::TempFolder folder;
        Fixture f;
        // a.png: left half transparent, a pixel half transparent; a.bmp would
        // take a.JPG too; a truncated JPEG, a missing file, a picture whose
        // output would be itself.
        QImage see(16, 16, QImage::Format_ARGB32);
        // Format_ARGB32 keeps colour and alpha apart, so the lower right quarter stays opaque
        // green while the loop below makes the left half transparent and the upper right quarter
        // blue at alpha 128. The three pixels sampled later, (2,2), (12,12) and (12,3), fall one
        // in each of these areas.
        see.fill(qRgba(10, 200, 30, 255));
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x)
                if (x < 8)
                    see.setPixel(x, y, qRgba(0, 0, 0, 0));
                else if (y < 8)
                    see.setPixel(x, y, qRgba(0, 0, 255, 128));
        QDir().mkpath(folder.file("src"));
        QVERIFY(see.save(folder.file("src/a.png")));
        QVERIFY(magick({"rose:", folder.file("src/a.bmp")}));
        // The built-in logo is 4:3, so fitting it into 200x150 fills the box exactly and the size
        // checked later needs no rounding.
        QVERIFY(magick({"logo:", "-resize", "200x150", folder.file("src/whole.jpg")}));
        QByteArray jpeg = vmctest::readBytes(folder.file("src/whole.jpg"));
        // Cut in its scan data: Qt would show it grey below the cut.
        folder.write("src/truncated.jpg", jpeg.left(jpeg.size() * 2 / 3));
        // The order matters: a.png comes first and takes a.JPG, so a.bmp must move on to a(1).JPG.
        // The sizes below tell the two apart, 16x16 for the drawn picture and 70x46 for the rose.
        f.host.images << folder.file("src/a.png") << folder.file("src/a.bmp") << folder.file("src/truncated.jpg")
                      << folder.file("src/gone.png") << folder.file("src/whole.jpg");

        QVERIFY(f.run({{"cmdType", "BatchTransform"},
                       {"destDir", folder.file("out")},
                       {"fileFormat", "JPG"},
                       {"quality", 91}}));
        // Sorting by name puts "a(1).JPG" before "a.JPG" because "(" has a lower character code
        // than ".". The suffix is written in the case the command gave, JPG and not jpg.
        QCOMPARE(QDir(folder.file("out")).entryList(QDir::Files, QDir::Name),
                 QStringList({"a(1).JPG", "a.JPG", "whole.JPG"}));
        QCOMPARE(identify("%m %wx%h", folder.file("out/a.JPG")), QString("JPEG 16x16"));
        QCOMPARE(identify("%m %wx%h", folder.file("out/a(1).JPG")), QString("JPEG 70x46"));
        QCOMPARE(identify("%m %wx%h", folder.file("out/whole.JPG")), QString("JPEG 200x150"));
        const QImage white(folder.file("out/a.JPG"));
        // JPEG has no alpha channel, so the transparent half must come out as white rather than
        // black. The limits are loose because JPEG is lossy and the exact value 255 cannot be
        // relied on.
        QVERIFY(qRed(white.pixel(2, 2)) > 240 && qGreen(white.pixel(2, 2)) > 240 && qBlue(white.pixel(2, 2)) > 240);
        // The source colour here is (10, 200, 30). Blue at alpha 128 blended over white would give
        // about (127, 127, 255), a gap of 128 between blue and red, well over the 60 asked for in
        // the next check.
        QVERIFY(qGreen(white.pixel(12, 12)) > 150 && qRed(white.pixel(12, 12)) < 80);
        // The half-transparent part keeps its colour (blue), not white.
        QVERIFY(qBlue(white.pixel(12, 3)) > qRed(white.pixel(12, 3)) + 60);

        // The whole run sends a single message, with the failed file names after the colon in
        // source order.
        QCOMPARE(f.messageTexts().size(), 1);
        const QString closing = f.messageTexts().first();
        QVERIFY2(closing.startsWith("The following image processing failed."), qPrintable(closing));
        QVERIFY(closing.endsWith(":\ntruncated.jpg, gone.png"));
        // Progress reaches 5 of 5 although two pictures failed, so failed pictures count as
        // handled.
        QCOMPARE(f.lastProgress(), qMakePair(5.0f, 5));
    }

    // The expected names are what identify prints for a format, which can differ from the suffix:
    // TIF files report TIFF, and BMP files may carry a version digit.
    void transformWritesEachFormat_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("magickName");
        QTest::newRow("PNG") << "PNG" << "PNG";
        QTest::newRow("BMP") << "BMP" << "BMP3";
        QTest::newRow("TIF") << "TIF" << "TIFF";
        QTest::newRow("WEBP") << "WEBP" << "WEBP";
    }

    void transformWritesEachFormat()
    {
        QFETCH(QString, format);
        QFETCH(QString, magickName);
        vmctest::TempFolder folder;
        Fixture f;
        QDir().mkpath(folder.file("src"));
        QVERIFY(magick({"rose:", folder.file("src/rose.jpg")}));
        f.host.images << folder.file("src/rose.jpg");
        QVERIFY(f.run({{"cmdType", "BatchTransform"}, {"destDir", folder.file("out")}, {"fileFormat", format}}));
        const QString out = folder.file("out/rose." + format);
        // Only the first three letters are compared, so "BMP3" is cut to "BMP" and matches either
        // BMP or BMP3, and "TIFF" is cut to "TIF".
        QVERIFY(identify("%m", out).startsWith(magickName.left(3)));
        QCOMPARE(identify("%wx%h", out), QString("70x46"));
        // Comparing the full list shows both that the run succeeded and that no other message was
        // sent.
        QCOMPARE(f.messageTexts(), QStringList{"Transform file success:"});
    }

    // With isSourceDir the output goes beside the source, so x.JPG converted to JPG would land on
    // itself. Such a picture must be reported as failed and its file left alone.
    void transformBesideTheSourceNeverWritesOverIt()
    {
        vmctest::TempFolder folder;
        Fixture f;
        QDir().mkpath(folder.file("src"));
        QVERIFY(magick({"rose:", folder.file("src/x.JPG")}));
        QVERIFY(magick({"rose:", folder.file("src/y.png")}));
        // The bytes are kept rather than the size or format, because a JPEG encoded again would
        // still be a 70x46 JPEG and go unnoticed.
        const QByteArray before = vmctest::readBytes(folder.file("src/x.JPG"));
        // The picture that must be refused comes first, so the output of y.png proves that the job
        // carried on.
        f.host.images << folder.file("src/x.JPG") << folder.file("src/y.png");
        QVERIFY(f.run({{"cmdType", "BatchTransform"}, {"isSourceDir", true}, {"fileFormat", "JPG"}}));
        QCOMPARE(vmctest::readBytes(folder.file("src/x.JPG")), before);
        // The run went on after it: y.png was converted.
        QCOMPARE(identify("%m", folder.file("src/y.JPG")), QString("JPEG"));
        // value(0) gives an empty string when no message was sent, so the check fails instead of
        // reading past the end of the list.
        QVERIFY(f.messageTexts().value(0).endsWith(":\nx.JPG"));
    }

    // A JPEG's own profile goes with it into the PNG and TIFF it becomes.
    void transformKeepsTheColourProfile_data()
    {
        QTest::addColumn<QString>("format");
        QTest::newRow("PNG") << "PNG";
        QTest::newRow("TIF") << "TIF";
        QTest::newRow("JPG") << "JPG";
    }

    void transformKeepsTheColourProfile()
    {
        QFETCH(QString, format);
        const QString profile = QStringLiteral("/usr/share/color/icc/colord/WideGamutRGB.icc");
        // The profile comes from the system, not from the test data, so its absence skips the row
        // rather than failing it.
        if (!QFileInfo::exists(profile))
            QSKIP("colord's profiles are not installed");
        vmctest::TempFolder folder;
        Fixture f;
        QDir().mkpath(folder.file("src"));
        // ImageMagick attaches the given profile as it is when the picture has none of its own, as
        // with the built-in rose.
        QVERIFY(magick({"rose:", "-profile", profile, folder.file("src/wide.jpg")}));
        // Checks the source first; without its profile in place, the check on the output would say
        // nothing about the conversion.
        QVERIFY(identify("%[profile:icc]", folder.file("src/wide.jpg")).contains("Wide"));
        f.host.images << folder.file("src/wide.jpg");
        QVERIFY(f.run({{"cmdType", "BatchTransform"}, {"destDir", folder.file("out")}, {"fileFormat", format}}));
        QVERIFY2(identify("%[profile:icc]", folder.file("out/wide." + format)).contains("Wide"),
                 qPrintable(identify("%[profile:icc]", folder.file("out/wide." + format))));
    }

    void transformAppliesTheSourceOrientation()
    {
        if (!haveTool("exiftool"))
            QSKIP("exiftool is not installed");
        vmctest::TempFolder folder;
        Fixture f;
        QDir().mkpath(folder.file("src"));
        // 60 x 40 stored, turned a quarter by its orientation tag.
        QVERIFY(magick({"-size", "60x40", "xc:orange", folder.file("src/turned.jpg")}));
        QProcess tag;
        // With -n, exiftool takes the orientation as a number; 6 means the picture is to be shown
        // turned 90 degrees clockwise. The -overwrite_original option keeps a backup copy from
        // appearing in the source folder.
        tag.start("exiftool", {"-overwrite_original", "-n", "-Orientation=6", folder.file("src/turned.jpg")});
        // waitForFinished also returns false when the program could not start, so that case fails
        // here and not at the size check.
        QVERIFY(tag.waitForFinished(60000) && tag.exitCode() == 0);
        f.host.images << folder.file("src/turned.jpg");
        QVERIFY(f.run({{"cmdType", "BatchTransform"}, {"destDir", folder.file("out")}, {"fileFormat", "PNG"}}));
        // The stored 60x40 picture must come out as 40x60 pixels. A job that copied the stored
        // pixels without applying the tag would give 60x40.
        QCOMPARE(identify("%m %wx%h", folder.file("out/turned.PNG")), QString("PNG 40x60"));
    }

    void documentsAreWrittenFromTheirPictures_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QStringList>("written");

        // The four names are in sorted order, so index 1 and index 3 are the unnumbered outputs of
        // the first run, and 0 and 2 the numbered ones of the second.
        QTest::newRow("transform") << "BatchTransform"
                                   << QStringList({"formulas-Conversion(1).PNG", "formulas-Conversion.PNG",
                                                   "rose-Conversion(1).PNG", "rose-Conversion.PNG"});
        // The shared map asks for PNG, but rotate and zoom are expected to write these documents
        // as jpg; only the transform follows fileFormat.
        QTest::newRow("rotate") << "BatchRotate"
                                << QStringList({"formulas-Conversion(1).jpg", "formulas-Conversion.jpg",
                                                "rose-Conversion(1).jpg", "rose-Conversion.jpg"});
        QTest::newRow("zoom") << "BatchScale_0"
                              << QStringList({"formulas-Conversion(1).jpg", "formulas-Conversion.jpg",
                                              "rose-Conversion(1).jpg", "rose-Conversion.jpg"});
    }

    // A native document gives its stored preview, a PSD file its composite
    // picture, under "name-Conversion", never over an earlier output.
    void documentsAreWrittenFromTheirPictures()
    {
        QFETCH(QString, command);
        QFETCH(QStringList, written);
        vmctest::TempFolder folder;
        Fixture f;
        QDir().mkpath(folder.file("src"));
        QVERIFY(QFile::copy(vmctest::dataPath("eqscribe/formulas.qwd"), folder.file("src/formulas.qwd")));
        QVERIFY(magick({"rose:", folder.file("src/rose.psd")}));
        f.host.images << folder.file("src/formulas.qwd") << folder.file("src/rose.psd");
        // One map serves all three commands, and each row depends on only some of its values.
        // Zooming by 100 percent keeps the rose at 70x46, while the angle of 90 makes it 46x70.
        const QVariantMap map{{"cmdType", command},  {"destDir", folder.file("out")}, {"fileFormat", "PNG"},
                              {"angle", 90},         {"width", 100},                 {"height", 100}};
        QVERIFY(f.run(map));
        QVERIFY(f.run(map)); // the same names again: taken unique, whatever the answer
        QCOMPARE(QDir(folder.file("out")).entryList(QDir::Files, QDir::Name), written);
        // The list is sorted, so this is the rose written by the first run, and its size also
        // shows that the second run did not replace it with something else.
        const QString rose = folder.file("out/" + written.at(3));
        QCOMPARE(identify("%wx%h", rose), command == "BatchRotate" ? QString("46x70") : QString("70x46"));
        QVERIFY(!QImage(folder.file("out/" + written.at(1))).isNull());
        // One closing message for each of the two runs. The first is then checked not to be the
        // one that lists failures.
        QCOMPARE(f.messageTexts().size(), 2);
        QVERIFY(!f.messageTexts().first().startsWith("The following"));
    }

    // The negative angles are modes, not turns: -180 makes a picture landscape and -90 makes it
    // portrait, and one that already has that shape keeps its size. The other values are plain
    // clockwise degrees.
    void rotateTurnsByAngle_data()
    {
        QTest::addColumn<int>("angle");
        QTest::addColumn<QSize>("source");
        QTest::addColumn<QSize>("expected");

        QTest::newRow("horizontal, portrait") << -180 << QSize(60, 80) << QSize(80, 60);
        QTest::newRow("horizontal, landscape") << -180 << QSize(80, 60) << QSize(80, 60);
        QTest::newRow("horizontal, square") << -180 << QSize(70, 70) << QSize(70, 70);
        QTest::newRow("vertical, landscape") << -90 << QSize(80, 60) << QSize(60, 80);
        QTest::newRow("vertical, portrait") << -90 << QSize(60, 80) << QSize(60, 80);
        QTest::newRow("clockwise") << 90 << QSize(80, 60) << QSize(60, 80);
        QTest::newRow("anti-clockwise") << 270 << QSize(80, 60) << QSize(60, 80);
        QTest::newRow("half") << 180 << QSize(80, 60) << QSize(80, 60);
        // A free angle needs the box around the turned picture. For 80x60 at 45 degrees, x runs
        // from about -42.4 to 56.6 and y from 0 to 99.0; rounded outwards that is 100x99.
        QTest::newRow("free 45") << 45 << QSize(80, 60)
                                 << QTransform().rotate(45).mapRect(QRectF(0, 0, 80, 60)).toAlignedRect().size();
    }

    void rotateTurnsByAngle()
    {
        QFETCH(int, angle);
        QFETCH(QSize, source);
        QFETCH(QSize, expected);
        vmctest::TempFolder folder;
        Fixture f;
        // A red mark in the top-left corner shows where the turn took it.
        QImage picture(source, QImage::Format_RGB32);
        picture.fill(Qt::white);
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 5; ++x)
                picture.setPixel(x, y, qRgb(255, 0, 0));
        QDir().mkpath(folder.file("src"));
        // PNG is lossless, so the colours below can be compared exactly.
        QVERIFY(picture.save(folder.file("src/p.png")));
        f.host.images << folder.file("src/p.png");
        QVERIFY(f.run({{"cmdType", "BatchRotate"}, {"destDir", folder.file("out")}, {"angle", angle}}));
        const QImage out(folder.file("out/p.png"));
        QCOMPARE(out.size(), expected);
        // Translates the mode values into the real turn for this source shape. The sizes in the
        // table are fixed by hand, while the corner to look in follows from this answer.
        const int turn = batchRotateAngle(angle, source.width(), source.height());
        // Each point lies one pixel inside the corner the mark moves to. For 80x60 turned by 90
        // the output is 60x80 and the point is (58, 1), within the mark that now covers x 55 to 59
        // and y 0 to 4.
        const QPoint mark = turn == 90    ? QPoint(out.width() - 2, 1)
                            : turn == 180 ? QPoint(out.width() - 2, out.height() - 2)
                            : turn == 270 ? QPoint(1, out.height() - 2)
                                          : QPoint(1, 1);
        // A turn of 0 also passes this test and looks for the mark at (1, 1), where it was drawn.
        // Only the free angle takes the other branch.
        if (turn % 90 == 0)
            QCOMPARE(QColor(out.pixel(mark)), QColor(Qt::red));
        else // the uncovered corners of an opaque picture are white
            QCOMPARE(QColor(out.pixel(0, 0)), QColor(Qt::white));
        QCOMPARE(f.messageTexts(), QStringList{"Rotate file success:"});
    }

    void rotateNamesItsOutputs_data()
    {
        QTest::addColumn<bool>("isSourceDir");
        QTest::addColumn<bool>("isOverwrite");
        QTest::addColumn<QString>("output");

        // A separate folder keeps the source's name. Beside the source, the name gets a "-Rotate"
        // label unless overwriting was asked for.
        QTest::newRow("into a folder") << false << false << "out/p.png";
        QTest::newRow("beside, labelled") << true << false << "src/p-Rotate.png";
        QTest::newRow("beside, over the source") << true << true << "src/p.png";
    }

    void rotateNamesItsOutputs()
    {
        QFETCH(bool, isSourceDir);
        QFETCH(bool, isOverwrite);
        QFETCH(QString, output);
        vmctest::TempFolder folder;
        Fixture f;
        f.host.images << writePicture(folder.file("src/p.png"), 30, 10);
        // destDir is always set, so the two rows with isSourceDir also show that the source folder
        // wins over it.
        QVERIFY(f.run({{"cmdType", "BatchRotate"},
                       {"destDir", folder.file("out")},
                       {"isSourceDir", isSourceDir},
                       {"isOverwrite", isOverwrite},
                       {"angle", 90}}));
        // The source is 30x10, so reading 10x30 proves the turn. In the overwrite row the path is
        // the source itself, and the changed size is what shows it was replaced.
        QCOMPARE(QImageReader(folder.file(output)).size(), QSize(10, 30));
    }

    // Every frame of a GIF turns (through gifsicle); gifsicle --info reads the result.
    void rotateTurnsEveryFrameOfAGif()
    {
        vmctest::TempFolder folder;
        Fixture f;
        QDir().mkpath(folder.file("src"));
        // Two frames of 20x10, red and blue; after a quarter turn gifsicle should report two
        // images on a 10x20 screen.
        QVERIFY(magick({"-delay", "10", "-size", "20x10", "xc:red", "xc:blue", folder.file("src/anim.gif")}));
        f.host.images << folder.file("src/anim.gif") << writePicture(folder.file("src/p.png"), 6, 4);
        QVERIFY(f.run({{"cmdType", "BatchRotate"}, {"destDir", folder.file("out")}, {"angle", 90}}));
        // Hidden files are listed as well, so a leftover working file in the output folder would
        // raise the count above 2.
        const QStringList written = QDir(folder.file("out")).entryList(QDir::Files | QDir::Hidden, QDir::Name);
        QCOMPARE(written.size(), 2);
        QVERIFY(written.contains("p.png"));
        // The GIF's output name is not fixed by this test; it is simply the entry that is not
        // p.png.
        const QString gif = folder.file("out/") + (written.first() == "p.png" ? written.last() : written.first());
        QProcess info;
        info.start(QStringLiteral("gifsicle"), {QStringLiteral("--info"), gif});
        QVERIFY(info.waitForFinished(30000));
        const QString text = QString::fromUtf8(info.readAllStandardOutput());
        QVERIFY2(text.contains("2 images") && text.contains("logical screen 10x20"), qPrintable(text));
        QCOMPARE(f.messageTexts().size(), 1);
        QVERIFY(!f.messageTexts().first().contains("anim.gif"));
    }

    // The flag column depends on the kind: for "pixel" it allows enlarging, for "gif" it keeps the
    // ratio, and "percent" does not use it.
    void zoomSizes_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QSize>("source");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<bool>("flag");
        QTest::addColumn<QSize>("expected");

        // Fractions are dropped, not rounded: 1001 * 50 / 100 is 500.5 and gives 500, and 601
        // gives 300.
        QTest::newRow("percent half") << "percent" << QSize(1001, 601) << 50 << 50 << false << QSize(500, 300);
        // Half a pixel becomes 0. The function returns the empty size as it is, and the job then
        // lists the picture as failed.
        QTest::newRow("percent 1 of 50") << "percent" << QSize(50, 50) << 1 << 1 << false << QSize(0, 0);
        // The size function itself has no upper limit; the job refuses such results, as
        // zoomRefusesTooLargeAndEmptyResults shows.
        QTest::newRow("percent huge") << "percent" << QSize(20000, 30000) << 200 << 200 << false
                                      << QSize(40000, 60000);
        // A side of -1 follows the other one in the source's ratio: 1200 * 800 / 1600 is 600.
        QTest::newRow("pixels, height follows") << "pixel" << QSize(1600, 1200) << 800 << -1 << true << QSize(800, 600);
        QTest::newRow("pixels, width follows") << "pixel" << QSize(1600, 1200) << -1 << 300 << true << QSize(400, 300);
        // Without the flag, a picture smaller than the box on both sides keeps its size.
        QTest::newRow("pixels, small stays") << "pixel" << QSize(640, 480) << 800 << 600 << false << QSize(640, 480);
        QTest::newRow("pixels, small forced") << "pixel" << QSize(640, 480) << 800 << 600 << true << QSize(800, 600);
        // The height of 700 exceeds 600, and one larger side is enough for the box to apply, so
        // the width grows from 640 to 800 even without the flag.
        QTest::newRow("pixels, one side larger") << "pixel" << QSize(640, 700) << 800 << 600 << false
                                                 << QSize(800, 600);
        // The smaller factor decides when the ratio is kept: 400/800 is 0.5 and 400/600 about
        // 0.67, so both sides are halved.
        QTest::newRow("gif kept ratio") << "gif" << QSize(800, 600) << 400 << 400 << true << QSize(400, 300);
        QTest::newRow("gif stretched") << "gif" << QSize(800, 600) << 400 << 400 << false << QSize(400, 400);
        QTest::newRow("gif width follows") << "gif" << QSize(800, 600) << -1 << 300 << true << QSize(400, 300);
    }

    void zoomSizes()
    {
        QFETCH(QString, kind);
        QFETCH(QSize, source);
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(bool, flag);
        QFETCH(QSize, expected);
        const QSize size = kind == "percent" ? batchZoomPercentSize(source, width, height)
                           : kind == "pixel" ? batchZoomPixelSize(source, width, height, flag)
                                             : batchZoomGifSize(source, width, height, flag);
        QCOMPARE(size, expected);
    }

    void zoomWritesTheSize_data()
    {
        QTest::addColumn<QVariantMap>("command");
        QTest::addColumn<QString>("output");
        QTest::addColumn<QString>("size");

        QTest::newRow("percent") << QVariantMap{{"cmdType", "BatchScale_0"}, {"width", 50}, {"height", 50}}
                                 << "out/big.png" << "500x300";
        // The height follows the width: 601 * 200 / 1001 is about 120.08, written as 120.
        QTest::newRow("pixels") << QVariantMap{{"cmdType", "BatchScale_1"}, {"width", 200}, {"height", -1},
                                               {"forceAmplify", true}}
                                << "out/big.png" << "200x120";
        // The two percentages apply separately: 10 percent of 1001 gives 100 and 20 percent of 601
        // gives 120.
        QTest::newRow("beside, labelled") << QVariantMap{{"cmdType", "BatchScale_0"}, {"width", 10}, {"height", 20},
                                                         {"isSourceDir", true}}
                                          << "src/big-Scale.png" << "100x120";
        // Enlarging drops the fraction too: 1501.5 becomes 1501 and 901.5 becomes 901.
        QTest::newRow("enlarged") << QVariantMap{{"cmdType", "BatchScale_0"}, {"width", 150}, {"height", 150}}
                                  << "out/big.png" << "1501x901";
    }

    void zoomWritesTheSize()
    {
        QFETCH(QVariantMap, command);
        QFETCH(QString, output);
        QFETCH(QString, size);
        vmctest::TempFolder folder;
        Fixture f;
        QDir().mkpath(folder.file("src"));
        QVERIFY(magick({"-size", "1001x601", "gradient:red-blue", folder.file("src/big.png")}));
        f.host.images << folder.file("src/big.png");
        // Added here because the folder exists only once the test runs. The row that writes beside
        // its source gets it as well and must still write into src.
        command.insert("destDir", folder.file("out"));
        QVERIFY(f.run(command));
        QCOMPARE(identify("%wx%h", folder.file(output)), size);
        QCOMPARE(f.messageTexts(), QStringList{"Scale file success:"});
    }

    void zoomRefusesTooLargeAndEmptyResults()
    {
        vmctest::TempFolder folder;
        Fixture f;
        f.host.images << writePicture(folder.file("src/small.png"), 50, 50)
                      << writePicture(folder.file("src/other.png"), 40, 40);
        QVERIFY(f.run({{"cmdType", "BatchScale_1"},
                       {"destDir", folder.file("out")},
                       {"width", 40000},
                       {"height", 40000},
                       {"forceAmplify", true}}));
        QVERIFY(QDir(folder.file("out")).entryList(QDir::Files).isEmpty());
        // Each refused picture sends its own message and a closing one follows. Since they were
        // reported singly, the closing text does not list them as failures.
        QCOMPARE(f.messageTexts().size(), 3);
        QVERIFY(f.messageTexts().at(0).startsWith("Scaled image size over 32K*32K, src file : "));
        QVERIFY(f.messageTexts().at(0).endsWith("small.png"));
        QCOMPARE(f.messageTexts().at(2), QString("Scale file success:"));

        // Clears the recorded messages so that value(0) below belongs to the second run.
        f.messages->clear();
        // One percent of 50 and of 40 is below one pixel, so both results are empty and both
        // pictures are listed.
        QVERIFY(f.run({{"cmdType", "BatchScale_0"}, {"destDir", folder.file("out2")}, {"width", 1}, {"height", 1}}));
        QVERIFY(f.messageTexts().value(0).endsWith(":\nsmall.png, other.png"));
    }

    void unreadableSourcesAreListedNeverACrash_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("empty file") << "empty.png" << QByteArray();
        QTest::newRow("text as jpeg") << "text.jpg" << QByteArray("hello, not a picture");
        // fromHex skips characters that are not hex digits, so the blanks in the string do not
        // become bytes.
        QTest::newRow("psd claiming a huge canvas")
            << "huge.psd" << QByteArray::fromHex("38425053000100000000000000030004 93e00004 93e0 00080003");
        QTest::newRow("native document without a preview") << "plan.qwd" << QByteArray("PK\x03\x04 broken", 12);
        // A picture without a name would be written as ".PNG": listed, and the job goes on.
        QByteArray png;
        // The buffer writes straight into png and must be open before save() can use it. The
        // picture is valid, so only its name can make the job refuse it.
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        QImage(4, 4, QImage::Format_RGB32).save(&buffer, "png");
        QTest::newRow("no name") << ".png" << png;
    }

    void unreadableSourcesAreListedNeverACrash()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        vmctest::TempFolder folder;
        // Each command gets a new fixture, so its message count starts at zero, but all three
        // share one output folder; a file left by an earlier command would show up in the later
        // checks too.
        for (const char *command : {"BatchTransform", "BatchRotate", "BatchScale_0"}) {
            Fixture f;
            f.host.images.clear();
            f.host.images << folder.write("src/" + name, bytes);
            QVERIFY(f.run({{"cmdType", command},
                           {"destDir", folder.file("out")},
                           {"fileFormat", "PNG"},
                           {"width", 50},
                           {"height", 50},
                           {"angle", 90}}));
            QCOMPARE(f.messageTexts().size(), 1);
            QVERIFY2(f.messageTexts().first().endsWith(":\n" + name), qPrintable(f.messageTexts().first()));
            QVERIFY(QDir(folder.file("out")).entryList(QDir::Files).isEmpty());
        }
    }
};

// The moc include has to follow the class, because a Q_OBJECT class defined in a source file needs
// its generated code compiled in the same file.
VMC_TEST_CLASS(TestBatchJobs)
#include "tst_batch_jobs.moc"

// The batch watermark: where text and pictures land, the font on large
// pictures, the job's names and failures, the preview against the job.

#include "TestFixtures.h"
#include "TestMain.h"

#include "BatchFixture.h"
#include "FakeBatchJobSteps.h"

#include "batch/BatchCropPreview.h"
#include "batch/BatchWatermark.h"
#include "batch/BatchWatermarkPreview.h"

#include <QFontMetrics>
#include <QtTest>

namespace {

// A new QImage holds undefined pixels, so the fill is needed before ink() can take white as empty.
QImage white(int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}

// The box of every pixel that is not white; null when there is none.
QRect ink(const QImage &image, const QRect &within = QRect())
{
    // A null rectangle means the whole picture. Otherwise the search is clipped to the picture,
    // which keeps the line reads in bounds; without any overlap the loops do not run and the
    // result is null.
    const QRect area = within.isNull() ? image.rect() : within.intersected(image.rect());
    // The start values lie beyond any pixel, so the first hit replaces all four, and a right edge
    // still at -1 means that nothing was found.
    int left = INT_MAX, top = INT_MAX, right = -1, bottom = -1;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        // Lines are read as QRgb, so the picture must hold 32 bits for each pixel.
        const QRgb *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = area.left(); x <= area.right(); ++x) {
            // The mask drops the alpha byte. A grey pixel from a smoothed glyph edge counts as
            // ink, as anything but pure white does.
            if ((line[x] & 0xffffff) != 0xffffff) {
                left = qMin(left, x);
                right = qMax(right, x);
                top = qMin(top, y);
                bottom = qMax(bottom, y);
            }
        }
    }
    // This QRect constructor includes both corners, so a single pixel gives a box of 1 x 1.
    return right < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

// A black, opaque, level text mark in a 30 pixel font. For "sudoku" the index picks one place, 4
// being the centre; for "tile" the density gives the number of blocks across and down, so 3 means
// nine blocks.
QVariantMap textMark(const QString &text, const QString &position, int index = 4, int density = 3)
{
    return {{"watermarkText", text}, {"watermarkPosType", position}, {"sudokuIndex", index},
            {"density", density}, {"fontPixelSize", 30}, {"hexColor", "#000000"}, {"transparency", 0},
            {"textAngle", 0}, {"watermarkType", "explicit"}};
}

// The size is a class and not a length: the placement rows show 3 filling the whole area inside
// the margins, 2 a cell of a 3 x 3 grid and 1 a cell of a 5 x 5 grid.
QVariantMap pictureMark(const QString &picture, const QString &position, int index, int size)
{
    return {{"watermarkPic", picture}, {"watermarkPosType", position}, {"sudokuIndex", index},
            {"waterPicSize", size}, {"transparency", 0}, {"textAngle", 0}, {"watermarkType", "explicit"}};
}

// Takes a command the whole way from map to pixels without the job or the preview, and returns a
// copy, so the target is left as it was.
QImage drawn(const QImage &target, const QVariantMap &command)
{
    QImage image = target;
    const CBatchWatermarkSettings s = CBatchWatermarkSettings::fromMap(command);
    const CBatchWatermarkPicture picture(s.picture, nullptr);
    // The font has the size from the command as it stands; the enlargement for big sources, tested
    // in pixelSize(), is not applied here.
    const QFont font = s.font(s.fontPixelSize);
    // The text is measured with the font it is drawn in, since the blocks are placed by this size.
    const QSize size = batchWatermarkTextSize(s.text, font);
    // A null pointer tells the drawing that there is no picture, which is the case for a text
    // mark.
    batchDrawWatermark(image, s, font, size, picture.isNull() ? nullptr : &picture);
    return image;
}

using PreviewHost = batchtest::FakePreviewHost;

} // namespace

// The placement tests draw straight onto white pictures and look at single pixels or at the box of
// the ink. The later ones run the job with fake steps, the preview with a fake host, and both
// refusals and a job through the manager. Expected positions follow from a margin of 20 pixels
// with the rest cut into equal cells.
class TestBatchWatermark : public QObject
{
    Q_OBJECT

private slots:
    // Text blocks: where the ink of each block may lie, on a white picture.
    void textPlacement_data()
    {
        QTest::addColumn<QSize>("image");
        QTest::addColumn<QString>("position");
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("density");
        QTest::addColumn<QList<QPoint>>("anchors"); // before the text size is taken off (see below)
        QTest::addColumn<QPoint>("shift");          // how many text sizes (x, y) are taken off, in halves
        // 1000 x 700: cells of 320 x 220; the block ends 20 pixels from the edges.
        QTest::newRow("sudoku 8") << QSize(1000, 700) << "sudoku" << 8 << 3 << QList<QPoint>{{980, 680}} << QPoint(2, 2);
        // The shift says which point of the block sits on the anchor: (0, 0) the top left corner,
        // (1, 1) the centre, (2, 2) the bottom right corner. So index 0 hugs the top left margin
        // and index 8 the bottom right one.
        QTest::newRow("sudoku 0") << QSize(1000, 700) << "sudoku" << 0 << 3 << QList<QPoint>{{20, 20}} << QPoint(0, 0);
        QTest::newRow("sudoku 4") << QSize(1000, 700) << "sudoku" << 4 << 3 << QList<QPoint>{{500, 350}} << QPoint(1, 1);
        // 940 x 640 with density 3: cells of 300 x 200, blocks centred on their cells.
        QList<QPoint> tile;
        // The centres are the margin plus half a cell, then a cell further each time: 20 + 150 =
        // 170, 470, 770 across and 20 + 100 = 120, 320, 520 down.
        for (int y : {120, 320, 520})
            for (int x : {170, 470, 770})
                tile << QPoint(x, y);
        QTest::newRow("tile 3") << QSize(940, 640) << "tile" << 0 << 3 << tile << QPoint(1, 1);
        // With density 2 the cells are 900 / 2 = 450 by 600 / 2 = 300, which puts the centres at
        // 20 + 225 = 245 and 695 across, 20 + 150 = 170 and 470 down.
        QTest::newRow("tile 2") << QSize(940, 640) << "tile" << 0 << 2
                                << QList<QPoint>{{245, 170}, {695, 170}, {245, 470}, {695, 470}} << QPoint(1, 1);
    }
    void textPlacement()
    {
        QFETCH(QSize, image);
        QFETCH(QString, position);
        QFETCH(int, index);
        QFETCH(int, density);
        QFETCH(QList<QPoint>, anchors);
        QFETCH(QPoint, shift);
        const QVariantMap command = textMark("AB", position, index, density);
        const QImage result = drawn(white(image.width(), image.height()), command);
        // Glyph sizes depend on the fonts of the machine, so the expected blocks are worked out
        // from the measured size. The 30 here has to match the fontPixelSize of textMark().
        const QSize text = batchWatermarkTextSize("AB", CBatchWatermarkSettings::fromMap(command).font(30));
        QRect all;
        for (const QPoint &anchor : anchors) {
            // For a text of 40 x 36 at the anchor (980, 680) with shift (2, 2), the block starts
            // at (940, 644) and ends at the margin.
            const QRect block(anchor.x() - shift.x() * text.width() / 2, anchor.y() - shift.y() * text.height() / 2,
                              text.width(), text.height());
            // Two pixels of slack take up rounding and glyphs that reach a little over their box.
            // The search stays within this block, so ink of a neighbour cannot stand in for a
            // missing text.
            const QRect got = ink(result, block.adjusted(-2, -2, 2, 2));
            QVERIFY2(!got.isNull(), qPrintable(QStringLiteral("no text at %1,%2").arg(anchor.x()).arg(anchor.y())));
            // Grows into the one rectangle that holds all the padded blocks. Uniting it with the
            // box of all ink must then change nothing; ink further out would enlarge it.
            all |= block.adjusted(-2, -2, 2, 2);
        }
        // Nothing is drawn outside the blocks.
        QCOMPARE(all.united(ink(result)), all);
    }

    // A picture of 100 x 50 (blue): its size class, position and angle.
    void picturePlacement_data()
    {
        QTest::addColumn<QString>("position");
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("size");
        QTest::addColumn<int>("angle");
        // Points that must be pure blue, chosen at the centre or just inside an edge; the points
        // in "clear" must be pure white.
        QTest::addColumn<QList<QPoint>>("blue");
        QTest::addColumn<QList<QPoint>>("clear");
        // One cell: fitted into 960 x 660 = 960 x 480 about the centre, whatever the index.
        QTest::newRow("size 3") << "sudoku" << 0 << 3 << 0 << QList<QPoint>{{500, 350}, {22, 112}, {977, 588}}
                                << QList<QPoint>{{500, 100}, {500, 600}, {10, 350}};
        // 3 x 3 cells (320 x 220): 320 x 160 about (180, 130).
        QTest::newRow("size 2 index 0") << "sudoku" << 0 << 2 << 0 << QList<QPoint>{{180, 130}, {22, 52}, {338, 208}}
                                        << QList<QPoint>{{180, 40}, {345, 130}, {500, 350}};
        // 5 x 5 cells (192 x 132): 192 x 96 about (884, 614).
        QTest::newRow("size 1 index 8") << "sudoku" << 8 << 1 << 0 << QList<QPoint>{{884, 614}, {790, 568}}
                                        << QList<QPoint>{{884, 560}, {500, 350}};
        // Turned by 90 degrees about its centre: 480 wide, 960 high.
        QTest::newRow("size 3 turned") << "sudoku" << 4 << 3 << 90 << QList<QPoint>{{500, 30}, {270, 350}}
                                       << QList<QPoint>{{100, 350}, {900, 350}};
        // Tiles of 3 x 3 at the cell centres.
        QTest::newRow("tile size 2") << "tile" << 0 << 2 << 0
                                     << QList<QPoint>{{180, 130}, {500, 350}, {820, 570}, {820, 130}}
                                     << QList<QPoint>{{180, 45}, {340 + 5, 240}};
        // The places are numbered 0 to 8. An index beyond them draws nothing, neither in the first
        // cell nor in the centre.
        QTest::newRow("index outside") << "sudoku" << 9 << 2 << 0 << QList<QPoint>{}
                                       << QList<QPoint>{{180, 130}, {500, 350}};
    }
    void picturePlacement()
    {
        QFETCH(QString, position);
        QFETCH(int, index);
        QFETCH(int, size);
        QFETCH(int, angle);
        QFETCH(QList<QPoint>, blue);
        QFETCH(QList<QPoint>, clear);
        vmctest::TempFolder folder;
        const QString mark = batchtest::writePicture(folder.file("mark.png"), 100, 50, Qt::blue);
        QVariantMap command = pictureMark(mark, position, index, size);
        // insert() replaces the angle 0 that pictureMark() has set.
        command.insert("textAngle", angle);
        const QImage result = drawn(white(1000, 700), command);
        // Exact colours can be asked for because the points keep a little away from the mark's
        // edges, where scaling may blend blue with white.
        for (const QPoint &p : blue)
            QVERIFY2(result.pixelColor(p) == QColor(Qt::blue), qPrintable(QStringLiteral("%1,%2").arg(p.x()).arg(p.y())));
        for (const QPoint &p : clear)
            QVERIFY2(result.pixelColor(p) == QColor(Qt::white), qPrintable(QStringLiteral("%1,%2").arg(p.x()).arg(p.y())));
    }

    // Opacity is (100 - transparency) / 100 over what the picture holds.
    void opacity_data()
    {
        QTest::addColumn<int>("transparency");
        QTest::addColumn<int>("red");
        QTest::newRow("opaque") << 0 << 0;
        // Half of blue's red, 0, and half of white's, 255, give 127.5.
        QTest::newRow("half") << 50 << 127;
        QTest::newRow("clear") << 100 << 255;
    }
    void opacity()
    {
        QFETCH(int, transparency);
        QFETCH(int, red);
        vmctest::TempFolder folder;
        const QString mark = batchtest::writePicture(folder.file("mark.png"), 100, 50, Qt::blue);
        QVariantMap command = pictureMark(mark, "sudoku", 4, 3);
        command.insert("transparency", transparency);
        // The mark is fitted to 360 x 180 about the centre of this picture, so the pixel (200,
        // 150) is well inside it.
        const QColor got = drawn(white(400, 300), command).pixelColor(200, 150);
        // Red is the channel that tells, since it is 0 in the mark and 255 in the ground; the 2
        // allow for rounding while blending.
        QVERIFY2(qAbs(got.red() - red) <= 2, qPrintable(QString::number(got.red())));
        // Blue is 255 in both colours, so no opacity may change it.
        QCOMPARE(got.blue(), 255);
    }

    // The font's pixel size on large sources.
    void pixelSize_data()
    {
        QTest::addColumn<QSize>("source");
        QTest::addColumn<int>("pixels");
        // The base size is 24 in every row, and 24 x 5 = 120.
        QTest::newRow("4000 x 3000") << QSize(4000, 3000) << 120;  // fit 800 x 600, ratio 5
        // The ratio is 3.75, and 24 x 3.75 = 90.
        QTest::newRow("3000 x 1000") << QSize(3000, 1000) << 90;   // wide: width ratio 3000 / 800
        // Exactly 640,000 pixels, the largest area that keeps the base size, although the height
        // is over 600.
        QTest::newRow("800 x 800") << QSize(800, 800) << 24;      // not over 640,000 pixels
        // A default QSize is invalid, with -1 for both sides; it must leave the base size alone.
        QTest::newRow("unknown") << QSize() << 24;
    }
    void pixelSize()
    {
        QFETCH(QSize, source);
        QFETCH(int, pixels);
        QCOMPARE(batchWatermarkPixelSize(24, source), pixels);
    }

    // Three lines: three line heights and two leadings; the widest line's advance.
    void threeLines()
    {
        QFont font;
        font.setPixelSize(20);
        const QFontMetrics metrics(font);
        // The widest line stands in the middle, so measuring just the first or the last line would
        // give the wrong width.
        const QSize size = batchWatermarkTextSize("ab\nwide line\nc", font);
        QCOMPARE(size.height(), 3 * metrics.height() + 2 * metrics.leading());
        QCOMPARE(size.width(), metrics.horizontalAdvance("wide line"));
    }

    // The job: names beside the sources and in the output folder, failures
    // listed, every written picture carrying the watermark.
    void job()
    {
        vmctest::TempFolder folder;
        const QString a = batchtest::writePicture(folder.file("src/a.png"), 300, 200, Qt::white);
        const QString gif = folder.file("src/b.gif");
        // Made with ImageMagick because Qt reads GIF but does not write it.
        QVERIFY(batchtest::magick({"-size", "300x200", "xc:white", gif}));
        folder.write("src/broken.png", "no picture");
        const QString out = folder.file("out");
        QDir().mkpath(out);
        FakeBatchJobSteps steps;
        // Two good sources with a bad one after each: missing.png does not exist and broken.png
        // holds text. The job has to carry on past the first failure to reach the GIF.
        steps.list = QStringList{a, folder.file("src/missing.png"), gif, folder.file("src/broken.png")};
        QVariantMap command = textMark("AB", "tile");
        command.insert("destDir", out);
        runBatchWatermark(steps, command);
        QCOMPARE(steps.failedNames, (QStringList{"missing.png", "broken.png"}));
        // The GIF comes out as a JPEG with "-Conversion" added to its name, and the failed sources
        // leave no file behind.
        QCOMPARE(QDir(out).entryList(QDir::Files, QDir::Name), (QStringList{"a.png", "b-Conversion.jpg"}));
        QVERIFY(!ink(QImage(out + "/a.png")).isNull());
        QCOMPARE(steps.reports.first(), qMakePair(0.0f, 4));
        // Failed sources count as progress too, so the run still ends at four of four.
        QCOMPARE(steps.reports.last(), qMakePair(4.0f, 4));

        // Beside the sources, not written over: name-Watermark.
        FakeBatchJobSteps beside;
        beside.list = QStringList{a};
        // The command still names the output folder; isSourceDir goes before it.
        command.insert("isSourceDir", true);
        runBatchWatermark(beside, command);
        QCOMPARE(beside.done, QStringList{"Add watermark file success:"});
        QVERIFY(QFileInfo::exists(folder.file("src/a-Watermark.png")));
        QVERIFY(!ink(QImage(folder.file("src/a-Watermark.png"))).isNull());
        // The source must still be blank, which shows that the mark went into the new file alone.
        QVERIFY(ink(QImage(a)).isNull());
    }

    // The preview shows what the job writes, for a picture the preview does not reduce.
    void previewMatchesJob_data()
    {
        QTest::addColumn<bool>("picture");
        QTest::newRow("text") << false;
        QTest::newRow("picture") << true;
    }
    void previewMatchesJob()
    {
        QFETCH(bool, picture);
        vmctest::TempFolder folder;
        // Small enough to escape the reduction, which takes a picture of 1600 x 1200 down to 800 x
        // 600 in preview(); otherwise the two results would differ in size.
        const QString a = batchtest::writePicture(folder.file("src/a.png"), 600, 400, Qt::white);
        const QString mark = batchtest::writePicture(folder.file("mark.png"), 100, 50, Qt::blue);
        QVariantMap command = picture ? pictureMark(mark, "tile", 0, 2) : textMark("Top\nsecret", "tile");
        // The angle and the transparency bring turning and blending into the comparison, where two
        // separate ways of drawing would soon differ.
        command.insert("textAngle", 30);
        command.insert("transparency", 40);
        // The page counts its pictures from 1, so this is the first one.
        command.insert("curSelectedImageIndex", 1);
        PreviewHost host;
        host.images = QStringList{a};
        // With the big view open the host also receives "WatermarkPreviewImage"; without it that
        // entry is not set, as preview() checks.
        host.bigOpen = true;
        CBatchWatermarkPreview preview(host, &CBatchCropPreview::loadPicture);
        preview.update(command);
        QCOMPARE(host.refreshes, 1);

        FakeBatchJobSteps steps;
        steps.list = host.images;
        command.insert("destDir", folder.file("out"));
        QDir().mkpath(folder.file("out"));
        runBatchWatermark(steps, command);
        // QImage finds pictures of different formats unequal even when their colours agree, so
        // both sides are brought to RGB32.
        const QImage written = QImage(folder.file("out/a.png")).convertToFormat(QImage::Format_RGB32);
        // Two blank pictures would be equal as well, so the mark has to be there before the
        // comparison counts.
        QVERIFY(!ink(written).isNull());
        QCOMPARE(host.pictures.value("WatermarkImage").convertToFormat(QImage::Format_RGB32), written);
        QCOMPARE(host.pictures.value("WatermarkPreviewImage").convertToFormat(QImage::Format_RGB32), written);
    }

    // The preview: an empty list shows nothing; type 1 the plain first
    // picture, large pictures reduced; a picture is decoded once while shown.
    void preview()
    {
        vmctest::TempFolder folder;
        PreviewHost host;
        int loads = 0;
        // This loader gives back a null picture, so the sizes checked below cannot come from it.
        CBatchWatermarkPreview preview(host, [&](const QString &) { ++loads; return QImage(); });
        preview.update(textMark("AB", "tile"));
        // The entry is set to a null picture and not merely left out, so a picture shown before
        // would disappear.
        QVERIFY(host.pictures.contains("WatermarkImage"));
        QVERIFY(host.pictures.value("WatermarkImage").isNull());
        QCOMPARE(host.refreshes, 1);

        const QString big = batchtest::writePicture(folder.file("big.png"), 1600, 1200, Qt::white);
        const QString small = batchtest::writePicture(folder.file("small.png"), 60, 40, Qt::white);
        host.images = QStringList{big, small};
        QVariantMap plain = textMark("AB", "tile");
        plain.insert("previewImageType", 1);
        preview.update(plain);
        QCOMPARE(host.pictures.value("WatermarkImage").size(), QSize(800, 600));
        QVERIFY(ink(host.pictures.value("WatermarkImage")).isNull());
        QVERIFY(!host.pictures.contains("WatermarkPreviewImage"));

        QVariantMap second = textMark("AB", "sudoku", 4);
        second.insert("curSelectedImageIndex", 2);
        preview.update(second);
        // A small picture keeps its size; the preview reduces but does not enlarge.
        QCOMPARE(host.pictures.value("WatermarkImage").size(), QSize(60, 40));
        QCOMPARE(preview.source(), small);
        // Without an index from the page, the batch view's picture.
        second.remove("curSelectedImageIndex");
        preview.update(second);
        QCOMPARE(preview.source(), big);
        // The host counts from 0, unlike the page's index, so 1 is the second picture here.
        host.index = 1;
        preview.update(second);
        QCOMPARE(preview.source(), small);
        // "implicit" leaves what is shown.
        QVariantMap hidden = second;
        hidden.insert("watermarkType", "implicit");
        hidden.insert("curSelectedImageIndex", 0);
        // The count is taken just before the call, so any refresh caused by "implicit" would show.
        const int before = host.refreshes;
        preview.update(hidden);
        QCOMPARE(host.refreshes, before);
        QCOMPARE(preview.source(), small);
    }

    // A stop after the first picture: one abort, progress (n, n), no more files.
    void stop()
    {
        vmctest::TempFolder folder;
        FakeBatchJobSteps steps;
        for (const char *name : {"a.png", "b.png", "c.png"})
            steps.list << batchtest::writePicture(folder.file(QStringLiteral("src/") + name), 80, 60, Qt::white);
        // True for 0 and 1 and false from 2 on. The first report is the start at 0, as job()
        // shows, so the second one comes after the first picture and the stop falls there.
        steps.keepGoing = [](int reports) { return reports < 2; };
        QVariantMap command = textMark("AB", "tile");
        command.insert("destDir", folder.file("out"));
        QDir().mkpath(folder.file("out"));
        runBatchWatermark(steps, command);
        QCOMPARE(steps.aborted, 1);
        QCOMPARE(steps.closingMessages(), 1);
        // The progress jumps to the full count although not all pictures were done, so the display
        // does not stay half way.
        QCOMPARE(steps.reports.last(), qMakePair(3.0f, 3));
        QVERIFY(!QFileInfo::exists(folder.file("out/c.png")));
    }

    // Through the manager: refusals on screen before any job, then a job.
    void manager_data()
    {
        // Settings laid over a valid command. An empty map marks the one row in which the job
        // runs, and manager() relies on that.
        QTest::addColumn<QVariantMap>("change");
        QTest::addColumn<QString>("message");
        QTest::newRow("empty") << QVariantMap{{"watermarkText", ""}} << "Watermark is empty,please add watermark!";
        QTest::newRow("implicit") << QVariantMap{{"watermarkType", "implicit"}} << "This watermark type is not supported.";
        QTest::newRow("runs") << QVariantMap{} << "Add watermark file success:";
    }
    void manager()
    {
        QFETCH(QVariantMap, change);
        QFETCH(QString, message);
        vmctest::TempFolder folder;
        batchtest::Fixture f;
        f.host.images << batchtest::writePicture(folder.file("src/a.png"), 80, 60, Qt::white);
        QVariantMap command = textMark("AB", "tile");
        command.insert("cmdType", "BatchWatermark");
        command.insert("destDir", folder.file("out"));
        command.insert("fontSize", 24);
        for (auto it = change.cbegin(); it != change.cend(); ++it)
            command.insert(it.key(), it.value());
        // Decides three checks at once: the answer of run(), where the message is looked for, and
        // whether a file exists. A row that changes a setting is thereby expected to be refused.
        const bool runs = change.isEmpty();
        QCOMPARE(f.run(command), runs);
        // Refusals appear in the host's boxes before a job exists, while the closing text of a job
        // comes through the messages.
        QCOMPARE(runs ? f.messageTexts() : f.host.boxes, QStringList{message});
        QCOMPARE(QFileInfo::exists(folder.file("out/a.png")), runs);
    }
};

// As the class is declared in a .cpp file, its moc output has to be included here, after the
// definition.
VMC_TEST_CLASS(TestBatchWatermark)
#include "tst_batchwatermark.moc"

// The collage written at full size: backgrounds, the three cell layouts, the
// joint blend, zoom centres, template outlines and the write itself; the files
// are read back by ImageMagick's identify where it is installed.

#include "TestFixtures.h"
#include "TestMain.h"

#include "document/PuzzleCanvasHost.h"
#include "document/PuzzleCanvasWriter.h"
#include "document/PuzzleRegionPath.h"

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>
#include <QtTest>

#include <memory>

namespace {

// Checks the collage picture that CPuzzleCanvasWriter produces by drawing maps of cell settings
// and looking at chosen pixels of the written file. A test builds a writer for one output path and
// size, passes it cells in order, then calls finish or lets the destructor end the work. Messages
// and blur calls go to a fake host, which counts them. The source pictures are plain colours or
// colour quarters, so a single pixel tells where a part of a picture went. The outline parser,
// puzzleRegionPath, is also tested by itself through the number of path elements and their bounds.
class FakeCanvasHost : public IPuzzleCanvasHost
{
public:
    void blurImage(QImage &image) override
    {
        // Counted so that a test can require one blur per shadow, not merely a dark pixel in the
        // right place.
        ++blurs;
        // The silhouette only: the colour the window's own blur gives, alpha kept.
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                image.setPixel(x, y, qRgba(0x33, 0x33, 0x33, qAlpha(image.pixel(x, y))));
    }
    void showInformationBox(const QString &text) override { messages.append(text); }

    QStringList messages;
    int blurs = 0;
};

// Builds the nested map form in which a cell carries its rectangles, with width and height under
// "w" and "h".
QVariantMap rect(double x, double y, double w, double h)
{
    return {{"x", x}, {"y", y}, {"w", w}, {"h", h}};
}

// The same form for positions, used for the zoom centre and for the shift of a template.
QVariantMap point(double x, double y)
{
    return {{"x", x}, {"y", y}};
}

// A smart cell of a w x h picture shown whole at (x, y).
QVariantMap smartCell(const QString &picture, double x, double y, double w, double h)
{
    // The base that most tests copy and then change by key. Index 1 of 1 makes the cell count as
    // the last, so adding an overlay to it takes effect at once; tests with more cells have to set
    // both numbers.
    return {{"puzzleType", "smart"},   {"rcWidget", rect(x, y, w, h)}, {"imgFile", picture},
            {"sImgRect", rect(0, 0, w, h)}, {"idCanvas.width", w}, {"idCanvas.height", h},
            {"nScale", 1.0},           {"nOpacity", 1.0},           {"currentIndex", 1},
            {"imgCounts", 1}};
}

QString identifySize(const QString &path)
{
    // Asks a program other than Qt, so a file that only Qt's own reader accepts would be noticed.
    // The answer has the form "200x100". If the program does not start or takes longer than 60
    // seconds, the empty text makes the caller's comparison fail.
    QProcess identify;
    identify.start(QStringLiteral("identify"), {QStringLiteral("-format"), QStringLiteral("%wx%h"), path});
    if (!identify.waitForFinished(60000))
        return QString();
    return QString::fromLatin1(identify.readAllStandardOutput().trimmed());
}

// One colour per quarter: red top left, green top right, blue bottom left,
// yellow bottom right.
QImage quarters(int size)
{
    // A new QImage has undefined pixels, so the four rectangles must cover it completely. The
    // right and bottom parts use size - half for that reason: with size 101 they are 51 wide next
    // to a half of 50.
    QImage image(size, size, QImage::Format_ARGB32);
    QPainter p(&image);
    const int half = size / 2;
    p.fillRect(0, 0, half, half, Qt::red);
    p.fillRect(half, 0, size - half, half, Qt::green);
    p.fillRect(0, half, half, size - half, Qt::blue);
    p.fillRect(half, half, size - half, size - half, Qt::yellow);
    return image;
}

} // namespace

using Checks = QList<QPair<QPoint, QColor>>;
// Lets the list travel through a test data column. The alias above is needed because the comma
// inside QPair would split the macro's argument in two.
Q_DECLARE_METATYPE(Checks)

class TestPuzzleCanvasWriter : public QObject
{
    Q_OBJECT

    vmctest::TempFolder m_folder;
    // Paths of source pictures that are written once and then shared by all tests as read-only
    // input. The folder is shared as well, so tests use output names of their own.
    QString m_red, m_green, m_wide, m_quarters, m_overlay;

    // Saves under the name given, whose suffix selects the format, and returns the full path in
    // the form a cell's picture key takes.
    QString picture(const QString &name, const QImage &image)
    {
        const QString path = m_folder.file(name);
        image.save(path);
        return path;
    }

    static QImage filled(int w, int h, const QColor &colour)
    {
        QImage image(w, h, QImage::Format_ARGB32);
        image.fill(colour);
        return image;
    }

private slots:
    // Runs once before the first data function, which is why the rows can already hold the paths
    // of these pictures.
    void initTestCase()
    {
        m_red = picture(QStringLiteral("red.png"), filled(100, 100, Qt::red));
        m_green = picture(QStringLiteral("green.png"), filled(100, 100, Qt::green));
        QImage wide(3000, 1000, QImage::Format_ARGB32);
        QPainter p(&wide);
        p.fillRect(0, 0, 1000, 1000, Qt::red);
        p.fillRect(1000, 0, 1000, 1000, Qt::green);
        p.fillRect(2000, 0, 1000, 1000, Qt::blue);
        // Painting has to be finished before the image is saved; the painter would otherwise still
        // be active on it.
        p.end();
        m_wide = picture(QStringLiteral("wide.png"), wide);
        m_quarters = picture(QStringLiteral("quarters.png"), quarters(100));
        // Just 10 x 10, so finding its blue far to the right on a 200 x 100 collage shows that the
        // overlay is stretched over the whole canvas.
        m_overlay = picture(QStringLiteral("overlay.png"), filled(10, 10, Qt::blue));
    }

    // The written picture, cell by cell; each row names the pixels that show
    // what it is about.
    void writesTheCollage_data()
    {
        QTest::addColumn<QString>("suffix");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QVariantList>("cells");
        QTest::addColumn<Checks>("checks");

        const QColor clear(0, 0, 0, 0);
        // JPEG has no alpha channel, so the uncovered part needs a real colour. The same cell in
        // the PNG row below leaves that part transparent.
        QTest::newRow("jpg: white where no cell is")
            << "jpg" << QSize(200, 100) << QVariantList{smartCell(m_red, 0, 0, 100, 100)}
            << Checks{{{150, 50}, Qt::white}, {{50, 50}, Qt::red}};
        QTest::newRow("png: clear where no cell is")
            << "png" << QSize(200, 100) << QVariantList{smartCell(m_red, 0, 0, 100, 100)}
            << Checks{{{150, 50}, clear}, {{50, 50}, Qt::red}};

        // A background three times as wide is cut from its middle third.
        QVariantMap wideBg = smartCell(m_red, 0, 0, 10, 10);
        // 3000 x 1000 on a square of 1000 already has the right height, so (3000 - 1000) / 2 =
        // 1000 columns go on each side. What stays is the green band from 1000 to 1999, and the
        // small red cell still lies on top.
        wideBg.insert("bgImgFile", m_wide);
        QTest::newRow("background fitted and cut")
            << "png" << QSize(1000, 1000) << QVariantList{wideBg}
            << Checks{{{500, 500}, Qt::green}, {{990, 990}, Qt::green}, {{5, 5}, Qt::red}};

        QVariantMap colourBg = smartCell(m_red, 0, 0, 10, 10);
        colourBg.insert("bgColor", "#00ff00");
        QTest::newRow("background colour") << "png" << QSize(100, 100) << QVariantList{colourBg}
                                            << Checks{{{50, 50}, Qt::green}};

        // A picture named by its file URL is read from its local path.
        QTest::newRow("file URL")
            << "png" << QSize(100, 100)
            << QVariantList{smartCell(QUrl::fromLocalFile(m_red).toString(), 0, 0, 100, 100)}
            << Checks{{{50, 50}, Qt::red}};

        // imgRadius is a percentage of half the canvas's shorter side: 100 on a
        // 200 x 100 canvas rounds by 50, which clears (10, 10); 50 rounds by 25.
        QVariantMap round50 = smartCell(m_red, 0, 0, 200, 100);
        // The corner circle has its centre at (50, 50). The pixel (10, 10) is about 56.6 away from
        // it, more than 50, and so is cleared, while (3, 50) lies on the straight middle of the
        // edge and stays red.
        round50.insert("imgRadius", 100);
        // The picture is 100 x 100 but the cell is 200 wide, so the source part has to be set back
        // to what the picture really holds.
        round50.insert("sImgRect", rect(0, 0, 100, 100));
        QTest::newRow("radius 50") << "png" << QSize(200, 100) << QVariantList{round50}
                                   << Checks{{{10, 10}, clear}, {{100, 50}, Qt::red}, {{3, 50}, Qt::red}};
        QVariantMap round25 = round50;
        // With radius 25 the centre is (25, 25): (10, 10) is about 21.2 away and stays, while (2,
        // 2) is about 32.5 away and is cleared.
        round25.insert("imgRadius", 50);
        QTest::newRow("radius 25") << "png" << QSize(200, 100) << QVariantList{round25}
                                   << Checks{{{10, 10}, Qt::red}, {{2, 2}, clear}};

        // The overlay covers the collage once the last cell is drawn, only then.
        QVariantMap first = smartCell(m_red, 0, 0, 100, 100);
        first.insert("attachImg", m_overlay);
        first.insert("imgCounts", 2);
        // Copies the overlay and the count of 2 as well, so the two cells differ just in index and
        // place.
        QVariantMap last = first;
        last.insert("currentIndex", 2);
        last.insert("rcWidget", rect(100, 0, 100, 100));
        QTest::newRow("overlay after the last cell")
            << "png" << QSize(200, 100) << QVariantList{first, last}
            << Checks{{{50, 50}, Qt::blue}, {{150, 50}, Qt::blue}};
        QTest::newRow("no overlay before it") << "png" << QSize(200, 100) << QVariantList{first}
                                              << Checks{{{50, 50}, Qt::red}, {{150, 50}, clear}};

        // The frame border moves every cell.
        QVariantMap framed = smartCell(m_red, 0, 0, 50, 50);
        // The cell from (0, 0) to (50, 50) moves to (20, 20) to (70, 70). Red at (65, 65) shows
        // that it was moved at full size and not shrunk to fit inside the border.
        framed.insert("frameBorderWidth", 20);
        QTest::newRow("frame border") << "png" << QSize(100, 100) << QVariantList{framed}
                                      << Checks{{{10, 10}, clear}, {{25, 25}, Qt::red}, {{65, 65}, Qt::red}};

        // Mirrored left to right, the red left half lands on the right.
        QVariantMap mirrored = smartCell(m_quarters, 0, 0, 100, 100);
        // A pixel x comes from 99 - x: (75, 25) shows the source's (24, 25), which is red, and
        // (25, 75) shows (74, 75), which is yellow. The rows keep their order, so this is no half
        // turn.
        mirrored.insert("bXMirror", true);
        QTest::newRow("mirrored") << "png" << QSize(100, 100) << QVariantList{mirrored}
                                  << Checks{{{75, 25}, Qt::red}, {{25, 75}, Qt::yellow}};
    }

    void writesTheCollage()
    {
        QFETCH(QString, suffix);
        QFETCH(QSize, size);
        QFETCH(QVariantList, cells);
        QFETCH(Checks, checks);
        FakeCanvasHost host;
        // The row's name becomes the file name, so each row checks a file of its own.
        const QString out = m_folder.file(QStringLiteral("%1.%2").arg(QTest::currentDataTag(), suffix));
        CPuzzleCanvasWriter writer(host, out, size.width(), size.height());
        for (const QVariant &cell : cells)
            writer.drawItemCanvas(cell.toMap());
        QVERIFY(writer.finish());
        QVERIFY2(host.messages.isEmpty(), qPrintable(host.messages.join('\n')));
        // The outside check is skipped where the program is not installed; the size read by Qt
        // below is checked in either case.
        if (!QStandardPaths::findExecutable(QStringLiteral("identify")).isEmpty())
            QCOMPARE(identifySize(out), QStringLiteral("%1x%2").arg(size.width()).arg(size.height()));
        const QImage written(out);
        QCOMPARE(written.size(), size);
        for (const auto &check : checks) {
            const QColor got = written.pixelColor(check.first);
            const QColor want = check.second;
            // Eight steps per channel allow for JPEG loss. Alpha is compared as well, since
            // transparent black and opaque black differ in nothing else.
            const auto near = [](int a, int b) { return qAbs(a - b) <= 8; };
            QVERIFY2(near(got.red(), want.red()) && near(got.green(), want.green()) && near(got.blue(), want.blue())
                         && near(got.alpha(), want.alpha()),
                     qPrintable(QStringLiteral("(%1, %2): %3 alpha %4, not %5 alpha %6")
                                    .arg(check.first.x())
                                    .arg(check.first.y())
                                    .arg(got.name())
                                    .arg(got.alpha())
                                    .arg(want.name())
                                    .arg(want.alpha())));
        }
    }

    // A joint cell is mixed into the background by its opacity, the
    // background's alpha kept.
    void jointBlend_data()
    {
        QTest::addColumn<double>("opacity");
        QTest::addColumn<QColor>("expected");
        QTest::newRow("opaque") << 1.0 << QColor(255, 0, 0);
        // White keeps half of its green and blue: 255 * 0.5 = 127.5, cut to 127. For a quarter it
        // is 255 * 0.75 = 191.25, cut to 191. Red is 255 on both sides and does not move.
        QTest::newRow("half") << 0.5 << QColor(255, 127, 127);
        QTest::newRow("quarter") << 0.25 << QColor(255, 191, 191);
        QTest::newRow("none") << 0.0 << QColor(255, 255, 255);
    }

    void jointBlend()
    {
        QFETCH(double, opacity);
        QFETCH(QColor, expected);
        FakeCanvasHost host;
        const QString out = m_folder.file(QStringLiteral("joint-%1.png").arg(QTest::currentDataTag()));
        // The canvas is twice the cell's width, which leaves a right half where the blend must not
        // reach.
        CPuzzleCanvasWriter writer(host, out, 200, 100);
        QVariantMap cell = smartCell(m_red, 0, 0, 100, 100);
        cell.insert("puzzleType", "joint");
        cell.insert("jointLayout", "x");
        cell.insert("bgColor", "white");
        cell.insert("nOpacity", opacity);
        writer.drawItemCanvas(cell);
        QVERIFY(writer.finish());
        const QImage written(out);
        const QRgb pixel = written.pixel(50, 50);
        // Compared exactly, without the tolerance used for the other collages, so a change in how
        // the mixed values are rounded shows up here. The name leaves alpha out, hence the
        // separate check that follows.
        QCOMPARE(QColor(pixel).name(), expected.name());
        QCOMPARE(qAlpha(pixel), 255);
        QCOMPARE(written.pixelColor(150, 50).name(), QStringLiteral("#ffffff"));
    }

    // A joint cell's shadow is drawn from the window's silhouette and offset.
    void jointShadow()
    {
        FakeCanvasHost host;
        const QString out = m_folder.file(QStringLiteral("joint-shadow.png"));
        // Twenty rows more than the picture is high, so that there is room where a shadow below it
        // would be seen.
        CPuzzleCanvasWriter writer(host, out, 200, 120);
        QVariantMap cell = smartCell(m_red, 0, 0, 100, 100);
        cell.insert("puzzleType", "joint");
        cell.insert("jointLayout", "x");
        cell.insert("shadowShow", true);
        cell.insert("shadowHoffset", 10);
        cell.insert("shadowVoffset", 10);
        // The shadow is drawn over plain white, so the fake blur's opaque grey comes out unmixed
        // as #333333.
        cell.insert("bgColor", "white");
        writer.drawItemCanvas(cell);
        QVERIFY(writer.finish());
        QCOMPARE(host.blurs, 1);
        const QImage written(out);
        QCOMPARE(written.pixelColor(50, 50).name(), QStringLiteral("#ff0000"));
        // Moved by (10, 10), the shadow covers (10, 10) to (110, 110). The column 105 lies past
        // the picture's right edge but still inside that area.
        QCOMPARE(written.pixelColor(105, 50).name(), QStringLiteral("#333333"));
        // The rows below the picture are the shadow's offset, which a joint
        // strip leaves to the next picture.
        QCOMPARE(written.pixelColor(50, 105).name(), QStringLiteral("#ffffff"));
    }

    // Zooming keeps the zoom centre in place; turned pictures move it with them.
    void zoomCentre_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<int>("rotate");
        QTest::addColumn<QPointF>("centre");
        QTest::addColumn<QPoint>("probe");
        QTest::addColumn<QColor>("expected");
        // At scale 2 around (0, 0), the pixel (75, 75) comes from (37.5, 37.5), inside the red
        // quarter. Without the zoom it would be yellow.
        QTest::newRow("top left") << "smart" << 0 << QPointF(0, 0) << QPoint(75, 75) << QColor(Qt::red);
        // Measured from (100, 100) the distance is halved: 100 - 75 / 2 = 62.5 in both directions,
        // which is in the yellow quarter.
        QTest::newRow("bottom right") << "smart" << 0 << QPointF(100, 100) << QPoint(25, 25) << QColor(Qt::yellow);
        // (500, -40) is brought to the nearest point of the canvas, (100, 0). The probe then reads
        // 100 - 75 / 2 = 62.5 across and 75 / 2 = 37.5 down, which is green.
        QTest::newRow("centre limited to the canvas")
            << "smart" << 0 << QPointF(500, -40) << QPoint(25, 75) << QColor(Qt::green);
        // Turned a quarter, the centre (0, 0) becomes (W, 0): the top right of
        // the turned picture, which is its red quarter.
        QTest::newRow("smart, turned 90") << "smart" << 90 << QPointF(0, 0) << QPoint(75, 25) << QColor(Qt::red);
        // Turned this way, red goes to the bottom left and the centre (0, 0) becomes (0, H). The
        // probe (25, 75) reads (12.5, 87.5) of the turned picture, inside that red quarter.
        QTest::newRow("smart, turned -90") << "smart" << -90 << QPointF(0, 0) << QPoint(25, 75) << QColor(Qt::red);
        // A creative cell turned half keeps (W, H) in place.
        QTest::newRow("creative, turned 180")
            << "creative" << 180 << QPointF(0, 0) << QPoint(75, 75) << QColor(Qt::red);
    }

    void zoomCentre()
    {
        QFETCH(QString, type);
        QFETCH(int, rotate);
        QFETCH(QPointF, centre);
        QFETCH(QPoint, probe);
        QFETCH(QColor, expected);
        FakeCanvasHost host;
        const QString out = m_folder.file(QStringLiteral("zoom-%1.png").arg(QTest::currentDataTag()));
        CPuzzleCanvasWriter writer(host, out, 100, 100);
        QVariantMap cell = smartCell(m_quarters, 0, 0, 100, 100);
        cell.insert("puzzleType", type);
        cell.insert("nRotate", rotate);
        cell.insert("nScale", 2.0);
        // The centre is given for the picture before it is turned; the writer has to carry it
        // along with the rotation.
        cell.insert("drawCenter", point(centre.x(), centre.y()));
        cell.insert("imgScale", 1.0);
        // This outline is the whole canvas, so the creative row is not cut and can be judged by
        // the same kind of probe as the smart rows.
        cell.insert("regionPath", QStringList{"M0,0 L100,0 L100,100 L0,100"});
        writer.drawItemCanvas(cell);
        QVERIFY(writer.finish());
        // The probes sit in the middle of a quarter, away from the borders where scaling mixes two
        // colours, so an exact comparison is possible.
        QCOMPARE(QImage(out).pixelColor(probe).name(), expected.name());
    }

    // A creative cell is cut out by its template outline.
    void creativeTemplate()
    {
        FakeCanvasHost host;
        const QString out = m_folder.file(QStringLiteral("creative.png"));
        CPuzzleCanvasWriter writer(host, out, 200, 200);
        QVariantMap cell = smartCell(m_red, 0, 0, 200, 200);
        cell.insert("puzzleType", "creative");
        // The picture's full 100 x 100 fills a cell of 200 x 200, so without the outline the
        // entire canvas would be red.
        cell.insert("sImgRect", rect(0, 0, 100, 100));
        cell.insert("imgScale", 2.0);
        cell.insert("translatePos", point(10, 0));
        cell.insert("maxRect", rect(20, 0, 200, 200));
        // Blue would show at the two outer probes if the cell's own background escaped the
        // outline. They are fully transparent instead, so it is cut along with the picture.
        cell.insert("imgBgColor", "#0000ff");
        // Template square (0, 0)-(50, 50), moved by 10, doubled, less the
        // corner (20, 0): (0, 0)-(100, 100) of the cell. The arc with five
        // numbers adds nothing.
        cell.insert("regionPath", QStringList{"M0,0 L50,0 L50,50", "L0,50 A1,2,3,4,5"});
        // The outline is split over two texts in the middle of the square, so both have to be read
        // as one path for the shape to close.
        writer.drawItemCanvas(cell);
        QVERIFY(writer.finish());
        const QImage written(out);
        QCOMPARE(written.pixelColor(50, 50).name(), QStringLiteral("#ff0000"));
        QCOMPARE(written.pixelColor(150, 150).alpha(), 0);
        QCOMPARE(written.pixelColor(150, 50).alpha(), 0);
    }

    // A picture that cannot be read stops the collage: no file, and the user
    // is told which picture it was (not that the disk is full).
    void unreadablePictureWritesNothing()
    {
        FakeCanvasHost host;
        const QString dataPath = m_folder.path() + QStringLiteral("/");
        QVERIFY(QDir().mkpath(m_folder.file(QStringLiteral("tmp"))));
        const QString out = m_folder.file(QStringLiteral("tmp/puzzleFile.png"));
        QFile stale(out);
        // Leaves an empty file at the output path, so the final check also covers the removal of
        // an older result when the collage is given up.
        QVERIFY(stale.open(QIODevice::WriteOnly));
        stale.close();
        const QString missing = m_folder.file(QStringLiteral("missing.png"));
        {
            // The inner block ends the writer without a call to finish, so its destructor has to
            // do the rest before the checks below.
            CPuzzleCanvasWriter writer(host, out, 300, 100, dataPath);
            writer.drawItemCanvas(smartCell(m_red, 0, 0, 100, 100));
            // The bad cell stands between two good ones: what was drawn before it must not be
            // written, and the good cell after it must neither revive the collage nor add a
            // message.
            writer.drawItemCanvas(smartCell(missing, 100, 0, 100, 100));
            writer.drawItemCanvas(smartCell(m_green, 200, 0, 100, 100));
        }
        QCOMPARE(host.messages.size(), 1);
        QVERIFY2(host.messages.first().contains(missing), qPrintable(host.messages.first()));
        QVERIFY(!host.messages.first().contains(QStringLiteral("space")));
        QVERIFY(!QFile::exists(out));
    }

    // A write that fails is reported and leaves what was there before.
    void failedWrite_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("no such folder") << "gone/out.png";
        // No image writer knows this suffix, so the failure comes from the encoding and not from
        // the folder.
        QTest::newRow("unknown format, old file kept") << "old.unknownformat";
        QTest::newRow("a folder") << "folder.png";
    }

    void failedWrite()
    {
        QFETCH(QString, name);
        FakeCanvasHost host;
        const QString out = m_folder.file(name);
        // Starts the row from a clean path. A false result, as when nothing is there, does not
        // matter.
        QFile::remove(out);
        if (name.startsWith(QLatin1String("old")))
            m_folder.write(name, "old bytes");
        if (name.startsWith(QLatin1String("folder")))
            QVERIFY(QDir().mkpath(out));
        CPuzzleCanvasWriter writer(host, out, 100, 100);
        writer.drawItemCanvas(smartCell(m_red, 0, 0, 100, 100));
        QVERIFY(!writer.finish());
        // Checked while the writer still exists, so the one message comes from finish itself and
        // not from the destructor.
        QCOMPARE(host.messages.size(), 1);
        QVERIFY2(host.messages.first().contains(QStringLiteral("could not be saved")), qPrintable(host.messages.first()));
        // An older file has to keep its exact bytes, so the output must not be opened for writing
        // in place before the new picture is complete. The folder row has no check here because
        // its folder is meant to remain.
        if (name.startsWith(QLatin1String("old")))
            QCOMPARE(vmctest::readBytes(out), QByteArray("old bytes"));
        else if (!name.startsWith(QLatin1String("folder")))
            QVERIFY(!QFile::exists(out));
        // Nothing half-written is left beside it.
        const QStringList left = QDir(QFileInfo(out).absolutePath())
                                     .entryList({QFileInfo(out).fileName() + QStringLiteral("?*")},
                                                QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        // The pattern wants at least one more character after the output's name, so it passes over
        // the output itself and finds partial files named after it, hidden ones included. For the
        // row without a folder the listing is simply empty.
        QVERIFY(left.isEmpty());
    }

    // Sizes no picture can have, or that would take more than 2^31 bytes, are
    // refused with a message before anything is allocated.
    void refusedSize_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::newRow("zero") << QSize(0, 0);
        QTest::newRow("negative") << QSize(-5, 100);
        // At four bytes per pixel this is 50000 * 50000 * 4 = 10^10 bytes, against a limit of
        // 2147483648.
        QTest::newRow("over 2^31 bytes") << QSize(50000, 50000);
        // Width times height is about 4.6 * 10^18, far beyond int, and the factor of four takes it
        // past a signed 64-bit number too. A size check that wrapped around could take this for a
        // small picture.
        QTest::newRow("int overflow") << QSize(2147483647, 2147483647);
    }

    void refusedSize()
    {
        QFETCH(QSize, size);
        FakeCanvasHost host;
        const QString out = m_folder.file(QStringLiteral("refused.png"));
        CPuzzleCanvasWriter writer(host, out, size.width(), size.height());
        writer.drawItemCanvas(smartCell(m_red, 0, 0, 100, 100));
        // A second draw on a refused canvas must stay silent: the user gets one message for the
        // collage, not one per cell.
        writer.drawItemCanvas(smartCell(m_red, 0, 0, 100, 100));
        QVERIFY(!writer.finish());
        QCOMPARE(host.messages.size(), 1);
        QVERIFY(!QFile::exists(out));
    }

    // Maps with keys missing or out of range draw what they can and never crash.
    void badCells_data()
    {
        QTest::addColumn<QVariantMap>("cell");
        QTest::newRow("empty") << QVariantMap();
        QTest::newRow("joint without a picture") << QVariantMap{{"puzzleType", "joint"}};
        // These numbers fit a double but not an int, and the height is negative as well, so the
        // writer has to limit them before it turns them into pixel sizes.
        QVariantMap huge = smartCell(m_red, 0, 0, 1e30, -1e30);
        huge.insert("imgRadius", 1e300);
        // NaN compares false with everything, so a limit made of plain comparisons can let it
        // through; the other coordinate is merely too large.
        huge.insert("drawCenter", point(qQNaN(), 1e40));
        huge.insert("nScale", 0);
        QTest::newRow("sizes out of range") << huge;
        QVariantMap zeroJoint = smartCell(m_red, 0, 0, 100, 100);
        zeroJoint.insert("puzzleType", "joint");
        // A background picture is named without the size a joint layout would place it by, so that
        // size reads as zero.
        zeroJoint.insert("bgImgFile", m_wide);
        zeroJoint.insert("jointLayout", "y");
        QTest::newRow("joint background without its size") << zeroJoint;
        QVariantMap shadow = smartCell(m_red, -50, -50, 100, 100);
        shadow.insert("puzzleType", "joint");
        shadow.insert("shadowShow", true);
        shadow.insert("shadowHoffset", -3000);
        // The shadow lies far outside the canvas on both axes, and this offset is too large for an
        // int. The picture itself starts at (-50, -50), so part of it still falls on the canvas.
        shadow.insert("shadowVoffset", 1e12);
        shadow.insert("frameBorderWidth", -7);
        QTest::newRow("joint shadow far off") << shadow;
        QVariantMap region = smartCell(m_red, 0, 0, 100, 100);
        region.insert("puzzleType", "creative");
        // The arc has the seven numbers it needs, so its count is right and only 1e400, which no
        // double can hold, spoils it. The rest mixes non-numbers, wrong counts and commands cut
        // short.
        region.insert("regionPath", QStringList{"Mx,y C1 L1,2,3 A1e400,1,1,1,1,1,1 C", ",,, M"});
        region.insert("imgScale", 1e300);
        QTest::newRow("malformed template") << region;
        // Qt gives an empty map when a text or a number is asked for as a map, so the rectangles
        // arrive without any of their keys.
        QVariantMap wrongTypes{{"puzzleType", QVariantList{1, 2}}, {"rcWidget", "text"}, {"sImgRect", 5}};
        QTest::newRow("wrong types") << wrongTypes;
    }

    void badCells()
    {
        QFETCH(QVariantMap, cell);
        FakeCanvasHost host;
        const QString out = m_folder.file(QStringLiteral("bad.png"));
        CPuzzleCanvasWriter writer(host, out, 100, 100);
        writer.drawItemCanvas(cell);
        // A malformed cell is no reason to give up the collage, unlike a picture that cannot be
        // read: finish must succeed and the file must have the full canvas size.
        QVERIFY(writer.finish());
        QCOMPARE(QImage(out).size(), QSize(100, 100));
    }

    // Only a leading file URL is turned into its local path.
    void localPaths_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("file URL") << "file:///home/a/b.png" << "/home/a/b.png";
        // The escape is decoded, since the file on disk has a real space in its name.
        QTest::newRow("escaped") << "file:///home/a%20b.png" << "/home/a b.png";
        QTest::newRow("plain path") << "/home/a/b.png" << "/home/a/b.png";
        QTest::newRow("URL inside a path") << "/home/file:///b.png" << "/home/file:///b.png";
        QTest::newRow("other scheme") << "qrc:/a.png" << "qrc:/a.png";
        QTest::newRow("empty") << "" << "";
    }

    void localPaths()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(CPuzzleCanvasWriter::toLocalPath(text), expected);
    }

    // No cell drawn: nothing is written and nothing reported.
    void nothingDrawn()
    {
        FakeCanvasHost host;
        const QString out = m_folder.file(QStringLiteral("nothing.png"));
        {
            // The writer lives in a block of its own, so its destructor has already run when the
            // checks look for a file. A canvas that received no cell must not be saved as an empty
            // picture.
            CPuzzleCanvasWriter writer(host, out, 100, 100);
        }
        QVERIFY(!QFile::exists(out));
        QVERIFY(host.messages.isEmpty());
    }

    // The template outline, token by token.
    void regionPath_data()
    {
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<QRectF>("bounds");
        QTest::addColumn<int>("elements");
        // One move and three lines make four elements. No closing line is added, although the
        // shape is a square.
        QTest::newRow("square") << QStringList{"M0,0 L10,0 L10,10 L0,10"} << QRectF(0, 0, 10, 10) << 4;
        // The line goes from (2, 2) to (5, 2), and the relative move goes on from there to (5, 6).
        // That gives x from 2 to 5 and y from 2 to 6.
        QTest::newRow("relative from the converted point")
            << QStringList{"M2,2 l3,0 m0,4"} << QRectF(2, 2, 3, 4) << 3;
        // A curve counts as three elements after the move. The bounds are those of the control
        // points, so they reach down to 10 although the curve itself turns back at 7.5.
        QTest::newRow("curve from three tokens") << QStringList{"M0,0 C0,10 10,10 10,0"} << QRectF(0, 0, 10, 10) << 4;
        // Radii 2 and 3 around (10, 10) give x from 8 to 12 and y from 7 to 13. The full ellipse
        // is one move and four curves of three elements each, 13 in all.
        QTest::newRow("arc: the ellipse around its point")
            << QStringList{"A2,3,0,0,0,10,10"} << QRectF(8, 7, 4, 6) << 13;
        QTest::newRow("arc with five numbers") << QStringList{"A2,3,0,0,0"} << QRectF() << 0;
        QTest::newRow("ignored commands") << QStringList{"H5 V5 Z z Q1,2 T1,1 S1,1 a1,1,1,1,1,1,1"} << QRectF() << 0;
        QTest::newRow("wrong counts and non-numbers")
            << QStringList{"M1 L1,2,3 Mx,y M1e400,0 Mnan,0 M,"} << QRectF() << 0;
        QTest::newRow("texts joined, extra spaces") << QStringList{"  M0,0  ", "L4,4"} << QRectF(0, 0, 4, 4) << 2;
        // Without a move the path starts at (0, 0), which counts as one element, and the curve
        // adds three although just one of its points was given.
        QTest::newRow("curve cut short") << QStringList{"C1,1"} << QRectF(0, 0, 1, 1) << 4;
    }

    void regionPath()
    {
        QFETCH(QStringList, texts);
        QFETCH(QRectF, bounds);
        QFETCH(int, elements);
        // No shift, scale 1 and a corner at (0, 0) leave the numbers unchanged, so the bounds can
        // be read straight from the texts.
        const QPainterPath path = puzzleRegionPath(texts, {QPointF(0, 0), 1.0, QPointF(0, 0)});
        QCOMPARE(path.elementCount(), elements);
        // An outline without elements has no bounds worth comparing; the count of zero already
        // says everything about it.
        if (elements > 0)
            QCOMPARE(path.controlPointRect(), bounds);
    }

    // Points are moved, scaled and then taken from the template's corner.
    void regionPathTransform()
    {
        const QPainterPath path =
            puzzleRegionPath({QStringLiteral("M1,2")}, {QPointF(10, 20), 2.0, QPointF(5, 7)});
        QCOMPARE(path.elementCount(), 1);
        // x is (1 + 10) * 2 - 5 = 17 and y is (2 + 20) * 2 - 7 = 37. Scaling before the shift
        // would give 1 * 2 + 10 - 5 = 7 for x, so the values depend on the order of the steps.
        QCOMPARE(QPointF(path.elementAt(0)), QPointF((1 + 10) * 2 - 5, (2 + 20) * 2 - 7));
    }
};

VMC_TEST_CLASS(TestPuzzleCanvasWriter)
#include "tst_document_puzzlewriter.moc"

/*
 * Draws SVG files with the project's own renderer and holds the pixels against two peers, the
 * toolkit's SVG renderer and rsvg-convert. One fixture table feeds three tests: the drawing
 * itself, the exported form and the recorded form. For a drawing, load() must succeed first, then
 * judge() decides between pass, a logged note and failure. The remaining tests need no peer: they
 * check chosen pixels of small documents, or compare playback of a recorded painter with direct
 * drawing. Installed icon and flag sets widen the sample where they exist, so the number of rows
 * depends on the machine.
 */
#include "TestMain.h"

#include "SvgTestSupport.h"

#include <QtCore/QDirIterator>
#include <QtGui/QPicture>
#include <QtTest>

namespace {

// A share of the pixels, not a percentage: 0.01 lets one pixel in a hundred differ. The messages
// multiply by 100 before printing.
constexpr double kAllowedShare = 0.01;

// Picks up to `wanted` files spread over a folder tree. `wanted` must not be zero, as it divides
// the file count. A folder that is missing or has no SVG files gives an empty list, and so no
// rows.
QStringList corpusSample(const QString &folder, int wanted)
{
    QStringList all;
    QDirIterator it(folder, {QStringLiteral("*.svg")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        all.append(it.next());
    // The iterator promises no order, so without the sort the same folder could give another
    // sample on the next run.
    all.sort();
    QStringList out;
    if (all.isEmpty())
        return out;
    // The division rounds down: 100 files with 40 wanted give step 2 and the indexes 0, 2, up to
    // 78, so the tail of the list is left out. With 30 files the quotient is 0, and the lower
    // bound of 1 takes them all; step 0 would append the first file again and again.
    const int step = std::max(1, int(all.size() / wanted));
    for (int i = 0; i < all.size() && out.size() < wanted; i += step)
        out.append(all[i]);
    return out;
}

const char *kIconFolder = "/usr/share/icons/Adwaita/scalable";
const char *kFlagFolder = "/usr/share/iso-flags-svg";

} // namespace

class TestSvgRender : public QObject
{
    Q_OBJECT

private:
    void addFixtureRows()
    {
        // Columns have to be declared before the first row, and the values streamed into a row
        // must follow their order and types.
        QTest::addColumn<QString>("path");
        // Why the toolkit renderer is no judge of this file (empty: it is one).
        QTest::addColumn<QString>("toolkitGap");
        // Keyed by the bare file name, as entryList() returns it. A fixture not listed here gets
        // an empty string from value(), which lets the toolkit renderer count as a judge.
        const QMap<QString, QString> gaps = {
            {QStringLiteral("aspect-none.svg"), QStringLiteral("keeps the aspect ratio it is asked to, not the file's")},
            {QStringLiteral("clip.svg"), QStringLiteral("clip paths are not drawn")},
            {QStringLiteral("symbol.svg"), QStringLiteral("symbol elements are not found")},
            {QStringLiteral("nested.svg"), QStringLiteral("nested viewports are not placed")},
            {QStringLiteral("units.svg"), QStringLiteral("absolute units and percentages differ")},
            {QStringLiteral("pattern-picture.svg"), QStringLiteral("pattern fills are not drawn")},
            {QStringLiteral("pattern-tiles.svg"), QStringLiteral("pattern fills are not drawn")}};
        const QStringList files = QDir(svgtest::dataPath(QStringLiteral("render"))).entryList({QStringLiteral("*.svg")}, QDir::Files, QDir::Name);
        for (const QString &f : files)
            QTest::newRow(qPrintable(f)) << svgtest::dataPath(QStringLiteral("render/") + f) << gaps.value(f);
        // Sampled files get no gap text, so agreement with either peer is enough for them. The
        // prefix in the row name tells them from the fixtures.
        for (const QString &f : corpusSample(QLatin1String(kIconFolder), 40))
            QTest::newRow(qPrintable(QStringLiteral("icon ") + QFileInfo(f).fileName())) << f << QString();
        for (const QString &f : corpusSample(QLatin1String(kFlagFolder), 30))
            QTest::newRow(qPrintable(QStringLiteral("flag ") + QFileInfo(f).fileName())) << f << QString();
    }

    // Passes when ours is within the allowance of at least one peer; lists files the
    // peers disagree on (or that only the missing peer could judge) instead of failing.
    void judge(const QString &path, const QString &toolkitGap, const QByteArray &svg, const QImage &ours)
    {
        const QImage toolkit = svgtest::renderToolkit(svg);
        const QImage commandLine = svgtest::renderCommandLine(svg);
        const double offToolkit = svgtest::offShare(ours, toolkit);
        // Without a picture from rsvg-convert the share counts as 1, wholly off, so the missing
        // peer can't make the file pass.
        const double offCommandLine = commandLine.isNull() ? 1 : svgtest::offShare(ours, commandLine);
        // Where the toolkit renderer has a gap, agreeing with it proves nothing.
        if ((offToolkit <= kAllowedShare && toolkitGap.isEmpty()) || offCommandLine <= kAllowedShare)
            return;
        // Reached when no usable peer agrees with ours. If ours is 3% off one and 4% off the other
        // while they differ by 2% between themselves, there is no common answer to fail against,
        // so the numbers are logged and the row passes.
        if (!commandLine.isNull() && svgtest::offShare(toolkit, commandLine) > kAllowedShare) {
            qInfo("peers disagree on %s (ours off %.1f%% / %.1f%%)", qPrintable(path), offToolkit * 100,
                  offCommandLine * 100);
            return;
        }
        // The one peer that ran has a known gap here, so its disagreement says as little as its
        // agreement would.
        if (commandLine.isNull() && !toolkitGap.isEmpty()) {
            qInfo("not judged without rsvg-convert (librsvg2-bin): %s, toolkit renderer: %s", qPrintable(path),
                  qPrintable(toolkitGap));
            return;
        }
        // Saved before QFAIL, which returns from the function at once. The name comes from the
        // file's base name alone, so a later failure with the same base name replaces the picture.
        ours.save(QDir::temp().filePath(QFileInfo(path).completeBaseName() + QStringLiteral("-ours.png")));
        // QFAIL leaves judge() but not its caller. That is enough while the call to judge() is the
        // last statement of the test.
        QFAIL(qPrintable(QStringLiteral("%1: %2% of pixels off from the toolkit renderer, %3% from rsvg-convert")
                             .arg(path).arg(offToolkit * 100, 0, 'f', 1).arg(offCommandLine * 100, 0, 'f', 1)));
    }

private slots:
    void initTestCase()
    {
        // Both notes are informational: a missing tool or folder narrows the comparison but
        // neither skips nor fails the run.
        if (!svgtest::haveCommand("rsvg-convert"))
            qInfo("rsvg-convert (librsvg2-bin) is not installed: drawings are compared with the toolkit renderer only");
        if (!QDir(QLatin1String(kFlagFolder)).exists())
            qInfo("iso-flags-svg is not installed: no flags in the sample");
    }

    void matchesPeers_data() { addFixtureRows(); }

    void matchesPeers()
    {
        QFETCH(QString, path);
        QFETCH(QString, toolkitGap);
        const QByteArray svg = svgtest::readFile(path);
        QVERIFY(!svg.isEmpty());
        // Loaded here for the error text alone; the picture to be judged is drawn from the bytes
        // by renderOurs().
        QZoSvgTinyDocument doc;
        QVERIFY2(doc.load(svg), qPrintable(doc.lastLoadReport().error));
        judge(path, toolkitGap, svg, svgtest::renderOurs(svg));
    }

    void exportReadsAlike_data() { addFixtureRows(); }

    void exportReadsAlike()
    {
        QFETCH(QString, path);
        QFETCH(QString, toolkitGap);
        QZoSvgTinyDocument doc;
        QVERIFY(doc.load(svgtest::readFile(path)));
        const QByteArray exported = doc.toSvg(SvgWriteMode::Export);
        // Our reader draws the export as it drew the source.
        const QImage source = svgtest::renderOurs(svgtest::readFile(path));
        // Ten times stricter than the peer allowance, because the same renderer draws both sides
        // and differences in antialiasing between programs play no part.
        QVERIFY(svgtest::offShare(svgtest::renderOurs(exported), source) <= 0.001);
        QVERIFY(QSvgRenderer(exported).isValid());
        if (svgtest::haveCommand("xmllint")) {
            // The lone dash makes xmllint read standard input, and --noout keeps it from printing
            // the document back.
            const svgtest::CommandResult lint
                = svgtest::runCommand({QStringLiteral("xmllint"), QStringLiteral("--noout"), QStringLiteral("-")}, exported);
            QVERIFY(lint.finished);
            // Standard error has to be empty as well, since xmllint can print a warning and still
            // exit with 0. The failure message shows the start of the export.
            QVERIFY2(lint.exitCode == 0 && lint.err.isEmpty(), qPrintable(QString::fromUtf8(exported.left(400))));
        }
        const QImage commandLine = svgtest::renderCommandLine(exported);
        if (!commandLine.isNull() && svgtest::offShare(commandLine, source) > kAllowedShare) {
            // Only a failure when the source itself reads alike there.
            const QImage original = svgtest::renderCommandLine(svgtest::readFile(path));
            QVERIFY2(svgtest::offShare(original, source) > kAllowedShare, qPrintable(path));
        }
    }

    void recordIsByteStable_data() { addFixtureRows(); }

    void recordIsByteStable()
    {
        QFETCH(QString, path);
        QZoSvgTinyDocument doc;
        QVERIFY(doc.load(svgtest::readFile(path)));
        // The first record may differ from the file it came from. What must hold is that loading a
        // record and writing it again gives the same bytes.
        const QByteArray first = doc.toSvg(SvgWriteMode::Record);
        QZoSvgTinyDocument again;
        QVERIFY(again.load(first));
        QCOMPARE(again.toSvg(SvgWriteMode::Record), first);
        // Equal bytes alone would also hold for a record that lost half the drawing, so its
        // picture is compared with that of the source.
        QVERIFY(svgtest::offShare(svgtest::renderOurs(first), svgtest::renderOurs(svgtest::readFile(path))) <= 0.001);
    }

    void patternFills_data()
    {
        QTest::addColumn<QByteArray>("svg");
        QTest::addColumn<QPoint>("at");
        QTest::addColumn<QColor>("colour");
        const QByteArray picture = svgtest::readFile(svgtest::dataPath(QStringLiteral("render/pattern-picture.svg")));
        QTest::newRow("picture, top left") << picture << QPoint(40, 40) << QColor(220, 40, 40);
        QTest::newRow("picture, bottom right") << picture << QPoint(120, 120) << QColor(240, 200, 40);
        const QByteArray tiles = svgtest::readFile(svgtest::dataPath(QStringLiteral("render/pattern-tiles.svg")));
        QTest::newRow("tile, square") << tiles << QPoint(12, 12) << QColor(0x30, 0x60, 0xc0);
        QTest::newRow("tile, dot") << tiles << QPoint(32, 32) << QColor(0xe0, 0x40, 0x20);
        // Between the shapes of a tile nothing is painted, so the white background has to show
        // through.
        QTest::newRow("tile, gap") << tiles << QPoint(32, 12) << QColor(Qt::white);
        // A pattern drawing itself, directly or through another, draws nothing and ends.
        const QByteArray cycle = "<svg xmlns='http://www.w3.org/2000/svg' width='256' height='256'>"
                                 "<pattern id='a' patternUnits='userSpaceOnUse' width='10' height='10'>"
                                 "<rect width='5' height='5' fill='url(#b)'/></pattern>"
                                 "<pattern id='b' patternUnits='userSpaceOnUse' width='10' height='10'>"
                                 "<rect width='5' height='5' fill='url(#a)'/></pattern>"
                                 "<pattern id='c' href='#c'/>"
                                 "<rect width='100' height='100' fill='url(#a)'/>"
                                 "<rect x='100' width='100' height='100' fill='url(#c) #00ff00'/></svg>";
        QTest::newRow("cycle") << cycle << QPoint(7, 7) << QColor(Qt::white);
        // The point lies in the second rectangle, x from 100 to 200. Its pattern refers to itself
        // and is refused, so the colour written after the url is used instead.
        QTest::newRow("cycle refused, fallback") << cycle << QPoint(150, 50) << QColor(0, 255, 0);
        // Past the picture limits: 100 000 px a side in the header, never decoded.
        QByteArray huge("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\x01\x86\xa0\0\x01\x86\xa0\x08\x02\0\0\0" "\0\0\0\0", 33);
        // With objectBoundingBox units the 1 by 1 image covers the whole rectangle, so the point
        // at 50, 50 would show it if it were drawn. White proves that it was left out.
        const QByteArray big = "<svg xmlns='http://www.w3.org/2000/svg' width='256' height='256'>"
                               "<pattern id='p' width='1' height='1' patternContentUnits='objectBoundingBox'>"
                               "<image width='1' height='1' href='data:image/png;base64," + huge.toBase64() + "'/></pattern>"
                               "<rect width='100' height='100' fill='url(#p)'/></svg>";
        QTest::newRow("picture past the limits") << big << QPoint(50, 50) << QColor(Qt::white);
    }

    void patternFills()
    {
        QFETCH(QByteArray, svg);
        QFETCH(QPoint, at);
        QFETCH(QColor, colour);
        const QColor got = svgtest::renderOurs(svg).pixelColor(at);
        // Each channel may be 8 off: an expected red of 220 accepts 212 to 228. This absorbs
        // blending and scaling without confusing the colours in the table.
        QVERIFY2(std::abs(got.red() - colour.red()) <= 8 && std::abs(got.green() - colour.green()) <= 8
                     && std::abs(got.blue() - colour.blue()) <= 8,
                 qPrintable(got.name()));
    }

    void stretchAndClip()
    {
        QZoSvgTinyDocument doc;
        QVERIFY(doc.load("<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 20 10'><rect width='20' height='10' fill='#f00'/></svg>"));
        QImage img = svgtest::white(40);
        {
            // The inner scope ends the painter before the image is read and replaced; an image
            // must not be reassigned while a painter is active on it.
            QPainter p(&img);
            SvgRenderOptions options;
            options.aspect = SvgRenderOptions::Stretch;
            // The target covers the upper half of the image. Pixel 39, 19 is its last one and must
            // be filled, while 20, 30 lies below it and must stay untouched.
            doc.render(&p, QRectF(0, 0, 40, 20), options);
        }
        QCOMPARE(img.pixelColor(39, 19), QColor(Qt::red));
        QCOMPARE(img.pixelColor(20, 30), QColor(Qt::white));
        img = svgtest::white(40);
        {
            QPainter p(&img);
            doc.render(&p, QRectF(0, 0, 40, 40));
        }
        // The document's own aspect: centred, white above and below.
        QCOMPARE(img.pixelColor(20, 5), QColor(Qt::white));
        // The 20 by 10 view box scales by 2 to 40 by 20, which leaves 10 rows free above and
        // below: row 5 is outside the drawing, row 20 inside.
        QCOMPARE(img.pixelColor(20, 20), QColor(Qt::red));
    }

    void anyPainter_data()
    {
        QTest::addColumn<QString>("file");
        QTest::newRow("shapes") << "shapes.svg";
        QTest::newRow("gradients") << "linear-user.svg";
        QTest::newRow("group opacity") << "opacity.svg";
        QTest::newRow("clip") << "clip.svg";
    }

    void anyPainter()
    {
        // A recording painter (no pixels to compose layers on) plays back like direct drawing.
        QFETCH(QString, file);
        QZoSvgTinyDocument doc;
        QVERIFY(doc.load(svgtest::readFile(svgtest::dataPath(QStringLiteral("render/") + file))));
        // The recording painter must be finished before play(), hence the scope around it.
        // Playback and direct drawing then start from equal white images.
        QPicture picture;
        {
            QPainter p(&picture);
            doc.render(&p, QRectF(0, 0, 128, 128));
        }
        QImage played = svgtest::white(128);
        {
            QPainter p(&played);
            picture.play(&p);
        }
        QImage direct = svgtest::white(128);
        {
            QPainter p(&direct);
            doc.render(&p, QRectF(0, 0, 128, 128));
        }
        QVERIFY(svgtest::offShare(played, direct) <= 0.01);
    }

    void controlPointsHidden()
    {
        QZoSvgTinyDocument doc;
        // The rectangle fills the view box, so without the option the centre pixel would be blue.
        // Its id is what marks it as a control point.
        QVERIFY(doc.load("<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 10 10'><rect id='control_1' width='10' height='10' fill='#00f'/></svg>"));
        QImage img = svgtest::white(10);
        {
            QPainter p(&img);
            SvgRenderOptions options;
            options.hideControlPoints = true;
            doc.render(&p, QRectF(0, 0, 10, 10), options);
        }
        QCOMPARE(img.pixelColor(5, 5), QColor(Qt::white));
    }
};

// The include below is needed because a class with Q_OBJECT is defined in this source file, not in
// a header.
VMC_TEST_CLASS(TestSvgRender)
#include "tst_svgrender.moc"

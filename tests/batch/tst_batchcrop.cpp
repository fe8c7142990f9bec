// The batch crop: the rectangle on each picture and the question before a job.

#include "TestFixtures.h"
#include "TestMain.h"

#include "BatchFixture.h"
#include "FakeBatchJobSteps.h"

#include "batch/BatchCrop.h"
#include "batch/BatchCropGeometry.h"
#include "batch/BatchCropPreview.h"

#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QtTest>

namespace {

// Returns the text the program prints. The readers below parse it, while the convert calls ignore
// it and count only on the file that is written.
QString tool(const QString &name, const QStringList &args)
{
    return batchtest::toolOutput(name, args);
}

// "WxH" as ImageMagick reads the file; empty when it cannot.
QString identifySize(const QString &path)
{
    // A missing file gives the empty string here, so a size comparison fails plainly instead of on
    // an error text from the tool.
    if (!QFileInfo::exists(path))
        return QString();
    // The "[0]" picks the first frame. Without it identify prints one size per frame, run together
    // for an animation.
    return tool(QStringLiteral("identify"), {QStringLiteral("-format"), QStringLiteral("%wx%h"), path + "[0]"});
}

// Gives frame count and canvas size in one string, such as "3 30x20". When gifsicle reports
// neither, both captures are empty and a single space is left, which matches no expected value.
QString gifInfo(const QString &path)
{
    const QString text = tool(QStringLiteral("gifsicle"), {QStringLiteral("--info"), path});
    const QRegularExpressionMatch images = QRegularExpression(QStringLiteral("(\\d+) images")).match(text);
    // The logical screen is the canvas of the whole animation, so a crop that only trimmed the
    // frames would still show the old size here.
    const QRegularExpressionMatch screen = QRegularExpression(QStringLiteral("logical screen (\\d+x\\d+)")).match(text);
    return images.captured(1) + QLatin1Char(' ') + screen.captured(1);
}

// Command map for a centred crop of fixed size. The folder may be empty when the caller sets
// isSourceDir, as besideTheSources does.
QVariantMap centre(int w, int h, const QString &destDir)
{
    return {{"cmdType", "BatchCrop"}, {"fixMode", true}, {"alignType", "center"}, {"width", w}, {"height", h},
            {"destDir", destDir}};
}

// rose: 70 × 46 as a JPEG, logo: 640 × 480 as a PNG, a transparent PNG, a
// three-frame GIF of 40 × 30, a file that is no picture, in src/.
struct Pictures
{
    vmctest::TempFolder folder;
    QString src, out;
    QString rose, logo, clear, anim, broken;
    Pictures()
    {
        src = folder.file("src");
        out = folder.file("out");
        // Both folders must exist before the convert calls, as convert creates no directories.
        QDir().mkpath(src);
        QDir().mkpath(out);
        rose = src + "/rose.jpg";
        logo = src + "/logo.png";
        clear = src + "/clear.png";
        anim = src + "/anim.gif";
        broken = src + "/broken.jpg";
        tool("convert", {"rose:", rose});
        tool("convert", {"logo:", logo});
        tool("convert", {"-size", "50x40", "xc:none", clear});
        // Each xc: colour becomes one frame, which makes the three frames that gifInfo later
        // counts.
        tool("convert", {"-size", "40x30", "xc:red", "xc:blue", "xc:green", "-loop", "0", anim});
        // The name ends in .jpg but the content is text, so the failure has to come from reading
        // the file and not from its extension.
        folder.write("src/broken.jpg", "this is no picture");
    }
};

using batchtest::FakePreviewHost;

// A one-coloured picture whose width serves as its mark: preview() tells its pictures apart by 10
// and 20.
QImage solid(int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::red);
    return image;
}

} // namespace

// Qt Test runs each private slot as a test and feeds it the rows of the slot with the same name
// plus "_data". The job tests call runBatchCrop with FakeBatchJobSteps, which records reports and
// messages; the manager tests send whole commands through batchtest::Fixture. Each test builds its
// own folder and fakes, so none depends on another having run.
class TestBatchCrop : public QObject
{
    Q_OBJECT

private slots:
    // The rows state two separate results: the rectangle clipped to the picture, and whether the
    // request left the picture. A clipped rectangle may have a zero or negative size, which means
    // there is nothing to cut.
    void rectangle_data()
    {
        QTest::addColumn<QVariantMap>("command");
        QTest::addColumn<QSize>("image");
        QTest::addColumn<QRect>("rect");
        QTest::addColumn<bool>("exceeds");
        const QSize picture(1000, 800);
        // Width and height are doubles because a size given in inches need not come to whole
        // pixels; the position is whole.
        const auto fixed = [](const QString &align, int x, int y, double w, double h) {
            return QVariantMap{{"fixMode", true}, {"alignType", align}, {"xpos", x}, {"ypos", y}, {"width", w},
                               {"height", h}};
        };
        // The keys must keep the spelling "Magin" that the command uses. With another spelling the
        // margins would not reach the settings.
        const auto margins = [](int l, int r, int t, int b) {
            return QVariantMap{{"fixMode", false}, {"leftMagin", l}, {"rightMagin", r}, {"topMagin", t},
                               {"bottomMagin", b}};
        };
        // (1000 - 300) / 2 = 350 and (800 - 200) / 2 = 300.
        QTest::newRow("centre") << fixed("center", 0, 0, 300, 200) << picture << QRect(350, 300, 300, 200) << false;
        // The width is cut to the picture's 1000 and starts at 0, while the height that fits is
        // still centred. The cut alone makes the request count as exceeding.
        QTest::newRow("centre wider than the picture")
            << fixed("center", 0, 0, 1200, 200) << picture << QRect(0, 300, 1000, 200) << true;
        // Only "customize" uses the position; here the 5, 5 is ignored and the result equals the
        // first row.
        QTest::newRow("any other alignment centres")
            << fixed("top", 5, 5, 300, 200) << picture << QRect(350, 300, 300, 200) << false;
        // (1000 - 301) / 2 is 349.5 and (800 - 201) / 2 is 299.5; both halves are dropped.
        QTest::newRow("centre odd leftover truncates")
            << fixed("center", 0, 0, 301, 201) << picture << QRect(349, 299, 301, 201) << false;
        // The right edge would be 900 + 300 = 1200 and the bottom 700 + 200 = 900, so 100 × 100
        // remains inside. The rectangle is cut, not moved back.
        QTest::newRow("placed past both edges")
            << fixed("customize", 900, 700, 300, 200) << picture << QRect(900, 700, 100, 100) << true;
        QTest::newRow("placed past the bottom")
            << fixed("customize", 100, 700, 300, 200) << picture << QRect(100, 700, 300, 100) << true;
        // 700 + 300 = 1000 and 600 + 200 = 800 end exactly on the edges, which still counts as
        // inside.
        QTest::newRow("placed inside")
            << fixed("customize", 700, 600, 300, 200) << picture << QRect(700, 600, 300, 200) << false;
        // The 50 columns left of the picture are lost: x becomes 0 and the width 300 - 50 = 250.
        QTest::newRow("placed left of the picture")
            << fixed("customize", -50, 10, 300, 200) << picture << QRect(0, 10, 250, 200) << true;
        // The left edge stays at 1100 while the right one is cut to 1000, hence the width of -100.
        QTest::newRow("placed wholly outside")
            << fixed("customize", 1100, 0, 300, 200) << picture << QRect(1100, 0, -100, 200) << true;
        QTest::newRow("sizes from inches round to the nearest")
            << fixed("customize", 0, 0, 299.6, 199.4) << picture << QRect(0, 0, 300, 199) << false;
        // Nothing sticks out here, yet an empty rectangle counts as exceeding too.
        QTest::newRow("no size") << fixed("center", 0, 0, 0, 0) << picture << QRect(500, 400, 0, 0) << true;
        // 1000 - 10 - 20 = 970 and 800 - 30 - 40 = 730.
        QTest::newRow("margins") << margins(10, 20, 30, 40) << picture << QRect(10, 30, 970, 730) << false;
        QTest::newRow("no margins") << margins(0, 0, 0, 0) << picture << QRect(0, 0, 1000, 800) << false;
        // 1000 - 600 - 500 = -100, so margins that cross give a negative width just as a rectangle
        // outside does.
        QTest::newRow("margins larger than the picture")
            << margins(600, 500, 0, 0) << picture << QRect(600, 0, -100, 800) << true;
        QTest::newRow("margins meeting") << margins(500, 500, 0, 0) << picture << QRect(500, 0, 0, 800) << true;
        // Clipping brings back the whole picture, but the flag is still set: exceeds judges the
        // request and not the clipped result.
        QTest::newRow("a negative margin") << margins(-10, 0, 0, 0) << picture << QRect(0, 0, 1000, 800) << true;
        // The position is held at 1000000000, so adding position and size cannot overflow an int.
        // The sizes follow from that: 1000 - 1000000000 = -999999000 and 800 - 1000000000 =
        // -999999200.
        QTest::newRow("huge numbers")
            << fixed("customize", 2000000000, 2000000000, 2.0e12, 2.0e12) << picture
            << QRect(1000000000, 1000000000, -999999000, -999999200) << true;
    }
    void rectangle()
    {
        QFETCH(QVariantMap, command);
        QFETCH(QSize, image);
        QFETCH(QRect, rect);
        QFETCH(bool, exceeds);
        const CBatchCropSettings settings = CBatchCropSettings::fromMap(command);
        const QRect got = settings.rectOn(image);
        // Compared as four plain numbers, so that the negative sizes of the outside rows must
        // match exactly and a mismatch shows each value.
        QCOMPARE(QList<int>({got.x(), got.y(), got.width(), got.height()}),
                 QList<int>({rect.x(), rect.y(), rect.width(), rect.height()}));
        QCOMPARE(settings.exceeds(image), exceeds);
    }

    // Qt Test calls this once before the other slots, and a failure here keeps them from running.
    // Missing tools are thus reported once and not as a row of wrong sizes.
    void initTestCase()
    {
        for (const char *name : {"convert", "identify", "gifsicle"}) {
            if (QStandardPaths::findExecutable(QLatin1String(name)).isEmpty())
                QFAIL("ImageMagick and gifsicle are needed (tools/debian-packages.txt)");
        }
    }

    // Each kind of source into the output folder; identify and gifsicle read the results.
    void cropsEachKind()
    {
        Pictures p;
        FakeBatchJobSteps steps;
        steps.list = QStringList{p.rose, p.logo, p.clear, p.anim};
        // The job has finished when this call returns, so the files and the recorded steps can be
        // checked at once.
        runBatchCrop(steps, centre(30, 20, p.out));
        QCOMPARE(identifySize(p.out + "/rose.jpg"), QStringLiteral("30x20"));
        QCOMPARE(identifySize(p.out + "/logo.png"), QStringLiteral("30x20"));
        QCOMPARE(gifInfo(p.out + "/anim.gif"), QStringLiteral("3 30x20"));
        // Transparency stays where the format holds it.
        QCOMPARE(QImage(p.out + "/clear.png").pixelColor(5, 5).alpha(), 0);
        QCOMPARE(steps.failedNames, QStringList());
        QCOMPARE(steps.done, QStringList{"Batch crop success:"});
        // The first report comes before any picture is done and the last one with all four done.
        QCOMPARE(steps.reports.first(), qMakePair(0.0f, 4));
        QCOMPARE(steps.reports.last(), qMakePair(4.0f, 4));
        // Nothing but the outputs in the folder: no temporary files left.
        QCOMPARE(QDir(p.out).entryList(QDir::Files | QDir::Hidden, QDir::Name),
                 (QStringList{"anim.gif", "clear.png", "logo.png", "rose.jpg"}));
    }

    void margins()
    {
        Pictures p;
        FakeBatchJobSteps steps;
        steps.list = QStringList{p.logo, p.anim};
        runBatchCrop(steps, {{"fixMode", false}, {"leftMagin", 10}, {"rightMagin", 20}, {"topMagin", 5},
                             {"bottomMagin", 15}, {"destDir", p.out}});
        // 640 - 10 - 20 = 610 and 480 - 5 - 15 = 460. The GIF below gets 40 - 30 = 10 by 30 - 20 =
        // 10.
        QCOMPARE(identifySize(p.out + "/logo.png"), QStringLiteral("610x460"));
        QCOMPARE(gifInfo(p.out + "/anim.gif"), QStringLiteral("3 10x10"));
    }

    // Sources that cannot be read, cut or written are named in one closing message.
    void failuresAreListed_data()
    {
        // The rows hold only labels for source and folder, because the temporary folder does not
        // exist until the test body runs and turns them into paths.
        QTest::addColumn<QString>("which");
        QTest::addColumn<QVariantMap>("command");
        QTest::newRow("not a picture") << "broken" << centre(10, 10, "out");
        QTest::newRow("missing") << "missing" << centre(10, 10, "out");
        QTest::newRow("empty name") << "empty" << centre(10, 10, "out");
        // The rose is 70 wide, so a rectangle starting at 500 leaves nothing to cut.
        QTest::newRow("rectangle outside the picture")
            << "rose" << QVariantMap{{"fixMode", true}, {"alignType", "customize"}, {"xpos", 500}, {"ypos", 0},
                                     {"width", 10}, {"height", 10}, {"destDir", "out"}};
        QTest::newRow("GIF rectangle outside the picture")
            << "anim" << QVariantMap{{"fixMode", true}, {"alignType", "customize"}, {"xpos", 500}, {"ypos", 0},
                                     {"width", 10}, {"height", 10}, {"destDir", "out"}};
        // 70 - 40 - 40 = -10; the two margins left out of the map do not matter for this.
        QTest::newRow("margins larger than the picture")
            << "rose" << QVariantMap{{"fixMode", false}, {"leftMagin", 40}, {"rightMagin", 40}, {"destDir", "out"}};
        // The file begins with a GIF signature but holds no frames, so it gets past a check of
        // name or signature and fails later.
        QTest::newRow("GIF that gifsicle rejects") << "badgif" << centre(10, 10, "out");
        QTest::newRow("output folder cannot be written") << "rose" << centre(10, 10, "nowhere");
        QTest::newRow("a format without a reader") << "miff" << centre(10, 10, "out");
    }
    void failuresAreListed()
    {
        QFETCH(QString, which);
        QFETCH(QVariantMap, command);
        Pictures p;
        // "empty" becomes a path ending in a slash, whose file name is empty. "badgif" and "miff"
        // get no path here and are filled in below.
        QString source = which == "broken" ? p.broken : which == "rose" ? p.rose : which == "anim" ? p.anim
                         : which == "missing" ? p.src + "/gone.jpg" : which == "empty" ? p.src + "/" : QString();
        if (which == "badgif")
            source = p.folder.write("src/bad.gif", "GIF89a and then nothing sensible");
        if (which == "miff") {
            source = p.src + "/rose.miff";
            tool("convert", {"rose:", source});
        }
        // A file where the output folder should be: nothing can be written below it.
        const QString blocker = p.folder.write("nowhere", "a file");
        // Replaces the label from the row with a real path: the blocking file for "nowhere",
        // otherwise the output folder.
        command["destDir"] = command["destDir"] == "nowhere" ? blocker : p.out;
        FakeBatchJobSteps steps;
        // A replay sends no closing message, as replayChain shows, and the message naming the
        // failed picture is what this test looks at.
        steps.replay = false;
        // Behind it a picture that works, unless nothing can be written at all.
        const bool blocked = command["destDir"] == blocker;
        // With the blocked folder the second picture would fail as well, and the count of one
        // failure below would not hold.
        steps.list = blocked ? QStringList{source} : QStringList{source, p.logo};
        runBatchCrop(steps, command);
        QCOMPARE(steps.failedNames.size(), 1);
        const QString name = QFileInfo(source).fileName();
        // A source without a file name is listed by its whole path, so the message never shows an
        // empty entry.
        QCOMPARE(steps.failedNames.first(), name.isEmpty() ? source : name);
        // One failure is enough to withhold the success message, even though the other picture was
        // cropped.
        QVERIFY(steps.done.isEmpty());
        // A failed picture still counts as progress: the bar ends at (2, 2), or (1, 1) for the
        // blocked folder.
        QCOMPARE(steps.reports.last(), qMakePair(float(steps.list.size()), int(steps.list.size())));
        // Hidden files are listed too, so a temporary file left by the failed picture would show.
        // At most the output of the working picture may remain.
        const QStringList left = QDir(p.out).entryList(QDir::Files | QDir::Hidden);
        QVERIFY2(!left.contains(QFileInfo(source).fileName()) && left.size() <= 1, qPrintable(left.join(", ")));
    }

    // Beside the sources: "-Crop" names; with the source names kept a GIF
    // still takes a free name and the source stays.
    void besideTheSources()
    {
        Pictures p;
        // Taken before any run, to show at the end that neither of the two runs touched the source
        // GIF.
        const QByteArray gifBefore = vmctest::readBytes(p.anim);
        FakeBatchJobSteps steps;
        steps.list = QStringList{p.rose, p.anim};
        QVariantMap command = centre(20, 10, QString());
        command["isSourceDir"] = true;
        runBatchCrop(steps, command);
        QCOMPARE(identifySize(p.src + "/rose-Crop.jpg"), QStringLiteral("20x10"));
        QCOMPARE(gifInfo(p.src + "/anim-Crop.gif"), QStringLiteral("3 20x10"));
        // The first run wrote under other names, so this one starts from the same sources. The
        // JPEG is now replaced in place, while the GIF goes to "anim(1).gif".
        command["isOverwrite"] = true;
        runBatchCrop(steps, command);
        QCOMPARE(identifySize(p.rose), QStringLiteral("20x10"));
        QCOMPARE(gifInfo(p.src + "/anim(1).gif"), QStringLiteral("3 20x10"));
        QCOMPARE(vmctest::readBytes(p.anim), gifBefore);
    }

    // After the answer No every output takes a free name.
    void keepBoth()
    {
        Pictures p;
        // The older file is text, so any write over it would change the bytes compared below.
        const QString old = p.folder.write("out/rose.jpg", "older file");
        FakeBatchJobSteps steps;
        steps.keepBothAnswer = true;
        steps.list = QStringList{p.rose};
        runBatchCrop(steps, centre(20, 10, p.out));
        QCOMPARE(vmctest::readBytes(old), QByteArray("older file"));
        QCOMPARE(identifySize(p.out + "/rose(1).jpg"), QStringLiteral("20x10"));
    }

    // A native document's preview and a PSD's composite are written as
    // name-Conversion.jpg, never over an older one; transparency turns white.
    void documentsAndPsd()
    {
        Pictures p;
        const QString note = p.folder.write("src/note.qwd", "a document");
        const QString psd = p.src + "/rose.psd";
        tool("convert", {p.clear, psd});
        p.folder.write("out/note-Conversion.jpg", "older file");
        FakeBatchJobSteps steps;
        // Fully transparent, and JPEG has no transparency: the colour seen afterwards shows what
        // the picture was laid on.
        steps.documentPreview = QImage(80, 60, QImage::Format_ARGB32);
        steps.documentPreview.fill(Qt::transparent);
        steps.list = QStringList{note, psd};
        runBatchCrop(steps, centre(20, 10, p.out));
        QCOMPARE(vmctest::readBytes(p.out + "/note-Conversion.jpg"), QByteArray("older file"));
        QCOMPARE(identifySize(p.out + "/note-Conversion(1).jpg"), QStringLiteral("20x10"));
        const QColor shown = QImage(p.out + "/note-Conversion(1).jpg").pixelColor(10, 5);
        // JPEG is lossy, so nearly white is accepted. Transparent pixels written without a white
        // ground would come out dark.
        QVERIFY2(shown.lightness() > 240, qPrintable(shown.name()));
        QCOMPARE(steps.failedNames, QStringList());
        QVERIFY(QFileInfo::exists(p.out + "/rose-Conversion.jpg") || !QFileInfo::exists(psd));
    }

    void precheck_data()
    {
        QTest::addColumn<QVariantMap>("command");
        QTest::addColumn<QVariantList>("sizes");
        QTest::addColumn<int>("questions");
        // The empty size in the middle stands for a picture that could not be read. It must not
        // cause a question, nor keep the picture after it from being checked.
        const QVariantList pictures{QSize(1000, 800), QSize(), QSize(400, 300)};
        const auto fixed = [](const QString &align, int x, int y, int w, int h) {
            return QVariantMap{{"fixMode", true}, {"alignType", align}, {"xpos", x}, {"ypos", y}, {"width", w},
                               {"height", h}};
        };
        QTest::newRow("fits every picture") << fixed("center", 0, 0, 300, 200) << pictures << 0;
        // 500 fits the width of 1000 but not that of 400; one picture that does not fit is enough
        // to ask.
        QTest::newRow("too wide for the second picture") << fixed("center", 0, 0, 500, 200) << pictures << 1;
        // Both readable pictures are exceeded here, and still only one question is expected.
        QTest::newRow("past the bottom") << fixed("customize", 100, 700, 300, 200) << pictures << 1;
        QTest::newRow("placed past the right edge") << fixed("customize", 900, 700, 300, 200) << pictures << 1;
        QTest::newRow("margins that fit")
            << QVariantMap{{"fixMode", false}, {"leftMagin", 10}, {"rightMagin", 20}, {"topMagin", 30},
                           {"bottomMagin", 40}}
            << pictures << 0;
        // Margins are tested as margins, not as the fixed rectangle the page also sends.
        QTest::newRow("margins with a large fixed size aside")
            << QVariantMap{{"fixMode", false}, {"width", 5000}, {"height", 5000}, {"leftMagin", 10}}
            << pictures << 0;
        // 250 + 250 leaves 500 of the first picture but 400 - 500 = -100 of the last.
        QTest::newRow("margins wider than a picture")
            << QVariantMap{{"fixMode", false}, {"leftMagin", 250}, {"rightMagin", 250}} << pictures << 1;
        // With no known size there is nothing to compare, so even 5000 × 5000 raises no question.
        QTest::newRow("no readable picture") << fixed("center", 0, 0, 5000, 5000) << QVariantList{QSize()} << 0;
    }
    // One question at most; its answer decides for all.
    void precheck()
    {
        QFETCH(QVariantMap, command);
        QFETCH(QVariantList, sizes);
        QFETCH(int, questions);
        // Both answers are tried in every row, so the rows without a question also show that the
        // job goes on whatever the answer would have been.
        for (bool answer : {true, false}) {
            int asked = 0;
            const bool goOn = batchCropPrecheck(command, sizes, [&] {
                ++asked;
                return answer;
            });
            QCOMPARE(asked, questions);
            QCOMPARE(goOn, questions == 0 || answer);
        }
    }

    // Through the manager: the question comes once; No hides the bar and
    // starts nothing, Yes crops on the job thread.
    void managerAsksBeforeACropThatLeavesAPicture()
    {
        vmctest::TempFolder folder;
        batchtest::Fixture f;
        // The first picture is only 40 wide and so narrower than the crop of 50; the second one
        // fits.
        f.host.images << batchtest::writePicture(folder.file("src/a.png"), 40, 30)
                      << batchtest::writePicture(folder.file("src/b.png"), 100, 100);
        const QVariantMap command{{"cmdType", "BatchCrop"}, {"fixMode", true}, {"alignType", "center"},
                                  {"width", 50}, {"height", 20}, {"destDir", folder.file("out")}};
        // The answers are button numbers: 1 refuses and 0 continues.
        f.host.answers = {1};
        QVERIFY(!f.run(command));
        QCOMPARE(f.host.boxes, QStringList{"Crop area exceed image size, continue?"});
        // A full bar of (1, 1) is what hides it, although no picture was cropped.
        QCOMPARE(f.lastProgress(), qMakePair(1.0f, 1));
        QVERIFY(QDir(folder.file("out")).entryList(QDir::Files).isEmpty());
        f.host.answers = {0};
        QVERIFY(f.run(command));
        // The boxes add up over both runs, so two in all means one question per run.
        QCOMPARE(f.host.boxes.size(), 2);
        // The width is cut to the 40 the picture has; the larger picture gets the full 50.
        QCOMPARE(batchtest::identify("%wx%h", folder.file("out/a.png")), QStringLiteral("40x20"));
        QCOMPARE(batchtest::identify("%wx%h", folder.file("out/b.png")), QStringLiteral("50x20"));
        QCOMPARE(f.messageTexts(), QStringList{"Batch crop success:"});
    }

    // The previews through the manager: the crop page's picture on
    // "UpdateImage" 2, the big one on showCropPreview; any job command makes
    // the next preview read its picture again.
    void managerPreviews()
    {
        vmctest::TempFolder folder;
        batchtest::Fixture f;
        FakePreviewHost previews;
        f.batch->setPreviewHost(&previews);
        const QString a = batchtest::writePicture(folder.file("src/a.png"), 40, 30);
        // The preview and the job take their pictures from different hosts, so the path is given
        // to both.
        previews.images = QStringList{a};
        f.host.images << a;
        QVERIFY(f.run({{"cmdType", "UpdateImage"}, {"previewImageType", 2}}));
        QCOMPARE(previews.pictures.value("WatermarkImage").size(), QSize(40, 30));
        previews.bigOpen = true;
        f.batch->showCropPreview();
        QCOMPARE(previews.pictures.value("CropPreviewImage").size(), QSize(40, 30));
        // The file changes on the disk: the kept picture stays until a command.
        batchtest::writePicture(a, 8, 6);
        QVERIFY(f.run({{"cmdType", "UpdateImage"}, {"previewImageType", 2}}));
        QCOMPARE(previews.pictures.value("WatermarkImage").size(), QSize(40, 30));
        // Only the effect on the kept preview matters here, so the result of the run is not
        // checked.
        f.run({{"cmdType", "BatchCrop"}, {"fixMode", false}, {"destDir", folder.file("out")}});
        QVERIFY(f.run({{"cmdType", "UpdateImage"}, {"previewImageType", 2}}));
        QCOMPARE(previews.pictures.value("WatermarkImage").size(), QSize(8, 6));
        // previews is declared after f and is destroyed before it, so the manager must let go of
        // the pointer first.
        f.batch->setPreviewHost(nullptr);
    }

    // Each picture is decoded once while it is shown; the big preview takes
    // the kept picture; an unreadable picture leaves the last one shown.
    void preview()
    {
        FakePreviewHost host;
        host.images = QStringList{"/p/a.jpg", "/p/b.jpg", "/p/broken.jpg"};
        QStringList loads;
        // Stands in for the decoder and notes each path, so the list of loads shows when a picture
        // was read and when the kept one was used.
        CBatchCropPreview preview(host, [&](const QString &path) {
            loads << path;
            return path.contains("broken") ? QImage() : solid(path.contains("a.jpg") ? 10 : 20, 5);
        });
        // No picture has been taken up yet and the big preview is not open, so this must not
        // refresh anything.
        preview.showBig();
        QCOMPARE(host.refreshes, 0);
        preview.update();
        preview.update();
        QCOMPARE(loads, QStringList{"/p/a.jpg"});
        QCOMPARE(host.pictures.value("WatermarkImage").width(), 10);
        QVERIFY(!host.pictures.contains("CropPreviewImage"));
        // The second update read nothing from the file but still refreshed the page.
        QCOMPARE(host.refreshes, 2);
        host.bigOpen = true;
        preview.showBig();
        QCOMPARE(host.pictures.value("CropPreviewImage").width(), 10);
        host.index = 1;
        // While the big preview is open, one update moves both pictures on to the new index.
        preview.update();
        QCOMPARE(host.pictures.value("WatermarkImage").width(), 20);
        QCOMPARE(host.pictures.value("CropPreviewImage").width(), 20);
        host.index = 2;
        const int before = host.refreshes;
        preview.update();
        // A picture that cannot be read causes no refresh, so both previews keep the 20 wide
        // picture.
        QCOMPARE(host.refreshes, before);
        QCOMPARE(host.pictures.value("WatermarkImage").width(), 20);
        // Outside the list nothing happens; after forget() the picture is read again.
        host.index = 3;
        preview.update();
        host.index = 1;
        preview.forget();
        preview.update();
        // The whole order of reads: showBig added none, index 3 added none, and the second
        // "/p/b.jpg" comes after forget().
        QCOMPARE(loads, (QStringList{"/p/a.jpg", "/p/b.jpg", "/p/broken.jpg", "/p/b.jpg"}));
    }

    // A stop between pictures: one abort message, progress (n, n), nothing more.
    void stop()
    {
        Pictures p;
        FakeBatchJobSteps steps;
        steps.list = QStringList{p.rose, p.logo, p.anim};
        // Turns false once the count reaches 2, which ends the job before the GIF, the last of the
        // three.
        steps.keepGoing = [](int reports) { return reports < 2; };
        runBatchCrop(steps, centre(20, 10, p.out));
        QCOMPARE(steps.aborted, 1);
        QCOMPARE(steps.closingMessages(), 1);
        // The bar is still brought to its end, though the third picture was never written.
        QCOMPARE(steps.reports.last(), qMakePair(3.0f, 3));
        QVERIFY(!QFileInfo::exists(p.out + "/anim.gif"));
    }

    // In a replay each step reads the previous step's output and records its
    // own; a failed picture records nothing and no closing message comes.
    void replayChain()
    {
        Pictures p;
        FakeBatchJobSteps steps;
        steps.replay = true;
        steps.list = QStringList{p.logo, p.broken};
        runBatchCrop(steps, centre(100, 80, p.out));
        // The output is recorded under the path of the original source, which is how the next step
        // finds it.
        QCOMPARE(steps.replayPaths.value(p.logo), p.out + "/logo.png");
        QVERIFY(!steps.replayPaths.contains(p.broken));
        const QString second = p.folder.file("second");
        QDir().mkpath(second);
        // The list still names the original files; the recorded paths lead this step to the output
        // of the first one.
        runBatchCrop(steps, centre(50, 40, second));
        QCOMPARE(identifySize(second + "/logo.png"), QStringLiteral("50x40"));
        // The key stays the original path and the value moves on to the newest output, so a chain
        // can have further steps.
        QCOMPARE(steps.replayPaths.value(p.logo), second + "/logo.png");
        // This holds although the broken picture failed in both steps.
        QCOMPARE(steps.closingMessages(), 0);
    }
};

// The class has its Q_OBJECT in a .cpp file, so the moc output must be included in this same file,
// after the class.
VMC_TEST_CLASS(TestBatchCrop)
#include "tst_batchcrop.moc"

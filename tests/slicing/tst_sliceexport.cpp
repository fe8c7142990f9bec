// The slice export: file names and numbers, the one overwrite question, the
// output modes and slice choices, GIF slices and the sRGB profile as outside
// readers see them, failures told in one message, and the HTML page, against
// golden text and as a browser draws it.

#include "SliceFixture.h"
#include "TestFixtures.h"
#include "TestMain.h"

#include <QColorSpace>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QPainter>
#include <QProcess>
#include <QStandardPaths>
#include <QtTest>

namespace {

// A page of four coloured quarters with a diagonal, so that every slice differs.
QImage exportPage(int w, int h)
{
    // A QImage made from a size starts with undefined pixels, so the four fills have to cover all
    // of it. The right and lower quarters take w - w / 2 and h - h / 2 for that reason: a width of
    // 201 is split into 100 and 101, and no column is left unpainted.
    QImage image(w, h, QImage::Format_ARGB32);
    QPainter painter(&image);
    painter.fillRect(0, 0, w / 2, h / 2, QColor(200, 40, 40));
    painter.fillRect(w / 2, 0, w - w / 2, h / 2, QColor(40, 160, 40));
    painter.fillRect(0, h / 2, w / 2, h - h / 2, QColor(40, 40, 200));
    painter.fillRect(w / 2, h / 2, w - w / 2, h - h / 2, QColor(230, 200, 30));
    painter.setPen(QPen(Qt::black, 3));
    painter.drawLine(0, 0, w, h);
    return image;
}

// Adds to the slice scene what an export needs besides slices: a page picture, a skin folder and
// the current object in the host. A test lays out slices with setUsers, hands them over with pick
// (or calls setExportSlices itself) and then calls run. Questions collect in host.messages and
// failures in host.qmlMessages, and the lists grow over several runs unless a test clears them.
struct ExportScene : SliceScene
{
    explicit ExportScene(int w = 200, int h = 100)
        : SliceScene(w, h)
    {
        host.pageImage = exportPage(w, h);
        // The skin's spacer: a one-pixel transparent GIF.
        skin.write("delimiter.gif", QByteArray::fromHex("47494638396101000100800000000000ffffff21f90401000000002c"
                                                        "00000000010001000002024401003b"));
        host.skin = skin.path() + QLatin1Char('/');
        host.current = obj;
    }
    // A member and not a local of the constructor, because host.skin keeps just its path while the
    // export runs later.
    vmctest::TempFolder skin;
    // What the dialog hands over on Confirm: the slices, selected as given.
    void pick(const QList<int> &selected = {})
    {
        // The numbers in selected are positions in allSlices(), counted from 0, so {1, 2} marks
        // the slices whose files end in _02 and _03. Both outcomes are written to bSelect, so the
        // default empty list clears a selection left by an earlier step.
        SliceList list = obj->allSlices();
        for (int i = 0; i < list.size(); ++i)
            list[i].bSelect = selected.contains(i);
        obj->setExportSlices(list);
    }
    bool run(const QString &path, int format, int mode, int slices, bool srgb = false)
    {
        // The numbers as the tests use them: format 0 is PNG-8, 1 is PNG-24, 2 is JPEG and 3 is
        // GIF; mode 0 writes page and images, 1 the images, 2 the page; slices 0 takes all, 1 the
        // user slices, 2 the selected ones. The format does not follow from the suffix of path, so
        // a test has to keep the two in step.
        return obj->exportSlices({{"type", "save"},
                                  {"filePath", path},
                                  {"format", format},
                                  {"output_mode", mode},
                                  {"output_slice", slices},
                                  {"sRGB", srgb}});
    }
};

QStringList filesIn(const QString &folder)
{
    // The result has a fixed order, the folder's own files by name and then those in images/ with
    // that prefix, so it can be compared with a literal list. A missing images folder adds
    // nothing, which lets the same helper check runs that write no image.
    QStringList out;
    QDir dir(folder);
    for (const QString &name : dir.entryList(QDir::Files, QDir::Name))
        out << name;
    for (const QString &name : QDir(folder + "/images").entryList(QDir::Files, QDir::Name))
        out << "images/" + name;
    return out;
}

// Runs an outside program and returns what it printed. An empty result stands for a program that
// is not installed, and code then keeps the caller's value; a program that prints nothing looks
// the same to the caller.
QString runTool(const QString &tool, const QStringList &args, int *code = nullptr)
{
    const QString program = QStandardPaths::findExecutable(tool);
    if (program.isEmpty())
        return QString();
    QProcess process;
    process.start(program, args);
    // The limit is in milliseconds, so a hanging tool holds the test for two minutes at most
    // before its output is read.
    process.waitForFinished(120000);
    if (code)
        *code = process.exitCode();
    // Both channels are joined because tools differ in where they report: ImageMagick's compare
    // prints its metric on standard error.
    return QString::fromUtf8(process.readAllStandardOutput() + process.readAllStandardError());
}

// The page for four 100 x 50 slices on 200 x 100. The table measures 201 x 101 because a one-pixel
// column at the right holds a spacer with the height of its row, and a one-pixel row at the bottom
// holds spacers with the column widths. The text is matched exactly, so tabs, line breaks and the
// bare alt= belong to the expectation.
const char *kGridPage =
    "<html>\n<head>\n<title></title>\n"
    "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">\n</head>\n"
    "<body bgcolor=\"#FFFFFF\" leftmargin=\"0\" topmargin=\"0\" marginwidth=\"0\" marginheight=\"0\">\n"
    "<table id=\"_01\" width=\"201\" height=\"101\" border=\"0\" cellpadding=\"0\" cellspacing=\"0\">\n"
    "\t<tr>\n"
    "\t\t<td>\n\t\t\t<img src=\"images/site_01.png\" width=\"100\" height=\"50\" alt=></td>\n"
    "\t\t<td>\n\t\t\t<img src=\"images/site_02.png\" width=\"100\" height=\"50\" alt=></td>\n"
    "\t\t<td>\n\t\t\t<img src=\"images/spacer.gif\" width=\"1\" height=\"50\" alt=></td>\n"
    "\t</tr>\n\t<tr>\n"
    "\t\t<td>\n\t\t\t<img src=\"images/site_03.png\" width=\"100\" height=\"50\" alt=></td>\n"
    "\t\t<td>\n\t\t\t<img src=\"images/site_04.png\" width=\"100\" height=\"50\" alt=></td>\n"
    "\t\t<td>\n\t\t\t<img src=\"images/spacer.gif\" width=\"1\" height=\"50\" alt=></td>\n"
    "\t</tr>\n\t<tr>\n"
    "\t\t<td>\n\t\t\t<img src=\"images/spacer.gif\" width=\"100\" height=\"1\" alt=></td>\n"
    "\t\t<td>\n\t\t\t<img src=\"images/spacer.gif\" width=\"100\" height=\"1\" alt=></td>\n"
    "\t</tr>\n</table>\n</body>\n</html>\n";

// One user slice in the middle: automatic slices above it, beside it down to
// the bottom and below it; only the user slice is exported.
const char *kAutomaticPage =
    "<html>\n<head>\n<title></title>\n"
    "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">\n</head>\n"
    "<body bgcolor=\"#FFFFFF\" leftmargin=\"0\" topmargin=\"0\" marginwidth=\"0\" marginheight=\"0\">\n"
    "<table id=\"_01\" width=\"201\" height=\"101\" border=\"0\" cellpadding=\"0\" cellspacing=\"0\">\n"
    "\t<tr>\n"
    "\t\t<td colspan=\"3\">\n\t\t\t<img src=\"images/spacer.gif\" width=\"200\" height=\"25\" alt=></td>\n"
    "\t\t<td>\n\t\t\t<img src=\"images/spacer.gif\" width=\"1\" height=\"25\" alt=></td>\n"
    "\t</tr>\n\t<tr>\n"
    "\t\t<td rowspan=\"2\">\n\t\t\t<img src=\"images/spacer.gif\" width=\"50\" height=\"75\" alt=></td>\n"
    "\t\t<td>\n\t\t\t<img src=\"images/site_03.png\" width=\"100\" height=\"50\" alt=></td>\n"
    "\t\t<td rowspan=\"2\">\n\t\t\t<img src=\"images/spacer.gif\" width=\"50\" height=\"75\" alt=></td>\n"
    "\t\t<td>\n\t\t\t<img src=\"images/spacer.gif\" width=\"1\" height=\"50\" alt=></td>\n"
    "\t</tr>\n\t<tr>\n"
    "\t\t<td>\n\t\t\t<img src=\"images/spacer.gif\" width=\"100\" height=\"25\" alt=></td>\n"
    "\t\t<td>\n\t\t\t<img src=\"images/spacer.gif\" width=\"1\" height=\"25\" alt=></td>\n"
    "\t</tr>\n\t<tr>\n"
    "\t\t<td>\n\t\t\t<img src=\"images/spacer.gif\" width=\"50\" height=\"1\" alt=></td>\n"
    "\t\t<td>\n\t\t\t<img src=\"images/spacer.gif\" width=\"100\" height=\"1\" alt=></td>\n"
    "\t\t<td>\n\t\t\t<img src=\"images/spacer.gif\" width=\"50\" height=\"1\" alt=></td>\n"
    "\t</tr>\n</table>\n</body>\n</html>\n";

} // namespace

class TestSliceExport : public QObject
{
    Q_OBJECT

private slots:
    // The index counts from 0 and the number from 1, padded to two digits: 8 gives "09" and 9
    // gives "10". Two digits are a minimum width, so 99 gives "100" and is not cut.
    void numbers_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("number");
        QTest::newRow("first") << 0 << "01";
        QTest::newRow("ninth") << 8 << "09";
        QTest::newRow("tenth") << 9 << "10";
        QTest::newRow("hundredth") << 99 << "100";
    }
    void numbers()
    {
        QFETCH(int, index);
        QFETCH(QString, number);
        QCOMPARE(CZoSliceObj::exportNumber(index), number);
    }

    // The name up to its first dot, the suffix after its last; images in images/.
    void namesFromTheChosenFile()
    {
        vmctest::TempFolder folder;
        ExportScene s;
        // A user slice in the top-left corner leaves two automatic ones, to its right and below
        // it, hence three images. The test makes no images folder itself: the export has to create
        // it.
        s.setUsers({QRect(0, 0, 100, 50)});
        s.pick();
        QVERIFY(s.run(folder.file("site.home.jpg"), 2, 0, 0));
        QCOMPARE(filesIn(folder.path()), (QStringList{"site.html", "images/site_01.jpg", "images/site_02.jpg",
                                                      "images/site_03.jpg", "images/spacer.gif"}));
        QVERIFY(s.host.messages.isEmpty());
        QVERIFY(s.host.qmlMessages.isEmpty());
    }

    void modesAndChoices_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("slices");
        QTest::addColumn<QList<int>>("selected");
        QTest::addColumn<QStringList>("files");
        // The user slice in the corner comes first in the list and the two automatic slices
        // follow, so 01 is the user's and 02 and 03 are automatic.
        const QStringList all{"images/site_01.png", "images/site_02.png", "images/site_03.png"};
        QTest::newRow("page and images") << 0 << 0 << QList<int>{} << (QStringList{"site.html"} + all + QStringList{"images/spacer.gif"});
        QTest::newRow("images only") << 1 << 0 << QList<int>{} << all;
        // The page refers to the spacer: it comes with every page.
        QTest::newRow("page only") << 2 << 0 << QList<int>{} << QStringList{"site.html", "images/spacer.gif"};
        QTest::newRow("user slices") << 1 << 1 << QList<int>{} << QStringList{"images/site_01.png"};
        // A file keeps the number its slice has in the full list: choosing the second and third
        // slice gives 02 and 03, not 01 and 02.
        QTest::newRow("selected") << 1 << 2 << QList<int>{1, 2} << QStringList{"images/site_02.png", "images/site_03.png"};
        // Having nothing to write is not a failure. For this row and the unknown mode the test
        // still expects run to return true, with an empty folder as the result.
        QTest::newRow("nothing selected") << 1 << 2 << QList<int>{} << QStringList{};
        QTest::newRow("unknown mode") << 7 << 0 << QList<int>{} << QStringList{};
    }
    void modesAndChoices()
    {
        QFETCH(int, mode);
        QFETCH(int, slices);
        QFETCH(QList<int>, selected);
        QFETCH(QStringList, files);
        vmctest::TempFolder folder;
        ExportScene s;
        s.setUsers({QRect(0, 0, 100, 50)});
        s.pick(selected);
        QVERIFY(s.run(folder.file("site.png"), 1, mode, slices));
        QCOMPARE(filesIn(folder.path()), files);
    }

    // Two existing images: one question; Yes overwrites both and the page.
    // No (or closing the box) writes nothing.
    void oneOverwriteQuestion_data()
    {
        // The answer is the value the host hands back for the question. 0 is the consent; 1 and 3
        // are different ways of declining and must have the same effect.
        QTest::addColumn<int>("answer");
        QTest::newRow("yes") << 0;
        QTest::newRow("no") << 1;
        QTest::newRow("closed") << 3;
    }
    void oneOverwriteQuestion()
    {
        QFETCH(int, answer);
        vmctest::TempFolder folder;
        // Two of the three images and the page exist beforehand, while site_03.png does not. That
        // separates overwriting from writing anew, and more than one clash is needed to show that
        // the question is not repeated.
        folder.write("images/site_01.png", "old");
        folder.write("images/site_02.png", "old");
        folder.write("site.html", "old");
        ExportScene s;
        s.setUsers({QRect(0, 0, 100, 50)});
        s.pick();
        s.host.answers = {answer};
        // Declining makes the export return false, the same result as a failed one.
        QCOMPARE(s.run(folder.file("site.png"), 1, 0, 0), answer == 0);
        QCOMPARE(s.host.messages.size(), 1);
        QCOMPARE(s.host.messages.first().at(1), QString("Target file existed, overwrite?"));
        QCOMPARE(s.host.messages.first().at(2), QString("YESNO"));
        // The second image is looked at because the question could have been raised by the first:
        // its bytes show that one answer holds for the later files too.
        const bool kept = vmctest::readBytes(folder.file("images/site_02.png")) == "old";
        QCOMPARE(kept, answer != 0);
        QCOMPARE(vmctest::readBytes(folder.file("site.html")) == "old", answer != 0);
        // site_03.png clashes with nothing, yet it must be missing after a refusal: the question
        // has to be settled before the first file is written.
        QCOMPARE(QFile::exists(folder.file("images/site_03.png")), answer == 0);
    }

    // "Images Only" never asks about the page; "HTML Only" only about the page.
    void questionsFollowTheMode()
    {
        vmctest::TempFolder folder;
        folder.write("site.html", "old");
        ExportScene s;
        // With no user slices the whole page is one automatic slice, so an image run writes
        // site_01.png alone.
        s.pick();
        QVERIFY(s.run(folder.file("site.png"), 1, 1, 0));
        QVERIFY(s.host.messages.isEmpty());
        QCOMPARE(vmctest::readBytes(folder.file("site.html")), QByteArray("old"));
        folder.write("images/site_01.png", "old");
        QVERIFY(s.run(folder.file("site.png"), 1, 2, 0));
        // The messages are not cleared between the runs, so this 1 counts both: none from the
        // images run and one from the page run, although site_01.png exists by then as well.
        QCOMPARE(s.host.messages.size(), 1);
        QCOMPARE(vmctest::readBytes(folder.file("images/site_01.png")), QByteArray("old"));
    }

    // Formats as outside readers see them: PNG-8 indexed, PNG-24 with the
    // sRGB profile, a GIF slice.
    void formatsAndProfile()
    {
        vmctest::TempFolder folder;
        ExportScene s;
        s.pick();
        // The export finds the profile in the host under this exact name, so the key has to match
        // it to the letter.
        s.host.profiles.insert("sRGB IEC61966-2.1", QColorSpace(QColorSpace::SRgb).iccProfile());
        QVERIFY(s.run(folder.file("p8.png"), 0, 1, 0));
        QCOMPARE(QImageReader(folder.file("images/p8_01.png")).read().format(), QImage::Format_Indexed8);
        QVERIFY(s.run(folder.file("srgb.png"), 1, 1, 0, true));
        const QImage srgb = QImageReader(folder.file("images/srgb_01.png")).read();
        QVERIFY(srgb.colorSpace().isValid());
        // Embedding the profile must label the colours and not convert them. The point (150, 80)
        // lies in the yellow quarter, clear of the diagonal, which passes x = 150 at y = 75.
        QCOMPARE(srgb.pixelColor(150, 80).rgb(), s.host.pageImage.pixelColor(150, 80).rgb());
        // No profile installed: the images are still written.
        s.host.profiles.clear();
        QVERIFY(s.run(folder.file("none.png"), 1, 1, 0, true));
        QVERIFY(QFile::exists(folder.file("images/none_01.png")));
        QVERIFY(s.run(folder.file("slice.gif"), 3, 1, 0));
        QImage gif = QImageReader(folder.file("images/slice_01.gif")).read();
        QCOMPARE(gif.size(), QSize(200, 100));

        // The outside tools come last so that the checks made through Qt have already counted when
        // a missing tool ends the test with a skip.
        const QString identify = runTool("identify", {"-verbose", folder.file("images/srgb_01.png")});
        const QString info = runTool("gifsicle", {"--info", folder.file("images/slice_01.gif")});
        if (identify.isEmpty() || info.isEmpty())
            QSKIP("ImageMagick's identify or gifsicle is not installed");
        // Either spelling is accepted, as identify may list the profile as a property or as a
        // profile entry.
        QVERIFY2(identify.contains("Profile-icc") || identify.contains("icc:"), qPrintable(identify));
        QVERIFY2(info.contains("1 image") && info.contains("logical screen 200x100"), qPrintable(info));
    }

    // What cannot be written is told once, listing the files; the rest is written.
    void failuresAreToldInOneMessage()
    {
        vmctest::TempFolder folder;
        ExportScene s;
        s.setUsers({QRect(0, 0, 100, 50)});
        s.pick();
        // A file where the images folder should be: no image and no spacer can be written.
        folder.write("images", "not a folder");
        // The result is false although the page itself gets written: one file that fails is
        // enough. The page lies beside the blocked name and not below it, so it is unaffected.
        QVERIFY(!s.run(folder.file("site.png"), 1, 0, 0));
        QCOMPARE(s.host.qmlMessages.size(), 1);
        const QString text = s.host.qmlMessages.first().at(1);
        QVERIFY2(text.contains("site_01.png") && text.contains("site_03.png") && text.contains("spacer.gif"),
                 qPrintable(text));
        QVERIFY(QFile::exists(folder.file("site.html")));
        // A capital "GIF" goes to the image library, which writes no GIF: told as well.
        vmctest::TempFolder other;
        // Cleared so that the count below belongs to the next run alone.
        s.host.qmlMessages.clear();
        QVERIFY(!s.run(other.file("x.GIF"), 3, 1, 0));
        QCOMPARE(s.host.qmlMessages.size(), 1);
        // Without a page picture no slice can be cut.
        s.host.qmlMessages.clear();
        s.host.pageImage = QImage();
        QVERIFY(!s.run(other.file("y.png"), 1, 1, 0));
        QCOMPARE(s.host.qmlMessages.size(), 1);
    }

    // A slice reaching past the page comes out with its outside part empty.
    void sliceBeyondThePage()
    {
        // The slice covers x 150 to 249 and y 50 to 149 of a 200 x 100 page, so just its top-left
        // 50 x 50 pixels lie on the page. Slice point (10, 10) is page point (160, 60), while (90,
        // 90) would be (240, 140), outside. The image keeps the full 100 x 100 and is not trimmed
        // to the page.
        vmctest::TempFolder folder;
        ExportScene s;
        SliceList list;
        list << userItem(QRect(150, 50, 100, 100));
        // This list goes straight to setExportSlices without passing through allSlices(), so the
        // index is given by hand.
        list[0].index = 0;
        s.obj->setExportSlices(list);
        QVERIFY(s.run(folder.file("far.png"), 1, 1, 0));
        const QImage image(folder.file("images/far_01.png"));
        QCOMPARE(image.size(), QSize(100, 100));
        QCOMPARE(image.pixelColor(10, 10).rgb(), s.host.pageImage.pixelColor(160, 60).rgb());
        QCOMPARE(qRed(image.pixel(90, 90)), 0);
    }

    void pageText_data()
    {
        QTest::addColumn<QList<QRect>>("users");
        QTest::addColumn<int>("choice");
        QTest::addColumn<QString>("golden");
        QTest::newRow("2 x 2 grid") << QList<QRect>{QRect(0, 0, 100, 50), QRect(100, 0, 100, 50),
                                                    QRect(0, 50, 100, 50), QRect(100, 50, 100, 50)}
                                    << 0 << QString::fromLatin1(kGridPage);
        // The slice at (50, 25) of 100 x 50 yields five in order: above, left, the slice itself,
        // right, below. It is therefore third and its file is site_03.png. The neighbours at left
        // and right run down to the bottom, 75 high, which is why their cells span two rows;
        // choice 1 turns the four automatic ones into spacers.
        QTest::newRow("automatic slices") << QList<QRect>{QRect(50, 25, 100, 50)} << 1
                                          << QString::fromLatin1(kAutomaticPage);
    }
    void pageText()
    {
        QFETCH(QList<QRect>, users);
        QFETCH(int, choice);
        QFETCH(QString, golden);
        vmctest::TempFolder folder;
        ExportScene s;
        s.setUsers(users);
        s.pick();
        // Page mode writes no slice image, yet the text must still name the files an export with
        // images would have produced.
        QVERIFY(s.run(folder.file("site.png"), 1, 2, choice));
        // Split into lines so that a mismatch is reported by the index of the first differing line
        // and not as two whole pages.
        QCOMPARE(vmctest::readText(folder.file("site.html")).split('\n'), golden.split('\n'));
    }

    // Nothing to export: the head and the tail only.
    void emptyListWritesHeadAndTail()
    {
        vmctest::TempFolder folder;
        ExportScene s;
        // An empty list is handed over as it is: the export must not fall back on the automatic
        // page slice, and it still succeeds.
        s.obj->setExportSlices({});
        QVERIFY(s.run(folder.file("site.png"), 1, 2, 0));
        const QString page = vmctest::readText(folder.file("site.html"));
        QVERIFY(!page.contains("<tr>"));
        QVERIFY(page.endsWith("cellspacing=\"0\">\n</table>\n</body>\n</html>\n"));
    }

    // A file name is text of the page, never markup.
    void namesAreEscapedInThePage()
    {
        vmctest::TempFolder folder;
        ExportScene s;
        s.pick();
        // Escaping belongs to the markup and not to the disk: the src attribute carries entities
        // while the files keep the raw characters. Windows does not allow these characters in file
        // names, so the test needs a file system that does.
        QVERIFY(s.run(folder.file("a&b\"<x>.png"), 1, 0, 0));
        const QString page = vmctest::readText(folder.file("a&b\"<x>.html"));
        QVERIFY2(page.contains("src=\"images/a&amp;b&quot;&lt;x&gt;_01.png\""), qPrintable(page));
        QVERIFY(QFile::exists(folder.file("images/a&b\"<x>_01.png")));
    }

    // The page as a browser draws it equals the page picture: chromium's shot
    // of a 2 x 2 grid of PNG-24 slices, compared pixel by pixel.
    void browserShowsThePage()
    {
        const QString chromium = QStandardPaths::findExecutable("chromium");
        if (chromium.isEmpty())
            QSKIP("chromium is not installed: the page is not shot in a browser");
        if (QStandardPaths::findExecutable("compare").isEmpty())
            QSKIP("ImageMagick's compare is not installed");
        vmctest::TempFolder folder;
        const int W = 320, H = 200;
        ExportScene s(W, H);
        s.setUsers({QRect(0, 0, 160, 100), QRect(160, 0, 160, 100), QRect(0, 100, 160, 100),
                    QRect(160, 100, 160, 100)});
        s.pick();
        QVERIFY(s.run(folder.file("site.png"), 1, 0, 0));
        const QString shot = folder.file("shot.png");
        int code = -1;
        // The window is one pixel larger each way, 321 x 201, to hold the spacer column and row of
        // the table. A scale factor of 1 makes one page pixel one pixel of the shot, hidden
        // scrollbars keep the edges free, and the profile in the temporary folder keeps the user's
        // own settings out.
        const QString log = runTool("chromium", {"--headless", "--no-sandbox", "--hide-scrollbars", "--disable-gpu",
                                                 "--force-device-scale-factor=1",
                                                 QString("--window-size=%1,%2").arg(W + 1).arg(H + 1),
                                                 "--user-data-dir=" + folder.file("profile"),
                                                 "--screenshot=" + shot,
                                                 QUrl::fromLocalFile(folder.file("site.html")).toString()},
                                    &code);
        // The shot is the proof that the browser worked; the log is shown if there is none.
        QVERIFY2(QFile::exists(shot), qPrintable(log));
        const QImage taken(shot);
        QVERIFY(taken.width() >= W && taken.height() >= H);
        const QString expected = folder.file("expected.png");
        const QString cut = folder.file("cut.png");
        // RGB32 has no alpha, so the expected picture is saved as opaque as the page appears in
        // the shot.
        QVERIFY(s.host.pageImage.convertToFormat(QImage::Format_RGB32).save(expected));
        // Cuts the spacer column and row away again, since compare needs two pictures of the same
        // 320 x 200 size.
        QVERIFY(taken.copy(0, 0, W, H).save(cut));
        // The AE metric counts differing pixels, the fuzz lets nearly equal colours pass as equal,
        // and "null:" discards the difference picture.
        const QString differ = runTool("compare", {"-metric", "AE", "-fuzz", "2%", expected, cut, "null:"});
        bool ok = false;
        // The count may be followed by a second figure in brackets, so just the first field is
        // converted. An error text gives ok = false, which keeps a failed compare from passing as
        // 0 differing pixels. The limit below is half a percent: 320 x 200 / 200 = 320 pixels.
        const double pixels = differ.trimmed().section(' ', 0, 0).toDouble(&ok);
        QVERIFY2(ok, qPrintable(differ));
        // A small tolerance: a few pixels of the browser's edge.
        QVERIFY2(pixels <= W * H / 200.0, qPrintable(differ));
    }
};

VMC_TEST_CLASS(TestSliceExport)
#include "tst_sliceexport.moc"

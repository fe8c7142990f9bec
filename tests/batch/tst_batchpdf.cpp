// Pictures into one PDF and PDF pages into numbered PNGs, read back by
// poppler's pdfinfo / pdfimages and ImageMagick's identify.

#include "TestFixtures.h"
#include "TestMain.h"

#include "BatchFixture.h"
#include "FakeBatchJobSteps.h"

#include "batch/BatchPdf.h"

#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QtTest>

using namespace batchtest;

namespace pdftest {

// A PDF of pages of the given sizes in points, written by ghostscript.
QString makePdf(const QString &path, const QList<QSize> &pages)
{
    // Builds a small PostScript program in which every page sets its own /PageSize before drawing,
    // so one file can hold pages of different sizes.
    QByteArray ps("%!PS\n");
    for (const QSize &page : pages) {
        ps += QStringLiteral("<< /PageSize [%1 %2] >> setpagedevice\n").arg(page.width()).arg(page.height()).toLatin1();
        // PostScript counts from the lower left corner, so this blue triangle stays within the
        // lowest 60 points and the leftmost 60 points of the page. The top right corner is left
        // bare, and resolution() reads its paper colour there.
        ps += "0 0 1 setrgbcolor 10 10 moveto 60 40 lineto 20 60 lineto closepath fill showpage\n";
    }
    // QFile does not create missing folders, so opening the .ps file below would fail in a fresh
    // test folder without this.
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path + QStringLiteral(".ps"));
    if (!file.open(QIODevice::WriteOnly) || file.write(ps) != ps.size())
        return QString();
    // Closing flushes the buffered bytes, which has to happen before ps2pdf opens the same file by
    // name.
    file.close();
    toolOutput(QStringLiteral("ps2pdf"), {path + QStringLiteral(".ps"), path});
    QFile::remove(path + QStringLiteral(".ps"));
    // A failed conversion shows up as a null string. Some tests look for it with
    // steps.list.contains(QString()), so a missing tool result is not mistaken for a fault in the
    // batch code.
    return QFileInfo::exists(path) ? path : QString();
}

// "Pages" and every page's "W x H" in points as pdfinfo reads them; empty
// when it cannot read the file.
struct PdfInfo
{
    // Stays at -1 when the file is missing or pdfinfo prints no page count; badPdfs() compares
    // with that value to show that no PDF was written.
    int pages = -1;
    QList<QSizeF> sizes;
};

PdfInfo pdfInfo(const QString &path)
{
    PdfInfo info;
    if (!QFileInfo::exists(path))
        return info;
    // With a page range pdfinfo prints one "Page N size:" line per page instead of a single "Page
    // size:" line. The range ends at page 9, so sizes holds at most nine entries while pages still
    // gives the full count.
    const QString text =
        toolOutput(QStringLiteral("pdfinfo"), {QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("9"), path});
    const QRegularExpression pages(QStringLiteral("^Pages:\\s+(\\d+)"), QRegularExpression::MultilineOption);
    const QRegularExpressionMatch m = pages.match(text);
    if (m.hasMatch())
        info.pages = m.captured(1).toInt();
    // The page number is required by the pattern. A line such as "Page    2 size: 300 x 200 pts"
    // gives the captures 300 and 200, and any text after "pts", such as a paper name, is ignored.
    const QRegularExpression size(QStringLiteral("^Page\\s+\\d+ size:\\s+([\\d.]+) x ([\\d.]+) pts"),
                                  QRegularExpression::MultilineOption);
    for (auto it = size.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch s = it.next();
        info.sizes << QSizeF(s.captured(1).toDouble(), s.captured(2).toDouble());
    }
    return info;
}

// Compares sizes in points with some room for rounding in the PDF and in pdfinfo's output: 595 and
// 595.28 count as equal, 595 and 596 do not.
bool near(const QSizeF &a, const QSizeF &b)
{
    return qAbs(a.width() - b.width()) < 0.6 && qAbs(a.height() - b.height()) < 0.6;
}

// pdfimages -list: per image "page width height x-ppi".
QStringList pdfImages(const QString &path)
{
    QStringList rows;
    const QStringList lines = toolOutput(QStringLiteral("pdfimages"), {QStringLiteral("-list"), path}).split('\n');
    for (const QString &line : lines) {
        const QStringList f = line.simplified().split(' ');
        // An empty line splits into one empty string, so the size test must come first to keep
        // at(0).at(0) off an empty string. The heading has enough columns but starts with a
        // letter, and the dashed rule is a single field, so both are dropped as well.
        if (f.size() < 14 || !f.at(0).at(0).isDigit())
            continue;
        // Columns 0, 3, 4 and 12 are page, width, height and x-ppi. A 1200x800 picture on page 1
        // at 72 ppi becomes "1 1200x800 72".
        rows << QStringLiteral("%1 %2x%3 %4").arg(f.at(0), f.at(3), f.at(4), f.at(12));
    }
    return rows;
}

// ImageMagick opens the file itself, so size and format are checked without relying on Qt's own
// reader. In the format string %m is the file format and %w and %h are the pixel size.
QString identifyText(const QString &format, const QString &path)
{
    return toolOutput(QStringLiteral("identify"), {QStringLiteral("-format"), format, path});
}

bool havePdfTools()
{
    return haveTool(QStringLiteral("pdfinfo")) && haveTool(QStringLiteral("pdfimages"))
           && haveTool(QStringLiteral("ps2pdf")) && haveTool(QStringLiteral("identify"))
           && haveTool(QStringLiteral("qpdf"));
}

// Builds the command map for pictures or PDFs into one PDF. The entries of more are inserted last
// and replace a default with the same key, which lets a test change or extend the command in the
// call.
QVariantMap genPdf(const QString &folder, const QString &type, const QVariantMap &more = {})
{
    QVariantMap command{{"cmdType", "BatchGenPDF"}, {"filename", "album"}, {"destDir", folder}, {"type", type}};
    for (auto it = more.begin(); it != more.end(); ++it)
        command.insert(it.key(), it.value());
    return command;
}

// The default of 72 dpi gives one pixel per point, so a 200x300 point page is expected as a
// 200x300 picture. The serial number is text because its length sets the zero padding. The name's
// key is "fileName" here but "filename" in genPdf(), and map keys are case sensitive.
QVariantMap pdf2Png(const QString &folder, int resolution = 72, const QString &serial = QStringLiteral("001"))
{
    return {{"cmdType", "BatchPdf2Png"}, {"fileName", "doc"}, {"connector", "_"}, {"serialNum", serial},
            {"destDir", folder}, {"resolution", resolution}};
}

} // namespace pdftest

using namespace pdftest;

class TestBatchPdf : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // A skip inside initTestCase() makes Qt Test skip the whole class, including tests such as
        // placement() that call none of these tools.
        if (!havePdfTools())
            QSKIP("pdfinfo, pdfimages, ps2pdf, identify and qpdf are needed");
    }

    // A name that already ends in .pdf, here in capitals, stays as typed. Any other ending counts
    // as part of the name and gets .pdf appended rather than being replaced.
    void outputPath_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("path");
        QTest::newRow("extension added") << "album" << "/out/album.pdf";
        QTest::newRow("extension in capitals kept") << "Album.PDF" << "/out/Album.PDF";
        QTest::newRow("other extension kept, .pdf added") << "album.v2" << "/out/album.v2.pdf";
    }
    void outputPath()
    {
        QFETCH(QString, name);
        QFETCH(QString, path);
        QCOMPARE(BatchPdf::outputPath(QStringLiteral("/out"), name), path);
    }

    void placement_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QSize>("image");
        QTest::addColumn<QSize>("area");
        QTest::addColumn<QRect>("target");
        const QSize portrait(2000, 3000);
        // The 10x10 picture takes the whole area although the proportions differ: this type does
        // no fitting or centring of its own.
        QTest::newRow("original fills") << "Original" << QSize(10, 10) << portrait << QRect(0, 0, 2000, 3000);
        // The picture fits, so it is not enlarged and the free space is halved: (2000 - 600) / 2 =
        // 700 and (3000 - 400) / 2 = 1300.
        QTest::newRow("centre keeps a smaller picture's pixels")
            << "A4Center" << QSize(600, 400) << portrait << QRect(700, 1300, 600, 400);
        // A width of 4000 has to shrink by half to fit 2000, which gives 2000x1000. The height
        // left over is split evenly: (3000 - 1000) / 2 = 1000.
        QTest::newRow("centre fits a larger picture")
            << "A4Center" << QSize(4000, 2000) << portrait << QRect(0, 1000, 2000, 1000);
        // Unlike the centre type, a smaller picture is enlarged here. 600x400 grows to the width
        // of 2000, the height becomes 1333.3 and is taken as 1333, and the top is (3000 - 1333) /
        // 2 = 833.5, taken as 833.
        QTest::newRow("stretch: landscape on portrait spans the width")
            << "A4Stretch" << QSize(600, 400) << portrait << QRect(0, 833, 2000, 1333);
        // The height is the limit here: 300 grows tenfold to 3000, the width becomes 1000, and
        // (2000 - 1000) / 2 = 500 remains on either side.
        QTest::newRow("stretch: tall picture spans the height")
            << "A4Stretch" << QSize(100, 300) << portrait << QRect(500, 0, 1000, 3000);
        QTest::newRow("custom fits like stretch")
            << "Custom" << QSize(600, 400) << portrait << QRect(0, 833, 2000, 1333);
    }
    void placement()
    {
        QFETCH(QString, type);
        QFETCH(QSize, image);
        QFETCH(QSize, area);
        QFETCH(QRect, target);
        QCOMPARE(BatchPdf::placement(type, image, area), target);
    }

    // Page sizes by page type, read back by pdfinfo; the embedded pictures by pdfimages.
    void pageTypes_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QVariantMap>("more");
        QTest::addColumn<QSize>("picture");
        QTest::addColumn<QSizeF>("page");
        // An empty ppi means that the row leaves the picture's resolution unchecked.
        QTest::addColumn<QString>("ppi");
        // One pixel becomes one point, so the page is 1200x800 points and the picture sits on it
        // at 72 ppi.
        QTest::newRow("original 1200x800") << "Original" << QVariantMap{} << QSize(1200, 800) << QSizeF(1200, 800)
                                           << "72";
        // A4 is 210x297 mm, and 210 / 25.4 * 72 = 595.28 points. At 300 dpi the page is about
        // 2480x3508 pixels, so a 600x400 picture fits without scaling and keeps exactly 300 ppi.
        QTest::newRow("A4 portrait, centred at 300 dpi")
            << "A4Center" << QVariantMap{{"hv_type", 1}} << QSize(600, 400) << QSizeF(595.28, 841.89) << "300";
        // hv_type 0 swaps the A4 sides compared with the row above, which uses 1 for portrait.
        QTest::newRow("A4 landscape") << "A4Stretch" << QVariantMap{{"hv_type", 0}} << QSize(600, 400)
                                      << QSizeF(841.89, 595.28) << "";
        // Unit 2 is millimetres: 100 / 25.4 * 72 = 283.46 and 150 / 25.4 * 72 = 425.2 points.
        QTest::newRow("custom 100x150 mm")
            << "Custom" << QVariantMap{{"unit", 2}, {"width", 100}, {"height", 150}} << QSize(300, 200)
            << QSizeF(283.46, 425.2) << "";
        QTest::newRow("custom 100x150 points")
            << "Custom" << QVariantMap{{"unit", 0}, {"width", 100}, {"height", 150}} << QSize(300, 200)
            << QSizeF(100, 150) << "";
        // Unit 1 is inches at 72 points each: 4 * 72 = 288 and 6 * 72 = 432.
        QTest::newRow("custom 4x6 inches") << "Custom" << QVariantMap{{"unit", 1}, {"width", 4}, {"height", 6}}
                                           << QSize(300, 200) << QSizeF(288, 432) << "";
    }
    void pageTypes()
    {
        QFETCH(QString, type);
        QFETCH(QVariantMap, more);
        QFETCH(QSize, picture);
        QFETCH(QSizeF, page);
        QFETCH(QString, ppi);
        vmctest::TempFolder folder;
        FakeBatchJobSteps steps;
        steps.list << writePicture(folder.file("src/a.png"), picture.width(), picture.height())
                   << writePicture(folder.file("src/b.png"), picture.width(), picture.height(), Qt::blue);
        runBatchGenPdf(steps, genPdf(folder.file("out"), type, more));
        QCOMPARE(steps.done, QStringList{"PDF file success:"});
        const PdfInfo info = pdfInfo(folder.file("out/album.pdf"));
        QCOMPARE(info.pages, 2);
        QCOMPARE(info.sizes.size(), 2);
        for (const QSizeF &size : info.sizes)
            QVERIFY2(near(size, page), qPrintable(QStringLiteral("%1 x %2").arg(size.width()).arg(size.height())));
        const QStringList images = pdfImages(folder.file("out/album.pdf"));
        // QCOMPARE leaves the test function on a mismatch, so the at(0) and at(1) calls below are
        // not reached with fewer than two rows.
        QCOMPARE(images.size(), 2);
        const QString pixels = QStringLiteral("%1x%2").arg(picture.width()).arg(picture.height());
        // The row begins with the page number and the pixel size. This shows that the first
        // picture is on page 1 and was embedded with its own pixel count, whatever size it is
        // drawn at.
        QVERIFY2(images.at(0).startsWith(QStringLiteral("1 ") + pixels), qPrintable(images.join('|')));
        QVERIFY2(images.at(1).startsWith(QStringLiteral("2 ") + pixels), qPrintable(images.join('|')));
        // The space in front is part of the comparison, so that an expected 72 does not also match
        // a value such as 172.
        if (!ppi.isEmpty())
            QVERIFY2(images.at(0).endsWith(QLatin1Char(' ') + ppi), qPrintable(images.join('|')));
        // A report pairs the sources done with their total. For two pictures it has to start at 0
        // of 2 and end at 2 of 2.
        QCOMPARE(steps.reports.first(), qMakePair(0.0f, 2));
        QCOMPARE(steps.reports.last(), qMakePair(2.0f, 2));
    }

    // "Original" pages follow their pictures, in list order; pictures that
    // cannot be read are listed and leave no page (blank or other).
    void orderAndUnreadable()
    {
        vmctest::TempFolder folder;
        FakeBatchJobSteps steps;
        // Unreadable files stand before and between the good ones, so the two good pictures have
        // to move up to pages 1 and 2 without leaving gaps.
        steps.list << folder.write("src/broken.png", "not a picture")
                   << writePicture(folder.file("src/a.png"), 300, 200)
                   << folder.file("src/missing.jpg")
                   << writePicture(folder.file("src/b.png"), 100, 400);
        runBatchGenPdf(steps, genPdf(folder.file("out"), "Original"));
        QCOMPARE(steps.failedNames, (QStringList{"broken.png", "missing.jpg"}));
        // A run with unreadable sources reports their names and sends no success message, even
        // though a PDF was written.
        QVERIFY(steps.done.isEmpty());
        const PdfInfo info = pdfInfo(folder.file("out/album.pdf"));
        QCOMPARE(info.pages, 2);
        // value() returns an invalid size when there are too few entries, so a short list fails
        // the comparison instead of stopping the program as at() could.
        QVERIFY(near(info.sizes.value(0), QSizeF(300, 200)));
        QVERIFY(near(info.sizes.value(1), QSizeF(100, 400)));
        // Sources that could not be read count towards progress too: 4 of 4, with two pages drawn.
        QCOMPARE(steps.reports.last(), qMakePair(4.0f, 4));
    }

    // When no source yields a page, the names are listed and no file is created, not even a PDF
    // without pages.
    void nothingReadableWritesNothing()
    {
        vmctest::TempFolder folder;
        FakeBatchJobSteps steps;
        steps.list << folder.write("src/broken.jpg", "xx") << folder.write("src/empty.png", "");
        runBatchGenPdf(steps, genPdf(folder.file("out"), "A4Center"));
        QCOMPARE(steps.failedNames, (QStringList{"broken.jpg", "empty.png"}));
        QVERIFY(steps.done.isEmpty());
        // Hidden files are included so that a temporary file left under a dot name would be
        // noticed. A folder that was never created also gives an empty list and passes.
        QVERIFY(QDir(folder.file("out")).entryList(QDir::Files | QDir::Hidden).isEmpty());
    }

    // PDF sources: one page per page; the first drawn page sets the size for
    // every type, and "Original" follows each page.
    void pdfSources_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QList<QSizeF>>("sizes");
        QTest::newRow("original") << "Original" << QList<QSizeF>{{595, 842}, {400, 300}, {200, 500}};
        QTest::newRow("A4 takes the first page's size")
            << "A4Stretch" << QList<QSizeF>{{595, 842}, {595, 842}, {595, 842}};
    }
    void pdfSources()
    {
        QFETCH(QString, type);
        QFETCH(QList<QSizeF>, sizes);
        vmctest::TempFolder folder;
        FakeBatchJobSteps steps;
        // The damaged file lies between two good ones. Two pages of one.pdf and one page of
        // two.pdf make the three expected pages, in that order.
        steps.list << makePdf(folder.file("src/one.pdf"), {{595, 842}, {400, 300}})
                   << folder.write("src/damaged.pdf", "%PDF-1.4\nnot really\n")
                   << makePdf(folder.file("src/two.pdf"), {{200, 500}});
        // Stops here if ps2pdf produced nothing, before the batch code is run on an empty path.
        QVERIFY(!steps.list.contains(QString()));
        runBatchGenPdf(steps, genPdf(folder.file("out"), type, {{"hv_type", 1}}));
        QCOMPARE(steps.failedNames, QStringList{"damaged.pdf"});
        const PdfInfo info = pdfInfo(folder.file("out/album.pdf"));
        QCOMPARE(info.pages, 3);
        for (int i = 0; i < 3; ++i)
            QVERIFY2(near(info.sizes.value(i), sizes.at(i)), qPrintable(QString::number(i)));
    }

    // A stop leaves no file, and an older one as it was.
    void stopLeavesNoFile_data()
    {
        QTest::addColumn<bool>("pdfSources");
        QTest::newRow("pictures") << false;
        QTest::newRow("PDF pages") << true;
    }
    void stopLeavesNoFile()
    {
        QFETCH(bool, pdfSources);
        vmctest::TempFolder folder;
        FakeBatchJobSteps steps;
        for (int i = 0; i < 3; ++i) {
            const QString name = QStringLiteral("src/p%1.").arg(i);
            // The PDFs have two pages each while a picture gives one, so the same stop is tried on
            // both kinds of source.
            steps.list << (pdfSources ? makePdf(folder.file(name + "pdf"), {{300, 300}, {300, 300}})
                                      : writePicture(folder.file(name + "png"), 50, 50));
        }
        const QString old = folder.write("out/album.pdf", "older");
        // Answers false as soon as the number of reports handed in reaches 2, which stops the run
        // before its three sources are finished.
        steps.keepGoing = [](int reports) { return reports < 2; };
        runBatchGenPdf(steps, genPdf(folder.file("out"), "Original"));
        QCOMPARE(steps.aborted, 1);
        // A stopped run still has to end with exactly one closing message, neither none nor a
        // second one after the abort.
        QCOMPARE(steps.closingMessages(), 1);
        QCOMPARE(vmctest::readBytes(old), QByteArray("older"));
        // The older album.pdf has to be the only entry; a half-written file beside it, hidden or
        // not, would fail the comparison.
        QCOMPARE(QDir(folder.file("out")).entryList(QDir::Files | QDir::Hidden), QStringList{"album.pdf"});
    }

    // The manager's side: the question, the answers, a file that cannot be written.
    void overwriteQuestion_data()
    {
        // The answer is the index of the reply to the question: 0 is yes, 1 is no and 2 is the box
        // being closed. The column taken is what run() returns, that is, whether the command was
        // accepted.
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("taken");
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<bool>("oldKept");
        QTest::newRow("yes writes over") << 0 << true << QStringList{"album.pdf"} << false;
        // A no does not cancel the job: the new file goes to a free numbered name. The list is
        // sorted by name, and "(" comes before ".", so album(1).pdf is first.
        QTest::newRow("no keeps both") << 1 << true << QStringList{"album(1).pdf", "album.pdf"} << true;
        QTest::newRow("closed starts nothing") << 2 << false << QStringList{"album.pdf"} << true;
    }
    void overwriteQuestion()
    {
        QFETCH(int, answer);
        QFETCH(bool, taken);
        QFETCH(QStringList, files);
        QFETCH(bool, oldKept);
        vmctest::TempFolder folder;
        Fixture f;
        f.host.images << writePicture(folder.file("src/a.png"), 40, 30);
        const QString old = folder.write("out/album.pdf", "older");
        f.host.answers << answer;
        QCOMPARE(f.run(genPdf(folder.file("out"), "Original")), taken);
        // Comparing the whole list also shows that the question was put just once.
        QCOMPARE(f.host.boxes, QStringList{"Target file existed, overwrite?"});
        QCOMPARE(QDir(folder.file("out")).entryList(QDir::Files | QDir::Hidden, QDir::Name), files);
        QCOMPARE(vmctest::readBytes(old) == "older", oldKept);
        if (taken) {
            QCOMPARE(f.messageTexts(), QStringList{"PDF file success:"});
            // The new PDF is looked for under the name that the answer leads to, and its single
            // page shows that a real PDF replaced the five bytes of "older" or was written beside
            // them.
            QCOMPARE(pdfInfo(folder.file(answer == 1 ? "out/album(1).pdf" : "out/album.pdf")).pages, 1);
        }
    }

    // Beside the sources: the first picture's folder, no output folder asked for.
    void besideTheSources()
    {
        vmctest::TempFolder folder;
        Fixture f;
        // The two pictures lie in different folders, so the result shows which one decides: the
        // PDF is expected in src, the folder of the first.
        f.host.images << writePicture(folder.file("src/a.png"), 40, 30)
                      << writePicture(folder.file("other/b.png"), 30, 40);
        // The output folder is left empty on purpose; isSourceDir makes the manager take the
        // folder from the sources without a message box.
        QVariantMap command = genPdf(QString(), "Original");
        command["isSourceDir"] = true;
        command["filename"] = "Album.PDF";
        QVERIFY(f.run(command));
        QVERIFY(f.host.boxes.isEmpty());
        const PdfInfo info = pdfInfo(folder.file("src/Album.PDF"));
        QCOMPARE(info.pages, 2);
        QVERIFY(near(info.sizes.value(1), QSizeF(30, 40)));
    }

    void refusedOutputs_data()
    {
        QTest::addColumn<QString>("filename");
        QTest::addColumn<QString>("box");
        QTest::newRow("no name") << "" << "Not set target filename yet!";
        // The name carries folders that do not exist under out. They are not created for the user;
        // the command is refused with a box instead.
        QTest::newRow("folder that is not there") << "no/such/album" << "Open file failed:";
    }
    void refusedOutputs()
    {
        QFETCH(QString, filename);
        QFETCH(QString, box);
        vmctest::TempFolder folder;
        Fixture f;
        f.host.images << writePicture(folder.file("src/a.png"), 4, 4);
        QVariantMap command = genPdf(folder.file("out"), "Original");
        command["filename"] = filename;
        QVERIFY(!f.run(command));
        QCOMPARE(f.host.boxes.size(), 1);
        QVERIFY2(f.host.boxes.first().startsWith(box), qPrintable(f.host.boxes.first()));
        // A refused command still ends with progress at 1 of 1 although no source was handled.
        QCOMPARE(f.lastProgress(), qMakePair(1.0f, 1));
        // No job may remain marked as running after the refusal.
        QVERIFY(!f.batch->isJobRunning());
        QVERIFY(QDir(folder.file("out")).entryList(QDir::Files | QDir::Hidden).isEmpty());
    }

    // ---- PDF to pictures ----

    void pageName_data()
    {
        QTest::addColumn<QString>("serial");
        QTest::addColumn<int>("offset");
        QTest::addColumn<QString>("name");
        QTest::newRow("001") << "001" << 0 << "/o/doc_001.png";
        // The offset is added to the serial number: 1 + 11 = 12, with a width of one digit.
        QTest::newRow("1, twelfth") << "1" << 11 << "/o/doc_12.png";
        // The width is the length of the typed serial, so "09" keeps two digits: 9 + 1 gives 10,
        // not 010.
        QTest::newRow("09 pads to two") << "09" << 1 << "/o/doc_10.png";
        // The width is a minimum: 9 + 991 = 1000 is written in full although the serial has one
        // digit.
        QTest::newRow("longer is not cut") << "9" << 991 << "/o/doc_1000.png";
    }
    void pageName()
    {
        QFETCH(QString, serial);
        QFETCH(int, offset);
        QFETCH(QString, name);
        // toLongLong() reads base 10 by default, so the leading zero in "09" does not turn it into
        // an octal number. The length is passed separately because the number itself has lost its
        // zeros.
        QCOMPARE(BatchPdf::pageName(QStringLiteral("/o"), QStringLiteral("doc"), QStringLiteral("_"),
                                    serial.toLongLong() + offset, serial.size()),
                 name);
    }

    // The numbers run on across the PDFs; one that does not open takes none
    // and is listed.
    void numbering()
    {
        vmctest::TempFolder folder;
        FakeBatchJobSteps steps;
        // Three pages, a file that does not open, then two pages: the numbers must run from 001 to
        // 005 without a gap for the damaged file.
        steps.list << makePdf(folder.file("src/a.pdf"), {{200, 300}, {200, 300}, {200, 300}})
                   << folder.write("src/damaged.pdf", "%PDF-1.7\n1 0 obj\n<<")
                   << makePdf(folder.file("src/b.pdf"), {{300, 200}, {300, 200}});
        QVERIFY(!steps.list.contains(QString()));
        runBatchPdf2Png(steps, pdf2Png(folder.file("out")));
        QCOMPARE(steps.failedNames, QStringList{"damaged.pdf"});
        QCOMPARE(QDir(folder.file("out")).entryList(QDir::Files, QDir::Name),
                 (QStringList{"doc_001.png", "doc_002.png", "doc_003.png", "doc_004.png", "doc_005.png"}));
        // The two PDFs have opposite shapes, so the sizes tell which source a number came from:
        // 004 is the first page of b.pdf and 003 the last of a.pdf.
        QCOMPARE(identifyText("%m %wx%h", folder.file("out/doc_004.png")), QStringLiteral("PNG 300x200"));
        QCOMPARE(identifyText("%wx%h", folder.file("out/doc_003.png")), QStringLiteral("200x300"));
        // Progress counts source files, not pages: the total is 3 for five pictures, and the
        // damaged file is included.
        QCOMPARE(steps.reports.first(), qMakePair(0.0f, 3));
        QCOMPARE(steps.reports.last(), qMakePair(3.0f, 3));
    }

    void resolution_data()
    {
        QTest::addColumn<int>("resolution");
        QTest::addColumn<QString>("size");
        QTest::addColumn<int>("dotsPerMetre");
        // The pixels are points * dpi / 72, so 595 * 2 = 1190 and 842 * 2 = 1684. PNG stores dots
        // per metre: 144 / 0.0254 = 5669.3, kept as 5669.
        QTest::newRow("144 dpi") << 144 << "1190x1684" << 5669;
        // 72 / 0.0254 = 2834.6 is expected as 2834, so the fraction is cut off and not rounded.
        QTest::newRow("72 dpi") << 72 << "595x842" << 2834;
    }
    void resolution()
    {
        QFETCH(int, resolution);
        QFETCH(QString, size);
        QFETCH(int, dotsPerMetre);
        vmctest::TempFolder folder;
        FakeBatchJobSteps steps;
        steps.list << makePdf(folder.file("src/a4.pdf"), {{595, 842}});
        runBatchPdf2Png(steps, pdf2Png(folder.file("out"), resolution));
        QCOMPARE(steps.done, QStringList{"PdfToPng success:"});
        const QString page = folder.file("out/doc_001.png");
        QCOMPARE(identifyText("%wx%h", page), size);
        const QImage image(page);
        // The page's paper is white, not clear.
        QVERIFY(!image.hasAlphaChannel());
        // The top right pixel lies outside the triangle that makePdf() draws, so it shows the bare
        // paper.
        QCOMPARE(image.pixelColor(image.width() - 1, 0), QColor(Qt::white));
        QCOMPARE(image.dotsPerMeterX(), dotsPerMetre);
        QCOMPARE(image.dotsPerMeterY(), dotsPerMetre);
    }

    void refusedResolution_data()
    {
        QTest::addColumn<int>("resolution");
        QTest::addColumn<QString>("message");
        // The two rows lie one step outside the accepted range of 72 to 300, and each end has its
        // own message.
        QTest::newRow("71") << 71 << "Resolution cannot be less than 72";
        QTest::newRow("301") << 301 << "Resolution cannot be greater than 300";
    }
    void refusedResolution()
    {
        QFETCH(int, resolution);
        QFETCH(QString, message);
        vmctest::TempFolder folder;
        {
            // The job is run directly first, without the manager, to show that it checks the
            // resolution itself and closes with a single message.
            FakeBatchJobSteps steps;
            steps.list << makePdf(folder.file("src/a.pdf"), {{100, 100}});
            runBatchPdf2Png(steps, pdf2Png(folder.file("out"), resolution));
            QCOMPARE(steps.messages, QStringList{message});
            QCOMPARE(steps.closingMessages(), 1);
        }
        // The manager refuses it before anything starts.
        Fixture f;
        // Uses the PDF made in the block above, which is still in the same temporary folder.
        f.host.images << folder.file("src/a.pdf");
        QVERIFY(!f.run(pdf2Png(folder.file("out"), resolution)));
        QCOMPARE(f.messageTexts(), QStringList{message});
        QVERIFY(f.host.boxes.isEmpty());
        QVERIFY(QDir(folder.file("out")).entryList(QDir::Files).isEmpty());
    }

    // Encrypted, damaged and over-claiming PDFs: listed, never a crash, and
    // the pages that are there are written.
    void badPdfs_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QStringList>("written");
        QTest::newRow("encrypted") << "encrypted" << QStringList{};
        QTest::newRow("cut short") << "cut" << QStringList{};
        QTest::newRow("claims a million pages") << "claims" << QStringList{"doc_001.png"};
    }
    void badPdfs()
    {
        QFETCH(QString, kind);
        QFETCH(QStringList, written);
        vmctest::TempFolder folder;
        const QString good = makePdf(folder.file("src/good.pdf"), {{100, 100}});
        QString bad = folder.file("src/bad.pdf");
        QByteArray bytes = vmctest::readBytes(good);
        if (kind == QLatin1String("encrypted")) {
            // The first password is needed to open the file and the second is the owner's; 256 is
            // the key length in bits. The batch command carries no password, so the file cannot be
            // opened.
            toolOutput(QStringLiteral("qpdf"), {QStringLiteral("--encrypt"), QStringLiteral("user"), QStringLiteral("owner"),
                                          QStringLiteral("256"), QStringLiteral("--"), good, bad});
            QVERIFY(QFileInfo::exists(bad));
        } else if (kind == QLatin1String("cut")) {
            // A PDF keeps its cross-reference table and trailer at the end, so the first third of
            // the file lacks them.
            folder.write("src/bad.pdf", bytes.left(bytes.size() / 3));
        } else {
            // An uncompressed copy whose page tree claims 10^6 pages.
            toolOutput(QStringLiteral("qpdf"), {QStringLiteral("--qdf"), QStringLiteral("--object-streams=disable"), good,
                                          folder.file("src/plain.pdf")});
            bytes = vmctest::readBytes(folder.file("src/plain.pdf"));
            // Without this match the replacement would change nothing, and the test would run on
            // an intact PDF.
            QVERIFY(bytes.contains("/Count 1"));
            // The one real page stays in the file while the page tree now promises a million. The
            // longer text also moves the bytes behind it, so cross-reference offsets past this
            // point no longer fit.
            bytes.replace("/Count 1", "/Count 1000000");
            folder.write("src/bad.pdf", bytes);
        }
        FakeBatchJobSteps steps;
        steps.list << bad;
        runBatchPdf2Png(steps, pdf2Png(folder.file("out")));
        QCOMPARE(steps.closingMessages(), 1);
        QVERIFY(!steps.failedNames.isEmpty());
        // Pages that are claimed but absent must not fill the list with a million names, so the
        // number of entries is bounded.
        QVERIFY(steps.failedNames.size() <= 11);
        QCOMPARE(QDir(folder.file("out")).entryList(QDir::Files, QDir::Name), written);

        // Into one PDF: the same file is listed, and what it holds is drawn.
        FakeBatchJobSteps gen;
        gen.list << bad;
        runBatchGenPdf(gen, genPdf(folder.file("pdf"), "Original"));
        // Here the file is named once however many pages are missing, while the run into pictures
        // above may list more than one entry.
        QCOMPARE(gen.failedNames, QStringList{"bad.pdf"});
        // The encrypted and the cut file give no page, so no PDF is written and pdfInfo() returns
        // -1. The over-claiming file gives its one real page.
        QCOMPARE(pdfInfo(folder.file("pdf/album.pdf")).pages, written.isEmpty() ? -1 : 1);
    }

    void stop()
    {
        vmctest::TempFolder folder;
        FakeBatchJobSteps steps;
        for (int i = 0; i < 3; ++i)
            steps.list << makePdf(folder.file(QStringLiteral("src/p%1.pdf").arg(i)), {{100, 100}});
        steps.keepGoing = [](int reports) { return reports < 2; };
        runBatchPdf2Png(steps, pdf2Png(folder.file("out")));
        QCOMPARE(steps.aborted, 1);
        QCOMPARE(steps.closingMessages(), 1);
        // Even a stopped run ends with the progress at its full total, 3 of 3.
        QCOMPARE(steps.reports.last(), qMakePair(3.0f, 3));
        // The stop has to take effect before the third PDF is drawn.
        QVERIFY(!QFileInfo::exists(folder.file("out/doc_003.png")));
    }

    // The manager asks once for the real page names and deletes nothing
    // before the job; a source that is not a PDF refuses before any question.
    void pageQuestion_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("taken");
        QTest::addColumn<QStringList>("files");
        QTest::newRow("yes writes over")
            << 0 << true << QStringList{"doc_001.png", "doc_002.png", "doc_003.png", "doc_004.png"};
        // Four pages are written and one old file is kept, which makes five. Just the name that
        // clashes gets "(1)"; the page of b.pdf still becomes doc_004.png.
        QTest::newRow("no keeps both")
            << 1 << true
            << QStringList{"doc_001.png", "doc_002.png", "doc_003(1).png", "doc_003.png", "doc_004.png"};
        QTest::newRow("closed deletes nothing") << 2 << false << QStringList{"doc_003.png"};
    }
    void pageQuestion()
    {
        QFETCH(int, answer);
        QFETCH(bool, taken);
        QFETCH(QStringList, files);
        vmctest::TempFolder folder;
        Fixture f;
        // Three pages: the third page's name exists, which one name per PDF would miss.
        f.host.images << makePdf(folder.file("src/a.pdf"), {{100, 100}, {100, 100}, {100, 100}})
                      << makePdf(folder.file("src/b.pdf"), {{100, 100}});
        const QString old = folder.write("out/doc_003.png", "older");
        f.host.answers << answer;
        QCOMPARE(f.run(pdf2Png(folder.file("out"))), taken);
        // Four page names are checked, yet a single question is asked for the whole command.
        QCOMPARE(f.host.boxes, QStringList{"Target file existed, overwrite?"});
        QCOMPARE(QDir(folder.file("out")).entryList(QDir::Files, QDir::Name), files);
        // The old content has to survive both "no" and closing the box; answer 0 alone replaces
        // it.
        QCOMPARE(vmctest::readBytes(old) == "older", answer != 0);
        if (taken)
            QCOMPARE(f.messageTexts(), QStringList{"PdfToPng success:"});
    }

    void notAPdfRefused()
    {
        vmctest::TempFolder folder;
        Fixture f;
        // The file that is not a PDF comes second, so the manager has to look through the whole
        // list before it accepts the command.
        f.host.images << makePdf(folder.file("src/a.pdf"), {{100, 100}}) << writePicture(folder.file("src/b.png"), 4, 4);
        // This name would be taken by the first page and would normally bring up the overwrite
        // question. The empty list of boxes below therefore shows that the kind of source is
        // checked first.
        const QString old = folder.write("out/doc_001.png", "older");
        QVERIFY(!f.run(pdf2Png(folder.file("out"))));
        QCOMPARE(f.messageTexts(), QStringList{"PdfToPng failed:"});
        QVERIFY(f.host.boxes.isEmpty());
        QCOMPARE(vmctest::readBytes(old), QByteArray("older"));
        QCOMPARE(f.lastProgress(), qMakePair(1.0f, 1));
    }
};

VMC_TEST_CLASS(TestBatchPdf)
#include "tst_batchpdf.moc"

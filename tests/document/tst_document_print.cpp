// Printing through QPrinter into PDF files, which poppler's pdfinfo and
// pdftoppm read back: page counts, paper sizes, and where the picture landed.

#include "TestMain.h"
#include "FakeDocumentHost.h"
#include "TestFixtures.h"

#include "document/PrintController.h"
#include "document/PrintHost.h"

#include <framework/IDocument.h>
#include <framework/IFramework.h>
#include <framework/IKvPage.h>
#include <framework/KVRootObject.h>
#include <framework/ObjectTypes.h>

#include <QImage>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QtTest>

#include <functional>
#include <memory>

namespace {

// The window's part in printing, with the system print dialog answered by
// the test: it prints to a PDF file, as the dialog's file entry does.
class FakePrintHost : public IPrintHost
{
public:
    // Stays null until makeDocument sets it, and the "no document open" row relies on that. The
    // framework owns the document; cleanup closes it there.
    IDocument *document = nullptr;
    QString pdfPath;
    bool accept = true;
    // Plays the user's changes in the dialog. It works on the same printer object that the job
    // then uses, so a range or a number of copies set here reaches the print.
    std::function<void(QPrinter &)> dialogChoice;
    int dialogRuns = 0;
    QStringList messages;
    QStringList pages;
    // The printable area's offset on the paper and its size, as the dialog saw them.
    QRect paintRect;

    IDocument *printDocument() override { return document; }
    bool runSystemPrintDialog(QPrinter &printer) override
    {
        // Counted before the answer, so a cancelled dialog counts as shown.
        ++dialogRuns;
        if (!accept)
            return false;
        // A file name ending in .pdf makes QPrinter write a PDF, so the tests need no real
        // printer.
        printer.setOutputFileName(pdfPath);
        if (dialogChoice)
            dialogChoice(printer);
        // Read after the dialog's changes, since a different paper or orientation would move and
        // resize the printable area.
        paintRect = printer.pageRect(QPrinter::DevicePixel).toRect();
        return true;
    }
    void showPrintMessage(const QString &text) override { messages << text; }
    void showPrintPage(const QString &pageData) override { pages << pageData; }
};

// No pages and an empty size mean that pdfinfo failed or ran out of time, so the page count check
// in the tests fails on it.
struct PdfInfo {
    int pages = 0;
    QSizeF points;
};

PdfInfo pdfInfo(const QString &path)
{
    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {path});
    PdfInfo result;
    if (!info.waitForFinished(30000) || info.exitCode() != 0)
        return result;
    const QString out = QString::fromUtf8(info.readAllStandardOutput());
    const QRegularExpressionMatch pages = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(out);
    // The size is in points, 72 to the inch: A4 upright reads about 595.28 x 841.89.
    const QRegularExpressionMatch size =
        QRegularExpression(QStringLiteral("Page size:\\s+([\\d.]+) x ([\\d.]+) pts")).match(out);
    result.pages = pages.captured(1).toInt();
    result.points = QSizeF(size.captured(1).toDouble(), size.captured(2).toDouble());
    return result;
}

// One page of the PDF as pdftoppm draws it at dpi.
QImage pdfPage(const QString &path, int page, int dpi)
{
    const QString prefix = path + QStringLiteral("-page");
    QProcess ppm;
    // First and last page are the same, and -singlefile keeps the page number out of the file
    // name, so the result is exactly the prefix plus .png. A later call for the same PDF
    // overwrites it.
    ppm.start(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-f"),
                                          QString::number(page), QStringLiteral("-l"), QString::number(page),
                                          QStringLiteral("-singlefile"), QStringLiteral("-png"), path, prefix});
    if (!ppm.waitForFinished(30000) || ppm.exitCode() != 0)
        return QImage();
    return QImage(prefix + QStringLiteral(".png"));
}

// The bounding box of the pixels that are clearly not white.
QRect inkBox(const QImage &image)
{
    // Starts as a null rectangle. Uniting that with the first dark pixel gives just the pixel, so
    // no special case is needed, and a blank sheet returns the null rectangle.
    QRect box;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // White adds up to 765 and black to 0. The limit of 600 passes over faint grey at
            // blurred edges but takes in a pure colour such as red, which adds up to 255.
            if (c.red() + c.green() + c.blue() < 600)
                box |= QRect(x, y, 1, 1);
        }
    }
    return box;
}

// Compares the four edges one by one, so a shift and a wrong size are both caught. At 30 dpi a
// slack of 2 is 20 pixels of the 300 dpi print.
bool near(const QRect &a, const QRect &b, int slack)
{
    return qAbs(a.left() - b.left()) <= slack && qAbs(a.top() - b.top()) <= slack
           && qAbs(a.right() - b.right()) <= slack && qAbs(a.bottom() - b.bottom()) <= slack;
}

QString describe(const QRect &r)
{
    return QStringLiteral("(%1,%2 %3x%4)").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// Indexed by page number from 0. The colours lie far apart, so one pixel of a printed sheet tells
// which page it came from.
const QColor kPageColours[] = {Qt::red, Qt::green, Qt::blue, Qt::black, Qt::magenta};

} // namespace

// Sends real jobs through the controller to a PDF and measures the result with outside tools. The
// placement arithmetic is pinned by numbers first; the tests on paper then use the same function
// to work out where the ink should be.
class TestDocumentPrint : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Checked before the framework starts. A skip in initTestCase skips all the tests of the
        // class, since most of them could not read back what they printed.
        if (QStandardPaths::findExecutable(QStringLiteral("pdfinfo")).isEmpty()
            || QStandardPaths::findExecutable(QStringLiteral("pdftoppm")).isEmpty())
            QSKIP("poppler-utils (pdfinfo, pdftoppm) are not installed");
        m_framework = m_frameworkFixture.start();
    }

    void cleanupTestCase() { m_frameworkFixture.stop(); }

    void init()
    {
        m_folder = std::make_unique<vmctest::TempFolder>();
        m_host = std::make_unique<FakePrintHost>();
        // Each test and data row prints into a new folder, so the PDF is there only if that very
        // run wrote it.
        m_host->pdfPath = m_folder->file(QStringLiteral("out.pdf"));
        m_controller = std::make_unique<CPrintController>(*m_host);
    }

    void cleanup()
    {
        // The controller goes before the host it refers to. The document is closed while the host
        // still knows it, and the folder goes last because the host's PDF lies in it.
        m_controller.reset();
        if (m_host->document)
            m_framework->closeDocument(m_host->document);
        m_host.reset();
        m_folder.reset();
    }

    // Placement on the paper, from the sizing modes and alignments.
    void placement_data()
    {
        QTest::addColumn<QSize>("page");
        QTest::addColumn<QSize>("picture");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<int>("align");
        QTest::addColumn<double>("dpiScale");
        QTest::addColumn<QRectF>("target");
        QTest::addColumn<QRectF>("source");
        // A4 at 300 dpi. The tests on real paper use the same pixel size.
        const QSize a4(2480, 3508);
        // The scale is 2480 / 3000, which makes the height 826.67, cut to 826. The rest of the
        // paper is halved for the top: (3508 - 826) / 2 = 1341.
        QTest::newRow("autoFit of a wide picture fits the width")
            << a4 << QSize(3000, 1000) << "autoFit" << 4 << 1.0 << QRectF(0, 1341, 2480, 826)
            << QRectF(0, 0, 3000, 1000);
        // The scale is 3508 / 4000 = 0.877, so the width is 877. The left edge is (2480 - 877) / 2
        // = 801.5, cut to 801.
        QTest::newRow("autoFit of a tall picture fits the height")
            << a4 << QSize(1000, 4000) << "autoFit" << 4 << 1.0 << QRectF(801, 0, 877, 3508)
            << QRectF(0, 0, 1000, 4000);
        // Filling the width takes a scale of 2.48, and at that the paper shows 3508 / 2.48 = 1414
        // rows of the picture. They are taken from the middle: (3000 - 1414) / 2 = 793.
        QTest::newRow("widthFit of a tall picture shows its middle")
            << a4 << QSize(1000, 3000) << "widthFit" << 4 << 1.0 << QRectF(0, 0, 2480, 3508)
            << QRectF(0, 793, 1000, 1414);
        // The same with the sides exchanged: the scale is 3.508, 2480 / 3.508 gives 706 columns,
        // and (3000 - 706) / 2 = 1147 is the first of them.
        QTest::newRow("heightFit of a wide picture shows its middle")
            << a4 << QSize(3000, 1000) << "heightFit" << 4 << 1.0 << QRectF(0, 0, 2480, 3508)
            << QRectF(1147, 0, 706, 1000);
        // Alignments run from 0 to 8, row by row over a grid of three by three: 0 is the top left,
        // 4 the centre and 8 the bottom right.
        QTest::newRow("trueSize larger than the paper, top left")
            << a4 << QSize(3000, 4000) << "trueSize" << 0 << 1.0 << QRectF(0, 0, 2480, 3508)
            << QRectF(0, 0, 2480, 3508);
        // A picture larger than the paper is cut, and the alignment picks the part that stays:
        // 3000 - 2480 = 520 and 4000 - 3508 = 492 are left out on the left and at the top.
        QTest::newRow("trueSize larger than the paper, bottom right")
            << a4 << QSize(3000, 4000) << "trueSize" << 8 << 1.0 << QRectF(0, 0, 2480, 3508)
            << QRectF(520, 492, 2480, 3508);
        QTest::newRow("trueSize small, top middle")
            << a4 << QSize(600, 300) << "trueSize" << 1 << 1.0 << QRectF(940, 0, 600, 300) << QRectF(0, 0, 600, 300);
        // Right edge: 2480 - 600 = 1880. Middle height: (3508 - 300) / 2 = 1604.
        QTest::newRow("trueSize small, middle right")
            << a4 << QSize(600, 300) << "trueSize" << 5 << 1.0 << QRectF(1880, 1604, 600, 300)
            << QRectF(0, 0, 600, 300);
        QTest::newRow("trueSize small, bottom left")
            << a4 << QSize(600, 300) << "trueSize" << 6 << 1.0 << QRectF(0, 3208, 600, 300) << QRectF(0, 0, 600, 300);
        QTest::newRow("freeScale places as trueSize")
            << a4 << QSize(600, 300) << "freeScale" << 7 << 1.0 << QRectF(940, 3208, 600, 300)
            << QRectF(0, 0, 600, 300);
        QTest::newRow("fillPage stretches a square picture")
            << a4 << QSize(500, 500) << "fillPage" << 4 << 1.0 << QRectF(0, 0, 2480, 3508) << QRectF(0, 0, 500, 500);
        QTest::newRow("an unknown mode stretches too")
            << a4 << QSize(500, 500) << "sideways" << 0 << 1.0 << QRectF(0, 0, 2480, 3508) << QRectF(0, 0, 500, 500);
        QTest::newRow("an alignment out of range is the top left")
            << a4 << QSize(600, 300) << "trueSize" << 9 << 1.0 << QRectF(0, 0, 600, 300) << QRectF(0, 0, 600, 300);
        // The target keeps its 600 x 300 printer pixels, but at a scale of 2 they are filled from
        // 300 x 150 pixels of the picture.
        QTest::newRow("a printer at twice the resolution halves the source")
            << a4 << QSize(600, 300) << "trueSize" << 0 << 2.0 << QRectF(0, 0, 600, 300) << QRectF(0, 0, 300, 150);
        // One side of zero is enough: both rectangles stay empty although the height is 300, so no
        // scale is worked out from a zero width.
        QTest::newRow("an empty picture is never placed")
            << a4 << QSize(0, 300) << "autoFit" << 4 << 1.0 << QRectF() << QRectF();
    }

    void placement()
    {
        QFETCH(QSize, page);
        QFETCH(QSize, picture);
        QFETCH(QString, mode);
        QFETCH(int, align);
        QFETCH(double, dpiScale);
        QFETCH(QRectF, target);
        QFETCH(QRectF, source);
        QRectF placedTarget;
        QRectF placedSource;
        QSize shown = picture;
        CPrintController::computePrintRects(placedTarget, placedSource, page, dpiScale, shown, picture, mode, align);
        QCOMPARE(placedTarget, target);
        QCOMPARE(placedSource, source);
    }

    // A finished picture lands on the real paper where the placement puts it
    // in the printable area the printer reports (the PDF has margins).
    void pictureLandsOnThePaper_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<int>("align");
        QTest::addColumn<QString>("layout");
        QTest::newRow("true size, top left") << "trueSize" << 0 << "y";
        QTest::newRow("true size, centre") << "trueSize" << 4 << "y";
        QTest::newRow("true size, bottom right") << "trueSize" << 8 << "y";
        QTest::newRow("true size, landscape bottom middle") << "trueSize" << 7 << "x";
        QTest::newRow("true size, landscape middle left") << "trueSize" << 3 << "x";
        QTest::newRow("fit, centre") << "autoFit" << 4 << "y";
        QTest::newRow("fit height, landscape top right") << "heightFit" << 2 << "x";
        QTest::newRow("fill the paper") << "fillPage" << 0 << "y";
    }

    void pictureLandsOnThePaper()
    {
        QFETCH(QString, mode);
        QFETCH(int, align);
        QFETCH(QString, layout);
        // 600 x 300 pixels at 300 dpi are 2 x 1 inches, or 60 x 30 pixels in the 30 dpi reading.
        // The picture is black to its edges, so the box of the ink is the box of the picture.
        QImage picture(600, 300, QImage::Format_RGB32);
        picture.fill(Qt::black);
        const QString path = m_folder->file(QStringLiteral("collage.png"));
        QVERIFY(picture.save(path));
        const QVariantMap params{{"docType", "puzzleImg"}, {"filePath", path}, {"positionMode", mode},
                                 {"alignIndex", align},    {"pageLayout", layout}, {"printDpi", 300}};
        QVERIFY(m_controller->doPrint(params, true));
        QVERIFY(m_host->messages.isEmpty());
        const PdfInfo info = pdfInfo(m_host->pdfPath);
        QCOMPARE(info.pages, 1);
        // Layout "x" is landscape, so the two sides of A4 change places.
        const QSizeF a4 = layout == QLatin1String("x") ? QSizeF(841.89, 595.28) : QSizeF(595.28, 841.89);
        QVERIFY2(qAbs(info.points.width() - a4.width()) < 1 && qAbs(info.points.height() - a4.height()) < 1,
                 qPrintable(QStringLiteral("%1 x %2").arg(info.points.width()).arg(info.points.height())));
        // The printable area at 300 dpi lies inside the A4 paper.
        const QSize paper = layout == QLatin1String("x") ? QSize(3508, 2480) : QSize(2480, 3508);
        // Catches a print that kept the wrong orientation: an upright area would be too high for
        // the 2480 pixels of a landscape sheet.
        QVERIFY(QRect(QPoint(0, 0), paper).contains(m_host->paintRect));
        QRectF target;
        QRectF source;
        QSize shown = picture.size();
        // The expected place comes from the function that the placement test has already checked,
        // given the real printable area. What is tested here is the painting, not the arithmetic.
        CPrintController::computePrintRects(target, source, m_host->paintRect.size(), 1.0, shown, picture.size(), mode,
                                            align);
        // At 30 dpi a 300 dpi pixel is a tenth.
        const QRectF onPaper = target.translated(m_host->paintRect.topLeft());
        const QRect expected(qRound(onPaper.x() / 10.0), qRound(onPaper.y() / 10.0), qRound(onPaper.width() / 10.0),
                             qRound(onPaper.height() / 10.0));
        const QRect ink = inkBox(pdfPage(m_host->pdfPath, 1, 30));
        QVERIFY2(near(ink, expected, 2), qPrintable(describe(ink) + QStringLiteral(" instead of ") + describe(expected)));
    }

    // Pages, ranges and copies of a five-page document: which pages print, in what order.
    void documentPages_data()
    {
        QTest::addColumn<int>("range"); // QPrinter::PrintRange
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<int>("copies");
        QTest::addColumn<QList<int>>("printed");
        QTest::newRow("all pages") << int(QPrinter::AllPages) << 0 << 0 << 1 << QList<int>{0, 1, 2, 3, 4};
        // The dialog counts pages from 1 and the document from 0, so pages 2 to 3 are the indexes
        // 1 and 2.
        QTest::newRow("pages 2 to 3") << int(QPrinter::PageRange) << 2 << 3 << 1 << QList<int>{1, 2};
        // Copies come out as whole sets: 1, 2 and then 1, 2 again, not every page three times in a
        // row.
        QTest::newRow("pages 2 to 3, three copies")
            << int(QPrinter::PageRange) << 2 << 3 << 3 << QList<int>{1, 2, 1, 2, 1, 2};
        // The end is cut back to the fifth and last page, which leaves the indexes 3 and 4.
        QTest::newRow("a range past the end") << int(QPrinter::PageRange) << 4 << 9 << 1 << QList<int>{3, 4};
        QTest::newRow("the current page") << int(QPrinter::CurrentPage) << 0 << 0 << 2 << QList<int>{2, 2};
    }

    void documentPages()
    {
        QFETCH(int, range);
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(int, copies);
        QFETCH(QList<int>, printed);
        makeDocument(5);
        // Index 2 is what the "current page" row expects on both of its sheets.
        m_host->document->setCurrentPageIndex(2, false);
        // Runs inside doPrint, while the dialog is open, so these settings must win over those the
        // controller made before it.
        m_host->dialogChoice = [=](QPrinter &printer) {
            printer.setPrintRange(QPrinter::PrintRange(range));
            if (range == QPrinter::PageRange)
                printer.setFromTo(from, to);
            printer.setCopyCount(copies);
        };
        // The page is stretched over the whole printable area, so the middle of each sheet is sure
        // to show the page's colour.
        const QVariantMap params{{"docType", "normalImg"}, {"positionMode", "fillPage"}, {"sizeid", int(QPageSize::A5)}};
        QVERIFY(m_controller->doPrint(params, true));
        const PdfInfo info = pdfInfo(m_host->pdfPath);
        QCOMPARE(info.pages, printed.size());
        // A5 upright in points. The pages are wider than high, but without a pageLayout the paper
        // stays upright.
        QVERIFY2(qAbs(info.points.width() - 419.53) < 1 && qAbs(info.points.height() - 595.28) < 1,
                 qPrintable(QStringLiteral("%1 x %2").arg(info.points.width()).arg(info.points.height())));
        for (int i = 0; i < printed.size(); ++i) {
            // A coarse 10 dpi is enough, as just one pixel in the middle is read.
            const QImage sheet = pdfPage(m_host->pdfPath, i + 1, 10);
            QVERIFY(!sheet.isNull());
            const QColor middle = sheet.pixelColor(sheet.width() / 2, sheet.height() / 2);
            const QColor wanted = kPageColours[printed.at(i)];
            // The slack of 40 in each channel allows for small colour changes on the way through
            // the PDF. The page colours differ by 255 in at least one channel, so they cannot be
            // mixed up.
            QVERIFY2(qAbs(middle.red() - wanted.red()) < 40 && qAbs(middle.green() - wanted.green()) < 40
                         && qAbs(middle.blue() - wanted.blue()) < 40,
                     qPrintable(QStringLiteral("sheet %1 is %2").arg(i + 1).arg(middle.name())));
        }
    }

    // "freeScale" scales each page before it is placed as it is.
    void freeScaleScalesThePage()
    {
        makeDocument(1);
        const QVariantMap params{{"docType", "normalImg"}, {"positionMode", "freeScale"}, {"freeScale", 2.5},
                                 {"alignIndex", 0}};
        QVERIFY(m_controller->doPrint(params, true));
        // The first page is red, which inkBox counts as ink.
        const QRect ink = inkBox(pdfPage(m_host->pdfPath, 1, 30));
        // 400 x 200 at 2.5 is 1000 x 500 pixels of 300 dpi: 100 x 50 at 30 dpi.
        const QRect expected(qRound(m_host->paintRect.x() / 10.0), qRound(m_host->paintRect.y() / 10.0), 100, 50);
        QVERIFY2(near(ink, expected, 2), qPrintable(describe(ink) + QStringLiteral(" instead of ") + describe(expected)));
    }

    // What prints nothing answers so, and what it cannot do is said on screen.
    void refusals_data()
    {
        QTest::addColumn<QVariantMap>("params");
        QTest::addColumn<bool>("accept");
        QTest::addColumn<int>("dialogCopies"); // 0: left as set
        QTest::addColumn<bool>("result");
        QTest::addColumn<bool>("written");
        QTest::addColumn<bool>("told");
        QTest::addColumn<int>("dialogRuns");
        // Names with @ stand for files that do not exist yet: the data function runs before init
        // has made the folder. refusals() puts the real paths in.
        const QVariantMap picture{{"docType", "puzzleImg"}, {"filePath", "@picture"}};
        QVariantMap noCopies = picture;
        noCopies.insert("printNumber", 0);
        QVariantMap unreadable = picture;
        unreadable.insert("filePath", "@broken");
        QVariantMap missing = picture;
        missing.insert("filePath", "/nonexistent/collage.png");
        QVariantMap gonePrinter = picture;
        gonePrinter.insert("printerName", "A printer that was unplugged");
        // A cancel answers false without a message, since the user already knows about it.
        QTest::newRow("the dialog cancelled") << picture << false << 0 << false << false << false << 1;
        // The number of copies is checked before the dialog, so it does not open at all. When the
        // copies drop to zero inside the dialog, the same refusal comes after one run.
        QTest::newRow("no copies asked for") << noCopies << true << 0 << false << false << true << 0;
        QTest::newRow("no copies left in the dialog") << picture << true << -1 << false << false << true << 1;
        QTest::newRow("a picture that is no picture") << unreadable << true << 0 << false << false << true << 0;
        QTest::newRow("a picture that is gone") << missing << true << 0 << false << false << true << 0;
        // An unknown printer name does not stop the job: the dialog still opens, and the print
        // goes where it says.
        QTest::newRow("a printer that vanished") << gonePrinter << true << 0 << true << true << false << 1;
        // With nothing to paint the answer is still true, there is no message and no PDF is
        // written. The row without a document behaves the same way.
        QTest::newRow("another kind of document") << QVariantMap{{"docType", "movie"}} << true << 0 << true << false
                                                   << false << 1;
        QTest::newRow("no document open") << QVariantMap{{"docType", "normalImg"}} << true << 0 << true << false
                                           << false << 1;
    }

    void refusals()
    {
        QFETCH(QVariantMap, params);
        QFETCH(bool, accept);
        QFETCH(int, dialogCopies);
        QFETCH(bool, result);
        QFETCH(bool, written);
        QFETCH(bool, told);
        QFETCH(int, dialogRuns);
        QImage picture(60, 30, QImage::Format_RGB32);
        picture.fill(Qt::black);
        const QString good = m_folder->file(QStringLiteral("picture.png"));
        QVERIFY(picture.save(good));
        // The name and the first four bytes are those of a PNG, so the file is found and looks
        // right, and decoding it is what fails. The length of 15 covers the whole text without its
        // closing zero.
        const QString broken = m_folder->write(QStringLiteral("broken.png"), QByteArray("\x89PNG not really", 15));
        if (params.value("filePath") == QLatin1String("@picture"))
            params.insert("filePath", good);
        else if (params.value("filePath") == QLatin1String("@broken"))
            params.insert("filePath", broken);
        m_host->accept = accept;
        // A negative value marks the rows where the dialog sets the copies to 0, because 0 in the
        // table already means untouched.
        if (dialogCopies < 0)
            m_host->dialogChoice = [](QPrinter &printer) { printer.setCopyCount(0); };
        QCOMPARE(m_controller->doPrint(params, true), result);
        QCOMPARE(m_host->dialogRuns, dialogRuns);
        // The PDF's presence is the measure of whether anything was printed, apart from what
        // doPrint answers.
        QCOMPARE(QFileInfo::exists(m_host->pdfPath), written);
        QCOMPARE(!m_host->messages.isEmpty(), told);
    }

    // The collage's own entry prints a picture it holds, copies on new sheets.
    void printImageMakesCopies()
    {
        QImage picture(300, 300, QImage::Format_RGB32);
        picture.fill(Qt::black);
        QVERIFY(m_controller->printImage(picture, {{"printNumber", 3}, {"positionMode", "trueSize"}}, true));
        QCOMPARE(pdfInfo(m_host->pdfPath).pages, 3);
        QVERIFY(!m_controller->printImage(QImage(), {}, true));
        // A null picture is refused with a message. It is the first one, so the job of three
        // copies before it went through without any.
        QCOMPARE(m_host->messages.size(), 1);
    }

    // The print page opens for the current document; the printer list has the
    // promised shape (empty where the system offers no printer).
    void printPageAndPrinterList()
    {
        m_controller->doMenuprintFile();
        QCOMPARE(m_host->pages, QStringList{"docType=normalImg"});
        // On a system without printers the loop body does not run, and the test passes on the
        // print page alone.
        for (const QVariant &entry : CPrintController::getPrinterList(300)) {
            const QVariantMap printer = entry.toMap();
            QVERIFY(printer.contains("printerName"));
            QVERIFY(printer.contains("isDefault"));
            const QVariantList sizes = printer.value("supportedPageSizes").toList();
            // Remembers whether a size other than A4 has come up. A4, known by the id 0, may then
            // no longer follow; a printer without A4 passes.
            bool seenOther = false;
            for (const QVariant &size : sizes) {
                const bool a4 = size.toMap().value("id").toInt() == 0;
                QVERIFY2(!(a4 && seenOther), "A4 leads the list");
                seenOther = seenOther || !a4;
                QVERIFY(size.toMap().value("size").toSize().isValid());
            }
        }
    }

private:
    // A document of 400 x 200 pages, each filled with its own colour.
    void makeDocument(int pages)
    {
        IDocument *document = m_framework->newDocument(0, QString());
        m_framework->setCurrentDocument(document);
        document->setLoading(0);
        document->setSize(QSizeF(400, 200));
        // A new document may already have pages, so new ones are made only up to the number
        // wanted.
        while (document->getPageCount() < pages)
            document->createPage(0);
        for (int i = 0; i < pages; ++i) {
            IKvPage *page = document->getPage(i);
            // Page, picture and document share the size 400 x 200, so the colour covers the page
            // and no white rim upsets the measured ink box.
            page->setRect(QRectF(0, 0, 400, 200));
            QImage image(400, 200, QImage::Format_ARGB32);
            image.fill(kPageColours[i % 5]);
            CKVRootObject *obj = m_framework->createImageObject(OT_IMAGE, image, -1, true, page);
            page->addObject(obj, QPointF(0, 0), false, false);
        }
        // From here on cleanup finds the document through the host and closes it.
        m_host->document = document;
    }

    // Started once for the whole class and stopped after the last test, since each test's cleanup
    // still needs the framework to close its document.
    PictureFramework m_frameworkFixture;
    IFramework *m_framework = nullptr;
    std::unique_ptr<vmctest::TempFolder> m_folder;
    std::unique_ptr<FakePrintHost> m_host;
    std::unique_ptr<CPrintController> m_controller;
};

// The test class has Q_OBJECT in a .cpp, so its generated .moc has to be included below.
VMC_TEST_CLASS(TestDocumentPrint)
#include "tst_document_print.moc"

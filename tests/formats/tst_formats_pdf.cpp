/*
 * Checks how page boxes are read from PDF files, how the controller lists and selects pages, and
 * how it renders a page cut to a box. Two shared files come from Ghostscript and qpdf and a third
 * is written by hand; some tests add small files of their own. Expected values come from poppler's
 * pdfinfo and pdftoppm or from sizes worked out by hand. A test that needs a controller makes a
 * fresh one and calls buildOpenPdfViewModel first, then changes the selection or the parameters,
 * and then reads rows, signals or images.
 */
#include "TestMain.h"

#include "formats/OpenPdfController.h"
#include "formats/PdfPageBoxes.h"
#include "ui/ObjectListModel.h"

#include "FormatTools.h"
#include "TestFixtures.h"

#include <QImage>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QtTest>

#include <cmath>

namespace {

// Three pages drawn in four coloured quarters, so a cut taken from the wrong
// corner shows: page 1 with all five boxes set, page 2 smaller without boxes,
// page 3 with a trim box only.
const char kBoxesPostScript[] = R"(%!PS
/quads { /h exch def /w exch def
  1 0 0 setrgbcolor 0 0 w 2 div h 2 div rectfill
  0 0 1 setrgbcolor 0 h 2 div w 2 div h 2 div rectfill
  0 0.6 0 setrgbcolor w 2 div 0 w 2 div h 2 div rectfill
  1 0.8 0 setrgbcolor w 2 div h 2 div w 4 div h 4 div rectfill } def
<< /PageSize [612 792] >> setpagedevice
[ /CropBox [20 20 592 772] /PAGE pdfmark
[ {ThisPage} << /BleedBox [30 30 582 762] /TrimBox [50 60 562 732] /ArtBox [100 100 500 700] >> /PUT pdfmark
612 792 quads showpage
<< /PageSize [400 300] >> setpagedevice
400 300 quads showpage
<< /PageSize [612 792] >> setpagedevice
[ {ThisPage} << /TrimBox [72 72 540 720] >> /PUT pdfmark
612 792 quads showpage
)";

// /Length counts the content alone; the newline before endstream comes after the counted bytes.
// The 23 characters drawn by onePagePdf give "/Length 23".
QByteArray stream(const QByteArray &content)
{
    return "<< /Length " + QByteArray::number(content.size()) + " >>\nstream\n" + content + "\nendstream";
}

// The page tree written by hand: the second page's object comes first in the
// file, the first page inherits its MediaBox from the tree and carries an
// annotation whose text names a box.
QByteArray treePdf()
{
    // References count the entries of this list from 1, so inserting or moving an entry breaks
    // them. /Kids names 5 before 3: page 1 is the fifth entry, 300 x 200 from the tree, and page 2
    // is the third, 200 x 100. A reader that goes by file order swaps the two, and one that
    // searches the raw text for MediaBox can pick up the annotation's 0 0 1 1.
    return writePdf({
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [5 0 R 3 0 R] /Count 2 /MediaBox [0 0 300 200] >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 100] /CropBox [10 10 190 90] /Contents 4 0 R >>",
        stream("1 0 0 rg 0 0 100 50 re f"),
        "<< /Type /Page /Parent 2 0 R /TrimBox [20 20 280 180] /Annots [6 0 R] /Contents 4 0 R >>",
        "<< /Type /Annot /Subtype /Text /Rect [10 10 30 30] /Contents (MediaBox [0 0 1 1] CropBox [5 5 6 6]) >>",
    });
}

// mediaBox goes into the page object as it stands, so the caller supplies the brackets too, as in
// [0 0 200 100]. The blue square at the origin marks the bottom-left corner, which
// targetSizeAndDepth probes.
QByteArray onePagePdf(const QByteArray &mediaBox)
{
    return writePdf({
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox " + mediaBox + " /Contents 4 0 R >>",
        stream("0 0 1 rg 0 0 50 50 re f"),
    });
}

// pdfinfo -box: page number to box name to rectangle.
QMap<int, QMap<QString, QRectF>> pdfinfoBoxes(const QString &path, int pages)
{
    // Stays empty when pdfinfo fails or prints no box lines. The tool's exit state is not looked
    // at here; the caller compares the number of pages found instead.
    QMap<int, QMap<QString, QRectF>> boxes;
    // Given a page range with -f and -l, pdfinfo puts the page number in front of each box line.
    // The expression below needs that number to sort the boxes by page.
    const ToolRun run = runTool(QStringLiteral("pdfinfo"),
                                {QStringLiteral("-box"), QStringLiteral("-f"), QStringLiteral("1"),
                                 QStringLiteral("-l"), QString::number(pages), path});
    // Matches a line such as "Page 1 CropBox: 20.00 20.00 592.00 772.00", with any run of spaces
    // between the parts. Lines for the page's size or rotation have no name ending in Box and are
    // passed over.
    const QRegularExpression line(QStringLiteral(R"(Page\s+(\d+)\s+(\w+Box):\s+([-\d.]+)\s+([-\d.]+)\s+([-\d.]+)\s+([-\d.]+))"));
    for (const QString &text : QString::fromUtf8(run.out).split(QLatin1Char('\n'))) {
        const QRegularExpressionMatch m = line.match(text);
        if (!m.hasMatch())
            continue;
        const QPointF a(m.captured(3).toDouble(), m.captured(4).toDouble());
        const QPointF b(m.captured(5).toDouble(), m.captured(6).toDouble());
        // The tool counts pages from 1, the map from 0. The printed numbers are two corners, so 20
        // 20 592 772 becomes x 20, y 20, width 572, height 752, with y still measured upwards from
        // the bottom as in the file.
        boxes[m.captured(1).toInt() - 1].insert(m.captured(2), QRectF(a, b));
    }
    return boxes;
}

// Compares position and size with a tolerance of 0.01 point, because pdfinfo's figures are rounded
// decimals and an exact comparison of doubles could fail on equal boxes.
bool near(const QRectF &a, const QRectF &b)
{
    return std::fabs(a.x() - b.x()) < 0.01 && std::fabs(a.y() - b.y()) < 0.01
           && std::fabs(a.width() - b.width()) < 0.01 && std::fabs(a.height() - b.height()) < 0.01;
}

} // namespace

// Qt Test runs initTestCase once, then the tests in the order they are declared, calling a
// function once for each row of its _data partner. The shared files are written at the start and
// only read afterwards, so the tests do not depend on each other.
class TestFormatsPdf : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // A failed check leaves initTestCase at once, and Qt Test then runs none of the tests. A
        // missing Ghostscript or qpdf therefore shows up here and not as a series of misleading
        // box errors.
        QVERIFY(m_folder.isValid());
        const QString ps = m_folder.write(QStringLiteral("boxes.ps"), QByteArray(kBoxesPostScript));
        m_boxes = m_folder.file(QStringLiteral("boxes.pdf"));
        // The pdfwrite device turns the pdfmark operators of the PostScript into real page boxes.
        // -dBATCH and -dNOPAUSE keep Ghostscript from waiting for input between pages and at the
        // end.
        const ToolRun gs = runTool(QStringLiteral("gs"), {QStringLiteral("-q"), QStringLiteral("-dSAFER"),
                                                          QStringLiteral("-dBATCH"), QStringLiteral("-dNOPAUSE"),
                                                          QStringLiteral("-sDEVICE=pdfwrite"),
                                                          QStringLiteral("-sOutputFile=") + m_boxes, ps});
        QVERIFY2(gs.ok(), gs.err.constData());
        m_objectStreams = m_folder.file(QStringLiteral("objstreams.pdf"));
        // In this copy the page dictionaries sit inside compressed object streams, so the boxes
        // cannot be found by searching the file's plain bytes. The pages are the same three as in
        // boxes.pdf.
        const ToolRun qpdf = runTool(QStringLiteral("qpdf"), {QStringLiteral("--object-streams=generate"), m_boxes,
                                                              m_objectStreams});
        QVERIFY2(qpdf.ok(), qpdf.err.constData());
        m_tree = m_folder.write(QStringLiteral("tree.pdf"), treePdf());
    }

    // The boxes are those a PDF reader shows, page by page: boxes set with
    // pdfmark, the same file kept in object streams, an inherited MediaBox, an
    // annotation's text and pages stored out of order.
    void boxesEqualPdfinfo_data()
    {
        // Holds a file name inside m_folder, not a path; the test joins the two.
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("pages");
        QTest::newRow("pdfmark boxes") << "boxes.pdf" << 3;
        QTest::newRow("object streams") << "objstreams.pdf" << 3;
        QTest::newRow("inherited, annotated, out of order") << "tree.pdf" << 2;
    }

    void boxesEqualPdfinfo()
    {
        QFETCH(QString, name);
        QFETCH(int, pages);
        const QString path = m_folder.file(name);
        const auto expected = pdfinfoBoxes(path, pages);
        // Also catches a pdfinfo that failed, since its map is then empty. The same check on our
        // own list below must come before the loop, which indexes the list with at().
        QCOMPARE(expected.size(), pages);
        const QList<QVariantMap> ours = PdfPageBoxes::readFile(path);
        QCOMPARE(ours.size(), pages);
        for (int k = 0; k < pages; ++k) {
            // Boxes the file leaves out are compared as well: pdfinfo reports the crop box in
            // place of a missing trim box. Page 2 of tree.pdf has only a crop box of 10 10 190 90,
            // so its TrimBox must read x 10, y 10, 180 x 80.
            for (const QString &box : PdfPageBoxes::boxNames()) {
                const QRectF a = ours.at(k).value(box).toRectF();
                const QRectF b = expected.value(k).value(box);
                QVERIFY2(near(a, b), qPrintable(QStringLiteral("page %1 %2: (%3 %4 %5 %6), pdfinfo (%7 %8 %9 %10)")
                                                    .arg(k + 1).arg(box)
                                                    .arg(a.x()).arg(a.y()).arg(a.width()).arg(a.height())
                                                    .arg(b.x()).arg(b.y()).arg(b.width()).arg(b.height())));
            }
        }
        // The controller keeps the same boxes.
        COpenPdfController pdf;
        pdf.buildOpenPdfViewModel(path);
        // boxesOfPage counts from 0 like readFile, so pages - 1 is the last page. In boxes.pdf
        // that is the page with a trim box only, 468 x 648 points.
        QCOMPARE(pdf.getOpenPdfViewModel()->length(), pages);
        QVERIFY(near(pdf.boxesOfPage(pages - 1).value(QStringLiteral("TrimBox")).toRectF(),
                     expected.value(pages - 1).value(QStringLiteral("TrimBox"))));
    }

    // A letter page lists with its size, a thumbnail within 128 x 128 and the
    // size at 300 dpi; a small page keeps its own size as thumbnail.
    void pageListAndThumbnails_data()
    {
        QTest::addColumn<QByteArray>("mediaBox");
        QTest::addColumn<QSizeF>("size");
        QTest::addColumn<QSize>("thumb");
        // Expected pixels are points times 300 / 72: 612 gives 2550, 792 gives 3300, and 100 gives
        // 416.7, rounded to 417. The letter thumbnail is scaled by 128 / 792, which turns 612 into
        // 98.9, rounded to 99.
        QTest::addColumn<QSize>("pixels");
        QTest::newRow("letter") << QByteArray("[0 0 612 792]") << QSizeF(612, 792) << QSize(99, 128) << QSize(2550, 3300);
        QTest::newRow("tiny") << QByteArray("[0 0 100 100]") << QSizeF(100, 100) << QSize(100, 100) << QSize(417, 417);
    }

    void pageListAndThumbnails()
    {
        QFETCH(QByteArray, mediaBox);
        QFETCH(QSizeF, size);
        QFETCH(QSize, thumb);
        QFETCH(QSize, pixels);
        const QString path = m_folder.write(QStringLiteral("one.pdf"), onePagePdf(mediaBox));
        COpenPdfController pdf;
        // The spy has to exist before the model is built, because building sends the signal.
        QSignalSpy obtained(&pdf, &COpenPdfController::notifPdfBeenObtained);
        pdf.buildOpenPdfViewModel(path);
        QCOMPARE(obtained.count(), 1);
        // No resolution has been set, so the size shows the controller's starting value of 300
        // dpi. The signal carries width and height as two separate arguments.
        QCOMPARE(QSize(obtained.at(0).at(0).toInt(), obtained.at(0).at(1).toInt()), pixels);
        const QVariantMap row = pdf.getOpenPdfViewModel()->get(0);
        QCOMPARE(row.value(QStringLiteral("size")).toSizeF(), size);
        // The image address uses the page index from 0, while numberId counts from 1. sortId is
        // the row's place among the chosen ones, and is 1 because the first page is selected as
        // soon as the list is built.
        QCOMPARE(row.value(QStringLiteral("imageUrl")).toString(), QStringLiteral("image://CodeImg/pdfView?portraitId=0"));
        QCOMPARE(row.value(QStringLiteral("numberId")).toInt(), 1);
        QCOMPARE(row.value(QStringLiteral("sortId")).toInt(), 1);
        QCOMPARE(row.value(QStringLiteral("selected_flag")).toBool(), true);
        QCOMPARE(pdf.getOpenPdfThumb(0).size(), thumb);
        // One past the last page: the answer is a null image, not the last thumbnail.
        QVERIFY(pdf.getOpenPdfThumb(1).isNull());
    }

    // The resolution and box changes always report the largest chosen size; a
    // click that empties the selection reports nothing.
    void sizeFollowsResolutionBoxAndSelection()
    {
        COpenPdfController pdf;
        pdf.buildOpenPdfViewModel(m_boxes);
        // Attached after building, so the signal sent by the build is not recorded. Each takeLast
        // below empties the list again, and the final count of 0 therefore also shows that no
        // earlier step sent more than one signal.
        QSignalSpy obtained(&pdf, &COpenPdfController::notifPdfBeenObtained);
        // At 72 dpi one pixel is one point, so the sizes can be read off the PostScript: 592 - 20
        // = 572 by 772 - 20 = 752.
        pdf.setDpi(72);
        QCOMPARE(obtained.takeLast(), QVariantList({572, 752})); // page 1's crop box
        // Index 4 is the trim box, 562 - 50 = 512 by 732 - 60 = 672. The rows of
        // cutPageEqualsPdftoppm also use 0 for the crop box and 5 for the art box.
        pdf.setBox(4);
        QCOMPARE(obtained.takeLast(), QVariantList({512, 672})); // its trim box
        // The second argument is the page's new state, chosen or not. Page 2 has no trim box and
        // counts with its whole 400 x 300.
        pdf.openPdfClickImage(1, true);
        QCOMPARE(obtained.takeLast(), QVariantList({512, 672})); // page 2's 400 x 300 is smaller
        pdf.openPdfClickImage(0, false);
        QCOMPARE(obtained.takeLast(), QVariantList({400, 300}));
        pdf.openPdfClickImage(1, false);
        QCOMPARE(obtained.count(), 0);
        // Changing the resolution reports even when nothing is chosen, and then the size is 0 x 0,
        // unlike the click above that sends nothing.
        pdf.setDpi(150);
        QCOMPARE(obtained.takeLast(), QVariantList({0, 0}));
    }

    // Select-all stops at the document limit, counting the open documents.
    void selectAllStopsAtTheLimit_data()
    {
        QTest::addColumn<int>("openDocuments");
        QTest::addColumn<int>("selected");
        QTest::addColumn<bool>("message");
        // The rows imply a limit of 20 documents. With 18 open, two of the three pages still fit;
        // with 20 open, none does, and even the page selected by the build is dropped.
        QTest::newRow("none open") << 0 << 3 << false;
        QTest::newRow("18 open") << 18 << 2 << true;
        QTest::newRow("20 open") << 20 << 0 << true;
    }

    void selectAllStopsAtTheLimit()
    {
        QFETCH(int, openDocuments);
        QFETCH(int, selected);
        QFETCH(bool, message);
        COpenPdfController pdf;
        pdf.buildOpenPdfViewModel(m_boxes);
        QSignalSpy obtained(&pdf, &COpenPdfController::notifPdfBeenObtained);
        QSignalSpy shown(&pdf, &COpenPdfController::notifyShowMessage);
        pdf.openPdfSelectOrClearAll(true, openDocuments);
        // Either the message or the new size is sent, never both: when the limit cuts the
        // selection short, the message takes the place of the size signal.
        QCOMPARE(shown.count(), message ? 1 : 0);
        QCOMPARE(obtained.count(), message ? 0 : 1);
        CObjectListModel *rows = pdf.getOpenPdfViewModel();
        for (int i = 0; i < rows->length(); ++i) {
            // Pages are taken from the front of the list. With 18 open, rows 0 and 1 get sortId 1
            // and 2 and row 2 falls back to 0, the value of an unselected row.
            QCOMPARE(rows->get(i, QStringLiteral("selected_flag")).toBool(), i < selected);
            QCOMPARE(rows->get(i, QStringLiteral("sortId")).toInt(), i < selected ? i + 1 : 0);
        }
        pdf.openPdfSelectOrClearAll(false);
        for (int i = 0; i < rows->length(); ++i)
            QVERIFY(!rows->get(i, QStringLiteral("selected_flag")).toBool());
        // Only the chosen rows, in page order, go to the loader.
        pdf.openPdfClickImage(2, true);
        // Clicked in the order 2, 0 so that a list kept in click order would differ from the
        // expected {0, 2}.
        pdf.openPdfClickImage(0, true);
        pdf.setParaForOpen({{QStringLiteral("pdf_dpi"), 96}, {QStringLiteral("pdf_name"), QStringLiteral("x.pdf")}});
        QCOMPARE(pdf.getSelectIndexList(), QList<int>({0, 2}));
        QCOMPARE(pdf.getDpi(), 96);
        QCOMPARE(pdf.getFileName(), QStringLiteral("x.pdf"));
        // Clearing empties the model in place, so the pointer fetched earlier stays usable. The
        // selection and the thumbnails have to go with the rows, or they would refer to pages no
        // longer listed.
        pdf.pdfViewModelClear();
        QCOMPARE(rows->length(), 0);
        QVERIFY(pdf.getSelectIndexList().isEmpty());
        QVERIFY(pdf.getOpenPdfThumb(0).isNull());
    }

    // A page cut to a box equals poppler's rendering of the crop box cut at
    // the same place (the box's y counted from the page's bottom).
    void cutPageEqualsPdftoppm_data()
    {
        QTest::addColumn<int>("page");
        QTest::addColumn<int>("box");
        QTest::addColumn<QRect>("boxPoints"); // x0, y0, x1, y1 in the file's points
        // QRect merely carries the two corners here. Its y runs upwards as in the file, so
        // bottom() holds the upper edge of the box on the page.
        QTest::newRow("page 1 trim") << 0 << 4 << QRect(QPoint(50, 60), QPoint(562, 732));
        QTest::newRow("page 1 art") << 0 << 5 << QRect(QPoint(100, 100), QPoint(500, 700));
        QTest::newRow("page 1 crop") << 0 << 0 << QRect(QPoint(20, 20), QPoint(592, 772));
        QTest::newRow("page 3 trim") << 2 << 4 << QRect(QPoint(72, 72), QPoint(540, 720));
    }

    void cutPageEqualsPdftoppm()
    {
        QFETCH(int, page);
        QFETCH(int, box);
        QFETCH(QRect, boxPoints);
        const QList<QVariantMap> boxes = PdfPageBoxes::readFile(m_boxes);
        const QRectF crop = boxes.at(page).value(QStringLiteral("CropBox")).toRectF();
        const QString prefix = m_folder.file(QStringLiteral("poppler"));
        // With -cropbox at 72 dpi the picture covers the crop box at one pixel per point.
        // -singlefile makes the name exactly prefix.png, without a page number, and pages count
        // from 1 for this tool.
        const ToolRun run = runTool(QStringLiteral("pdftoppm"),
                                    {QStringLiteral("-cropbox"), QStringLiteral("-r"), QStringLiteral("72"),
                                     QStringLiteral("-f"), QString::number(page + 1), QStringLiteral("-l"),
                                     QString::number(page + 1), QStringLiteral("-png"), QStringLiteral("-singlefile"),
                                     m_boxes, prefix});
        QVERIFY2(run.ok(), run.err.constData());
        const QImage poppler(prefix + QStringLiteral(".png"));
        QCOMPARE(poppler.size(), crop.size().toSize());
        // QRect::width() counts both end pixels and would give 513 for 50 to 562. The difference
        // of the edges gives the box's real width, 512.
        const int w = boxPoints.right() - boxPoints.left();
        const int h = boxPoints.bottom() - boxPoints.top();
        // Image rows run down while box coordinates run up, so the top row is measured from the
        // crop box's upper edge. For page 1's trim box, x is 50 - 20 = 30 and y is 20 + 752 - 732
        // = 40.
        const QImage expected = poppler.copy(int(boxPoints.left() - crop.x()),
                                             int(crop.y() + crop.height() - boxPoints.bottom()), w, h);

        COpenPdfController pdf;
        pdf.buildOpenPdfViewModel(m_boxes);
        // The target equals the box's size in points at 72 dpi, so the page is cut but not scaled
        // and can be compared pixel by pixel with poppler's picture.
        pdf.setParaForOpen({{QStringLiteral("pdf_box"), box}, {QStringLiteral("pdf_width"), w},
                            {QStringLiteral("pdf_height"), h}, {QStringLiteral("pdf_locked"), true},
                            {QStringLiteral("pdf_dpi"), 72}});
        const QImageEx ours = pdf.getOpenPdfImage(page);
        QCOMPARE(ours.size(), QSize(w, h));
        QCOMPARE(ours.format(), QImage::Format_ARGB32);
        // A mean over the picture tolerates small differences along the edges of the coloured
        // quarters. A cut from the wrong corner puts wrong colours over whole areas and pushes the
        // mean up.
        const double difference = meanDifference(ours, expected);
        QVERIFY2(difference < 6.0, qPrintable(QString::number(difference)));
        // Single mode: one pixel per point, the same cut.
        const QImageEx single = pdf.getOpenPdfSingleImage(page);
        QCOMPARE(single.size(), QSize(w, h));
        QVERIFY(meanDifference(single, expected) < 6.0);
    }

    // The target size with and without the locked aspect ratio, and the
    // pixel formats of 8 and 16 bits a channel.
    void targetSizeAndDepth_data()
    {
        QTest::addColumn<bool>("locked");
        QTest::addColumn<int>("bit");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<int>("format");
        // The page is 200 x 100 and the target 300 x 300. Locked, the smaller scale of 1.5 and 3
        // applies to both sides and gives 300 x 150; free, each side gets its own scale. pdf_bit 0
        // stands for 8 bits a channel, 1 for 16.
        QTest::newRow("locked, 8 bits") << true << 0 << QSize(300, 150) << int(QImage::Format_ARGB32);
        QTest::newRow("free, 16 bits") << false << 1 << QSize(300, 300) << int(QImage::Format_RGBA64);
    }

    void targetSizeAndDepth()
    {
        QFETCH(bool, locked);
        QFETCH(int, bit);
        QFETCH(QSize, size);
        QFETCH(int, format);
        const QString path = m_folder.write(QStringLiteral("wide.pdf"), onePagePdf("[0 0 200 100]"));
        COpenPdfController pdf;
        pdf.buildOpenPdfViewModel(path);
        pdf.setParaForOpen({{QStringLiteral("pdf_box"), 1}, {QStringLiteral("pdf_width"), 300},
                            {QStringLiteral("pdf_height"), 300}, {QStringLiteral("pdf_locked"), locked},
                            {QStringLiteral("pdf_bit"), bit}});
        const QImageEx image = pdf.getOpenPdfImage(0);
        QCOMPARE(image.size(), size);
        QCOMPARE(int(image.format()), format);
        // The blue square of 50 points stands at the page's bottom-left corner.
        const QColor corner = image.pixelColor(2, size.height() - 3);
        // The probe sits three rows above the bottom, at row 147 or 297. The scaled square is 75
        // pixels wide and 75 or 150 high, so the point lies well inside it; a picture turned
        // upside down would show the background there.
        QVERIFY2(corner.blue() > 200 && corner.red() < 50, qPrintable(corner.name()));
    }

    // Files the renderer refuses list nothing and send nothing; a page-less
    // file lists nothing and reports the unset size; a huge page lists but
    // is refused before it is rendered.
    void badFiles_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("damaged") << "damaged";
        QTest::newRow("encrypted") << "encrypted";
        QTest::newRow("page-less") << "pageless";
        QTest::newRow("200000 points") << "huge";
    }

    void badFiles()
    {
        QFETCH(QString, kind);
        QString path = m_folder.file(kind + QStringLiteral(".pdf"));
        if (kind == QLatin1String("damaged")) {
            // Keeping the first third loses the end of the file, where a PDF has its
            // cross-reference table and trailer.
            const QByteArray whole = vmctest::readBytes(m_boxes);
            m_folder.write(kind + QStringLiteral(".pdf"), whole.left(whole.size() / 3));
        } else if (kind == QLatin1String("encrypted")) {
            // A user password is set, so the file cannot be opened without one, and the controller
            // is given none. qpdf writes the result to path itself.
            const ToolRun run = runTool(QStringLiteral("qpdf"), {QStringLiteral("--encrypt"), QStringLiteral("user"),
                                                                 QStringLiteral("owner"), QStringLiteral("256"),
                                                                 QStringLiteral("--"), m_tree, path});
            QVERIFY2(run.ok(), run.err.constData());
        } else if (kind == QLatin1String("pageless")) {
            m_folder.write(kind + QStringLiteral(".pdf"),
                           writePdf({"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [] /Count 0 >>"}));
        } else {
            m_folder.write(kind + QStringLiteral(".pdf"), onePagePdf("[0 0 200000 200000]"));
        }
        COpenPdfController pdf;
        QSignalSpy obtained(&pdf, &COpenPdfController::notifPdfBeenObtained);
        pdf.buildOpenPdfViewModel(path);
        // The box reader is called apart from the controller because it has to come back from bad
        // input too. One entry at most is accepted: the huge file has a single page.
        QVERIFY(PdfPageBoxes::readFile(path).size() <= 1);
        if (kind == QLatin1String("huge")) {
            QCOMPARE(pdf.getOpenPdfViewModel()->length(), 1);
            QCOMPARE(obtained.count(), 1);
            // The reported size goes straight back as the target. 200000 points at 300 dpi are
            // 833333 pixels a side, nearly 2.8 TB at four bytes a pixel, so the controller has to
            // refuse before it allocates the picture.
            const QVariantList pixels = obtained.at(0);
            pdf.setParaForOpen({{QStringLiteral("pdf_box"), 0}, {QStringLiteral("pdf_width"), pixels.at(0)},
                                {QStringLiteral("pdf_height"), pixels.at(1)}, {QStringLiteral("pdf_locked"), true}});
            QVERIFY(pdf.getOpenPdfImage(0).isNull());
            // The checks below expect an empty list, which does not hold for the huge page.
            return;
        }
        QCOMPARE(pdf.getOpenPdfViewModel()->length(), 0);
        // Two outcomes pass for the page-less file: one signal with -1 x -1, or no signal at all.
        if (kind == QLatin1String("pageless") && obtained.count() == 1)
            QCOMPARE(obtained.at(0), QVariantList({-1, -1}));
        else
            QCOMPARE(obtained.count(), 0);
        QVERIFY(pdf.getOpenPdfImage(0).isNull());
    }

private:
    // one.pdf is written anew for each data row, so its content belongs to the row being run.
    vmctest::TempFolder m_folder;
    QString m_boxes;
    QString m_objectStreams;
    // Also the source of the encrypted file in badFiles.
    QString m_tree;
};

VMC_TEST_CLASS(TestFormatsPdf)
#include "tst_formats_pdf.moc"

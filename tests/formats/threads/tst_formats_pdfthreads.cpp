/*
 * Renders four pages of one generated PDF at once, each on its own thread, through a single
 * COpenPdfController that the main thread keeps querying. The selection and the parameters are set
 * before the threads start, and the controller is cleared only after all of them have been joined.
 */
#include "TestMain.h"

#include "formats/OpenPdfController.h"

#include "FormatTools.h"
#include "TestFixtures.h"

#include <QSignalSpy>
#include <QThread>
#include <QtTest>

#include <memory>
#include <vector>

namespace {

// writePdf numbers objects by list position: 1 catalog, 2 page tree, 3 the content all pages
// share, then the pages. Hence the kids start at 4, and four pages are objects 4 to 7.
QByteArray pagesPdf(int pages)
{
    QList<QByteArray> objects{"<< /Type /Catalog /Pages 2 0 R >>"};
    QByteArray kids;
    for (int i = 0; i < pages; ++i)
        kids += QByteArray::number(4 + i) + " 0 R ";
    objects.append("<< /Type /Pages /Kids [" + kids + "] /Count " + QByteArray::number(pages)
                   + " /MediaBox [0 0 200 100] >>");
    const QByteArray content("0 0 1 rg 0 0 50 50 re f");
    objects.append("<< /Length " + QByteArray::number(content.size()) + " >>\nstream\n" + content + "\nendstream");
    for (int i = 0; i < pages; ++i)
        objects.append("<< /Type /Page /Parent 2 0 R /Contents 3 0 R >>");
    return writePdf(objects);
}

} // namespace

// The chosen pages render on loading threads (each with a document of its
// own) while the GUI thread reads the controller's parameters and lists.
class TestPdfLoaderThreads : public QObject
{
    Q_OBJECT

private slots:
    void pagesRenderOnThreads()
    {
        vmctest::TempFolder folder;
        const QString path = folder.write(QStringLiteral("four.pdf"), pagesPdf(4));
        COpenPdfController pdf;
        pdf.buildOpenPdfViewModel(path);
        pdf.openPdfSelectOrClearAll(true, 0);
        pdf.setParaForOpen({{QStringLiteral("pdf_dpi"), 144}, {QStringLiteral("pdf_box"), 1},
                            {QStringLiteral("pdf_name"), QStringLiteral("four.pdf")}});
        QCOMPARE(pdf.getSelectIndexList(), QList<int>({0, 1, 2, 3}));
        // Sized beforehand, so each thread writes an element of its own and nothing reallocates.
        std::vector<QSize> sizes(4);
        std::vector<std::unique_ptr<QThread>> threads;
        for (int page = 0; page < 4; ++page) {
            // page is captured by value because the loop changes it.
            threads.emplace_back(QThread::create([&pdf, &sizes, page]() { sizes[size_t(page)] = pdf.getOpenPdfImage(page).size(); }));
            threads.back()->start();
        }
        // Meanwhile the GUI thread asks what the loader asks.
        for (int i = 0; i < 20; ++i) {
            QCOMPARE(pdf.getDpi(), 144);
            QCOMPARE(pdf.getFileName(), QStringLiteral("four.pdf"));
            QCOMPARE(pdf.getSelectIndexList().size(), 4);
        }
        for (auto &thread : threads)
            QVERIFY(thread->wait(60000));
        // PDF units are 1/72 inch, so 144 dpi doubles the 200 x 100 media box.
        for (const QSize &size : sizes)
            QCOMPARE(size, QSize(400, 200));
        pdf.pdfViewModelClear();
        QVERIFY(pdf.getSelectIndexList().isEmpty());
    }
};

VMC_TEST_CLASS(TestPdfLoaderThreads)
#include "tst_formats_pdfthreads.moc"

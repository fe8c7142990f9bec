// bench_pdf [runs]: a 100-page PDF made by Ghostscript; each run lists it
// (buildOpenPdfViewModel) and renders pages 1..20 at 300 dpi
// (getOpenPdfImage), then pdftoppm renders the same pages at 300 dpi. The
// medians and their ratio are printed (below 1: we are faster).

#include "formats/OpenPdfController.h"

#include "BenchTiming.h"

#include <QGuiApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>

#include <cstdio>

// Writes its own PostScript source, so the input is the same on each start, and turns it into a
// PDF before any timing begins. Only the two lambdas are timed, and all files lie in a temporary
// folder that goes away when main returns.
int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    // Text that is not a number reads as 0 and is raised to one run.
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 5;
    QTemporaryDir folder;
    const QString ps = folder.filePath(QStringLiteral("pages.ps"));
    const QString pdfPath = folder.filePath(QStringLiteral("pages.pdf"));
    {
        // The inner block matters: at its end the stream flushes and then the file closes, so gs
        // finds the whole source on disk.
        QFile file(ps);
        if (!file.open(QIODevice::WriteOnly))
            return 1;
        QTextStream out(&file);
        out << "%!PS\n/Helvetica findfont 48 scalefont setfont\n";
        for (int i = 1; i <= 100; ++i) {
            // The red part cycles with the page number: pages 1, 2 and 3 get 0.3, 0.6 and 0.
            out << "<< /PageSize [612 792] >> setpagedevice\n"
                << i % 3 * 0.3 << " 0.4 0.8 setrgbcolor 50 50 512 692 rectfill\n"
                << "0 setgray 100 400 moveto (Page " << i << ") show\n"
                << "1 0 0 setrgbcolor 5 setlinewidth 72 72 moveto 540 720 lineto stroke showpage\n";
        }
    }
    QProcess gs;
    gs.start(QStringLiteral("gs"), {QStringLiteral("-q"), QStringLiteral("-dSAFER"), QStringLiteral("-dBATCH"),
                                    QStringLiteral("-dNOPAUSE"), QStringLiteral("-sDEVICE=pdfwrite"),
                                    QStringLiteral("-sOutputFile=") + pdfPath, ps});
    // The wait also fails if gs cannot be started or takes over two minutes, so the exit code is
    // read only after a finished run.
    if (!gs.waitForFinished(120000) || gs.exitCode() != 0) {
        std::fprintf(stderr, "ghostscript could not make the file\n");
        return 1;
    }

    const double ours = benchtiming::timeMs(
        [&]() {
            // A new controller for each run makes every run pay for listing the file again.
            COpenPdfController pdf;
            pdf.buildOpenPdfViewModel(pdfPath);
            pdf.setParaForOpen({{QStringLiteral("pdf_dpi"), 300}, {QStringLiteral("pdf_box"), 0}});
            // Pages count from 0 here, so 0..19 match pdftoppm's 1..20.
            for (int page = 0; page < 20; ++page) {
                if (pdf.getOpenPdfImage(page).isNull())
                    std::fprintf(stderr, "page %d did not render\n", page + 1);
            }
            pdf.pdfViewModelClear();
        },
        runs);
    // pdftoppm writes one image file per page under this prefix, so its time includes process
    // start and disk output.
    const QString prefix = folder.filePath(QStringLiteral("poppler"));
    const double peer = benchtiming::timeMs(
        [&]() {
            QProcess pdftoppm;
            pdftoppm.start(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("300"), QStringLiteral("-f"),
                                                        QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("20"),
                                                        pdfPath, prefix});
            pdftoppm.waitForFinished(600000);
        },
        runs);
    std::printf("list 100 pages + open 20 at 300 dpi: %.1f ms (median of %d)\n", ours, runs);
    std::printf("pdftoppm, the same 20 pages at 300 dpi: %.1f ms (median of %d)\n", peer, runs);
    std::printf("ratio ours / pdftoppm: %.2f\n", peer > 0 ? ours / peer : 0.0);
    return 0;
}

// A 4000 x 3000 page exported as 100 PNG-24 slices of 400 x 300 (images only):
// the slice export beside ImageMagick's `convert page.png -crop 400x300
// +repage`. Our side is given the page picture in memory, as the window
// hands it over; the peer reads the page from a PNG file. Prints both medians
// of 5 runs and their ratio; run it as `taskset -c 0,1 bench_slice_export
// [runs]`. Built, not a test.

#include "BenchTiming.h"

#include "BenchSliceHost.h"
#include "slicing/ZoSliceObj.h"

#include <framework/UndoRedo.h>

#include <QApplication>
#include <QDir>
#include <QPainter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cstdio>

namespace {

constexpr int kPageWidth = 4000;
constexpr int kPageHeight = 3000;
constexpr int kColumns = 10;
constexpr int kRows = 10;

QImage drawPage()
{
    // A new QImage has undefined pixels; the gradient fill below covers the whole page, so none of
    // them remain.
    QImage page(kPageWidth, kPageHeight, QImage::Format_ARGB32);
    QPainter painter(&page);
    QLinearGradient gradient(0, 0, kPageWidth, kPageHeight);
    gradient.setColorAt(0, QColor(40, 90, 200));
    gradient.setColorAt(1, QColor(230, 170, 60));
    painter.fillRect(page.rect(), gradient);
    painter.setRenderHint(QPainter::Antialiasing);
    for (int i = 0; i < 40; ++i) {
        // Hue must stay below 360: i = 10 gives 370 % 360 = 10.
        painter.setBrush(QColor::fromHsv((i * 37) % 360, 200, 220));
        painter.drawEllipse(QPointF((i * 613) % kPageWidth, (i * 421) % kPageHeight), 150, 150);
    }
    return page;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    // Text that is no number becomes 0 and ends in the usage message below.
    const int runs = args.size() > 1 ? args[1].toInt() : 5;
    QString convert = QStandardPaths::findExecutable(QStringLiteral("convert-im6.q16"));
    if (convert.isEmpty())
        convert = QStandardPaths::findExecutable(QStringLiteral("convert"));
    if (runs <= 0 || convert.isEmpty()) {
        std::fprintf(stderr, "usage: bench_slice_export [runs]; needs ImageMagick's convert\n");
        return 2;
    }
    QTemporaryDir temp;
    // The slice object is given a pointer to this host, so the host has to outlive it; Release()
    // below runs before main returns.
    BenchSliceHost host(QSizeF(kPageWidth, kPageHeight));
    host.page = drawPage();
    const QString pageFile = temp.filePath("page.png");
    // Written outside the timing; only the peer's reading of it is measured.
    host.page.save(pageFile);

    auto *slices = new CZoSliceObj(0, false);
    slices->setHost(&host);
    slices->setSize(QSizeF(kPageWidth, kPageHeight));
    SliceList list;
    for (int r = 0; r < kRows; ++r) {
        for (int c = 0; c < kColumns; ++c) {
            CSliceItem item;
            item.rcSlice = QRect(c * 400, r * 300, 400, 300);
            item.type = CSliceItem::USER_SLICE;
            // Numbers row by row: r = 2, c = 3 gives index 23 at (1200, 600). Ten by ten slices
            // tile the page exactly.
            item.index = r * kColumns + c;
            list << item;
        }
    }
    slices->setExportSlices(list);
    const QVariantMap options{{"type", "save"},
                              {"filePath", temp.filePath("ours/site.png")},
                              {"format", 1},
                              {"output_mode", 1},
                              {"output_slice", 0}};
    // convert does not create missing output folders.
    QDir(temp.path()).mkpath("peer");
    bool ok = true;
    QVector<double> ours;
    QVector<double> peers;
    // Both sides run in each round, so a drift in machine load touches both alike. A failed round
    // is the last.
    for (int i = 0; i < runs && ok; ++i) {
        // The export stands left of &&, so it runs whatever ok holds, and an earlier failure is
        // not overwritten.
        ours << benchtiming::timeMs([&] { ok = slices->exportSlices(options) && ok; }, 1);
        peers << benchtiming::timeMs(
            [&] {
                QProcess peer;
                peer.setProcessChannelMode(QProcess::ForwardedErrorChannel);
                // Process start and PNG decoding count towards the peer's time. %02d yields
                // site_00 to site_99.
                peer.start(convert, {pageFile, "-crop", "400x300", "+repage", temp.filePath("peer/site_%02d.png")});
                ok = peer.waitForFinished(-1) && peer.exitCode() == 0 && ok;
            },
            1);
    }
    slices->Release();
    CUndoRedo::GetInstance()->clear();
    // After a failure no medians are printed, as the samples may be incomplete.
    if (!ok) {
        std::fprintf(stderr, "an export failed\n");
        return 1;
    }
    const double a = benchtiming::median(ours);
    const double b = benchtiming::median(peers);
    std::printf("a %dx%d page as %d PNG-24 slices, median of %d runs\n", kPageWidth, kPageHeight, kRows * kColumns,
                runs);
    // Below 1 means our export is faster: 30 ms against 60 ms prints 0.50. A peer median of 0
    // prints 0.00 instead of dividing by it.
    std::printf("slice export %10.1f ms\nconvert      %10.1f ms\nratio (export / convert) %.2f\n", a, b,
                b > 0 ? a / b : 0.0);
    return 0;
}

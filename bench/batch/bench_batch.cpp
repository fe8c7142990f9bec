// The batch jobs beside ImageMagick's convert: ten 4000 x 3000 JPEGs (made once
// with convert's plasma into the cache folder) converted to JPEG at quality 91,
// to PNG, and zoomed to 50 %, each run of ours against one convert run over
// the same files, and all of them into one A4 PDF. Prints the median of 5 runs
// and the ratio ours / convert.
//
// Run both on the same two cores:  taskset -c 0,1 build/bin/bench_batch [count] [runs]

#include "BenchTiming.h"

#include "batch/BatchProcess.h"
#include "batch/BatchProcessHost.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QImageReader>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cstdio>

namespace {

class BenchHost : public IBatchProcessHost
{
public:
    QStringList images;
    QStringList batchImageList() override { return images; }
    QString batchRootFolder() override { return QString(); }
    int showMessage(const QString &, const QString &, const QString &, const QString &) override { return 0; }
    QSize imageSize(const QString &path, bool) override { return QImageReader(path).size(); }
};

bool runConvert(const QStringList &arguments)
{
    QProcess process;
    process.start(QStringLiteral("convert"), arguments);
    return process.waitForFinished(-1) && process.exitCode() == 0;
}

// One job of ours, from the command to its closing message.
double ours(CBatchProcess *batch, const QVariantMap &command)
{
    QEventLoop loop;
    QObject::connect(batch, &CBatchProcess::jobFinished, &loop, &QEventLoop::quit);
    QElapsedTimer timer;
    timer.start();
    if (!batch->batchProcess(command))
        return -1.0;
    loop.exec();
    return timer.nsecsElapsed() / 1e6;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const int count = argc > 1 ? QString::fromLatin1(argv[1]).toInt() : 10;
    const int runs = argc > 2 ? QString::fromLatin1(argv[2]).toInt() : 5;
    if (QStandardPaths::findExecutable(QStringLiteral("convert")).isEmpty()) {
        std::fprintf(stderr, "ImageMagick's convert is not installed\n");
        return 1;
    }

    const QString cache = QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QStringLiteral("/bench_batch");
    QDir().mkpath(cache);
    BenchHost host;
    for (int i = 0; i < count; ++i) {
        const QString path = QStringLiteral("%1/plasma%2.jpg").arg(cache).arg(i);
        if (!QFileInfo::exists(path)
            && !runConvert({QStringLiteral("-seed"), QString::number(i + 1), QStringLiteral("-size"),
                            QStringLiteral("4000x3000"), QStringLiteral("plasma:"), QStringLiteral("-quality"),
                            QStringLiteral("92"), path})) {
            std::fprintf(stderr, "could not make %s\n", qPrintable(path));
            return 1;
        }
        host.images << path;
    }

    CBatchProcess *batch = CBatchProcess::GetInstance();
    batch->setHost(&host);
    struct Case
    {
        const char *name;
        QVariantMap command;
        QStringList convertTail; // after the inputs
    };
    QTemporaryDir out;
    const QString ours1 = out.filePath(QStringLiteral("ours"));
    const QString theirs = out.filePath(QStringLiteral("convert"));
    const QString named = theirs + QStringLiteral("/%[filename:f]");
    const QList<Case> cases = {
        {"JPEG q91", {{"cmdType", "BatchTransform"}, {"destDir", ours1}, {"fileFormat", "jpg"}, {"quality", 91}},
         {QStringLiteral("-quality"), QStringLiteral("91"), QStringLiteral("-set"), QStringLiteral("filename:f"),
          QStringLiteral("%t"), named + QStringLiteral(".jpg")}},
        {"PNG", {{"cmdType", "BatchTransform"}, {"destDir", ours1}, {"fileFormat", "png"}, {"quality", 100}},
         {QStringLiteral("-set"), QStringLiteral("filename:f"), QStringLiteral("%t"), named + QStringLiteral(".png")}},
        {"zoom 50 %", {{"cmdType", "BatchScale_0"}, {"destDir", ours1}, {"width", 50}, {"height", 50}},
         {QStringLiteral("-resize"), QStringLiteral("50%"), QStringLiteral("-set"), QStringLiteral("filename:f"),
          QStringLiteral("%t"), named + QStringLiteral(".jpg")}},
    };

    std::printf("%d pictures of 4000 x 3000, median of %d runs\n", count, runs);
    for (const Case &c : cases) {
        QVector<double> mine;
        QVector<double> peer;
        for (int r = 0; r < runs; ++r) {
            QDir(ours1).removeRecursively();
            QDir(theirs).removeRecursively();
            QDir().mkpath(theirs);
            mine << ours(batch, c.command);
            if (QDir(ours1).entryList(QDir::Files).size() != count) {
                std::fprintf(stderr, "%s: our job wrote %d of %d pictures\n", c.name,
                             int(QDir(ours1).entryList(QDir::Files).size()), count);
                return 1;
            }
            QElapsedTimer timer;
            timer.start();
            runConvert(host.images + c.convertTail);
            peer << timer.nsecsElapsed() / 1e6;
        }
        const double a = benchtiming::median(mine);
        const double b = benchtiming::median(peer);
        std::printf("%-10s  ours %8.0f ms  convert %8.0f ms  ratio %.2f\n", c.name, a, b, b > 0 ? a / b : 0.0);
    }

    // All pictures into one A4 PDF, each fitted to a portrait page, against
    // convert writing the pictures' full pixels into A4 pages of a PDF with
    // JPEG at the quality Qt's PDF writer uses.
    QVector<double> mine;
    QVector<double> peer;
    const QString pdf = ours1 + QStringLiteral("/all.pdf");
    const QString theirPdf = theirs + QStringLiteral("/all.pdf");
    const QVariantMap genPdf{{"cmdType", "BatchGenPDF"}, {"destDir", ours1}, {"filename", "all"},
                             {"type", "A4Stretch"}, {"hv_type", 1}};
    for (int r = 0; r < runs; ++r) {
        QDir(ours1).removeRecursively();
        QDir(theirs).removeRecursively();
        QDir().mkpath(theirs);
        mine << ours(batch, genPdf);
        if (!QFileInfo::exists(pdf)) {
            std::fprintf(stderr, "A4 PDF: our job wrote no file\n");
            return 1;
        }
        QElapsedTimer timer;
        timer.start();
        runConvert(host.images
                   + QStringList{QStringLiteral("-units"), QStringLiteral("PixelsPerInch"), QStringLiteral("-density"),
                                 QStringLiteral("484"), QStringLiteral("-page"), QStringLiteral("A4"),
                                 QStringLiteral("-compress"), QStringLiteral("jpeg"), QStringLiteral("-quality"),
                                 QStringLiteral("94"), theirPdf});
        peer << timer.nsecsElapsed() / 1e6;
        if (!QFileInfo(theirPdf).size()) {
            // Debian's ImageMagick policy forbids its PDF coder unless the
            // machine's policy.xml allows it: no figure to compare with.
            std::printf("%-10s  ours %8.0f ms  convert wrote no PDF (its security policy?): no ratio\n", "A4 PDF",
                        benchtiming::median(mine));
            CBatchProcess::ReleaseInstance();
            return 0;
        }
    }
    const double a = benchtiming::median(mine);
    const double b = benchtiming::median(peer);
    std::printf("%-10s  ours %8.0f ms  convert %8.0f ms  ratio %.2f\n", "A4 PDF", a, b, b > 0 ? a / b : 0.0);

    CBatchProcess::ReleaseInstance();
    return 0;
}

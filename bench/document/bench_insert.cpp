// Inserting PNG files into the current page through the load controller, as
// a drop of many files does: each file in turn (every picture decoded while the
// page waits) and all at once (CDocumentLoadController::insertImageFiles, the
// pictures decoded ahead on its threads), beside ImageMagick's `convert`
// decoding the same files with 8 processes (xargs -P8). Five rounds, each
// timing all three sides in turn; prints each side's median and the median of
// the rounds' ratios.
//
//   bench_document_insert [files [width height]]   (default: 200 files of 1920 × 1080)

#include "bench/common/BenchPictures.h"
#include "bench/common/BenchTiming.h"

#include "FakeDocumentHost.h"
#include "FakeDocumentLoadHost.h"
#include "FakeDocumentOpenHost.h"

#include "document/DocumentController.h"
#include "document/DocumentLoadController.h"
#include "document/DocumentOpenController.h"

#include <framework/IDocument.h>
#include <framework/IFramework.h>
#include <framework/IKvPage.h>
#include <framework/UndoRedo.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>

namespace {

// An odd number, so that the median is the true middle value when all rounds count.
constexpr int kRounds = 5;

// ImageMagick decoding every PNG file of the folder, 8 processes; -1 when it is not there.
qint64 imageMagick(const QString &folder)
{
    if (QStandardPaths::findExecutable(QStringLiteral("convert")).isEmpty())
        return -1;
    QProcess process;
    // The shell's *.png is expanded in this folder, so the names reach convert without a path.
    process.setWorkingDirectory(folder);
    QElapsedTimer timer;
    timer.start();
    // The pipe needs a shell. xargs starts one convert per file, so the time includes starting
    // those processes; the decoded pixels go to /dev/null and cost no disk writes.
    process.start(QStringLiteral("sh"),
                  {QStringLiteral("-c"), QStringLiteral("ls *.png | xargs -P8 -I{} convert {} ppm:/dev/null")});
    // Waits up to ten minutes. The shell answers with the status of xargs, which is not zero when
    // any convert fails, so one unreadable picture also gives -1.
    if (!process.waitForFinished(600000) || process.exitCode() != 0)
        return -1;
    return timer.elapsed();
}

// The controllers of document/ over the window's stand-ins, as the suites build them.
struct Loader
{
    // The members are built in the order of their declaration below, not of this list: the hosts
    // come first, then documents, then opener, which takes documents, then controller, which takes
    // both. Reordering the fields would hand out references to objects not yet built.
    explicit Loader(IFramework *framework)
        : host(framework)
        , open(framework)
        , load(&open.loadingGoesOn)
        , documents(host, host, host)
        , opener(documents, host, host, host, open)
        , controller(documents, opener, host, host, host, open, load)
    {
        // The hosts need the controller and the controller needs the hosts, so this half of the
        // links is made once everything exists. The lambdas keep this, so a Loader must stay where
        // it was built; main passes it by reference.
        load.controller = &controller;
        load.currentPage = [this] { return host.currentPage(); };
        host.onProcessFinished = [this] { emit controller.imageProcessFinished(); };
        host.onLoadImage = [this](const QString &path, bool insert, const QString &kind, QImage *image) {
            return controller.loadImageWithProgress(path, insert, kind, image);
        };
    }

    FakeDocumentHost host;
    FakeDocumentOpenHost open;
    FakeDocumentLoadHost load;
    CDocumentController documents;
    CDocumentOpenController opener;
    CDocumentLoadController controller;
};

// Inserts the files into a new document and closes it: the milliseconds and the objects placed.
qint64 insertRound(IFramework *framework, Loader &loader, const QStringList &files, bool together, int &placed)
{
    // The document is made before the clock starts and closed after it is read, so only the
    // inserting is timed. The pointer is fetched now because closeDocument needs it at the end.
    loader.host.createDocument();
    IDocument *document = framework->getCurrentDocument();
    QElapsedTimer timer;
    timer.start();
    if (together) {
        loader.controller.insertImageFiles(files, QStringLiteral("image"));
    } else {
        for (const QString &file : files)
            loader.opener.doLoadImage(file, QStringLiteral("image"), QString());
    }
    const qint64 elapsed = timer.elapsed();
    IKvPage *page = loader.host.currentPage();
    // Counted after the clock is read. No page gives 0, which main treats as a failed round
    // because it differs from the number of files.
    placed = page ? page->getObjectsNewestFirst().size() : 0;
    // The undo history is one object for the whole program; clearing it before the document closes
    // keeps this round's entries from reaching the next one.
    CUndoRedo::GetInstance()->clear();
    framework->closeDocument(document);
    // main never enters an event loop, so objects given to deleteLater are destroyed here by hand
    // and do not pile up over the rounds.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return elapsed;
}

} // namespace

int main(int argc, char **argv)
{
    // Qt picks its platform plugin while the application object is built, so this must come first.
    // A platform already set in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int count = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 200;
    // Width and height count only as a pair: with a width alone, the default size is used. Text
    // that is not a number turns into 0 and is caught by the check below.
    const QSize size = argc > 3 ? QSize(QString::fromLocal8Bit(argv[2]).toInt(), QString::fromLocal8Bit(argv[3]).toInt())
                                : QSize(1920, 1080);
    if (count <= 0 || size.isEmpty()) {
        std::fprintf(stderr, "usage: bench_document_insert [files [width height]]\n");
        return 2;
    }
    QTemporaryDir folder;
    QStringList files;
    for (int i = 0; i < count; ++i) {
        const QString path = folder.filePath(QStringLiteral("p%1.png").arg(i, 4, 10, QLatin1Char('0')));
        // Seeds start at 1 and differ per file, so no two pictures share a seed. RGB32 has no
        // alpha, so the PNG files are saved without an alpha channel.
        if (!benchtiming::distinctPicture(quint32(i + 1), size).convertToFormat(QImage::Format_RGB32).save(path)) {
            std::fprintf(stderr, "the pictures cannot be written to %s\n", qPrintable(folder.path()));
            return 1;
        }
        files << path;
    }
    std::printf("%d PNG files of %d x %d, %d rounds\n", count, size.width(), size.height(), kRounds);

    PictureFramework fixture;
    IFramework *framework = fixture.start();
    int result = 0;
    {
        // This block ends before fixture.stop(), so the controllers are destroyed while the
        // framework they were given is still running.
        Loader loader(framework);
        QVector<double> oneByOne, together, peer, ratioTogether, ratioOneByOne, ratioPeer;
        for (int round = 0; round < kRounds; ++round) {
            int placedOne = 0;
            int placedAll = 0;
            const qint64 one = insertRound(framework, loader, files, false, placedOne);
            const qint64 all = insertRound(framework, loader, files, true, placedAll);
            const qint64 theirs = imageMagick(folder.path());
            // Checked before any time is recorded: a round that lost or doubled a picture ends the
            // benchmark with 1, and no medians are printed.
            if (placedOne != count || placedAll != count) {
                std::fprintf(stderr, "round %d placed %d and %d of %d pictures\n", round + 1, placedOne, placedAll,
                             count);
                result = 1;
                break;
            }
            std::printf("round %d: one by one %lld ms, at once %lld ms, ImageMagick %lld ms\n", round + 1,
                        static_cast<long long>(one), static_cast<long long>(all), static_cast<long long>(theirs));
            std::fflush(stdout);
            oneByOne << double(one);
            together << double(all);
            // Ratios are taken within a round and their median later, so the printed ratio can
            // differ from the quotient of the two medians. A time of 0 ms counts as 1 to avoid
            // dividing by zero.
            ratioTogether << double(all) / double(qMax<qint64>(one, 1));
            // A round in which ImageMagick is absent or fails adds nothing here, so its medians
            // may rest on fewer rounds than the others.
            if (theirs > 0) {
                peer << double(theirs);
                ratioOneByOne << double(one) / double(theirs);
                ratioPeer << double(all) / double(theirs);
            }
        }
        if (result == 0) {
            std::printf("median: one by one %.0f ms, at once %.0f ms\n", benchtiming::median(oneByOne),
                        benchtiming::median(together));
            std::printf("at once / one by one = %.2f\n", benchtiming::median(ratioTogether));
            if (peer.isEmpty()) {
                std::printf("ImageMagick not measured\n");
            } else {
                std::printf("median: ImageMagick (8 procs) %.0f ms\n", benchtiming::median(peer));
                std::printf("one by one / ImageMagick = %.2f\n", benchtiming::median(ratioOneByOne));
                std::printf("at once / ImageMagick = %.2f\n", benchtiming::median(ratioPeer));
            }
        }
    }
    fixture.stop();
    return result;
}

// Figures for the native archive and picture export with a large document:
// 200 distinct 1920 × 1080 pictures are written as PNG files (and as
// uncompressed PPM copies), a document of 20 pages × 10 pictures is built from
// the PNG files as a user inserting pictures would, saved and opened again;
// then a 4000 × 3000 page is exported to PNG and JPEG. Prints the wall time of
// each step and the peak resident memory after it, and beside them ImageMagick's
// `convert` doing the same pictures' work with 8 processes (xargs -P8), with the
// ratios: page 1 against decoding page 1's ten pictures, the whole open against
// decoding the archive's own 200 picture entries, and the save of a document
// whose pictures were all edited (so that both sides encode) against encoding
// the 200 uncompressed copies. The first save, of pictures inserted from PNG
// files, keeps their files' bytes and has no peer row.
//
//   bench_framework_archive [folder]   (default: a temporary folder, removed after;
//                                       a folder given keeps bench.qwd and the pictures)

#include "bench/common/BenchPictureFactory.h"
#include "bench/common/BenchPictures.h"
#include "framework/framework.h"
#include "kvobjects/kvobjects.h"

#include <qimageex/QImageEx.h>

#include <framework/DocumentPictures.h>

#include <QApplication>
#include <QDataStream>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>
#include <QPainter>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <malloc.h>
#include <sys/resource.h>

#include <atomic>
#include <cstdio>
#include <thread>
#include <vector>

namespace {

constexpr int kPages = 20;
constexpr int kPicturesPerPage = 10;
constexpr QSize kPictureSize(1920, 1080);
constexpr QSize kExportSize(4000, 3000);

// The program's factory reduced to the picture kind.
QImage picture(quint32 seed, const QSize &size)
{
    return benchtiming::distinctPicture(seed, size);
}

long peakMegabytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024; // kilobytes on Linux
}

long currentMegabytes()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return -1;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? long(fields.at(1).toLongLong() * 4096 / (1024 * 1024)) : -1;
}

void report(const char *step, qint64 ms, const QString &detail = QString())
{
    std::printf("%-34s %8lld ms   peak RSS %6ld MiB   now %6ld MiB   %s\n", step, static_cast<long long>(ms),
                peakMegabytes(), currentMegabytes(), qPrintable(detail));
    std::fflush(stdout);
}

QString megabytes(const QString &path)
{
    return QStringLiteral("%1 MiB").arg(double(QFileInfo(path).size()) / (1024 * 1024), 0, 'f', 1);
}

QString picturePath(const QString &folder, int index, const char *suffix)
{
    return QStringLiteral("%1/pictures/p%2.%3").arg(folder).arg(index, 3, 10, QLatin1Char('0')).arg(QLatin1String(suffix));
}

// Every picture as a PNG file and an uncompressed PPM copy, made side by side.
bool writePictures(const QString &folder)
{
    if (!QDir().mkpath(folder + QStringLiteral("/pictures")))
        return false;
    std::atomic<int> next{0};
    std::atomic<bool> ok{true};
    std::vector<std::thread> threads;
    for (unsigned t = 0; t < std::max(1u, std::thread::hardware_concurrency()); ++t) {
        threads.emplace_back([&] {
            for (int i = next++; i < kPages * kPicturesPerPage; i = next++) {
                const QImage image = picture(quint32(i + 1), kPictureSize).convertToFormat(QImage::Format_RGB32);
                if (!image.save(picturePath(folder, i, "png"), "png") || !image.save(picturePath(folder, i, "ppm"), "ppm"))
                    ok = false;
            }
        });
    }
    for (std::thread &thread : threads)
        thread.join();
    return ok;
}

bool fillDocument(IFramework *fw, IDocument *doc, const QString &folder)
{
    doc->setSize(QSizeF(kPictureSize));
    for (int p = 0; p < kPages; ++p) {
        IKvPage *page = p == 0 ? doc->getPage(0) : doc->createPage(0);
        for (int i = 0; i < kPicturesPerPage; ++i) {
            const QString path = picturePath(folder, p * kPicturesPerPage + i, "png");
            CKVRootObject *obj = fw->createImageObject(OT_IMAGE, path, -1, true, page);
            if (!obj || !page->addObject(obj, QPointF(i * 8, i * 8), false, false))
                return false;
        }
    }
    return true;
}

// ImageMagick over the files `pattern` names in `subfolder`, 8 processes:
// `command` gets the input file for {}. -1 when it is not installed or fails.
qint64 imageMagick(const QString &folder, const char *pattern, const QString &command,
                   const QString &subfolder = QStringLiteral("pictures"))
{
    if (QStandardPaths::findExecutable(QStringLiteral("convert")).isEmpty())
        return -1;
    QProcess process;
    process.setWorkingDirectory(folder + QLatin1Char('/') + subfolder);
    QElapsedTimer timer;
    timer.start();
    process.start(QStringLiteral("sh"), {QStringLiteral("-c"),
                                         QStringLiteral("ls %1 | xargs -P8 -I{} %2").arg(QLatin1String(pattern), command)});
    if (!process.waitForFinished(600000) || process.exitCode() != 0)
        return -1;
    return timer.elapsed();
}

// The archive's picture entries as files of their own (not timed): the peer
// decodes exactly what the open decodes. Their count, 0 when they cannot be had.
int extractPictureEntries(const QString &archive, const QString &target)
{
    QDir().mkpath(target);
    QProcess python;
    python.start(QStringLiteral("python3"),
                 {QStringLiteral("-c"),
                  QStringLiteral("import sys, zipfile, os\n"
                                 "n = 0\n"
                                 "with zipfile.ZipFile(sys.argv[1]) as z:\n"
                                 "    for i, info in enumerate(z.infolist()):\n"
                                 "        data = z.read(info)\n"
                                 "        if data[:8] == b'\\x89PNG\\r\\n\\x1a\\n':\n"
                                 "            open(os.path.join(sys.argv[2], 'e%04d.png' % i), 'wb').write(data)\n"
                                 "            n += 1\n"
                                 "print(n)\n"),
                  archive, target});
    if (!python.waitForFinished(600000) || python.exitCode() != 0)
        return 0;
    return python.readAllStandardOutput().trimmed().toInt();
}

void compare(const char *step, qint64 ours, qint64 theirs)
{
    if (theirs <= 0)
        std::printf("%-34s ImageMagick not measured\n", step);
    else
        std::printf("%-34s %8lld ms   ours / ImageMagick = %.2f\n", step, static_cast<long long>(theirs),
                    double(ours) / double(theirs));
    std::fflush(stdout);
}

// Returns once every picture of the document has been decoded and handed to its object.
void waitForPictures(IDocument *doc)
{
    CDocumentPictures *pictures = CDocumentPictures::of(doc);
    while (pictures && pictures->pendingCount() > 0) {
        QEventLoop loop;
        QObject::connect(pictures, &CDocumentPictures::allDelivered, &loop, &QEventLoop::quit);
        QTimer::singleShot(50, &loop, &QEventLoop::quit);
        loop.exec();
    }
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Pictures of 8 MiB are made and freed on helper threads here; glibc would
    // raise its mmap threshold past them and keep freed pictures in its heaps,
    // so the memory figures would show the allocator rather than the document.
    mallopt(M_MMAP_THRESHOLD, 1 << 20);
    QApplication app(argc, argv);
    QTemporaryDir temporary;
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : temporary.path();

    IFramework *fw = CreateFramework(0);
    benchtiming::PictureFactory factory;
    fw->setObjectCallback(&factory);
    fw->start(false, false);
    report("start", 0);

    QElapsedTimer timer;
    timer.start();
    if (!writePictures(folder)) {
        std::fprintf(stderr, "the pictures cannot be written to %s\n", qPrintable(folder));
        return 1;
    }
    report("write 200 PNG + PPM files", timer.restart());

    IDocument *doc = fw->newDocument(0, QString());
    if (!fillDocument(fw, doc, folder)) {
        std::fprintf(stderr, "the picture kind is not available: nothing measured\n");
        return 1;
    }
    report("insert 200 PNG files, 20 pages", timer.restart());

    const QString path = folder + QStringLiteral("/bench.qwd");
    const int saved = doc->save(path);
    const qint64 saveMs = timer.restart();
    report("save .qwd (200 resources)", saveMs, QStringLiteral("result %1, %2").arg(saved).arg(megabytes(path)));
    // Into a folder of its own, so that later decodes see the 200 pictures only.
    QDir().mkpath(folder + QStringLiteral("/encoded"));
    const qint64 encodeMs = imageMagick(folder, "*.ppm", QStringLiteral("convert {} ../encoded/{}.png"));
    std::printf("%-34s %8lld ms   (the save above keeps the inserted files' bytes)\n",
                "  ImageMagick PPM -> PNG, 8 procs", static_cast<long long>(encodeMs));
    fw->closeDocument(doc);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    report("closed", 0);

    timer.restart();
    IDocument *reopened = fw->newDocument(0, QString());
    int detail = -1;
    QImageEx imported;
    const bool loaded = reopened->load(path, true, false, detail, false, imported);
    report("open .qwd", timer.elapsed(),
           QStringLiteral("%1, detail %2, %3 pages").arg(loaded ? "ok" : "FAILED").arg(detail).arg(reopened->getPageCount()));
    const QImage first = reopened->getCurrentPage()->renderImage(true, true);
    const qint64 firstMs = timer.elapsed();
    report("open to page 1 rendered", firstMs, QStringLiteral("%1 x %2").arg(first.width()).arg(first.height()));
    waitForPictures(reopened);
    const qint64 allMs = timer.elapsed();
    report("open to all pictures decoded", allMs);
    // Page 1 holds the first ten pictures.
    const qint64 firstDecodeMs = imageMagick(folder, "p00[0-9].png", QStringLiteral("convert {} null:"));
    compare("  ImageMagick decode page 1's PNGs", firstMs, firstDecodeMs);
    const QString entries = folder + QStringLiteral("/entries");
    const int entryCount = extractPictureEntries(path, entries);
    const qint64 decodeMs = entryCount > 0 ? imageMagick(folder, "e*.png", QStringLiteral("convert {} null:"),
                                                         QStringLiteral("entries"))
                                           : -1;
    compare(qPrintable(QStringLiteral("  ImageMagick decode %1 entries").arg(entryCount)), allMs, decodeMs);
    timer.restart();
    const QImage last = reopened->getPage(kPages - 1)->renderImage(true, true);
    report("render page 20", timer.restart(), QStringLiteral("%1 x %2").arg(last.width()).arg(last.height()));
    const int resaved = reopened->save(folder + QStringLiteral("/bench-again.qwd"));
    report("save the reopened document", timer.restart(), QStringLiteral("result %1").arg(resaved));
    // Every picture edited (a Gaussian of sigma 1, not timed), so the save encodes them all.
    QByteArray blur;
    {
        QDataStream out(&blur, QIODevice::WriteOnly);
        out << qint32(31) << QStringLiteral("Image_Effect_gaussianblur") << QStringLiteral("") << qint32(1);
    }
    int edited = 0;
    for (int p = 0; p < reopened->getPageCount(); ++p) {
        for (CKVRootObject *object : reopened->getPage(p)->objects()) {
            QDataStream in(blur);
            edited += object->SetSpecialProperty(SP_IMAGE_EFFECT, in, true) ? 1 : 0;
        }
    }
    waitForPictures(reopened);
    timer.restart();
    const int editedSaved = reopened->save(folder + QStringLiteral("/bench-edited.qwd"));
    const qint64 editedMs = timer.restart();
    report("save with every picture edited", editedMs,
           QStringLiteral("result %1, %2 pictures edited, %3").arg(editedSaved).arg(edited)
               .arg(megabytes(folder + QStringLiteral("/bench-edited.qwd"))));
    compare("  ImageMagick PPM -> PNG, 8 procs", editedMs, encodeMs);
    fw->closeDocument(reopened);
    if (argc <= 1) {
        for (const char *name : {"/pictures", "/encoded", "/entries"})
            QDir(folder + QLatin1String(name)).removeRecursively();
    }

    IDocument *large = fw->newDocument(0, QString());
    large->setSize(QSizeF(kExportSize));
    large->setDpi(300);
    CKVRootObject *big = fw->createImageObject(OT_IMAGE, picture(4242, kExportSize), -1, true, large->getPage(0));
    if (!big || !large->getPage(0)->addObject(big, QPointF(0, 0), false, false))
        return 1;
    fw->setCurrentDocument(large);
    timer.restart();
    for (const char *name : {"export.png", "export.jpg"}) {
        const QString target = folder + QLatin1Char('/') + QLatin1String(name);
        const int result = large->save(target, 0, 90);
        report(qPrintable(QStringLiteral("export 4000 x 3000 %1").arg(QLatin1String(name))), timer.restart(),
               QStringLiteral("result %1, %2").arg(result).arg(megabytes(target)));
    }
    fw->setCurrentDocument(nullptr);
    fw->closeDocument(large);
    fw->setObjectCallback(nullptr);
    ReleaseFramework();
    return saved == 1 && loaded ? 0 : 1;
}

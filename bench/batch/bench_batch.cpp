// The batch jobs beside ImageMagick's convert: ten 4000 x 3000 JPEGs (made once
// with convert's plasma into the cache folder) converted to JPEG at quality 91,
// to PNG, and zoomed to 50 %, each run of ours against one convert run over
// the same files, and all of them into one A4 PDF. Prints the median of 5 runs
// and the ratio ours / convert. Then 100 pictures of 1600 x 900 into a
// 1280 x 720 video (0.4 s a picture, 2 Mbps) against the ffmpeg program with
// the same codec, preset, bit rate and time per picture.
//
// Run both on the same two cores:  taskset -c 0,1 build/bin/bench_batch [count] [runs] [video]
// ("video" runs the video comparison alone)

#include "BenchTiming.h"

#include "batch/BatchProcess.h"
#include "batch/BatchProcessHost.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QImageReader>
#include <QPainter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cstdio>

namespace {

// Stands in for the program's window: the batch jobs ask it for their pictures, and nothing it
// answers needs a user. A host has to outlive the jobs that run with it, since the batch object is
// handed its address.
class BenchHost : public IBatchProcessHost
{
public:
    // Absolute paths of the pictures. The same list feeds convert's command line in main, so both
    // sides work on the same files in the same order.
    QStringList images;
    QStringList batchImageList() override { return images; }
    QString batchRootFolder() override { return QString(); }
    // Answers 0 at once without showing anything; a dialog would hold up the job and its waiting
    // time would count as ours.
    int showMessage(const QString &, const QString &, const QString &, const QString &) override { return 0; }
    // QImageReader can take the size from a picture's header, so asking for it does not cost a
    // full decode inside the measured time.
    QSize imageSize(const QString &path, bool) override { return QImageReader(path).size(); }
};

// Blocks without a time limit until convert ends. False when it could not be started or ended with
// an exit code other than 0.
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
    // Connected before the job starts, because this signal is the only thing that ends the loop
    // below.
    QObject::connect(batch, &CBatchProcess::jobFinished, &loop, &QEventLoop::quit);
    QElapsedTimer timer;
    timer.start();
    // A refused command returns -1 without entering the loop, which would otherwise wait for a
    // closing signal. The callers notice it by the output that is not there.
    if (!batch->batchProcess(command))
        return -1.0;
    loop.exec();
    return timer.nsecsElapsed() / 1e6;
}

// 100 pictures into one video, ours beside the ffmpeg program.
bool benchVideo(CBatchProcess *batch, const QString &cache, int runs)
{
    const QString ffmpeg = QStandardPaths::findExecutable(QStringLiteral("ffmpeg"));
    // A missing ffmpeg counts as success, so that main goes on to the PDF comparison instead of
    // ending with an error.
    if (ffmpeg.isEmpty()) {
        std::printf("video       the ffmpeg program is not installed: no ratio\n");
        return true;
    }
    constexpr int kPictures = 100;
    const QString folder = cache + QStringLiteral("/video");
    QDir().mkpath(folder);
    BenchHost host;
    for (int i = 0; i < kPictures; ++i) {
        // Padded to three digits to match the pic%03d.jpg pattern ffmpeg reads: picture 7 is
        // pic007.jpg, and the numbers run from 000 to 099 without a gap.
        const QString path = QStringLiteral("%1/pic%2.jpg").arg(folder).arg(i, 3, 10, QLatin1Char('0'));
        // Pictures from an earlier start are used again. After a change to the drawing below, the
        // cached files have to be deleted or the old ones are still measured.
        if (!QFileInfo::exists(path)) {
            QImage picture(1600, 900, QImage::Format_RGB32);
            QPainter painter(&picture);
            QLinearGradient gradient(0, 0, 1600, 900);
            // The remainder keeps the hue within 0 to 359: picture 10 starts at 370 % 360 = 10 and
            // ends at 510 % 360 = 150. As 37 and 360 share no factor, no two of the 100 pictures
            // start with the same hue.
            gradient.setColorAt(0, QColor::fromHsv((i * 37) % 360, 180, 230));
            gradient.setColorAt(1, QColor::fromHsv((i * 37 + 140) % 360, 200, 90));
            painter.fillRect(picture.rect(), gradient);
            painter.setPen(Qt::white);
            painter.setFont(QFont(QStringLiteral("Sans"), 120));
            painter.drawText(picture.rect(), Qt::AlignCenter, QString::number(i));
            // Painting has to be finished before the image is saved.
            painter.end();
            if (!picture.save(path, "JPG", 90))
                return false;
        }
        host.images << QFileInfo(path).absoluteFilePath();
    }
    // Replaces the caller's host by one that lives only until this function returns; the caller
    // sets its own again before the next job.
    batch->setHost(&host);
    QTemporaryDir out;
    // These values and the ffmpeg arguments must change together: 0.4 s a picture is 2.5 pictures
    // a second there, and the bit rate index has to stand for the 2,000,000 bits given there. 100
    // pictures make a 40 s video.
    const QVariantMap command{{"cmdType", "BatchPic2Video"}, {"destDir", out.path()}, {"filename", "ours"},
                              {"time", 0.4}, {"resolution", "1280*720"}, {"bitRateIndex", 3}, {"specialEffect", 0}};
    // The pictures and the video are both 16:9, so the scale fills 1280 x 720 exactly and the pad
    // adds no bars. -y lets each run overwrite the file of the one before.
    const QStringList peerArguments{
        "-v", "error", "-y", "-framerate", "2.5", "-i", folder + QStringLiteral("/pic%03d.jpg"), "-vf",
        "scale=1280:720:force_original_aspect_ratio=decrease,pad=1280:720:(ow-iw)/2:(oh-ih)/2,format=yuv420p",
        "-r", "25", "-c:v", "libx264", "-preset", "veryfast", "-profile:v", "high", "-b:v", "2000000", "-g", "50",
        out.filePath(QStringLiteral("peer.mp4"))};
    QVector<double> mine;
    QVector<double> peer;
    for (int r = 0; r < runs; ++r) {
        // Without this the size check below could be met by the file of the previous run.
        QFile::remove(out.filePath(QStringLiteral("ours.mp4")));
        mine << ours(batch, command);
        // The size is 0 for a missing file as well as for an empty one, so this also catches a
        // refused job.
        if (!QFileInfo(out.filePath(QStringLiteral("ours.mp4"))).size()) {
            std::fprintf(stderr, "video: our job wrote no file\n");
            return false;
        }
        QElapsedTimer timer;
        // Started before the process, so ffmpeg's launch is part of its time.
        timer.start();
        QProcess process;
        process.start(ffmpeg, peerArguments);
        if (!process.waitForFinished(-1) || process.exitCode() != 0) {
            std::fprintf(stderr, "video: ffmpeg failed\n");
            return false;
        }
        peer << timer.nsecsElapsed() / 1e6;
    }
    const double a = benchtiming::median(mine);
    const double b = benchtiming::median(peer);
    // A ratio below 1 means ours is faster: 3000 ms against 6000 ms prints 0.50.
    std::printf("%-10s  ours %8.0f ms  ffmpeg  %8.0f ms  ratio %.2f\n", "video", a, b, b > 0 ? a / b : 0.0);
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    // Drawing text into the pictures and the event loop in ours() both need the application
    // object.
    QApplication app(argc, argv);
    const int count = argc > 1 ? QString::fromLatin1(argv[1]).toInt() : 10;
    const int runs = argc > 2 ? QString::fromLatin1(argv[2]).toInt() : 5;
    if (QStandardPaths::findExecutable(QStringLiteral("convert")).isEmpty()) {
        std::fprintf(stderr, "ImageMagick's convert is not installed\n");
        return 1;
    }

    const QString cache = QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QStringLiteral("/bench_batch");
    QDir().mkpath(cache);
    // The word is looked for in third place only, so count and runs must be given before it.
    if (argc > 3 && QByteArray(argv[3]) == "video") {
        const bool ok = benchVideo(CBatchProcess::GetInstance(), cache, runs);
        CBatchProcess::ReleaseInstance();
        return ok ? 0 : 1;
    }
    BenchHost host;
    for (int i = 0; i < count; ++i) {
        const QString path = QStringLiteral("%1/plasma%2.jpg").arg(cache).arg(i);
        // convert runs only where the file is missing. The seed differs for each picture and is
        // fixed by its number, so the pictures are not copies of each other.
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
    // One job told twice: as the command for our batch object and as the arguments that make
    // convert do the same work.
    struct Case
    {
        const char *name;
        QVariantMap command;
        QStringList convertTail; // after the inputs
    };
    QTemporaryDir out;
    const QString ours1 = out.filePath(QStringLiteral("ours"));
    const QString theirs = out.filePath(QStringLiteral("convert"));
    // Together with "-set filename:f %t" this gives each output its input's base name, so one
    // convert run writes many files: plasma3.jpg becomes convert/plasma3.png in the PNG case.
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
            // Both folders are emptied outside the measured time, so that the count below sees
            // this run's files alone. Only convert's is made again, as convert does not create
            // folders; our job makes its own.
            QDir(ours1).removeRecursively();
            QDir(theirs).removeRecursively();
            QDir().mkpath(theirs);
            mine << ours(batch, c.command);
            // Stops at the first run that is not complete, since the time of a job that skipped
            // pictures would look too good.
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

    if (!benchVideo(batch, cache, runs))
        return 1;
    // benchVideo left the batch object with a host that is gone by now; the PDF job would ask that
    // one for its pictures.
    batch->setHost(&host);

    // All pictures into one A4 PDF, each fitted to a portrait page, against
    // convert writing the pictures' full pixels into A4 pages of a PDF with
    // JPEG at the quality Qt's PDF writer uses.
    QVector<double> mine;
    QVector<double> peer;
    // The job's destDir and filename put together; it has to follow any change to the command
    // below.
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
        // At 484 pixels per inch a picture 4000 pixels wide spans 4000 / 484 = 8.26 inches, just
        // about the width of A4 (8.27), so no pixels need to be dropped. The single output name
        // gathers all inputs in one PDF.
        runConvert(host.images
                   + QStringList{QStringLiteral("-units"), QStringLiteral("PixelsPerInch"), QStringLiteral("-density"),
                                 QStringLiteral("484"), QStringLiteral("-page"), QStringLiteral("A4"),
                                 QStringLiteral("-compress"), QStringLiteral("jpeg"), QStringLiteral("-quality"),
                                 QStringLiteral("94"), theirPdf});
        peer << timer.nsecsElapsed() / 1e6;
        // In the first round mine holds a single time, so the figure printed is that run's. The
        // exit code stays 0, as our own job did write its file.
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

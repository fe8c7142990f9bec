// Reader benchmark: composite of a 100-layer document against ag-psd and
// ImageMagick, thumbnail of a sparse multi-gigabyte PSB, refusal of hostile
// files. Prints times and ratios; generates its files in the work folder.
// usage: bench_zopsdutil [WORKDIR] [--no-big]

#include "bench/common/BenchTiming.h"

#include "PsdFixture.h"

#include "zopsdutil/zopsdutil.h"

#include "qimageex/QImageEx.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTextStream>

#include <algorithm>
#include <zlib.h>

using namespace psdfixture;

namespace {

using benchtiming::median;

// QTextStream buffers what it is given, so a notice that must show before a long child process
// needs an explicit flush.
QTextStream out(stdout);


// Runs a program to its end and tells whether it exited normally with code 0. Starting may take up
// to 30 s, but the run itself has no limit, so a child that hangs also holds up the bench.
// `stdOut` stays untouched when the start or the wait fails, yet is filled even when the exit code
// is not 0, so callers look at the result first.
bool runProcess(const QString &program, const QStringList &args, QByteArray *stdOut = nullptr)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(program, args);
    if (!p.waitForStarted(30000) || !p.waitForFinished(-1))
        return false;
    if (stdOut)
        *stdOut = p.readAllStandardOutput();
    return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// Median time in milliseconds of open plus composite, or -1 as soon as one run fails. Each run
// makes a new parser and image, so nothing decoded earlier shortens a later one.
double oursComposite(const QString &file, int runs)
{
    QVector<double> times;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        CZoPsdParser parser;
        QImageEx image;
        if (!parser.openPsd(file) || !parser.readCompositImage(image)) {
            out << "  our reader failed: " << parser.errorText() << "\n";
            return -1;
        }
        // Taken before the parser and the image go out of scope, so their destruction is not
        // timed. 12,500,000 ns are stored as 12.5 ms.
        times << t.nsecsElapsed() / 1e6;
    }
    return median(times);
}

void compositeBench(const QString &dir)
{
    const QString file = dir + "/bench_layers.psd";
    const QString benchDir = QStringLiteral(ZOPSD_BENCH_DIR);
    // The document is kept between runs of the bench. After a change to gen_layers.js the old file
    // must be deleted from the work folder, or the old content is measured again.
    if (!QFileInfo::exists(file)) {
        out << "writing " << file << " with ag-psd ...\n";
        out.flush();
        if (!runProcess("node", {benchDir + "/gen_layers.js", file})) {
            out << "  cannot write the document (node and tests/js/node_modules needed)\n";
            return;
        }
    }
    out << "composite of " << file << " (" << QFileInfo(file).size() / 1000000 << " MB)\n";
    const double ours = oursComposite(file, 7);
    out << QString("  ours     open + readCompositImage      %1 ms\n").arg(ours, 0, 'f', 2);
    QByteArray agOut;
    // -1 stands for "no figure": when node fails, the ratio below prints as 0 instead of dividing
    // by it. Output that is no number reads as 0 and ends the same way.
    double ag = -1;
    if (runProcess("node", {benchDir + "/agread.js", file, "5"}, &agOut))
        ag = agOut.trimmed().toDouble();
    out << QString("  ag-psd   readPsd (skipLayerImageData)  %1 ms   ours/ag-psd = %2\n")
               .arg(ag, 0, 'f', 2).arg(ag > 0 ? ours / ag : 0, 0, 'f', 3);
    QVector<double> im;
    for (int i = 0; i < 3; ++i) {
        QElapsedTimer t;
        t.start();
        // `[0]` picks the first image of the file, which for a PSD is the merged composite, and
        // `null:` throws the result away, so no encoder is timed.
        if (!runProcess("convert", {file + "[0]", "null:"}))
            break;
        im << t.nsecsElapsed() / 1e6;
    }
    // Whole process for ImageMagick; measure ours the same way through the tool.
    QVector<double> tool;
    // The tool is looked for beside the bench executable, so both have to be built into the same
    // folder.
    const QString toolPath = QCoreApplication::applicationDirPath() + "/zopsd-tool";
    for (int i = 0; i < 3; ++i) {
        QElapsedTimer t;
        t.start();
        if (!runProcess(toolPath, {"stats", file}))
            break;
        tool << t.nsecsElapsed() / 1e6;
    }
    const double magick = median(im);
    out << QString("  convert 'f.psd[0]' null:               %1 ms (whole process)\n").arg(magick, 0, 'f', 2);
    out << QString("  zopsd-tool stats f.psd                 %1 ms (whole process: open, thumbnail, composite)   ratio %2\n")
               .arg(median(tool), 0, 'f', 2).arg(magick > 0 ? median(tool) / magick : 0, 0, 'f', 3);
    out << QString("  in-process ours / convert process      %1\n").arg(magick > 0 ? ours / magick : 0, 0, 'f', 3);

    // The warm medians above leave out what a user's first open pays: a fresh
    // process each time, the file read included, on both sides in turn.
    QVector<double> freshOurs, freshAg, freshRatios;
    // Each round times both programs one after the other, so a change in the machine's load tends
    // to touch both halves of a pair. A round is stored only when both succeeded, which keeps the
    // three lists equally long.
    for (int i = 0; i < 5; ++i) {
        QElapsedTimer t;
        t.start();
        if (!runProcess(toolPath, {"stats", file}))
            break;
        const double a = t.nsecsElapsed() / 1e6;
        t.restart();
        QByteArray ignored;
        if (!runProcess("node", {benchDir + "/agread.js", file, "1"}, &ignored))
            break;
        const double b = t.nsecsElapsed() / 1e6;
        freshOurs << a;
        freshAg << b;
        // One ratio per pair, with the median taken over the ratios, is not the ratio of the
        // medians. With pairs 10/100, 20/100 and 30/400 the median ratio is 0.1, while the medians
        // 20 and 100 would give 0.2.
        freshRatios << a / b;
    }
    if (!freshRatios.isEmpty())
        out << QString("  fresh process, file read included: zopsd-tool stats %1 ms, node agread.js (one read) %2 ms,"
                       " median ratio %3\n")
                   .arg(median(freshOurs), 0, 'f', 2).arg(median(freshAg), 0, 'f', 2).arg(median(freshRatios), 0, 'f', 3);
}

// Open, every layer and the composite through the decoding job.
double oursLayers(const QString &file, int threads, int runs, quint64 *pixelBytes)
{
    QVector<double> times;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        CZoPsdParser parser;
        parser.setDecodeThreads(threads);
        if (!parser.openPsd(file))
            return -1;
        parser.startReadData(true);
        const QList<PSDLayerRecord *> records = parser.getLayerInfo(); // waits for the job
        // The clock is read after getLayerInfo has waited; read right after startReadData, it
        // could miss decoding still going on.
        times << t.nsecsElapsed() / 1e6;
        // The composite is dereferenced just below, so this test has to stay ahead of the byte
        // count.
        if (parser.errorCode != ZO_OK || !parser.compositeImage)
            return -1;
        // Adds up the memory of the composite and of each layer that has an image; a 4000 x 3000
        // image at 4 bytes a pixel adds 48,000,000. This happens after the time is taken. The
        // caller's count is written only by a run that succeeded, so it keeps its old value if the
        // first run fails.
        quint64 bytes = quint64(parser.compositeImage->sizeInBytes());
        for (PSDLayerRecord *r : records)
            if (QImageEx *image = parser.getLayerImage(r->layerKey))
                bytes += quint64(image->sizeInBytes());
        *pixelBytes = bytes;
    }
    return median(times);
}

// Uses the document that compositeBench writes and returns without a word when it is absent, so
// compositeBench has to run first.
void layersBench(const QString &dir)
{
    const QString file = dir + "/bench_layers.psd";
    const QString benchDir = QStringLiteral(ZOPSD_BENCH_DIR);
    if (!QFileInfo::exists(file))
        return;
    out << "all layers and the composite of " << file << "\n";
    // Both calls below decode the same file and overwrite this count. It is later the divisor for
    // peak memory, and 0 there means that no ratio can be given.
    quint64 pixelBytes = 0;
    const double eight = oursLayers(file, 8, 5, &pixelBytes);
    const double two = oursLayers(file, 2, 5, &pixelBytes);
    QByteArray agOut;
    double ag = -1;
    if (runProcess("node", {benchDir + "/agread.js", file, "5", "--layers"}, &agOut))
        ag = agOut.trimmed().toDouble();
    out << QString("  ours, 8 decode threads   %1 ms   ours/ag-psd = %2 (goal <= 0.25)\n")
               .arg(eight, 0, 'f', 1).arg(ag > 0 ? eight / ag : 0, 0, 'f', 3);
    out << QString("  ours, 2 decode threads   %1 ms   ours/ag-psd = %2 (goal <= 0.7 on two cores)\n")
               .arg(two, 0, 'f', 1).arg(ag > 0 ? two / ag : 0, 0, 'f', 3);
    out << QString("  ag-psd readPsd (layers)  %1 ms\n").arg(ag, 0, 'f', 1);
    out << QString("  decoded pixels           %1 MB\n").arg(pixelBytes / 1e6, 0, 'f', 1);

    // Peak memory of the whole tool process decoding everything.
    const QString toolPath = QCoreApplication::applicationDirPath() + "/zopsd-tool";
    // GNU time writes its `-v` report to the error stream. That is why QProcess is used directly
    // here: runProcess forwards that stream and could not hand it back. Without the program the
    // memory figure is left out.
    if (QFileInfo::exists("/usr/bin/time")) {
        QProcess p;
        p.start("/usr/bin/time", {"-v", toolPath, "bench", file});
        p.waitForFinished(-1);
        const QList<QByteArray> lines = p.readAllStandardError().split('\n');
        for (const QByteArray &line : lines)
            if (line.contains("Maximum resident set size")) {
                // The number after the last colon is in units of 1024 bytes. A peak of 500000 is
                // 512,000,000 bytes, which against 400,000,000 decoded bytes gives a ratio of
                // 1.28.
                const double kb = line.split(':').last().trimmed().toDouble();
                out << QString("  peak memory              %1 MB = %2 x the decoded pixels (goal <= 1.3)\n")
                           .arg(kb / 1000, 0, 'f', 1).arg(pixelBytes ? kb * 1024 / pixelBytes : 0, 0, 'f', 2);
            }
    }

    // Writing: the same layers and composite through our writer and ag-psd's.
    CZoPsdParser parser;
    // Decoding happens once, ahead of the timed loop, so the write times hold no reading. The
    // parser has to outlive the loop, which takes names, images and the composite from it in each
    // run.
    if (!parser.openPsd(file))
        return;
    parser.startReadData(true);
    const QList<PSDLayerRecord *> records = parser.getLayerInfo();
    QVector<double> times;
    for (int run = 0; run < 5; ++run) {
        QElapsedTimer t;
        t.start();
        CZoPsdSaver saver;
        saver.newPsd(parser.getPsdSize().width(), parser.getPsdSize().height(), 4, 8, 3);
        // Records are handed to the saver from last to first, and a record without an image is
        // passed over.
        for (int i = records.size() - 1; i >= 0; --i)
            if (QImageEx *image = parser.getLayerImage(records[i]->layerKey))
                saver.addImageLayer(records[i]->name, image->offset(), *image);
        saver.addCompositeLayer(*parser.compositeImage);
        saver.setCompositeData();
        // The saver reports success as 1. Any other answer ends the write comparison before ag-psd
        // is timed.
        if (saver.save(dir + "/bench_written.psd") != 1) {
            out << "  our writer failed\n";
            return;
        }
        times << t.nsecsElapsed() / 1e6;
    }
    QFile::remove(dir + "/bench_written.psd");
    double agWrite = -1;
    if (runProcess("node", {benchDir + "/agwrite.js", file, "5"}, &agOut))
        agWrite = agOut.trimmed().toDouble();
    out << QString("  write 100 layers + composite: ours %1 ms, ag-psd writePsd %2 ms, ratio %3 (goal <= 0.5)\n")
               .arg(median(times), 0, 'f', 1).arg(agWrite, 0, 'f', 1).arg(agWrite > 0 ? median(times) / agWrite : 0, 0, 'f', 3);
}

// Shows that the cost of a thumbnail does not follow the size of the file: both the time and the
// bytes read are printed beside their goals. The goals are only printed; missing one does not fail
// the bench.
void thumbnailBench(const QString &dir)
{
    // A sparse PSB of 4 GiB: header, resources with a thumbnail, a 4 GiB hole
    // for the layer section, raw image data that is never read.
    const QString file = dir + "/sparse.psb";
    QImage picture(160, 120, QImage::Format_RGB32);
    picture.fill(qRgb(30, 120, 200));
    Doc doc;
    doc.version = 2;
    doc.width = 100000;
    doc.height = 100000;
    // Resolutions are 16.16 fixed point, so 300 dots per inch is stored as 300 << 16 = 19,660,800.
    doc.resources.append({1005, resolution(300u << 16, 1, 300u << 16, 1)});
    doc.resources.append({1036, thumbnail(jpeg(picture), 160, 120)});
    // A large profile, as some CMYK documents carry: it must not be read for a thumbnail.
    doc.resources.append({1039, QByteArray(300000, '\x01')});
    doc.noLayerSection = true;
    doc.overrideImageData = true;
    QByteArray head = build(doc);
    // Point the layer section length at a 4 GiB hole.
    const quint64 hole = 4ull << 30;
    // The built file ends with the 8-byte layer section length of a PSB and the 2-byte compression
    // field. Both are cut off and the length is written anew as 4,294,967,296, a value that would
    // not fit the 4-byte field of a plain PSD. The compression field follows after the hole.
    head.chop(2 + 8);
    head += be64(hole);
    QFile f(file);
    if (!f.open(QIODevice::WriteOnly)) {
        out << "cannot write " << file << "\n";
        return;
    }
    f.write(head);
    // Growing the file instead of writing zeros makes the hole: a file system with sparse files
    // gives it no blocks, so 4 GiB cost neither disk space nor time.
    f.resize(qint64(head.size() + hole));
    f.seek(qint64(head.size() + hole));
    f.write(be16(0));
    f.close();
    // Leaves 1000 bytes behind the compression field, far fewer than a 100000 x 100000 image
    // needs. That is enough only because the thumbnail path never gets there.
    f.resize(f.size() + 1000);

    QVector<double> times;
    quint64 bytes = 0;
    for (int i = 0; i < 50; ++i) {
        QElapsedTimer t;
        t.start();
        CZoPsdParser parser;
        QImageEx thumb;
        if (!parser.openPsd(file) || !parser.readThumbnail(thumb)) {
            out << "  thumbnail failed: " << parser.errorText() << "\n";
            return;
        }
        times << t.nsecsElapsed() / 1e6;
        // Each parser counts for itself, so this is the cost of a single open and thumbnail, not
        // the sum of 50.
        bytes = parser.readStats().bytesRead;
    }
    out << "thumbnail of a sparse " << QFileInfo(file).size() / (1ull << 20) << " MiB PSB\n";
    out << QString("  open + readThumbnail   %1 ms, %2 bytes read (goal: <= 5 ms, <= 65536 bytes)\n")
               .arg(median(times), 0, 'f', 3).arg(bytes);
    QFile::remove(file);
}

// Compresses at level 9. `len` goes in as the room available, which compressBound makes large
// enough for any input of this size, and comes out as the length written, to which the array is
// then cut.
QByteArray zlibOf(const QByteArray &data)
{
    uLongf len = compressBound(uLong(data.size()));
    QByteArray z(int(len), '\0');
    compress2(reinterpret_cast<Bytef *>(z.data()), &len, reinterpret_cast<const Bytef *>(data.constData()),
              uLong(data.size()), 9);
    z.resize(int(len));
    return z;
}

// Builds damaged documents in memory, then takes each through open, thumbnail and composite until
// a step refuses it. A file that passes all three is marked ACCEPTED in its line; the bench still
// goes on.
void hostileBench()
{
    auto rgb = [](int w, int h) {
        Doc d;
        d.width = w;
        d.height = h;
        // plane8 is given the document itself, so width and height are set before the planes are
        // made.
        d.planes = {plane8(d, 1), plane8(d, 2), plane8(d, 3)};
        return d;
    };
    QList<QPair<QString, QByteArray>> files;
    // With 16 MiB behind the small document, a reader that went through the whole file before
    // refusing it would show up in the bytes-read column.
    const QByteArray tail(16 << 20, '\x11');
    // The patches below rely on the fixed header layout: signature at 0, version at 4, channel
    // count at 12, width at 18, and the resource length at 30 when the colour mode block is empty.
    // Each works on its own copy and replaces as many bytes as it inserts, so no offset moves.
    QByteArray sound = build(rgb(8, 8)) + tail;
    QByteArray psb = sound;
    psb.replace(4, 2, be16(2));
    // The largest side a PSB may have is 300,000, so this is the first width beyond it.
    files << qMakePair(QStringLiteral("psb width 300 001"), QByteArray(psb).replace(18, 4, be32(300001)));
    files << qMakePair(QStringLiteral("wrong signature"), QByteArray(sound).replace(0, 4, "8BPX"));
    files << qMakePair(QStringLiteral("version 3"), QByteArray(sound).replace(4, 2, be16(3)));
    // The format allows 1 to 56 channels; 0 and 57 are the nearest values outside on either side.
    files << qMakePair(QStringLiteral("0 channels"), QByteArray(sound).replace(12, 2, be16(0)));
    files << qMakePair(QStringLiteral("57 channels"), QByteArray(sound).replace(12, 2, be16(57)));
    // Claims 4,294,967,280 bytes in a file of about 16 MiB. Read as a signed 32-bit number the
    // same bits are -16, so a signed comparison with the file size would let it through.
    files << qMakePair(QStringLiteral("resource section past the file"), QByteArray(sound).replace(30, 4, be32(0xfffffff0)));
    Doc thumbLong = rgb(8, 8);
    QImage small(16, 16, QImage::Format_RGB32);
    small.fill(Qt::green);
    // The block claims 0x7fff0000 = 2,147,418,112 bytes of JPEG data for a 16 x 16 picture.
    thumbLong.resources.append({1036, thumbnail(jpeg(small), 16, 16, 0x7fff0000)});
    files << qMakePair(QStringLiteral("thumbnail larger than its block"), build(thumbLong) + tail);
    Doc rawShort = rgb(20000, 20000);
    rawShort.planes.clear();
    rawShort.overrideImageData = true;
    // At one byte a sample, 20000 x 20000 x 3 would take 1,200,000,000 bytes, and 1000 are there.
    // A reader that sizes its buffer from the header alone shows it in the largest-buffer column.
    rawShort.imageDataOverride = QByteArray(1000, '\0');
    files << qMakePair(QStringLiteral("channel data past the file (20000 x 20000)"), build(rawShort));
    Doc rlePast = rgb(20000, 20000);
    rlePast.planes.clear();
    rlePast.compression = Rle;
    rlePast.overrideImageData = true;
    QByteArray counts;
    // Run-length data starts with a 2-byte count for each row of each channel: 60,000 counts,
    // 120,000 bytes. Together they promise 1,200,000,000 bytes, but only 1000 follow.
    for (int i = 0; i < 3 * 20000; ++i)
        counts += be16(20000);
    rlePast.imageDataOverride = counts + QByteArray(1000, '\0');
    files << qMakePair(QStringLiteral("row counts past the channel (20000 x 20000)"), build(rlePast));
    Doc bomb = rgb(4000, 4000);
    bomb.planes.clear();
    bomb.compression = Zip;
    bomb.overrideImageData = true;
    // The stream unpacks to 268,435,456 bytes, while 4000 x 4000 x 3 needs 48,000,000. Output has
    // to be bounded by the image size, not by where the stream ends.
    bomb.imageDataOverride = zlibOf(QByteArray(256 << 20, '\0'));
    files << qMakePair(QStringLiteral("zlib bomb (256 MiB of zeros for 48 MB)"), build(bomb));

    out << "hostile files (goal: each refused within 1 s)\n";
    for (const auto &entry : files) {
        QElapsedTimer t;
        t.start();
        CZoPsdParser parser;
        QImageEx image;
        // The bytes come from memory and were all built before the loop, so neither disk nor
        // fixture work counts against the 1 s goal.
        bool accepted = parser.openPsdData(entry.second);
        if (accepted) {
            QImageEx thumb;
            // No thumbnail is no error; a damaged one is.
            accepted = parser.readThumbnail(thumb) || parser.errorCode == ZO_OK;
            if (accepted)
                accepted = parser.readCompositImage(image);
        }
        const double ms = t.nsecsElapsed() / 1e6;
        out << QString("  %1  %2 ms  error %3, %4 bytes read, largest buffer %5 bytes%6\n")
                   .arg(entry.first, -48)
                   .arg(ms, 8, 'f', 2)
                   .arg(parser.errorCode)
                   .arg(parser.readStats().bytesRead)
                   .arg(parser.readStats().largestBuffer)
                   .arg(accepted ? "  ACCEPTED" : "");
    }
}

} // namespace

// The same 100 layers, one in ten a text layer and one in ten styled: what
// the text, effect and mapping work adds must keep the figures above.
void styledLayersBench(const QString &dir)
{
    // A file name of its own keeps the styled document from being mistaken for the plain one,
    // since an existing file is reused as it is.
    const QString file = dir + "/bench_layers_styled.psd";
    const QString benchDir = QStringLiteral(ZOPSD_BENCH_DIR);
    if (!QFileInfo::exists(file)) {
        out << "writing " << file << " with ag-psd ...\n";
        out.flush();
        if (!runProcess("node", {benchDir + "/gen_layers.js", file, "--styled"})) {
            out << "  cannot write the document (node and tests/js/node_modules needed)\n";
            return;
        }
    }
    out << "all layers and the composite, with text and styled layers, of " << file << "\n";
    // oursLayers needs somewhere to put the count; it is not printed here.
    quint64 pixelBytes = 0;
    const double eight = oursLayers(file, 8, 5, &pixelBytes);
    QByteArray agOut;
    double ag = -1;
    if (runProcess("node", {benchDir + "/agread.js", file, "5", "--layers"}, &agOut))
        ag = agOut.trimmed().toDouble();
    out << QString("  ours, 8 decode threads   %1 ms   ours/ag-psd = %2 (goal <= 0.25)\n")
               .arg(eight, 0, 'f', 1).arg(ag > 0 ? eight / ag : 0, 0, 'f', 3);
    out << QString("  ag-psd readPsd (layers)  %1 ms\n").arg(ag, 0, 'f', 1);
}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    // removeAll both detects the option and takes it out of the list, so the work folder is
    // whatever argument remains first: `--no-big /tmp/x` and `/tmp/x --no-big` mean the same.
    const bool noBig = args.removeAll("--no-big") > 0;
    const bool noLayers = args.removeAll("--no-layers") > 0;
    const QString dir = args.value(0, QDir::tempPath() + "/zopsd-bench");
    QDir().mkpath(dir);
    if (!noBig)
        compositeBench(dir);
    // Has to come after compositeBench, which writes the document layersBench reads. `--no-big`
    // leaves out the layer benches as well, while the sparse PSB and the hostile files are run
    // regardless.
    if (!noBig && !noLayers) {
        layersBench(dir);
        styledLayersBench(dir);
    }
    thumbnailBench(dir);
    hostileBench();
    return 0;
}

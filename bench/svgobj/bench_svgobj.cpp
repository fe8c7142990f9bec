// Load and render into 1024 x 1024 by our SVG documents, the toolkit's SVG renderer
// and rsvg-convert (its start-up, timed on an empty SVG, taken off), on a generated
// 20 000-element file and the corpus (Adwaita icons, flags when installed).
// Prints medians and ratios. usage: bench_svgobj [RUNS]

#include "bench/common/BenchTiming.h"

#include <svgobj/svgobj.h>

#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <malloc.h>
#include <functional>

namespace {

using benchtiming::median;
using benchtiming::timeMs;

// Builds a list of SVG files, a generated one followed by sampled icons and flags, and runs each
// through two in-process renderers and an external command. Two side measurements come first: heap
// use per node of the generated document, and save, load and redraw times of a small scale
// drawing. After them the main loop turns the per-file times into ratios and prints their medians.
// The start-up time of the command has to be measured before that loop, because it is subtracted
// from each of the command's times.
QTextStream out(stdout);
constexpr int kSide = 1024;



// The fixed seed gives the same document on each run, so results can be compared between runs. One
// pass in four writes a group with a line inside it, so 20000 passes give 25000 elements below the
// root.
QByteArray generated(int elements)
{
    QRandomGenerator rng(20000);
    QByteArray svg = "<svg xmlns='http://www.w3.org/2000/svg' width='1000' height='1000' viewBox='0 0 1000 1000'>\n";
    for (int i = 0; i < elements; ++i) {
        // Sizes run from 2 to 21, so the circle radius s / 2 is at least 1 and no shape collapses
        // to nothing.
        const int x = rng.bounded(1000), y = rng.bounded(1000), s = 2 + rng.bounded(20);
        // Padding keeps the colour at six hex digits: 255 becomes 0000ff, where a bare ff would
        // not be a valid SVG colour.
        const QByteArray colour = QByteArray::number(rng.bounded(0x1000000), 16).rightJustified(6, '0');
        switch (i % 4) {
        case 0:
            svg += "<rect x='" + QByteArray::number(x) + "' y='" + QByteArray::number(y) + "' width='" + QByteArray::number(s)
                   + "' height='" + QByteArray::number(s) + "' fill='#" + colour + "'/>\n";
            break;
        case 1:
            svg += "<circle cx='" + QByteArray::number(x) + "' cy='" + QByteArray::number(y) + "' r='" + QByteArray::number(s / 2)
                   + "' fill='#" + colour + "' stroke='#000'/>\n";
            break;
        case 2:
            svg += "<path d='M" + QByteArray::number(x) + " " + QByteArray::number(y) + " l" + QByteArray::number(s) + " 0 l-"
                   + QByteArray::number(s / 2) + " " + QByteArray::number(s) + "z' fill='#" + colour + "'/>\n";
            break;
        default:
            svg += "<g transform='translate(" + QByteArray::number(x) + "," + QByteArray::number(y) + ")'><line x2='"
                   + QByteArray::number(s) + "' y2='" + QByteArray::number(s) + "' stroke='#" + colour + "' stroke-width='2'/></g>\n";
        }
    }
    svg += "</svg>\n";
    return svg;
}

// A ruler-like apparatus drawing: 253 marks with numbers in groups, two drag handles.
QByteArray scale()
{
    QByteArray svg = "<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 600 200'><g id='body' x='0' y='0'>"
                     "<rect width='600' height='200' fill='#f4e4b0' stroke='#000'/>";
    for (int i = 0; i < 253; ++i) {
        // Marks start at 20 and stand 2.2 apart, so the last one (i = 252) is at 574.4, inside the
        // 600 wide view box.
        const double x = 20 + i * 2.2;
        // The test for 10 has to come before the test for 5, since multiples of 10 pass both. Mark
        // 20 gets length 30, mark 15 gets 20 and mark 7 gets 12.
        const int len = i % 10 == 0 ? 30 : i % 5 == 0 ? 20 : 12;
        svg += "<line x1='" + QByteArray::number(x) + "' y1='0' x2='" + QByteArray::number(x) + "' y2='" + QByteArray::number(len)
               + "' stroke='#000' stroke-width='0.5'/>";
        if (i % 10 == 0)
            svg += "<text x='" + QByteArray::number(x) + "' y='45' font-size='10' text-anchor='middle'>" + QByteArray::number(i / 10) + "</text>";
    }
    svg += "</g><circle id='control_1' cx='20' cy='100' r='6' x_from='0' x_to='600'/>"
           "<circle id='control_2' cx='580' cy='100' r='6' x_from='0' x_to='600'/></svg>";
    return svg;
}

// Picks at most `wanted` SVG files, evenly spaced from the start of the sorted list. A folder that
// is missing or has no SVG files gives an empty list, and the benchmark then goes on without those
// cases.
QStringList corpus(const QString &folder, int wanted)
{
    QStringList all;
    QDirIterator it(folder, {QStringLiteral("*.svg")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        all << it.next();
    // Directory iteration has no guaranteed order; sorting makes the sample the same each time for
    // the same folder.
    all.sort();
    QStringList picked;
    // The division rounds down: 130 files with 50 wanted give step 2 and the indices 0 to 98. With
    // 30 files the quotient is 0 and is raised to 1, so the loop advances and takes them all.
    const int step = std::max(1, int(all.size() / std::max(1, wanted)));
    for (int i = 0; i < all.size() && picked.size() < wanted; i += step)
        picked << all[i];
    return picked;
}

QImage canvas()
{
    QImage img(kSide, kSide, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has uninitialised pixels, so it must be filled before anything is blended onto
    // it.
    img.fill(Qt::transparent);
    return img;
}

struct Times
{
    double load = 0;
    double render = 0;
};

// Load time covers building, filling and destroying a document. For rendering, the document and
// the image are prepared outside the timed part, which leaves the painter's set-up and the
// drawing.
Times ours(const QByteArray &svg, int runs)
{
    Times t;
    t.load = timeMs([&] { QZoSvgTinyDocument d; d.load(svg); }, runs);
    QZoSvgTinyDocument doc;
    doc.load(svg);
    QImage img = canvas();
    t.render = timeMs([&] { QPainter p(&img); doc.render(&p, QRectF(0, 0, kSide, kSide)); }, runs);
    return t;
}

// Takes the same steps as ours(), with the same target size and image format, so that the two
// results can be divided by each other.
Times toolkit(const QByteArray &svg, int runs)
{
    Times t;
    t.load = timeMs([&] { QSvgRenderer r(svg); }, runs);
    QSvgRenderer renderer(svg);
    QImage img = canvas();
    t.render = timeMs([&] { QPainter p(&img); renderer.render(&p, QRectF(0, 0, kSide, kSide)); }, runs);
    return t;
}

// Whole run of rsvg-convert (load and render to PNG), or -1 when it is missing.
double commandLine(const QString &file, int runs)
{
    if (QStandardPaths::findExecutable(QStringLiteral("rsvg-convert")).isEmpty())
        return -1;
    return timeMs([&] {
        QProcess p;
        p.start(QStringLiteral("rsvg-convert"), {QStringLiteral("-w"), QString::number(kSide), QStringLiteral("-h"),
                                                QString::number(kSide), QStringLiteral("-o"), QStringLiteral("/dev/null"), file});
        // Waits without a time limit; the default limit of 30 seconds could cut a slow conversion
        // short and falsify its time.
        p.waitForFinished(-1);
    }, runs);
}

// Heap bytes in use (glibc): freed parser buffers do not count, unlike resident memory.
qint64 heapInUse()
{
    return qint64(mallinfo2().uordblks);
}

QString ratio(double a, double b)
{
    return b > 0 ? QString::number(a / b, 'f', 2) : QStringLiteral("-");
}

} // namespace

int main(int argc, char **argv)
{
    // Qt reads this variable while the application object is constructed, so it must be set first.
    // A platform already chosen in the environment is kept.
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QGuiApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 5;
    QTemporaryDir dir;

    // The file is closed when the lambda returns, so its bytes are flushed before another process
    // opens it by the returned path.
    auto write = [&](const QString &name, const QByteArray &bytes) {
        QFile f(dir.filePath(name));
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
        return f.fileName();
    };
    const QString empty = write(QStringLiteral("empty.svg"), "<svg xmlns='http://www.w3.org/2000/svg' width='1' height='1'/>");
    const double startup = commandLine(empty, runs);
    if (startup < 0)
        out << "rsvg-convert not found (librsvg2-bin): its column stays empty\n";
    else
        out << "rsvg-convert start-up (empty SVG): " << QString::number(startup, 'f', 2) << " ms, taken off below\n";

    struct Case { QString name; QString file; };
    QVector<Case> cases;
    // The generated document must stay the first case, because the memory measurement takes
    // cases.first().
    cases << Case{QStringLiteral("generated 20000 elements"), write(QStringLiteral("big.svg"), generated(20000))};
    for (const QString &f : corpus(QStringLiteral("/usr/share/icons/Adwaita/scalable"), 50))
        cases << Case{QStringLiteral("icon ") + QFileInfo(f).fileName(), f};
    for (const QString &f : corpus(QStringLiteral("/usr/share/iso-flags-svg"), 50))
        cases << Case{QStringLiteral("flag ") + QFileInfo(f).fileName(), f};

    {
        // Memory of the 20 000-element document, per node (path data included).
        QFile f(cases.first().file);
        f.open(QIODevice::ReadOnly);
        const QByteArray svg = f.readAll();
        // The SVG text is already in memory here, so its buffer does not count towards the
        // document.
        const qint64 before = heapInUse();
        auto *doc = new QZoSvgTinyDocument;
        doc->load(svg);
        const qint64 after = heapInUse();
        // The node list is fetched after the second heap reading, which keeps its own storage out
        // of the figure.
        const QList<QZoSvgNode *> nodes = doc->find({});
        qint64 pathBytes = 0;
        for (const QZoSvgNode *n : nodes)
            pathBytes += n->attribute(QStringLiteral("d")).capacity() * 2 + n->attribute(QStringLiteral("points")).capacity() * 2;
        // The path text, at two bytes per UTF-16 unit, is subtracted before dividing by the node
        // count; the lower bound of 1 prevents a division by zero.
        out << "memory of the generated document (heap in use): " << (after - before - pathBytes) / std::max(1, int(nodes.size()))
            << " bytes a node beyond " << pathBytes << " bytes of path data, " << nodes.size() << " nodes (goal <= 300)\n";
        delete doc;
    }
    {
        QZoSvgTinyDocument doc;
        SvgLoadOptions options;
        options.apparatusAttributes = true;
        doc.load(scale(), options);
        QByteArray record;
        // At least 20 runs are made for these short operations, even when fewer were asked for.
        // The last run leaves its output in `record`, which the load below reads.
        const double save = timeMs([&] { record = doc.toSvg(SvgWriteMode::Record); }, std::max(runs, 20));
        const double load = timeMs([&] { doc.load(record, options); }, std::max(runs, 20));
        QImage img(600, 200, QImage::Format_ARGB32_Premultiplied);
        // Each pass changes the group before drawing, so the time includes drawing after an edit.
        // The node is looked up by name in the document reloaded from the record, so the id `body`
        // must survive saving and loading.
        const double cycle = timeMs([&] {
            doc.namedNode(QStringLiteral("body"))->translate(0.5, 0);
            QPainter p(&img);
            doc.render(&p, QRectF(0, 0, 600, 200));
        }, std::max(runs, 20));
        out << "253-mark scale: record save " << QString::number(save, 'f', 3) << " ms, load " << QString::number(load, 'f', 3)
            << " ms (goal <= 1 ms each); move a group and draw 600 x 200 " << QString::number(cycle, 'f', 2)
            << " ms (the apparatus drag cycle's drawing part; goal of the whole cycle <= 3 ms)\n";
    }
    out << "times in ms (median of " << runs << "): ours load/render, toolkit load/render, rsvg-convert load+render\n";
    QVector<double> loadRatios, renderRatios, cliRatios;
    for (const Case &c : cases) {
        QFile f(c.file);
        if (!f.open(QIODevice::ReadOnly))
            continue;
        const QByteArray svg = f.readAll();
        const Times a = ours(svg, runs);
        const Times b = toolkit(svg, runs);
        const double cli = commandLine(c.file, runs);
        // Three outcomes are kept apart: -1 means the command is missing, 0 that timing noise hid
        // the work, and a positive value is the net time. With a start-up of 10 ms, 12 ms gives 2
        // and 9 ms gives 0.
        const double cliNet = cli < 0 ? -1 : std::max(0.0, cli - startup);
        // Below 1 means our load was faster: 3 ms against 2 ms gives 1.5. A toolkit time of zero
        // counts as 1, which avoids dividing by it.
        loadRatios << (b.load > 0 ? a.load / b.load : 1);
        renderRatios << (b.render > 0 ? a.render / b.render : 1);
        if (cliNet > 0)
            cliRatios << (a.load + a.render) / cliNet;
        // With 12 cases or more, only the generated document gets its own line; the others show up
        // only in the medians.
        if (c.name.startsWith(QLatin1String("generated")) || cases.size() < 12) {
            out << c.name << ": ours " << QString::number(a.load, 'f', 2) << "/" << QString::number(a.render, 'f', 2)
                << ", toolkit " << QString::number(b.load, 'f', 2) << "/" << QString::number(b.render, 'f', 2)
                << ", rsvg-convert " << (cliNet < 0 ? QStringLiteral("-") : QString::number(cliNet, 'f', 2))
                << "; ratios load " << ratio(a.load, b.load) << ", render " << ratio(a.render, b.render)
                << ", whole vs rsvg-convert " << (cliNet > 0 ? ratio(a.load + a.render, cliNet) : QStringLiteral("-")) << "\n";
        }
    }
    out << "corpus of " << cases.size() << " files, median ratio ours/toolkit: load " << QString::number(median(loadRatios), 'f', 2)
        << " (goal <= 1.5), render " << QString::number(median(renderRatios), 'f', 2) << " (goal <= 1.5)";
    // The list is empty when the command is missing or no net time was above zero, and the figure
    // is then omitted.
    if (!cliRatios.isEmpty())
        out << ", ours/rsvg-convert whole " << QString::number(median(cliRatios), 'f', 2);
    out << "\n";
    return 0;
}

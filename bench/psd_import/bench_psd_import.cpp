// The Photoshop import end to end: the 100-layer document of the PSD reader's
// benchmark (ag-psd writes it, about 215 MB) opened into a page with its layers
// decoded and made page objects, timed against ag-psd's in-process readPsd of
// the same file with every layer's pixels, in the same run. Prints the medians
// of 5 runs, their ratio, and the peak memory against the decoded pixels.
// usage: bench_psd_import [WORKDIR]   (the file is written there and kept)

#include "FakePsdLoaderHost.h"
#include "ObjectTestKind.h"
#include "bench/common/BenchTiming.h"
#include "formats/PsdLoaderHelper.h"

#include <kvobjects/kvobjects.h>

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>

#include <sys/resource.h>

namespace {

bool runNode(const QStringList &args, QByteArray *out = nullptr)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(QStringLiteral("node"), args);
    if (!p.waitForFinished(-1))
        return false;
    if (out)
        *out = p.readAllStandardOutput();
    return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

double peakMiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024.0;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTextStream out(stdout);
    const QString benchDir = QStringLiteral(VMC_PSD_BENCH_DIR);
    QTemporaryDir temp;
    const QString work = argc > 1 ? QString::fromLocal8Bit(argv[1]) : temp.path();
    QDir().mkpath(work);
    const QString file = work + QStringLiteral("/layers100.psd");
    if (!QFileInfo::exists(file) && !runNode({benchDir + QStringLiteral("/gen_layers.js"), file})) {
        out << "node and ag-psd (tests/js, npm ci) are needed to write the document\n";
        return 1;
    }

    fwtest::FrameworkFixture framework;
    framework.callback.creator = [](int type, unsigned kind, bool isNew, IKvPage *page) -> CKVRootObject * {
        return type == OT_IMAGE ? createObject_image(0, int(kind), isNew, page) : nullptr;
    };
    int layers = 0;
    QSize canvas;
    const double before = peakMiB();
    double firstPeak = 0.0;
    const double ours = benchtiming::timeMs(
        [&] {
            FakePsdHost host;
            CPsdLoaderHelper loader(&host);
            if (!loader.loadPsdFile(file) || host.created.isEmpty())
                qFatal("the import failed");
            IDocument *document = host.created.first();
            layers = document->getCurrentPage()->getAllObjects().size();
            canvas = document->getSize().toSize();
            GetFramework()->closeDocument(document);
            framework.sink.log.clear();
            // The closed document's objects go before the next run.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            if (firstPeak == 0.0)
                firstPeak = peakMiB();
        },
        5);
    const double peak = peakMiB();

    QByteArray agOut;
    double ag = 0.0;
    if (runNode({benchDir + QStringLiteral("/agread.js"), file, QStringLiteral("5"), QStringLiteral("--layers")},
                &agOut))
        ag = agOut.trimmed().toDouble();

    // Every layer's pixels and the composite, 8-bit RGBA.
    const double decodedMiB = double(layers + 1) * canvas.width() * canvas.height() * 4 / (1024.0 * 1024.0);
    out << "Photoshop import of " << QFileInfo(file).fileName() << " (" << layers << " layers, " << canvas.width()
        << " x " << canvas.height() << ", " << QFileInfo(file).size() / (1024 * 1024) << " MB), median of 5:\n";
    out << "  open into a page, every layer an object: " << QString::number(ours, 'f', 1) << " ms\n";
    if (ag > 0)
        out << "  ag-psd readPsd with layers (in process, file in memory): " << QString::number(ag, 'f', 1)
            << " ms; ratio " << QString::number(ours / ag, 'f', 2) << " (goal at most 1)\n";
    else
        out << "  ag-psd readPsd: not run (node or ag-psd missing)\n";
    // What the import added to the process: its peak over the resident size before it.
    const double added = firstPeak - before;
    out << "  peak memory of the first import " << QString::number(added, 'f', 0) << " MiB over the "
        << QString::number(before, 'f', 0) << " MiB before it (all runs: " << QString::number(peak - before, 'f', 0)
        << ") against " << QString::number(decodedMiB, 'f', 0) << " MiB of decoded pixels: "
        << QString::number(added / decodedMiB, 'f', 2) << "x (goal at most 1.5)\n";
    return 0;
}

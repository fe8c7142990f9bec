// The Photoshop export of a page of 100 pictures of 940 x 690 (one group of
// ten, every tenth picture masked, one text layer), against ag-psd's
// in-process writePsd of the same layers (read from our file), in the same
// run. The library's share is the writer alone given the same pictures.
// Prints the medians of 5 runs and the ratios.
// usage: bench_psd_export [WORKDIR]   (the files are written there and kept)

#include "FakePsdSaveHost.h"
#include "ObjectTestKind.h"
#include "bench/common/BenchTiming.h"
#include "formats/PsdSaveHelper.h"

#include <framework/IDocument.h>
#include <framework/IFramework.h>
#include <framework/IKvPage.h>
#include <kvobjects/kvobjects.h>
#include <qimageex/QImageEx.h>
#include <zopsdutil/ZoPsdSaver.h>

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>

namespace {

constexpr int kWidth = 940;
constexpr int kHeight = 690;
constexpr int kPictures = 100;

// Runs node to its end and reports success only for a normal exit with code 0. *out is filled once
// the process has finished, even if it then failed, so callers must test the result before using
// the text.
bool runNode(const QStringList &args, QByteArray *out)
{
    QProcess p;
    // Only stdout reaches *out, since main parses it as a number; node's own error messages go
    // straight to the terminal.
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(QStringLiteral("node"), args);
    // -1 switches off QProcess's default 30 s timeout. The wait also fails when node can't be
    // started, which is how a machine without it ends up here.
    if (!p.waitForFinished(-1))
        return false;
    *out = p.readAllStandardOutput();
    return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// A picture with some structure, so the compressor has work to do.
QImage picture(int seed)
{
    QImage image(kWidth, kHeight, QImage::Format_ARGB32);
    // The modulo keeps each channel in 0..255 and makes the fill depend on the seed: seed 7 gives
    // 259 % 256 = 3, 637 % 256 = 125 and 91.
    image.fill(qRgba(seed * 37 % 256, seed * 91 % 256, seed * 13 % 256, 255));
    QPainter painter(&image);
    for (int i = 0; i < 40; ++i) {
        // i * 6 needs no modulo: it peaks at 39 * 6 = 234. Alpha 200 lets overlapping ellipses
        // blend into further colours.
        painter.setBrush(QColor((seed + i) * 53 % 256, (seed * i) % 256, i * 6, 200));
        painter.drawEllipse(QPoint((i * 97 + seed * 11) % kWidth, (i * 61 + seed * 7) % kHeight), 40 + i, 30 + i);
    }
    return image;
}

} // namespace

int main(int argc, char **argv)
{
    // Must precede the QApplication, whose constructor picks the platform plugin; this one needs
    // no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTextStream out(stdout);
    QTemporaryDir temp;
    const QString work = argc > 1 ? QString::fromLocal8Bit(argv[1]) : temp.path();
    QDir().mkpath(work);
    const QString file = work + QStringLiteral("/export100.psd");

    fwtest::FrameworkFixture framework;
    framework.callback.creator = [](int type, unsigned kind, bool isNew, IKvPage *page) -> CKVRootObject * {
        if (type == OT_IMAGE)
            return createObject_image(0, int(kind), isNew, page);
        return type == OT_TEXT ? createObject_text(0, int(kind), isNew) : nullptr;
    };
    IDocument *document = GetFramework()->newDocument(0, QString());
    GetFramework()->setCurrentDocument(document);
    document->setSize(QSizeF(kWidth, kHeight));
    IKvPage *page = document->getCurrentPage();
    QList<QImage> pictures;
    QList<CKVRootObject *> grouped;
    QImage mask(kWidth, kHeight, QImage::Format_Grayscale8);
    mask.fill(0);
    // The temporary painter ends with this statement, so the mask is complete before it is shared
    // below: black but for a white 500 x 400 rectangle.
    QPainter(&mask).fillRect(QRect(100, 100, 500, 400), Qt::white);
    for (int i = 0; i < kPictures; ++i) {
        // Kept so the writer-only run gets the very same pixels as the page objects.
        pictures.append(picture(i));
        CKVRootObject *object = GetFramework()->createImageObject(OT_IMAGE, pictures.last());
        if (!object || !page->addObject(object, QPointF(0, 0), false, false))
            qFatal("no picture object");
        object->setOtherParams(QStringLiteral("object_name"), QStringLiteral("picture %1").arg(i));
        // Hits 0, 10, ... 90, so ten masks. The writer loop below repeats this condition, and the
        // two must stay alike for a fair comparison.
        if (i % 10 == 0)
            object->addMaskImage(mask, true, false, QRectF(0, 0, kWidth, kHeight), 255, false, false);
        if (i < 10)
            grouped.append(object);
    }
    CKVRootObject *group = page->createEmptyGroup(QStringLiteral("group"));
    for (CKVRootObject *object : qAsConst(grouped))
        page->moveObjectsInStack(group, nullptr, {object}, false, QString(), false);
    CKVRootObject *text = createObject_text(0, -1, true);
    text->setAllAttributes({{QStringLiteral("text"), QStringLiteral("Hello")},
                            {QStringLiteral("font_pointsize"), 48}},
                           true);
    page->addObject(text, QPointF(50, 50), false, false);

    FakePsdSaveHost host;
    host.info.insert(QStringLiteral("docRatio"), 72);
    // The helper is built inside the timed call, so its set-up counts too. A failure aborts the
    // program, so no failed run enters the median.
    const double ours = benchtiming::timeMs(
        [&] {
            CPsdSaveHelper saver(&host);
            if (!saver.savePsd(file))
                qFatal("the export failed");
        },
        5);
    // The writer alone: the same pictures, masks and composite handed over directly.
    const QImageEx composite(page->render(QRectF(0, 0, kWidth, kHeight), Qt::transparent, 0));
    // The composite was rendered before the clock starts, so page rendering is not part of this
    // figure. The group and the text layer are not handed over as layers.
    const double library = benchtiming::timeMs(
        [&] {
            CZoPsdSaver saver;
            saver.newPsd(kWidth, kHeight, 4, 8, 3);
            saver.setResolution(72);
            // Goes from picture 99 down to 0; name, pixels and mask all follow i, so they stay
            // matched.
            for (int i = kPictures - 1; i >= 0; --i) {
                PSDLayerRecord *record = saver.addImageLayer(QStringLiteral("picture %1").arg(i), QPoint(0, 0),
                                                             QImageEx(pictures.at(i)));
                if (record && i % 10 == 0)
                    saver.addImageLayerMask(record, QImageEx(mask), QRectF(0, 0, kWidth, kHeight));
            }
            saver.addCompositeLayer(composite);
            saver.setCompositeData();
            if (saver.save(work + QStringLiteral("/library100.psd")) != 1)
                qFatal("the writer failed");
        },
        5);

    QByteArray agOut;
    double ag = 0.0;
    // Has to come after the timed export, because the script gets the file that export wrote.
    // Output that is no number turns into 0 and is treated like a failed run.
    if (runNode({QStringLiteral(VMC_PSD_BENCH_DIR) + QStringLiteral("/agwrite.js"), file, QStringLiteral("5")}, &agOut))
        ag = agOut.trimmed().toDouble();

    out << "Photoshop export of a page of " << kPictures << " pictures of " << kWidth << " x " << kHeight
        << " (a group, " << kPictures / 10 << " masks, a text layer; " << QFileInfo(file).size() / (1024 * 1024)
        << " MB), median of 5:\n";
    out << "  page to file: " << QString::number(ours, 'f', 1) << " ms\n";
    out << "  the library's share (the writer given the pictures): " << QString::number(library, 'f', 1) << " ms\n";
    if (ag > 0) {
        out << "  ag-psd writePsd of the same layers (in process, to memory): " << QString::number(ag, 'f', 1)
            << " ms\n";
        // Below 1 means faster than ag-psd: 50 ms against 100 ms prints 0.50.
        out << "  ratio library / ag-psd " << QString::number(library / ag, 'f', 2) << " (goal at most 0.5); page / ag-psd "
            << QString::number(ours / ag, 'f', 2) << "\n";
    } else {
        out << "  ag-psd writePsd: not run (node or ag-psd missing)\n";
    }
    // A missing node or ag-psd is still a success; failures on our side have already ended the
    // program through qFatal.
    return 0;
}

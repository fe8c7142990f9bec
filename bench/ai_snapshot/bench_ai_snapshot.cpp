// bench_ai_snapshot: the canvas snapshot of an AI task. A 4000 x 3000 page of
// twenty pictures is rendered whole once (its time is printed), then five
// times scaled to 1280 and written as JPEG the way a due tick does it
// (CAITaskScheduler::getCanvasSnapShotForAIGC), beside vipsthumbnail scaling
// the same pixels to 1280 and encoding them as JPEG; each median of 5 and the
// ratio of the two are printed.

#include "bench/common/BenchPictureFactory.h"
#include "bench/common/BenchTiming.h"

#include "ai/AITaskScheduler.h"
#include "util/KVAppSetting.h"

#include <QApplication>
#include <QFile>
#include <QPainter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cstdio>

namespace {

QImage picture(int seed, const QSize &size)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, size.width(), size.height());
    gradient.setColorAt(0, QColor::fromHsv(seed * 37 % 360, 160, 230));
    gradient.setColorAt(1, QColor::fromHsv(seed * 91 % 360, 200, 120));
    painter.fillRect(image.rect(), gradient);
    painter.setBrush(QColor::fromHsv(seed * 53 % 360, 220, 200));
    painter.drawEllipse(image.rect().adjusted(size.width() / 5, size.height() / 5, -size.width() / 5,
                                              -size.height() / 5));
    return image;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    for (const char *name : {"XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_CONFIG_HOME"})
        qputenv(name, home.filePath(QLatin1String(name)).toUtf8());
    QApplication app(argc, argv);
    const QString vips = QStandardPaths::findExecutable(QStringLiteral("vipsthumbnail"));
    if (vips.isEmpty()) {
        std::fprintf(stderr, "bench_ai_snapshot: vipsthumbnail is not installed (libvips-tools)\n");
        return 2;
    }

    IFramework *framework = CreateFramework(0);
    benchtiming::PictureFactory factory;
    framework->setObjectCallback(&factory);
    IDocument *document = framework->newDocument(0, QString());
    framework->setCurrentDocument(document);
    IKvPage *page = document->getCurrentPage();
    page->setRect(QRectF(0, 0, 4000, 3000));
    for (int i = 0; i < 20; ++i) {
        CKVRootObject *object = framework->createImageObject(OT_IMAGE, picture(i, QSize(900, 700)), -1, true, page);
        if (!object || !page->addObject(object, QPointF((i % 5) * 780, (i / 5) * 700), false, false)) {
            std::fprintf(stderr, "bench_ai_snapshot: the page could not be built\n");
            return 1;
        }
    }

    QImage whole;
    const double renderMs = benchtiming::timeMs([&] { whole = page->renderImage(true, true); }, 5);
    // The peer gets the same pixels, in a form that costs it next to nothing to read.
    const QString source = home.filePath(QStringLiteral("page.ppm"));
    whole.convertToFormat(QImage::Format_RGB888).save(source, "PPM");

    CAITaskScheduler scheduler;
    const double oursMs = benchtiming::timeMs(
        [&] {
            QSize size;
            const QString path = scheduler.getCanvasSnapShotForAIGC(&size).value(QStringLiteral("filePath")).toString();
            // As after a canvas change, the next round writes its file again.
            QFile::remove(path);
        },
        5);
    const double peerMs = benchtiming::timeMs(
        [&] {
            QProcess::execute(vips, {source, QStringLiteral("-s"), QStringLiteral("1280"), QStringLiteral("-o"),
                                     home.filePath(QStringLiteral("vips.jpg"))});
        },
        5);
    std::printf("page render 4000x3000, median of 5: %.1f ms\n", renderMs);
    std::printf("snapshot at 1280 + JPEG (ours), median of 5: %.1f ms\n", oursMs);
    std::printf("vipsthumbnail -s 1280 to JPEG (peer), median of 5: %.1f ms\n", peerMs);
    std::printf("ratio ours / peer: %.2f (goal at most 1.50)\n", peerMs > 0 ? oursMs / peerMs : 0.0);
    framework->closeDocument(document);
    framework->setObjectCallback(nullptr);
    ReleaseFramework();
    return 0;
}

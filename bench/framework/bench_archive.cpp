// Figures for the native archive and picture export with a large document:
// save and open 20 pages × 10 distinct 1920 × 1080 pictures (200 image-store
// resources), then export a 4000 × 3000 page to PNG and JPEG. Prints the wall
// time of each step and the peak resident memory after it.
//
//   bench_framework_archive [folder]   (default: a temporary folder, removed after)

#include "framework/framework.h"
#include "kvobjects/kvobjects.h"

#include <qimageex/QImageEx.h>

#include <QApplication>
#include <QDataStream>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QPainter>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <cstdio>

namespace {

constexpr int kPages = 20;
constexpr int kPicturesPerPage = 10;
constexpr QSize kPictureSize(1920, 1080);
constexpr QSize kExportSize(4000, 3000);

// The program's factory reduced to the picture kind.
class PictureFactory : public IKvCallback
{
public:
    CKVRootObject *createObject(int type, unsigned kind, bool isNew, IKvPage *page) override
    {
        return type == OT_IMAGE ? createObject_image(0, int(kind), isNew, page) : nullptr;
    }
    bool createItemFromStream(int, unsigned, QDataStream &, QGraphicsItem **item, IKvPage *) override
    {
        if (item)
            *item = nullptr;
        return false;
    }
    bool setDefaultSpecialProperty(int, int, QDataStream &) override { return false; }
    int toolToObjectType(int) override { return OT_NO_OBJECT; }
    bool createFromJson(int, unsigned, QJsonObject &, QGraphicsItem **item, IKvPage *) override
    {
        if (item)
            *item = nullptr;
        return false;
    }
    bool createFromStream(int type, unsigned kind, QDataStream &stream, CKVRootObject **obj,
                          IKvPage *page) override
    {
        if (!obj)
            return false;
        *obj = type == OT_IMAGE ? createObject_image(0, int(kind), false, page) : nullptr;
        if (*obj && !(*obj)->load(stream)) {
            (*obj)->Release();
            *obj = nullptr;
            return false;
        }
        return true;
    }
};

// A picture unlike every other: a gradient and shapes placed by the seed,
// with a band of noise so it does not shrink to nothing in PNG.
QImage picture(quint32 seed, const QSize &size)
{
    QRandomGenerator random(seed);
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, size.width(), size.height());
    gradient.setColorAt(0, QColor::fromHsv(int(seed * 37 % 360), 160, 230));
    gradient.setColorAt(1, QColor::fromHsv(int(seed * 91 % 360), 200, 120));
    painter.fillRect(image.rect(), gradient);
    painter.setRenderHint(QPainter::Antialiasing);
    for (int i = 0; i < 40; ++i) {
        painter.setBrush(QColor::fromRgb(random.generate() | 0xFF000000u));
        painter.setPen(Qt::NoPen);
        const int r = random.bounded(20, 200);
        painter.drawEllipse(QPoint(random.bounded(size.width()), random.bounded(size.height())), r, r);
    }
    painter.end();
    for (int y = 0; y < size.height() / 8; ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < size.width(); ++x)
            line[x] = random.generate() | 0xFF000000u;
    }
    return image;
}

long peakMegabytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024; // kilobytes on Linux
}

void report(const char *step, qint64 ms, const QString &detail = QString())
{
    std::printf("%-34s %8lld ms   peak RSS %6ld MiB   %s\n", step, static_cast<long long>(ms),
                peakMegabytes(), qPrintable(detail));
    std::fflush(stdout);
}

QString megabytes(const QString &path)
{
    return QStringLiteral("%1 MiB").arg(double(QFileInfo(path).size()) / (1024 * 1024), 0, 'f', 1);
}

bool fillDocument(IFramework *fw, IDocument *doc)
{
    doc->setSize(QSizeF(kPictureSize));
    for (int p = 0; p < kPages; ++p) {
        IKvPage *page = p == 0 ? doc->getPage(0) : doc->createPage(0);
        for (int i = 0; i < kPicturesPerPage; ++i) {
            const quint32 seed = quint32(p * kPicturesPerPage + i + 1);
            CKVRootObject *obj = fw->createImageObject(OT_IMAGE, picture(seed, kPictureSize), -1, true, page);
            if (!obj || !page->addObject(obj, QPointF(i * 8, i * 8), false, false))
                return false;
        }
    }
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir temporary;
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : temporary.path();

    IFramework *fw = CreateFramework(0);
    PictureFactory factory;
    fw->setObjectCallback(&factory);
    fw->start(false, false);
    report("start", 0);

    QElapsedTimer timer;
    timer.start();
    IDocument *doc = fw->newDocument(0, QString());
    if (!fillDocument(fw, doc)) {
        std::fprintf(stderr, "the picture kind is not available: nothing measured\n");
        return 1;
    }
    report("build 20 pages x 10 pictures", timer.restart());

    const QString path = folder + QStringLiteral("/bench.qwd");
    const int saved = doc->save(path);
    report("save .qwd (200 resources)", timer.restart(),
           QStringLiteral("result %1, %2").arg(saved).arg(megabytes(path)));
    fw->closeDocument(doc);

    timer.restart();
    IDocument *reopened = fw->newDocument(0, QString());
    int detail = -1;
    QImageEx imported;
    const bool loaded = reopened->load(path, true, false, detail, false, imported);
    report("open .qwd", timer.restart(),
           QStringLiteral("%1, detail %2, %3 pages").arg(loaded ? "ok" : "FAILED").arg(detail).arg(reopened->getPageCount()));
    const QImage last = reopened->getPage(kPages - 1)->renderImage(true, true);
    report("render a reopened page", timer.restart(), QStringLiteral("%1 x %2").arg(last.width()).arg(last.height()));
    fw->closeDocument(reopened);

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

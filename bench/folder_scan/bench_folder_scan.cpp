// bench_folder_scan [files] [runs] [folder]: writes `files` (500 unless told)
// JPEGs of 4000 × 3000 into a folder, then times, `runs` times each (5 unless
// told): the scanner's first scan of the folder (no index file), its second
// scan (the index in place), and vipsthumbnail making 128-pixel PNG
// thumbnails of the same files. Prints the medians and the ratios first/vips
// (goal: at most 1.5) and second/first (goal: under 0.1).

#include "BenchTiming.h"

#include "materials/LocalFolderManage.h"
#include "util/KVAppSetting.h"
#include "util/ListIndexFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cstdio>

namespace {

// A gradient with a few shapes: a photo-sized JPEG of ordinary weight.
void writePicture(const QString &path, int n)
{
    QImage image(4000, 3000, QImage::Format_RGB32);
    QPainter p(&image);
    QLinearGradient g(0, 0, 4000, 3000);
    g.setColorAt(0, QColor::fromHsv((n * 7) % 360, 180, 230));
    g.setColorAt(1, QColor::fromHsv((n * 7 + 150) % 360, 180, 90));
    p.fillRect(image.rect(), g);
    for (int i = 0; i < 40; ++i)
        p.fillRect(QRect((i * 397 + n * 53) % 3800, (i * 211 + n * 31) % 2800, 200, 200),
                   QColor::fromHsv((i * 37) % 360, 200, 200));
    p.end();
    image.save(path, "JPEG", 85);
}

double scanOnce(const QString &folder)
{
    return benchtiming::timeMs(
        [&folder]() {
            CLocalFolderManage scanner(folder, QStringLiteral("jpg"));
            scanner.start();
            scanner.wait();
        },
        1);
}

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir home;
    qputenv("HOME", home.path().toLocal8Bit());
    qputenv("XDG_DATA_HOME", (home.path() + QStringLiteral("/data")).toLocal8Bit());
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int files = args.size() > 1 ? args.at(1).toInt() : 500;
    const int runs = args.size() > 2 ? args.at(2).toInt() : 5;
    QTemporaryDir temp;
    const QString folder = args.size() > 3 ? args.at(3) : temp.path() + QStringLiteral("/pictures");
    QDir().mkpath(folder);
    QStringList paths;
    for (int i = 0; i < files; ++i) {
        const QString path = folder + QStringLiteral("/p%1.jpg").arg(i, 4, 10, QLatin1Char('0'));
        if (!QFileInfo::exists(path))
            writePicture(path, i);
        paths << path;
    }
    const QString vips = QStandardPaths::findExecutable(QStringLiteral("vipsthumbnail"));
    if (vips.isEmpty()) {
        std::fprintf(stderr, "vipsthumbnail (libvips-tools) is needed\n");
        return 1;
    }
    const QString index = CKVAppSetting::GetInstance()->getAppDataPath(false) + QStringLiteral("thumb_list/")
                          + ListIndexFile::folderKey(folder) + QStringLiteral(".list");
    const QString out = temp.path() + QStringLiteral("/vips");
    QDir().mkpath(out);

    QVector<double> first, second, peer;
    for (int r = 0; r < runs; ++r) {
        QFile::remove(index);
        first << scanOnce(folder);
        second << scanOnce(folder);
        peer << benchtiming::timeMs(
            [&]() {
                QStringList arguments = paths;
                arguments << QStringLiteral("--size") << QStringLiteral("128")
                          << QStringLiteral("-o") << out + QStringLiteral("/%s.png");
                QProcess::execute(vips, arguments);
            },
            1);
    }
    const double a = benchtiming::median(first), b = benchtiming::median(second), v = benchtiming::median(peer);
    std::printf("files %d, runs %d (medians)\n", files, runs);
    std::printf("first scan        %10.1f ms\n", a);
    std::printf("second scan       %10.1f ms\n", b);
    std::printf("vipsthumbnail     %10.1f ms\n", v);
    std::printf("first / vips      %10.2f  (goal <= 1.5)\n", v > 0 ? a / v : 0.0);
    std::printf("second / first    %10.3f  (goal < 0.1)\n", a > 0 ? b / a : 0.0);
    return 0;
}

// bench_viewer [pictures] [runs]: makes that many 24-megapixel JPEGs (50 by
// default) in a temporary folder and steps through them in the viewer's
// picture manager, the way the window's "next" button does, after each picture
// has been on show for as long as the viewer takes to read the next one ahead.
// Measured: request to shown picture. The peer, in the same run: a plain
// QImageReader decode of the same files. Prints the median of the runs (5 by
// default). Run it with a throwaway HOME: the viewer keeps its settings there.

#include "viewer/Config.h"
#include "viewer/ImageWrapper.h"
#include "viewer/PicManager.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImageReader>
#include <QLinearGradient>
#include <QPainter>
#include <QSettings>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

namespace {

double median(QVector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.isEmpty() ? 0 : v.at(v.size() / 2);
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
    const int count = argc > 1 ? std::max(2, atoi(argv[1])) : 50;
    const int runs = argc > 2 ? std::max(1, atoi(argv[2])) : 5;

    QTemporaryDir folder;
    QStringList files;
    std::printf("making %d JPEGs of 6000 x 4000...\n", count);
    for (int i = 0; i < count; ++i) {
        QImage picture(6000, 4000, QImage::Format_RGB32);
        QPainter painter(&picture);
        QLinearGradient gradient(0, 0, 6000, 4000);
        gradient.setColorAt(0, QColor::fromHsv((i * 37) % 360, 200, 230));
        gradient.setColorAt(1, QColor::fromHsv((i * 91) % 360, 120, 60));
        painter.fillRect(picture.rect(), gradient);
        painter.setPen(Qt::white);
        for (int k = 0; k < 200; ++k)
            painter.drawEllipse(QPoint((k * 997 + i * 131) % 6000, (k * 613 + i * 71) % 4000), 40 + k % 90, 30 + k % 70);
        painter.end();
        const QString path = folder.filePath(QStringLiteral("p%1.jpg").arg(i, 3, 10, QLatin1Char('0')));
        picture.save(path, "JPEG", 90);
        files << path;
    }

    {
        QSettings settings(Config::instance()->settingsPath(), QSettings::IniFormat);
        settings.setValue(QStringLiteral("Advanced/PreReading"), true);
        settings.setValue(QStringLiteral("Advanced/CacheValue"), 1);
    }
    Config::instance()->initConfigValue();
    Cache::setCacheValue(Config::instance()->cacheValue());

    QVector<double> viewer;
    QVector<double> plain;
    for (int run = 0; run < runs; ++run) {
        double shownMs = 0;
        {
            PicManager manager;
            manager.resize(1600, 1000);
            manager.openFile(files.first());
            for (int i = 1; i < count; ++i) {
                // The picture on show while the next one is read ahead.
                for (ImageWrapper *record : Cache::records())
                    record->waitReady();
                QElapsedTimer timer;
                timer.start();
                manager.openFile(manager.pathAfter(1));
                shownMs += timer.nsecsElapsed() / 1e6;
            }
        }
        double decodeMs = 0;
        for (int i = 1; i < count; ++i) {
            QElapsedTimer timer;
            timer.start();
            QImageReader reader(files.at(i));
            const QImage image = reader.read();
            decodeMs += timer.nsecsElapsed() / 1e6;
            if (image.isNull())
                return 1;
        }
        viewer << shownMs / (count - 1);
        plain << decodeMs / (count - 1);
        std::printf("run %d: viewer %.2f ms per picture, QImageReader %.2f ms\n", run + 1, viewer.last(),
                    plain.last());
    }
    const double v = median(viewer);
    const double p = median(plain);
    std::printf("median of %d: viewer %.2f ms, QImageReader %.2f ms, ratio %.3f (viewer / decode)\n", runs, v, p,
                p > 0 ? v / p : 0);
    return 0;
}

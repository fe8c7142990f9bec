#pragma once

// Running the outside tools the image benchmarks compare against.

#include <QElapsedTimer>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <cstdio>

namespace benchpeer {

// The ground of the benchmarks' test pictures: a diagonal sky gradient.
inline QImage skyPicture(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    QPainter p(&image);
    QLinearGradient sky(0, 0, width, height);
    sky.setColorAt(0, QColor(40, 90, 170));
    sky.setColorAt(1, QColor(230, 200, 120));
    p.fillRect(image.rect(), sky);
    return image;
}

// The sky crossed by black lines every 200 px, upright ones always and level
// ones when `grid` is set.
inline QImage stripedPicture(int width, int height, bool grid)
{
    QImage image = skyPicture(width, height);
    QPainter p(&image);
    p.setPen(QPen(Qt::black, 6));
    for (int x = 0; x < width; x += 200)
        p.drawLine(x, 0, x, height);
    for (int y = 0; grid && y < height; y += 200)
        p.drawLine(0, y, width, y);
    return image;
}

// Whether `program arguments` ran to a clean end.
inline bool run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    return process.waitForFinished(600000) && process.exitStatus() == QProcess::NormalExit
           && process.exitCode() == 0;
}

// Seconds of the fastest of `runs` runs of `program arguments`; negative when
// one fails (its error output is printed).
inline double timeTool(const QString &program, const QStringList &arguments, int runs = 3)
{
    double best = -1;
    for (int i = 0; i < runs; ++i) {
        QProcess process;
        QElapsedTimer timer;
        timer.start();
        process.start(program, arguments);
        if (!process.waitForFinished(600000) || process.exitStatus() != QProcess::NormalExit
            || process.exitCode() != 0) {
            std::fprintf(stderr, "%s failed: %s\n", qPrintable(program), process.readAllStandardError().constData());
            return -1;
        }
        const double s = timer.nsecsElapsed() / 1e9;
        best = best < 0 ? s : std::min(best, s);
    }
    return best;
}

// vips's own time for its evaluation of `arguments` (the "done in" of its
// progress report), fastest of `runs`; negative when it fails or reports none.
// Beside a difference of two whole runs it cannot come out at nothing when the
// operation is small beside the program's start and the file's load.
inline double vipsOwnSeconds(const QString &vips, const QStringList &arguments, int runs = 3)
{
    double best = -1;
    for (int i = 0; i < runs; ++i) {
        QProcess process;
        process.start(vips, QStringList{QStringLiteral("--vips-progress")} + arguments);
        if (!process.waitForFinished(600000) || process.exitStatus() != QProcess::NormalExit
            || process.exitCode() != 0)
            return -1;
        const QString report = QString::fromLocal8Bit(process.readAllStandardOutput() + process.readAllStandardError());
        const int at = report.lastIndexOf(QStringLiteral("done in "));
        if (at < 0)
            return -1;
        bool ok = false;
        const double s = report.mid(at + 8).section(QLatin1Char('s'), 0, 0).toDouble(&ok);
        if (!ok)
            return -1;
        best = best < 0 ? s : std::min(best, s);
    }
    return best;
}

} // namespace benchpeer

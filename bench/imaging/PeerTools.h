#pragma once

// Running the outside tools the image benchmarks compare against.

#include <QElapsedTimer>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <cstdio>

namespace benchpeer {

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

} // namespace benchpeer

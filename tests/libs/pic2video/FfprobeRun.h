#pragma once

// Reads a video back with ffprobe: the entries of its streams as "key=value" lines.

#include <QProcess>
#include <QStandardPaths>
#include <QMap>
#include <QStringList>

namespace probetest {

// One map per stream, in file order; empty when ffprobe is missing or fails.
inline QList<QMap<QString, QString>> probeStreams(const QString &file)
{
    QList<QMap<QString, QString>> streams;
    const QString ffprobe = QStandardPaths::findExecutable(QStringLiteral("ffprobe"));
    if (ffprobe.isEmpty())
        return streams;
    QProcess run;
    run.start(ffprobe, {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-show_entries"),
                        QStringLiteral("stream=codec_type,codec_name,width,height,r_frame_rate,nb_frames,duration,channels"),
                        QStringLiteral("-of"), QStringLiteral("default=nw=1"), file});
    if (!run.waitForFinished(60000) || run.exitCode() != 0)
        return streams;
    for (const QString &line : QString::fromUtf8(run.readAllStandardOutput()).split(QLatin1Char('\n'))) {
        const int eq = line.indexOf(QLatin1Char('='));
        if (eq < 0)
            continue;
        const QString key = line.left(eq);
        if (key == QLatin1String("codec_name") || streams.isEmpty())
            streams.append(QMap<QString, QString>());
        streams.last().insert(key, line.mid(eq + 1).trimmed());
    }
    return streams;
}

} // namespace probetest

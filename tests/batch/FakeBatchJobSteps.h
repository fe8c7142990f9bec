/*
 * Stands in for everything a batch job asks of its surroundings, using real files but no manager,
 * window or thread of its own. A test fills in the sources and answers, runs the job against this
 * object and then reads the recorded reports and messages. The progress reports also steer the
 * job, because their count is what running() hands to the test's stop condition. Output names pass
 * through claimOutput(), which remembers the ones given out, so use a new object for each job
 * unless that memory is wanted.
 */
#pragma once

// A batch job run synchronously on the test's thread: the sources and
// answers the test sets, and what the job reported.

#include "batch/BatchJobSteps.h"

#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QMap>
#include <QPair>
#include <QSet>
#include <QVector>

#include <functional>

class FakeBatchJobSteps : public IBatchJobSteps
{
public:
    QStringList list;
    QString root;
    // True sends each output through uniqueFileName(), so files already on disk are kept; false
    // lets an output replace them.
    bool keepBothAnswer = false;
    bool replay = false;
    // Listed picture to its latest output: setReplayOutput() fills it, and replaySource() falls
    // back to the listed path when there is no entry.
    QMap<QString, QString> replayPaths;
    // Asked after each progress report: false stops the job.
    std::function<bool(int reports)> keepGoing = [](int) { return true; };
    // Native documents give this picture.
    QImage documentPreview;

    QVector<QPair<float, int>> reports;
    QStringList failedNames;
    int aborted = 0;
    QStringList messages; // message(): the English text + tail
    QStringList done;
    QSet<QString> written;

    QStringList sources() const override { return list; }
    // The condition sees the number of reports so far, so a test returning reports < 3 stops the
    // job once the third is in.
    bool running() const override { return keepGoing(reports.size()); }
    void progress(float current, int total) override { reports.append({current, total}); }
    QString subFolder(const QString &destDir, const QString &source) override
    {
        const QString folder = QFileInfo(source).path();
        // With root /t/src, the source /t/src/deep/a.png leaves "/deep", which is put after
        // destDir. The root is cut off by length alone, so the source must lie below it and the
        // root must not end in a slash.
        const QString below = folder.mid(root.size());
        const QString result = destDir + below;
        QDir().mkpath(result);
        return result;
    }
    QString uniqueFileName(const QString &path) override
    {
        if (!QFileInfo::exists(path))
            return path;
        const QFileInfo info(path);
        const QString name = info.fileName().section(QLatin1Char('.'), 0, 0);
        // Takes the first free number: a.png becomes a(1).png, or a(2).png when that exists too.
        // Only the disk is consulted, not the set of claimed names.
        for (int n = 1;; ++n) {
            const QString candidate = info.path() + QStringLiteral("/%1(%2).%3").arg(name).arg(n).arg(info.suffix());
            if (!QFileInfo::exists(candidate))
                return candidate;
        }
    }
    QString claimOutput(const QString &path) override
    {
        QString claimed = path;
        // Two sources can lead to one target, as a.jpg and a.bmp both turned into a.png. Once the
        // first a.png is on disk, the second claim gets a(1).png even without the keep-both
        // answer.
        if (keepBothAnswer || written.contains(QDir::cleanPath(path)))
            claimed = uniqueFileName(path);
        // Cleaned paths are stored, so out//a.png and out/a.png count as the same file.
        written << QDir::cleanPath(claimed);
        return claimed;
    }
    QString label(const QString &, const QString &english) override { return english; }
    bool replayMode() const override { return replay; }
    QString replaySource(const QString &listed) override { return replayPaths.value(listed, listed); }
    void setReplayOutput(const QString &listed, const QString &output) override { replayPaths[listed] = output; }
    QImage loadImage(const QString &path) override
    {
        const QString suffix = QFileInfo(path).suffix().toLower();
        if (suffix == QLatin1String("qwd") || suffix == QLatin1String("zqd"))
            return documentPreview;
        QImageReader reader(path);
        reader.setAutoTransform(true);
        return reader.read();
    }
    void finish(const QStringList &fileNames, const QString &, const QString &english) override
    {
        // In replay mode the job's end leaves no trace here, neither failed names nor a done
        // message.
        if (replay)
            return;
        failedNames = fileNames;
        if (fileNames.isEmpty())
            done << english;
    }
    void abort() override
    {
        ++aborted;
        // Adds a report of the full count, {5, 5} for five sources, so the last entry shows a
        // finished bar after an abort as well.
        reports.append({float(list.size()), int(list.size())});
    }
    void message(const QString &, const QString &english, const QString &tail) override { messages << english + tail; }
    // openMessage(): the English text and the path offered.
    QList<QPair<QString, QString>> opened;
    void openMessage(const QString &, const QString &english, const QString &path) override { opened << qMakePair(english, path); }

    // Messages of any kind the job closed with.
    int closingMessages() const
    {
        // A list of failed names counts as one message however long it is; a job that closed
        // properly outside replay gives 1 in total.
        return aborted + done.size() + messages.size() + opened.size() + (failedNames.isEmpty() ? 0 : 1);
    }
};

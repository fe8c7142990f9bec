// 10 000 lookups on the WordNet row (the base forms, an index of about 3 MB),
// half of them headwords spread over the whole index and half misses, through
// the word card's reader and through sdcv (exact search, the same files with an
// information file of their own), each timed five times; prints the medians,
// their ratio and the memory each took.
//
//   bench_glossbox [runs]

#include "bench/common/BenchTiming.h"

#include "plugins/glossbox/StarDict.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>

namespace {

using benchtiming::median;

// Resident memory of this process in kilobytes. A line such as "VmRSS:   5120 kB" loses its
// six-character label, then its padding, and the part before the next space gives 5120. Zero means
// that the file or the line could not be had.
long rssKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    }
    return 0;
}


} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // Drops Qt's own messages, so that the output holds the printed figures only.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
    const int runs = argc > 1 ? qMax(1, atoi(argv[1])) : 5;
    const auto row = dictionaryRows().at(1);
    QFile idx(row.first);
    if (!idx.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "no dictionary resource\n");
        return 1;
    }
    const QByteArray index = idx.readAll();
    QVector<QByteArray> headwords;
    // An index entry is a headword, a zero byte and eight bytes of offset and size, so the next
    // one starts nine bytes past the zero: "cat" at 0 has its zero at 3, and the next headword
    // starts at 12. A tail without a zero byte ends the walk.
    for (int p = 0; p < index.size();) {
        const int nul = index.indexOf('\0', p);
        if (nul < 0)
            break;
        headwords.append(index.mid(p, nul - p));
        p = nul + 9;
    }
    QStringList words;
    for (int i = 0; i < 5000; ++i) {
        // Even steps through the index: with 100000 headwords, i = 1 takes number 20 and i = 4999
        // number 99980. The product is made in 64 bits because it can pass the int range in a
        // large index.
        const QByteArray hit = headwords.at(int(qint64(i) * headwords.size() / 5000));
        words.append(QString::fromUtf8(hit));
        words.append(QString::fromUtf8(hit) + QStringLiteral("qx"));
    }

    // The same files for sdcv, with the information file it needs.
    QTemporaryDir folder;
    QFile::copy(row.first, folder.filePath(QStringLiteral("wn.idx")));
    QFile::copy(row.second, folder.filePath(QStringLiteral("wn.dict")));
    QFile ifo(folder.filePath(QStringLiteral("wn.ifo")));
    ifo.open(QIODevice::WriteOnly);
    // Both counts come from the index just read, since they must agree with the copied wn.idx.
    ifo.write(QStringLiteral("StarDict's dict ifo file\nversion=2.4.2\nwordcount=%1\nidxfilesize=%2\nbookname=wn\n"
                             "sametypesequence=m\n")
                  .arg(headwords.size())
                  .arg(index.size())
                  .toUtf8());
    ifo.close();
    const QByteArray input = words.join(QLatin1Char('\n')).toUtf8() + '\n';

    QVector<double> ours, theirs;
    long ourKb = 0;
    int found = 0;
    for (int run = 0; run < runs; ++run) {
        // Taken before the reader exists, so that the difference below is what opening and
        // searching added.
        const long before = rssKb();
        QElapsedTimer timer;
        timer.start();
        {
            CStarDict dict;
            dict.Open(row.first, row.second);
            QString definition;
            // Reset for each run: the count printed is that of the last run, not a sum.
            found = 0;
            for (const QString &word : qAsConst(words)) {
                if (dict.Lookup(word.toLower(), definition) == 0)
                    ++found;
            }
            // Read inside the block, while the dictionary is still open. The largest growth is
            // kept, because a later run may reuse memory that an earlier one freed.
            ourKb = qMax(ourKb, rssKb() - before);
        }
        ours.append(timer.nsecsElapsed() / 1e6);

        const QString sdcv = QStandardPaths::findExecutable(QStringLiteral("sdcv"));
        if (sdcv.isEmpty())
            continue;
        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Keeps the user's own sdcv settings and history out of the run.
        env.insert(QStringLiteral("HOME"), folder.path());
        process.setProcessEnvironment(env);
        timer.restart();
        process.start(sdcv, {QStringLiteral("-e"), QStringLiteral("-u"), QStringLiteral("wn"), QStringLiteral("--data-dir"),
                             folder.path()});
        process.write(input);
        // The end of input lets sdcv finish; without it the unlimited wait below would not return.
        process.closeWriteChannel();
        process.waitForFinished(-1);
        theirs.append(timer.nsecsElapsed() / 1e6);
        process.readAllStandardOutput();
    }
    // For children this gives the peak of the largest one, not their sum.
    rusage children{};
    getrusage(RUSAGE_CHILDREN, &children);
    std::printf("10000 lookups (%d found) on %d headwords, %d runs\n", found, headwords.size(), runs);
    std::printf("card reader: median %.1f ms (open included), memory +%ld KB\n", median(ours), ourKb);
    if (!theirs.isEmpty()) {
        std::printf("sdcv -e:     median %.1f ms (start included), peak memory %ld KB\n", median(theirs),
                    long(children.ru_maxrss));
        std::printf("ratio card/sdcv: %.2f\n", median(ours) / median(theirs));
    }
    return 0;
}

// bench_downloads [rounds] [megabytes]: eight files of the given size (64 MB)
// from the fake back end on 127.0.0.1 (HTTPS), fetched by the download manager
// and by `curl --parallel` in turn, rounds times (5); prints each round, the
// medians and the ratio (ours / curl's). The server runs on this program's
// main thread for both; the files are checked after each round.

#include "FakeBackend.h"

#include "net/update/FileDownloadController.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>

using vmctest::FakeAnswer;
using vmctest::FakeBackend;

namespace {

constexpr int kFiles = 8;

// Fills the buffer with pseudo-random bytes that depend only on index, so each file has its own
// content and a rerun makes the same ones. The index is raised by one because a state of 0 would
// stay 0 through the shifts and give a file of zeros.
QByteArray makeFile(int index, int bytes)
{
    QByteArray data(bytes, Qt::Uninitialized);
    quint64 x = 0x9E3779B97F4A7C15ULL * quint64(index + 1);
    for (int i = 0; i < bytes; i += 8) {
        x ^= x << 13;
        x ^= x >> 7;
        x ^= x << 17;
        // The last step copies only what is left: 20 bytes are written as 8, 8 and 4.
        memcpy(data.data() + i, &x, qMin(8, bytes - i));
    }
    return data;
}

// Reads the file through the hash piece by piece instead of loading it whole. A file that cannot
// be opened counts as different, so a download that never arrived is caught too.
bool sameFile(const QString &path, const QByteArray &digest)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QCryptographicHash hash(QCryptographicHash::Md5);
    hash.addData(&file);
    return hash.result() == digest;
}

// Sorts its own copy and takes the upper middle value of an even count; the list must hold at
// least one value.
double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values.at(values.size() / 2);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int rounds = argc > 1 ? atoi(argv[1]) : 5;
    const int megabytes = argc > 2 ? atoi(argv[2]) : 64;
    FakeBackend server;
    QList<QByteArray> digests;
    for (int i = 0; i < kFiles; ++i) {
        // The shift turns megabytes into bytes: 64 becomes 67108864. The product has to fit an
        // int, which allows 2047 at most.
        const QByteArray body = makeFile(i, megabytes << 20);
        digests << QCryptographicHash::hash(body, QCryptographicHash::Md5);
        server.answer("/f/" + QByteArray::number(i), FakeAnswer::bytes(body, "application/octet-stream"));
    }
    const QString ca = QStringLiteral(VMC_TEST_CA_DIR "/ca.crt");
    QList<double> ours, curls;
    for (int round = 0; round < rounds; ++round) {
        // Each round starts with an empty folder, so a file left by an earlier round cannot pass
        // the check.
        QTemporaryDir dir;
        // The download manager.
        {
            FileDownloadController downloads;
            int done = 0;
            QEventLoop loop;
            // The queued connection delivers each signal only once loop.exec() runs. Counted
            // directly, a last signal sent while tasks are still being added would call quit
            // before the loop starts, where it has no effect.
            QObject::connect(&downloads, &FileDownloadController::downloadTest, &loop,
                             [&] {
                                 if (++done == kFiles)
                                     loop.quit();
                             },
                             Qt::QueuedConnection);
            QElapsedTimer clock;
            clock.start();
            for (int i = 0; i < kFiles; ++i)
                downloads.addDownloadTask(dir.filePath(QStringLiteral("ours%1").arg(i)),
                                          server.url(QStringLiteral("/f/%1").arg(i)), {});
            // Ends the wait after ten minutes if some download never reports; the comparison below
            // then decides whether the files are whole.
            QTimer::singleShot(600000, &loop, &QEventLoop::quit);
            loop.exec();
            ours << clock.elapsed() / 1000.0;
            for (int i = 0; i < kFiles; ++i) {
                if (!sameFile(dir.filePath(QStringLiteral("ours%1").arg(i)), digests.at(i))) {
                    fprintf(stderr, "the download manager's file %d differs\n", i);
                    return 1;
                }
            }
        }
        // curl, eight transfers at once over HTTP/1.1 like ours.
        {
            // With --fail an HTTP error gives an exit code that is not zero instead of saving the
            // error page as the file.
            QStringList args{QStringLiteral("--parallel"), QStringLiteral("--parallel-max"), QString::number(kFiles),
                             QStringLiteral("--http1.1"), QStringLiteral("--cacert"), ca, QStringLiteral("-s"),
                             QStringLiteral("--fail")};
            for (int i = 0; i < kFiles; ++i)
                args << QStringLiteral("-o") << dir.filePath(QStringLiteral("curl%1").arg(i))
                     << server.url(QStringLiteral("/f/%1").arg(i));
            QProcess curl;
            QEventLoop loop;
            // An event loop waits for curl rather than waitForFinished, because the server answers
            // from this same thread and a blocking wait would leave curl without replies.
            QObject::connect(&curl, qOverload<int, QProcess::ExitStatus>(&QProcess::finished), &loop, &QEventLoop::quit);
            QElapsedTimer clock;
            clock.start();
            curl.start(QStringLiteral("curl"), args);
            loop.exec();
            curls << clock.elapsed() / 1000.0;
            if (curl.exitCode() != 0) {
                fprintf(stderr, "curl failed: %s\n", curl.readAllStandardError().constData());
                return 1;
            }
            // As above, the clock has been read before the files are hashed, so checking costs
            // neither side any time.
            for (int i = 0; i < kFiles; ++i) {
                if (!sameFile(dir.filePath(QStringLiteral("curl%1").arg(i)), digests.at(i))) {
                    fprintf(stderr, "curl's file %d differs\n", i);
                    return 1;
                }
            }
        }
        printf("round %d: download manager %.2f s, curl %.2f s\n", round + 1, ours.last(), curls.last());
        fflush(stdout);
    }
    const double a = median(ours), b = median(curls);
    printf("%d x %d MB over HTTPS on 127.0.0.1, median of %d: download manager %.2f s, curl --parallel %.2f s, "
           "ratio %.2f\n",
           kFiles, megabytes, rounds, a, b, a / b);
    return 0;
}

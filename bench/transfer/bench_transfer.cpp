// bench_transfer [rounds] [megabytes]: receives a file (200 MB) from the
// scripted phone over a direct connection to the network hub, and fetches the
// same bytes with curl from the fake back end on 127.0.0.1, in turn, rounds
// times (5); then saves 10,000 history records in the history's batches as
// often. Prints each round, the medians and the ratio (hub / curl). The
// servers run on this program's main thread for both; files are checked.

#include "BenchTiming.h"
#include "FakeBackend.h"
#include "FakeRelay.h"

#include "net/MainController.h"
#include "net/transfer/HistoryDBData.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>

using benchtiming::median;
using vmctest::FakeAnswer;
using vmctest::FakeBackend;
using vmctest::FakePhone;

namespace {

// Sends one in-memory body through two routes, the hub's direct connection and a curl download,
// and compares the SHA-1 of each landed file with that of the body. The hub reports through
// signals, so each round starts a transfer and then runs a local event loop until the finishing
// signal arrives. A mismatch ends the program with 1. A file that cannot be opened yields the
// digest of empty input, which never matches a body of at least 1 MB. The history timing comes
// last, after the hub has let go of its own history.
QByteArray digestOf(const QString &path)
{
    QFile f(path);
    QCryptographicHash h(QCryptographicHash::Sha1);
    if (f.open(QIODevice::ReadOnly))
        h.addData(&f);
    return h.result();
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int rounds = argc > 1 ? qMax(1, atoi(argv[1])) : 5;
    const int megabytes = argc > 2 ? qMax(1, atoi(argv[2])) : 200;
    QByteArray body(megabytes * 1024 * 1024, Qt::Uninitialized);
    // Fills the uninitialised buffer with a repeatable pattern: the product wraps at 32 bits and
    // its top byte is kept, so the bytes 0, 1 and 2 become 0, 158 and 60.
    for (int i = 0; i < body.size(); ++i)
        body[i] = char((i * 2654435761u) >> 24);
    const QByteArray digest = QCryptographicHash::hash(body, QCryptographicHash::Sha1);
    FakeBackend server;
    server.answer("/f/big", FakeAnswer::bytes(body, "application/octet-stream"));
    const QString ca = QStringLiteral(VMC_TEST_CA_DIR "/ca.crt");

    QTemporaryDir dir;
    CMainControllerConfig config;
    config.receiveFolder = dir.filePath(QStringLiteral("received/"));
    config.localIp = QStringLiteral("127.0.0.1");
    CMainController hub(config);
    hub.acceptAutoLogin(QJsonObject{{QStringLiteral("account"), QStringLiteral("walker")}});
    FakePhone phone(QString(), QStringLiteral("walker"));
    // Accepts offers straight from the hub's signal, so a transfer goes ahead without a user
    // answering.
    QObject::connect(&hub, &CMainController::fileSendRequest, &hub,
                     [&hub](QString guid, QString from, QString file, int, QString, QString, bool) {
                         hub.acceptFile(guid, from, true, true, file);
                     });

    QVector<double> ours, curls;
    for (int round = 0; round < rounds; ++round) {
        QEventLoop loop;
        QString landed;
        bool ok = false;
        // Connected before the offer is made, so the finishing signal cannot be missed. The lambda
        // writes to this round's locals by reference and is disconnected once the loop has ended.
        const auto finished = QObject::connect(&hub, &CMainController::downloadFinish, &loop,
                                               [&](QString, bool success, QString path) {
                                                   ok = success;
                                                   landed = path;
                                                   loop.quit();
                                               });
        QElapsedTimer clock;
        clock.start();
        phone.offerDirect(QStringLiteral("127.0.0.1"), hub.filePort(), QStringLiteral("walker"),
                          QStringLiteral("big.bin"), body);
        loop.exec();
        // The time is taken before the digest is computed, so checking the file does not count.
        ours << clock.elapsed() / 1000.0;
        QObject::disconnect(finished);
        if (!ok || digestOf(landed) != digest) {
            fprintf(stderr, "the received file differs\n");
            return 1;
        }
        // Removing each copy keeps disk use from growing with the rounds and leaves the next round
        // no old file to meet.
        QFile::remove(landed);

        const QString target = dir.filePath(QStringLiteral("curl.bin"));
        QProcess curl;
        // An event loop is used instead of waitForFinished(), because the server answering curl
        // lives on this thread and needs its events handled meanwhile.
        QEventLoop wait;
        QObject::connect(&curl, qOverload<int, QProcess::ExitStatus>(&QProcess::finished), &wait, &QEventLoop::quit);
        clock.restart();
        curl.start(QStringLiteral("curl"), {QStringLiteral("--http1.1"), QStringLiteral("--cacert"), ca,
                                            QStringLiteral("-s"), QStringLiteral("-o"), target, server.url("/f/big")});
        wait.exec();
        curls << clock.elapsed() / 1000.0;
        // The exit code alone would not show altered content, so the digest is compared as well.
        if (curl.exitCode() != 0 || digestOf(target) != digest) {
            fprintf(stderr, "curl failed: %s\n", curl.readAllStandardError().constData());
            return 1;
        }
        QFile::remove(target);
        printf("round %d: hub %.2f s, curl %.2f s\n", round + 1, ours.last(), curls.last());
        fflush(stdout);
    }
    const double a = median(ours), b = median(curls);
    printf("%d MB on 127.0.0.1, median of %d: hub (direct connection) %.2f s, curl (HTTPS) %.2f s, ratio %.2f\n",
           megabytes, rounds, a, b, b > 0 ? a / b : 0.0);

    // One history is open per process: the hub's goes first.
    hub.registerUser(false);
    // Lives outside the timed lambda so that ids are not reused: the second run starts at g10001.
    int serial = 0;
    // Each run works in a fresh folder, so no run is slowed by earlier records. Opening and
    // closing the database are timed too, as are creating and deleting the folder.
    const double saveMs = benchtiming::timeMs(
        [&] {
            QTemporaryDir historyDir;
            CHistoryDBData db;
            db.openDB(historyDir.path());
            for (int i = 0; i < 10000; ++i) {
                HistoryRecord r;
                r.guid = QStringLiteral("g%1").arg(++serial);
                r.userfrom = r.userto = QStringLiteral("walker");
                r.file = QStringLiteral("picture.png");
                r.filesize = 1000 + i;
                r.createdate = r.modifieddate = 1700000000 + i;
                db.addHistory(r);
            }
            db.closeDB();
        },
        rounds);
    printf("10000 history records added and saved, median of %d: %.1f ms\n", rounds, saveMs);
    return 0;
}

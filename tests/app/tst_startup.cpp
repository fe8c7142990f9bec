// The program itself, started without a splash on the offscreen platform
// (the Qt Quick backend named, or left to the program) and ended with a
// signal once its QML view has drawn: its start-up and shutdown log lines come
// in order, the user settings and the user-operation record are written at
// exit and the exit is clean.

#include "TestFixtures.h"
#include "TestMain.h"

#include "util/KVLog.h"
#include "util/UserRecordManage.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QtTest>

#include <csignal>

namespace {

QString logPath()
{
    return logFilePath();
}

// The texts of the log lines (after the time, delta and pid header).
QStringList logTexts()
{
    QFile file(logPath());
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList texts;
    for (const QString &line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const int header = line.indexOf(QStringLiteral(">>"), line.indexOf(QStringLiteral(",pid=")));
        texts.append(header < 0 ? line : line.mid(header + 2));
    }
    return texts;
}

int indexOfPrefix(const QStringList &texts, const QString &prefix, int from = 0)
{
    for (int i = from; i < texts.size(); ++i) {
        if (texts.at(i).startsWith(prefix))
            return i;
    }
    return -1;
}

QFileInfoList userSettingsFiles()
{
    const QString folder =
        QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/velmoracode");
    return QDir(folder).entryInfoList({QStringLiteral("config_*.ini")}, QDir::Files);
}

QString dataFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/velmoracode/");
}

// The record as an independent reader sees it: a 4-byte length, then zlib.
QJsonObject readRecordWithPython(const QString &path)
{
    QProcess python;
    python.start(QStringLiteral("python3"),
                 {QStringLiteral("-c"),
                  QStringLiteral("import sys, zlib, json\n"
                                 "data = open(sys.argv[1], 'rb').read()\n"
                                 "assert int.from_bytes(data[:4], 'big') == len(zlib.decompress(data[4:]))\n"
                                 "print(json.dumps(json.loads(zlib.decompress(data[4:]))))"),
                  path});
    if (!python.waitForFinished(30000) || python.exitCode() != 0)
        return {};
    return QJsonDocument::fromJson(python.readAllStandardOutput()).object();
}

} // namespace

class TestStartup : public QObject
{
    Q_OBJECT

private slots:
    void terminationEndsInOrder_data();
    void terminationEndsInOrder();
};

void TestStartup::terminationEndsInOrder_data()
{
    QTest::addColumn<int>("signalNumber");
    // Whether the environment names a Qt Quick backend: without one the
    // program must find on its own that the offscreen platform has no OpenGL.
    QTest::addColumn<bool>("backendNamed");
    QTest::newRow("SIGTERM") << int(SIGTERM) << true;
    QTest::newRow("SIGINT") << int(SIGINT) << true;
    QTest::newRow("SIGTERM, no backend named") << int(SIGTERM) << false;
}

void TestStartup::terminationEndsInOrder()
{
    QFETCH(int, signalNumber);
    QFETCH(bool, backendNamed);
    QFile::remove(logPath());
    for (const QFileInfo &file : userSettingsFiles())
        QFile::remove(file.absoluteFilePath());

    // A stored user-operation record: loading it leaves a merge pending, which
    // the writer flushes when the window shuts it down.
    const QString recordPath = CUserRecordManage::recordFilePath(dataFolder());
    const QJsonObject record{
        {QStringLiteral("localpic"), QJsonObject{{QStringLiteral("curdir"), QStringLiteral("/pictures/trip")}}},
        {QStringLiteral("jpgoptionparam"), QJsonObject{{QStringLiteral("quality"), 85}}}};
    const QByteArray storedRecord = qCompress(QJsonDocument(record).toJson(QJsonDocument::Compact));
    {
        QFile file(recordPath);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(storedRecord);
    }

    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("VMC_SYSTEM_MESSAGEBOX"), QStringLiteral("auto"));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    if (backendNamed) {
        environment.insert(QStringLiteral("QT_QUICK_BACKEND"), QStringLiteral("software"));
    } else {
        environment.remove(QStringLiteral("QT_QUICK_BACKEND"));
        environment.remove(QStringLiteral("QMLSCENE_DEVICE"));
    }
    program.setProcessEnvironment(environment);
    program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    program.setStandardOutputFile(QProcess::nullDevice());
    program.start(vmctest::binDir() + QStringLiteral("/velmoracode"), {QStringLiteral("disable_splash")});
    QVERIFY2(program.waitForStarted(10000), qPrintable(program.errorString()));
    const QString pid = QString::number(program.processId());

    // Wait until the window is shown and its QML view has drawn, then ask the
    // program to end.
    const QString firstFrame = QStringLiteral("main view drew its first frame");
    QVERIFY2(QTest::qWaitFor([&firstFrame] { return indexOfPrefix(logTexts(), firstFrame) >= 0; }, 120000),
             qPrintable(logTexts().join(QLatin1Char('\n'))));
    QDateTime settingsBefore;
    if (!userSettingsFiles().isEmpty())
        settingsBefore = userSettingsFiles().first().fileTime(QFileDevice::FileModificationTime);
    const QDateTime signalled = QDateTime::currentDateTime();
    QCOMPARE(::kill(pid_t(program.processId()), signalNumber), 0);

    QVERIFY2(program.waitForFinished(60000), "the program did not end after the signal");
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 0);

    const QStringList texts = logTexts();
    const QStringList order = {
        QStringLiteral("CApplication start,argc =2"),
        QStringLiteral("CApplication checkProcessRunning Ret=0,count=0"),
        QStringLiteral("CKVMainWindow init finished"),
        QStringLiteral("kestrova_kill_msg wParam=1000,lParam=") + pid,
        QStringLiteral("ScreenIdx="),
        QStringLiteral("screenRect.width ="),
        QStringLiteral("kestrova_kill_msg wParam=2000,lParam=0"),
        QStringLiteral("main view drew its first frame, QML ready"),
        QStringLiteral("signal %1 received, closing the main window").arg(signalNumber),
        QStringLiteral("CApplication exit"),
        QStringLiteral("CApplication finish"),
        QStringLiteral("CKVMainWindow exit begin!"),
        QStringLiteral("CKVMainWindow exit end!"),
    };
    int at = 0;
    for (const QString &expected : order) {
        const int found = indexOfPrefix(texts, expected, at);
        QVERIFY2(found >= 0, qPrintable(QStringLiteral("missing or out of order: ") + expected + QStringLiteral("\n")
                                        + texts.join(QLatin1Char('\n'))));
        at = found + 1;
    }
    // Only a start left to choose says that it drew without a graphics device.
    QCOMPARE(indexOfPrefix(texts, QStringLiteral("Qt Quick draws with the software scene graph")) >= 0,
             !backendNamed);
    // The window's teardown is logged: the log closes after it.
    QCOMPARE(texts.last(), QStringLiteral("CKVMainWindow exit end!"));
    QVERIFY(indexOfPrefix(texts, QStringLiteral("startPageDlg end")) < 0);

    // The user settings were saved while the program ended.
    const QFileInfoList settings = userSettingsFiles();
    QCOMPARE(settings.size(), 1);
    const QDateTime written = settings.first().fileTime(QFileDevice::FileModificationTime);
    QVERIFY(written >= signalled.addMSecs(-1000));
    QVERIFY(!settingsBefore.isValid() || written > settingsBefore);
    QFile file(settings.first().absoluteFilePath());
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(file.readAll().contains("SelectedLangIndex"));

    // The record was written again at shutdown, whole and readable.
    QFile recordFile(recordPath);
    QVERIFY(recordFile.open(QIODevice::ReadOnly));
    QVERIFY2(recordFile.readAll() != storedRecord, "the user-operation record was not written at exit");
    QCOMPARE(readRecordWithPython(recordPath), record);
}

VMC_TEST_CLASS(TestStartup)
#include "tst_startup.moc"

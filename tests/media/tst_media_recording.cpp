// Recording a take: a machine without an audio input says so and records
// nothing; with the test's own sound server, a sine played into its null sink
// is recorded from the sink's monitor, shows in the level and the waveform
// lists, and is saved as a WAV that soxi reads as the take.

#include "TestMain.h"
#include "TestFixtures.h"

#include "NullSoundServer.h"

#include "media/KVSoundController.h"
#include "media/SoundEditorHost.h"

#include <QAudioRecorder>
#include <QDir>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QtTest>

#include <memory>

namespace {

class RecordingHost : public ISoundEditorHost
{
public:
    void openSoundDialog(bool cutting) override { calls << (cutting ? "cutting" : "recording"); }
    void insertRecordedSound(const QString &path, const QString &) override
    {
        calls << QStringLiteral("insert");
        inserted = path;
    }
    void showSoundError(const QString &, const QString &text) override { calls << "error " + text; }
    QStringList calls;
    QString inserted;
};

QString recordingTool(const char *name)
{
    return QStandardPaths::findExecutable(QString::fromLatin1(name));
}

QString soxiField(const QString &flag, const QString &path)
{
    QProcess p;
    p.start(recordingTool("soxi"), {flag, path});
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return QString();
    return QString::fromLatin1(p.readAllStandardOutput().trimmed());
}

} // namespace

class TestSoundRecording : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        m_folder = std::make_unique<vmctest::TempFolder>();
        m_host = std::make_unique<RecordingHost>();
        m_editor = std::make_unique<CKVSoundController>();
        m_editor->setHost(m_host.get());
        m_editor->setTakeFolder(m_folder->file(QStringLiteral("takes/")));
    }

    void cleanup()
    {
        m_editor.reset();
        m_host.reset();
        m_folder.reset();
    }

    // Without an input the dialog opens on "No audio recorder" and the record
    // button records nothing.
    void noRecorder()
    {
        m_editor->setAudioInputLister([](QAudioRecorder *) { return QStringList(); });
        m_editor->setAudioRecordPermit(true);
        m_editor->doAudioRecord();
        QCOMPARE(m_host->calls, QStringList{QStringLiteral("recording")});
        QVERIFY(!m_editor->audioRecorderReady());
        QSignalSpy recorded(m_editor.get(), &CKVSoundController::audioRecordedChanged);
        m_editor->setAudioRecording(true);
        m_editor->setAudioRecording(false);
        QVERIFY(!m_editor->audioRecorded());
        QCOMPARE(recorded.count(), 0);
        m_editor->doCloseDialog();
        QVERIFY(!m_editor->audioRecording());
    }

    // The recorder's own file goes to a folder only we may enter, new each
    // time and removed with the dialog, never to a fixed name in /tmp.
    void recorderFileStaysPrivate()
    {
        m_editor->setAudioInputLister([](QAudioRecorder *) { return QStringList{QStringLiteral("an input")}; });
        m_editor->setAudioRecordPermit(true);
        m_editor->doAudioRecord();
        QVERIFY(m_editor->audioRecorderReady());
        const QAudioRecorder *recorder = m_editor->findChild<QAudioRecorder *>();
        QVERIFY(recorder);
        const QFileInfo file(recorder->outputLocation().toLocalFile());
        const QFileInfo folder(file.absolutePath());
        QVERIFY(folder.isDir());
        QVERIFY(folder.absoluteFilePath() != QFileInfo(QDir::tempPath()).absoluteFilePath());
        QCOMPARE(folder.permissions() & (QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
                                         | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther),
                 QFileDevice::Permissions());
        m_editor->doCloseDialog();
        QVERIFY(!QFileInfo::exists(folder.absoluteFilePath()));
    }

    // What the null sink plays comes back from its monitor as the take.
    void takeFromTheMonitor()
    {
        if (recordingTool("paplay").isEmpty() || recordingTool("sox").isEmpty() || recordingTool("soxi").isEmpty())
            QSKIP("paplay plays into the sink, sox makes the sound and soxi reads the take");
        vmctest::NullSoundServer server;
        if (!server.isReady())
            QSKIP("no pulseaudio to start");
        qputenv("PULSE_SOURCE", vmctest::NullSoundServer::monitorSource().toLatin1());
        const QString sine = m_folder->file(QStringLiteral("sine.wav"));
        QCOMPARE(QProcess::execute(recordingTool("sox"), {QStringLiteral("-n"), QStringLiteral("-r"), QStringLiteral("44100"),
                                                         QStringLiteral("-c"), QStringLiteral("1"), QStringLiteral("-b"),
                                                         QStringLiteral("16"), sine, QStringLiteral("synth"),
                                                         QStringLiteral("20"), QStringLiteral("sine"),
                                                         QStringLiteral("440"), QStringLiteral("vol"),
                                                         QStringLiteral("0.8")}),
                 0);

        m_editor->setAudioRecordPermit(true);
        m_editor->doAudioRecord();
        QVERIFY(m_editor->audioRecorderReady());
        QProcess player;
        player.start(recordingTool("paplay"), {sine});
        QVERIFY(player.waitForStarted(10000));
        QSignalSpy levels(m_editor.get(), &CKVSoundController::recorderLevelChanged);
        m_editor->setAudioRecording(true);
        // Loud blocks arrive once the sine reaches the monitor.
        QTRY_VERIFY_WITH_TIMEOUT(m_editor->recorderLevel() > 0.3, 30000);
        QVERIFY(levels.count() > 0);
        m_editor->setAudioRecording(false);
        player.kill();
        player.waitForFinished(10000);
        qunsetenv("PULSE_SOURCE");

        QVERIFY(m_editor->audioRecorded());
        QVERIFY(m_editor->take().left.size() > 0);
        QVERIFY(m_editor->doSaveAudio(true));
        QCOMPARE(m_host->calls.last(), QStringLiteral("insert"));
        QVERIFY(QFileInfo::exists(m_host->inserted));
        // One channel, as the recorder is asked for, and as long as what came.
        QCOMPARE(soxiField(QStringLiteral("-c"), m_host->inserted), QStringLiteral("1"));
        const qint64 frames = soxiField(QStringLiteral("-s"), m_host->inserted).toLongLong();
        QCOMPARE(frames, qint64(m_editor->take().left.size()));
        QVERIFY(frames > 0);
        m_editor->doCloseDialog();
    }

private:
    std::unique_ptr<vmctest::TempFolder> m_folder;
    std::unique_ptr<RecordingHost> m_host;
    std::unique_ptr<CKVSoundController> m_editor;
};

VMC_TEST_CLASS(TestSoundRecording)
#include "tst_media_recording.moc"

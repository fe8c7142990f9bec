// The sound lists' helper: queued files analysed one after another, their
// titles and lengths reported in queue order, files that are no sound
// reported as failed, and the preview's play state.

#include "TestMain.h"
#include "TestFixtures.h"

#include "NullSoundServer.h"

#include "media/KVSoundMaterial.h"

#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QtTest>

#include <memory>

// Makes real sound files once and then watches a sound material through its signals. sox renders a
// three-second stereo WAV, lame encodes it into an MP3 with a title tag, and a text file with an
// MP3 name stands for a broken sound. The tests share these files and the sound server, while each
// material and its spy live inside one test. Results and play states arrive through the event
// loop, so the tests wait on a condition before they read a signal's arguments.
class TestSoundMaterial : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        const QString sox = QStandardPaths::findExecutable(QStringLiteral("sox"));
        const QString lame = QStandardPaths::findExecutable(QStringLiteral("lame"));
        // A skip inside initTestCase() skips the tests of the whole class, so none of them runs
        // with empty paths.
        if (sox.isEmpty() || lame.isEmpty())
            QSKIP("sox and lame make the files here");
        m_server = std::make_unique<vmctest::NullSoundServer>();
        m_folder = std::make_unique<vmctest::TempFolder>();
        // Several dots in the name let the title fallback show where it cuts: at the first dot,
        // giving "take".
        m_wav = m_folder->file(QStringLiteral("take.part.one.wav"));
        QCOMPARE(QProcess::execute(sox, {QStringLiteral("-n"), QStringLiteral("-r"), QStringLiteral("44100"),
                                         QStringLiteral("-c"), QStringLiteral("2"), m_wav, QStringLiteral("synth"),
                                         QStringLiteral("3"), QStringLiteral("sine"), QStringLiteral("300")}),
                 0);
        // The tag "Take" differs from the base name "song", so the title check can tell which of
        // the two was used.
        m_mp3 = m_folder->file(QStringLiteral("song.mp3"));
        QCOMPARE(QProcess::execute(lame, {QStringLiteral("--quiet"), QStringLiteral("--tt"), QStringLiteral("Take"),
                                          m_wav, m_mp3}),
                 0);
        m_bad = m_folder->write(QStringLiteral("notes.mp3"), "these are no sounds");
    }

    void cleanupTestCase()
    {
        m_folder.reset();
        m_server.reset();
    }

    void baseNames()
    {
        QCOMPARE(CKVSoundMaterial::baseNameOf(QStringLiteral("/a/b/take.part.one.wav")), QStringLiteral("take"));
        QCOMPARE(CKVSoundMaterial::baseNameOf(QStringLiteral("plain")), QStringLiteral("plain"));
    }

    // Results come in queue order: the tag's title, else the base name; a file
    // that holds no sound fails and the next one is still analysed.
    void analysisInQueueOrder()
    {
        CKVSoundMaterial material;
        QSignalSpy results(&material, &CKVSoundMaterial::analizedResult);
        material.addSoundToAnalized(m_mp3, 3);
        material.addSoundToAnalized(m_bad, 4);
        material.addSoundToAnalized(m_wav, 1);
        // No event loop has run since the first call, so all three files must still count as
        // queued.
        QCOMPARE(material.queuedCount(), 3);
        QTRY_COMPARE_WITH_TIMEOUT(results.count(), 3, 30000);
        QCOMPARE(results.at(0).at(0).toBool(), true);
        QCOMPARE(results.at(0).at(1).toString(), m_mp3);
        // The numbers went in as 3, 4, 1, so results sorted by number instead of arrival would
        // fail here.
        QCOMPARE(results.at(0).at(2).toInt(), 3);
        QCOMPARE(results.at(0).at(3).toString(), QStringLiteral("Take"));
        // Lengths are in milliseconds; the margin of 150 leaves room for the padding that MP3
        // encoding adds to the 3000.
        QVERIFY(std::abs(results.at(0).at(4).toLongLong() - 3000) < 150);
        QCOMPARE(results.at(1).at(0).toBool(), false);
        // A failed result still carries a title, the base name.
        QCOMPARE(results.at(1).at(3).toString(), QStringLiteral("notes"));
        QCOMPARE(results.at(2).at(0).toBool(), true);
        QCOMPARE(results.at(2).at(2).toInt(), 1);
        QCOMPARE(results.at(2).at(3).toString(), QStringLiteral("take"));
        QVERIFY(std::abs(results.at(2).at(4).toLongLong() - 3000) < 150);
        QCOMPARE(material.queuedCount(), 0);
    }

    // The preview plays, pauses once, and resumes when asked for the same file.
    void previewPlaysAndPauses()
    {
        if (!m_server->isReady())
            QSKIP("pulseaudio is not installed");
        CKVSoundMaterial material;
        QSignalSpy playing(&material, &CKVSoundMaterial::isPlayingChanged);
        material.playSoundMaterial(m_wav, 2, QStringLiteral("m1"));
        QTRY_VERIFY_WITH_TIMEOUT(material.isPlaying(), 15000);
        QCOMPARE(playing.last().at(0).toBool(), true);
        QCOMPARE(playing.last().at(2).toInt(), 2);
        QCOMPARE(playing.last().at(3).toString(), QStringLiteral("m1"));
        material.setIsPlaying(false);
        QTRY_COMPARE(playing.last().at(0).toBool(), false);
        // Counted only after the pause was reported, so a late signal from the first pause cannot
        // pass for one from the second.
        const int count = playing.count();
        material.setIsPlaying(false);
        QCOMPARE(playing.count(), count);
        material.playSoundMaterial(m_wav, 2, QStringLiteral("m1"));
        QTRY_COMPARE(playing.last().at(0).toBool(), true);
        material.setIsPlaying(false);
    }

    void previewOfNoSoundIsNotPlaying()
    {
        CKVSoundMaterial material;
        QSignalSpy playing(&material, &CKVSoundMaterial::isPlayingChanged);
        material.playSoundMaterial(m_bad, 5);
        // The failure has to be announced although nothing was playing before; a silent failure
        // would run into the timeout.
        QTRY_VERIFY_WITH_TIMEOUT(!playing.isEmpty(), 15000);
        QCOMPARE(playing.last().at(0).toBool(), false);
        QCOMPARE(playing.last().at(1).toString(), m_bad);
    }

private:
    std::unique_ptr<vmctest::NullSoundServer> m_server;
    std::unique_ptr<vmctest::TempFolder> m_folder;
    QString m_wav;
    QString m_mp3;
    QString m_bad;
};

VMC_TEST_CLASS(TestSoundMaterial)
#include "tst_media_soundmaterial.moc"

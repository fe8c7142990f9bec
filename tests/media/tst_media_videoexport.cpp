// The presentation video export: a recorded show by scripted keys becomes an
// MP4 that ffprobe reads back (size, 25 fps, one frame per 40 ms of the
// timeline), with the computer's sound when a sound server runs; cancelling,
// replacing a file, and the inputs that start nothing. The sound capture.

#include "FfprobeRun.h"
#include "NullSoundServer.h"
#include "PresentationFixture.h"
#include "TestMain.h"

#include "media/KVPresentationGraphicsView.h"
#include "media/KVPresentationWindow.h"
#include "media/LoopbackRecorder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <cmath>
#include <memory>

using probetest::probeStreams;
using showtest::ShowHost;
using showtest::ShowFixture;

namespace {

// Pressed and released, as a keyboard does: the dialog must not take Escape's press.
void release(QWidget *view, Qt::Key k)
{
    QTest::keyClick(view, k);
}

// Plays a recorded show of the three pages, stepping with `keys` as soon as it runs.
void recordShow(CKVPresentationWindow &window, const QVariantMap &settings, const QList<Qt::Key> &keys)
{
    // startShow() runs the show in an event loop of its own and returns after its end, so the keys
    // must be queued beforehand; the zero timer fires once that loop turns. The window is the
    // timer's context, so nothing fires after it is gone.
    QTimer::singleShot(0, &window, [&window, keys] {
        for (Qt::Key k : keys)
            release(window.view(), k);
    });
    window.startShow(0, 2, true, settings);
}

int expectedFrames(const CKVPresentationGraphicsView::Timeline &timeline)
{
    // Timeline times are in milliseconds and a frame lasts 40 ms. A show from 0 to 750 gives 750 /
    // 40 = 18 whole steps, plus the frame at the start: 19. The timeline must not be empty.
    return (timeline.last().first - timeline.first().first) / 40 + 1;
}

QVariantMap exportSettings(const QString &folder, const QString &name, const QString &resolution)
{
    return {{"filename", name}, {"destDir", folder}, {"resolution", resolution}, {"bitRateIndex", 2}};
}

// Two seconds of a loud 440 Hz tone, 16-bit stereo at 44100 Hz.
QString writeTone(const QString &path)
{
    // The header is written by hand, so its sizes must agree with the loop below: 88200 frames of
    // 4 bytes are 352800 bytes of samples, and the RIFF size is 36 more.
    QFile wav(path);
    if (!wav.open(QIODevice::WriteOnly))
        return QString();
    QDataStream out(&wav);
    out.setByteOrder(QDataStream::LittleEndian);
    const int frames = 44100 * 2;
    out.writeRawData("RIFF", 4);
    out << quint32(36 + frames * 4);
    out.writeRawData("WAVEfmt ", 8);
    // In order: length of this chunk, PCM format, two channels, sample rate, 176400 bytes a
    // second, 4 bytes a frame, 16 bits a sample.
    out << quint32(16) << quint16(1) << quint16(2) << quint32(44100) << quint32(44100 * 4) << quint16(4)
        << quint16(16);
    out.writeRawData("data", 4);
    out << quint32(frames * 4);
    for (int i = 0; i < frames; ++i) {
        // The peak of 16000 lies well above the 10000 that the tests wait for in a recording, and
        // well within 16 bits. Both channels get the same sample.
        const qint16 v = qint16(16000 * std::sin(2 * M_PI * 440 * i / 44100.0));
        out << v << v;
    }
    return path;
}

// The loudest sample of a headerless 16-bit file.
int loudest(const QString &file)
{
    QFile in(file);
    // A missing file counts as silence, so a test can poll a recording before it has been created.
    if (!in.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray bytes = in.readAll();
    int peak = 0;
    // A recording still being written may end in half a sample; the condition leaves such an odd
    // last byte out. The sample is widened to int before abs(), so -32768 gives 32768 and does not
    // overflow.
    for (int i = 0; i + 1 < bytes.size(); i += 2)
        peak = std::max(peak, std::abs(int(qint16(quint8(bytes[i]) | (quint8(bytes[i + 1]) << 8)))));
    return peak;
}

} // namespace

class TestVideoExport : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        if (QStandardPaths::findExecutable("ffprobe").isEmpty())
            QSKIP("ffprobe is not installed");
        // No sound server unless a test starts its own.
        qunsetenv("PULSE_SERVER");
    }

    void recordedShowWithoutSoundServer()
    {
        ShowFixture f;
        ShowHost host;
        QTemporaryDir dir;
        CKVPresentationWindow window(nullptr, &host);
        // Covers three things at once: a folder that already ends in a slash, a name without a
        // suffix, and odd sizes, which come out as the even 320 by 180 below.
        recordShow(window, exportSettings(dir.path() + "/", "talk", "321*181"),
                   {Qt::Key_Right, Qt::Key_Right, Qt::Key_Right});
        QCOMPARE(host.messages, QStringList{"Export Video Success"});
        QCOMPARE(host.calls, (QStringList{"progress 1", "finished"}));
        QVERIFY(GetFramework()->isEnabled());
        QVERIFY(!window.isVisible());
        const auto timeline = window.view()->pageTimeline();
        // One entry for the first page, one for each of the two steps, and one for the end, which
        // the third key brings about because there is no further page.
        QCOMPARE(timeline.size(), 4);
        const auto streams = probeStreams(dir.filePath("talk.mp4"));
        QCOMPARE(streams.size(), 1); // the video alone
        QCOMPARE(streams[0].value("codec_name"), QString("h264"));
        QCOMPARE(streams[0].value("width").toInt(), 320);
        QCOMPARE(streams[0].value("height").toInt(), 180);
        QCOMPARE(streams[0].value("r_frame_rate"), QString("25/1"));
        QCOMPARE(streams[0].value("nb_frames").toInt(), expectedFrames(timeline));
        // The temporary name beside the target must be gone once the finished video has taken its
        // place.
        QVERIFY(!QFile::exists(dir.filePath("talk.mp4.part")));
    }

    void existingTargetIsReplaced()
    {
        ShowFixture f;
        ShowHost host;
        QTemporaryDir dir;
        // The upper-case suffix already counts as .mp4, so the export must hit this very file and
        // not write "talk.MP4.mp4" next to it.
        QFile old(dir.filePath("talk.MP4"));
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("an older file");
        old.close();
        CKVPresentationWindow window(nullptr, &host);
        recordShow(window, exportSettings(dir.path(), "talk.MP4", "160*90"), {Qt::Key_Escape});
        QCOMPARE(host.messages, QStringList{"Export Video Success"});
        const auto streams = probeStreams(dir.filePath("talk.MP4"));
        QCOMPARE(streams.size(), 1);
        // Escape on the first page: (0, 0) and (Escape + 750, -1).
        QCOMPARE(streams[0].value("nb_frames").toInt(), expectedFrames(window.view()->pageTimeline()));
        // A single entry rules out both a leftover partial file and a second video under a changed
        // name.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"talk.MP4"});
    }

    void cancellingLeavesNothing()
    {
        ShowFixture f;
        ShowHost host;
        QTemporaryDir dir;
        // Cancels from inside the progress report, so the export is certain to be under way. The
        // check for host.cancel guards against a report that comes before there is something to
        // call.
        host.onProgress = [&host](int percent) {
            if (percent > 0 && host.cancel)
                host.cancel();
        };
        CKVPresentationWindow window(nullptr, &host);
        recordShow(window, exportSettings(dir.path(), "talk", "160*90"), {Qt::Key_Right, Qt::Key_Escape});
        // Cancelling is neither a success nor an error, so no message appears, yet the host is
        // still told that the export finished.
        QVERIFY(host.messages.isEmpty());
        QCOMPARE(host.calls, (QStringList{"progress 1", "finished"}));
        QVERIFY(QDir(dir.path()).entryList(QDir::Files).isEmpty());
        QVERIFY(!QFile::exists(CKVPresentationWindow::workFile("videoexport.mp4")));
        QVERIFY(GetFramework()->isEnabled());
        QVERIFY(!window.isExportRunning());
    }

    void inputsThatStartNothing_data()
    {
        QTest::addColumn<QString>("resolution");
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("message");
        // An empty folder stands for the test's own temporary one and an empty message for none at
        // all. A resolution without "*" is dropped silently, while sizes out of range and a
        // missing folder are reported.
        QTest::newRow("no star") << "1280x720" << "" << "";
        QTest::newRow("0*0") << "0*0" << "" << "The video size must be 2 to 8192 pixels a side.";
        QTest::newRow("beyond 8192") << "9000*720" << "" << "The video size must be 2 to 8192 pixels a side.";
        QTest::newRow("missing folder") << "160*90" << "/nonexistent/folder" << "Export Video Error\n/nonexistent/folder";
    }
    void inputsThatStartNothing()
    {
        QFETCH(QString, resolution);
        QFETCH(QString, folder);
        QFETCH(QString, message);
        ShowFixture f;
        ShowHost host;
        QTemporaryDir dir;
        CKVPresentationWindow window(nullptr, &host);
        // Returns at once: no show runs, so no key is needed to end it.
        window.startShow(0, 2, true, exportSettings(folder.isEmpty() ? dir.path() : folder, "talk", resolution));
        QCOMPARE(host.messages, message.isEmpty() ? QStringList() : QStringList{message});
        QVERIFY(host.calls.isEmpty());
        QVERIFY(!window.isVisible());
        // Page index -1 means that no page was ever shown, so the input was turned down before the
        // show began and not after it.
        QCOMPARE(window.view()->pageIndex(), -1);
    }

    void withoutDocumentNothingIsExported()
    {
        fwtest::FrameworkFixture framework;
        GetFramework()->setCurrentDocument(nullptr);
        ShowHost host;
        QTemporaryDir dir;
        CKVPresentationWindow window(nullptr, &host);
        // Without a document the call has to return with no message and no file, and the main
        // window must be left enabled.
        recordShow(window, exportSettings(dir.path(), "talk", "160*90"), {Qt::Key_Escape});
        QVERIFY(host.messages.isEmpty());
        QVERIFY(QDir(dir.path()).entryList(QDir::Files).isEmpty());
        QVERIFY(GetFramework()->isEnabled());
    }

    void recordedShowWithTheComputersSound()
    {
        vmctest::NullSoundServer server;
        if (!server.isReady())
            QSKIP("no pulseaudio to start");
        ShowFixture f;
        ShowHost host;
        QTemporaryDir dir;
        CKVPresentationWindow window(nullptr, &host);
        // The raw sound capture grows in this work file while the show runs. The timer below reads
        // it to know when enough has been recorded to end the show.
        const QString pcm = CKVPresentationWindow::workFile("videoexport.pcm");
        const QString player = QStandardPaths::findExecutable("paplay");
        const QString tone = writeTone(dir.filePath("tone.wav"));
        QProcess play;
        QTimer::singleShot(0, &window, [&] {
            release(window.view(), Qt::Key_Right);
            // What the computer plays, then Escape.
            if (!player.isEmpty()) {
                play.start(player, {tone});
                QTRY_VERIFY_WITH_TIMEOUT(loudest(pcm) > 10000, 10000);
            }
            // 44100 * 4 / 2 = 88200 bytes are half a second of 16-bit stereo. This wait applies
            // with or without a player, so there is sound to encode before Escape ends the
            // capture.
            QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(pcm).size() >= 44100 * 4 / 2, 10000);
            release(window.view(), Qt::Key_Escape);
        });
        window.startShow(0, 2, true, exportSettings(dir.path(), "talk", "160*90"));
        play.waitForFinished(10000);
        QCOMPARE(host.messages, QStringList{"Export Video Success"});
        const auto streams = probeStreams(dir.filePath("talk.mp4"));
        // Video first, sound second. The test without a sound server expects the video stream
        // alone.
        QCOMPARE(streams.size(), 2);
        QCOMPARE(streams[0].value("codec_name"), QString("h264"));
        QCOMPARE(streams[1].value("codec_name"), QString("mp3"));
        const auto timeline = window.view()->pageTimeline();
        const double show = (timeline.last().first - timeline.first().first) / 1000.0;
        // Taken from the finished file. For a show of 3.0 s the sound should last about 2.25 s,
        // and the limits below accept 1.8 to 3.3 s to allow for slow starts and encoder padding.
        const double sound = streams[1].value("duration").toDouble();
        // The capture starts with the show and ends at Escape, 750 ms before the video does.
        QVERIFY2(sound > show - 1.2 && sound < show + 0.3,
                 qPrintable(QString("show %1 s, sound %2 s").arg(show).arg(sound)));
    }

    void destinationPaths_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("path");
        // The suffix is added only where none is present in either case, and the separator only
        // where the folder does not end with one.
        QTest::newRow("adds .mp4") << "/v" << "talk" << "/v/talk.mp4";
        QTest::newRow("keeps .MP4") << "/v" << "talk.MP4" << "/v/talk.MP4";
        QTest::newRow("one slash") << "/v/" << "talk.mp4" << "/v/talk.mp4";
    }
    void destinationPaths()
    {
        QFETCH(QString, folder);
        QFETCH(QString, name);
        QFETCH(QString, path);
        QCOMPARE(CKVPresentationWindow::destinationPath(folder, name), path);
    }
};

class TestLoopbackRecorder : public QObject
{
    Q_OBJECT

private slots:
    void floatSamplesAreClamped_data()
    {
        QTest::addColumn<float>("sample");
        QTest::addColumn<int>("value");
        // The scale is 32767 on both sides, so -1.0 gives -32767 and not -32768. Unclamped, 1.5
        // would become 49150, which wraps to -16386 in 16 bits: a loud click of the wrong sign.
        QTest::newRow("1.0") << 1.0f << 32767;
        QTest::newRow("-1.0") << -1.0f << -32767;
        QTest::newRow("1.5 does not wrap") << 1.5f << 32767;
        QTest::newRow("-3 does not wrap") << -3.0f << -32767;
        // 0.5 * 32767 = 16383.5, and the fraction is cut off, not rounded. NaN in the next row
        // compares false with either limit, so clamping alone would not deal with it; it must
        // become silence.
        QTest::newRow("0.5") << 0.5f << 16383;
        QTest::newRow("NaN") << std::nanf("") << 0;
    }
    void floatSamplesAreClamped()
    {
        QFETCH(float, sample);
        QFETCH(int, value);
        QCOMPARE(int(CLoopbackRecorder::floatToSample(sample)), value);
    }

    void withoutSoundServerNothingStarts()
    {
        qunsetenv("PULSE_SERVER");
        QTemporaryDir dir;
        CLoopbackRecorder recorder;
        // After a failed init() the other calls have to fail as well, with a negative result and
        // without creating the file.
        QVERIFY(recorder.init() < 0);
        QVERIFY(recorder.start(dir.filePath("x.pcm")) < 0);
        QVERIFY(!recorder.isCapturing());
        QVERIFY(recorder.stop() < 0);
        QVERIFY(!QFile::exists(dir.filePath("x.pcm")));
    }

    // What the computer plays reaches the file as 16-bit samples.
    void capturesWhatIsPlayed()
    {
        vmctest::NullSoundServer server;
        const QString player = QStandardPaths::findExecutable("paplay");
        if (!server.isReady() || player.isEmpty())
            QSKIP("no pulseaudio to start");
        QTemporaryDir dir;
        const QString wav = writeTone(dir.filePath("tone.wav"));
        CLoopbackRecorder recorder;
        QCOMPARE(recorder.init(), 0);
        const QString file = dir.filePath("take.pcm");
        QCOMPARE(recorder.start(file), 0);
        QProcess play;
        play.start(player, {wav});
        // Polls the file while the capture is still running, so samples must reach the disk as
        // they come in and not only at stop().
        QTRY_VERIFY_WITH_TIMEOUT(loudest(file) > 10000, 10000);
        QCOMPARE(recorder.stop(), 0);
        play.waitForFinished(10000);
    }

    // The file is closed only after the capture thread has ended: repeated starts
    // and stops while sound flows never write after the close.
    void repeatedStartAndStopNeverWriteAfterClose()
    {
        vmctest::NullSoundServer server;
        if (!server.isReady())
            QSKIP("no pulseaudio to start");
        QTemporaryDir dir;
        CLoopbackRecorder recorder;
        QCOMPARE(recorder.init(), 0);
        // The counter is static and not tied to this recorder, so the test compares it with its
        // value at the start and does not expect zero.
        const int before = CLoopbackRecorder::lateWrites();
        for (int i = 0; i < 5; ++i) {
            const QString file = dir.filePath(QString("take%1.pcm").arg(i));
            QCOMPARE(recorder.start(file), 0);
            QVERIFY(recorder.isCapturing());
            // Waiting for the first bytes makes sure that stop() interrupts a capture in full
            // flow; stopping before any sound arrived would not exercise the end of the thread.
            QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(file).size() > 0, 10000);
            QCOMPARE(recorder.stop(), 0);
            QVERIFY(!recorder.isCapturing());
            const qint64 size = QFileInfo(file).size();
            QCOMPARE(size % 4, 0); // whole stereo frames of 16-bit samples
            QCOMPARE(QFileInfo(file).size(), size);
        }
        QCOMPARE(CLoopbackRecorder::lateWrites(), before);
    }
};

VMC_TEST_CLASS(TestVideoExport)
VMC_TEST_CLASS(TestLoopbackRecorder)
#include "tst_media_videoexport.moc"

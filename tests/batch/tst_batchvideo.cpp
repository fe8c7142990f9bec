// Pictures into a video: the pictures the encoder is handed, the closing
// message of each of its results, and whole runs through the manager read
// back with ffprobe, a stop among them.

#include "TestFixtures.h"
#include "TestMain.h"

#include "BatchFixture.h"
#include "FakeBatchJobSteps.h"

#include "batch/BatchVideo.h"

#include "util/KVAppSetting.h"

#include <QDir>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

using namespace batchtest;

namespace videotest {

// PSD files give a picture of their own here; the rest as the fake loads them.
class Steps : public FakeBatchJobSteps
{
public:
    // Stays null unless a test sets it, and a null picture makes a PSD count as a source that
    // gives no picture.
    QImage psdPicture;
    QImage loadImage(const QString &path) override
    {
        // The decision rests on the suffix alone, in lower case, so an empty or missing .psd file
        // still yields the picture set above.
        if (QFileInfo(path).suffix().toLower() == QLatin1String("psd"))
            return psdPicture;
        return FakeBatchJobSteps::loadImage(path);
    }
};

// What a stand-in encoder was handed, and the answer it gives.
struct FakeEncoder
{
    // The answer is read when the encoder is called, not when encoder() is, so a test may change
    // it between runs. The tests below use 0 for done, 1 for failed, 2 for too large and 3 for
    // stopped.
    int result = 0;
    // Holds the list of the latest call and stays empty while no call was made.
    QStringList pictures;
    QVariantMap command;
    // Counts on over several runs; a test that reuses the object has to set it back to 0 itself.
    int calls = 0;
    // The returned function keeps a pointer to this object, so the object must stay in place until
    // the run is over.
    BatchVideo::Encoder encoder()
    {
        // The bool callback is left unnamed because the fake never calls it; a stop is played by
        // setting result to 3 instead.
        return [this](const QVariantMap &map, const QStringList &list, void (*progress)(void *, int, int),
                      bool (*)(void *), void *context) {
            ++calls;
            command = map;
            pictures = list;
            // Full progress is reported whatever the result, so a failing run has a report such as
            // (2, 2) behind it before the job puts the progress back. The context has to go back
            // untouched, as the callback is a plain function without state of its own.
            progress(context, list.size(), list.size());
            return result;
        };
    }
};

// Streams of a file as ffprobe reads them: one "key=value" map each.
QList<QMap<QString, QString>> probe(const QString &path)
{
    QList<QMap<QString, QString>> streams;
    // The option nw=1 drops the section lines around each stream, so the output is one run of
    // key=value lines and the loop below has to find the borders itself.
    const QString text = toolOutput(
        QStringLiteral("ffprobe"),
        {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-show_entries"),
         QStringLiteral("stream=codec_type,codec_name,width,height,duration,nb_frames"), QStringLiteral("-of"),
         QStringLiteral("default=nw=1"), path});
    for (const QString &line : text.split(QLatin1Char('\n'))) {
        // The split is at the first equals sign; lines without one, such as the empty one after
        // the last line break, are passed over.
        const int eq = line.indexOf(QLatin1Char('='));
        if (eq < 0)
            continue;
        // ffprobe prints fields in its own order, not that of the request, and codec_name comes
        // before the other fields asked for here. It therefore opens a new map. The isEmpty() test
        // keeps last() valid should another key come first.
        if (line.startsWith(QLatin1String("codec_name=")) || streams.isEmpty())
            streams.append(QMap<QString, QString>());
        // trimmed() also takes off the carriage return that ends a line on Windows.
        streams.last().insert(line.left(eq), line.mid(eq + 1).trimmed());
    }
    return streams;
}

// Names of finished and .part files directly in the folder, sorted by name; a folder that does not
// exist gives an empty list. Counting .part as well means that a leftover partial file fails the
// checks for an empty folder.
QStringList videoFiles(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files).filter(QRegularExpression(QStringLiteral("\\.(mp4|part)$")));
}

} // namespace videotest

using namespace videotest;

// The tests work at three depths: preparePictures() alone, runBatchPic2Video() with fake steps and
// a fake encoder, and whole runs through the Fixture with the real library. The results of the
// fake runs are read from what Steps recorded, those of the whole runs from the host's boxes, the
// messages and the files on disk.
class TestBatchVideo : public QObject
{
    Q_OBJECT

private slots:
    // A JPEG is passed on by its own path, while a PSD and a document are first written as JPEGs
    // into the work folder. The numbers in psd_1.jpg and 2preview_01.jpg match the places of their
    // sources in the list, counted from 0.
    void picturesForTheEncoder()
    {
        QTemporaryDir dir;
        // The slash at the end matters: file names are appended to this string as they are.
        const QString work = dir.filePath(QStringLiteral("tmp/video/"));
        QDir().mkpath(work + QStringLiteral("keep"));
        // Left from an earlier run, as it were; preparing the pictures has to remove it, but not
        // the folder "keep" beside it.
        QFile old(work + QStringLiteral("old.jpg"));
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.close();
        // An empty file under the very name the document's preview will get. If it were taken for
        // a ready preview, the size read further down would not be 50 x 20. The temporary QFile
        // closes it at the end of the statement.
        QFile(work + QStringLiteral("2preview_01.jpg")).open(QIODevice::WriteOnly);

        Steps steps;
        // The three pictures have different sizes, 64 x 48, 40 x 30 and 50 x 20, so a mix-up
        // between them shows in the size alone.
        steps.psdPicture = QImage(40, 30, QImage::Format_RGB32);
        steps.psdPicture.fill(Qt::blue);
        steps.documentPreview = QImage(50, 20, QImage::Format_RGB32);
        steps.documentPreview.fill(Qt::green);
        const QString jpeg = writePicture(dir.filePath(QStringLiteral("in/a.jpg")), 64, 48);
        steps.list = QStringList{jpeg, dir.filePath(QStringLiteral("in/b.psd")), dir.filePath(QStringLiteral("in/c.qwd"))};
        // Empty files are enough, since the pictures come from the steps. QFile creates no
        // folders, so this needs the "in" folder to exist once the JPEG above is written.
        for (const QString &path : steps.list.mid(1)) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        QStringList leftOut;
        const QStringList pictures = BatchVideo::preparePictures(steps, steps.list, work, leftOut);
        // The order of the sources must be kept, as it is the order in which the encoder gets
        // them.
        QCOMPARE(pictures, QStringList({jpeg, work + QStringLiteral("psd_1.jpg"), work + QStringLiteral("2preview_01.jpg")}));
        QCOMPARE(leftOut, QStringList());
        QCOMPARE(QImageReader(work + QStringLiteral("2preview_01.jpg")).size(), QSize(50, 20)); // the fresh preview
        QCOMPARE(QImageReader(work + QStringLiteral("psd_1.jpg")).size(), QSize(40, 30));
        QVERIFY(!QFileInfo::exists(work + QStringLiteral("old.jpg")));
        QVERIFY(QFileInfo(work + QStringLiteral("keep")).isDir());
    }

    // Sources that give no picture are left out, and named at the end.
    void unreadableSourcesAreLeftOut()
    {
        QTemporaryDir dir;
        Steps steps; // no document preview, no PSD picture
        const QString jpeg = writePicture(dir.filePath(QStringLiteral("a.jpg")), 64, 48);
        // The suffix promises a picture but the content is text, so this source fails on decoding,
        // whereas gone.jpg fails because there is no such file.
        QFile text(dir.filePath(QStringLiteral("notes.png")));
        QVERIFY(text.open(QIODevice::WriteOnly));
        text.write("words");
        text.close();
        steps.list = QStringList{dir.filePath(QStringLiteral("x.qwd")), jpeg, dir.filePath(QStringLiteral("y.psd")), text.fileName(),
                      dir.filePath(QStringLiteral("gone.jpg"))};
        FakeEncoder encoder;
        runBatchPic2Video(steps, {{"filename", "clip"}, {"destDir", dir.path()}}, dir.filePath(QStringLiteral("work/")),
                          encoder.encoder());
        QCOMPARE(encoder.pictures, QStringList{jpeg});
        // Bare file names in the order of the list, with the one good source a.jpg missing from
        // between the first two.
        QCOMPARE(steps.failedNames, QStringList({"x.qwd", "y.psd", "notes.png", "gone.jpg"}));
        // The encoder answered 0, yet no success is announced once a source has been left out; the
        // list of failed names closes the run instead.
        QVERIFY(steps.done.isEmpty());
    }

    // An empty message stands for no message at all, and reset tells whether the last progress
    // report is (1, 1). Result 3 is not among the rows because it ends in an abort, which
    // stoppedAndAiResults() checks.
    void closingMessageOfEachResult_data()
    {
        QTest::addColumn<int>("result");
        QTest::addColumn<bool>("leftOut");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("reset");
        const QString failed = QStringLiteral("Failed to generate video.");
        const QString tooBig = QStringLiteral("The original image exceeds the maximum video size of 1920*1080 pixels. "
                                              "Please use custom size in the target file parameters to synthesize the video.");
        QTest::newRow("0 done") << 0 << false << QString() << false;
        QTest::newRow("1 failed") << 1 << false << failed << true;
        QTest::newRow("1 failed, a source left out") << 1 << true << failed << true;
        QTest::newRow("2 too large") << 2 << false << tooBig << true;
        // Results without a meaning of their own, above and below the known ones, have to end like
        // result 1.
        QTest::newRow("5 unknown failure") << 5 << false << failed << true;
        QTest::newRow("-1 unknown failure") << -1 << true << failed << true;
    }
    void closingMessageOfEachResult()
    {
        QFETCH(int, result);
        QFETCH(bool, leftOut);
        QFETCH(QString, message);
        QFETCH(bool, reset);
        QTemporaryDir dir;
        Steps steps;
        // Two pictures, so that the fake encoder's full progress is (2, 2) and cannot be mistaken
        // for the reset value (1, 1).
        steps.list = QStringList{writePicture(dir.filePath(QStringLiteral("a.jpg")), 64, 48),
                                 writePicture(dir.filePath(QStringLiteral("b.jpg")), 64, 48)};
        // This file is never created and the steps hold no document preview, so it gives no
        // picture and ends up in failedNames.
        if (leftOut)
            steps.list << dir.filePath(QStringLiteral("b.qwd"));
        FakeEncoder encoder;
        encoder.result = result;
        runBatchPic2Video(steps, {{"filename", "clip"}, {"destDir", dir.path()}}, dir.filePath(QStringLiteral("work/")),
                          encoder.encoder());
        QCOMPARE(steps.messages, message.isEmpty() ? QStringList() : QStringList{message});
        // Compared as a truth value, so the rows with reset false also prove that a success does
        // not end on (1, 1).
        QCOMPARE(steps.reports.last() == qMakePair(1.0f, 1), reset);
        QCOMPARE(steps.failedNames, leftOut ? QStringList{"b.qwd"} : QStringList());
        // Looking at the result alone is enough here, because no row joins result 0 with a source
        // left out.
        QCOMPARE(steps.done, result == 0 ? QStringList{"Compose video success:"} : QStringList());
        QCOMPARE(steps.aborted, 0);
    }

    // Three runs share one encoder object: a stop reported by the encoder, an AI export, and a
    // stop before the encoder is reached. Each has its own Steps, so the recorded messages do not
    // mix.
    void stoppedAndAiResults()
    {
        QTemporaryDir dir;
        FakeEncoder encoder;
        encoder.result = 3;
        Steps steps;
        steps.list = QStringList{writePicture(dir.filePath(QStringLiteral("src/a.jpg")), 64, 48)};
        runBatchPic2Video(steps, {{"filename", "clip"}, {"destDir", dir.path()}}, dir.filePath(QStringLiteral("work/")),
                          encoder.encoder());
        QCOMPARE(steps.aborted, 1);
        // The abort must be the sole closing message, with no failure text added for the non-zero
        // result.
        QCOMPARE(steps.closingMessages(), 1);

        // The AI export's success box offers the folder, here the sources'.
        Steps ai;
        ai.list = steps.list;
        encoder.result = 0;
        runBatchPic2Video(ai, {{"filename", "clip"}, {"destDir", "/elsewhere"}, {"isSourceDir", true}, {"isAIGC", true}},
                          dir.filePath(QStringLiteral("work/")), encoder.encoder());
        QCOMPARE(ai.opened.size(), 1);
        // With isSourceDir set, "/elsewhere" is ignored and the folder of the sources takes its
        // place, both in the success box and in the command the encoder receives.
        QCOMPARE(ai.opened[0], qMakePair(QStringLiteral("Compose video success:"), dir.filePath(QStringLiteral("src"))));
        QCOMPARE(encoder.command.value("destDir").toString(), dir.filePath(QStringLiteral("src")));
        QCOMPARE(ai.closingMessages(), 1);

        // A stop while the pictures are prepared: the encoder is not called.
        Steps early;
        early.list = steps.list;
        // Refuses at the first question, so the run ends during the preparation.
        early.keepGoing = [](int) { return false; };
        // The two runs above have already called the encoder, so the count has to start again for
        // the check below to mean anything.
        encoder.calls = 0;
        runBatchPic2Video(early, {{"filename", "clip"}, {"destDir", dir.path()}}, dir.filePath(QStringLiteral("work/")),
                          encoder.encoder());
        QCOMPARE(encoder.calls, 0);
        QCOMPARE(early.aborted, 1);
    }

    // Through the manager and the library: ten pictures with music.
    void videoWithMusic()
    {
        // ffmpeg makes the music and ffprobe reads the result; QSKIP leaves the function when
        // either is missing.
        if (!haveTool(QStringLiteral("ffprobe")) || !haveTool(QStringLiteral("ffmpeg")))
            QSKIP("ffmpeg is not installed");
        QTemporaryDir dir;
        Fixture f;
        // Widths run from 400 to 490 and hues from 0 to 270, so no two pictures are alike and
        // their shapes differ from the 1280 x 720 frame.
        for (int i = 0; i < 10; ++i)
            f.host.images << writePicture(dir.filePath(QStringLiteral("in/p%1.jpg").arg(i)), 400 + 10 * i, 300,
                                          QColor::fromHsv(i * 30, 200, 200));
        const QString music = dir.filePath(QStringLiteral("music.mp3"));
        // Twenty seconds of sound against five seconds of video, so the music has to be cut to
        // fit.
        toolOutput(QStringLiteral("ffmpeg"), {"-v", "error", "-f", "lavfi", "-i", "sine=frequency=440:duration=20",
                                              "-c:a", "libmp3lame", music});
        QVERIFY(QFileInfo::exists(music));
        // The test does not create this folder; the run has to.
        const QString out = dir.filePath(QStringLiteral("out"));
        const QVariantMap command{{"cmdType", "BatchPic2Video"}, {"destDir", out}, {"filename", "clip"},
                                  {"time", 0.5}, {"musicPath", music}, {"specialEffect", 1}, {"bitRateIndex", 2},
                                  {"resolution", "1280*720"}};
        QVERIFY(f.run(command));
        QCOMPARE(f.messageTexts(), QStringList{"Compose video success:"});
        const auto streams = probe(out + QStringLiteral("/clip.mp4"));
        QCOMPARE(streams.size(), 2);
        QCOMPARE(streams[0].value("codec_name"), QString("h264"));
        QCOMPARE(streams[0].value("width"), QString("1280"));
        QCOMPARE(streams[0].value("height"), QString("720"));
        // Ten pictures of 0.5 seconds make 5 seconds, and 125 frames in that time mean 25 frames a
        // second.
        QCOMPARE(streams[0].value("nb_frames").toInt(), 125);
        // The tolerance is a little more than one frame, which lasts 0.04 seconds.
        QVERIFY2(qAbs(streams[0].value("duration").toDouble() - 5.0) < 0.05, qPrintable(streams[0].value("duration")));
        QCOMPARE(streams[1].value("codec_type"), QString("audio"));
        QCOMPARE(streams[1].value("codec_name"), QString("aac"));
        // More room than for the video, because AAC sound ends on a whole packet of samples and
        // not at an exact time.
        QVERIFY2(qAbs(streams[1].value("duration").toDouble() - 5.0) < 0.1, qPrintable(streams[1].value("duration")));
        QCOMPARE(f.lastProgress(), qMakePair(10.0f, 10));

        // The answer No to the overwrite question keeps both: clip(1).mp4.
        const qint64 first = QFileInfo(out + QStringLiteral("/clip.mp4")).size();
        f.host.answers = {1};
        QVariantMap again = command;
        // Without music the second video has a single stream, which tells it from the first when
        // it is probed at the end.
        again.remove("musicPath");
        QVERIFY(f.run(again));
        QCOMPARE(f.host.boxes.last(), QStringLiteral("Target file existed, overwrite?"));
        QCOMPARE(videoFiles(out), QStringList({"clip(1).mp4", "clip.mp4"}));
        // An unchanged size shows that the first video was not written over.
        QCOMPARE(QFileInfo(out + QStringLiteral("/clip.mp4")).size(), first);
        QCOMPARE(probe(out + QStringLiteral("/clip(1).mp4")).size(), 1);
    }

    // Each row holds just the settings that differ from a valid command, and the beginning of the
    // warning they must cause.
    void refusedBeforeTheJob_data()
    {
        QTest::addColumn<QVariantMap>("command");
        QTest::addColumn<QString>("warning");
        QTest::newRow("no file name") << QVariantMap{{"filename", ""}} << "Not set target filename yet!";
        QTest::newRow("output cannot be written") << QVariantMap{{"filename", "no/such/folder/clip"}}
                                                  << "Open file failed:";
    }
    void refusedBeforeTheJob()
    {
        QFETCH(QVariantMap, command);
        QFETCH(QString, warning);
        QTemporaryDir dir;
        Fixture f;
        f.host.images << writePicture(dir.filePath(QStringLiteral("p.jpg")), 64, 48);
        // There is no file name in this base command; both rows bring their own.
        QVariantMap map{{"cmdType", "BatchPic2Video"}, {"destDir", dir.filePath("out")}, {"time", 1},
                        {"resolution", "Original"}};
        for (auto it = command.cbegin(); it != command.cend(); ++it)
            map.insert(it.key(), it.value());
        // The run is refused at the start, so the warning is found among the host's boxes and not
        // among the job's messages.
        QVERIFY(!f.run(map));
        QCOMPARE(f.host.boxes.size(), 1);
        QVERIFY2(f.host.boxes[0].startsWith(warning), qPrintable(f.host.boxes[0]));
        QCOMPARE(f.lastProgress(), qMakePair(1.0f, 1));
        QCOMPARE(videoFiles(dir.filePath("out")), QStringList());
    }

    // A picture over 1920 × 1080 at its own size: the message, no file.
    void pictureTooLarge()
    {
        QTemporaryDir dir;
        Fixture f;
        // The small picture comes first, so one oversized picture later in the list is enough. The
        // big one breaks the limit by its width alone: 2000 is over 1920, while 1000 is within
        // 1080.
        f.host.images << writePicture(dir.filePath(QStringLiteral("small.jpg")), 64, 48)
                      << writePicture(dir.filePath(QStringLiteral("big.jpg")), 2000, 1000);
        // Unlike the refusals above, the job does start and returns true; the size is found too
        // large while it runs.
        QVERIFY(f.run({{"cmdType", "BatchPic2Video"}, {"destDir", dir.filePath("out")}, {"filename", "clip"},
                       {"time", 1}, {"resolution", "Original"}}));
        QCOMPARE(f.messageTexts().size(), 1);
        QVERIFY(f.messageTexts()[0].startsWith(QStringLiteral("The original image exceeds the maximum video size")));
        QCOMPARE(f.lastProgress(), qMakePair(1.0f, 1));
        QCOMPARE(videoFiles(dir.filePath("out")), QStringList());
    }

    // Stop while the library encodes: one abort message, no file.
    void stopMidEncodeLeavesNoFile()
    {
        QTemporaryDir dir;
        Fixture f;
        for (int i = 0; i < 3; ++i)
            f.host.images << writePicture(dir.filePath(QStringLiteral("p%1.jpg").arg(i)), 320, 240);
        const QString out = dir.filePath(QStringLiteral("out"));
        // Ten minutes a picture: far longer than the wait below.
        QVERIFY(f.batch->batchProcess({{"cmdType", "BatchPic2Video"}, {"destDir", out}, {"filename", "clip"},
                                       {"time", 600}, {"resolution", "320*240"}}));
        // The first file in the output folder shows that encoding has begun; stopping earlier
        // would test the preparation instead.
        QTRY_VERIFY_WITH_TIMEOUT(!videoFiles(out).isEmpty(), 30000);
        // If the job had already ended, the stop below would have nothing to interrupt and the
        // test would prove nothing.
        QVERIFY(f.batch->isJobRunning());
        f.batch->forceThreadEnd();
        // The stop is a request to another thread, so messages and files may be looked at after
        // the end has been waited for, not before.
        QVERIFY(f.waitFinished(1));
        QCOMPARE(f.messageTexts(), QStringList{"Batch process aborted!"});
        QCOMPARE(videoFiles(out), QStringList());
    }
};

// The class has Q_OBJECT inside a .cpp file, so the moc output is included after it, where the
// class is fully defined.
VMC_TEST_CLASS(TestBatchVideo)
#include "tst_batchvideo.moc"

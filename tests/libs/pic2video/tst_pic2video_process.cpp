// Pictures into a video in one call, read back with ffprobe: codec, frame
// size, length of n pictures × time, the music as an AAC track cut to the
// video; the refusals and a stop leave no file behind.

#include "FfprobeRun.h"
#include "TestMain.h"

#include <pic2video/pic2video.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

#include <cmath>

using probetest::probeStreams;

namespace {

// Saves p0.jpg, p1.jpg and so on, each filled with one colour. A failed save returns an empty list
// instead of a partial one, so a caller can detect it by comparing the size.
QStringList writePictures(const QString &folder, int count, const QSize &size)
{
    QStringList paths;
    for (int i = 0; i < count; ++i) {
        QImage picture(size, QImage::Format_RGB32);
        // The hue moves 47 degrees per picture (0, 47, 94, 141), so neighbouring pictures differ
        // clearly; the modulo keeps it below 360, the limit fromHsv accepts.
        picture.fill(QColor::fromHsv((i * 47) % 360, 200, 220));
        const QString path = QDir(folder).filePath(QStringLiteral("p%1.jpg").arg(i));
        if (!picture.save(path))
            return {};
        paths << path;
    }
    return paths;
}

// A WAV file of `seconds` of a 440 Hz tone, 16-bit stereo at 44.1 kHz.
bool writeWav(const QString &path, double seconds)
{
    const int rate = 44100;
    const int frames = int(seconds * rate);
    QByteArray data;
    for (int i = 0; i < frames; ++i) {
        // An amplitude of 8000 stays well inside the 16-bit range, so the cast cannot overflow.
        const qint16 v = qint16(8000 * std::sin(2 * M_PI * 440 * i / rate));
        char bytes[2];
        qToLittleEndian(v, bytes);
        // The same sample goes in twice, left then right, which makes 4 bytes per frame.
        data.append(bytes, 2).append(bytes, 2);
    }
    QByteArray head("RIFF");
    // Both helpers append to head, so the order of the calls below is the byte layout of the file.
    // RIFF numbers are little-endian whatever the host is.
    const auto u32 = [&head](quint32 v) {
        char b[4];
        qToLittleEndian(v, b);
        head.append(b, 4);
    };
    const auto u16 = [&head](quint16 v) {
        char b[2];
        qToLittleEndian(v, b);
        head.append(b, 2);
    };
    // The RIFF size leaves out its own 8 leading bytes: the 44-byte header minus 8 gives 36, plus
    // the samples. For 30 seconds that is 1323000 frames, 5292000 data bytes and a size of
    // 5292036.
    u32(36 + data.size());
    head.append("WAVEfmt ");
    // A format chunk of 16 bytes follows: plain PCM (1), two channels, the sample rate, bytes per
    // second (44100 * 4 = 176400), bytes per frame and bits per sample.
    u32(16);
    u16(1);
    u16(2);
    u32(rate);
    u32(rate * 4);
    u16(4);
    u16(16);
    head.append("data");
    u32(data.size());
    QFile file(path);
    // A short write counts as a failure too, because the written length has to equal header plus
    // samples.
    return file.open(QIODevice::WriteOnly) && file.write(head + data) == head.size() + data.size();
}

// What the two callbacks record during a run. process() gets its address as the context argument,
// so it has to outlive that call.
struct Calls
{
    int reports = 0;
    int lastValue = -1;
    int lastTotal = -1;
    // The number of asks answered with yes before the run is told to stop.
    int stopAfterAsks = -1; // -1: never
    int asks = 0;
};

// Keeps only the latest value and total, next to the number of reports, so a test can check where
// progress ended and whether any was made at all.
void onProgress(void *context, int value, int total)
{
    auto *calls = static_cast<Calls *>(context);
    ++calls->reports;
    calls->lastValue = value;
    calls->lastTotal = total;
}

// The ask is counted before it is compared: with stopAfterAsks at 3, asks one to three return true
// and the fourth returns false. With 0 the very first ask already stops the run.
bool onContinue(void *context)
{
    auto *calls = static_cast<Calls *>(context);
    ++calls->asks;
    return calls->stopAfterAsks < 0 || calls->asks <= calls->stopAfterAsks;
}

// Reads the length of the container as a whole, which can differ from that of a single stream. If
// ffprobe prints nothing, the conversion yields 0, which is no plausible length and fails the
// caller's comparison.
double formatDuration(const QString &path)
{
    QProcess run;
    run.start(QStandardPaths::findExecutable(QStringLiteral("ffprobe")),
              {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-show_entries"),
               QStringLiteral("format=duration"), QStringLiteral("-of"), QStringLiteral("default=nw=1:nk=1"), path});
    run.waitForFinished(60000);
    return QString::fromUtf8(run.readAllStandardOutput()).trimmed().toDouble();
}

// Nothing of a run is left in the folder but the pictures and the music.
QStringList leftovers(const QString &folder)
{
    QStringList names = QDir(folder).entryList(QDir::Files);
    // The match is case-sensitive and covers finished videos as well as .part files, so either
    // kind shows up after a run that should have left none.
    names = names.filter(QRegularExpression(QStringLiteral("\\.(mp4|part)$")));
    return names;
}

} // namespace

// Each test makes its own temporary folder, encoder and Calls, so no row depends on what an
// earlier one left behind.
class TestPic2VideoProcess : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // A skip raised in initTestCase skips the whole class, so the tests below can take ffprobe
        // for granted.
        if (QStandardPaths::findExecutable("ffprobe").isEmpty())
            QSKIP("ffprobe is not installed");
    }

    // framesEach is the frame count expected for one picture, and 1.0 second corresponds to 25
    // frames. The rows vary size, time, fade and music together.
    void videoOfPictures_data()
    {
        QTest::addColumn<QString>("resolution");
        QTest::addColumn<QSize>("pictureSize");
        QTest::addColumn<double>("time");
        QTest::addColumn<int>("effect");
        QTest::addColumn<bool>("music");
        QTest::addColumn<QSize>("expectedSize");
        QTest::addColumn<int>("framesEach");
        QTest::newRow("1280*720, music, fade") << "1280*720" << QSize(800, 600) << 1.0 << 1 << true << QSize(1280, 720) << 25;
        // Odd sides are expected to lose one pixel, 321x241 becoming 320x240. At 0.4 seconds a
        // picture gets 10 frames.
        QTest::newRow("original size, odd sides") << "Original" << QSize(321, 241) << 0.4 << 0 << false << QSize(320, 240) << 10;
        // The time of 5.0 must have no effect here: each picture gives a single frame, so four
        // pictures make a video of four frames.
        QTest::newRow("time-lapse: a frame a picture") << "Delay" << QSize(160, 120) << 5.0 << 0 << false << QSize(160, 120) << 1;
        QTest::newRow("320*240, picture larger than the video") << "320*240" << QSize(3000, 2000) << 0.2 << 1 << true << QSize(320, 240) << 5;
    }
    void videoOfPictures()
    {
        QFETCH(QString, resolution);
        QFETCH(QSize, pictureSize);
        QFETCH(double, time);
        QFETCH(int, effect);
        QFETCH(bool, music);
        QFETCH(QSize, expectedSize);
        QFETCH(int, framesEach);
        QTemporaryDir dir;
        const int count = 4;
        const QStringList pictures = writePictures(dir.path(), count, pictureSize);
        QCOMPARE(pictures.size(), count);
        QVariantMap settings{{"destDir", dir.path()}, {"filename", "clip"}, {"time", time},
                             {"resolution", resolution}, {"bitRateIndex", 3}, {"specialEffect", effect}};
        if (music) {
            // The longest row with music lasts 4 seconds (four pictures of 1.0), so a track that
            // was not cut would show up as about 30 seconds.
            QVERIFY(writeWav(dir.filePath("music.wav"), 30.0)); // longer than the video
            settings.insert("musicPath", dir.filePath("music.wav"));
        }
        QString plugins;
        pic2video encoder(plugins);
        Calls calls;
        QCOMPARE(encoder.process(settings, pictures, onProgress, onContinue, &calls), int(pic2video::ProcessDone));
        QCOMPARE(calls.lastValue, count);
        QCOMPARE(calls.lastTotal, count);
        const QString path = dir.filePath("clip.mp4");
        const auto streams = probeStreams(path);
        // Without music there must be exactly one stream, so a silent sound track would fail as
        // well.
        QCOMPARE(streams.size(), music ? 2 : 1);
        QCOMPARE(streams[0].value("codec_name"), QString("h264"));
        QCOMPARE(QSize(streams[0].value("width").toInt(), streams[0].value("height").toInt()), expectedSize);
        QCOMPARE(streams[0].value("nb_frames").toInt(), count * framesEach);
        // The length is derived from frames and not from the time setting, because the time-lapse
        // row ignores that setting.
        const double seconds = double(count * framesEach) / pic2video::kFramesPerSecond;
        QVERIFY2(std::abs(streams[0].value("duration").toDouble() - seconds) < 0.05, qPrintable(streams[0].value("duration")));
        if (music) {
            QCOMPARE(streams[1].value("codec_name"), QString("aac"));
            const double sound = streams[1].value("duration").toDouble();
            // The sound gets a wider tolerance than the picture, since AAC is coded in blocks of
            // 1024 samples and cannot end at an arbitrary point.
            QVERIFY2(std::abs(sound - seconds) < 0.1, qPrintable(QString::number(sound)));
            QVERIFY2(std::abs(formatDuration(path) - seconds) < 0.1, qPrintable(QString::number(formatDuration(path))));
        }
        // The name was given as "clip", so this also shows that the suffix was added and that no
        // .part file remains.
        QCOMPARE(leftovers(dir.path()), QStringList{"clip.mp4"});
    }

    // One picture of 2 seconds gives 50 frames, so frame 25 lies in the middle, where the fade
    // should no longer darken it. The file name already ends in .MP4 and has to be kept as it is,
    // without a second suffix.
    void fadeStartsFromBlack()
    {
        QTemporaryDir dir;
        const QStringList pictures = writePictures(dir.path(), 1, QSize(64, 64));
        QString plugins;
        pic2video encoder(plugins);
        const QVariantMap settings{{"destDir", dir.path()}, {"filename", "fade.MP4"}, {"time", 2},
                                   {"resolution", "Original"}, {"specialEffect", 1}};
        // Both callbacks are null here, so a run without progress or stop handling must work too.
        QCOMPARE(encoder.process(settings, pictures, nullptr, nullptr, nullptr), 0);
        // The first frame is nearly black, the middle one the picture.
        const auto frameMean = [&](int n) {
            // Has ffmpeg decode frame n to raw 8-bit grey on standard output and averages the
            // bytes. The comma in the select expression is escaped because ffmpeg would otherwise
            // take it as the start of the next filter.
            QProcess run;
            run.start(QStandardPaths::findExecutable("ffmpeg"),
                      {"-v", "error", "-i", dir.filePath("fade.MP4"), "-vf", QStringLiteral("select=eq(n\\,%1)").arg(n),
                       "-vframes", "1", "-f", "rawvideo", "-pix_fmt", "gray", "-"});
            run.waitForFinished(60000);
            const QByteArray bytes = run.readAllStandardOutput();
            double sum = 0;
            for (char b : bytes)
                sum += uchar(b);
            // The bytes are summed as unsigned, since plain char may be signed and bright values
            // would count as negative. No output gives -1, which no real mean can be.
            return bytes.isEmpty() ? -1.0 : sum / bytes.size();
        };
        // The skip comes after the encode, so that part is still tested on a machine without
        // ffmpeg.
        if (QStandardPaths::findExecutable("ffmpeg").isEmpty())
            QSKIP("ffmpeg is not installed");
        const double first = frameMean(0);
        const double middle = frameMean(25);
        // The lower bound is needed because a failed decode returns -1, which would otherwise pass
        // as darker than the middle frame.
        QVERIFY2(first >= 0 && first < middle / 4, qPrintable(QStringLiteral("%1 %2").arg(first).arg(middle)));
    }

    // Each row holds only the settings that differ from the valid base in the test body, so the
    // refusal can be traced to that one change.
    void refusedRunsLeaveNoFile_data()
    {
        QTest::addColumn<QVariantMap>("change");
        QTest::addColumn<QSize>("pictureSize");
        QTest::addColumn<int>("result");
        // Two pixels too wide, while the height is exactly at the limit.
        QTest::newRow("picture over 1920*1080 at its own size") << QVariantMap{{"resolution", "Original"}}
                                                                << QSize(1922, 1080) << int(pic2video::ProcessTooLarge);
        // 1080x1920 has as many pixels as 1920x1080, so this row shows that the limit applies to
        // each side and not to the area.
        QTest::newRow("time-lapse of a tall picture") << QVariantMap{{"resolution", "Delay"}} << QSize(1080, 1920)
                                                      << int(pic2video::ProcessTooLarge);
        QTest::newRow("music that is no sound") << QVariantMap{{"musicPath", "NOT_SOUND"}} << QSize(64, 64)
                                                << int(pic2video::ProcessFailed);
        QTest::newRow("missing music") << QVariantMap{{"musicPath", "/nonexistent/x.mp3"}} << QSize(64, 64)
                                       << int(pic2video::ProcessFailed);
        QTest::newRow("no time") << QVariantMap{{"time", 0}} << QSize(64, 64) << int(pic2video::ProcessFailed);
        QTest::newRow("unknown size") << QVariantMap{{"resolution", "9999*9999"}} << QSize(64, 64)
                                      << int(pic2video::ProcessFailed);
        QTest::newRow("no file name") << QVariantMap{{"filename", ""}} << QSize(64, 64) << int(pic2video::ProcessFailed);
        QTest::newRow("unwritable folder") << QVariantMap{{"destDir", "/nonexistent/folder"}} << QSize(64, 64)
                                           << int(pic2video::ProcessFailed);
    }
    void refusedRunsLeaveNoFile()
    {
        QFETCH(QVariantMap, change);
        QFETCH(QSize, pictureSize);
        QFETCH(int, result);
        QTemporaryDir dir;
        const QStringList pictures = writePictures(dir.path(), 2, pictureSize);
        QVariantMap settings{{"destDir", dir.path()}, {"filename", "clip"}, {"time", 0.2}, {"resolution", "640*480"}};
        // insert() overwrites a key that is already there, so the row's values win over the base
        // ones.
        for (auto it = change.cbegin(); it != change.cend(); ++it)
            settings.insert(it.key(), it.value());
        // The data row cannot know the temporary folder, so a text file with an .mp3 name is
        // created here and its path put into the settings. The file closes at the end of this
        // block, which flushes the words to disk before the encoder opens it.
        if (settings.value("musicPath") == QLatin1String("NOT_SOUND")) {
            QFile text(dir.filePath("music.mp3"));
            QVERIFY(text.open(QIODevice::WriteOnly));
            text.write("these are words, not sound\n");
            settings.insert("musicPath", text.fileName());
        }
        QString plugins;
        pic2video encoder(plugins);
        Calls calls;
        QCOMPARE(encoder.process(settings, pictures, onProgress, onContinue, &calls), result);
        QCOMPARE(leftovers(dir.path()), QStringList());
    }

    // The list becomes good, broken, good, missing. A bad picture in the middle must not end the
    // run, and one at the end must not spoil the finished file.
    void unreadablePicturesAreLeftOut()
    {
        QTemporaryDir dir;
        QStringList pictures = writePictures(dir.path(), 2, QSize(64, 48));
        QFile broken(dir.filePath("broken.png"));
        QVERIFY(broken.open(QIODevice::WriteOnly));
        broken.write("not a picture");
        broken.close();
        pictures.insert(1, broken.fileName());
        pictures.append(dir.filePath("missing.jpg"));
        QString plugins;
        pic2video encoder(plugins);
        const QVariantMap settings{{"destDir", dir.path()}, {"filename", "clip"}, {"time", 0.2}, {"resolution", "Original"}};
        Calls calls;
        QCOMPARE(encoder.process(settings, pictures, onProgress, onContinue, &calls), 0);
        // Progress counts the pictures that were left out as well: it ends at 4, although only two
        // were encoded.
        QCOMPARE(calls.lastValue, 4);
        const auto streams = probeStreams(dir.filePath("clip.mp4"));
        // Two readable pictures of 0.2 seconds give 5 frames each, 10 in all.
        QCOMPARE(streams.value(0).value("nb_frames").toInt(), 2 * 5);

        // If no picture at all can be read, there is nothing to encode and the run counts as
        // failed.
        QCOMPARE(encoder.process(settings, {broken.fileName()}, onProgress, onContinue, &calls),
                 int(pic2video::ProcessFailed));
    }

    // asks is the number of times the run may continue: 0 refuses the first question, 3 refuses
    // the fourth.
    void stopMidEncodeLeavesNoFile_data()
    {
        QTest::addColumn<int>("asks");
        QTest::addColumn<bool>("music");
        QTest::addColumn<bool>("existing");
        QTest::newRow("before the first picture") << 0 << false << false;
        QTest::newRow("within a picture") << 3 << false << false;
        QTest::newRow("within a picture, with music") << 3 << true << false;
        QTest::newRow("an older file stays as it was") << 3 << false << true;
    }
    void stopMidEncodeLeavesNoFile()
    {
        QFETCH(int, asks);
        QFETCH(bool, music);
        QFETCH(bool, existing);
        QTemporaryDir dir;
        const QStringList pictures = writePictures(dir.path(), 3, QSize(320, 240));
        // At 4 seconds a picture takes about a hundred frames, which leaves room for the fourth
        // ask to fall inside the first one.
        QVariantMap settings{{"destDir", dir.path()}, {"filename", "clip"}, {"time", 4}, {"resolution", "320*240"}};
        if (music) {
            // Two seconds of music is shorter than the 12 seconds of video, so the sound could run
            // out before the picture does.
            QVERIFY(writeWav(dir.filePath("music.wav"), 2.0));
            settings.insert("musicPath", dir.filePath("music.wav"));
        }
        if (existing) {
            // The handle closes at the end of the block, so the old content is on disk before the
            // run starts.
            QFile old(dir.filePath("clip.mp4"));
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.write("older");
        }
        QString plugins;
        pic2video encoder(plugins);
        Calls calls;
        calls.stopAfterAsks = asks;
        QCOMPARE(encoder.process(settings, pictures, onProgress, onContinue, &calls), int(pic2video::ProcessStopped));
        QCOMPARE(calls.reports, 0); // stopped within the first picture
        if (existing) {
            // The old file must be the only match, so a stopped run has to remove its .part file
            // and may not touch the target.
            QCOMPARE(leftovers(dir.path()), QStringList{"clip.mp4"});
            QFile old(dir.filePath("clip.mp4"));
            QVERIFY(old.open(QIODevice::ReadOnly));
            QCOMPARE(old.readAll(), QByteArray("older"));
        } else {
            QCOMPARE(leftovers(dir.path()), QStringList());
        }
    }
};

VMC_TEST_CLASS(TestPic2VideoProcess)
#include "tst_pic2video_process.moc"

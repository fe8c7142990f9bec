// The picture-to-video encoder, read back with ffprobe: size, codec, frame
// rate and count of the video; MP3 from headerless PCM; the sound joined in.

#include "FfprobeRun.h"
#include "TestMain.h"

#include <pic2video/pic2video.h>

#include <QFile>
#include <QPainter>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

#include <cmath>

using probetest::probeStreams;

namespace {

// Returns an empty string on success and otherwise the reason, so a failed QCOMPARE against
// QString() prints what went wrong. The context that start fills in has to be handed to each
// update and finally to stop.
QString writeVideo(const QString &path, int width, int height, int frames, int bitRateIndex = 2)
{
    QString folder;
    pic2video encoder(folder);
    export_video_context *context = nullptr;
    const QVariantMap settings{{"videowidth", width}, {"videoheight", height}, {"bitRateIndex", bitRateIndex}};
    if (encoder.export_video_start(&context, settings, path) != 0)
        return encoder.lastError();
    for (int i = 0; i < frames; ++i) {
        QImage frame(width, height, QImage::Format_RGB32);
        // The hue moves by 30 degrees a frame and repeats after 12, so neighbouring frames always
        // differ.
        frame.fill(QColor::fromHsv((i * 30) % 360, 200, 200));
        encoder.export_video_update(context, frame);
    }
    return encoder.export_video_stop(context) ? QString() : QStringLiteral("stop failed");
}

// `seconds` of a tone as interleaved signed 16-bit little-endian samples.
QByteArray tonePcm(double seconds, int rate, int channels)
{
    QByteArray pcm;
    // A frame is one sample for each channel, all with the same value. One second of stereo at
    // 44100 makes 44100 * 2 * 2 = 176400 bytes.
    const int frames = int(seconds * rate);
    for (int i = 0; i < frames; ++i) {
        const qint16 v = qint16(8000 * std::sin(2 * M_PI * 440 * i / rate));
        for (int c = 0; c < channels; ++c) {
            char bytes[2];
            qToLittleEndian(v, bytes);
            pcm.append(bytes, 2);
        }
    }
    return pcm;
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // A short write counts as a failure too. The file is closed when the function returns, so the
    // encoder can read it straight afterwards.
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

} // namespace

// Results are judged from what ffprobe reports or from the encoder's return values, not by
// decoding pictures or sound. Tests that write files use a temporary folder of their own, so no
// output can be mistaken for another test's.
class TestPic2Video : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // A skip in initTestCase skips the whole class, including the tests that only check for
        // failure.
        if (QStandardPaths::findExecutable("ffprobe").isEmpty())
            QSKIP("ffprobe is not installed");
    }

    void videoReadsBack_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<int>("bitRateIndex");
        QTest::addColumn<int>("expectedWidth");
        QTest::addColumn<int>("expectedHeight");
        QTest::newRow("640*360, lowest rate") << 640 << 360 << 0 << 640 << 360;
        // Odd sides come out one pixel smaller, 321 x 241 as 320 x 240.
        QTest::newRow("odd sides, highest rate") << 321 << 241 << 4 << 320 << 240;
        // A step of 9 must still give a normal video; the bit rate itself isn't checked in any
        // row.
        QTest::newRow("unknown rate step") << 160 << 90 << 9 << 160 << 90;
    }
    void videoReadsBack()
    {
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(int, bitRateIndex);
        QFETCH(int, expectedWidth);
        QFETCH(int, expectedHeight);
        QTemporaryDir dir;
        const QString path = dir.filePath("out.mp4");
        QCOMPARE(writeVideo(path, width, height, 30, bitRateIndex), QString());
        const auto streams = probeStreams(path);
        // A single stream means that the encoder adds no sound track of its own.
        QCOMPARE(streams.size(), 1);
        QCOMPARE(streams[0].value("codec_name"), QString("h264"));
        QCOMPARE(streams[0].value("width").toInt(), expectedWidth);
        QCOMPARE(streams[0].value("height").toInt(), expectedHeight);
        // At 25 frames a second the 30 frames last 1.2 s.
        QCOMPARE(streams[0].value("r_frame_rate"), QString("25/1"));
        QCOMPARE(streams[0].value("nb_frames").toInt(), 30);
    }

    void badSizesStartNothing_data()
    {
        QTest::addColumn<QVariantMap>("settings");
        QTest::newRow("none") << QVariantMap();
        QTest::newRow("0*0") << QVariantMap{{"videowidth", 0}, {"videoheight", 0}};
        // Rounded down to an even number, as in videoReadsBack, a side of 1 would leave nothing.
        QTest::newRow("1*1") << QVariantMap{{"videowidth", 1}, {"videoheight", 1}};
        // 8194 is even and the height is ordinary, so only the upper limit can refuse this row.
        QTest::newRow("beyond 8192") << QVariantMap{{"videowidth", 8194}, {"videoheight", 720}};
        QTest::newRow("not a number") << QVariantMap{{"videowidth", "wide"}, {"videoheight", 720}};
    }
    void badSizesStartNothing()
    {
        QFETCH(QVariantMap, settings);
        QTemporaryDir dir;
        QString folder;
        pic2video encoder(folder);
        export_video_context *context = nullptr;
        QVERIFY(encoder.export_video_start(&context, settings, dir.filePath("x.mp4")) != 0);
        // A refused start leaves the context null and no file behind. Stop must then report
        // failure for a null context, so a caller may pass on what start left.
        QVERIFY(!context);
        QVERIFY(!QFile::exists(dir.filePath("x.mp4")));
        QVERIFY(!encoder.export_video_stop(nullptr));
    }

    void unwritableOutputFails()
    {
        QString folder;
        pic2video encoder(folder);
        export_video_context *context = nullptr;
        const QVariantMap settings{{"videowidth", 64}, {"videoheight", 64}};
        // The size is valid here, so the failure has to come from the output path, and lastError
        // must have a text for it.
        QVERIFY(encoder.export_video_start(&context, settings, "/nonexistent/folder/x.mp4") != 0);
        QVERIFY(!context);
        QVERIFY(!encoder.lastError().isEmpty());
    }

    void pcmToMp3_data()
    {
        QTest::addColumn<int>("channels");
        QTest::addColumn<int>("extraBytes");
        QTest::newRow("stereo") << 2 << 0;
        QTest::newRow("mono") << 1 << 0;
        // A stereo frame takes four bytes, so three extra ones never make up a whole frame.
        QTest::newRow("odd length: the partial frame is dropped") << 2 << 3;
    }
    void pcmToMp3()
    {
        QFETCH(int, channels);
        QFETCH(int, extraBytes);
        QTemporaryDir dir;
        QByteArray pcm = tonePcm(1.0, 44100, channels);
        pcm.append(QByteArray(extraBytes, '\x01'));
        QVERIFY(writeFile(dir.filePath("in.pcm"), pcm));
        QString folder;
        pic2video encoder(folder);
        QVERIFY(encoder.pcmToMP3(dir.filePath("in.pcm"), dir.filePath("out.mp3"), 44100, channels));
        const auto streams = probeStreams(dir.filePath("out.mp3"));
        QCOMPARE(streams.size(), 1);
        QCOMPARE(streams[0].value("codec_name"), QString("mp3"));
        QCOMPARE(streams[0].value("channels").toInt(), channels);
        // MP3 stores sound in blocks of 1152 samples, about 26 ms at 44100, so the length can't be
        // expected to match to the sample.
        QVERIFY(std::abs(streams[0].value("duration").toDouble() - 1.0) < 0.1);
    }

    void pcmWithoutSoundFails_data()
    {
        QTest::addColumn<QByteArray>("pcm");
        QTest::addColumn<int>("rate");
        QTest::newRow("empty") << QByteArray() << 44100;
        // Three bytes are one short of a 16-bit stereo frame, so there is nothing to encode
        // although the file isn't empty.
        QTest::newRow("less than one frame") << QByteArray(3, '\0') << 44100;
        // The sound is good in this row; only the rate of 0 can make the conversion fail.
        QTest::newRow("no rate") << tonePcm(0.1, 44100, 2) << 0;
    }
    void pcmWithoutSoundFails()
    {
        QFETCH(QByteArray, pcm);
        QFETCH(int, rate);
        QTemporaryDir dir;
        QVERIFY(writeFile(dir.filePath("in.pcm"), pcm));
        QString folder;
        pic2video encoder(folder);
        QVERIFY(!encoder.pcmToMP3(dir.filePath("in.pcm"), dir.filePath("out.mp3"), rate));
        // A missing input has to fail as well, here with a usable rate so that the rate can't be
        // the cause.
        QVERIFY(!encoder.pcmToMP3(dir.filePath("missing.pcm"), dir.filePath("out.mp3"), 44100));
    }

    void musicJoinsTheVideo()
    {
        QTemporaryDir dir;
        QString video = dir.filePath("video.mp4");
        QString music = dir.filePath("music.mp3");
        QString joined = dir.filePath("joined.mp4");
        QCOMPARE(writeVideo(video, 320, 180, 50), QString()); // 2 s
        QVERIFY(writeFile(dir.filePath("in.pcm"), tonePcm(3.0, 44100, 2))); // longer than the video
        QString folder;
        pic2video encoder(folder);
        QVERIFY(encoder.pcmToMP3(dir.filePath("in.pcm"), music, 44100));
        QVERIFY(encoder.add_music(video, music, joined));
        const auto streams = probeStreams(joined);
        QCOMPARE(streams.size(), 2);
        QCOMPARE(streams[0].value("codec_name"), QString("h264"));
        // Joining must keep all 50 pictures and leave the sound as MP3.
        QCOMPARE(streams[0].value("nb_frames").toInt(), 50);
        QCOMPARE(streams[1].value("codec_name"), QString("mp3"));
        const double audio = streams[1].value("duration").toDouble();
        // The 3 s of music must be cut to the video's 2 s; the margin allows for whole MP3 blocks
        // but is far from the uncut length.
        QVERIFY2(audio > 1.8 && audio < 2.2, qPrintable(QString::number(audio)));

        QString missing = dir.filePath("missing.mp3");
        // Must fail even though an output from the successful join already exists.
        QVERIFY(!encoder.add_music(video, missing, joined));
    }
};

VMC_TEST_CLASS(TestPic2Video)
#include "tst_pic2video.moc"

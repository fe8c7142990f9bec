// The sound editor's take: amplitudes of every sample format, cutting a
// range out and back, and the WAV and MP3 files it writes, read back by
// independent tools where they are installed.

#include "TestMain.h"
#include "TestFixtures.h"

#include "media/Mp3Writer.h"
#include "media/SoundTake.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QtEndian>
#include <QJsonArray>
#include <QtTest>

#include <cmath>

namespace {

// Sets every field a format needs to count as described, the PCM codec included, so a row can
// spoil exactly one of them.
QAudioFormat pcmFormat(int rate, int channels, int bits, QAudioFormat::SampleType type,
                       QAudioFormat::Endian order = QAudioFormat::LittleEndian)
{
    QAudioFormat f;
    f.setCodec(QStringLiteral("audio/pcm"));
    f.setSampleRate(rate);
    f.setChannelCount(channels);
    f.setSampleSize(bits);
    f.setSampleType(type);
    f.setByteOrder(order);
    return f;
}

// Writes each value as two bytes, low byte first, whatever the host's order: {1, 2} becomes 01 00
// 02 00. Values are narrowed to 16 bits, so callers have to stay within -32768 to 32767.
QByteArray s16(std::initializer_list<int> samples)
{
    QByteArray out;
    for (int v : samples) {
        char b[2];
        qToLittleEndian<qint16>(qint16(v), b);
        out.append(b, 2);
    }
    return out;
}

// Copies the four bytes of each float as they lie in memory.
QByteArray f32(std::initializer_list<float> samples)
{
    QByteArray out;
    for (float v : samples)
        out.append(reinterpret_cast<const char *>(&v), 4);
    return out;
}

// A stereo 16-bit tone of `frames` frames, its channels different.
QByteArray stereoTone(int frames, int rate)
{
    QByteArray out;
    for (int i = 0; i < frames; ++i) {
        const double t = double(i) / rate;
        // One frame is four bytes, left then right. Pitch and loudness both differ between the
        // channels, so swapped or mixed-up channels show in a comparison.
        out += s16({int(9000 * std::sin(2 * M_PI * 440 * t)), int(4000 * std::sin(2 * M_PI * 660 * t))});
    }
    return out;
}

// Gives an empty string when the program is not installed; callers test for that and leave out the
// outside check.
QString tool(const char *name)
{
    return QStandardPaths::findExecutable(QString::fromLatin1(name));
}

// Runs a program to its end and returns what it printed. A program that does not start, needs more
// than 60 seconds or exits with an error gives an empty array, which then fails the caller's
// comparison.
QByteArray output(const QString &exe, const QStringList &args)
{
    QProcess p;
    p.start(exe, args);
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return QByteArray();
    return p.readAllStandardOutput();
}

} // namespace


// Has no members: every test builds its own take, writer or folder, so each can run alone and in
// any order.
class TestSoundTake : public QObject
{
    Q_OBJECT

private slots:
    void amplitudes_data()
    {
        QTest::addColumn<QAudioFormat>("format");
        QTest::addColumn<QByteArray>("bytes");
        // The expected return value: false means that the format is not read and both lists stay
        // empty.
        QTest::addColumn<bool>("read");
        QTest::addColumn<QVector<double>>("left");
        QTest::addColumn<QVector<double>>("right");
        const auto le = QAudioFormat::LittleEndian;
        // The middle of 0 to 255 is 127.5, so the silent byte 128 lies half a step above it. Its
        // amplitude is 0.5 / 127.5, about 0.004, and not quite zero.
        QTest::newRow("unsigned 8-bit silence") << pcmFormat(8000, 1, 8, QAudioFormat::UnSignedInt)
                                                << QByteArray(3, char(128)) << true
                                                << QVector<double>(3, 0.5 / 127.5) << QVector<double>();
        // Amplitudes are absolute values scaled by 32767, so full scale gives 1 and -16384 gives
        // about 0.5.
        QTest::newRow("16-bit mono") << pcmFormat(8000, 1, 16, QAudioFormat::SignedInt) << s16({0, 32767, -16384})
                                     << true << QVector<double>{0, 1, 16384 / 32767.0} << QVector<double>();
        // Samples alternate left and right: 100 and 300 belong to the left list, -200 and 400 to
        // the right one, where the sign is lost.
        QTest::newRow("16-bit stereo") << pcmFormat(8000, 2, 16, QAudioFormat::SignedInt) << s16({100, -200, 300, 400})
                                       << true << QVector<double>{100 / 32767.0, 300 / 32767.0}
                                       << QVector<double>{200 / 32767.0, 400 / 32767.0};
        // Floats are divided by 1.00003, so a sample of 1.0 ends just below 1.
        QTest::newRow("float") << pcmFormat(8000, 1, 32, QAudioFormat::Float) << f32({0.5f, -1.0f}) << true
                               << QVector<double>{0.5 / 1.00003, 1 / 1.00003} << QVector<double>();
        // A stereo frame takes four bytes. Six bytes hold one whole frame, and the lone sample 30
        // is dropped.
        QTest::newRow("a frame cut short") << pcmFormat(8000, 2, 16, QAudioFormat::SignedInt) << s16({10, 20, 30})
                                           << true << QVector<double>{10 / 32767.0} << QVector<double>{20 / 32767.0};
        QTest::newRow("24-bit adds nothing") << pcmFormat(8000, 1, 24, QAudioFormat::SignedInt) << QByteArray(9, 1)
                                             << false << QVector<double>() << QVector<double>();
        QTest::newRow("big-endian") << pcmFormat(8000, 1, 16, QAudioFormat::SignedInt, QAudioFormat::BigEndian)
                                    << s16({1, 2}) << false << QVector<double>() << QVector<double>();
        // Everything but the codec is a format that would be read, so the refusal can only come
        // from the codec.
        QAudioFormat mp3 = pcmFormat(8000, 1, 16, QAudioFormat::SignedInt, le);
        mp3.setCodec(QStringLiteral("audio/mpeg"));
        QTest::newRow("not PCM") << mp3 << s16({1, 2}) << false << QVector<double>() << QVector<double>();
        QTest::newRow("no format") << QAudioFormat() << s16({1, 2}) << false << QVector<double>() << QVector<double>();
    }

    void amplitudes()
    {
        QFETCH(QAudioFormat, format);
        QFETCH(QByteArray, bytes);
        QFETCH(bool, read);
        QFETCH(QVector<double>, left);
        QFETCH(QVector<double>, right);
        QVector<double> l;
        QVector<double> r;
        // Starts below any possible amplitude, so a level that was never filled in cannot match
        // the peak checked at the end.
        double levelLeft = -1;
        double levelRight = -1;
        QCOMPARE(computeSoundAmplitudes(format, bytes.constData(), bytes.size(), l, r, levelLeft, levelRight), read);
        // The sizes are compared first because the loops below index the expected lists with the
        // positions of the computed ones.
        QCOMPARE(l.size(), left.size());
        QCOMPARE(r.size(), right.size());
        for (int i = 0; i < l.size(); ++i)
            QVERIFY2(std::fabs(l.at(i) - left.at(i)) < 1e-9, qPrintable(QString::number(l.at(i))));
        for (int i = 0; i < r.size(); ++i)
            QVERIFY(std::fabs(r.at(i) - right.at(i)) < 1e-9);
        // The reported level is the largest amplitude of the block. The list must not be empty, as
        // max_element() would then return the end, which cannot be read.
        if (read && !l.isEmpty())
            QVERIFY(std::fabs(levelLeft - *std::max_element(l.cbegin(), l.cend())) < 1e-9);
    }

    // A take keeps every block's bytes, also those the converter cannot read.
    void takeKeepsEveryBlock()
    {
        CKVSoundTake take;
        const QAudioFormat format = pcmFormat(8000, 1, 24, QAudioFormat::SignedInt);
        // Six bytes are two 24-bit frames. They are stored even though their level comes back as 0
        // and no amplitudes are added.
        QCOMPARE(take.append(format, QByteArray(6, 1).constData(), 6), 0.0);
        QCOMPARE(take.pcm.size(), 6);
        QVERIFY(take.formatKnown);
        QVERIFY(take.left.isEmpty());
    }

    // Cut out, put back, cut again: bytes and both lists as they were each time.
    void cutAndRestore_data()
    {
        QTest::addColumn<int>("channels");
        QTest::newRow("stereo") << 2;
        QTest::newRow("mono") << 1;
    }

    void cutAndRestore()
    {
        QFETCH(int, channels);
        CKVSoundTake take;
        const QAudioFormat format = pcmFormat(44100, channels, 16, QAudioFormat::SignedInt);
        // 10000 stereo frames make 40000 bytes. The mono run reads the same bytes as 20000
        // one-channel frames, so the byte offsets below fit both rows.
        QByteArray bytes = stereoTone(10000, 44100);
        if (channels == 1)
            bytes = bytes.left(40000);
        take.append(format, bytes.constData(), bytes.size());
        QCOMPARE(take.pcm.size(), 40000);
        const CKVSoundTake before = take;

        // The range is given as fractions of the take: 0.25 to 0.5 of 40000 bytes is the part from
        // 10000 up to 20000. The payload is all that insertRange() is handed later to put that
        // part back.
        const QByteArray payload = take.cutPayload(0.25, 0.5);
        QVERIFY(take.removeRange(payload));
        QCOMPARE(take.pcm, before.pcm.left(10000) + before.pcm.mid(20000));
        // The lists hold one amplitude per frame, so the 10000 bytes before the cut are 2500
        // entries in stereo and 5000 in mono.
        const int frames = 10000 / (2 * channels);
        QCOMPARE(take.left, before.left.mid(0, frames) + before.left.mid(2 * frames));
        // A mono take keeps its right list empty through the cut.
        QCOMPARE(take.right.size(), channels == 2 ? take.left.size() : 0);
        if (channels == 2)
            QCOMPARE(take.right, before.right.mid(0, frames) + before.right.mid(2 * frames));

        QVERIFY(take.insertRange(payload));
        QCOMPARE(take.pcm, before.pcm);
        QCOMPARE(take.left, before.left);
        QCOMPARE(take.right, before.right);
        // The same payload has to work again after a restore, as it does when a cut is undone and
        // then redone.
        QVERIFY(take.removeRange(payload));
        QCOMPARE(take.pcm.size(), 30000);
    }

    void damagedPayloadChangesNothing()
    {
        CKVSoundTake take;
        const QByteArray bytes = stereoTone(1000, 8000);
        take.append(pcmFormat(8000, 2, 16, QAudioFormat::SignedInt), bytes.constData(), bytes.size());
        const QByteArray payload = take.cutPayload(0.1, 0.9);
        const CKVSoundTake before = take;
        // Three kinds of damage: a payload cut off halfway, eight bytes that are no payload, and
        // nothing at all. The length 8 is given because the text begins with zero bytes, where a
        // plain C string would end.
        for (const QByteArray &bad : {payload.left(payload.size() / 2), QByteArray("\0\0\0\0\xff\xff\xff\xf0", 8),
                                      QByteArray()}) {
            QVERIFY(!take.removeRange(bad));
            QVERIFY(!take.insertRange(bad));
        }
        // Both calls have to refuse before they touch the samples; a cut that fails halfway would
        // show here.
        QCOMPARE(take.pcm, before.pcm);
        // A range without length gives an empty payload, the same input that the loop above saw
        // refused.
        QVERIFY(take.cutPayload(0.5, 0.5).isEmpty());
    }

    // The header of a recording: 1 channel, 16 bits, 44100 Hz; soxi reads what was written.
    void wavFiles()
    {
        vmctest::TempFolder folder;
        const QAudioFormat format = pcmFormat(44100, 1, 16, QAudioFormat::SignedInt);
        // 22050 stereo frames are 88200 bytes. Under a mono format these are 44100 samples,
        // exactly one second, and that is the count soxi reports below.
        const QByteArray data = stereoTone(22050, 44100);
        const QString path = folder.file(QStringLiteral("take.wav"));
        QVERIFY(writeWavFile(path, format, data));
        const QByteArray file = vmctest::readBytes(path);
        QCOMPARE(file.size(), 44 + data.size());
        QCOMPARE(file.left(4), QByteArray("RIFF"));
        // The RIFF size leaves out its own field and the four letters before it: 44 header bytes
        // less 8 are 36, plus the data.
        QCOMPARE(qFromLittleEndian<quint32>(file.constData() + 4), quint32(data.size() + 36));
        // Bytes per second: 44100 frames of one channel with two bytes each.
        QCOMPARE(qFromLittleEndian<quint32>(file.constData() + 28), quint32(88200));
        // Bytes per frame: one channel of 16 bits.
        QCOMPARE(qFromLittleEndian<quint16>(file.constData() + 32), quint16(2));
        QCOMPARE(file.mid(44), data);
        // The byte checks above always run; only this second opinion depends on an installed tool.
        if (!tool("soxi").isEmpty()) {
            QCOMPARE(output(tool("soxi"), {QStringLiteral("-r"), path}).trimmed(), QByteArray("44100"));
            QCOMPARE(output(tool("soxi"), {QStringLiteral("-c"), path}).trimmed(), QByteArray("1"));
            QCOMPARE(output(tool("soxi"), {QStringLiteral("-s"), path}).trimmed(), QByteArray("44100"));
        }
        // A file that cannot be made is not written, and says so.
        QVERIFY(!writeWavFile(folder.file(QStringLiteral("no/such/folder/take.wav")), format, data));
    }

    // MP3 of every take format; ffprobe reads its rate, channels and length.
    void mp3Files_data()
    {
        QTest::addColumn<QAudioFormat>("format");
        // The channel count expected after conversion, not that of the take: eight channels come
        // out as two.
        QTest::addColumn<int>("channels");
        QTest::newRow("16-bit stereo") << pcmFormat(44100, 2, 16, QAudioFormat::SignedInt) << 2;
        QTest::newRow("float stereo") << pcmFormat(44100, 2, 32, QAudioFormat::Float) << 2;
        QTest::newRow("unsigned 8-bit mono") << pcmFormat(22050, 1, 8, QAudioFormat::UnSignedInt) << 1;
        QTest::newRow("24-bit mono") << pcmFormat(48000, 1, 24, QAudioFormat::SignedInt) << 1;
        QTest::newRow("8 channels") << pcmFormat(48000, 8, 16, QAudioFormat::SignedInt) << 2;
    }

    void mp3Files()
    {
        QFETCH(QAudioFormat, format);
        QFETCH(int, channels);
        vmctest::TempFolder folder;
        // Two seconds of a tone in the take's own format.
        const int frames = format.sampleRate() * 2;
        QByteArray take;
        for (int i = 0; i < frames; ++i) {
            // Every channel gets the same tone, so the expected peak does not depend on which of
            // eight channels feed the two that remain.
            const double v = 0.4 * std::sin(2 * M_PI * 440 * i / format.sampleRate());
            for (int c = 0; c < format.channelCount(); ++c) {
                // Four bytes, because a 24-bit sample is first written as a 32-bit one.
                char b[4];
                if (format.sampleType() == QAudioFormat::Float) {
                    const float f = float(v);
                    take.append(reinterpret_cast<const char *>(&f), 4);
                } else if (format.sampleSize() == 8) {
                    // Unsigned samples swing around 128: the peak is 128 + int(0.4 * 127), which
                    // is 178.
                    take.append(char(128 + int(v * 127)));
                } else if (format.sampleSize() == 24) {
                    // 0.4 * 8388607 fits into 24 bits, so the fourth byte only repeats the sign
                    // and can be left out.
                    qToLittleEndian<qint32>(qint32(v * 8388607), b);
                    take.append(b, 3);
                } else {
                    qToLittleEndian<qint16>(qint16(v * 32767), b);
                    take.append(b, 2);
                }
            }
        }
        int outChannels = 0;
        const QByteArray samples = soundToS16(format, take, outChannels);
        QCOMPARE(outChannels, channels);
        // Two bytes per sample: the eight-channel row has 96000 frames and must give 96000 * 2 * 2
        // = 384000 bytes.
        QCOMPARE(samples.size(), frames * channels * 2);
        // The tone's peak survives the conversion.
        qint16 peak = 0;
        for (int i = 0; i < samples.size(); i += 2)
            peak = std::max<qint16>(peak, qFromLittleEndian<qint16>(samples.constData() + i));
        // 0.4 of 32767 is about 13107. The margin of 400 is for the 8-bit take, where one step
        // alone is worth about 256.
        QVERIFY2(std::abs(peak - 13107) < 400, qPrintable(QString::number(peak)));

        const QString path = folder.file(QStringLiteral("take.mp3"));
        CMp3Writer writer;
        QVERIFY(writer.open(path, format.sampleRate(), outChannels, 2));
        QVERIFY(writer.write(samples.constData(), samples.size()));
        QVERIFY(writer.close());
        QVERIFY(writer.bytesWritten() > 1000);
        // Compared only after close(), when nothing more can be added to the file.
        QCOMPARE(QFileInfo(path).size(), writer.bytesWritten());
        const QString ffprobe = tool("ffprobe");
        // Skipping this late keeps the conversion and writer checks in force where ffprobe is
        // absent.
        if (ffprobe.isEmpty())
            QSKIP("ffprobe is not installed");
        // If ffprobe printed nothing, each of these steps yields an empty value, and the codec
        // comparison below fails instead of crashing.
        const QJsonObject stream =
            QJsonDocument::fromJson(output(ffprobe, {QStringLiteral("-v"), QStringLiteral("error"),
                                                     QStringLiteral("-show_streams"), QStringLiteral("-of"),
                                                     QStringLiteral("json"), path}))
                .object()
                .value(QStringLiteral("streams"))
                .toArray()
                .at(0)
                .toObject();
        QCOMPARE(stream.value(QStringLiteral("codec_name")).toString(), QStringLiteral("mp3"));
        // ffprobe gives the sample rate and the duration as JSON strings but the channel count as
        // a number, hence the different conversions.
        QCOMPARE(stream.value(QStringLiteral("sample_rate")).toString().toInt(), format.sampleRate());
        QCOMPARE(stream.value(QStringLiteral("channels")).toInt(), channels);
        const double seconds = stream.value(QStringLiteral("duration")).toString().toDouble();
        // An MP3 consists of whole frames and carries encoder padding, so its length is only close
        // to two seconds.
        QVERIFY2(std::fabs(seconds - 2.0) < 0.1, qPrintable(QString::number(seconds)));
    }

    void mp3WriterChecksItsFile()
    {
        vmctest::TempFolder folder;
        CMp3Writer writer;
        QVERIFY(!writer.open(folder.file(QStringLiteral("no/such/folder/take.mp3")), 44100, 2, 2));
        // After a failed open() the writer has no file, and both write() and close() have to say
        // so.
        QVERIFY(!writer.write(s16({1, 2}).constData(), 4));
        QVERIFY(!writer.close());
        // The same writer is tried again, now with a path that could be written but three
        // channels, which it refuses. The next check shows that the refusal leaves no empty file
        // behind.
        QVERIFY(!writer.open(folder.file(QStringLiteral("take.mp3")), 44100, 3, 2));
        QVERIFY(!QFileInfo::exists(folder.file(QStringLiteral("take.mp3"))));
    }

    // Two saves within one second, and a name that is the file in use, get names of their own.
    void takeNamesAreUnique()
    {
        vmctest::TempFolder folder;
        // A fixed time makes the names predictable, and using it twice stands for two saves within
        // the same second.
        const QDateTime time(QDate(2026, 3, 4), QTime(5, 6, 7));
        const QString first = uniqueTakePath(folder.path(), time, QStringLiteral(".wav"), QString());
        QCOMPARE(QFileInfo(first).fileName(), QStringLiteral("2026.03.04 05.06.07.wav"));
        // Puts the first name on the disk, so the second call finds it taken and adds " 2" before
        // the suffix.
        folder.write(QFileInfo(first).fileName(), "x");
        const QString second = uniqueTakePath(folder.path(), time, QStringLiteral(".wav"), QString());
        QCOMPARE(QFileInfo(second).fileName(), QStringLiteral("2026.03.04 05.06.07 2.wav"));
        // This file is never created: its name is avoided only because it is passed as the one in
        // use.
        const QString mp3 = folder.file(QStringLiteral("2026.03.04 05.06.07.mp3"));
        QCOMPARE(QFileInfo(uniqueTakePath(folder.path(), time, QStringLiteral(".mp3"), mp3)).fileName(),
                 QStringLiteral("2026.03.04 05.06.07 2.mp3"));
    }
};

VMC_TEST_CLASS(TestSoundTake)
#include "tst_media_soundtake.moc"

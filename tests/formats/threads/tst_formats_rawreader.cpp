/*
 * Exercises CAdvanceRawReader, which decodes raw files on a thread of its own, mostly with one 32
 * x 24 DNG written before the first test. A test asks for a decode with readWithThread, takes the
 * picture with getResultImage and, where progress matters, compares the signals ReaderLog
 * collected. Pictures can be ready before their signals are delivered, so signal checks poll with
 * a timeout. SteppedRawReader makes a settings change land at a known point of a decode instead of
 * by chance.
 */
#include "TestMain.h"

#include "formats/AdvanceRawReader.h"
#include "formats/KvColorspaceUIControl.h"

#include "DngFixture.h"
#include "FormatTools.h"
#include "TestFixtures.h"

#include <QFile>
#include <QtTest>

#include <functional>

namespace {

// A reader that runs a step of the test on its own thread before each decode.
class SteppedRawReader : public CAdvanceRawReader
{
public:
    // Called on the reader's thread with the pass number, counted from 0. Set it before the first
    // readWithThread, since nothing guards it against a running decode.
    std::function<void(int pass)> beforeDecode;

protected:
    void aboutToDecode() override
    {
        if (beforeDecode)
            beforeDecode(m_pass);
        ++m_pass;
    }

private:
    int m_pass = 0; // the reader thread's own
};

// The exposure goes in as the unmapped value; the reader turns it into a shift with exposureShift.
// With 0 the correction is switched off, although the shift stored for it is still 3.
QVariantMap developed(double exposure = 0, bool sixteen = false, int outputSpace = 1)
{
    return {{QStringLiteral("autoBrightness"), true},
            {QStringLiteral("brightness"), 1.0},
            {QStringLiteral("whiteBalance"), 1},
            {QStringLiteral("outputColorSpace"), outputSpace},
            {QStringLiteral("sixteenBitsImage"), sixteen ? 1 : 0},
            {QStringLiteral("expoCorrection"), exposure != 0},
            {QStringLiteral("expoCorrectionShift"), exposure}};
}

// What the reader reported, received on the test's thread as the dialog
// receives it (queued; a QSignalSpy would record on the reader's thread).
struct ReaderLog : QObject
{
    // Passing this as the context makes the lambdas run on the thread the log lives in, and drops
    // the connections when the log is destroyed. The lists therefore grow only while the test
    // processes events.
    explicit ReaderLog(CAdvanceRawReader *reader)
    {
        connect(reader, &CAdvanceRawReader::readedPercent, this, [this](int percent) { percents.append(percent); });
        connect(reader, &CAdvanceRawReader::openRawFileFailed, this, [this]() { ++failed; });
        connect(reader, &CAdvanceRawReader::notifyFailedMessage, this,
                [this](const QString &text) { messages.append(text); });
    }
    QList<int> percents;
    int failed = 0;
    QStringList messages;
};

} // namespace

// The tests share the folder and the DNG, but each builds a reader of its own, so no settings or
// pictures carry over from one test to the next.
class TestRawReader : public QObject
{
    Q_OBJECT

private slots:
    // When a check fails here, Qt Test skips the test functions, which would otherwise all run
    // without their picture.
    void initTestCase()
    {
        QVERIFY(m_folder.isValid());
        m_dng = m_folder.file(QStringLiteral("tiny.dng"));
        QVERIFY(writeLinearDng(m_dng, 32, 24));
    }

    void exposureShift_data()
    {
        QTest::addColumn<double>("x");
        QTest::addColumn<double>("shift");
        // The scale bends at 0: five units below it cover 0 to 3, with -2.5 halfway at 1.5, while
        // five units above it climb from 3 to 100.
        QTest::newRow("-5") << -5.0 << 0.0;
        QTest::newRow("0") << 0.0 << 3.0;
        QTest::newRow("5") << 5.0 << 100.0;
        QTest::newRow("-2.5") << -2.5 << 1.5;
    }

    void exposureShift()
    {
        QFETCH(double, x);
        QFETCH(double, shift);
        QCOMPARE(CAdvanceRawReader::exposureShift(x), shift);
        CAdvanceRawReader reader;
        reader.readWithThread(m_dng, developed(x));
        // readWithThread has to store the mapped shift: an x of -2.5 reads back as 1.5, not as
        // -2.5.
        QCOMPARE(reader.requestedSettings().value(QStringLiteral("expoCorrectionShift")).toDouble(), shift);
        QImageEx image;
        // Asked for straight after the request and with no event loop running, so this holds only
        // if getResultImage waits for the decode.
        QVERIFY(reader.getResultImage(image));
    }

    // Our decode of a linear DNG matches LibRaw's own tool with the same
    // settings (camera white balance, sRGB, automatic brightness).
    void decodesLikeDcrawEmu()
    {
        CAdvanceRawReader reader;
        QVERIFY(reader.getCameraInfoForQml(m_dng));
        const QVariantMap info = reader.cameraInfo();
        QCOMPARE(info.value(QStringLiteral("make")).toString(), QStringLiteral("Velmora"));
        QCOMPARE(info.value(QStringLiteral("fileName")).toString(), QStringLiteral("tiny.dng"));
        ReaderLog done(&reader);
        reader.readWithThread(m_dng, developed());
        QImageEx ours;
        QVERIFY(reader.getResultImage(ours));
        QCOMPARE(ours.format(), QImage::Format_ARGB32);

        // -w takes the camera white balance, -o 1 selects sRGB and -T writes a TIFF. The tool has
        // to be on the PATH, or the run counts as failed.
        const ToolRun run = runTool(QStringLiteral("dcraw_emu"), {QStringLiteral("-w"), QStringLiteral("-o"),
                                                                  QStringLiteral("1"), QStringLiteral("-T"), m_dng});
        QVERIFY2(run.ok(), run.err.constData());
        // dcraw_emu appends its suffix to the input path, so the result lies beside the DNG in the
        // temporary folder.
        const QImage theirs(m_dng + QStringLiteral(".tiff"));
        QVERIFY(!theirs.isNull());
        // Sizes come first because meanDifference walks the first picture and reads the second at
        // the same coordinates.
        QCOMPARE(ours.size(), theirs.size());
        const double difference = meanDifference(ours, theirs);
        // The mean is taken over three channels of every pixel on a scale of 0 to 255, so small
        // rounding differences between the two decodes pass.
        QVERIFY2(difference < 4.0, qPrintable(QString::number(difference)));
        // Red rises to the right, green downwards.
        QVERIFY(qRed(ours.pixel(ours.width() - 1, 0)) > qRed(ours.pixel(0, 0)) + 100);
        QVERIFY(qGreen(ours.pixel(0, ours.height() - 1)) > qGreen(ours.pixel(0, 0)) + 100);
        QTRY_COMPARE_WITH_TIMEOUT(done.percents, QList<int>({0, 100}), 20000);
    }

    // Six bytes a pixel become 16-bit channels: the same picture as 8 bits.
    void sixteenBitOutput()
    {
        CAdvanceRawReader reader;
        reader.readWithThread(m_dng, developed());
        QImageEx eight;
        QVERIFY(reader.getResultImage(eight));
        // Same file and same reader: only the sixteenBitsImage setting differs, and that alone has
        // to bring a new decode.
        reader.readWithThread(m_dng, developed(0, true));
        QImageEx sixteen;
        QVERIFY(reader.getResultImage(sixteen));
        QCOMPARE(sixteen.format(), QImage::Format_RGBA64);
        QCOMPARE(sixteen.size(), eight.size());
        // LibRaw applies no gamma to 16-bit output: only the layout and the
        // order of the channels are compared.
        const QImage wide = sixteen.convertToFormat(QImage::Format_ARGB32);
        QVERIFY(qRed(wide.pixel(wide.width() - 1, 2)) > qRed(wide.pixel(0, 2)));
        QVERIFY(qGreen(wide.pixel(2, wide.height() - 1)) > qGreen(wide.pixel(2, 0)));
        // The decoded data has three channels, so the alpha has to be filled in as opaque.
        QVERIFY(qAlpha(wide.pixel(5, 5)) == 255);
    }

    // Equal settings decode once; a new file decodes again; an empty path does nothing.
    void decodesOnlyWhatChanged()
    {
        CAdvanceRawReader reader;
        ReaderLog done(&reader);
        reader.readWithThread(QString(), developed());
        QVERIFY(!reader.isRunning());
        reader.readWithThread(m_dng, developed());
        QTRY_COMPARE_WITH_TIMEOUT(done.percents, QList<int>({0, 100}), 20000);
        // Nothing differs from the request before, so the finished picture is to be reused.
        reader.readWithThread(m_dng, developed());
        QImageEx image;
        QVERIFY(reader.getResultImage(image));
        QCOMPARE(done.percents, QList<int>({0, 100}));
        // Drops the preview and forgets what was decoded, which is why the identical request
        // further down decodes again.
        reader.initForNewRawFile();
        QImage preview;
        reader.getPreviewImage(preview);
        QVERIFY(preview.isNull());
        reader.readWithThread(m_dng, developed());
        // Each decode reports a 0 and a 100, so the first and the last request make these four
        // entries and the repeated one adds none.
        QTRY_COMPARE_WITH_TIMEOUT(done.percents, QList<int>({0, 100, 0, 100}), 20000);
        reader.getPreviewImage(preview);
        QVERIFY(!preview.isNull());
    }

    // A change during a decode cancels it and the loop decodes the newest
    // settings: 0, 0, 100, and the picture is the one of the change.
    void changeDuringDecodeRestarts()
    {
        SteppedRawReader reader;
        const QString path = m_dng;
        // Runs inside the first pass, just before its decode, so the change is certain to meet a
        // decode under way. Only pass 0 makes a change; the second pass is left to finish.
        reader.beforeDecode = [&reader, path](int pass) {
            if (pass == 0)
                reader.readWithThread(path, developed(2.0));
        };
        ReaderLog done(&reader);
        reader.readWithThread(m_dng, developed(-2.0));
        QImageEx image;
        QVERIFY(reader.getResultImage(image));
        QTRY_COMPARE_WITH_TIMEOUT(done.percents, QList<int>({0, 0, 100}), 20000);
        // A cancelled decode must not be reported as a file that failed to open.
        QCOMPARE(done.failed, 0);
        QCOMPARE(reader.requestedSettings().value(QStringLiteral("expoCorrectionShift")).toDouble(),
                 CAdvanceRawReader::exposureShift(2.0));
    }

    // A change that comes while the loop decides to end is not lost: the
    // loop starts again with it.
    void changeWhileTheLoopEndsIsKept()
    {
        CAdvanceRawReader reader;
        ReaderLog done(&reader);
        // Each change arrives whenever the previous decode reports its end.
        int changes = 0;
        // With the reader as context, a signal from the decoding thread is queued to the thread
        // the reader object lives in, here the test's. So changes needs no lock, and the new
        // request races with the loop that is just ending.
        connect(&reader, &CAdvanceRawReader::readedPercent, &reader, [&](int percent) {
            if (percent == 100 && changes < 3) {
                ++changes;
                reader.readWithThread(m_dng, developed(changes));
            }
        });
        reader.readWithThread(m_dng, developed(0));
        // One decode for the first request and one for each of the three changes make four ends. A
        // lost change would leave the count at three and run into the timeout.
        QTRY_COMPARE_WITH_TIMEOUT(done.percents.count(100), 4, 20000);
        QImageEx image;
        QVERIFY(reader.getResultImage(image));
        QCOMPARE(reader.requestedSettings().value(QStringLiteral("expoCorrectionShift")).toDouble(),
                 CAdvanceRawReader::exposureShift(3));
    }

    // The two rows fail differently: one is the right format with its data missing, the other is a
    // sound picture under a raw file's extension.
    void badFiles_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("truncated DNG") << "cut.dng";
        QTest::newRow("JPEG named .cr2") << "photo.cr2";
    }

    // A file that does not decode says so; the picture decoded before stays.
    void badFiles()
    {
        QFETCH(QString, name);
        QString path = m_folder.file(name);
        if (name.endsWith(QLatin1String(".dng"))) {
            // The uncompressed pixels alone take 32 x 24 x 6 = 4608 bytes, so 300 bytes cannot
            // hold the picture.
            m_folder.write(name, vmctest::readBytes(m_dng).left(300));
        } else {
            QImage jpeg(16, 16, QImage::Format_RGB32);
            jpeg.fill(Qt::red);
            // The format is named because Qt could not derive it from the .cr2 extension.
            QVERIFY(jpeg.save(path, "JPEG"));
        }
        CAdvanceRawReader reader;
        ReaderLog log(&reader);
        // A good decode comes first, so the failure is seen on a reader that already holds a
        // picture and must not pass that one off as the new result.
        reader.readWithThread(m_dng, developed());
        QImageEx before;
        QVERIFY(reader.getResultImage(before));
        reader.initForNewRawFile();
        reader.readWithThread(path, developed());
        QImageEx after;
        QVERIFY(!reader.getResultImage(after));
        QTRY_COMPARE_WITH_TIMEOUT(log.failed, 1, 20000);
        QCOMPARE(log.messages, QStringList({QStringLiteral("Can't open this file:") + path}));
        // For the cut DNG either answer is accepted, as its camera data may still be readable; the
        // JPEG has to be refused.
        QVERIFY(!reader.getCameraInfoForQml(path) || name.endsWith(QLatin1String(".dng")));
    }

    void histogramImage()
    {
        CAdvanceRawReader reader;
        reader.readWithThread(m_dng, developed());
        QImageEx image;
        QVERIFY(reader.getResultImage(image));
        QImage drawn(3, 3, QImage::Format_ARGB32);
        drawn.fill(Qt::green);
        // A width of 0 leaves nothing to draw, and the caller's picture has to come back
        // untouched, in size and in colour.
        reader.getHistogramImage(drawn, {{QStringLiteral("width"), 0}, {QStringLiteral("height"), 50}});
        QCOMPARE(drawn.size(), QSize(3, 3));
        QCOMPARE(drawn.pixelColor(1, 1), QColor(Qt::green));
        // Fractional sizes, as QML may pass them, are cut and not rounded: 256.7 becomes 256.
        reader.getHistogramImage(drawn, {{QStringLiteral("width"), 256.7}, {QStringLiteral("height"), 100.2}});
        QCOMPARE(drawn.size(), QSize(256, 100));
        // One pixel of the bottom row that is not fully transparent is enough to show that
        // something was drawn.
        bool painted = false;
        for (int x = 0; x < drawn.width() && !painted; ++x)
            painted = qAlpha(drawn.pixel(x, drawn.height() - 1)) > 0;
        QVERIFY(painted);
    }

    // Output spaces 1 to 4 name the installed RGB profiles; any other space
    // takes the file of "outputProfile".
    void outputProfiles_data()
    {
        QTest::addColumn<int>("space");
        QTest::addColumn<QString>("name");
        QTest::newRow("sRGB") << 1 << "sRGB IEC61966-2.1";
        QTest::newRow("Adobe RGB (1998)") << 2 << "Compatible with Adobe RGB (1998)";
        QTest::newRow("Wide Gamut RGB") << 3 << "Wide Gamut RGB";
        QTest::newRow("ProPhoto RGB") << 4 << "ProPhoto RGB";
        QTest::newRow("custom") << 5 << "";
        // The "-" is a marker for a profile file that does not exist, not a profile name; the test
        // replaces it before comparing names.
        QTest::newRow("custom, unreadable") << 5 << "-";
    }

    void outputProfiles()
    {
        QFETCH(int, space);
        QFETCH(QString, name);
        QCOMPARE(CAdvanceRawReader::outputProfileName(space), name == QLatin1String("-") ? QString() : name);
        // Looks the named profiles up in the system folder, so they have to be installed there for
        // the rows of spaces 1 to 4.
        CKvColorspaceUIControl colours(nullptr, nullptr, {QStringLiteral("/usr/share/color/icc")},
                                       m_folder.file(QStringLiteral("colorspaceSetting.ini")));
        QVariantMap settings = developed(0, false, space);
        const QByteArray custom("custom profile bytes");
        // The readable custom file is supplied for spaces 1 to 4 too, which shows that they ignore
        // it and go by name.
        settings.insert(QStringLiteral("outputProfile"),
                        name == QLatin1String("-") ? m_folder.file(QStringLiteral("missing.icc"))
                                                   : m_folder.write(QStringLiteral("mine.icc"), custom));
        CAdvanceRawReader reader;
        reader.readWithThread(m_dng, settings, false);
        QImageEx image;
        // Only the profile is under test here, so whether a picture came out is not checked.
        reader.getResultImage(image);
        const QByteArray profile = reader.getRgbProfileData(&colours);
        if (name.isEmpty())
            QCOMPARE(profile, custom);
        else if (name == QLatin1String("-"))
            QVERIFY(profile.isEmpty());
        else
            QCOMPARE(profile, colours.getIccData(name, QStringLiteral("RGB")));
        // An ICC header alone is 128 bytes. Without this, two empty results would compare equal
        // above and hide a profile that is not installed.
        if (!name.isEmpty() && name != QLatin1String("-"))
            QVERIFY2(profile.size() > 128, qPrintable(name));
    }

private:
    // Also receives the files the tests write, among them the TIFF of dcraw_emu and the settings
    // file of the colour control.
    vmctest::TempFolder m_folder;
    QString m_dng;
};

VMC_TEST_CLASS(TestRawReader)
#include "tst_formats_rawreader.moc"

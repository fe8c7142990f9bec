// The sound and video objects: files they take and refuse, playing under a
// null sound sink with the page scene told of start and end, stopping by
// program and by page or document, settings both ways, the video's
// program properties, and their records.

#include "TestMain.h"
#include "TestFixtures.h"

#include "NullSoundServer.h"
#include "ObjectTestKind.h"

#include <framework/BlockEngine.h>
#include <framework/IDocument.h>
#include <framework/IFramework.h>
#include <framework/IFrameworkNotify.h>
#include <framework/IKvPage.h>
#include <framework/ObjectTypes.h>
#include <kvobjects/MediaObjects.h>
#include <kvobjects/kvobjects.h>

#include <QBuffer>
#include <QDataStream>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMediaPlayer>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QtEndian>
#include <QtTest>

#include <cmath>
#include <memory>

namespace mediatest {

// A PCM WAV as sound cards record it: `seconds` of a 440 Hz tone.
QByteArray toneWav(double seconds, int rate = 8000, int channels = 1)
{
    // Cut to whole frames: 0.4 seconds at 8000 per second gives 3200 frames, which is 6400 bytes
    // in mono.
    const int frames = int(seconds * rate);
    QByteArray pcm;
    pcm.reserve(frames * channels * 2);
    for (int i = 0; i < frames; ++i) {
        // The peak of 8000 stays well inside the qint16 limit of 32767, so the cast cannot
        // overflow.
        const qint16 v = qint16(8000 * std::sin(2 * M_PI * 440 * i / rate));
        for (int c = 0; c < channels; ++c) {
            // WAV samples are stored low byte first. The channels of a frame follow each other and
            // carry the same value.
            pcm.append(char(v & 0xFF));
            pcm.append(char((v >> 8) & 0xFF));
        }
    }
    QByteArray wav;
    QDataStream out(&wav, QIODevice::WriteOnly);
    // QDataStream writes big-endian unless told otherwise, while RIFF numbers are little-endian.
    // This must be set before the first number goes out.
    out.setByteOrder(QDataStream::LittleEndian);
    // Raw writing is needed for the tags, because streaming a char string would put its length in
    // front.
    out.writeRawData("RIFF", 4);
    // The RIFF size counts what follows it: 4 bytes for WAVE, 24 for the format chunk, 8 for the
    // data chunk's header, then the samples. For 6400 sample bytes that is 6436.
    out << quint32(36 + pcm.size());
    out.writeRawData("WAVEfmt ", 8);
    // The casts fix the field widths, which add up to the 16 announced first. Then come PCM,
    // channels, rate, bytes per second, bytes per frame and bits per sample; mono at 8000 gives
    // 16000 bytes per second and 2 per frame.
    out << quint32(16) << quint16(1) << quint16(channels) << quint32(rate)
        << quint32(rate * channels * 2) << quint16(channels * 2) << quint16(16);
    out.writeRawData("data", 4);
    out << quint32(pcm.size());
    out.writeRawData(pcm.constData(), pcm.size());
    return wav;
}

// What the object reported through notice 100, setting by setting.
class SettingsSink : public IFrameworkNotify
{
public:
    // The code is checked before the cast, since only a settings notice is read as a QString.
    // Other notices, and one without data, are answered with true and leave no trace.
    bool notify(int code, int, void *data, int) override
    {
        if (code != NC_OBJECT_SETTINGS || !data)
            return true;
        // Text that is no JSON object parses to an empty one, so the loop below adds nothing.
        const QJsonObject doc = QJsonDocument::fromJson(static_cast<QString *>(data)->toUtf8()).object();
        for (const QJsonValue &row : doc.value(QStringLiteral("settings")).toArray())
            reports.append({row.toObject().value(QStringLiteral("id")).toString(),
                            row.toObject().value(QStringLiteral("value")).toString()});
        return true;
    }
    // Searches from the back, so the newest report for an id wins. An id never reported gives a
    // null string, whose toInt() is 0; a polling check on a minimum value therefore simply keeps
    // waiting.
    QString last(const QString &id) const
    {
        for (int i = reports.size() - 1; i >= 0; --i) {
            if (reports.at(i).first == id)
                return reports.at(i).second;
        }
        return QString();
    }
    // Kept in order of arrival. init() empties the list, because one sink serves all tests of the
    // class.
    QList<QPair<QString, QString>> reports;
};

// The property's receiver reads a fixed type, so callers spell it out: bytesOf(2.0) writes an
// eight-byte double, bytesOf(qint32(40)) four bytes and bytesOf(true) one.
template <typename T>
QByteArray bytesOf(const T &value)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out << value;
    return bytes;
}

// T has to be the type the property writes, as the bytes do not name it. A property that writes
// nothing reads back as 0 or false, not as an error, so an expected 0 or false alone does not
// prove an answer.
template <typename T>
T askMedia(CKVRootObject *obj, int id)
{
    QByteArray bytes;
    {
        QDataStream out(&bytes, QIODevice::WriteOnly);
        obj->GetSpecialProperty(id, out);
    }
    QDataStream in(bytes);
    T value{};
    in >> value;
    return value;
}

// Empty when the program is not on the search path.
QString program(const char *name)
{
    return QStandardPaths::findExecutable(QString::fromLatin1(name));
}

// Blocks for up to a minute. A failed start, a timeout, a crash and a non-zero exit code all give
// false; after a timeout the QProcess destructor kills the program.
bool run(const QString &exe, const QStringList &args)
{
    QProcess p;
    p.start(exe, args);
    return p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

} // namespace mediatest

using namespace mediatest;

// The sound server and the folder with its files last for the whole class, while the framework
// fixture, document and page are made anew for each test. Objects put on the page are not released
// by the tests, the others end with Release().
class TestKvMediaObjects : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        m_server = std::make_unique<vmctest::NullSoundServer>();
        m_folder = std::make_unique<vmctest::TempFolder>();
        // The short file is for playing to its end within a test, the long one for being stopped
        // while it still plays.
        m_shortWav = m_folder->write(QStringLiteral("short.wav"), toneWav(0.4));
        m_longWav = m_folder->write(QStringLiteral("long.wav"), toneWav(20));
    }

    void cleanupTestCase()
    {
        m_folder.reset();
        m_server.reset();
    }

    void init()
    {
        // Made before the first call to GetFramework() in the test, and dropped again in
        // cleanup().
        m_fixture = std::make_unique<fwtest::FrameworkFixture>();
        m_fixture->callback.creator = [](int type, unsigned kind, bool isNew, IKvPage *) -> CKVRootObject * {
            if (type == OT_SOUND)
                return createObject_soundObject(0, int(kind), isNew);
            if (type == OT_VIDEO)
                return createObject_videoObject(0, int(kind), isNew);
            return nullptr;
        };
        // Looks up the fixture's creator at the time of the call and passes false for isNew, so
        // objects made for a stream come from the same two functions as the others.
        m_fixture->callback.streamCreator = [this](int type, unsigned kind, IKvPage *page) {
            return m_fixture->callback.creator(type, kind, false, page);
        };
        // Takes the place of the fixture's own sink until cleanup() puts that one back.
        GetFramework()->setNotifySink(&m_sink);
        m_sink.reports.clear();
        m_doc = GetFramework()->newDocument(0, QString());
        GetFramework()->setCurrentDocument(m_doc);
        m_page = m_doc->getCurrentPage();
    }

    void cleanup()
    {
        // Must precede the reset, since it needs the fixture's sink alive. It also keeps the
        // teardown from reporting into m_sink.
        GetFramework()->setNotifySink(&m_fixture->sink);
        m_fixture.reset();
        // Both pointers were borrowed from the framework, so they are not kept beyond the fixture.
        m_doc = nullptr;
        m_page = nullptr;
    }

    // Only what holds sound is taken; a refused file leaves the object as it was.
    void soundRefusesWhatIsNoSound_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("taken");
        QTest::newRow("wav") << toneWav(0.1) << true;
        // The explicit length keeps the zero bytes, at which a plain C string would end. Here and
        // in the next row no sound data follows, so the file is judged by its first bytes.
        QTest::newRow("mp3 with a tag") << QByteArray("ID3\x04\0\0\0\0\0\0", 10) << true;
        QTest::newRow("ogg") << QByteArray("OggS\0\x02\0\0\0\0\0\0", 12) << true;
        QTest::newRow("empty") << QByteArray() << false;
        QTest::newRow("text") << QByteArray("hello, this is no sound") << false;
        QTest::newRow("truncated header") << QByteArray("RIF") << false;
        // Starts with RIFF just as a WAV does, but names AVI where WAVE belongs, so a check of the
        // first four bytes alone would not do.
        QTest::newRow("riff of another kind") << QByteArray("RIFF\x10\0\0\0AVI LIST", 16) << false;
    }

    void soundRefusesWhatIsNoSound()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, taken);
        auto *sound = static_cast<CKVSoundObject *>(createObject_soundObject(0, -1, true));
        // A good file goes in first. A refusal can then be told apart from a cleared object,
        // because filePath() must still name this file.
        QVERIFY(sound->loadFromFile(m_shortWav));
        // Each row uses the same name with a neutral suffix, so the outcome can depend only on the
        // content.
        const QString file = m_folder->write(QStringLiteral("candidate.bin"), bytes);
        QCOMPARE(sound->loadFromFile(file), taken);
        QCOMPARE(sound->filePath(), taken ? QFileInfo(file).absoluteFilePath() : QFileInfo(m_shortWav).absoluteFilePath());
        // Asked in each row, so a missing file is refused after a taken candidate as well as after
        // a refused one.
        QVERIFY(!sound->loadFromFile(m_folder->file(QStringLiteral("missing.wav"))));
        sound->Release();
    }

    // Played at a volume under the null sink: the scene hears the start and the end.
    void soundPlaysToItsEnd()
    {
        requireSoundServer();
        CKVRootObject *obj = addObject(OT_SOUND, m_shortWav);
        auto *sound = static_cast<CKVSoundObject *>(obj);
        // Set up before the play request, so the counts below hold just this playback: one signal
        // for the start, one for the end.
        QSignalSpy playing(m_page->getScene(), SIGNAL(playingChanged(QString,bool)));
        // The reports checked through m_sink go to the panel of the selected object, so the
        // selection has to come before playing.
        m_page->selectObject(obj);
        // The payload of the play request is the volume.
        QVERIFY(obj->SetSpecialProperty(SP_SOUND_PLAY, bytesOf(qint32(40)), false));
        QCOMPARE(sound->volume(), 40);
        // Checked without waiting: the start is signalled inside the call that asks for playing.
        QCOMPARE(playing.count(), 1);
        QCOMPARE(playing.at(0).at(0).toString(), obj->getObjectGUID());
        QCOMPARE(playing.at(0).at(1).toBool(), true);
        // The end comes from the player through the event loop, hence the polling; 15 seconds is
        // ample for a sound of 0.4.
        QTRY_COMPARE_WITH_TIMEOUT(playing.count(), 2, 15000);
        QCOMPARE(playing.at(1).at(1).toBool(), false);
        QVERIFY(!sound->isPlaying());
        // The selected object's panel heard the same, and the file's length.
        QCOMPARE(m_sink.last(QStringLiteral("idPlayState")), QStringLiteral("false"));
        // Back at the beginning, where the next play starts.
        QCOMPARE(m_sink.last(QStringLiteral("idCurrentPosition")), QStringLiteral("0"));
        // The file lasts 400 milliseconds. The window from 300 to 500 allows for a player that
        // rounds, and the length is polled because it may be reported late.
        QTRY_VERIFY(m_sink.last(QStringLiteral("idDuration")).toInt() > 300);
        QVERIFY(m_sink.last(QStringLiteral("idDuration")).toInt() < 500);
    }

    // A sound that plays stops by the program's request, its page's or its document's.
    void soundStops_data()
    {
        // The text selects the branch in the test; whatever is not object, page or document is
        // treated as the click.
        QTest::addColumn<QString>("how");
        QTest::newRow("5004") << QStringLiteral("object");
        QTest::newRow("stop sounds of the page") << QStringLiteral("page");
        QTest::newRow("stop all sounds") << QStringLiteral("document");
        QTest::newRow("click") << QStringLiteral("click");
    }

    void soundStops()
    {
        QFETCH(QString, how);
        requireSoundServer();
        CKVRootObject *obj = addObject(OT_SOUND, m_longWav);
        auto *sound = static_cast<CKVSoundObject *>(obj);
        QSignalSpy playing(m_page->getScene(), SIGNAL(playingChanged(QString,bool)));
        QVERIFY(obj->SetSpecialProperty(SP_SOUND_PLAY, bytesOf(qint32(100)), false));
        // Waits until the player has moved past 200 milliseconds, so the stop meets a sound that
        // truly runs and not one still loading.
        QTRY_VERIFY_WITH_TIMEOUT(sound->player()->position() > 200, 15000);
        if (how == QLatin1String("object")) {
            QVERIFY(obj->SetSpecialProperty(SP_SOUND_STOP, QByteArray(), false));
        } else if (how == QLatin1String("page")) {
            m_page->stopSounds();
        } else if (how == QLatin1String("document")) {
            m_doc->stopAllSounds();
        } else {
            // The click arrives as attribute 101 with nothing to read in its stream.
            QByteArray none;
            QDataStream in(none);
            QVERIFY(obj->SetAttribute(101, in, false, false));
        }
        QVERIFY(!sound->isPlaying());
        // One signal for the start and one for the stop, so each way of stopping reports exactly
        // once.
        QCOMPARE(playing.count(), 2);
        QCOMPARE(playing.last().at(1).toBool(), false);
        // The object's own state and the signal change within the call, but the player may follow
        // later, so its state is polled.
        QTRY_VERIFY(sound->player()->state() != QMediaPlayer::PlayingState);
    }

    // The panel's settings reach the object, and its settings JSON is real JSON
    // whatever the texts hold.
    void soundSettingsBothWays()
    {
        auto *sound = static_cast<CKVSoundObject *>(createObject_soundObject(0, -1, true));
        // The name holds quotes and a backslash, which must be escaped in JSON. It comes back
        // through idFilePath and idMetaData below.
        const QString odd = m_folder->write(QStringLiteral("say \"hi\" \\ now.wav"), toneWav(0.1));
        QVERIFY(sound->loadFromFile(odd));
        QVERIFY(sound->SetSettingJson(QStringLiteral("{\"settings\":[{\"id\":\"idVolume\",\"value\":\"30\"},"
                                                     "{\"id\":\"idRepeat\",\"value\":\"true\"}]}"),
                                      false, true));
        QCOMPARE(sound->volume(), 30);
        QCOMPARE(sound->setting(QStringLiteral("idRepeat")), QStringLiteral("true"));
        // A volume above the range is no error: the call succeeds and 900 is held to 100. Text
        // that is no JSON, tried next, is refused.
        QVERIFY(sound->SetSettingJson(QStringLiteral("{\"settings\":[{\"id\":\"idVolume\",\"value\":\"900\"}]}"),
                                      false, true));
        QCOMPARE(sound->volume(), 100);
        QVERIFY(!sound->SetSettingJson(QStringLiteral("not json"), false, true));

        QString json;
        QVERIFY(sound->GetSettingJson(json));
        QMap<QString, QString> values;
        QVERIFY(CKVRootObject::ParseSettingJson(json, values));
        QCOMPARE(values.value(QStringLiteral("idFilePath")), QFileInfo(odd).absoluteFilePath());
        QCOMPARE(values.value(QStringLiteral("idPlayState")), QStringLiteral("false"));
        // toneWav() writes no title into the file, and the value expected here is the file's name
        // without its suffix.
        QCOMPARE(values.value(QStringLiteral("idMetaData")), QStringLiteral("say \"hi\" \\ now"));
        sound->Release();
    }

    // Both kinds keep their file and settings, never their play state.
    void recordsComeBack_data()
    {
        QTest::addColumn<int>("type");
        QTest::newRow("sound") << int(OT_SOUND);
        QTest::newRow("video") << int(OT_VIDEO);
    }

    void recordsComeBack()
    {
        QFETCH(int, type);
        const QString file = type == OT_SOUND ? m_shortWav : videoFile();
        // Only the video can end here, when its clip could not be made; the WAV is ready since
        // initTestCase().
        if (file.isEmpty())
            QSKIP("ffmpeg is not installed");
        CKVRootObject *obj = GetFramework()->createObject(type, -1, false, nullptr);
        QVERIFY(obj && obj->loadFromFile(file));
        // Besides the volume, each kind gets a setting of its own, so the record has to carry more
        // than the two share.
        if (type == OT_SOUND)
            QVERIFY(obj->SetSpecialProperty(SP_SOUND_RECORDING, bytesOf(qint32(1)), false));
        else
            QVERIFY(obj->SetSpecialProperty(SP_VIDEO_STOP_AT, bytesOf(qint64(1)), false));
        QVERIFY(obj->SetSettingJson(QStringLiteral("{\"settings\":[{\"id\":\"idVolume\",\"value\":\"25\"}]}"),
                                    false, true));
        QByteArray bytes;
        {
            QDataStream out(&bytes, QIODevice::WriteOnly);
            QVERIFY(obj->save(out));
        }
        CKVRootObject *back = GetFramework()->createObject(type, -1, false, nullptr);
        QDataStream in(bytes);
        QVERIFY(back->load(in));
        auto *media = static_cast<CKVMediaObject *>(back);
        QCOMPARE(media->filePath(), QFileInfo(file).absoluteFilePath());
        QCOMPARE(media->volume(), 25);
        QVERIFY(!media->isPlaying());
        if (type == OT_SOUND)
            QVERIFY(static_cast<CKVSoundObject *>(back)->isRecorded());
        QByteArray again;
        {
            QDataStream out(&again, QIODevice::WriteOnly);
            QVERIFY(back->save(out));
        }
        // Saving what was loaded must give the same bytes. This also covers values not compared by
        // name above, such as the video's stop position.
        QCOMPARE(again, bytes);
        // Cut short anywhere, the record is refused.
        for (int cut : {bytes.size() - 1, bytes.size() / 2}) {
            // A fresh object for each cut, so one failed load cannot influence the next.
            CKVRootObject *broken = GetFramework()->createObject(type, -1, false, nullptr);
            QDataStream part(bytes.left(cut));
            QVERIFY(!broken->load(part));
            broken->Release();
        }
        obj->Release();
        back->Release();
    }

    void videoRecordWithoutSpeedRowShowsItsRate()
    {
        const QString file = videoFile();
        if (file.isEmpty())
            QSKIP("ffmpeg is not installed");
        CKVRootObject *obj = GetFramework()->createObject(OT_VIDEO, -1, false, nullptr);
        QVERIFY(obj && obj->loadFromFile(file));
        // 2X is not the normal rate, so a loaded object that fell back to 1X would be noticed.
        QVERIFY(obj->SetSpecialProperty(SP_VIDEO_RATE, bytesOf(QStringLiteral("2X")), false));
        QByteArray bytes;
        {
            QDataStream out(&bytes, QIODevice::WriteOnly);
            QVERIFY(obj->save(out));
        }
        // A record of before the speed row: the same record with that setting renamed away.
        const QString key = QStringLiteral("idSpeed");
        // utf16() gives the units in the host's byte order, two bytes each, so the seven letters
        // make 14 bytes.
        const QByteArray stored(reinterpret_cast<const char *>(key.utf16()), key.size() * 2);
        QByteArray bigEndian;
        // QDataStream stores a QString big-endian, so the bytes of each unit are swapped. On a
        // little-endian host the letter i is 69 00 in hex and becomes 00 69.
        for (int i = 0; i < stored.size(); i += 2)
            bigEndian.append(stored.at(i + 1)).append(stored.at(i));
        // Without a match the replacement below would change nothing, and the test would run on a
        // record that still has its speed row.
        QVERIFY(bytes.contains(bigEndian));
        QByteArray older = bytes;
        // The last byte is the low half of the final letter, so idSpeed turns into idSpeeX. The
        // length stays the same, which keeps the string lengths stored in the record valid.
        older.replace(bigEndian, QByteArray(bigEndian).replace(bigEndian.size() - 1, 1, "X"));
        CKVRootObject *back = GetFramework()->createObject(OT_VIDEO, -1, false, nullptr);
        QDataStream in(older);
        QVERIFY(back->load(in));
        QString report;
        QVERIFY(back->GetSettingJson(report));
        QMap<QString, QString> values;
        QVERIFY(CKVRootObject::ParseSettingJson(report, values));
        QCOMPARE(values.value(QStringLiteral("idRate")), QStringLiteral("2X"));
        // The speed is an index into 0.5X, 1X, 1.5X, 2X. With its own row gone it has to follow
        // from the rate, and 2X stands at index 3.
        QCOMPARE(values.value(QStringLiteral("idSpeed")), QStringLiteral("3"));
        obj->Release();
        back->Release();
    }

    void videoRates_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("rate");
        QTest::newRow("half") << QStringLiteral("0.5X") << 0.5;
        QTest::newRow("one") << QStringLiteral("1X") << 1.0;
        QTest::newRow("one and a half") << QStringLiteral("1.5X") << 1.5;
        QTest::newRow("double") << QStringLiteral("2X") << 2.0;
        // rateOf() answers 0 for a text it does not know. The match is exact, so the lower case
        // row counts as unknown too.
        QTest::newRow("other") << QStringLiteral("3X") << 0.0;
        QTest::newRow("lower case") << QStringLiteral("2x") << 0.0;
    }

    void videoRates()
    {
        QFETCH(QString, text);
        QFETCH(double, rate);
        QCOMPARE(CKVVideoObject::rateOf(text), rate);
        CKVRootObject *video = createObject_videoObject(0, -1, true);
        // The property accepts a text exactly when rateOf() finds a rate for it.
        QCOMPARE(video->SetSpecialProperty(SP_VIDEO_RATE, bytesOf(text), false), rate > 0);
        // The panel sets the rate by its index, and reads the index back.
        static const QStringList rates{"0.5X", "1X", "1.5X", "2X"};
        // An unknown text gives -1, which goes into the JSON as it is, so those rows also test
        // that an index outside the list is refused.
        const int index = rates.indexOf(text);
        // A second object, so the rate set through the property above cannot pass for the panel's
        // work.
        CKVRootObject *panelSide = createObject_videoObject(0, -1, true);
        const QString setting = QStringLiteral("{\"settings\":[{\"id\":\"idSpeed\",\"value\":\"%1\"}]}").arg(index);
        QCOMPARE(panelSide->SetSettingJson(setting, false, true), index >= 0);
        QString report;
        QVERIFY(panelSide->GetSettingJson(report));
        QMap<QString, QString> values;
        QVERIFY(CKVRootObject::ParseSettingJson(report, values));
        // A rate that is none leaves the normal one.
        QCOMPARE(values.value(QStringLiteral("idSpeed")), index >= 0 ? QString::number(index) : QStringLiteral("1"));
        QCOMPARE(values.value(QStringLiteral("idRate")), index >= 0 ? text : QStringLiteral("1X"));
        panelSide->Release();
        video->Release();
    }

    // The program's video properties: play state, volume, seeking held to
    // the file, start and stop positions, full screen.
    void videoAnswersThePrograms()
    {
        requireSoundServer();
        const QString file = videoFile();
        if (file.isEmpty())
            QSKIP("ffmpeg is not installed");
        CKVRootObject *obj = addObject(OT_VIDEO, file);
        auto *video = static_cast<CKVVideoObject *>(obj);
        QVERIFY(video->player());
        // The length is known only once the player has loaded the clip. Seeking is held to that
        // length, so the test waits for most of the 3000 milliseconds before it goes on.
        QTRY_VERIFY_WITH_TIMEOUT(video->setting(QStringLiteral("idDuration")).toInt() > 2500, 15000);

        // Too high a volume is accepted and held to 100 rather than refused.
        QVERIFY(obj->SetSpecialProperty(SP_VIDEO_VOLUME, bytesOf(qint32(150)), false));
        QCOMPARE(askMedia<qint32>(obj, SP_VIDEO_VOLUME), 100);
        QVERIFY(obj->SetSpecialProperty(SP_VIDEO_VOLUME, bytesOf(qint32(35)), false));
        QCOMPARE(askMedia<qint32>(obj, SP_VIDEO_VOLUME), 35);

        // The seek takes a double in seconds and the position answers in whole seconds as a
        // qint64, while idDuration above counts milliseconds.
        QVERIFY(obj->SetSpecialProperty(SP_VIDEO_SEEK, bytesOf(2.0), false));
        QCOMPARE(askMedia<qint64>(obj, SP_VIDEO_POSITION), qint64(2));
        // Targets outside the clip are moved to its nearer end: 100 becomes 3, and -1000 becomes
        // 0.
        QVERIFY(obj->SetSpecialProperty(SP_VIDEO_SEEK, bytesOf(100.0), false));
        QCOMPARE(askMedia<qint64>(obj, SP_VIDEO_POSITION), qint64(3));
        QVERIFY(obj->SetSpecialProperty(SP_VIDEO_SEEK, bytesOf(-1000.0), false));
        QCOMPARE(askMedia<qint64>(obj, SP_VIDEO_POSITION), qint64(0));
        // NaN compares false with both ends of the range, so holding it to the range would not
        // catch it; it has to be refused.
        QVERIFY(!obj->SetSpecialProperty(SP_VIDEO_SEEK, bytesOf(qQNaN()), false));
        // Setting the start also moves the position there at once, without playing.
        QVERIFY(obj->SetSpecialProperty(SP_VIDEO_START, bytesOf(qint64(1)), false));
        QCOMPARE(askMedia<qint64>(obj, SP_VIDEO_POSITION), qint64(1));

        // Played, it stops by itself at the stop position.
        QSignalSpy playing(m_page->getScene(), SIGNAL(playingChanged(QString,bool)));
        // Two seconds lies before the clip's end at three, so a halt at position 2 shows that the
        // stop position caused it and not the end of the file.
        QVERIFY(obj->SetSpecialProperty(SP_VIDEO_STOP_AT, bytesOf(qint64(2)), false));
        QVERIFY(obj->SetSpecialProperty(SP_VIDEO_PLAY, bytesOf(true), false));
        QCOMPARE(askMedia<bool>(obj, SP_VIDEO_PLAY), true);
        QTRY_VERIFY_WITH_TIMEOUT(!askMedia<bool>(obj, SP_VIDEO_PLAY), 15000);
        QCOMPARE(askMedia<qint64>(obj, SP_VIDEO_POSITION), qint64(2));
        // Halting by itself is signalled like any other stop: one signal for the start, one for
        // the end.
        QCOMPARE(playing.count(), 2);

        // Full screen covers the page above everything, and gives the place back.
        const QRectF place = video->sceneBoundingRect();
        // Kept along with the rectangle, because full screen changes both and leaving it must
        // restore both.
        const qreal z = video->zValue();
        QVERIFY(obj->SetSpecialProperty(5001, QByteArray(), false));
        QVERIFY(video->isFullScreen());
        // The object was added at (100, 100), so it must move to the page's origin as well as
        // grow.
        QCOMPARE(video->sceneBoundingRect(), QRectF(QPointF(0, 0), m_page->getSize()));
        QVERIFY(video->zValue() > z);
        QVERIFY(obj->SetSpecialProperty(5002, QByteArray(), false));
        QVERIFY(!video->isFullScreen());
        QCOMPARE(video->sceneBoundingRect(), place);
        QCOMPARE(video->zValue(), z);
    }

private:
    void requireSoundServer()
    {
        if (!m_server || !m_server->isReady())
            QSKIP("pulseaudio is not installed");
    }

    // The file is loaded before the object joins the page. Null means that creating, loading or
    // adding failed.
    CKVRootObject *addObject(int type, const QString &file)
    {
        CKVRootObject *obj = GetFramework()->createObject(type, -1, false, nullptr);
        if (!obj || !obj->loadFromFile(file) || !m_page->addObject(obj, QPointF(100, 100), false, false))
            return nullptr;
        return obj;
    }

    // A three-second MP4 of a test picture, made once.
    QString videoFile()
    {
        // Only a success is remembered, so after a failure the next caller tries again.
        if (!m_video.isEmpty())
            return m_video;
        const QString ffmpeg = program("ffmpeg");
        const QString path = m_folder->file(QStringLiteral("clip.mp4"));
        // The picture comes from ffmpeg's own test source, so no input file is needed: 10 frames a
        // second for 3 seconds. An empty result tells the caller to skip.
        if (ffmpeg.isEmpty() ||
            !run(ffmpeg, {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y"), QStringLiteral("-f"),
                          QStringLiteral("lavfi"), QStringLiteral("-i"),
                          QStringLiteral("testsrc=size=160x120:rate=10:duration=3"), QStringLiteral("-c:v"),
                          QStringLiteral("mpeg4"), path}))
            return QString();
        m_video = path;
        return m_video;
    }

    std::unique_ptr<vmctest::NullSoundServer> m_server;
    std::unique_ptr<vmctest::TempFolder> m_folder;
    std::unique_ptr<fwtest::FrameworkFixture> m_fixture;
    // A member rather than a local, since the framework holds a pointer to it from init() to
    // cleanup().
    SettingsSink m_sink;
    IDocument *m_doc = nullptr;
    IKvPage *m_page = nullptr;
    QString m_shortWav;
    QString m_longWav;
    // Empty until videoFile() has made the clip.
    QString m_video;
};

VMC_TEST_CLASS(TestKvMediaObjects)
#include "tst_kvobjects_media.moc"

// The sound editor on real files: a sound object's file decoded into the
// take, a range cut out, undone and redone with bytes and amplitudes as they
// were, and the edit saved as WAV or MP3 for the object to play, read back by
// soxi and ffprobe; a save that cannot be written leaves the object as it was.

#include "TestMain.h"
#include "TestFixtures.h"

#include "NullSoundServer.h"

#include "media/KVSoundController.h"
#include "media/SoundEditorHost.h"

#include <kvobjects/MediaObjects.h>
#include <kvobjects/kvobjects.h>

#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QtTest>

#include <memory>

namespace {

// Notes each call as text in one list, in the order they come. Errors start with "error", so tests
// can filter for them; the title of an error is dropped.
class FakeEditorHost : public ISoundEditorHost
{
public:
    void openSoundDialog(bool cutting) override { calls << (cutting ? "cutting" : "recording"); }
    void insertRecordedSound(const QString &path, const QString &) override { calls << "insert " + path; }
    void showSoundError(const QString &, const QString &text) override { calls << "error " + text; }
    QStringList calls;
};

// Lets a unique_ptr give the object back through Release() instead of delete. No null check is
// needed, as unique_ptr does not call its deleter on a null pointer.
struct EditorReleaser
{
    void operator()(CKVRootObject *obj) const { obj->Release(); }
};

// Gives an empty string when the program is not on the search path, which is what initTestCase
// tests for.
QString editorTool(const char *name)
{
    return QStandardPaths::findExecutable(QString::fromLatin1(name));
}

// A program that does not start, runs longer than 60 seconds or exits with an error gives an empty
// array. Callers turn that into the number 0, which then fails their comparison.
QByteArray editorOutput(const QString &exe, const QStringList &args)
{
    QProcess p;
    p.start(exe, args);
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return QByteArray();
    return p.readAllStandardOutput().trimmed();
}

// The options make ffprobe print the bare number of seconds, without section lines or a key, so
// the text converts directly. A failed run gives 0.
double probedSeconds(const QString &path)
{
    return editorOutput(editorTool("ffprobe"), {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-show_entries"),
                                    QStringLiteral("format=duration"), QStringLiteral("-of"),
                                    QStringLiteral("default=nw=1:nk=1"), path})
        .toDouble();
}

} // namespace

// The server and the source files are made once for the class, while each test and each data row
// gets a new host and editor. Tests reach the decoded state through openCutting, then edit and
// save, and compare the take, the object's settings and the host's calls.
class TestSoundEditor : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // A skip here skips the whole class, since its files are made with these programs.
        if (editorTool("sox").isEmpty() || editorTool("ffprobe").isEmpty() || editorTool("lame").isEmpty())
            QSKIP("sox, lame and ffprobe make and read the files here");
        // Started before the first editor exists and kept until cleanupTestCase, after the last
        // editor is gone.
        m_server = std::make_unique<vmctest::NullSoundServer>();
        m_folder = std::make_unique<vmctest::TempFolder>();
        // As a sound card records: 16-bit stereo at 44.1 kHz; and a tagged MP3 of it.
        m_wav = m_folder->file(QStringLiteral("take.wav"));
        // Two seconds of a 440 Hz sine, made from no input file.
        QVERIFY(QProcess::execute(editorTool("sox"), {QStringLiteral("-n"), QStringLiteral("-r"), QStringLiteral("44100"),
                                                QStringLiteral("-c"), QStringLiteral("2"), QStringLiteral("-b"),
                                                QStringLiteral("16"), m_wav, QStringLiteral("synth"),
                                                QStringLiteral("2"), QStringLiteral("sine"),
                                                QStringLiteral("440")}) == 0);
        m_mp3 = m_folder->file(QStringLiteral("take.mp3"));
        // The title option puts a tag into the MP3, so decoding it has to cope with more than
        // audio frames.
        QVERIFY(QProcess::execute(editorTool("lame"), {QStringLiteral("--quiet"), QStringLiteral("--tt"),
                                                 QStringLiteral("Take"), m_wav, m_mp3}) == 0);
    }

    void init()
    {
        m_host = std::make_unique<FakeEditorHost>();
        m_editor = std::make_unique<CKVSoundController>();
        // The editor gets a plain pointer and the test keeps the host, so the host must outlive
        // the editor.
        m_editor->setHost(m_host.get());
        // A new folder name for each run, "saved 1/", then "saved 2/". Files saved by an earlier
        // test can't turn up in a later one, which saveWithoutCutWritesNothing relies on.
        m_editor->setTakeFolder(m_folder->file(QStringLiteral("saved %1/").arg(++m_round)));
    }

    void cleanup()
    {
        // The editor goes first, because it still points to the host.
        m_editor.reset();
        m_host.reset();
    }

    void cleanupTestCase()
    {
        m_folder.reset();
        m_server.reset();
    }

    // Position and fades are in tenths of a second, while the test passes the range as 5000 ms and
    // the volume as 80 percent. The result runs from 0 to 1.
    void fadeVolumes_data()
    {
        QTest::addColumn<qint64>("tenths");
        QTest::addColumn<int>("fadeIn");
        QTest::addColumn<int>("fadeOut");
        QTest::addColumn<double>("volume");
        // A five-second range at 80 %.
        QTest::newRow("fade-in starts silent") << qint64(0) << 20 << 0 << 0.0;
        // 10 of 20 tenths are done, so half of 0.8 remains: 0.4.
        QTest::newRow("half way in") << qint64(10) << 20 << 0 << 0.4;
        QTest::newRow("faded in after 2 s") << qint64(20) << 20 << 0 << 0.8;
        QTest::newRow("then full") << qint64(30) << 20 << 0 << 0.8;
        // A fade-out of 10 tenths in a range of 50 begins at 40, where the volume is still full.
        // At 45 half of it is left, 0.4.
        QTest::newRow("fade-out begins") << qint64(40) << 0 << 10 << 0.8;
        QTest::newRow("half way out") << qint64(45) << 0 << 10 << 0.4;
        QTest::newRow("at the end") << qint64(50) << 0 << 10 << 0.0;
        // Held at 0 after the end instead of going below it.
        QTest::newRow("past the end") << qint64(55) << 0 << 10 << 0.0;
        QTest::newRow("no fades") << qint64(45) << 0 << 0 << 0.8;
    }

    void fadeVolumes()
    {
        QFETCH(qint64, tenths);
        QFETCH(int, fadeIn);
        QFETCH(int, fadeOut);
        QFETCH(double, volume);
        // One is added to both sides because QCOMPARE compares doubles by relative difference,
        // which does not work when the expected value is 0.
        QCOMPARE(CKVSoundController::fadeVolume(tenths, fadeIn, fadeOut, 5000, 80) + 1, volume + 1);
    }

    void progressTexts()
    {
        QCOMPARE(CKVSoundController::progressText(500, 1000), QStringLiteral("50%"));
        // 99.9 percent is cut down, not rounded, so "100%" does not show before the end is
        // reached.
        QCOMPARE(CKVSoundController::progressText(999, 1000), QStringLiteral("99%"));
        // Before the length is known: "0%", not "0%%".
        QCOMPARE(CKVSoundController::progressText(300, 0), QStringLiteral("0%"));
        // A negative position reads as the start.
        QCOMPARE(CKVSoundController::progressText(-1, 1000), QStringLiteral("0%"));
    }

    // Opening the dialog takes the object's fades, held to 0..10 s.
    void fadesComeFromTheObject_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<int>("fade");
        QTest::addColumn<QString>("text");
        // The object stores milliseconds as text and the editor counts in tenths of a second:
        // "1500" becomes 15, shown as "1.5".
        QTest::newRow("1.5 s") << "1500" << 15 << "1.5";
        // 12345 ms would be 123 tenths and is held to 100.
        QTest::newRow("too long") << "12345" << 100 << "10.0";
        QTest::newRow("negative") << "-300" << 0 << "0.0";
    }

    void fadesComeFromTheObject()
    {
        QFETCH(QString, stored);
        QFETCH(int, fade);
        QFETCH(QString, text);
        // Loaded before soundCutting, so the fades are already known when the dialog opens.
        m_editor->loadObjectSettings(QStringLiteral("{\"settings\":[{\"id\":\"idFadeIn\",\"value\":\"%1\"},"
                                                    "{\"id\":\"idFilePath\",\"value\":\"\"}]}")
                                         .arg(stored));
        m_editor->soundCutting();
        QCOMPARE(m_editor->audioFadeIn(), fade);
        QCOMPARE(m_editor->audioFadeInString(), text);
        QCOMPARE(m_host->calls, QStringList{QStringLiteral("cutting")});
        m_editor->doCloseDialog();
    }

    // Cut, undo, redo, save: the object plays the shorter file.
    void cutAndSave_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("suffix");
        QTest::newRow("wav") << QStringLiteral("take.wav") << QStringLiteral("wav");
        QTest::newRow("mp3") << QStringLiteral("take.mp3") << QStringLiteral("mp3");
        // The suffix is that of the saved file, not of the source: an Ogg source is saved as WAV,
        // and the MP3 row alone stays MP3.
        QTest::newRow("oga") << QStringLiteral("/usr/share/sounds/freedesktop/stereo/bell.oga") << QStringLiteral("wav");
    }

    void cutAndSave()
    {
        QFETCH(QString, source);
        QFETCH(QString, suffix);
        // The first two rows name files in the test's folder, while the sound theme's file has a
        // full path and may be missing on a machine.
        const QString file = QFileInfo(source).isAbsolute() ? source : m_folder->file(source);
        if (!QFileInfo::exists(file))
            QSKIP("the sound theme is not installed");
        std::unique_ptr<CKVRootObject, EditorReleaser> obj(createObject_soundObject(0, -1, false));
        QVERIFY(obj->loadFromFile(file));
        // Set so that the check after saving can show that the name survives the change of file.
        obj->setOtherParams(QStringLiteral("object_name"), QStringLiteral("Bell"));
        auto *sound = static_cast<CKVSoundObject *>(obj.get());
        openCutting(obj.get());
        // Kept from before the cut, as the measure for the undo below.
        const CKVSoundTake whole = m_editor->take();
        QVERIFY(whole.pcm.size() > 10000);
        QVERIFY(!whole.left.isEmpty());
        // The amplitudes are split by channel, and a mono file leaves the right list empty.
        QCOMPARE(whole.right.size(), whole.format.channelCount() == 2 ? whole.left.size() : 0);

        // The selection is given in fractions of the take. Removing 0.25 to 0.5 leaves three
        // quarters: of the 352800 bytes of a two-second stereo take about 264600 remain, under the
        // limit of 80 percent.
        m_editor->setSelection(0.25, 0.5);
        QVERIFY(m_editor->beSelected());
        m_editor->deleteSelected();
        const CKVSoundTake cut = m_editor->take();
        QVERIFY(cut.pcm.size() < whole.pcm.size() * 0.8);
        QVERIFY(m_editor->canUndo());
        QSignalSpy undoState(m_editor.get(), &CKVSoundController::canUndoChanged);
        // canUndo() is already true at this point, but its change signal comes later from the
        // event loop, and the test waits for it before undoing.
        QVERIFY(undoState.wait(5000));
        m_editor->undo();
        // Compared byte for byte and value for value: undo has to bring back the exact take, and
        // redo the exact cut.
        QCOMPARE(m_editor->take().pcm, whole.pcm);
        QCOMPARE(m_editor->take().left, whole.left);
        QCOMPARE(m_editor->take().right, whole.right);
        m_editor->redo();
        QCOMPARE(m_editor->take().pcm, cut.pcm);
        QCOMPARE(m_editor->take().left, cut.left);

        // 5 tenths of a second, which the object must hold as "500" ms after the save.
        m_editor->setAudioFadeIn(5);
        QVERIFY(m_editor->doSaveAudio(false));
        const QString saved = sound->filePath();
        // The edit goes to another file, and the object is pointed there instead of at its source.
        QVERIFY(saved != QFileInfo(file).absoluteFilePath());
        QCOMPARE(QFileInfo(saved).suffix(), suffix);
        QCOMPARE(obj->getOtherParams(QStringLiteral("object_name")).toString(), QStringLiteral("Bell"));
        QCOMPARE(sound->setting(QStringLiteral("idFadeIn")), QStringLiteral("500"));
        const double before = probedSeconds(file);
        const double after = probedSeconds(saved);
        // A cut of one quarter should leave 0.75 of the length. The wide bounds leave room for the
        // padding MP3 adds: two seconds may become anything between 1.2 and 1.7.
        QVERIFY2(after > before * 0.6 && after < before * 0.85, qPrintable(QStringLiteral("%1 -> %2").arg(before).arg(after)));
        if (suffix == QLatin1String("wav")) {
            QCOMPARE(editorOutput(editorTool("soxi"), {QStringLiteral("-c"), saved}).toInt(), whole.format.channelCount());
            QCOMPARE(editorOutput(editorTool("soxi"), {QStringLiteral("-r"), saved}).toInt(), whole.format.sampleRate());
        }
        QVERIFY(m_host->calls.filter(QStringLiteral("error")).isEmpty());
        m_editor->doCloseDialog();
        // Closing the dialog empties the take and the undo history along with it.
        QVERIFY(m_editor->take().pcm.isEmpty());
        QVERIFY(!m_editor->canUndo());
    }

    // A save that cannot be written tells the user and leaves the object as it was.
    void unwritableTargetLeavesTheObject()
    {
        std::unique_ptr<CKVRootObject, EditorReleaser> obj(createObject_soundObject(0, -1, false));
        QVERIFY(obj->loadFromFile(m_wav));
        openCutting(obj.get());
        m_editor->setSelection(0.1, 0.2);
        m_editor->deleteSelected();
        // A plain file stands where a folder is needed, so nothing can be created below it. Unlike
        // missing write permission, this stops root too.
        const QString blocker = m_folder->write(QStringLiteral("blocker"), "a file, not a folder");
        m_editor->setTakeFolder(blocker + QStringLiteral("/tmp/"));
        QVERIFY(!m_editor->doSaveAudio(false));
        QCOMPARE(static_cast<CKVSoundObject *>(obj.get())->filePath(), QFileInfo(m_wav).absoluteFilePath());
        // Exactly one message, so a failed save does not report itself twice.
        QCOMPARE(m_host->calls.filter(QStringLiteral("error")).size(), 1);
    }

    // Without a cut nothing is written; the fades still reach the object.
    void saveWithoutCutWritesNothing()
    {
        std::unique_ptr<CKVRootObject, EditorReleaser> obj(createObject_soundObject(0, -1, false));
        QVERIFY(obj->loadFromFile(m_wav));
        openCutting(obj.get());
        // 12 tenths of a second, stored as "1200" ms. The fade is the sole change, so the object
        // must keep its file path.
        m_editor->setAudioFadeOut(12);
        QVERIFY(m_editor->doSaveAudio(false));
        auto *sound = static_cast<CKVSoundObject *>(obj.get());
        QCOMPARE(sound->filePath(), QFileInfo(m_wav).absoluteFilePath());
        QCOMPARE(sound->setting(QStringLiteral("idFadeOut")), QStringLiteral("1200"));
        // Either state will do: the take folder may not have been created, or it may exist with
        // nothing in it.
        QVERIFY(!QFileInfo::exists(m_editor->takeFolder()) || QDir(m_editor->takeFolder()).isEmpty());
    }

    // An empty selection neither plays nor cuts.
    void emptySelectionDoesNothing()
    {
        std::unique_ptr<CKVRootObject, EditorReleaser> obj(createObject_soundObject(0, -1, false));
        QVERIFY(obj->loadFromFile(m_wav));
        openCutting(obj.get());
        // Start and end are the same, so the selection has no length.
        m_editor->setSelection(0.3, 0.3);
        QVERIFY(!m_editor->beSelected());
        QSignalSpy playing(m_editor.get(), &CKVSoundController::playAudioRecordChanged);
        m_editor->setPlayAudioRecord(true);
        // Asking to play is refused without a change signal, and the cut below changes no byte and
        // leaves nothing to undo.
        QCOMPARE(playing.count(), 0);
        const QByteArray before = m_editor->take().pcm;
        m_editor->deleteSelected();
        QCOMPARE(m_editor->take().pcm, before);
        QVERIFY(!m_editor->canUndo());
    }

private:
    // The cutting dialog on the object, its file decoded whole.
    void openCutting(CKVRootObject *obj)
    {
        m_editor->setRootObject(obj);
        QString json;
        QVERIFY(obj->GetSettingJson(json));
        m_editor->loadObjectSettings(json);
        QSignalSpy finished(m_editor.get(), &CKVSoundController::decodeFinished);
        m_editor->soundCutting();
        // Decoding goes on after soundCutting has returned. Without this wait, take() might not
        // hold the whole file when a test copies or cuts it.
        QVERIFY(finished.wait(20000));
    }

    // Members are destroyed in reverse order, so even without cleanup the editor goes before its
    // host, and the folder and server go last.
    std::unique_ptr<vmctest::NullSoundServer> m_server;
    std::unique_ptr<vmctest::TempFolder> m_folder;
    // Counts up over the whole class and is not reset between tests, which keeps the take folder
    // names apart.
    int m_round = 0;
    std::unique_ptr<FakeEditorHost> m_host;
    std::unique_ptr<CKVSoundController> m_editor;
    // Set once in initTestCase. cutAndSave finds the same files by their names in m_folder, so its
    // data rows must match the names given there.
    QString m_wav;
    QString m_mp3;
};

VMC_TEST_CLASS(TestSoundEditor)
#include "tst_media_soundeditor.moc"

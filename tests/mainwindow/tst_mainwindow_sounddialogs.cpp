// The sound pages in the window: the recording dialog the sound controller
// opens through the window says so when there is no recorder; the top bar's
// Sound lists the current folder's sounds behind the three fixed buttons, a
// listed sound is inserted from its tile and the right panel then shows its
// settings, which its controls write; its Cut opens the cutting dialog.

#include "TestMain.h"
#include "MainWindowFixture.h"

#include "app/KVAppInstance.h"
#include "app/KVCallback.h"
#include "mainwindow/KVMainWindow.h"
#include "media/KVSoundController.h"
#include "ui/ObjectListModel.h"

#include <framework/IKvPage.h>
#include <framework/KVRootObject.h>
#include <framework/ObjectTypes.h>

#include <QAudioRecorder>
#include <QDir>
#include <QQmlContext>
#include <QQuickItem>
#include <QQuickWidget>
#include <QtTest>

namespace {

// One second of 8 kHz mono silence.
QByteArray silentWav()
{
    // At two bytes a sample this makes 16000 bytes of sound data.
    const int samples = 8000;
    QByteArray wav("RIFF", 4);
    // WAV numbers are little-endian, so the lowest byte goes first: 16036 (0x3EA4) is written as
    // A4 3E 00 00.
    auto u32 = [&wav](quint32 v) { for (int i = 0; i < 4; ++i) wav.append(char((v >> (8 * i)) & 0xff)); };
    auto u16 = [&wav](quint16 v) { wav.append(char(v & 0xff)); wav.append(char(v >> 8)); };
    // The RIFF size counts what follows this field: 4 bytes for "WAVE", 24 for the format chunk
    // and 8 for the data chunk's header make 36, plus 16000 of samples. The whole file is 16044
    // bytes.
    u32(36 + 2 * samples);
    wav.append("WAVEfmt ", 8);
    // Length of the format chunk's body, which follows in fixed order: PCM, one channel, 8000
    // samples a second, 16000 bytes a second, 2 bytes a frame, 16 bits a sample.
    u32(16);
    u16(1);
    u16(1);
    u32(8000);
    u32(16000);
    u16(2);
    u16(16);
    wav.append("data", 4);
    u32(2 * samples);
    return wav + QByteArray(2 * samples, '\0');
}

// Raises the button's clicked signal directly, so no mouse position is involved. Returns false for
// a null button or an item without that signal, which lets callers pass a lookup straight in and
// check both at once.
bool press(QQuickItem *button)
{
    return button && QMetaObject::invokeMethod(button, "clicked");
}

} // namespace

// Both tests share one window, the sound controller and a temporary folder. cleanup() resets the
// controller and the dialogs between them, and documents stay open until cleanupTestCase().
class TestMainWindowSoundDialogs : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        mwtest::startInstance();
        // The program's object factory makes the sound objects.
        mwtest::startProgram()->setObjectCallback(&m_callback);
        m_window = new CKVMainWindow;
        m_window->resize(1600, 1000);
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window));
        m_sound = CKVAppInstance::GetInstance()->getSoundController();
        QVERIFY(m_sound);
        QVERIFY(m_folder.isValid());
    }

    void cleanupTestCase()
    {
        // Index 0 is closed each time because the list shrinks. The modified flag is cleared first
        // so that a document has no unsaved changes when it closes.
        while (m_window->documentCount() > 0) {
            m_window->documentAt(0)->setModified(false);
            m_window->closeDocument(0);
        }
        mwtest::stopWindow(m_window);
        mwtest::stopProgram();
    }

    void cleanup()
    {
        // Runs after a failed test too, so the empty lister of the recorder test cannot reach the
        // next one.
        m_sound->setAudioInputLister(nullptr);
        m_window->closeDialog(QString());
        QCoreApplication::processEvents();
    }

    void recorderWithoutAnInputSaysSo()
    {
        // An empty list of inputs gives the same result on a machine with a microphone as on one
        // without.
        m_sound->setAudioInputLister([](QAudioRecorder *) { return QStringList(); });
        m_sound->doAudioRecord();
        QQuickWidget *view = m_window->dialogView(QStringLiteral("KvAudioRecorder.qml"));
        QVERIFY(view);
        // Ready means that the page's QML loaded without errors; the item lookups below depend on
        // it.
        QCOMPARE(view->status(), QQuickWidget::Ready);
        QQuickItem *text = mwtest::namedItem(view, QStringLiteral("accessText"));
        QVERIFY(text);
        QCOMPARE(text->property("text").toString(), QStringLiteral("No audio recorder"));
        QVERIFY(!mwtest::namedItem(view, QStringLiteral("recordPanel"))->isVisible());
        QVERIFY(!mwtest::namedItem(view, QStringLiteral("permitButton"))->isVisible());
        QQuickItem *confirm = mwtest::namedItem(view, QStringLiteral("confirmButton"));
        QVERIFY(confirm && confirm->isVisible());
        QVERIFY(press(confirm));
        // Waits, because the dialog may go only after the click has been handled.
        QTRY_VERIFY(!m_window->dialogView(QStringLiteral("KvAudioRecorder.qml")));
    }

    void listedSoundIsInsertedAndShowsItsSettings()
    {
        m_window->setDocInfo({{QStringLiteral("docName"), QStringLiteral("Sheet")},
                              {QStringLiteral("docWidth"), 800},
                              {QStringLiteral("docHeight"), 600},
                              {QStringLiteral("docRatio"), 300}});
        m_window->doNewDocument(QString(), 0, 0, 800, 600);
        IKvPage *page = m_window->getCurrentPage();
        QVERIFY(page);
        const QString folder = m_folder.path();
        m_folder.write(QStringLiteral("bell.wav"), silentWav());
        // A file that is no sound, to show that the list filters the folder: with it listed the
        // model would have five rows, not four.
        m_folder.write(QStringLiteral("notes.txt"), "not a sound");
        m_window->setCurDirectory(folder);

        // Asks for the sound list by hand, after the files are written and the folder is set.
        emit m_window->updateMaterialList(QStringLiteral("audio"));
        auto *model = qobject_cast<CObjectListModel *>(
            m_window->mainView()->rootContext()->contextProperty(QStringLiteral("audioListModel")).value<QObject *>());
        QVERIFY(model);
        // The three fixed buttons, then the folder's one sound.
        QTRY_COMPARE_WITH_TIMEOUT(model->rowCount(), 4, 10000);
        QQuickItem *root = m_window->mainView()->rootObject();
        QQuickItem *list = nullptr;
        QTRY_VERIFY((list = root->findChild<QQuickItem *>(QStringLiteral("addAudioPanel"))) && list->isVisible());
        QQuickItem *tile = nullptr;
        // Tiles are named by their row in the model. The fixed buttons take rows 0 to 2, so the
        // first sound is file_3.
        QTRY_VERIFY((tile = mwtest::findItem(list, QStringLiteral("file_3"))));
        QVERIFY(mwtest::findItem(list, QStringLiteral("leading_0")));

        // Counted just before the click, so the test holds whatever the new page already contains.
        // The inserted sound is expected at the end of the list.
        const int before = page->getAllObjects().size();
        QVERIFY(press(mwtest::findItem(tile, QStringLiteral("insert"))));
        QTRY_COMPARE(page->getAllObjects().size(), before + 1);
        CKVRootObject *sound = page->getAllObjects().last();
        QCOMPARE(sound->GetType(), int(OT_SOUND));

        // The new sound is selected: the panel shows it.
        QQuickItem *panel = nullptr;
        QTRY_VERIFY((panel = root->findChild<QQuickItem *>(QStringLiteral("soundObjectProcessPanel")))
                    && panel->isVisible());
        QQuickItem *title = mwtest::findItem(panel, QStringLiteral("soundTitle"));
        QVERIFY(title);
        QTRY_COMPARE(title->property("text").toString(), QStringLiteral("bell"));

        // Its switches write the object's settings.
        QQuickItem *repeat = mwtest::findItem(panel, QStringLiteral("repeat"));
        QVERIFY(repeat && !repeat->property("checked").toBool());
        // In Qt Quick Controls a change of state from code does not emit toggled, so the signal is
        // raised separately to run the handler that writes the setting.
        QVERIFY(QMetaObject::invokeMethod(repeat, "toggle") && QMetaObject::invokeMethod(repeat, "toggled"));
        QString json;
        QVERIFY(sound->GetSettingJson(json));
        // The value is stored as the text "true", not as a JSON boolean.
        QVERIFY2(json.contains(QLatin1String("{\"id\":\"idRepeat\",\"value\":\"true\"}")), qPrintable(json));

        // The range field follows the object's reports, also after the user set it.
        QQuickItem *range = mwtest::findItem(panel, QStringLiteral("playRange"));
        QVERIFY(range);
        m_sound->objectSettingChanged(QStringLiteral("idPlayRange"), QStringLiteral("3"));
        QTRY_COMPARE(range->property("realValue").toDouble(), 3.0);
        range->setProperty("value", 2);
        QCOMPARE(range->property("realValue").toDouble(), 2.0);
        // Reports the same 3 as before. The field, now at 2, must go back to it even though the
        // reported value has not changed since the last report.
        m_sound->objectSettingChanged(QStringLiteral("idPlayRange"), QStringLiteral("3"));
        QTRY_COMPARE(range->property("realValue").toDouble(), 3.0);

        // Cut opens the cutting dialog over the window; Cancel closes it.
        QVERIFY(press(mwtest::findItem(panel, QStringLiteral("cutButton"))));
        QQuickWidget *cutting = nullptr;
        // The lookup is repeated until the dialog's view exists; the checks below use the pointer
        // it leaves.
        QTRY_VERIFY((cutting = m_window->dialogView(QStringLiteral("KvAudioCutting.qml"))));
        QCOMPARE(cutting->status(), QQuickWidget::Ready);
        QVERIFY(mwtest::namedItem(cutting, QStringLiteral("waveChart")));
        QVERIFY(press(mwtest::namedItem(cutting, QStringLiteral("dialogCancelButton"))));
        QTRY_VERIFY(!m_window->dialogView(QStringLiteral("KvAudioCutting.qml")));
    }

private:
    CKvCallback m_callback;
    CKVMainWindow *m_window = nullptr;
    CKVSoundController *m_sound = nullptr;
    vmctest::TempFolder m_folder;
};

VMC_TEST_CLASS(TestMainWindowSoundDialogs)
#include "tst_mainwindow_sounddialogs.moc"

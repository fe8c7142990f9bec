// The adjustment and effect dialogs drive the selected picture: moving a value
// previews on it, Enter applies the value and Escape cancels, and the dialog
// answers the caller either way.

#include "TestMain.h"
#include "MainWindowFixture.h"

#include "imaging/ImageEffectWorker.h"
#include "imaging/ImageWorker.h"
#include "mainwindow/KVMainWindow.h"

#include <framework/BaseObject.h>
#include <framework/IDocument.h>
#include <framework/IFramework.h>
#include <framework/IKvPage.h>
#include <framework/ObjectTypes.h>

#include <QQuickItem>
#include <QQuickWidget>
#include <QtTest>

namespace {

// A picture that keeps each effect command it is given.
class CommandKeepingPicture : public CBaseObject
{
public:
    // The type is set to OT_IMAGE so that code asking the object for its type takes it for a
    // picture.
    CommandKeepingPicture() { setObjectType(OT_IMAGE); }

    // Every id is answered with true, but only commands under id 202 are kept. Other properties
    // set on the picture therefore never disturb the counts the tests compare.
    bool SetSpecialProperty(int id, QDataStream &stream, bool flag) override
    {
        Q_UNUSED(flag)
        if (id != 202)
            return true;
        // The bytes are kept raw, from the stream's current position to its end; read() decodes
        // them later on the test's side.
        const QByteArray bytes = stream.device()->readAll();
        // A preview may arrive from the worker thread while the test polls commands(), so each
        // access to the list takes the lock.
        QMutexLocker lock(&m_mutex);
        m_commands.append(bytes);
        return true;
    }

    // Hands out a copy made under the lock, so a caller can go through it while further commands
    // come in.
    QList<QByteArray> commands() const
    {
        QMutexLocker lock(&m_mutex);
        return m_commands;
    }
    void clear()
    {
        QMutexLocker lock(&m_mutex);
        m_commands.clear();
    }

private:
    // Mutable because commands() is const and still has to lock.
    mutable QMutex m_mutex;
    QList<QByteArray> m_commands;
};

struct Command
{
    qint32 code = -1;
    QString id;
    QString action;
    QByteArray paramsHex;
};

// Takes a command apart in the order it was written: a 32-bit code, two strings, then parameters
// whose layout depends on the effect. QDataStream is big-endian by default, so a parameter of 100
// reads as 00000064 in the hex.
Command read(const QByteArray &bytes)
{
    Command c;
    QDataStream stream(bytes);
    stream >> c.code >> c.id >> c.action;
    // After the three fields the device stands at the first parameter byte, so everything from
    // there on is parameters.
    c.paramsHex = bytes.mid(int(stream.device()->pos())).toHex();
    return c;
}

using mwtest::findItem;

} // namespace

// One window, page and picture serve all the tests. Each test starts with the picture selected and
// no commands kept, opens a dialog, works it by keyboard and then checks both the dialog's answer
// and the commands that reached the picture.
class TestMainWindowEffectDialogs : public QObject
{
    Q_OBJECT

    QQuickWidget *open(const QString &name, const QString &pageData = QString())
    {
        // 1200 by 800 is also the size initTestCase gives the window.
        m_window->showDialog(name, pageData, false, 0, 0, 1200, 800);
        QQuickWidget *view = m_window->dialogView(name);
        // A missing dialog and one whose QML did not load both come back as null, so the caller's
        // single QVERIFY(view) covers the two cases.
        return view && view->status() == QQuickWidget::Ready ? view : nullptr;
    }

    // Moves the named value row to its maximum as the keyboard would.
    bool moveToEnd(QQuickWidget *view, const QString &row)
    {
        // The row hands out its slider through a property. An unknown row or one without a slider
        // ends in false, not in a null pointer being used.
        QQuickItem *item = findItem(view->rootObject(), row);
        auto *slider = item ? item->property("slider").value<QQuickItem *>() : nullptr;
        if (!slider)
            return false;
        return press(view, slider, Qt::Key_End);
    }

    // A key to an item once its view has the keyboard.
    bool press(QQuickWidget *view, QQuickItem *item, Qt::Key key)
    {
        // The widget takes the focus before the item, since an item has active focus only while
        // its Quick window has it too.
        view->setFocus(Qt::OtherFocusReason);
        item->forceActiveFocus(Qt::TabFocusReason);
        // Focus can settle only after some events have run, hence the wait of up to five seconds.
        // Without focus no key is sent and the caller's check fails here, not later on a missing
        // command.
        if (!QTest::qWaitFor([&] { return item->hasActiveFocus() && view->quickWindow()->activeFocusItem(); }, 5000))
            return false;
        mwtest::pressKey(view, key);
        return true;
    }

    // Blocks until the image worker behind the effects is done, so that no command is still on its
    // way when the test reads the list or sends the next key.
    void waitForWorker() { m_window->imageEffectWorker()->imageWorker()->waitFinished(); }

private slots:
    void initTestCase()
    {
        mwtest::startInstance();
        m_framework = mwtest::startProgram();
        m_window = new CKVMainWindow;
        IDocument *document = m_framework->newDocument(0, QString());
        m_framework->setCurrentDocument(document);
        m_page = document->getPage(0);
        m_page->setRect(QRectF(0, 0, 400, 300));
        m_window->createGraphicsView(document);
        m_window->resize(1200, 800);
        m_window->show();
        QApplication::setActiveWindow(m_window);
        // Items get active focus only in an active window; without this wait press() could time
        // out in the tests that follow.
        QVERIFY(QTest::qWaitForWindowActive(m_window));
        m_picture = new CommandKeepingPicture;
        m_page->addObject(m_picture, QPointF(10, 10), false, false);
    }

    void cleanupTestCase()
    {
        // The window goes before the program it was created under, the reverse of initTestCase.
        delete m_window;
        mwtest::stopProgram();
    }

    void init()
    {
        // Selecting comes before clearing, so the list is empty when the test starts even if the
        // selection itself sent something.
        m_page->selectObject(m_picture);
        m_picture->clear();
    }

    // Runs after a failed test too, where a check may have returned with the dialog still open.
    void cleanup() { m_window->closeDialog(QString()); }

    void previewThenFinish_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("row");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("effectId");
        QTest::addColumn<QByteArray>("paramsHex");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("result");
        // Hex 13 is 19, the value the degree row has at its maximum.
        const QByteArray spread("00000013");
        // Brightness is a 32-bit number, hex 96 being 150; contrast follows as an eight-byte
        // double, here 0.0.
        const QByteArray brightness("00000096" "0000000000000000");
        // Nine 32-bit numbers, three for each tone, and one closing byte. The row moved here is
        // the first value of the tone shown on opening: hex 64, which is 100.
        const QByteArray balance("00000064" "00000000" "00000000" "00000000" "00000000" "00000000" "00000000"
                                 "00000000" "00000000" "01");
        // Seven ranges; the first, all colours, turned by 180 degrees.
        const QByteArray hue("00000007" "00000000" "00000000" "00000168" "00000168" "000000b4" "00000000" "00000000");
        struct Page
        {
            const char *tag;
            const char *name;
            const char *row;
            int code;
            const char *id;
            QByteArray hex;
        };
        const QList<Page> pages = {
            {"frosted glass", "KvObjectFrostedGlass.qml", "degree", 12, "spread", spread},
            {"brightness", "KvObjectPhotoBrightness.qml", "brightness", 20, "brightness_contrast", brightness},
            {"colour balance", "KvObjectPhotoColorBalance.qml", "cyanRed", 105, "color_balance", balance},
            {"hue and saturation", "KvObjectPhotoHueSaturation.qml", "hue", 104, "hsl_adjust", hue},
        };
        for (const Page &p : pages) {
            // Four pages with two ways to finish give eight rows, tagged for instance "brightness,
            // Escape".
            for (const bool confirm : {true, false}) {
                QTest::addRow("%s, %s", p.tag, confirm ? "Enter" : "Escape")
                    << QString::fromLatin1(p.name) << QString::fromLatin1(p.row) << p.code << QString::fromLatin1(p.id)
                    << p.hex << int(confirm ? Qt::Key_Return : Qt::Key_Escape)
                    << QString::fromLatin1(confirm ? "confirm" : "cancel");
            }
        }
    }

    void previewThenFinish()
    {
        QFETCH(QString, page);
        QFETCH(QString, row);
        QFETCH(int, code);
        QFETCH(QString, effectId);
        QFETCH(QByteArray, paramsHex);
        QFETCH(int, key);
        QFETCH(QString, result);
        // Set up before the dialog opens, so that messages from loading its QML count as well.
        mwtest::QmlMessageCatcher catcher;
        QQuickWidget *view = open(page);
        QVERIFY(view);
        QVERIFY(moveToEnd(view, row));
        // The preview comes once the value rests (on the worker for lazy effects).
        QTRY_COMPARE_WITH_TIMEOUT(m_picture->commands().size(), 1, 10000);
        // The preview must be over before the closing key goes out, or the count of two commands
        // below would not be certain.
        waitForWorker();
        Command preview = read(m_picture->commands().first());
        QCOMPARE(int(preview.code), code);
        QCOMPARE(preview.id, effectId);
        QCOMPARE(preview.action, QStringLiteral("preview"));
        // Only the beginning is compared, because the hue row spells out just the first of its
        // seven ranges.
        QVERIFY2(preview.paramsHex.startsWith(paramsHex), preview.paramsHex.constData());

        // The key has to be queued beforehand: waitDialogResult returns only after the dialog has
        // answered, so nothing placed after it could close the dialog. The timer fires while it
        // waits.
        QTimer::singleShot(0, m_window, [view, key] { mwtest::pressKey(view, Qt::Key(key)); });
        QCOMPARE(m_window->waitDialogResult(page), result);
        QVERIFY(!m_window->dialogView(page));
        const QList<QByteArray> commands = m_picture->commands();
        // Exactly one preview and one closing command. The closing one carries the same parameters
        // even on Escape; only its action tells confirm from cancel.
        QCOMPARE(commands.size(), 2);
        const Command last = read(commands.last());
        QCOMPARE(last.action, result);
        QVERIFY2(last.paramsHex.startsWith(paramsHex), last.paramsHex.constData());
        QVERIFY2(catcher.messages().isEmpty(), qPrintable(catcher.messages().join(QLatin1Char('\n'))));
    }

    // Unticking "Preview" shows the picture as it was: a preview of nothing.
    void colourBalanceWithoutPreviewShowsTheOriginal()
    {
        const QString page = QStringLiteral("KvObjectPhotoColorBalance.qml");
        QQuickWidget *view = open(page);
        QVERIFY(view);
        QVERIFY(moveToEnd(view, QStringLiteral("yellowBlue")));
        QTRY_COMPARE_WITH_TIMEOUT(m_picture->commands().size(), 1, 10000);
        QQuickItem *box = findItem(view->rootObject(), QStringLiteral("previewBox"));
        QVERIFY(box);
        QVERIFY(press(view, box, Qt::Key_Space));
        QTRY_COMPARE_WITH_TIMEOUT(m_picture->commands().size(), 2, 10000);
        const Command off = read(m_picture->commands().last());
        QCOMPARE(off.action, QStringLiteral("preview"));
        // 36 zero bytes are the nine numbers, written as 72 hex digits, and the closing byte is 00
        // as well.
        QCOMPARE(off.paramsHex, QByteArray(36 * 2, '0') + "00");
        // OK still applies what the user set.
        QTimer::singleShot(0, m_window, [view] { mwtest::pressKey(view, Qt::Key_Return); });
        QCOMPARE(m_window->waitDialogResult(page), QStringLiteral("confirm"));
        const Command applied = read(m_picture->commands().last());
        // The 100 is back in third place, yellowBlue of the first tone, although the last preview
        // held nothing but zeros.
        QCOMPARE(applied.paramsHex, QByteArray("00000000" "00000000" "00000064" "00000000" "00000000" "00000000"
                                               "00000000" "00000000" "00000000" "01"));
    }

    // Another tone keeps its own values; switching shows them without a preview.
    void colourBalanceKeepsEachTone()
    {
        const QString page = QStringLiteral("KvObjectPhotoColorBalance.qml");
        QQuickWidget *view = open(page);
        QVERIFY(view);
        QQuickItem *shadows = findItem(view->rootObject(), QStringLiteral("shadows"));
        QVERIFY(shadows);
        // The tone is chosen before the slider moves, so the value goes to the shadows and not to
        // the tone shown on opening.
        QVERIFY(press(view, shadows, Qt::Key_Space));
        QVERIFY(moveToEnd(view, QStringLiteral("magentaGreen")));
        QTRY_COMPARE_WITH_TIMEOUT(m_picture->commands().size(), 1, 10000);
        // The 100 stands fifth: three values of the first tone are skipped, then magentaGreen is
        // the second of the shadows' three.
        QCOMPARE(read(m_picture->commands().first()).paramsHex,
                 QByteArray("00000000" "00000000" "00000000" "00000000" "00000064" "00000000" "00000000" "00000000"
                            "00000000" "01"));
        QQuickItem *midtones = findItem(view->rootObject(), QStringLiteral("midtones"));
        QVERIFY(press(view, midtones, Qt::Key_Space));
        QQuickItem *row = findItem(view->rootObject(), QStringLiteral("magentaGreen"));
        // The same row now shows the midtones' untouched 0, while the shadows hold 100.
        QCOMPARE(row->property("value").toDouble(), 0.0);
        QTimer::singleShot(0, m_window, [view] { mwtest::pressKey(view, Qt::Key_Escape); });
        QCOMPARE(m_window->waitDialogResult(page), QStringLiteral("cancel"));
        // The slider's preview and the cancel make two; a preview sent by switching tones would
        // make three.
        QCOMPARE(m_picture->commands().size(), 2);
    }

    // A number typed into a row's box and Enter: the number is taken, then OK.
    void typedValueThenEnter()
    {
        const QString page = QStringLiteral("KvObjectPhotoBrightness.qml");
        QQuickWidget *view = open(page);
        QVERIFY(view);
        QQuickItem *row = findItem(view->rootObject(), QStringLiteral("contrast"));
        auto *box = row ? row->property("spinBox").value<QQuickItem *>() : nullptr;
        QVERIFY(box);
        view->setFocus(Qt::OtherFocusReason);
        box->forceActiveFocus(Qt::TabFocusReason);
        QTRY_VERIFY(view->quickWindow()->activeFocusItem());
        // The spin box's inner text item. Setting its text stands in for typing, so the number is
        // still uncommitted when Enter arrives.
        auto *input = box->property("contentItem").value<QQuickItem *>();
        // More than the range allows: the box keeps its maximum.
        input->setProperty("text", QStringLiteral("250"));
        QTimer::singleShot(0, m_window, [view] { mwtest::pressKey(view, Qt::Key_Return); });
        // A single Enter does both: the box takes its number and the dialog confirms.
        QCOMPARE(m_window->waitDialogResult(page), QStringLiteral("confirm"));
        const Command last = read(m_picture->commands().last());
        QCOMPARE(last.action, QStringLiteral("confirm"));
        // Brightness stays 0, and 4059000000000000 is the double 100.0, so the typed 250 was cut
        // to 100.
        QCOMPARE(last.paramsHex, QByteArray("00000000" "4059000000000000"));
    }

    // The yellow washes of the filter list set their strength on the parameter
    // page; Cancel drops the preview as every entry of that page does.
    void washStrengthOnTheParameterPage_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("lastId");
        QTest::addColumn<QString>("lastAction");
        QTest::newRow("Enter") << int(Qt::Key_Return) << "hsl_adjust" << "confirm";
        // The cancel arrives under another id than the confirm, which is why the id has a column
        // of its own.
        QTest::newRow("Escape") << int(Qt::Key_Escape) << "Image_Effect_blurmore" << "cancel";
    }

    void washStrengthOnTheParameterPage()
    {
        QFETCH(int, key);
        QFETCH(QString, lastId);
        QFETCH(QString, lastAction);
        const QString page = QStringLiteral("KvObjectSetting.qml");
        // The page serves several effects; the page data tells it which one to show, and setting0
        // is the row moved below.
        QQuickWidget *view = open(page, QStringLiteral("effectid=f-2-7"));
        QVERIFY(view);
        QVERIFY(moveToEnd(view, QStringLiteral("setting0")));
        QTRY_COMPARE_WITH_TIMEOUT(m_picture->commands().size(), 1, 10000);
        const Command preview = read(m_picture->commands().first());
        QCOMPARE(int(preview.code), 26);
        QCOMPARE(preview.action, QStringLiteral("preview"));
        // The yellow as colour64, mode 1, strength at its maximum.
        QCOMPARE(preview.paramsHex, QByteArray("00000000ff80f5ff" "00000001" "00000064"));
        QTimer::singleShot(0, m_window, [view, key] { mwtest::pressKey(view, Qt::Key(key)); });
        // The dialog's answer and the action of the last command are the same word, so one column
        // checks both.
        QCOMPARE(m_window->waitDialogResult(page), lastAction);
        // The answer can be back before the worker has dealt with the closing command, so the last
        // command is read only after this wait.
        waitForWorker();
        const Command last = read(m_picture->commands().last());
        QCOMPARE(last.id, lastId);
        QCOMPARE(last.action, lastAction);
    }

private:
    IFramework *m_framework = nullptr;
    CKVMainWindow *m_window = nullptr;
    IKvPage *m_page = nullptr;
    // Put on the page once in initTestCase; init() selects it again and empties its list before
    // each test.
    CommandKeepingPicture *m_picture = nullptr;
};

VMC_TEST_CLASS(TestMainWindowEffectDialogs)
#include "tst_mainwindow_effectdialogs.moc"

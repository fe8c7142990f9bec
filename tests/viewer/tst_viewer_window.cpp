// The viewer window: pictures by path, the navigation buttons, keys of the
// shortcut file, the wheel, double clicks, the slide show, drops, "Show in
// folder" and the settings after a close.

#include "TestMain.h"
#include "ViewerFixture.h"

#include "viewer/Config.h"
#include "viewer/FloatFrame.h"
#include "viewer/ImageWrapper.h"
#include "viewer/MainWindow.h"
#include "viewer/PicManager.h"

#include <QApplication>
#include <QFile>
#include <QMimeData>
#include <QSettings>
#include <QSignalSpy>
#include <QtTest>

using namespace viewertest;

namespace {

// Replaces the whole shortcut file and has Config load it. The tests pass empty bytes at their
// end, so that their keys do not stay bound in the next test.
void useShortcuts(const QByteArray &xml)
{
    QFile file(Config::instance()->shortcutPath());
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(xml);
    // Closing writes out what is still buffered; loadShortcuts could otherwise find an incomplete
    // file.
    file.close();
    Config::instance()->loadShortcuts();
}

// The change is in the file once this returns, because the QSettings object writes it out when it
// is destroyed. Config takes it up only at the next initConfigValue, which the caller has to call.
void storeSetting(const QString &key, const QVariant &value)
{
    QSettings settings(Config::instance()->settingsPath(), QSettings::IniFormat);
    settings.setValue(key, value);
}

// Drops reach a window only from a drag of the platform: the test calls the handlers.
class DropWindow : public MainWindow
{
public:
    using MainWindow::dragEnterEvent;
    using MainWindow::dropEvent;
};

} // namespace

// Each test gets a window of its own, made in init and deleted in cleanup. Config, its files and
// the file manager outlast the window, so changes to them have to be undone.
class TestViewerWindow : public QObject
{
    Q_OBJECT

private:
    vmctest::TempFolder m_folder;
    MainWindow *m_window = nullptr;

    QString picture(const QString &name, const QSize &size = QSize(40, 30))
    {
        const QString path = m_folder.file(name);
        cornerPicture(size.width(), size.height()).save(path);
        return path;
    }

private slots:
    // The align mode is set before the window is made, because settingsAfterAClose leaves another
    // value in the file. initConfigValue also loads whatever else a test stored last.
    void init()
    {
        storeSetting(QStringLiteral("Effect/AlignMode"), 4);
        Config::instance()->initConfigValue();
        m_window = new MainWindow;
        m_window->resize(800, 600);
        m_window->show();
        // The simulated keys and clicks need a window that is really on the screen.
        QVERIFY(QTest::qWaitForWindowExposed(m_window));
    }

    void cleanup()
    {
        delete m_window;
        m_window = nullptr;
        // The file manager is static, and dropsAndShowInFolder stores a function in it that refers
        // to a local list. It must not stay there once that test is over.
        MainWindow::setFileManager({});
    }

    // Three kinds of path: a file enables both buttons, "null" clears the picture and disables the
    // next button, and an empty string shows a tip that has no text.
    void picturesByPath()
    {
        QVERIFY(!m_window->previousButton()->isEnabledFrame());
        const QString a = picture(QStringLiteral("a.png"));
        m_window->showPicture(a);
        QCOMPARE(m_window->currentPicture(), a);
        QVERIFY(m_window->previousButton()->isEnabledFrame());
        QVERIFY(m_window->nextButton()->isEnabledFrame());
        m_window->showPicture(QStringLiteral("null"));
        QVERIFY(m_window->picManager()->picture().isNull());
        QVERIFY(!m_window->nextButton()->isEnabledFrame());
        m_window->showPicture(QString());
        QVERIFY(m_window->picManager()->isTipShowing());
        QVERIFY(m_window->picManager()->tipText().isEmpty());
    }

    // The file binds keys to actions written as class and method, here of both the manager and the
    // window, while all the key presses go to the window.
    void keysOfTheShortcutFile()
    {
        useShortcuts("<s><shortcut><keys>R</keys><action>PicManager::rotateRight</action></shortcut>"
                       "<shortcut><keys>Ctrl+M</keys><action>PicManager::mirrorHorizontal</action></shortcut>"
                       "<shortcut><keys>I</keys><action>MainWindow::showAttribute</action></shortcut></s>");
        // The sides differ, so a turn by 90 degrees shows in the size: 40 x 20 becomes 20 x 40.
        m_window->showPicture(picture(QStringLiteral("k.png"), QSize(40, 20)));
        QTest::keyClick(m_window, Qt::Key_R);
        QCOMPARE(m_window->picManager()->rotation(), 90);
        QCOMPARE(m_window->picManager()->picture().size(), QSize(20, 40));
        QTest::keyClick(m_window, Qt::Key_M, Qt::ControlModifier);
        QVERIFY(m_window->picManager()->isMirroredHorizontally());
        // An unbound key changes nothing.
        QTest::keyClick(m_window, Qt::Key_Q);
        QCOMPARE(m_window->picManager()->rotation(), 90);
        QTest::keyClick(m_window, Qt::Key_I);
        QVERIFY(m_window->picManager()->currentRecord()->attribute().contains(QStringLiteral("File name: k.png")));
        useShortcuts(QByteArray());
    }

    // Shift halves the step of 0.1 and Ctrl doubles it. With both held the two cancel out: 0.1 x 2
    // / 2 = 0.1.
    void wheelZoomsAroundTheMouse_data()
    {
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<double>("delta");
        QTest::newRow("plain") << int(Qt::NoModifier) << 0.1;
        QTest::newRow("shift") << int(Qt::ShiftModifier) << 0.05;
        QTest::newRow("ctrl") << int(Qt::ControlModifier) << 0.2;
        QTest::newRow("ctrl and shift") << int(Qt::ControlModifier | Qt::ShiftModifier) << 0.1;
    }

    // The step is added to the scale, not multiplied with it: a plain notch takes a scale of 1.0
    // to 1.1.
    void wheelZoomsAroundTheMouse()
    {
        QFETCH(int, modifiers);
        QFETCH(double, delta);
        m_window->showPicture(picture(QStringLiteral("w.png"), QSize(100, 80)));
        PicManager *view = m_window->picManager();
        const double before = view->scale();
        const QPoint at(view->width() / 2, view->height() / 2);
        // 120 is one notch of a usual wheel, counted in eighths of a degree. The modifiers travel
        // in the event itself, so no key has to be pressed.
        QWheelEvent wheel(at, view->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton,
                          Qt::KeyboardModifiers(modifiers), Qt::NoScrollPhase, false);
        QApplication::sendEvent(view, &wheel);
        QVERIFY(qFuzzyCompare(view->scale(), before + delta));
    }

    // A double click on a button must not reach the full screen switch behind it, as two quick
    // clicks on "next" are normal use. On the picture it does switch.
    void doubleClicks()
    {
        m_window->showPicture(picture(QStringLiteral("d.png")));
        QTest::mouseDClick(m_window->nextButton(), Qt::LeftButton);
        QVERIFY(!m_window->isFullScreen());
        QTest::mouseDClick(m_window->picManager(), Qt::LeftButton);
        // The window system may carry out the change later, so the state is polled instead of read
        // once.
        QTRY_VERIFY(m_window->isFullScreen());
        m_window->changeFullScreen();
        QTRY_VERIFY(!m_window->isFullScreen());
    }

    // The window does not step through the pictures itself: it emits browserBtnPressed with 1 for
    // next and 0 for previous, the same numbers that PicManager sends.
    void buttonsAskTheHost()
    {
        m_window->showPicture(picture(QStringLiteral("b.png")));
        QSignalSpy steps(m_window, &MainWindow::browserBtnPressed);
        QTest::mouseClick(m_window->nextButton(), Qt::LeftButton);
        QTest::mouseClick(m_window->previousButton(), Qt::LeftButton);
        QCOMPARE(steps.count(), 2);
        QCOMPARE(steps.at(0).at(0).toInt(), 1);
        QCOMPARE(steps.at(1).at(0).toInt(), 0);
        // Press here, release far away: no click.
        QTest::mousePress(m_window->nextButton(), Qt::LeftButton, {}, QPoint(5, 5));
        // The point lies away from the press at (5, 5), so the count must stay at the two steps of
        // the real clicks.
        QTest::mouseRelease(m_window->nextButton(), Qt::LeftButton, {}, QPoint(60, 40));
        QCOMPARE(steps.count(), 2);
    }

    // The show needs a picture to start, asks the host for the next one at each tick, and ends
    // when the picture is cleared.
    void slideShow()
    {
        m_window->switchSlideShow();
        QVERIFY2(!m_window->isSlideShowRunning(), "no slide show without a picture");
        // The setting is in seconds and slideShowInterval in milliseconds, so 1 becomes 1000. The
        // short interval also brings the first step well within the five seconds waited below.
        storeSetting(QStringLiteral("AutoPlay/TimerInterval"), 1);
        Config::instance()->initConfigValue();
        QCOMPARE(m_window->slideShowInterval(), 1000);
        m_window->showPicture(picture(QStringLiteral("s.png")));
        QSignalSpy steps(m_window, &MainWindow::browserBtnPressed);
        m_window->switchSlideShow();
        QVERIFY(m_window->isSlideShowRunning());
        QVERIFY(steps.wait(5000));
        QCOMPARE(steps.last().at(0).toInt(), 1);
        // The open-file key does nothing while it runs.
        useShortcuts("<s><shortcut><keys>O</keys><action>MainWindow::openFile</action></shortcut></s>");
        // If the key did open a dialog, keyClick would not return while it is open. This timer
        // closes it after two seconds, so the test cannot hang there.
        QTimer::singleShot(2000, qApp, [] {
            if (QWidget *modal = QApplication::activeModalWidget())
                modal->close();
        });
        QTest::keyClick(m_window, Qt::Key_O);
        QVERIFY(!QApplication::activeModalWidget());
        m_window->showPicture(QStringLiteral("null"));
        QVERIFY(!m_window->isSlideShowRunning());
        // Goes to the file only; the init of the next test loads it.
        storeSetting(QStringLiteral("AutoPlay/TimerInterval"), 4);
        useShortcuts(QByteArray());
    }

    // Covers the way of a drop from the drag to the file list, then hands the current picture to
    // the file manager.
    void dropsAndShowInFolder()
    {
        const QString a = picture(QStringLiteral("x.png"));
        const QString b = picture(QStringLiteral("y.png"));
        QSignalSpy dropped(m_window, &MainWindow::setDropImageName);
        QSignalSpy current(m_window, &MainWindow::setCurBrowserImageFileName);
        QMimeData data;
        // The first file does not exist. It has to be passed over, so y.png becomes the current
        // picture and x.png follows it, in the order of the drop.
        data.setUrls({QUrl::fromLocalFile(m_folder.file(QStringLiteral("gone.png"))), QUrl::fromLocalFile(b),
                      QUrl::fromLocalFile(a)});
        DropWindow window;
        QMimeData none;
        // A drag that holds nothing but a missing file must be refused, while the mixed one above
        // is accepted.
        none.setUrls({QUrl::fromLocalFile(m_folder.file(QStringLiteral("gone.png")))});
        QDragEnterEvent refused(QPoint(10, 10), Qt::CopyAction, &none, Qt::LeftButton, Qt::NoModifier);
        window.dragEnterEvent(&refused);
        QVERIFY(!refused.isAccepted());
        QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        window.dragEnterEvent(&enter);
        QVERIFY(enter.isAccepted());
        // The spies watch m_window but the drop goes to the second window, so its signals are
        // passed on to the same signals of m_window.
        connect(&window, &MainWindow::setDropImageName, m_window, &MainWindow::setDropImageName);
        connect(&window, &MainWindow::setCurBrowserImageFileName, m_window, &MainWindow::setCurBrowserImageFileName);
        QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        window.dropEvent(&drop);
        // One drop sends the signal once, with the first usable file, however many files it holds.
        QCOMPARE(dropped.count(), 1);
        QCOMPARE(dropped.at(0).at(0).toString(), b);
        QCOMPARE(current.at(0).at(0).toString(), b);
        QCOMPARE(window.picManager()->fileList(), (QStringList{b, a}));

        QStringList shown;
        // The function keeps a reference to the local list, which is why cleanup takes it out
        // again.
        MainWindow::setFileManager([&shown](const QString &path) { shown << path; });
        window.showInExplorer();
        QCOMPARE(shown, QStringList{b});
    }

    // A shown window follows each change of the settings, here from 4 to 2. A closed one keeps its
    // last value, so the 6 has no effect until it is shown again.
    void settingsAfterAClose()
    {
        storeSetting(QStringLiteral("Effect/AlignMode"), 2);
        Config::instance()->initConfigValue();
        QCOMPARE(m_window->picManager()->alignMode(), 2);
        // Closing must leave the object alive: the test goes on using it, and cleanup deletes it.
        m_window->close();
        storeSetting(QStringLiteral("Effect/AlignMode"), 6);
        Config::instance()->initConfigValue();
        QCOMPARE(m_window->picManager()->alignMode(), 2);
        // The geometry may be found in Config or in the settings file; either one is enough.
        QVERIFY(!Config::instance()->geometry().isEmpty() || !QSettings(Config::instance()->settingsPath(), QSettings::IniFormat).value("geometry").toByteArray().isEmpty());
        // Shown again, it follows the settings again.
        m_window->show();
        QCOMPARE(m_window->picManager()->alignMode(), 6);
        // One more change proves that the window follows the settings live again, and did not just
        // read them once when it was shown.
        storeSetting(QStringLiteral("Effect/AlignMode"), 7);
        Config::instance()->initConfigValue();
        QCOMPARE(m_window->picManager()->alignMode(), 7);
    }
};

VMC_TEST_CLASS(TestViewerWindow)
#include "tst_viewer_window.moc"

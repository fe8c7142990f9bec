/*
 * Exercises two web dialogs and an embedded web panel as live Qt widgets: their layout, how they
 * close and drag, and how page loads are reported. Each test builds its own widgets on the stack,
 * drives them with clicks, keys or hand-made mouse events, and reads the result from geometry,
 * visibility or signal spies. The screen size held by the CKVAppSetting singleton is the state
 * they share; it sets the pixel ratio and must be in place before a widget is built. Page tests
 * load a local file or a refused local port, so they need no outside network.
 */
#include "TestFixtures.h"
#include "TestMain.h"

#include "ui/MQWebEngineView.h"
#include "util/KVAppSetting.h"
#include "web/dialogs/KVHomeSallowenSystem.h"
#include "web/dialogs/KVWebDlg.h"
#include "web/dialogs/KVWebSallowenSystemDlg.h"

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTcpServer>
#include <QWebEngineView>
#include <QtTest>

namespace {

// A page of our own, as a local file, whose title a load script can change.
QString writePage(vmctest::TempFolder &folder)
{
    // The title starts as "first", so a later title of "changed" can only come from the load
    // script.
    return folder.write(QStringLiteral("page.html"),
                        QByteArray("<html><head><title>first</title></head><body>page</body></html>"));
}

} // namespace

class TestWebDialogs : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs this before each test function and each data row. It undoes the screen sizes
    // that layoutIsScaled and panelLayout leave in the singleton, so the other tests can count on
    // ratio 1.
    void init() { CKVAppSetting::GetInstance()->useScreenSize(QSize(1920, 1080)); }

    // Title bar, close button and view sit where the scaled design pixels put them.
    void layoutIsScaled_data()
    {
        // Positions follow from W' and H'. At ratio 1 the close button starts 36 pixels from the
        // right edge, 995 - 36 = 959, and the view is 995 - 2 = 993 wide and 595 - 48 = 547 high.
        // At ratio 0.5 the offset is 18, 997 - 18 = 979, and the half-pixel left frame truncates
        // to 0.
        QTest::addColumn<QSize>("screen");
        QTest::addColumn<QRect>("title");
        QTest::addColumn<QRect>("close");
        QTest::addColumn<QRect>("view");
        // 1000 x 600: W' = 995, H' = 595 at ratio 1.
        QTest::newRow("design screen") << QSize(1920, 1080) << QRect(0, 0, 995, 48) << QRect(959, 12, 24, 24)
                                       << QRect(1, 48, 993, 547);
        // Ratio 0.5: W' = 997 (997.5 truncated), H' = 597.
        QTest::newRow("half screen") << QSize(960, 540) << QRect(0, 0, 997, 24) << QRect(979, 6, 12, 12)
                                     << QRect(0, 24, 996, 573);
    }
    void layoutIsScaled()
    {
        QFETCH(QSize, screen);
        QFETCH(QRect, title);
        QFETCH(QRect, close);
        QFETCH(QRect, view);
        // Comes before the constructor because the geometry is read straight after it, with no
        // show or resize in between that could lay the dialog out again.
        CKVAppSetting::GetInstance()->useScreenSize(screen);
        CKVWebSallowenSystemDlg dialog(1000, 600, QString(), true);
        QVERIFY(dialog.windowFlags() & Qt::FramelessWindowHint);
        QVERIFY(dialog.testAttribute(Qt::WA_TranslucentBackground));
        QVERIFY(dialog.isModal());
        QVERIFY(!dialog.parentWidget());
        QCOMPARE(dialog.titleLabel()->geometry(), title);
        QCOMPARE(dialog.closeButton()->geometry(), close);
        QCOMPARE(dialog.webView()->geometry(), view);
    }

    // Runs at ratio 1 from init. The plain dialog loses 20 pixels each way, where the system
    // dialog loses 5: the close button is at 700 - 36 = 664 and the view is 580 - 48 = 532 high.
    void plainDialogLayout()
    {
        // Declared before the dialog so that it is destroyed after it; the other way round the
        // parent would delete a child that lives on the stack.
        QWidget parent;
        CKVWebDlg dialog(720, 600, QStringLiteral("weChatLogin"), false, &parent);
        QVERIFY(dialog.windowFlags() & Qt::FramelessWindowHint);
        QVERIFY(dialog.testAttribute(Qt::WA_AlwaysStackOnTop));
        QCOMPARE(dialog.parentWidget(), &parent);
        // W' = 700, H' = 580.
        QCOMPARE(dialog.titleLabel()->geometry(), QRect(0, 0, 700, 48));
        QCOMPARE(dialog.closeButton()->geometry(), QRect(664, 12, 24, 24));
        QCOMPARE(dialog.webView()->geometry(), QRect(3, 48, 696, 532));
        dialog.setTitle(QStringLiteral("Log in"));
        QCOMPARE(dialog.titleLabel()->text(), QStringLiteral("Log in"));
    }

    // Escape rejects the plain dialog and does nothing in the system dialog;
    // the close buttons end both with code 3, and the system dialog says it closed.
    void keysAndClosing()
    {
        CKVWebDlg plain(400, 300, QString(), false, nullptr);
        plain.show();
        QVERIFY(QTest::qWaitForWindowExposed(&plain));
        QSignalSpy rejected(&plain, &QDialog::rejected);
        QTest::keyClick(&plain, Qt::Key_Escape);
        QCOMPARE(rejected.count(), 1);
        QVERIFY(!plain.isVisible());
        plain.show();
        // Created only after the Escape part, because rejecting also emits finished. The count of
        // 1 therefore belongs to the button alone, and code 3 differs from both QDialog::Accepted
        // (1) and QDialog::Rejected (0).
        QSignalSpy finished(&plain, &QDialog::finished);
        plain.closeButton()->click();
        QCOMPARE(finished.count(), 1);
        QCOMPARE(finished.first().first().toInt(), 3);

        CKVWebSallowenSystemDlg system(400, 300, QString(), true);
        QSignalSpy closed(&system, &CKVWebSallowenSystemDlg::onCloseDlg);
        QSignalSpy systemFinished(&system, &QDialog::finished);
        system.show();
        QVERIFY(QTest::qWaitForWindowExposed(&system));
        QTest::keyClick(&system, Qt::Key_Escape);
        QVERIFY(system.isVisible());
        QCOMPARE(closed.count(), 0);
        system.closeButton()->click();
        QCOMPARE(closed.count(), 1);
        QCOMPARE(systemFinished.count(), 1);
        QCOMPARE(systemFinished.first().first().toInt(), 3);
        QVERIFY(!system.isVisible());
        system.show();
        QVERIFY(QTest::qWaitForWindowExposed(&system));
        // Closing the window directly must announce itself just as the button does, so the spy,
        // which still holds the button's signal, reaches 2.
        system.close();
        QCOMPARE(closed.count(), 2);
    }

    // A drag by the title area moves the dialog, kept inside the bounds by the
    // size given to the constructor; presses outside the title area do nothing.
    void dragging_data()
    {
        // Limits are the bounds less the dialog's size: 1920 - 400 = 1520 to the right and 1080 -
        // 300 = 780 down. A press at x 0 is refused although its y lies in the title area, so the
        // left edge is not part of it.
        QTest::addColumn<bool>("draggable");
        QTest::addColumn<QPoint>("press");
        QTest::addColumn<QPoint>("shift");
        QTest::addColumn<QPoint>("expected");
        // The dialog is 400 x 300 at (100, 100), bounds (0, 0, 1920, 1080).
        QTest::newRow("inside") << true << QPoint(50, 20) << QPoint(30, 40) << QPoint(130, 140);
        QTest::newRow("far right stops at 1520") << true << QPoint(50, 20) << QPoint(5000, 0) << QPoint(1520, 100);
        QTest::newRow("far down stops at 780") << true << QPoint(50, 20) << QPoint(0, 5000) << QPoint(100, 780);
        QTest::newRow("far left stops at 0") << true << QPoint(50, 20) << QPoint(-5000, -5000) << QPoint(0, 0);
        QTest::newRow("below the title area") << true << QPoint(50, 58) << QPoint(30, 40) << QPoint(100, 100);
        QTest::newRow("at x 0") << true << QPoint(0, 20) << QPoint(30, 40) << QPoint(100, 100);
        QTest::newRow("not draggable") << false << QPoint(50, 20) << QPoint(30, 40) << QPoint(100, 100);
    }
    void dragging()
    {
        QFETCH(bool, draggable);
        QFETCH(QPoint, press);
        QFETCH(QPoint, shift);
        QFETCH(QPoint, expected);
        CKVWebSallowenSystemDlg dialog(400, 300, QString(), draggable);
        dialog.setDragBounds(0, 0, 1920, 1080);
        dialog.setGeometry(100, 100, 400, 300);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        // The window system may place the window late, so the test waits for the position before
        // it maps the press point to the screen; a stale origin would shift every expected value.
        QTRY_COMPARE(dialog.frameGeometry().topLeft(), QPoint(100, 100));
        const QPoint global = dialog.mapToGlobal(press);
        QMouseEvent down(QEvent::MouseButtonPress, press, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&dialog, &down);
        // A move names no button of its own and carries the held one in the buttons argument. For
        // the "inside" row the global point goes from (150, 120) to (180, 160), which takes the
        // dialog to (130, 140).
        QMouseEvent move(QEvent::MouseMove, press + shift, global + shift, Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QApplication::sendEvent(&dialog, &move);
        QMouseEvent up(QEvent::MouseButtonRelease, press + shift, global + shift, Qt::LeftButton, Qt::NoButton,
                       Qt::NoModifier);
        QApplication::sendEvent(&dialog, &up);
        QTRY_COMPARE(dialog.frameGeometry().topLeft(), expected);
        // Released: a later move does nothing.
        QMouseEvent after(QEvent::MouseMove, press, global, Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        // This move points back to where the drag began, so a dialog that still followed the mouse
        // would return to (100, 100).
        QApplication::sendEvent(&dialog, &after);
        QCOMPARE(dialog.frameGeometry().topLeft(), expected);
    }

    void dragBoundsOfTheWindow()
    {
        CKVWebDlg dialog(400, 300, QString(), true, nullptr);
        // Without setDragBounds the limits are the whole screen that init has set.
        QCOMPARE(dialog.dragBounds(), QRect(0, 0, 1920, 1080));
        dialog.setDragBounds(160, 90, 1600, 900);
        QCOMPARE(dialog.dragBounds(), QRect(160, 90, 1600, 900));
        dialog.setGeometry(300, 300, 400, 300);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QTRY_COMPARE(dialog.frameGeometry().topLeft(), QPoint(300, 300));
        const QPoint press(20, 20);
        const QPoint global = dialog.mapToGlobal(press);
        QMouseEvent down(QEvent::MouseButtonPress, press, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&dialog, &down);
        // Only the global point moves while the local one stays at the press, so the result must
        // follow the screen position. The left stops at 160; the top stops at 90 + 900 - 300 =
        // 690, as the last two bounds are a width and a height.
        QMouseEvent move(QEvent::MouseMove, press, global + QPoint(-1000, 5000), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QApplication::sendEvent(&dialog, &move);
        QTRY_COMPARE(dialog.frameGeometry().topLeft(), QPoint(160, 690));
    }

    // The load script runs after each load and only then is the business id
    // reported; without a script nothing is reported.
    void loadScriptAndReport()
    {
        vmctest::TempFolder folder;
        const QString page = writePage(folder);
        CKVWebDlg silent(400, 300, QStringLiteral("quiet"), false, nullptr);
        QSignalSpy silentReport(&silent, &CKVWebDlg::webLoadFinished);
        QSignalSpy silentLoad(silent.webView(), &QWebEngineView::loadFinished);
        silent.loadUrl(QUrl::fromLocalFile(page).toString(), QString());
        QVERIFY(silentLoad.wait(60000));
        // Read once the view's own loadFinished has arrived, so the zero means that a finished
        // load went unreported, not that it is still under way.
        QCOMPARE(silentReport.count(), 0);

        CKVWebDlg dialog(400, 300, QStringLiteral("weChatLogin"), false, nullptr);
        QSignalSpy report(&dialog, &CKVWebDlg::webLoadFinished);
        dialog.loadUrl(QUrl::fromLocalFile(page).toString(), QStringLiteral("document.title = 'changed';"));
        QVERIFY(report.wait(60000));
        QCOMPARE(report.first().first().toString(), QStringLiteral("weChatLogin"));
        // The page runs in another process and its new title comes back on its own schedule, so
        // the report alone does not mean the title is already here.
        QTRY_COMPARE_WITH_TIMEOUT(dialog.webView()->title(), QStringLiteral("changed"), 30000);
    }

    // A page that cannot be reached leaves the views blank and still reports.
    void failedLoads()
    {
        // Listening picks a free port and closing gives it up again, which leaves an address that
        // refuses connections at once instead of timing out.
        QTcpServer closed;
        QVERIFY(closed.listen(QHostAddress::LocalHost));
        const QString refused = QStringLiteral("http://127.0.0.1:%1/").arg(closed.serverPort());
        closed.close();

        CKVWebSallowenSystemDlg dialog(400, 300, QString(), true);
        QSignalSpy finished(&dialog, &CKVWebSallowenSystemDlg::webLoadFinished);
        dialog.loadUrl(refused, QStringLiteral("ignored"));
        QVERIFY(finished.wait(60000));

        QWidget parent;
        parent.resize(800, 600);
        CKVHomeSallowenSystem panel(10, 20, 300, 400, false, &parent);
        QSignalSpy state(&panel, &CKVHomeSallowenSystem::webLoadState);
        QSignalSpy done(&panel, &CKVHomeSallowenSystem::webLoadFinished);
        panel.loadUrl(refused, QString());
        QVERIFY(state.wait(60000));
        QCOMPARE(state.first().first().toBool(), false);
        // Checked without a further wait: webLoadFinished must have been emitted once by the time
        // the failed state has been received.
        QCOMPARE(done.count(), 1);
    }

    void panelLayout()
    {
        // 3840 / 1920 gives ratio 2. The panel keeps the geometry it was given and only the frame
        // scales: the view is 600 - 4 = 596 wide and 800 - 2 = 798 high, with no frame at the
        // bottom.
        CKVAppSetting::GetInstance()->useScreenSize(QSize(3840, 2160));
        QWidget parent;
        parent.resize(1600, 900);
        CKVHomeSallowenSystem panel(100, 50, 600, 800, true, &parent);
        QCOMPARE(panel.parentWidget(), &parent);
        QCOMPARE(panel.geometry(), QRect(100, 50, 600, 800));
        // Ratio 2: one scaled pixel of frame at the left, top and right.
        QCOMPARE(panel.webView()->geometry(), QRect(2, 2, 596, 798));
        // The size is taken as real pixels, so ratio 2 does not turn it into 600 x 400.
        panel.resizeView(300, 200);
        QCOMPARE(panel.webView()->size(), QSize(300, 200));
    }
};

VMC_XVFB_TEST_CLASS(TestWebDialogs)
#include "tst_webdialogs.moc"

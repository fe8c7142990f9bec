/*
 * Feeds hand-made mouse, key and window state events to CWindowEventController and checks whether
 * each was taken and what the window was then asked to do, in which order. The controller talks to
 * a FakeEventHost, which answers from plain fields and writes requests into one list of strings. A
 * test sets the fields, sends its events through filter, mouseRelease or windowResized, and
 * compares the list. Host and controller are built anew for each test row, while the settings
 * store lives as long as the class's tests run.
 */
#include "TestMain.h"
#include "tst_settingfixture.h"

#include "app/WindowEventController.h"
#include "app/WindowEventHost.h"
#include "app/WindowFrameController.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QWidget>
#include <QWindow>
#include <QWindowStateChangeEvent>
#include <QtTest>

#include <memory>

namespace {

// The window as its event handling sees it: its surface and widget are
// plain objects, its frame a few values, and what it is asked to do is
// written down. Window coordinates are global ones.
class FakeEventHost : public IWindowEventHost
{
public:
    // Surface and widget are told apart by address alone, so neither needs to be shown, and child
    // matches neither of the two.
    bool isWindowSurface(const QObject *watched) const override { return watched == &surface; }
    bool isWindowWidget(const QObject *watched) const override { return watched == &widget; }
    QPoint mapToGlobal(const QPoint &local) const override { return local; }
    bool isWindowMinimized() const override { return minimised; }
    bool isMaximized() const override { return maximised; }
    int mainPageIndex() const override { return pageIndex; }
    int frameEdgeCode() const override { return edge; }
    bool isFramePressed() const override { return framePressed; }
    // Mouse steps rely on this height: a point at y 2 lies in the band, one at y 400 below it.
    int pressBandHeight() const override { return 30; }
    void updateResizeCursor(const QPoint &) override { calls << QStringLiteral("cursor"); }
    void frameWindowStateChanged(bool before, bool now) override
    {
        // arg() writes a bool as 0 or 1, so going from shown to minimised reads "state(0,1)".
        calls << QStringLiteral("state(%1,%2)").arg(before).arg(now);
    }
    void frameLeftRelease(const QPoint &) override { calls << QStringLiteral("leftRelease"); }
    void windowMousePress(QMouseEvent *) override { calls << QStringLiteral("press"); }
    void windowMouseMove(QMouseEvent *) override { calls << QStringLiteral("move"); }
    void windowMouseRelease(QMouseEvent *) override { calls << QStringLiteral("release"); }
    void normalWindow() override { calls << QStringLiteral("normal"); }
    // No view means no QML items to search, so tests cannot expect a tool button to be found.
    QQuickWidget *mainView() const override { return nullptr; }
    bool isCutterShown() override { return false; }
    bool hasVisibleDialog() override { return dialogVisible; }
    bool isMessageBoxShowing() override { return messageBox; }
    QStringList openDialogPages() const override { return openPages; }
    // Answers from the same list as openDialogPages, so the two cannot disagree within a row.
    bool isDialogOpen(const QString &qmlName) override { return openPages.contains(qmlName); }
    bool isRealTimeAIStarted() const override { return false; }
    void switchToHomePage() override { calls << QStringLiteral("home"); }
    void showMoreSelection(const QString &tool) override { calls << QStringLiteral("more(%1)").arg(tool); }
    void disconnectFromWindow(QObject *) override { calls << QStringLiteral("disconnect"); }
    QString currentPageName() const override { return pageName; }
    void setCurrentPage(const QString &name) override { calls << QStringLiteral("page(%1)").arg(name); }
    void announceDocumentCount() override { calls << QStringLiteral("documentCount"); }
    bool isMaterialListToolbarShown() const override { return toolbarShown; }
    void showMaterialListToolbar() override { calls << QStringLiteral("toolbar"); }
    void resizeRealTimeAIWindow() override { calls << QStringLiteral("realTimeAI"); }
    void announceWindowResized() override { calls << QStringLiteral("resized"); }

    QWindow surface;
    QObject widget;
    QObject child;
    bool minimised = false;
    bool maximised = false;
    // Not the edit page, which is 2 in these tests; a row that needs the edit page has to set it.
    int pageIndex = 1;
    // Away from the edges by default, so that a press is judged by hotspot and band alone.
    int edge = CWindowFrameController::kNoEdge;
    // True from the start, since the fake does not change it on a press; a row asks for the
    // opposite with "idle".
    bool framePressed = true;
    bool dialogVisible = false;
    bool messageBox = false;
    QStringList openPages;
    QString pageName;
    bool toolbarShown = false;
    // One list for all requests, so that the order between different kinds of request is checked
    // too.
    QStringList calls;
};

} // namespace

class TestWindowEventController : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // The store is created before the first question about the hotspot and stays until the
        // last test is over.
        m_store = std::make_unique<settingtest::StoreFixture>();
        m_store->store();
        // The mouse steps take their points from this rectangle. If it were empty, its centre
        // would not lie inside it and the hotspot rows would mean nothing.
        QVERIFY(!CWindowEventController::homeHotspotRect().isEmpty());
    }

    // Runs before every row, so neither a press remembered by the controller nor an old entry in
    // the list reaches the next one.
    void init()
    {
        m_host = std::make_unique<FakeEventHost>();
        m_events = std::make_unique<CWindowEventController>(m_host.get());
    }

    void cleanup()
    {
        // The controller goes first because it was given a bare pointer to the host.
        m_events.reset();
        m_host.reset();
    }

    // Each row: the window's state ("max" maximised, "edge" the mouse on an
    // edge, "idle" the frame not pressed, "dialog" a visible dialog), the
    // open pages, and steps "<event>:<where>[:child]" (press, move, release,
    // double; where: hotspot, band, body); what each step answered and what
    // the window was asked to do.
    void mouseSteps_data()
    {
        QTest::addColumn<QStringList>("state");
        QTest::addColumn<QStringList>("pages");
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QList<bool>>("taken");
        QTest::addColumn<QStringList>("calls");

        // The way home is taken on the release, and before the release is handed on to the window.
        QTest::newRow("hotspot click returns home")
            << QStringList{} << QStringList{} << QStringList{"press:hotspot", "release:hotspot"}
            << QList<bool>{true, true} << QStringList{"press", "home", "release"};
        QTest::newRow("hotspot click over a page stays")
            << QStringList{} << QStringList{"KvSomething.qml"} << QStringList{"press:hotspot", "release:hotspot"}
            << QList<bool>{true, true} << QStringList{"press", "release"};
        // The progress page is the exception: although open, it does not hold back the return
        // home.
        QTest::newRow("hotspot click over the progress page returns home")
            << QStringList{} << QStringList{"KvProgressDialog.qml"}
            << QStringList{"press:hotspot", "release:hotspot"} << QList<bool>{true, true}
            << QStringList{"press", "home", "release"};
        // A move between press and release turns the click into a drag, even though the release is
        // still inside the hotspot; "home" must be absent.
        QTest::newRow("hotspot drag moves the window")
            << QStringList{} << QStringList{} << QStringList{"press:hotspot", "move:hotspot", "release:hotspot"}
            << QList<bool>{true, true, true} << QStringList{"press", "move", "release"};
        // Both events reach the window here, yet neither is reported as taken, so they go on to
        // whatever lies below.
        QTest::newRow("maximised: the hotspot is band")
            << QStringList{"max"} << QStringList{} << QStringList{"press:hotspot", "release:hotspot"}
            << QList<bool>{false, false} << QStringList{"press", "release"};
        // The press itself is not taken, so that items in the band still get it. Once the window
        // is being moved, the move and the release are.
        QTest::newRow("band drag moves the window")
            << QStringList{} << QStringList{} << QStringList{"press:band", "move:band", "release:band"}
            << QList<bool>{false, true, true} << QStringList{"press", "move", "release"};
        // The window is told of the press, but as its frame does not report itself pressed, the
        // later release is not handed on.
        QTest::newRow("band press without a frame press arms nothing")
            << QStringList{"idle"} << QStringList{} << QStringList{"press:band", "release:band"}
            << QList<bool>{false, false} << QStringList{"press"};
        QTest::newRow("body press passes") << QStringList{} << QStringList{} << QStringList{"press:body"}
                                           << QList<bool>{false} << QStringList{};
        QTest::newRow("a child's press passes") << QStringList{} << QStringList{}
                                                << QStringList{"press:hotspot:child"} << QList<bool>{false}
                                                << QStringList{};
        // On an edge the press is taken even in the body. With the frame not pressed, a move only
        // updates the cursor.
        QTest::newRow("edge press and move") << QStringList{"edge", "idle"} << QStringList{}
                                             << QStringList{"press:body", "move:body"} << QList<bool>{true, true}
                                             << QStringList{"press", "cursor"};
        // No press step is needed, as the fake reports its frame as pressed already.
        QTest::newRow("edge drag resizes") << QStringList{"edge"} << QStringList{}
                                           << QStringList{"move:body", "release:body"} << QList<bool>{true, true}
                                           << QStringList{"move", "release"};
        QTest::newRow("band double click maximises") << QStringList{} << QStringList{} << QStringList{"double:band"}
                                                     << QList<bool>{true} << QStringList{"normal"};
        // A visible dialog blocks the double click entirely: it is neither taken nor does it
        // change the window.
        QTest::newRow("band double click under a dialog") << QStringList{"dialog"} << QStringList{}
                                                          << QStringList{"double:band"} << QList<bool>{false}
                                                          << QStringList{};
        QTest::newRow("body double click") << QStringList{} << QStringList{} << QStringList{"double:body"}
                                           << QList<bool>{false} << QStringList{};
    }

    void mouseSteps()
    {
        QFETCH(QStringList, state);
        QFETCH(QStringList, pages);
        QFETCH(QStringList, steps);
        QFETCH(QList<bool>, taken);
        QFETCH(QStringList, calls);

        m_host->maximised = state.contains(QStringLiteral("max"));
        m_host->framePressed = !state.contains(QStringLiteral("idle"));
        m_host->dialogVisible = state.contains(QStringLiteral("dialog"));
        // Any code other than kNoEdge would do; the steps only depend on the mouse being on some
        // edge.
        if (state.contains(QStringLiteral("edge")))
            m_host->edge = 0;
        m_host->openPages = pages;

        const QRect hotspot = CWindowEventController::homeHotspotRect();
        QList<bool> answers;
        for (const QString &step : steps) {
            // "press:hotspot:child" gives three parts and "press:band" two.
            const QStringList parts = step.split(QLatin1Char(':'));
            // The point for "body", far below the band of 30.
            QPoint global(400, 400);
            if (parts.at(1) == QLatin1String("hotspot"))
                global = hotspot.center();
            else if (parts.at(1) == QLatin1String("band"))
                global = QPoint(hotspot.right() + 50, 2);
            // value(2) is empty when the third part is left out, where at(2) would assert.
            QObject *target = parts.value(2) == QLatin1String("child") ? &m_host->child : &m_host->surface;
            QEvent::Type type = QEvent::MouseButtonPress;
            if (parts.at(0) == QLatin1String("move"))
                type = QEvent::MouseMove;
            else if (parts.at(0) == QLatin1String("release"))
                type = QEvent::MouseButtonRelease;
            else if (parts.at(0) == QLatin1String("double"))
                type = QEvent::MouseButtonDblClick;
            // As Qt reports it: a move has no causing button, and after a release the button is no
            // longer among those held.
            const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
            const Qt::MouseButtons buttons = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
            // The same point serves as local and global position, in line with the fake's
            // mapToGlobal.
            QMouseEvent event(type, QPointF(global), QPointF(global), button, buttons, Qt::NoModifier);
            answers.append(m_events->filter(target, &event));
        }
        // Also fails when a single step was answered differently, since there is one answer per
        // step.
        QCOMPARE(answers, taken);
        QCOMPARE(m_host->calls, calls);
    }

    // Escape closes the colour picker (without modifiers) or stays with a
    // message box of the edit page; other keys pass.
    void escape_data()
    {
        QTest::addColumn<bool>("picker");
        QTest::addColumn<int>("page");
        QTest::addColumn<bool>("messageBox");
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("taken");
        QTest::newRow("closes the picker") << true << 1 << false << int(Qt::Key_Escape) << true;
        QTest::newRow("message box on the edit page") << false << 2 << true << int(Qt::Key_Escape) << true;
        // The same box and key as in the row above; only the page differs, and the key passes.
        QTest::newRow("message box elsewhere") << false << 1 << true << int(Qt::Key_Escape) << false;
        QTest::newRow("nothing to close") << false << 2 << false << int(Qt::Key_Escape) << false;
        // Picker and message box are both there, so only the key can be the reason for passing.
        QTest::newRow("another key") << true << 2 << true << int(Qt::Key_A) << false;
    }

    void escape()
    {
        QFETCH(bool, picker);
        QFETCH(int, page);
        QFETCH(bool, messageBox);
        QFETCH(int, key);
        QFETCH(bool, taken);

        // A QPointer, because it turns null by itself when the controller destroys the widget.
        QPointer<QWidget> widget = picker ? new QWidget : nullptr;
        m_events->setColorPicker(widget);
        m_host->pageIndex = page;
        m_host->messageBox = messageBox;
        QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
        // Keys are sent to the widget, not to the surface that gets the mouse events.
        QCOMPARE(m_events->filter(&m_host->widget, &event), taken);
        const bool closed = picker && key == Qt::Key_Escape;
        // No event loop runs in between, so the picker has to be gone when filter returns; a
        // deletion left for later would fail here.
        QCOMPARE(widget.isNull(), !picker || closed);
        QCOMPARE(m_events->colorPicker() == nullptr, !picker || closed);
        // The window is disconnected from the picker exactly when the picker is closed.
        QCOMPARE(m_host->calls.contains(QStringLiteral("disconnect")), closed);
        // Frees the picker in rows that leave it open; after a closing the pointer is null and
        // this does nothing.
        delete widget;
    }

    void minimisingReachesTheFrame()
    {
        m_host->minimised = true;
        // The event carries the old state, which is not minimised; the new one is asked from the
        // host.
        QWindowStateChangeEvent change(Qt::WindowNoState);
        // The surface must not report the change as well, or the frame would hear of it twice. The
        // answer stays false both times, so the event goes on to its normal handling.
        QVERIFY(!m_events->filter(&m_host->surface, &change));
        QVERIFY(m_host->calls.isEmpty());
        QVERIFY(!m_events->filter(&m_host->widget, &change));
        QCOMPARE(m_host->calls, QStringList{"state(0,1)"});
    }

    void windowReleases()
    {
        QMouseEvent left(QEvent::MouseButtonRelease, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton, Qt::NoButton,
                         Qt::NoModifier);
        m_events->mouseRelease(&left);
        // Without a main view no tool button lies under a right click.
        QMouseEvent right(QEvent::MouseButtonRelease, QPointF(5, 5), QPointF(5, 5), Qt::RightButton,
                          Qt::NoButton, Qt::NoModifier);
        m_events->mouseRelease(&right);
        // One entry after two releases: the right one asked nothing of the window.
        QCOMPARE(m_host->calls, QStringList{"leftRelease"});
    }

    void resizeRelaysOut()
    {
        m_host->pageName = QStringLiteral("edit");
        // Read again when the delayed step runs, so it has to stay true while the test waits.
        m_host->toolbarShown = true;
        m_events->windowResized();
        // Compared before the event loop runs, so the tool bar cannot be in the list yet.
        QCOMPARE(m_host->calls, (QStringList{"page(edit)", "documentCount", "realTimeAI", "resized"}));
        // The tool bar follows a moment later while it is still shown.
        QTRY_COMPARE(m_host->calls.last(), QStringLiteral("toolbar"));

        m_host->calls.clear();
        // Without a page name there is no page to set again, and the other requests stay in their
        // order.
        m_host->pageName.clear();
        m_host->pageIndex = 2;
        m_events->windowResized();
        QCOMPARE(m_host->calls, (QStringList{"documentCount", "realTimeAI", "resized"}));
    }

private:
    // Declared first and so destroyed last, after the host and the controller.
    std::unique_ptr<settingtest::StoreFixture> m_store;
    std::unique_ptr<FakeEventHost> m_host;
    std::unique_ptr<CWindowEventController> m_events;
};

VMC_TEST_CLASS(TestWindowEventController)
#include "tst_windowevents.moc"

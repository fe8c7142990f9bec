// The page show: stepping by keys, clicks and the flip timer, the end screen,
// the range rules, a click on a sound object, and the recorded page timeline.

#include "PresentationFixture.h"
#include "TestMain.h"

#include "media/KVPresentationGraphicsView.h"
#include "media/KVPresentationWindow.h"
#include "media/PresentationController.h"
#include "util/WindowRecordsController.h"
#include "util/WindowRecordsHost.h"

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

#include <memory>

using showtest::ShowFixture;

namespace {

// Sends the release alone, with no press before it, so the steps in these tests rely on the view
// acting when a key is let go. The press half is checked in windowPlaysPagesUntilTheEnd.
void key(QWidget *view, Qt::Key k)
{
    QTest::keyRelease(view, k);
}

// Goes to the viewport, because a graphics view gets its mouse events there. The position is in
// viewport pixels, and the default lies near the top left corner.
void click(CKVPresentationGraphicsView *view, Qt::MouseButton button, const QPoint &at = QPoint(5, 5))
{
    QTest::mousePress(view->viewport(), button, {}, at);
    QTest::mouseRelease(view->viewport(), button, {}, at);
}

// Shown and not just built, since Qt reports a child widget as visible only while its parents are
// shown.
std::unique_ptr<CKVPresentationGraphicsView> shownView()
{
    auto view = std::make_unique<CKVPresentationGraphicsView>();
    view->resize(640, 360);
    view->show();
    return view;
}

// Bare host for controllerRanges, which only reads and stores the play range: there is no parent
// for a record writer, and a resized work area is ignored.
class NoRecordsHost : public IWindowRecordsHost
{
public:
    QObject *recordWriterParent() override { return nullptr; }
    void markWorkAreaResized() override {}
};

} // namespace

class TestPageShow : public QObject
{
    Q_OBJECT

private slots:
    // Walks pages 0, 1 and 2, then the end screen, and back again. The show counts as finished
    // only on the step after the end screen.
    void manualShowOfThreePages()
    {
        ShowFixture f;
        auto view = shownView();
        QSignalSpy finished(view.get(), &CKVPresentationGraphicsView::presentationFinish);
        view->startShow(0, 2, false);
        QCOMPARE(view->pageIndex(), 0);
        QCOMPARE(view->scene(), f.doc->getPage(0)->getScene());
        key(view.get(), Qt::Key_Right);
        QCOMPARE(view->scene(), f.doc->getPage(1)->getScene());
        key(view.get(), Qt::Key_Down);
        QCOMPARE(view->scene(), f.doc->getPage(2)->getScene());
        key(view.get(), Qt::Key_Right);
        QVERIFY(view->isOnEndScreen());
        // The end screen has no scene of its own, so a null scene together with the label tells it
        // apart from a page.
        QVERIFY(!view->scene());
        QVERIFY(view->finishLabel()->isVisible());
        QCOMPARE(view->finishLabel()->text(), QString("Click to quit"));
        key(view.get(), Qt::Key_Left); // back from the end screen to the last page
        QCOMPARE(view->scene(), f.doc->getPage(2)->getScene());
        QVERIFY(!view->finishLabel()->isVisible());
        // The right button steps back, from page 2 to page 1. The two left clicks below then go to
        // page 2 and on to the end screen.
        click(view.get(), Qt::RightButton);
        QCOMPARE(view->pageIndex(), 1);
        click(view.get(), Qt::LeftButton);
        click(view.get(), Qt::LeftButton);
        QVERIFY(view->isOnEndScreen());
        // Reaching the end screen has not yet emitted presentationFinish. One more click does, and
        // it also resets the page index to -1 and lets go of the document.
        QCOMPARE(finished.count(), 0);
        click(view.get(), Qt::LeftButton);
        QCOMPARE(finished.count(), 1);
        QCOMPARE(view->pageIndex(), -1);
        QVERIFY(!view->document());
    }

    // With play range 0 the passed pages are ignored: 1 to 1 still plays 0 to 2. With play range 1
    // they are used as given. Pages count from 0.
    void rangeRules_data()
    {
        QTest::addColumn<int>("playRange");
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("last");
        QTest::addColumn<int>("shownFirst");
        QTest::addColumn<int>("shownLast");
        QTest::newRow("all pages whatever is passed") << 0 << 1 << 1 << 0 << 2;
        QTest::newRow("the range") << 1 << 1 << 2 << 1 << 2;
        QTest::newRow("one page") << 1 << 2 << 2 << 2 << 2;
    }
    void rangeRules()
    {
        QFETCH(int, playRange);
        QFETCH(int, first);
        QFETCH(int, last);
        QFETCH(int, shownFirst);
        QFETCH(int, shownLast);
        ShowFixture f;
        // Has to be set before startShow, because the first and last page are compared right after
        // the start.
        CKVAppSetting::GetInstance()->setPlayRange(playRange);
        auto view = shownView();
        view->startShow(first, last, false);
        QCOMPARE(view->pageIndex(), shownFirst);
        QCOMPARE(view->lastPage(), shownLast);
        // Going back leaves the range, down to the document's first page.
        for (int i = shownFirst; i > 0; --i)
            key(view.get(), Qt::Key_Left);
        // In the row "one page" the show starts on 2 and two Left keys reach 0, although the range
        // holds page 2 alone.
        QCOMPARE(view->pageIndex(), 0);
        // Another step back on page 0 stays there. It neither wraps round nor ends the show;
        // Escape does that.
        key(view.get(), Qt::Key_Up);
        QCOMPARE(view->pageIndex(), 0);
        key(view.get(), Qt::Key_Escape);
        QCOMPARE(view->pageIndex(), -1);
    }

    // Follows the flip timer through a show: started with it, stopped by a step back, started
    // again by a step forward, and stopped by Escape.
    void automaticFlips()
    {
        ShowFixture f;
        CKVAppSetting *settings = CKVAppSetting::GetInstance();
        settings->setPlayMode(1);
        // Type 1 gives the fixed interval of 10000 ms checked below; type 2 takes the customized
        // seconds instead, so 3 becomes 3000 ms.
        settings->setAutoplayType(1);
        auto view = shownView();
        view->startShow(0, 2, false);
        QVERIFY(view->flipTimer()->isActive());
        QCOMPARE(view->flipTimer()->interval(), 10000);
        // Calls the timeout handler directly, so the test turns the page without waiting ten
        // seconds.
        view->onAutoFlipTimeout();
        QCOMPARE(view->pageIndex(), 1);
        key(view.get(), Qt::Key_Left); // stepping back stops the flipping
        QVERIFY(!view->flipTimer()->isActive());
        key(view.get(), Qt::Key_Right);
        QVERIFY(view->flipTimer()->isActive());
        settings->setAutoplayType(2);
        settings->setCustomizedSec(3);
        // The new interval is checked on a fresh show, so the running one is ended before
        // startShow is called again.
        key(view.get(), Qt::Key_Escape);
        view->startShow(0, 2, false);
        QCOMPARE(view->flipTimer()->interval(), 3000);
        key(view.get(), Qt::Key_Escape);
        QVERIFY(!view->flipTimer()->isActive());
    }

    void clickOnASoundPlaysItAndTurnsNoPage()
    {
        ShowFixture f;
        auto *sound = new showtest::ClickedSound;
        // Added before the show starts, at scene position (400, 300), well away from the corner
        // used for the second click.
        f.doc->getPage(0)->addObject(sound, QPointF(400, 300), false, false);
        auto view = shownView();
        view->startShow(0, 2, false);
        // Mapped only once the show is running, because the result depends on how the view places
        // the scene at that moment.
        const QPoint onSound = view->mapFromScene(sound->sceneBoundingRect().center());
        click(view.get(), Qt::LeftButton, onSound);
        QCOMPARE(sound->attributes, QList<int>{101});
        QCOMPARE(view->pageIndex(), 0);
        // A click beside the sound turns the page from 0 to 1 and adds nothing to the sound's
        // list, which keeps its single entry.
        click(view.get(), Qt::LeftButton, QPoint(2, 2));
        QCOMPARE(view->pageIndex(), 1);
        QCOMPARE(sound->attributes.size(), 1);
        key(view.get(), Qt::Key_Escape);
    }

    void recordedTimeline()
    {
        ShowFixture f;
        auto view = shownView();
        QSignalSpy finished(view.get(), &CKVPresentationGraphicsView::presentationFinish);
        // Needed for the range 0 to 1 to count. With play range 0 the show would take in page 2 as
        // well, and the second Right would land there instead of ending.
        CKVAppSetting::GetInstance()->setPlayRange(1);
        view->startShow(0, 1, true);
        QVERIFY(!view->hintBar()->isVisible());
        key(view.get(), Qt::Key_Right);
        key(view.get(), Qt::Key_Right); // past the last page: the end, no end screen
        QCOMPARE(finished.count(), 1);
        QVERIFY(!view->finishLabel()->isVisible());
        const CKVPresentationGraphicsView::Timeline t = view->pageTimeline();
        // Each entry pairs a time with a page: page 0 at time 0, page 1 at the first key, and -1
        // for the end.
        QCOMPARE(t.size(), 3);
        QCOMPARE(t.at(0), qMakePair(0, 0));
        QCOMPARE(t.at(1).second, 1);
        QCOMPARE(t.at(2).second, -1);
        // The keys follow each other at once, yet the last page is still held for at least
        // kEndHoldMs before the end entry.
        QVERIFY(t.at(2).first >= t.at(1).first + CKVPresentationGraphicsView::kEndHoldMs);
    }

    // Escape ends a recorded show with its end entry however many pages were
    // shown, so the video runs on to the moment of Escape.
    void escapeAlwaysEndsTheTimeline_data()
    {
        QTest::addColumn<int>("steps");
        QTest::newRow("on the first page") << 0;
        QTest::newRow("after two page changes") << 2;
    }
    void escapeAlwaysEndsTheTimeline()
    {
        QFETCH(int, steps);
        ShowFixture f;
        auto view = shownView();
        view->startShow(0, 2, true);
        for (int i = 0; i < steps; ++i)
            key(view.get(), Qt::Key_Right);
        key(view.get(), Qt::Key_Escape);
        const CKVPresentationGraphicsView::Timeline t = view->pageTimeline();
        // One entry for the opening page, one for each step and one for the end: 0 steps give 2
        // entries, 2 steps give 4.
        QCOMPARE(t.size(), steps + 2);
        QCOMPARE(t.last().second, -1);
        QVERIFY(t.last().first >= t.at(t.size() - 2).first + CKVPresentationGraphicsView::kEndHoldMs);
    }

    void hintBarOnlyOutsideRecording()
    {
        ShowFixture f;
        auto view = shownView();
        view->startShow(0, 2, false);
        QVERIFY(view->hintBar()->isVisible());
        // The bar goes away by itself. The macro keeps the event loop running and checks again
        // until it is hidden or 5 seconds have passed.
        QTRY_VERIFY_WITH_TIMEOUT(!view->hintBar()->isVisible(), 5000);
        key(view.get(), Qt::Key_Escape);
    }

    // With no current document the show starts without a scene, and presentationFinish has come
    // exactly once after the first step forward.
    void noDocumentEndsAtTheFirstStep()
    {
        fwtest::FrameworkFixture framework;
        GetFramework()->setCurrentDocument(nullptr);
        auto view = shownView();
        QSignalSpy finished(view.get(), &CKVPresentationGraphicsView::presentationFinish);
        view->startShow(0, 2, false);
        QVERIFY(!view->scene());
        key(view.get(), Qt::Key_Right);
        QCOMPARE(finished.count(), 1);
    }

    // The window's range: the settings page fits it to the document without
    // reporting; a show raises To to From; the export closes both pages first.
    void controllerRanges()
    {
        ShowFixture f;
        CKVAppSetting::GetInstance()->setPlayRange(1);
        showtest::ShowHost host;
        NoRecordsHost recordsHost;
        CWindowRecordsController records(&recordsHost);
        CPresentationController controller(host, records);
        // Out of bounds on purpose: From is 5 in a document of three pages, and To is -1. Setting
        // up gives 1 to 3 with a maximum of 3, and the spy on To stays empty.
        records.storePlayRange(5, -1, 1);
        QSignalSpy to(&records, &CWindowRecordsController::playRangeToChanged);
        controller.setupPresentation();
        QCOMPARE(records.playRangeFrom(), 1);
        QCOMPARE(records.playRangeTo(), 3);
        QCOMPARE(records.playRangeMax(), 3);
        QCOMPARE(to.count(), 0);
        QCOMPARE(host.calls, QStringList{"open KvPresentationSetup.qml"});

        records.storePlayRange(3, 2, 3);
        // A timer fires only from a running event loop, so it is queued first and its checks run
        // while startPresentation is showing. The Escape at its end closes the show.
        QTimer::singleShot(0, [&] {
            CKVPresentationWindow *window = controller.window();
            QVERIFY(window);
            // The stored range counts pages from 1 and the view from 0. From 3 with To 2 becomes 3
            // to 3, which is page 2 here.
            QCOMPARE(window->view()->firstPage(), 2);
            QCOMPARE(window->view()->lastPage(), 2);
            key(window->view(), Qt::Key_Escape);
        });
        controller.startPresentation();
        QCOMPARE(records.playRangeTo(), 3);
        QCOMPARE(to.count(), 0);

        // Drops the calls made so far, so that the comparison below sees just the export's two
        // closings, in order.
        host.calls.clear();
        controller.videoExport({{"resolution", "none"}}); // starts nothing
        QCOMPARE(host.calls, (QStringList{"close KvExportVideo.qml", "close KvPresentationSetup.qml"}));
    }

    // The page bar's play: a window of its own for one show of the chosen pages.
    void windowPlaysPagesUntilTheEnd()
    {
        ShowFixture f;
        CKVPresentationWindow window;
        QSignalSpy finished(&window, &QDialog::finished);
        // Queued before playPage for the same reason: the call returns only when the show is over,
        // so these checks must run from inside it.
        QTimer::singleShot(0, &window, [&] {
            QVERIFY(window.isFullScreen());
            QCOMPARE(window.view()->pageIndex(), 1);
            QCOMPARE(window.geometry(), QGuiApplication::primaryScreen()->geometry());
            // Escape's press reaches the dialog first: it must not end the show.
            QTest::keyPress(&window, Qt::Key_Escape);
            QVERIFY(window.isVisible());
            key(window.view(), Qt::Key_Right);
            key(window.view(), Qt::Key_Right); // the end screen
            click(window.view(), Qt::LeftButton);
        });
        window.playPage(1, 2);
        // Already counted when playPage returns, with no further waiting: the click on the end
        // screen has finished the dialog and hidden it.
        QCOMPARE(finished.count(), 1);
        QVERIFY(!window.isVisible());
    }
};

VMC_TEST_CLASS(TestPageShow)
#include "tst_media_pageshow.moc"

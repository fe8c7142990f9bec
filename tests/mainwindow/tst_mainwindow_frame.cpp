/*
 * Drives one main window through everything that concerns its frame: edge hit tests, resize
 * arithmetic, maximising and restoring, cursors, and the mouse and key events that the window's
 * event filter swallows or lets through. The geometry helpers are static and are fed from data
 * tables, so they do not depend on the real window. The other tests share the window, document and
 * page built in initTestCase, and therefore put the window back to normal size and close what they
 * opened. Events are built by hand and handed straight to eventFilter, where a true result means
 * the event was swallowed.
 */
#include "TestMain.h"
#include "MainWindowFixture.h"

#include "mainwindow/KVMainWindow.h"

#include <framework/BaseObject.h>
#include <framework/IDocument.h>
#include <framework/IKvPage.h>
#include <framework/ObjectTypes.h>

#include <QMouseEvent>
#include <QSignalSpy>
#include <QWindow>
#include <QWindowStateChangeEvent>
#include <QtTest>

namespace {

// Keeps the parameter maps it is given instead of applying them, so a test can count what a
// deferred preview delivered and compare the content.
class StyledObject : public CBaseObject
{
public:
    StyledObject() { setObjectType(OT_IMAGE); }
    // Overriding one overload hides base overloads of the same name; the using declaration below
    // brings them back into scope.
    void setOtherParams(const QVariantMap &params, bool undo) override { received.append(params); }
    using CBaseObject::setOtherParams;
    QList<QVariantMap> received;
};

} // namespace

class TestMainWindowFrame : public QObject
{
    Q_OBJECT

private slots:
    // The program is started before the window is built, and the document is current and its page
    // has a size before the view is created on it.
    void initTestCase()
    {
        mwtest::startInstance();
        m_framework = mwtest::startProgram();
        m_window = new CKVMainWindow;
        m_document = m_framework->newDocument(0, QString());
        m_framework->setCurrentDocument(m_document);
        m_page = m_document->getPage(0);
        m_page->setRect(QRectF(0, 0, 400, 300));
        m_window->createGraphicsView(m_document);
        m_window->show();
        // Later tests map local points to global ones and read the geometry, so the window has to
        // be on screen before they start.
        QVERIFY(QTest::qWaitForWindowExposed(m_window));
    }

    // Teardown runs in the reverse order of the setup: the window goes first, while the program it
    // was built on is still running.
    void cleanupTestCase()
    {
        delete m_window;
        mwtest::stopProgram();
    }

    // The codes are 0 top, 1 bottom, 2 left, 3 right, 4 top left, 5 bottom left, 6 bottom right, 7
    // top right and 8 for no edge. A corner needs the point to be within the margin of both its
    // sides.
    void edgeCodes_data()
    {
        QTest::addColumn<QPoint>("point");
        QTest::addColumn<int>("code");
        // The window (100, 100)-(499, 399), margin 5, bounds inclusive.
        QTest::newRow("corner at the margin") << QPoint(105, 105) << 4;
        // 106 - 100 = 6 is more than the margin of 5 on both axes, so neither the top nor the left
        // edge is hit.
        QTest::newRow("one past the corner") << QPoint(106, 106) << 8;
        QTest::newRow("top") << QPoint(300, 100) << 0;
        QTest::newRow("bottom") << QPoint(300, 399) << 1;
        QTest::newRow("left") << QPoint(100, 200) << 2;
        // The innermost column that still counts as the right edge: the last column is 100 + 400 -
        // 1 = 499, and 499 - 5 = 494.
        QTest::newRow("right") << QPoint(494, 200) << 3;
        QTest::newRow("bottom left") << QPoint(102, 396) << 5;
        QTest::newRow("bottom right") << QPoint(499, 399) << 6;
        QTest::newRow("top right") << QPoint(499, 100) << 7;
        QTest::newRow("inside") << QPoint(300, 200) << 8;
        // Being beyond the left and top sides is not the same as being near them: a point outside
        // the rectangle hits no edge.
        QTest::newRow("outside") << QPoint(50, 50) << 8;
    }

    void edgeCodes()
    {
        QFETCH(QPoint, point);
        QFETCH(int, code);
        QCOMPARE(CKVMainWindow::edgeCodeAt(QRect(100, 100, 400, 300), point, 5), code);
    }

    // One code for each cursor shape: vertical for the top, horizontal for the right side, and the
    // two diagonals for the bottom right and top right corners.
    void edgeCursors()
    {
        QCOMPARE(CKVMainWindow::edgeCursor(0), Qt::SizeVerCursor);
        QCOMPARE(CKVMainWindow::edgeCursor(3), Qt::SizeHorCursor);
        QCOMPARE(CKVMainWindow::edgeCursor(6), Qt::SizeFDiagCursor);
        QCOMPARE(CKVMainWindow::edgeCursor(7), Qt::SizeBDiagCursor);
    }

    // The side opposite the dragged one has to stay where it is, so dragging the left or top side
    // changes position and size together. A single side ignores the other axis, as the first row
    // shows with its unused 9.
    void resizing_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QPoint>("delta");
        QTest::addColumn<QRect>("result");
        // Each row resizes the frame (100, 100, 800, 600) within the minimum
        // 500 x 400 and the screen 2000 x 1000.
        QTest::newRow("right grows") << 3 << QPoint(50, 9) << QRect(100, 100, 850, 600);
        // 800 - 500 = 300 is below the minimum, so the width is held at 500. The right side stays
        // at 100 + 800 = 900, which puts x at 900 - 500 = 400 rather than at 600.
        QTest::newRow("left narrower than the minimum") << 2 << QPoint(500, 0) << QRect(400, 100, 500, 600);
        QTest::newRow("top-left") << 4 << QPoint(-20, -30) << QRect(80, 70, 820, 630);
        // 600 + 900 = 1500 is cut to the screen height of 1000. The limit applies to the size
        // alone: the top stays at 100 although the bottom then lies below 1000.
        QTest::newRow("bottom capped at the screen") << 1 << QPoint(0, 900) << QRect(100, 100, 800, 1000);
        // The top moves down by 10, so the height shrinks to 590 and the bottom stays at 700,
        // while the right side moves out to a width of 810.
        QTest::newRow("top-right") << 7 << QPoint(10, 10) << QRect(100, 110, 810, 590);
        QTest::newRow("bottom-left") << 5 << QPoint(-10, 10) << QRect(90, 100, 810, 610);
    }

    void resizing()
    {
        QFETCH(int, code);
        QFETCH(QPoint, delta);
        QFETCH(QRect, result);
        QCOMPARE(CKVMainWindow::resizedGeometry(QRect(100, 100, 800, 600), code, delta.x(), delta.y(),
                                                QSize(500, 400), QSize(2000, 1000)),
                 result);
    }

    // normalWindow is a toggle, so the test reads the current state first and works from whichever
    // state the window starts in.
    void maximiseAndRestore()
    {
        QSignalSpy changed(m_window, &CKVMainWindow::updateIsBeMaximizedChanged);
        const bool wasMaximised = m_window->getIsBeMaximized();
        m_window->normalWindow();
        QCOMPARE(m_window->getIsBeMaximized(), !wasMaximised);
        // If the window started maximised, the first toggle made it normal, and a second one is
        // needed to reach the maximised state.
        if (!m_window->getIsBeMaximized())
            m_window->normalWindow();
        QVERIFY(m_window->getIsBeMaximized());
        // The geometry may settle only after some events have been handled, so the comparison is
        // retried while the event loop runs.
        QTRY_COMPARE(m_window->geometry(), m_window->screenWorkArea());
        // Back to normal: centred in the work area.
        m_window->normalWindow();
        QVERIFY(!m_window->getIsBeMaximized());
        QVERIFY(m_window->screenWorkArea().contains(m_window->geometry()));
        // One signal per toggle. From normal: maximise, restore, which is 2. From maximised:
        // restore, maximise, restore, which is 3.
        QCOMPARE(changed.count(), wasMaximised ? 3 : 2);
        // A maximised window has no resize edges.
        m_window->normalWindow();
        // Point (1, 1) would give code 4, the top left corner, on a normal window; maximised it
        // has to give 8.
        m_window->updateResizeCursor(m_window->mapToGlobal(QPoint(1, 1)));
        QCOMPARE(m_window->edgeCode(), 8);
        m_window->normalWindow();
        QTRY_VERIFY(!m_window->getIsBeMaximized());
    }

    // The edge code and the application's override cursor have to change together: set on entering
    // an edge, removed on leaving it.
    void edgeCursorUnderTheMouse()
    {
        if (m_window->getIsBeMaximized())
            m_window->normalWindow();
        m_window->updateResizeCursor(m_window->mapToGlobal(QPoint(2, 2)));
        QCOMPARE(m_window->edgeCode(), 4);
        QVERIFY(QApplication::overrideCursor());
        QCOMPARE(QApplication::overrideCursor()->shape(), Qt::SizeFDiagCursor);
        m_window->updateResizeCursor(m_window->mapToGlobal(QPoint(200, 200)));
        QCOMPARE(m_window->edgeCode(), 8);
        QVERIFY(!QApplication::overrideCursor());
        // A cursor someone else set is left alone.
        QApplication::setOverrideCursor(Qt::WaitCursor);
        // The edge code is already 8 here, so the window has no cursor of its own to remove and
        // must not pop the one set above.
        m_window->updateResizeCursor(m_window->mapToGlobal(QPoint(200, 200)));
        QVERIFY(QApplication::overrideCursor());
        // Takes the test's own cursor off the stack again, so later tests start without an
        // override.
        QApplication::restoreOverrideCursor();
    }

    // The limits are global coordinates: fixed offsets scaled by the setting's ratios and counted
    // from the window's geometry. Each product is truncated before it is added, so a width ratio
    // of 1.5 turns 375 into 562, not 563.
    void canvasLimitsFollowTheWindow()
    {
        CKVAppSetting *setting = CKVAppSetting::GetInstance();
        const float w = setting->getObjectWidthRatio();
        const float h = setting->getObjectHeightRatio();
        const QRect g = m_window->geometry();
        const CKVMainWindow::CanvasLimits limits = m_window->canvasLimits();
        QCOMPARE(limits.left, g.x() + int(282 * w));
        // x + width is one past the last column; QRect::right() would give a value one smaller.
        QCOMPARE(limits.right, g.x() + g.width() - int(375 * w));
        QCOMPARE(limits.top, g.y() + int(86 * h));
        QCOMPARE(limits.bottom, g.y() + g.height() - int(20 * h));
    }

    // While a filter dialog previews on the canvas the mouse stays on it.
    void filterDialogKeepsTheMouseOnTheCanvas()
    {
        if (m_window->getIsBeMaximized())
            m_window->normalWindow();
        const QString page = QStringLiteral("KvObjectRadialBlur.qml");
        m_window->showDialog(page, QString(), false, 0, 0, 10, 10);
        QVERIFY(m_window->isDialogFlagSet(CKVMainWindow::DialogFlag::FilterDialog));
        const CKVMainWindow::CanvasLimits limits = m_window->canvasLimits();
        const int midY = (limits.top + limits.bottom) / 2;
        // Five pixels beyond the right limit but at mid height, so the horizontal limit alone
        // decides the outcome.
        const QPoint onPanel(limits.right + 5, midY);
        const QPoint onCanvas((limits.left + limits.right) / 2, midY);
        // The local position is left at zero, so the answer has to come from the global point.
        const auto press = [this](const QPoint &global) {
            QMouseEvent event(QEvent::MouseButtonPress, QPointF(), global, Qt::LeftButton, Qt::LeftButton,
                              Qt::NoModifier);
            return m_window->eventFilter(m_window, &event);
        };
        QVERIFY(press(onPanel));
        QVERIFY(!press(onCanvas));
        // A drag that leaves the canvas keeps going (held at its edge).
        QMouseEvent drag(QEvent::MouseMove, QPointF(), QPointF(onPanel + QPoint(200, 0)), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        // With the left button held the move passes through, although the point is 205 pixels
        // beyond the limit; the hover below, with no button held, is swallowed.
        QVERIFY(!m_window->eventFilter(m_window, &drag));
        QMouseEvent hover(QEvent::MouseMove, QPointF(), QPointF(onPanel), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QVERIFY(m_window->eventFilter(m_window, &hover));
        m_window->closeDialog(page);
        // The same press as before now goes through, because closing the page also ends the
        // confinement.
        QVERIFY(!press(onPanel));
    }

    void homeHotspot_data()
    {
        QTest::addColumn<int>("page");
        QTest::addColumn<bool>("moved");
        QTest::addColumn<QString>("dialog");
        QTest::addColumn<bool>("home");
        QTest::newRow("click on the editor") << 1 << false << "" << true;
        QTest::newRow("press, move, release") << 1 << true << "" << false;
        QTest::newRow("collage page") << 2 << false << "" << false;
        // The progress page does not count as an open page, so the click still leads home; the
        // message page in the next row blocks it.
        QTest::newRow("only the progress page open") << 1 << false << mwtest::kProgressPage << true;
        QTest::newRow("another page open") << 1 << false << mwtest::kMessagePage << false;
    }

    // The events go to the QWindow handle, not to the widget, and a click counts only as a press
    // and release without a move between them.
    void homeHotspot()
    {
        QFETCH(int, page);
        QFETCH(bool, moved);
        QFETCH(QString, dialog);
        QFETCH(bool, home);
        if (m_window->getIsBeMaximized())
            m_window->normalWindow();
        m_window->setPageIndex(page);
        if (!dialog.isEmpty())
            m_window->showDialog(dialog, QString(), false, 300, 300, 100, 100);
        QWindow *handle = m_window->windowHandle();
        QVERIFY(handle);
        QSignalSpy goHome(m_window, &CKVMainWindow::switchToHomePage);
        const QPoint local = m_window->homeHotspotRect().center();
        const QPoint global = m_window->mapToGlobal(local);
        QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        const bool swallowed = m_window->eventFilter(handle, &press);
        // Whether the press is swallowed depends on the page index alone: with the message page
        // open it is still swallowed, yet no signal follows.
        QCOMPARE(swallowed, page <= 1);
        if (moved) {
            // A move of 3 pixels with the button down is enough to turn the click into a drag.
            QMouseEvent move(QEvent::MouseMove, local + QPoint(3, 0), global + QPoint(3, 0), Qt::NoButton,
                             Qt::LeftButton, Qt::NoModifier);
            QVERIFY(m_window->eventFilter(handle, &move));
        }
        // The release is back at the pressed point, so it must be the move in between that cancels
        // the click, not the distance at the end.
        QMouseEvent release(QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton,
                            Qt::NoModifier);
        m_window->eventFilter(handle, &release);
        QCOMPARE(goHome.count(), home ? 1 : 0);
        // Page index and dialogs outlive a data row, so both are put back before the next one.
        m_window->setPageIndex(1);
        if (!dialog.isEmpty()) {
            m_window->closeDialog(dialog);
            if (dialog == mwtest::kProgressPage)
                m_window->cancelProgressDialog(dialog);
        }
    }

    // Back from the taskbar: a maximised window takes the work area, a normal one its old place.
    void restoreAfterMinimising_data()
    {
        QTest::addColumn<bool>("maximised");
        QTest::newRow("maximised") << true;
        QTest::newRow("normal") << false;
    }

    void restoreAfterMinimising()
    {
        QFETCH(bool, maximised);
        if (m_window->getIsBeMaximized())
            m_window->normalWindow();
        // A known place and size that differ from the work area, so the two expected outcomes
        // cannot be confused.
        m_window->setGeometry(QRect(QPoint(40, 30), m_window->minimumSize()));
        const QRect before = m_window->geometry();
        // The event carries the old state and the widget holds the new one, so setWindowState has
        // to come before the filter sees the event.
        QWindowStateChangeEvent minimised(Qt::WindowNoState);
        m_window->setWindowState(Qt::WindowMinimized);
        m_window->eventFilter(m_window, &minimised);
        // Toggled while the window is minimised, so the restore has to follow the maximised flag
        // and not the geometry from before.
        if (maximised)
            m_window->normalWindow();
        m_window->setWindowState(Qt::WindowNoState);
        QWindowStateChangeEvent restored(Qt::WindowMinimized);
        m_window->eventFilter(m_window, &restored);
        QCOMPARE(m_window->geometry(), maximised ? m_window->screenWorkArea() : before);
        if (m_window->getIsBeMaximized())
            m_window->normalWindow();
    }

    void escapeClosesTheColourPicker()
    {
        QPointer<QWidget> picker = new QWidget;
        m_window->setColorPicker(picker);
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QVERIFY(m_window->eventFilter(m_window, &escape));
        // The QPointer is null right after the call, without a turn of the event loop, so the
        // picker must be deleted at once; hiding it or deleting it later would fail here.
        QVERIFY(!picker);
        QVERIFY(!m_window->colorPicker());
        // With no picker left, Escape is not swallowed and can reach others.
        QVERIFY(!m_window->eventFilter(m_window, &escape));
    }

    // Three objects cover the three ends of a scheduled preview: cancelled, object removed, and
    // delivered.
    void deferredLayerStylePreview()
    {
        auto *first = new StyledObject;
        auto *second = new StyledObject;
        auto *gone = new StyledObject;
        m_page->addObject(first, QPointF(0, 0), false, false);
        m_page->addObject(second, QPointF(0, 0), false, false);
        m_page->addObject(gone, QPointF(0, 0), false, false);
        const QVariantMap style{{QStringLiteral("stroke"), 3}};

        // A timer armed after a callback fires after it (same delay): the wait ends once the callback had its turn.
        const auto waitForTurn = [this] {
            bool fired = false;
            QTimer::singleShot(300, m_window, [&fired] { fired = true; });
            QTRY_VERIFY(fired);
        };
        // Ended before it fired: nothing arrives.
        m_window->scheduleLayerStylePreview(first, style);
        m_window->endLayerStylePreview();
        waitForTurn();
        QVERIFY(first->received.isEmpty());
        // Its object went away before it fired: nothing arrives, nothing breaks.
        m_window->scheduleLayerStylePreview(gone, style);
        // The object leaves the page while its preview is still pending; the test does not use the
        // pointer after this.
        m_page->removeObject(gone, false);
        waitForTurn();
        // A live one arrives.
        m_window->scheduleLayerStylePreview(second, style);
        // Exactly one map arrives, and the first object still has none, so the cancelled preview
        // did not come back with this one.
        QTRY_COMPARE(second->received.size(), 1);
        QCOMPARE(second->received.first(), style);
        QVERIFY(first->received.isEmpty());
        m_page->removeObject(first, false);
        m_page->removeObject(second, false);
    }

private:
    IFramework *m_framework = nullptr;
    CKVMainWindow *m_window = nullptr;
    IDocument *m_document = nullptr;
    IKvPage *m_page = nullptr;
};

// The moc include below is needed because a class with Q_OBJECT is defined in a .cpp file.
VMC_TEST_CLASS(TestMainWindowFrame)
#include "tst_mainwindow_frame.moc"

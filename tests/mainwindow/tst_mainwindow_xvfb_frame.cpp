/*
 * Sends real key presses and pointer moves from the X server, through xdotool, to a shown main
 * window, and checks the shortcuts, a dialog's Escape and the drag by the header band.
 * initTestCase makes the one window and document that the slots share and leaves the window
 * active, which key input depends on. Qt Test runs the slots in the order they are declared, so
 * each starts from the state the one before it left.
 */
#include "TestMain.h"
#include "MainWindowFixture.h"

#include "app/KVAppInstance.h"
#include "canvas/ZoToolController.h"
#include "mainwindow/KVMainWindow.h"

#include <framework/IDocument.h>
#include <framework/IKvPage.h>

#include <QProcess>
#include <QQuickItem>
#include <QQuickWidget>
#include <QSignalSpy>
#include <QtTest>

namespace {

// xdotool takes its coordinates as text arguments.
QString number(int value)
{
    return QString::number(value);
}

} // namespace

class TestMainWindowXvfbFrame : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // A skip here drops all the tests of the class, and it comes before anything is started.
        if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
            QSKIP("xdotool is not installed (tools/debian-packages.txt lists it)");
        mwtest::startInstance();
        m_framework = mwtest::startProgram();
        m_window = new CKVMainWindow;
        // As the entry point does: the window sees every event first.
        qApp->installEventFilter(m_window);
        m_document = m_framework->newDocument(0, QString());
        m_framework->setCurrentDocument(m_document);
        m_document->getPage(0)->setRect(QRectF(0, 0, 400, 300));
        m_window->createGraphicsView(m_document);
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window));
        // Out of the maximised state, at a known place.
        if (m_window->getIsBeMaximized())
            m_window->normalWindow();
        // A move goes through the window manager, so the position is waited for, not read at once.
        m_window->setGeometry(100, 100, m_window->minimumWidth(), m_window->minimumHeight());
        QTRY_COMPARE(m_window->pos(), QPoint(100, 100));
        m_window->setPageIndex(1);
        m_window->activateWindow();
        // xdotool's key presses go to the window that has the input focus; without this wait they
        // could land elsewhere.
        QTRY_VERIFY(m_window->isActiveWindow());
    }

    void cleanupTestCase() { mwtest::stopWindow(m_window); }

    void shortcutSwitchesTheTool()
    {
        CZoToolController *tools = CKVAppInstance::GetInstance()->getToolController();
        // Starts from another tool, so that the text tool can only come from the key.
        tools->setToolType(CZoToolController::SELECT);
        // Made after the tool is set, so that a signal from that call isn't taken for the key's.
        QSignalSpy chosen(m_window, &CKVMainWindow::notifyChooseLeftFunc);
        QVERIFY(mwtest::xdotool({QStringLiteral("key"), QStringLiteral("--clearmodifiers"), QStringLiteral("t")}));
        QTRY_VERIFY(!chosen.isEmpty());
        QCOMPARE(chosen.first().at(0).toString(), QStringLiteral("text"));

        // Ctrl+= zooms in through the shortcut table.
        m_window->changeViewZoom(9, false);
        // Only growth is checked, so the test doesn't depend on the size of a zoom step.
        const float before = m_window->lastZoomRate();
        QVERIFY(mwtest::xdotool({QStringLiteral("key"), QStringLiteral("ctrl+equal")}));
        QTRY_VERIFY(m_window->lastZoomRate() > before);
    }

    void escapeClosesADialog()
    {
        m_window->showDialog(mwtest::kMessagePage, QString(), true, 0, 0, 400, 200);
        QQuickWidget *view = m_window->dialogView(mwtest::kMessagePage);
        QVERIFY(view);
        view->activateWindow();
        view->setFocus();
        // Escape must reach the dialog's own view, so the key waits for its focus.
        QTRY_VERIFY(view->hasFocus());
        QVERIFY(mwtest::xdotool({QStringLiteral("key"), QStringLiteral("Escape")}));
        // The dialog counts as closed once the window has no container for its page.
        QTRY_VERIFY(!m_window->dialogContainer(mwtest::kMessagePage));
    }

    void draggingTheHeaderBandMovesTheWindow()
    {
        const QPoint start = m_window->pos();
        // In the top band, clear of the home hotspot and the edge margin: the
        // free part of the document tab strip, beyond its tabs.
        QQuickWidget *view = m_window->mainView();
        QQuickItem *tabs = view ? mwtest::findItem(view->rootObject(), QStringLiteral("documentTabs")) : nullptr;
        QVERIFY(tabs);
        // The header lays itself out after the page change.
        QTRY_VERIFY(tabs->width() - tabs->property("contentWidth").toReal() > 40);
        const qreal contentEnd = tabs->property("contentWidth").toReal();
        // The middle of the free part: with content up to 300 in a strip 400 wide, x is 350. The
        // wait above asks for more than 40 free, so at least 20 stay on either side.
        const QPointF free = tabs->mapToScene(QPointF((contentEnd + tabs->width()) / 2, 0));
        // The height of 8 is counted from the view's top, not the strip's.
        const QPoint grab = view->mapToGlobal(QPoint(int(free.x()), 8));
        QVERIFY(mwtest::xdotool({QStringLiteral("mousemove"), number(grab.x()), number(grab.y())}));
        QVERIFY(mwtest::xdotool({QStringLiteral("mousedown"), QStringLiteral("1")}));
        // Two moves with the button held, so the window has to follow a drag and not a single
        // jump.
        QVERIFY(mwtest::xdotool({QStringLiteral("mousemove"), number(grab.x() + 30), number(grab.y() + 20)}));
        QVERIFY(mwtest::xdotool({QStringLiteral("mousemove"), number(grab.x() + 60), number(grab.y() + 40)}));
        // Compared while the button is still down: the window follows the pointer itself, not just
        // its release.
        QTRY_COMPARE(m_window->pos(), start + QPoint(60, 40));
        QVERIFY(mwtest::xdotool({QStringLiteral("mouseup"), QStringLiteral("1")}));
        QVERIFY(!m_window->getIsBeMaximized());
    }

private:
    IFramework *m_framework = nullptr;
    CKVMainWindow *m_window = nullptr;
    IDocument *m_document = nullptr;
};

VMC_XVFB_TEST_CLASS(TestMainWindowXvfbFrame)
#include "tst_mainwindow_xvfb_frame.moc"

/*
 * Checks how the canvas view follows the window's pages, rulers, zoom and panel tabs, and which
 * signals the window sends on the way. One window, document and view are made in initTestCase and
 * shared, while init() returns to the edit page without rulers before every test and data row. The
 * edit state is not reset there, so the order of the tests matters: focusCommands() and the start
 * of documentSizeRaisesTheEditState() need it still unset.
 */
#include "TestMain.h"
#include "MainWindowFixture.h"

#include "canvas/KVGraphicsView.h"
#include "mainwindow/KVMainWindow.h"
#include "util/KVAppSetting.h"

#include <framework/IDocument.h>
#include <framework/IKvPage.h>

#include <QMouseEvent>
#include <QSignalSpy>
#include <QtTest>

class TestMainWindowWorkArea : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        mwtest::startInstance();
        m_framework = mwtest::startProgram();
        // Written before the window is built, so the window starts from a known ruler setting
        // whatever was stored before.
        CKVAppSetting::GetInstance()->setShowRuler(QStringLiteral("n"));
        m_window = new CKVMainWindow;
        m_window->setGeometry(0, 0, 1600, 900);
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window));
        m_document = m_framework->newDocument(0, QString());
        // The document is made current before its view is created, so the window and the framework
        // agree on which one is being edited.
        m_framework->setCurrentDocument(m_document);
        m_view = m_window->createGraphicsView(m_document);
    }

    void cleanupTestCase()
    {
        delete m_window;
        mwtest::stopProgram();
    }

    // QtTest calls this before each data row too, so one row's rulers or page cannot reach the
    // next.
    void init()
    {
        m_window->showRulerbar(false);
        m_window->setPageIndex(1);
        m_window->setCurrentPage(QStringLiteral("KvImageCombine"));
    }

    void editPageTakesTheCanvasRectangle_data()
    {
        QTest::addColumn<bool>("rulers");
        QTest::newRow("rulers") << true;
        QTest::newRow("no rulers") << false;
    }

    void editPageTakesTheCanvasRectangle()
    {
        QFETCH(bool, rulers);
        // The spy starts after init() has done its own layout, so that work is not counted below.
        QSignalSpy sizes(m_window, &CKVMainWindow::updateViewPageSize);
        m_window->showRulerbar(rulers);
        QRect rect;
        QSize size;
        // The expected rectangle comes from the window's own calculation; the test proves that the
        // result was applied to the view, not that particular numbers are right.
        QVERIFY(m_window->calcViewGeometry(m_window->geometry(), rect, size));
        QCOMPARE(m_view->geometry(), rect);
        QVERIFY(!m_view->isHidden());
        // One layout must send one signal. The "no rulers" row switches off what init() already
        // switched off and still expects it, so an unchanged value must not skip the layout.
        QCOMPARE(sizes.count(), 1);
        QCOMPARE(sizes.first().at(0).toInt(), size.width());
        QCOMPARE(sizes.first().at(1).toInt(), size.height());
        QCOMPARE(m_window->currentPageName(), QStringLiteral("KvImageCombine"));
    }

    void otherPagesHideTheCanvas()
    {
        m_window->setCurrentPage(QStringLiteral("KvHome"));
        QVERIFY(m_view->isHidden());
        m_window->setCurrentPage(QStringLiteral("KvImageCombine"));
        QVERIFY(!m_view->isHidden());
    }

    // On the home page the ruler switch only changes the flag; the layout follows later.
    void rulerSwitchOnTheHomePage()
    {
        // Taken with the rulers off, as init() left them; both comparisons below refer to this
        // rectangle.
        const QRect before = m_view->geometry();
        m_window->setPageIndex(0);
        m_window->showRulerbar(true);
        QVERIFY(m_window->isRulerShown());
        QCOMPARE(m_view->geometry(), before);
        m_window->setPageIndex(1);
        // Back on the edit page the pending ruler flag takes effect, so the view no longer has the
        // rectangle it had without rulers.
        m_window->updateWorkArea();
        QVERIFY(m_view->geometry() != before);
    }

    void pageSwitchSignals()
    {
        QSignalSpy pages(m_window, &CKVMainWindow::mainPageChanged);
        QSignalSpy materials(m_window, &CKVMainWindow::backHomeShowMaterialList);
        // init() left the index at 1, so going to 0 and back to 1 makes two page changes, and only
        // the return from 0 to 1 sends the material signal.
        m_window->setPageIndex(0);
        QCOMPARE(materials.count(), 0);
        m_window->setPageIndex(1);
        QCOMPARE(materials.count(), 1);
        QCOMPARE(pages.count(), 2);
        QCOMPARE(m_window->mainPageIndex(), 1);
        // An index without a page is refused and the current one stays, here 1.
        m_window->setPageIndex(7);
        QCOMPARE(m_window->mainPageIndex(), 1);
        QVERIFY(!m_window->isMaterialListToolbarShown());
    }

    void mouseButtonsOnTheCanvas_data()
    {
        QTest::addColumn<int>("button");
        QTest::addColumn<bool>("left");
        QTest::addColumn<bool>("right");
        QTest::newRow("left") << int(Qt::LeftButton) << true << false;
        QTest::newRow("right") << int(Qt::RightButton) << false << true;
        // The middle button sets neither flag, yet its press still counts as a click on the
        // canvas.
        QTest::newRow("middle") << int(Qt::MiddleButton) << false << false;
    }

    void mouseButtonsOnTheCanvas()
    {
        QFETCH(int, button);
        QFETCH(bool, left);
        QFETCH(bool, right);
        QSignalSpy clicks(m_window, &CKVMainWindow::notifyClickCanvas);
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), Qt::MouseButton(button),
                          Qt::MouseButton(button), Qt::NoModifier);
        m_window->setMousePress(true, &press);
        QCOMPARE(m_window->isLeftButtonPressed(), left);
        QCOMPARE(m_window->isRightButtonPressed(), right);
        QCOMPARE(clicks.count(), 1);
        // The first argument, not the event type, tells press from release, so the same event
        // serves for both. A release clears the flags and sends no second click.
        m_window->setMousePress(false, &press);
        QVERIFY(!m_window->isLeftButtonPressed());
        QVERIFY(!m_window->isRightButtonPressed());
        QCOMPARE(clicks.count(), 1);
    }

    void focusCommands()
    {
        m_window->hideFocusGraphicsView();
        QVERIFY(m_view->isHidden());
        m_window->showFocusGraphicsView();
        QVERIFY(!m_view->isHidden());
        QCOMPARE(m_window->getCurrentDrawView(), m_view);
        // The size given in initTestCase; showing or hiding the canvas must not change it.
        QCOMPARE(m_window->getMainWindowSize(), QSize(1600, 900));
        QVERIFY(!m_window->getEditState());
    }

    // Entering or leaving the program tab changes the right panel's width;
    // with the whole page fitted, the panel's next check fits it again, once.
    void programTabRefitsAFittedPage_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<int>("zoom");
        QTest::addColumn<bool>("refits");
        // In these rows -20 is the zoom of a fitted page and 9 is not. A refit needs both the
        // fitted zoom and a change that has "programObject" on one side: "addObject" to "layers"
        // at -20 gives none, nor does "addObject" to "programObject" at 9.
        QTest::newRow("into the program tab") << "addObject" << "programObject" << -20 << true;
        QTest::newRow("out of the program tab") << "programObject" << "addObject" << -20 << true;
        QTest::newRow("between other tabs") << "addObject" << "layers" << -20 << false;
        QTest::newRow("page not fitted") << "addObject" << "programObject" << 9 << false;
    }

    void programTabRefitsAFittedPage()
    {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(int, zoom);
        QFETCH(bool, refits);
        CKVAppSetting *settings = CKVAppSetting::GetInstance();
        // Kept and put back at the end, so the tabs and zoom set here do not stay in the shared
        // settings.
        const QVariantMap workArea = settings->getWorkArea();
        m_window->setRightPanelCurTabId(QStringLiteral("normal"), from);
        m_window->changeViewZoom(zoom, false);
        // Uses up any refit that the preparation itself has asked for, before the spy begins to
        // count.
        m_window->checkResizeWorkAreaForVPPanel();
        QSignalSpy zooms(m_window, &CKVMainWindow::updateViewZoomRate);
        m_window->setRightPanelCurTabId(QStringLiteral("max"), to);
        m_window->checkResizeWorkAreaForVPPanel();
        // How many signals one refit sends is left open; what matters is whether there were any,
        // and that the second check below adds none to this number.
        const int zoomed = zooms.count();
        QCOMPARE(zoomed > 0, refits);
        m_window->checkResizeWorkAreaForVPPanel();
        QCOMPARE(zooms.count(), zoomed);
        m_window->changeViewZoom(9, false);
        settings->setWorkArea(workArea);
    }

    // Applying a document size raises the edit state QML reads.
    void documentSizeRaisesTheEditState()
    {
        QVERIFY(!m_window->getEditState());
        // Nothing resets this state afterwards, so a test that needs it unset has to run before
        // this one.
        m_window->updateDocSize(1280, 720, true);
        QVERIFY(m_window->getEditState());
    }

    void languageChangeReachesEveryText()
    {
        QSignalSpy language(m_window, &CKVMainWindow::notifyLanguageChanged);
        QSignalSpy english(m_window, &CKVMainWindow::isEnglishSystemChanged);
        // The font signal comes from the settings object, not from the window, so it needs a spy
        // on that instance.
        QSignalSpy fonts(CKVAppSetting::GetInstance(), &CKVAppSetting::fontSizesChanged);
        m_window->updateLanguage(QStringLiteral("KvLanguageSetting.qml"));
        QCOMPARE(language.count(), 1);
        QCOMPARE(english.count(), 1);
        QCOMPARE(fonts.count(), 1);
    }

private:
    IFramework *m_framework = nullptr;
    CKVMainWindow *m_window = nullptr;
    IDocument *m_document = nullptr;
    CKVGraphicsView *m_view = nullptr;
};

VMC_TEST_CLASS(TestMainWindowWorkArea)
#include "tst_mainwindow_workarea.moc"

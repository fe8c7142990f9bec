// The slice tool's panel in the right panel, on a shown window: it appears
// with the slice tool, and its buttons follow the page's slices.

#include "TestMain.h"
#include "MainWindowFixture.h"

#include "app/KVAppInstance.h"
#include "app/KVCallback.h"
#include "canvas/KVGraphicsView.h"
#include "canvas/ZoToolController.h"
#include "mainwindow/KVMainWindow.h"
#include "slicing/ZoSliceObj.h"

#include <framework/IDocument.h>
#include <framework/IKvPage.h>

#include <QtTest>

// Walks one shown window through the states of the slice panel in a single test. The state is
// changed on the slice object or the tool controller, and the result is read from the QML items,
// mostly with QTRY macros because the panel follows later.
class TestMainWindowSlicePanel : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        mwtest::startInstance();
        m_framework = mwtest::startProgram();
        m_framework->setObjectCallback(&m_callback);
        m_window = new CKVMainWindow;
        m_tools = CKVAppInstance::GetInstance()->getToolController();
        m_document = m_framework->newDocument(0, QString());
        // The document is made current and its page gets a size before the view is created for it.
        m_framework->setCurrentDocument(m_document);
        m_page = m_document->getPage(0);
        m_page->setRect(QRectF(0, 0, 400, 300));
        m_window->createGraphicsView(m_document);
        m_window->resize(1600, 1000);
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window));
        m_window->setPageIndex(1);
    }

    void cleanupTestCase()
    {
        // The window is deleted while the framework that holds its document is still running.
        delete m_window;
        mwtest::stopProgram();
    }

    // No slices: divide on, clear off. A user slice, none selected: edit,
    // delete and divide off, clear on. Selected: edit and delete on.
    // Unchecking "Show slice" takes "Show aotu slice" with it.
    void buttonsFollowTheSlices()
    {
        QQuickWidget *view = m_window->mainView();
        QVERIFY(view);
        m_tools->setToolType(CZoToolController::CUT_SLICE);
        QVERIFY(m_window->doCutSlice(true));
        QQuickItem *panel = nullptr;
        // The lookup is repeated inside the macro until the panel exists and is visible, so the
        // pointer is valid from here on.
        QTRY_VERIFY_WITH_TIMEOUT((panel = mwtest::findItem(view->rootObject(), "cutSlicePanel")) && panel->isVisible(),
                                 5000);
        // A missing button reads as off. Each name checked as off is also checked as on somewhere
        // in this test, which shows that the button exists.
        auto enabled = [panel](const char *name) {
            QQuickItem *item = mwtest::findItem(panel, QString::fromLatin1(name));
            return item && item->isEnabled();
        };
        QVERIFY(enabled("divideButton"));
        QVERIFY(!enabled("clearSlicesButton"));
        QVERIFY(!enabled("editSliceButton"));

        auto *slices = dynamic_cast<CZoSliceObj *>(m_page->getSliceObject());
        QVERIFY(slices);
        // The new slice arrives selected: edit and delete come on without any selection call.
        slices->pushAddSliceCommand(QRect(20, 20, 100, 80), true);
        QTRY_VERIFY(enabled("editSliceButton") && enabled("deleteSliceButton") && enabled("clearSlicesButton"));
        slices->setAllSelected(false);
        // Emitted by hand after the selection has changed, so that the panel reads the new state.
        emit m_window->notifySliceSelectChanged();
        QTRY_VERIFY(!enabled("editSliceButton"));
        QVERIFY(!enabled("deleteSliceButton"));
        QVERIFY(!enabled("divideButton"));
        QVERIFY(enabled("clearSlicesButton"));

        QQuickItem *show = mwtest::findItem(panel, "showSlices");
        QVERIFY(show);
        // Setting the check box must reach the slice object as well as the panel, hence the check
        // of getAllSliceVisible() after each change.
        show->setProperty("checked", false);
        QTRY_VERIFY(!enabled("showAutoSlices"));
        QVERIFY(!slices->getAllSliceVisible());
        show->setProperty("checked", true);
        QTRY_VERIFY(enabled("showAutoSlices"));
        QVERIFY(slices->getAllSliceVisible());
        m_tools->setToolType(CZoToolController::SELECT);
        QTRY_VERIFY(!panel->isVisible());
    }

private:
    CKvCallback m_callback;
    IFramework *m_framework = nullptr;
    CKVMainWindow *m_window = nullptr;
    CZoToolController *m_tools = nullptr;
    IDocument *m_document = nullptr;
    IKvPage *m_page = nullptr;
};

VMC_XVFB_TEST_CLASS(TestMainWindowSlicePanel)
#include "tst_mainwindow_slicepanel.moc"

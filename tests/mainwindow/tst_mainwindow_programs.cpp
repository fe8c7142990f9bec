/*
 * Drives one CKVMainWindow and the application's program controller together and checks how a
 * change in one shows up in the other. The framework, window and controller are set up once and
 * shared by the tests, while each test runs on a document of its own that is made current before
 * it and closed after it. Signal spies count what the window and controller emit, so several
 * checks depend on the spy being attached at the right moment.
 */
#include "TestMain.h"
#include "MainWindowFixture.h"

#include "canvas/ZoToolController.h"
#include "mainwindow/KVMainWindow.h"
#include "vpfront/KVVPController.h"
#include "vpfront/VPProgramJson.h"

#include <framework/IDocument.h>
#include <framework/IKvPage.h>
#include <framework/UndoRedo.h>

#include <QSignalSpy>
#include <QtTest>

// The window's side of block programs: its run state, the program panel's
// width, the stop request of the panel's dialogs and the panel's refreshes.
class TestMainWindowPrograms : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        m_instance = mwtest::startInstance();
        m_framework = mwtest::startProgram();
        // The window lives entirely inside the framework's lifetime: it is created after the
        // program start and deleted before the program stops.
        m_window = new CKVMainWindow;
        m_vp = m_instance->getVPController();
        QVERIFY(m_vp);
    }
    void cleanupTestCase()
    {
        delete m_window;
        mwtest::stopProgram();
    }
    void init()
    {
        m_document = m_framework->newDocument(0, QString());
        m_framework->setCurrentDocument(m_document);
        m_vp->stopVPProgram(false);
    }
    void cleanup()
    {
        // A test may end with its program still running, as stopRequestOnlyWhileRunning does, so
        // the run is stopped while its document is still current. The document is then detached
        // before it is closed.
        m_vp->stopProgram();
        m_framework->setCurrentDocument(nullptr);
        m_framework->closeDocument(m_document);
    }

    void extendVPPanel()
    {
        CKVAppSetting *settings = CKVAppSetting::GetInstance();
        QSignalSpy changed(m_window, &CKVMainWindow::extendVPPanelChanged);
        // Writing the current value back must not emit, whatever that value is.
        m_window->setExtendVPPanel(m_window->extendVPPanel());
        QCOMPARE(changed.count(), 0);
        m_window->setExtendVPPanel(true);
        QCOMPARE(changed.count(), 1);
        // The width behind "max" depends on the flag, 1056 when extended and 680 when not, so the
        // size is set again after the flag changes.
        settings->setRightPanelSize("max", "programObject");
        QCOMPARE(settings->getWorkArea().value("rightPanelWidth").toInt(), 1056);
        m_window->setExtendVPPanel(false);
        settings->setRightPanelSize("max", "programObject");
        QCOMPARE(settings->getWorkArea().value("rightPanelWidth").toInt(), 680);
        m_window->checkResizeWorkAreaForVPPanel(); // no page fit chosen: only the flag clears
    }

    void stopRequestOnlyWhileRunning()
    {
        QSignalSpy stop(m_window, &CKVMainWindow::simStopProgramRunning);
        m_window->doSimStopProgramRunning();
        QCOMPARE(stop.count(), 0);
        m_vp->startProgram();
        QVERIFY(m_window->isProgramRunning());
        m_window->doSimStopProgramRunning();
        QCOMPARE(stop.count(), 1);
    }

    // Programs take the select tool while they run and give the old one back.
    void toolWhileRunning()
    {
        CZoToolController *tools = m_instance->getToolController();
        QVERIFY(tools);
        // Starting from a tool other than SELECT lets the last comparison tell a restored tool
        // from one left by the run.
        tools->setToolType(CZoToolController::TEXT);
        m_vp->startProgram();
        QCOMPARE(tools->getToolType(), int(CZoToolController::SELECT));
        m_vp->stopProgram();
        QCOMPARE(tools->getToolType(), int(CZoToolController::TEXT));
        tools->setToolType(CZoToolController::SELECT);
    }

    // A stored edit marks the document; undo in the window refreshes the panel.
    void editsMarkAndUndoRefreshes()
    {
        QVERIFY(!m_document->isModified());
        m_vp->updateBlockData({QVariantMap{{"id", "a"}}}, {}, true);
        QVERIFY(m_document->isModified());
        // Attached after the edit, so it counts only the undo and the redo. The signal's second
        // argument carries the blocks as compact JSON strings: none after the undo, one after the
        // redo.
        QSignalSpy rebuilt(m_vp, &CKVVPController::switchRoleObject);
        m_window->undo();
        QCOMPARE(rebuilt.count(), 1);
        QVERIFY(rebuilt.first().at(1).toStringList().isEmpty());
        m_window->redo();
        QCOMPARE(rebuilt.count(), 2);
        QCOMPARE(rebuilt.last().at(1).toStringList(), QStringList{"{\"id\":\"a\"}"});
    }

private:
    CKVAppInstance *m_instance = nullptr;
    IFramework *m_framework = nullptr;
    CKVMainWindow *m_window = nullptr;
    CKVVPController *m_vp = nullptr;
    IDocument *m_document = nullptr;
};

VMC_TEST_CLASS(TestMainWindowPrograms)
#include "tst_mainwindow_programs.moc"

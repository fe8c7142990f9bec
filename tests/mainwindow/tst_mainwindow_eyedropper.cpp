/*
 * Checks what backStrawTool does to the tool controller, with the eyedropper active and with
 * another tool. Each row first brings the controller into a known state, makes the call, then
 * compares the current tool and, where the row asks for it, the saved one. The controller comes
 * from the application instance, so its state carries over from row to row.
 */
#include "TestMain.h"
#include "MainWindowFixture.h"

#include "app/KVAppInstance.h"
#include "canvas/KVGraphicsView.h"
#include "canvas/ZoToolController.h"
#include "mainwindow/KVMainWindow.h"

#include <framework/IDocument.h>

#include <QtTest>

// Leaving the canvas eyedropper: back to the tool in use before it, or only
// remembering the current tool.
class TestMainWindowEyedropper : public QObject
{
    Q_OBJECT

private:
    IFramework *m_framework = nullptr;
    CKVMainWindow *m_window = nullptr;
    CZoToolController *m_tools = nullptr;
    IDocument *m_document = nullptr;

private slots:
    void initTestCase()
    {
        mwtest::startInstance();
        m_framework = mwtest::startProgram();
        m_tools = CKVAppInstance::GetInstance()->getToolController();
        m_window = new CKVMainWindow;
        m_document = m_framework->newDocument(0, QString());
        m_framework->setCurrentDocument(m_document);
        QVERIFY(m_window->createGraphicsView(m_document));
    }

    void cleanupTestCase()
    {
        m_framework->closeDocument(m_document);
        delete m_window;
        mwtest::stopProgram();
    }

    void backStrawTool_data()
    {
        QTest::addColumn<bool>("eyedropper");
        QTest::addColumn<bool>("onlyRemember");
        QTest::addColumn<int>("after");
        QTest::addColumn<int>("remembered");
        // A remembered value of -1 means that the saved tool is not checked in this row.
        QTest::newRow("back to the hand") << true << false << int(CZoToolController::MOVE) << -1;
        QTest::newRow("only remembered") << true << true << int(CZoToolController::STRAWTOOL)
                                         << int(CZoToolController::STRAWTOOL);
        QTest::newRow("another tool") << false << false << int(CZoToolController::MOVE)
                                      << int(CZoToolController::MOVE);
    }

    void backStrawTool()
    {
        QFETCH(bool, eyedropper);
        QFETCH(bool, onlyRemember);
        QFETCH(int, after);
        QFETCH(int, remembered);
        // Select and then move gives a fixed history whatever the row before left behind; the hand
        // is then the tool to return to.
        m_tools->setToolType(CZoToolController::SELECT);
        m_tools->setToolType(CZoToolController::MOVE);
        if (eyedropper)
            m_tools->setToolType(CZoToolController::STRAWTOOL, {{QStringLiteral("opkey"), QStringLiteral("levels")}});
        // With true the eyedropper stays active and is itself saved; with false the hand returns.
        m_window->backStrawTool(onlyRemember);
        QCOMPARE(m_tools->getToolType(), after);
        if (remembered >= 0)
            QCOMPARE(m_tools->savedToolType(), remembered);
        if (after == int(CZoToolController::STRAWTOOL))
            QCOMPARE(m_window->currentGraphicsView()->eyedropperKey(), QStringLiteral("levels"));
    }
};

VMC_TEST_CLASS(TestMainWindowEyedropper)

#include "tst_mainwindow_eyedropper.moc"

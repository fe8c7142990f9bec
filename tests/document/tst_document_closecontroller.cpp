#include "TestMain.h"
#include "FakeDocumentHost.h"
#include "FakeDocumentStateHost.h"

#include "document/DocumentCloseController.h"

#include <framework/IDocument.h>
#include <framework/IFramework.h>

#include <QtTest>

#include <memory>

class TestDocumentCloseController : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { m_framework = m_frameworkFixture.start(); }
    void cleanupTestCase() { m_frameworkFixture.stop(); }

    void init()
    {
        m_host = std::make_unique<FakeDocumentStateHost>(m_framework);
        m_controller = std::make_unique<CDocumentCloseController>(*m_host);
    }

    void cleanup()
    {
        m_controller.reset();
        m_host.reset();
        for (IDocument *document : m_framework->documents())
            m_framework->closeDocument(document);
    }

    // Every document is offered for saving, then the window is taken apart
    // in a fixed order, each document current while its caches go.
    void closeTakesApart()
    {
        openDocument();
        openDocument();
        QVERIFY(m_controller->closeWindow());
        const QStringList expected{
            QStringLiteral("finishPainting"), QStringLiteral("offer 2"),     QStringLiteral("detachLayerList"),
            QStringLiteral("stopTimer"),      QStringLiteral("closeDialogs"), QStringLiteral("releaseMainView"),
            QStringLiteral("clearCache 0"),   QStringLiteral("clearCache 1"), QStringLiteral("detachSink"),
            QStringLiteral("clearViews"),     QStringLiteral("leaveApplication")};
        QCOMPARE(m_host->steps, expected);
        QCOMPARE(m_host->currentWhileClearing, (QList<bool>{true, true}));
        QVERIFY(!CDocumentCloseController::isClosing());
    }

    // Without the framework the window runs on, nothing is offered and no
    // document is touched; the window's parts still go.
    void closeWithoutFramework()
    {
        openDocument();
        m_host->frameworkRuns = false;
        QVERIFY(m_controller->closeWindow());
        QVERIFY(!m_host->steps.contains(QStringLiteral("offer 1")));
        QVERIFY(!m_host->steps.contains(QStringLiteral("clearCache 0")));
        QVERIFY(!m_host->steps.contains(QStringLiteral("detachSink")));
        QCOMPARE(m_host->steps.last(), QStringLiteral("leaveApplication"));
    }

    // A Cancel or a failed save keeps the window open, the current view's
    // document current again and its programs stopped; nothing is taken apart.
    void cancelKeepsWindowOpen()
    {
        IDocument *first = openDocument();
        openDocument();
        m_host->current = m_host->viewOf(first);
        m_host->saveAnswer = false;
        QVERIFY(!m_controller->closeWindow());
        QCOMPARE(m_framework->getCurrentDocument(), first);
        QCOMPARE(m_host->steps,
                 (QStringList{QStringLiteral("finishPainting"), QStringLiteral("offer 2"),
                              QStringLiteral("stopPrograms")}));
        QVERIFY(!CDocumentCloseController::isClosing());
        // A later close is decided afresh.
        m_host->saveAnswer = true;
        QVERIFY(m_controller->closeWindow());
    }

    // A second close while the save question is up (its nested loop) is
    // ignored; the first one goes on.
    void closeWhileDeciding()
    {
        openDocument();
        bool nested = true;
        bool closingMeanwhile = false;
        m_host->onOffer = [&] {
            closingMeanwhile = CDocumentCloseController::isClosing();
            nested = m_controller->closeWindow();
        };
        QVERIFY(m_controller->closeWindow());
        QVERIFY(closingMeanwhile);
        QVERIFY(!nested);
        QCOMPARE(m_host->steps.count(QStringLiteral("offer 1")), 1);
    }

    // Quitting stops programs and a stroke first; the close's answer is the window's.
    void quitWindow_data()
    {
        QTest::addColumn<bool>("closes");
        QTest::newRow("closed") << true;
        QTest::newRow("stays open") << false;
    }
    void quitWindow()
    {
        QFETCH(bool, closes);
        m_host->windowCloses = closes;
        QCOMPARE(m_controller->quitWindow(), closes);
        QCOMPARE(m_host->steps, (QStringList{QStringLiteral("stopProgramRun"), QStringLiteral("endStroke"),
                                             QStringLiteral("close")}));
    }

private:
    IDocument *openDocument()
    {
        IDocument *document = m_framework->newDocument(1, QString());
        m_framework->setCurrentDocument(document);
        m_host->addView(document);
        return document;
    }

    PictureFramework m_frameworkFixture;
    IFramework *m_framework = nullptr;
    std::unique_ptr<FakeDocumentStateHost> m_host;
    std::unique_ptr<CDocumentCloseController> m_controller;
};

VMC_TEST_CLASS(TestDocumentCloseController)
#include "tst_document_closecontroller.moc"

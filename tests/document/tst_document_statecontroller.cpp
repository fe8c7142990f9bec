#include "TestMain.h"
#include "FakeDocumentHost.h"
#include "FakeDocumentStateHost.h"

#include "document/DocumentController.h"
#include "document/DocumentStateController.h"
#include "ui/ObjectListModel.h"

#include <framework/IDocument.h>
#include <framework/IFramework.h>
#include <framework/IKvPage.h>

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

class TestDocumentStateController : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { m_framework = m_frameworkFixture.start(); }
    void cleanupTestCase() { m_frameworkFixture.stop(); }

    void init()
    {
        m_host = std::make_unique<FakeDocumentHost>(m_framework);
        m_state = std::make_unique<FakeDocumentStateHost>(m_framework);
        m_documents = std::make_unique<CDocumentController>(*m_host, *m_host, *m_host);
        m_controller = std::make_unique<CDocumentStateController>(*m_documents, *m_state, *m_host);
    }

    void cleanup()
    {
        m_controller.reset();
        m_documents.reset();
        m_state.reset();
        for (IDocument *document : m_framework->documents())
            m_framework->closeDocument(document);
        m_host.reset();
    }

    // The open documents are the views that show one, in tab order; the
    // start view (no document) counts for nothing.
    void openDocumentsFollowTheViews()
    {
        m_state->addView(nullptr);
        QCOMPARE(m_controller->documentCount(), 0);
        QCOMPARE(m_controller->currentDocumentIndex(), -1);
        IDocument *first = openDocument();
        IDocument *second = openDocument();
        QCOMPARE(m_controller->documentCount(), 2);
        QCOMPARE(m_controller->documentAt(0), first);
        QCOMPARE(m_controller->documentAt(1), second);
        QCOMPARE(m_controller->documentAt(2), static_cast<IDocument *>(nullptr));
        QCOMPARE(m_controller->currentDocumentIndex(), 1);
        m_state->current = m_state->viewOf(first);
        QCOMPARE(m_controller->currentDocumentIndex(), 0);
    }

    // The mark goes on the row of the document named (else the current one);
    // a document without a view marks nothing.
    void documentModifiedMark()
    {
        CObjectListModel list;
        m_state->listModel = &list;
        IDocument *first = openDocument();
        IDocument *second = openDocument();
        list.append(QVariantMap{{QStringLiteral("name"), QStringLiteral("a")}});
        list.append(QVariantMap{{QStringLiteral("name"), QStringLiteral("b")}});
        m_framework->setCurrentDocument(second);
        m_controller->setDocumentModified(true, nullptr);
        QCOMPARE(list.get(0, QStringLiteral("modify")).toString(), QString());
        QCOMPARE(list.get(1, QStringLiteral("modify")).toString(), QStringLiteral("*"));
        m_controller->setDocumentModified(true, first);
        QCOMPARE(list.get(0, QStringLiteral("modify")).toString(), QStringLiteral("*"));
        m_controller->setDocumentModified(false, second);
        QCOMPARE(list.get(1, QStringLiteral("modify")).toString(), QString());
        IDocument *hidden = m_framework->newDocument(1, QString());
        m_controller->setDocumentModified(true, hidden);
        QCOMPARE(list.length(), 2);
        QCOMPARE(list.get(1, QStringLiteral("modify")).toString(), QString());
    }

    // A saved document opens in a view of its own, shown on the edit page
    // only, on its first page and marked saved.
    void nativeOpen_data()
    {
        QTest::addColumn<int>("mainPage");
        QTest::newRow("edit page") << 1;
        QTest::newRow("start page") << 0;
    }
    void nativeOpen()
    {
        QFETCH(int, mainPage);
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("poster.qwd"));
        IDocument *source = m_framework->newDocument(1, QString());
        source->setSize(QSizeF(320, 200));
        source->createPage();
        QCOMPARE(source->save(path), 1);
        m_framework->closeDocument(source);

        openDocument();
        QWidget *previous = m_state->current;
        previous->show();
        m_state->pageIndex = mainPage;
        int result = 0;
        QVERIFY(m_controller->openNativeDocument(path, result));
        QCOMPARE(result, 1);
        QCOMPARE(m_controller->documentCount(), 2);
        IDocument *opened = m_controller->documentAt(1);
        QCOMPARE(opened->getPath(), path);
        QCOMPARE(m_framework->getCurrentDocument(), opened);
        QCOMPARE(opened->getCurrentPageIndex(), 0);
        QCOMPARE(m_state->viewPage, opened->getPage(0));
        QVERIFY(!previous->isVisible());
        QCOMPARE(m_state->viewOf(opened)->isVisible(), mainPage == 1);
        QCOMPARE(m_state->docInfo.value(QStringLiteral("docWidth")).toInt(), 320);
        QCOMPARE(m_state->docInfo.value(QStringLiteral("docHeight")).toInt(), 200);
        QVERIFY(m_state->steps.contains(QStringLiteral("markSaved")));
        QVERIFY(!m_framework->isUpdatesSuspended());

        // The same file again is refused and opens nothing.
        QVERIFY(!m_controller->openNativeDocument(path, result));
        QCOMPARE(m_framework->documents().size(), 2);
    }

    // A profile check the user cancelled gives the opening up: the document made
    // for the file is closed again and nothing is told.
    void nativeOpenProfileCheckCancelled()
    {
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("press.qwd"));
        IDocument *source = m_framework->newDocument(1, QString());
        source->setSize(QSizeF(100, 80));
        source->createPage();
        QCOMPARE(source->save(path), 1);
        m_framework->closeDocument(source);

        openDocument();
        m_state->pageIndex = 1;
        m_state->profileCheckAnswer = false;
        int result = 0;
        QVERIFY(!m_controller->openNativeDocument(path, result));
        QVERIFY(m_state->steps.contains(QStringLiteral("closeDocument 1 0")));
        QCOMPARE(m_controller->documentCount(), 1);
        QVERIFY(m_host->messages.isEmpty());
        QVERIFY(!m_framework->isUpdatesSuspended());
        m_state->profileCheckAnswer = true;
    }

    // A file that cannot be read closes the document made for it (the start
    // page shown when the open began there) and the user is told.
    void nativeOpenFailure_data()
    {
        QTest::addColumn<int>("mainPage");
        QTest::newRow("from the edit page") << 1;
        QTest::newRow("from the start page") << 0;
    }
    void nativeOpenFailure()
    {
        QFETCH(int, mainPage);
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("broken.qwd"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("not an archive");
        file.close();
        openDocument();
        m_state->pageIndex = mainPage;
        int result = 0;
        QVERIFY(!m_controller->openNativeDocument(path, result));
        QVERIFY(m_state->steps.contains(QStringLiteral("closeDocument 1 %1").arg(mainPage == 0)));
        QCOMPARE(m_controller->documentCount(), 1);
        QCOMPARE(m_host->messages.size(), 1);
        QVERIFY(m_host->messages.first().startsWith(QStringLiteral("warning:")));
        QVERIFY(m_host->messages.first().endsWith(path));
        QVERIFY(!m_framework->isUpdatesSuspended());
    }

    // A picture load's blank document: the old document leaves its edit mode
    // and its view hides; the new view shows on the edit page only.
    void createDocument()
    {
        IDocument *old = openDocument();
        old->setDocumentMode(1);
        QWidget *oldView = m_state->current;
        oldView->show();
        m_state->pageIndex = 1;
        m_controller->createDocument();
        QCOMPARE(old->getDocumentMode(), 0);
        QVERIFY(!oldView->isVisible());
        IDocument *made = m_framework->getCurrentDocument();
        QVERIFY(made != old);
        QCOMPARE(made->isLoading(), 1);
        QCOMPARE(m_controller->currentDocumentIndex(), 1);
        QVERIFY(m_state->current->isVisible());
    }

    // Another page becomes current: the old one loses its selection, the view
    // and layer list follow and the page is fitted; a page that is not there
    // changes nothing.
    void switchToPage()
    {
        IDocument *document = openDocument();
        document->createPage();
        document->createPage();
        document->setCurrentPageIndex(0, false);
        m_controller->switchToPage(1);
        QCOMPARE(document->getCurrentPageIndex(), 1);
        QCOMPARE(m_state->viewPage, document->getPage(1));
        QCOMPARE(m_state->steps, QStringList{QStringLiteral("fitPage")});
        m_controller->switchToPage(5);
        QCOMPARE(document->getCurrentPageIndex(), 1);
        QCOMPARE(m_state->steps.size(), 1);
    }

    // The current page is the document's; the view takes it when it shows none.
    void currentPage()
    {
        QCOMPARE(m_controller->currentPage(), static_cast<IKvPage *>(nullptr));
        IDocument *document = openDocument();
        document->createPage();
        document->setCurrentPageIndex(0, false);
        QCOMPARE(m_controller->currentPage(), document->getPage(0));
        QCOMPARE(m_state->viewPage, document->getPage(0));
        // While a program runs in the shown run window the page is the program's.
        m_state->runWindowBusy = true;
        QCOMPARE(m_controller->currentPage(), static_cast<IKvPage *>(nullptr));
        m_state->runWindowBusy = false;
        QCOMPARE(m_controller->currentPage(), document->getPage(0));
        m_state->current = nullptr;
        QCOMPARE(m_controller->currentPage(), static_cast<IKvPage *>(nullptr));
    }

    // A new size reaches the records, the page and the view; the zoom goes
    // back to the last index unless it is kept.
    void updateDocSize_data()
    {
        QTest::addColumn<bool>("keepZoom");
        QTest::newRow("zoom restored") << false;
        QTest::newRow("zoom kept") << true;
    }
    void updateDocSize()
    {
        QFETCH(bool, keepZoom);
        IDocument *document = openDocument();
        document->createPage();
        document->setCurrentPageIndex(0, false);
        QSignalSpy info(m_controller.get(), &CDocumentStateController::updateDocInfo);
        m_controller->updateDocSize(640, 480, keepZoom);
        QCOMPARE(m_state->docInfo.value(QStringLiteral("docWidth")).toInt(), 640);
        QCOMPARE(m_state->docInfo.value(QStringLiteral("docHeight")).toInt(), 480);
        QCOMPARE(document->getSize(), QSizeF(640, 480));
        QCOMPARE(document->getPage(0)->getRect(), QRectF(0, 0, 640, 480));
        QCOMPARE(info.count(), 1);
        QCOMPARE(m_state->steps.contains(QStringLiteral("restoreZoom")), !keepZoom);
        QVERIFY(m_state->steps.contains(QStringLiteral("recenter")));
        QVERIFY(m_state->editState);
    }

    // The panels follow the current document: without documents the
    // current one is -1 and the programs' page is not told.
    void notifyDocumentChanged_data()
    {
        QTest::addColumn<int>("documents");
        QTest::addColumn<int>("current");
        QTest::addColumn<int>("pageSizes");
        QTest::newRow("none") << 0 << -1 << 0;
        QTest::newRow("two") << 2 << 1 << 1;
    }
    void notifyDocumentChanged()
    {
        QFETCH(int, documents);
        QFETCH(int, current);
        QFETCH(int, pageSizes);
        for (int i = 0; i < documents; ++i) {
            IDocument *document = openDocument();
            document->setSize(QSizeF(100, 50));
            document->createPage();
            document->setCurrentPageIndex(0, false);
        }
        QSignalSpy count(m_controller.get(), &CDocumentStateController::documentCountChanged);
        QSignalSpy index(m_controller.get(), &CDocumentStateController::currentDocumentChanged);
        QSignalSpy size(m_controller.get(), &CDocumentStateController::updateCurPageSize);
        m_controller->notifyDocumentChanged(true);
        QCOMPARE(count.count(), 1);
        QCOMPARE(count.first().first().toInt(), documents);
        QCOMPARE(index.count(), 1);
        QCOMPARE(index.first().first().toInt(), current);
        QCOMPARE(size.count(), pageSizes);
        QVERIFY(m_state->steps.contains(QStringLiteral("deactivatePainter")));
        QCOMPARE(m_state->steps.contains(QStringLiteral("programPage")), documents != 0);
        QCOMPARE(m_state->steps.first(), QStringLiteral("programDocument"));
    }

    // A recent file that is gone: the user is told and the records are read again.
    void checkUpdateFileRecords()
    {
        QTemporaryDir folder;
        const QString present = folder.filePath(QStringLiteral("here.png"));
        QFile file(present);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        QVERIFY(m_controller->checkUpdateFileRecords(present));
        QVERIFY(m_host->messages.isEmpty());
        QVERIFY(!m_controller->checkUpdateFileRecords(folder.filePath(QStringLiteral("gone.png"))));
        QCOMPARE(m_host->messages.size(), 1);
        QVERIFY(m_state->steps.contains(QStringLiteral("reloadUsage")));
    }

    // A document's own unpacked folder is no recent file.
    void saveUsageRecord()
    {
        m_controller->saveUsageRecord(QStringLiteral("/p/photo.png"));
        m_controller->saveUsageRecord(QStringLiteral("/data/kvdoc/abc/kestrova.main"));
        QCOMPARE(m_state->usage, QStringList{QStringLiteral("/p/photo.png")});
        m_state->steps.clear();
        m_controller->readingFileRecords();
        QCOMPARE(m_state->steps, QStringList{QStringLiteral("reloadUsage")});
    }

private:
    IDocument *openDocument()
    {
        IDocument *document = m_framework->newDocument(1, QString());
        m_framework->setCurrentDocument(document);
        m_state->addView(document);
        return document;
    }

    PictureFramework m_frameworkFixture;
    IFramework *m_framework = nullptr;
    std::unique_ptr<FakeDocumentHost> m_host;
    std::unique_ptr<FakeDocumentStateHost> m_state;
    std::unique_ptr<CDocumentController> m_documents;
    std::unique_ptr<CDocumentStateController> m_controller;
};

VMC_TEST_CLASS(TestDocumentStateController)
#include "tst_document_statecontroller.moc"

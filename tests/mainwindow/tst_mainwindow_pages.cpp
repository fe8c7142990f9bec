/*
 * Drives the main window's page commands and EPS import against a running framework, then checks
 * the document, the signals and the undo history. One window serves the whole run: initTestCase()
 * builds it once, and closeAll() empties it after each test, so a test starts with no open
 * document. Tests that need a document get one from makeDocument(), act through the window or the
 * framework, and compare the two views. Page numbers come in two kinds: commands such as
 * gotoPage() count from 0, while getCurrentPageIndex() on the window counts from 1.
 */
#include "TestMain.h"
#include "MainWindowFixture.h"

#include "app/KVAppInstance.h"
#include "app/KVCallback.h"
#include "document/MultiPageController.h"
#include "ui/ObjectListModel.h"
#include "mainwindow/KVMainWindow.h"

#include <framework/IDocument.h>
#include <framework/IKvPage.h>
#include <framework/KVRootObject.h>
#include <framework/ObjectTypes.h>
#include <framework/PageBgProp.h>
#include <kvobjects/ImageObject.h>
#include <qimageex/QImageEx.h>

#include <QSignalSpy>
#include <QUndoStack>
#include <QtTest>

class TestMainWindowPages : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // The order matters: the framework has to exist before the callback can be attached to it,
        // and both are in place before the window is built.
        mwtest::startInstance();
        m_framework = mwtest::startProgram();
        m_framework->setObjectCallback(&m_callback);
        m_window = new CKVMainWindow;
    }

    void cleanupTestCase()
    {
        // The window is still needed to close its documents, so it is deleted after closeAll(),
        // and the program stops last.
        closeAll();
        delete m_window;
        mwtest::stopProgram();
    }

    void cleanup() { closeAll(); }

    void noDocument()
    {
        // With nothing open the page index still reads 1, not 0, and the page commands below have
        // to return without creating a document.
        QCOMPARE(m_window->getCurrentPageIndex(), 1);
        QVERIFY(!m_window->getCurrentDocument());
        QVERIFY(m_window->getCurImage().isNull());
        m_window->insertPage(0);
        m_window->deletePage(0);
        QCOMPARE(m_window->documentCount(), 0);
    }

    void insertPagePlaces_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("landsAt");
        // The three pages have indexes 0 to 2, so the last place is 2. The new page takes it and
        // one page stays behind it, at index 3.
        QTest::newRow("-1: last place") << -1 << 2;
        QTest::newRow("99: last place") << 99 << 2;
        QTest::newRow("1") << 1 << 1;
    }

    // On a 3-page document the new page lands where asked (else the last
    // place); deleting pages follows, and the pages' own histories stay theirs.
    void insertPagePlaces()
    {
        QFETCH(int, index);
        QFETCH(int, landsAt);
        IDocument *document = makeDocument();
        document->createPage(0);
        document->createPage(0);
        // The pages are remembered so that the new one can be recognised by its absence from this
        // list, not by the position under test.
        QList<IKvPage *> before = document->pages();
        QSignalSpy range(m_window, &CKVMainWindow::playRangeMaxChanged);
        m_window->insertPage(index);
        QCOMPARE(document->getPageCount(), 4);
        QCOMPARE(m_window->playRangeMax(), 4);
        QCOMPARE(range.count(), 1);
        IKvPage *added = nullptr;
        for (IKvPage *page : document->pages()) {
            if (!before.contains(page))
                added = page;
        }
        QVERIFY(added);
        QCOMPARE(document->pages().indexOf(added), landsAt);
        QCOMPARE(added->getSize(), document->getPage(0)->getSize());
        // Inserting does not move the user: the first page stays current.
        QCOMPARE(m_window->getCurrentPageIndex(), 1);

        // A picture added on the first page, then the new page deleted: the
        // first page's undo still takes the picture away, redo brings it back.
        IKvPage *first = m_window->getCurrentPage();
        QImage image(20, 20, QImage::Format_ARGB32);
        image.fill(Qt::red);
        CKVRootObject *obj = m_framework->createImageObject(OT_IMAGE, image, -1, true);
        QVERIFY(m_window->addImageObject(obj, true, QStringLiteral("image"), 300, QStringLiteral("p.png"), QString()));
        // The spy still holds the insertion's signal; cleared, its count of 1 below belongs to the
        // deletion.
        range.clear();
        m_window->deletePage(landsAt);
        QCOMPARE(document->getPageCount(), 3);
        QVERIFY(!document->pages().contains(added));
        QCOMPARE(m_window->playRangeMax(), 3);
        QCOMPARE(range.count(), 1);
        QCOMPARE(m_window->getCurrentPage(), first);
        // The page deletion came after the picture, yet undo reaches the picture first, because
        // the deletion leaves no step in the first page's history.
        m_framework->undo();
        QVERIFY(!first->getAllObjects().contains(obj));
        m_framework->redo();
        QVERIFY(first->getAllObjects().contains(obj));
    }

    // Edits and their undo repaint the page thumbnails; a page strip that
    // missed a page catches up with the document.
    void editsRefreshThePageStrip()
    {
        IDocument *document = makeDocument();
        QSignalSpy repaint(m_window, &CKVMainWindow::notifyUpdatePageScene);
        QImage image(20, 20, QImage::Format_ARGB32);
        image.fill(Qt::blue);
        CKVRootObject *obj = m_framework->createImageObject(OT_IMAGE, image, -1, true);
        QVERIFY(m_window->addImageObject(obj, true, QStringLiteral("image"), 300, QStringLiteral("p.png"), QString()));
        // The notification may arrive through the event loop, so the check waits for it instead of
        // reading the spy at once.
        QTRY_VERIFY(!repaint.isEmpty());
        repaint.clear();
        m_framework->undo();
        QTRY_VERIFY(!repaint.isEmpty());
        // The signal's first argument is the page index as the document counts it.
        QCOMPARE(repaint.last().at(0).toInt(), document->getCurrentPageIndex());

        // A move is an edit too: the thumbnail follows it and its undo.
        m_framework->redo();
        IKvPage *page = document->getCurrentPage();
        page->selectObject(obj);
        // Selecting may itself cause a repaint, so the spy is emptied between the selection and
        // the move.
        repaint.clear();
        page->setSelectedRect(10, 10, 20, 20, true);
        QTRY_VERIFY(!repaint.isEmpty());
        repaint.clear();
        m_framework->undo();
        QTRY_VERIFY(!repaint.isEmpty());

        CObjectListModel *rows = CKVAppInstance::GetInstance()->getMultiPageController()->getMultiPageModel();
        // The page is created on the document, bypassing the window, so the strip's model stays at
        // one row until refreshPageState() reads the document again.
        document->createPage(0);
        QCOMPARE(rows->rowCount(), 1);
        m_window->refreshPageState();
        QCOMPARE(rows->rowCount(), 2);
    }

    void gotoPageSignals()
    {
        IDocument *document = makeDocument();
        document->createPage(0);
        QSignalSpy kind(m_window, &CKVMainWindow::objectSelectionChanged);
        // Page 0 is already current, so going there must not announce a selection change.
        m_window->gotoPage(0);
        QCOMPARE(kind.count(), 0);
        m_window->gotoPage(1);
        // gotoPage(1) means the second page, which the window reports as 2.
        QCOMPARE(m_window->getCurrentPageIndex(), 2);
        QVERIFY(!kind.isEmpty());
        QCOMPARE(kind.last().at(0).toString(), QStringLiteral("adjustcanvas"));
    }

    void epsPictureOpensOnce()
    {
        vmctest::TempFolder folder;
        const QString path = folder.file(QStringLiteral("drawing.eps"));
        // The path is given as a file URL; the document must end up with the plain path, as
        // compared below.
        m_window->setEpsFilePath(QStringLiteral("file://") + path);
        auto *image = new QImageEx(500, 400, QImage::Format_ARGB32);
        image->fill(Qt::blue);
        m_window->insertEpsImage(image, QStringLiteral("500"), QStringLiteral("400"), QStringLiteral("10"), 1);
        QCOMPARE(m_window->documentCount(), 1);
        IDocument *document = m_window->getCurrentDocument();
        QCOMPARE(document->getPath(), path);
        // The resolution passed in is 10, but the document reports 30.
        QCOMPARE(document->getDpi(), 30);
        QCOMPARE(m_window->getCurrentPage()->getSize(), QSizeF(500, 400));
        QCOMPARE(m_window->getCurrentPage()->getBackground().isFillEnable(), false);
        // Opening a drawing is not an edit: there is nothing to save and nothing to undo.
        QVERIFY(!document->isModified());
        QVERIFY(!m_framework->canUndo());
        // The same file again: its document comes forward, nothing new is made.
        auto *again = new QImageEx(500, 400, QImage::Format_ARGB32);
        again->fill(Qt::blue);
        m_window->insertEpsImage(again, QStringLiteral("500"), QStringLiteral("400"), QStringLiteral("300"), 1);
        QCOMPARE(m_window->documentCount(), 1);
    }

    // A drawing opened in grey shows a grey picture (once the image worker
    // has run).
    void epsPictureInGrey()
    {
        vmctest::TempFolder folder;
        m_window->setEpsFilePath(folder.file(QStringLiteral("grey.eps")));
        auto *image = new QImageEx(60, 40, QImage::Format_ARGB32);
        image->fill(QColor(20, 90, 220));
        // The last argument is 0 here, where epsPictureOpensOnce() passes 1; it asks for the grey
        // version.
        m_window->insertEpsImage(image, QStringLiteral("60"), QStringLiteral("40"), QStringLiteral("72"), 0);
        IKvPage *page = m_window->getCurrentPage();
        QVERIFY(page);
        QCOMPARE(page->getAllObjects().size(), 1);
        auto *picture = dynamic_cast<CImageObject *>(page->getAllObjects().first());
        QVERIFY(picture);
        // The pixel is the centre of the 60 x 40 picture. The fill has three different channel
        // values, so the test cannot pass before the conversion. The image is fetched anew at each
        // call, since the worker finishes later.
        const auto grey = [picture] {
            const QRgb pixel = picture->paintTargetImage()->pixel(30, 20);
            return qRed(pixel) == qGreen(pixel) && qGreen(pixel) == qBlue(pixel);
        };
        QTRY_VERIFY(grey());
        closeAll();
    }

    // An EPS picture to insert as an object joins the current document.
    void epsObjectJoinsTheDocument()
    {
        IDocument *document = makeDocument();
        const int objects = document->getCurrentPage()->getAllObjects().size();
        auto *image = new QImageEx(64, 48, QImage::Format_ARGB32);
        image->fill(Qt::cyan);
        m_window->insertEpsObject(QStringLiteral("/tmp/shape.eps"), true, QStringLiteral("image"), image);
        QCOMPARE(m_window->documentCount(), 1);
        QCOMPARE(document->getCurrentPage()->getAllObjects().size(), objects + 1);
        // The newest object comes first in this list, so entry 0 is the picture just inserted.
        QCOMPARE(document->getCurrentPage()->getObjectsNewestFirst().value(0)->getImageSize(), QSize(64, 48));
    }

private:
    IDocument *makeDocument()
    {
        // The name is handed over before the document is made.
        m_window->setDocInfo({{QStringLiteral("docName"), QStringLiteral("Pages")}});
        m_window->doNewDocument(QString(), 0, 0, 800, 600);
        return m_framework->getCurrentDocument();
    }

    void closeAll()
    {
        // The list shrinks with each close, so index 0 is closed repeatedly. Clearing the modified
        // flag first leaves no unsaved changes to ask about. The loop ends when no document is
        // left, so a refused close would keep it running.
        while (m_window->documentCount() > 0) {
            m_window->documentAt(0)->setModified(false);
            m_window->closeDocument(0);
        }
    }

    // The framework is given this object's address, so it lives as long as the test class.
    CKvCallback m_callback;
    IFramework *m_framework = nullptr;
    CKVMainWindow *m_window = nullptr;
};

VMC_TEST_CLASS(TestMainWindowPages)
#include "tst_mainwindow_pages.moc"

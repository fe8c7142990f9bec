/*
 * Checks CDocumentController through its public calls, with a single fake host filling all three
 * host parameters of its constructor and a framework fixture holding the documents. Tests build
 * documents, call the controller and then read both the documents and what the host recorded, such
 * as messages, page scenes, block programs and thumbnails. A second fake, set by the tests that
 * need it, records the steps asked for once a blank document stands. The framework lives for the
 * whole run while host and controller are made anew for each test, so whatever a test leaves in
 * the framework has to be undone by the test or by cleanup().
 */
#include "TestMain.h"
#include "TestFixtures.h"
#include "FakeDocumentHost.h"
#include "FakeDocumentReadyHost.h"

#include "document/DocumentController.h"

#include <framework/IDocument.h>
#include <framework/IFramework.h>
#include <framework/IKvPage.h>
#include <framework/ObjectTypes.h>
#include <framework/PageBgProp.h>

#include <QElapsedTimer>
#include <qimageex/QImageEx.h>

#include <QFile>
#include <QFileInfo>
#include <QtTest>

#include <memory>

// Page numbers come in two forms here: currentPageIndex() counts from 1, while insertPage,
// insertPageAfter, deletePage and gotoPage take indexes that count from 0. After gotoPage(2) the
// current index therefore reads 3.
class TestDocumentController : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // The fixture starts once and the pointer is shared by all tests, so operation codes and
        // open documents would carry over from one test to the next if nobody reset them.
        m_framework = m_frameworkFixture.start();
    }

    void cleanupTestCase() { m_frameworkFixture.stop(); }

    // QtTest runs this before each data row too, not just before each test function, so recorded
    // lists and counters start empty for every row.
    void init()
    {
        m_host = std::make_unique<FakeDocumentHost>(m_framework);
        // The same object is passed three times, once per host interface, so one set of recorded
        // fields shows everything the controller asks for. The controller works on this host by
        // reference, which is why the host is made first.
        m_controller = std::make_unique<CDocumentController>(*m_host, *m_host, *m_host);
    }

    void cleanup()
    {
        // The controller goes first because it refers to the host. The host is kept until the
        // documents are closed, and only then released.
        m_controller.reset();
        for (IDocument *document : m_framework->documents())
            m_framework->closeDocument(document);
        m_host.reset();
    }

    void withoutDocument()
    {
        // With no document open the index still reads 1, not 0 or -1, so a caller that shows a
        // page number needs no special case.
        QCOMPARE(m_controller->currentPageIndex(), 1);
        QVERIFY(!m_controller->currentDocument());
        QVERIFY(m_controller->currentImage().isNull());
        // Inserting and deleting must be quiet without a document: the host hears of no page scene
        // and no block program change.
        m_controller->insertPage(0);
        m_controller->deletePage(0);
        QVERIFY(m_host->pageScenes.isEmpty());
        QVERIFY(m_host->programs.isEmpty());
    }

    void insertThenDeletePage_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("landsAt");
        // With three pages the last place is index 2, the one the old last page holds. The new
        // page takes it and the old last page moves on to 3. Both -1 and 99 fall outside 0 to 2
        // and end up there. To get a page behind the last one, insertPageAfter(2) is the call,
        // which lands at 3.
        QTest::newRow("-1: last place") << -1 << 2;
        QTest::newRow("99: last place") << 99 << 2;
        QTest::newRow("1") << 1 << 1;
    }

    // On a 3-page document the new page lands where asked (else the last
    // place) with the document's resolution; the window hears of both steps.
    void insertThenDeletePage()
    {
        QFETCH(int, index);
        QFETCH(int, landsAt);
        // makeDocument() gives a document with one page, so the two createPage calls bring it to
        // three, the number the expected places are worked out from.
        IDocument *document = makeDocument();
        document->createPage(0);
        document->createPage(0);
        // Set after the pages exist, so the 150 found on the added page below must come from the
        // document at the time of inserting.
        document->setDpi(150);
        // The page pointers are kept so that the new page can be told apart by identity, whatever
        // place it takes.
        const QList<IKvPage *> before = document->pages();
        m_controller->insertPage(index);
        QCOMPARE(document->getPageCount(), 4);
        IKvPage *added = nullptr;
        for (IKvPage *page : document->pages()) {
            if (!before.contains(page))
                added = page;
        }
        QVERIFY(added);
        QCOMPARE(document->pages().indexOf(added), landsAt);
        QCOMPARE(added->getNamedProperty(QLatin1String(PageKey::PageDpi)).toInt(), 150);
        // The play range follows the page count: 4 after the insert and 3 after the delete.
        QCOMPARE(m_host->playRangeMax, 4);
        QCOMPARE(m_host->selectionKinds, QStringList{QStringLiteral("adjustcanvas")});
        QCOMPARE(m_host->pageScenes, QList<int>{-1});
        // Inserting at index 1 or 2 leaves the first page current, so the index stays 1.
        QCOMPARE(m_controller->currentPageIndex(), 1);

        // The page is deleted by the place it was found at, which proves that insert and delete
        // count indexes the same way.
        m_controller->deletePage(landsAt);
        QCOMPARE(document->getPageCount(), 3);
        QVERIFY(!document->pages().contains(added));
        QCOMPARE(m_host->playRangeMax, 3);
        // The list is not cleared between the two calls, so it shows the notices of the insert and
        // the delete together, in order.
        QCOMPARE(m_host->programs, (QStringList{QStringLiteral("added"), QStringLiteral("deleted"),
                                                QStringLiteral("switched")}));
    }

    // The page bar's "+": the new page comes right after the given one, the
    // last page included.
    void insertPageAfter_data()
    {
        QTest::addColumn<int>("after");
        QTest::addColumn<int>("landsAt");
        // The new place is always the given index plus one, and for the last page, index 2, that
        // means 3, the end of the document.
        QTest::newRow("after the first") << 0 << 1;
        QTest::newRow("after the middle") << 1 << 2;
        QTest::newRow("after the last") << 2 << 3;
    }

    void insertPageAfter()
    {
        QFETCH(int, after);
        QFETCH(int, landsAt);
        IDocument *document = makeDocument();
        document->createPage(0);
        document->createPage(0);
        const QList<IKvPage *> before = document->pages();
        m_controller->insertPageAfter(after);
        QCOMPARE(document->getPageCount(), 4);
        IKvPage *added = nullptr;
        for (IKvPage *page : document->pages()) {
            if (!before.contains(page))
                added = page;
        }
        QVERIFY(added);
        QCOMPARE(document->pages().indexOf(added), landsAt);
        // The others keep their order.
        QList<IKvPage *> rest = document->pages();
        // Taking the new page out again must give exactly the old list, which catches a swap or a
        // move among the other pages that the count and the landing place would not show.
        rest.removeAll(added);
        QCOMPARE(rest, before);
    }

    void epsPicture_data()
    {
        QTest::addColumn<QSize>("picture");
        QTest::addColumn<QString>("resolution");
        QTest::addColumn<QSize>("page");
        QTest::addColumn<int>("dpi");
        QTest::addColumn<QString>("message");
        // 500 x 400 lies within the limits of 350 and 2048 per side, so the size stays and no
        // message is expected. The resolution of 10 is raised to 30.
        QTest::newRow("fits; the resolution has a floor") << QSize(500, 400) << "10" << QSize(500, 400) << 30
                                                         << QString();
        // The long side is brought to 2048, a factor of 0.5, and the short side follows from 1024
        // to 512, so the proportions hold. The resolution has no part in this and stays 300.
        QTest::newRow("too wide: clamped, and said") << QSize(4096, 1024) << "300" << QSize(2048, 512) << 300
                                                     << "toast:Canvas auto adjusted";
        // Both sides are below 350, so the picture grows by 3.5. The message is the same one as
        // for a picture that was too large.
        QTest::newRow("too small: clamped") << QSize(100, 100) << "72" << QSize(350, 350) << 72
                                           << "toast:Canvas auto adjusted";
    }

    // A picture of an EPS file becomes a document of its own, named after
    // the file (a "file:" address read as its local path), saved and clean.
    void epsPicture()
    {
        QFETCH(QSize, picture);
        QFETCH(QString, resolution);
        QFETCH(QSize, page);
        QFETCH(int, dpi);
        QFETCH(QString, message);
        vmctest::TempFolder folder;
        const QString path = folder.file(QStringLiteral("drawing.eps"));
        // The path must be set before insertEpsImage, which takes only the picture, its size
        // texts, the resolution and the colour model. No file is written at this path: it serves
        // as the document's name and identity.
        m_controller->setEpsFilePath(QStringLiteral("file://") + path);
        m_controller->insertEpsImage(filled(picture), QString::number(picture.width()),
                                     QString::number(picture.height()), resolution, 1);
        IDocument *document = m_controller->currentDocument();
        QVERIFY(document);
        QCOMPARE(document->getPath(), path);
        QCOMPARE(document->getDpi(), dpi);
        QCOMPARE(m_host->currentPage()->getSize(), QSizeF(page));
        QCOMPARE(m_host->currentPage()->getAllObjects().size(), 1);
        // The page has no background fill, so transparent parts of the picture stay transparent on
        // the page.
        QVERIFY(!m_host->currentPage()->getBackground().isFillEnable());
        // The picture was added by the controller and not by the user, so closing the document
        // straight away must not raise a save question.
        QVERIFY(!document->isModified());
        QVERIFY(m_host->editPageShown);
        // The title keeps the extension while docName in the document information drops it:
        // "drawing.eps" against "drawing".
        QCOMPARE(m_host->title, QStringLiteral("drawing.eps"));
        QCOMPARE(m_host->info.value(QStringLiteral("docName")).toString(), QStringLiteral("drawing"));
        QCOMPARE(m_host->usage, QStringList{path});
        QCOMPARE(m_host->processFinished, 1);
        QCOMPARE(m_host->messages, message.isEmpty() ? QStringList() : QStringList{message});

        // The same file again: its document comes forward, nothing new is made.
        m_controller->insertEpsImage(filled(picture), QString::number(picture.width()),
                                     QString::number(picture.height()), resolution, 1);
        // The path decides that it is the same file. The count stays at 1 and the host is told to
        // switch to index 0, the document made by the first call.
        QCOMPARE(m_host->documentCount(), 1);
        QCOMPARE(m_host->switchedTo, 0);
    }

    // A drawing opened in grey has its picture made grey; one in colour
    // keeps its colours.
    void epsPictureInGrey_data()
    {
        // The model is the last argument of insertEpsImage: 0 stands for grey and gives one grey
        // conversion, 1 stands for colour and gives none.
        QTest::addColumn<int>("model");
        QTest::addColumn<int>("grey");
        QTest::newRow("grey") << 0 << 1;
        QTest::newRow("colour") << 1 << 0;
    }

    void epsPictureInGrey()
    {
        QFETCH(int, model);
        QFETCH(int, grey);
        m_controller->setEpsFilePath(QStringLiteral("/tmp/grey.eps"));
        m_controller->insertEpsImage(filled(QSize(400, 400)), QStringLiteral("400"), QStringLiteral("400"),
                                     QStringLiteral("72"), model);
        QCOMPARE(m_host->greyPictures, grey);
        // The effect goes to the selected object: the picture.
        IKvPage *page = m_host->currentPage();
        QVERIFY(page);
        // Had the picture not been selected, the grey effect would have had no object to work on.
        // The colour row checks the same selection, so it does not depend on the model.
        QCOMPARE(page->getSelectedObjects(), page->getAllObjects());
    }

    void epsPictureRefused_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<int>("openBefore");
        QTest::addColumn<QString>("message");
        // The size comes from the two texts and not from the picture, which is a proper 20 x 20
        // here. A zero on either side is enough to refuse.
        QTest::newRow("no height") << QSize(400, 0) << 0 << "warning:";
        QTest::newRow("no width") << QSize(0, 400) << 0 << "warning:";
        // The size in this row is valid, so the number of open documents is the only reason left
        // to refuse.
        QTest::newRow("twenty open already") << QSize(400, 400) << 20 << "box:Up to 20 files";
    }

    void epsPictureRefused()
    {
        QFETCH(QSize, size);
        QFETCH(int, openBefore);
        QFETCH(QString, message);
        // The documents are made through the host directly, so reaching twenty does not depend on
        // the controller's own check.
        for (int i = 0; i < openBefore; ++i)
            m_host->createDocument();
        m_controller->setEpsFilePath(QStringLiteral("/tmp/empty.eps"));
        m_controller->insertEpsImage(filled(QSize(20, 20)), QString::number(size.width()),
                                     QString::number(size.height()), QStringLiteral("72"), 1);
        QCOMPARE(m_host->documentCount(), openBefore);
        QCOMPARE(m_host->messages.size(), 1);
        // Only the start is compared. For the zero sizes "warning:" accepts any warning text, but
        // the message must be of that kind and must be the only one.
        QVERIFY2(m_host->messages.first().startsWith(message), qPrintable(m_host->messages.first()));
    }

    void pageSnapshot_data()
    {
        QTest::addColumn<QSize>("page");
        QTest::addColumn<QSize>("snapshot");
        // 7 x 7 is the size of the picture handed in, so finding it again means the controller did
        // not replace it for a page that is small enough.
        QTest::newRow("fits: untouched") << QSize(200, 100) << QSize(7, 7);
        QTest::newRow("1000 x 1000") << QSize(1000, 1000) << QSize(150, 150);
    }

    void pageSnapshot()
    {
        QFETCH(QSize, page);
        QFETCH(QSize, snapshot);
        makeDocument();
        m_host->currentPage()->setRect(QRectF(QPointF(0, 0), QSizeF(page)));
        QGraphicsScene *scene = nullptr;
        QImage picture(7, 7, QImage::Format_ARGB32);
        QSizeF size;
        // All three arguments are outputs: the scene and the page size are filled in both rows,
        // while the picture is replaced just for the large page, scaled down to 150 x 150.
        m_controller->multiPageListOf(&scene, picture, size);
        QCOMPARE(scene, m_host->currentPage()->getScene());
        QCOMPARE(size, QSizeF(page));
        QCOMPARE(picture.size(), snapshot);
    }

    void clampPageSize_data()
    {
        QTest::addColumn<QSize>("in");
        QTest::addColumn<QSize>("out");
        QTest::newRow("inside") << QSize(800, 600) << QSize(800, 600);
        QTest::newRow("wide") << QSize(4096, 1024) << QSize(2048, 512);
        // Scaling 8000 down to 2048 would leave a width of 25.6, so the width is raised to 350 and
        // the proportions are given up.
        QTest::newRow("tall, the short side has a floor") << QSize(100, 8000) << QSize(350, 2048);
        // The width grows from 100 to 350, a factor of 3.5, and the height follows from 500 to
        // 1750, still under the ceiling.
        QTest::newRow("narrow") << QSize(100, 500) << QSize(350, 1750);
        // Raising the height from 10 to 350 would make the width 35000, so it stops at 2048. When
        // both limits pull, each side ends on its own limit.
        QTest::newRow("low, the long side has a ceiling") << QSize(1000, 10) << QSize(2048, 350);
        // A zero side has no proportion to scale by. Both values stay, even the 5000 that is over
        // the ceiling.
        QTest::newRow("empty: untouched") << QSize(0, 5000) << QSize(0, 5000);
    }

    void clampPageSize()
    {
        QFETCH(QSize, in);
        QFETCH(QSize, out);
        int width = in.width();
        int height = in.height();
        // The function changes both arguments in place, hence the two local copies.
        CDocumentController::clampPageSize(width, height);
        QCOMPARE(QSize(width, height), out);
    }

    // A blank document takes the window's document information; a name used
    // before in this run gets the next number.
    void newDocumentsFromTheDocumentInformation()
    {
        // These values win over the 1000 and 700 passed to doNewDocument: the document size
        // checked further down is 800 x 600.
        m_host->info = {{QStringLiteral("docName"), QStringLiteral("Poster")},
                        {QStringLiteral("docWidth"), 800},
                        {QStringLiteral("docHeight"), 600},
                        {QStringLiteral("docRatio"), 150}};
        m_controller->doNewDocument(0, 0, 1000, 700);
        m_controller->doNewDocument(0, 0, 1000, 700);
        QCOMPARE(m_host->documentCount(), 2);
        QCOMPARE(m_host->views, 2);
        IDocument *first = m_host->documentAt(0);
        IDocument *second = m_controller->currentDocument();
        QCOMPARE(first->getProperty(QStringLiteral("docName")).toString(), QStringLiteral("Poster"));
        // The first document keeps the plain name and the second gets " 1" added, so numbering
        // starts with the first repeat.
        QCOMPARE(second->getProperty(QStringLiteral("docName")).toString(), QStringLiteral("Poster 1"));
        QCOMPARE(m_host->title, QStringLiteral("Poster 1"));
        QCOMPARE(second->getDpi(), 150);
        // The resolution from docRatio has to reach both the document and its page, since each
        // holds its own value.
        QCOMPARE(second->getCurrentPage()->getNamedProperty(QLatin1String(PageKey::PageDpi)).toInt(), 150);
        QCOMPARE(m_host->docSize, QSize(800, 600));
        QCOMPARE(m_host->pageIndex, 1);
        QCOMPARE(m_host->originalThumbnails, 2);
        QVERIFY(!second->isModified());

        // Twenty open: no further document is made, and the user is told each time.
        for (int i = 2; i < 20; ++i)
            m_host->createDocument();
        // Two documents plus the eighteen made in the loop are twenty. Both ways of making one are
        // tried, and each must give its own message without adding a document.
        m_controller->doNewDocument(0, 0, 1000, 700);
        m_controller->newDocument();
        QCOMPARE(m_host->documentCount(), 20);
        QVERIFY(m_host->layouts.isEmpty());
        QCOMPARE(m_host->messages.size(), 2);
        QVERIFY(m_host->messages.first().startsWith(QLatin1String("box:Up to 20 files")));
    }

    // What a blank document asks of the tools, motion playback, program
    // panel and AI windows once it stands, by tool, operation and the
    // documents open before it.
    void newDocumentReadySteps_data()
    {
        QTest::addColumn<int>("operation");
        QTest::addColumn<QString>("tool");
        QTest::addColumn<int>("openBefore");
        QTest::addColumn<QStringList>("calls");
        QTest::addColumn<QList<int>>("zooms");
        // The order is part of what is checked. The head comes first, then "cursor" or
        // "panelLayout" if it applies, then the tail, and the eyedropper or slice tool comes last.
        const QStringList head = {"profile:RGB:", "clearMotion", "zoomIndex:9", "straw:off"};
        const QStringList tail = {"motionTimer", "selection:0", "aiDialogs"};
        QTest::newRow("first document") << int(OP_HAND) << QString() << 0 << head + tail << QList<int>();
        QTest::newRow("second document: the cursor is set again")
            << int(OP_HAND) << QString() << 1 << head + QStringList{"cursor"} + tail << QList<int>();
        QTest::newRow("select tool: panel laid out, page-full zoom")
            << int(OP_SELECT) << QString() << 0 << head + QStringList{"panelLayout"} + tail << QList<int>{-20};
        QTest::newRow("eyedropper entered again")
            << int(OP_HAND) << QStringLiteral("straw") << 0 << head + tail + QStringList{"straw:on"}
            << QList<int>();
        QTest::newRow("slice tool started")
            << int(OP_HAND) << QStringLiteral("slice") << 0 << head + tail + QStringList{"slice"} << QList<int>();
    }

    void newDocumentReadySteps()
    {
        QFETCH(int, operation);
        QFETCH(QString, tool);
        QFETCH(int, openBefore);
        QFETCH(QStringList, calls);
        QFETCH(QList<int>, zooms);
        FakeDocumentReadyHost ready;
        ready.tool = tool;
        m_controller->setReadyHost(&ready);
        for (int i = 0; i < openBefore; ++i)
            m_host->createDocument();
        // The operation code lives in the shared framework, so the old one is kept to be put back.
        const int before = m_framework->getOperationCode();
        m_framework->setOperationCode(operation, false);
        m_host->info = {{QStringLiteral("docWidth"), 800}, {QStringLiteral("docHeight"), 600}};
        m_controller->doNewDocument(0, 0, 1000, 700);
        // Put back before the checks, because a failing QCOMPARE leaves the function at once and
        // would otherwise pass this row's tool on to later tests.
        m_framework->setOperationCode(before, false);
        QCOMPARE(m_host->documentCount(), openBefore + 1);
        QCOMPARE(ready.calls, calls);
        QCOMPARE(m_host->zooms, zooms);
    }

    // The new document gets the profile its page chose, by its colour mode;
    // the choice is not left for the next document.
    void newDocumentTakesItsChosenProfile_data()
    {
        QTest::addColumn<int>("colourSpace");
        QTest::addColumn<QVariant>("profile");
        QTest::addColumn<QString>("call");
        // An invalid QVariant means the docProfile key is not put in at all. The call is still
        // made, with nothing after the last colon.
        QTest::newRow("RGB, none chosen") << 0 << QVariant() << "profile:RGB:";
        QTest::newRow("RGB, chosen") << 0 << QVariant(QStringLiteral("Wide Gamut RGB")) << "profile:RGB:Wide Gamut RGB";
        QTest::newRow("CMYK, chosen") << 1 << QVariant(QStringLiteral("Press")) << "profile:CMYK:Press";
    }
    void newDocumentTakesItsChosenProfile()
    {
        QFETCH(int, colourSpace);
        QFETCH(QVariant, profile);
        QFETCH(QString, call);
        FakeDocumentReadyHost ready;
        m_controller->setReadyHost(&ready);
        m_host->info = {{QStringLiteral("docWidth"), 800}, {QStringLiteral("docHeight"), 600},
                        {QStringLiteral("docColorSpace"), colourSpace}};
        if (profile.isValid())
            m_host->info.insert(QStringLiteral("docProfile"), profile);
        m_controller->doNewDocument(0, 0, 1000, 700);
        // The profile is the first step of all. value(0) gives an empty string if nothing was
        // called, so the test fails here instead of reading past the list.
        QCOMPARE(ready.calls.value(0), call);
        // Passes if the key is gone or its value is empty. Either way the next document starts
        // without a chosen profile.
        QCOMPARE(m_host->info.value(QStringLiteral("docProfile")).toString(), QString());
    }

    // The first thumbnail of a blank document is shown a moment after it
    // stands, once per document.
    void newDocumentShowsItsThumbnailLater()
    {
        m_host->info = {{QStringLiteral("docWidth"), 800}, {QStringLiteral("docHeight"), 600}};
        // Started before the document is made, so the time measured covers at least the whole
        // delay.
        QElapsedTimer clock;
        clock.start();
        m_controller->doNewDocument(0, 0, 1000, 700);
        QCOMPARE(m_host->originalThumbnails, 1);
        // The thumbnail is made at once, but showing it waits for the event loop, which has not
        // run yet at this point.
        QCOMPARE(m_host->shownThumbnails, 0);
        QTRY_COMPARE_WITH_TIMEOUT(m_host->shownThumbnails, 1, 5000);
        // The lower bound shows that the thumbnail was really delayed. The 5000 above is only the
        // limit for waiting on a slow machine.
        QVERIFY(clock.elapsed() >= 250);
        m_controller->doNewDocument(0, 0, 1000, 700);
        QTRY_COMPARE_WITH_TIMEOUT(m_host->shownThumbnails, 2, 5000);
    }

    // The picture of a loaded page is selected: the first object that is not locked.
    void selectImageObject()
    {
        // Called first with no document open: it must do nothing, and the host hears of no
        // selection.
        m_controller->selectImageObject();
        QCOMPARE(m_host->objectSelections, 0);
        IDocument *document = makeDocument();
        if (!m_host->currentPage()) {
            document->createPage(0);
            document->setCurrentPageIndex(0, false);
        }
        IKvPage *page = m_host->currentPage();
        QVERIFY(page);
        QImage picture(8, 8, QImage::Format_ARGB32);
        picture.fill(Qt::red);
        CKVRootObject *locked = m_framework->createImageObject(OT_IMAGE, picture, -1, true);
        CKVRootObject *free = m_framework->createImageObject(OT_IMAGE, picture, -1, true);
        // The object to be locked is added first, so a choice that ignored the lock would pick it
        // and fail the check below.
        QVERIFY(page->addObject(locked, QPointF(), false, false));
        QVERIFY(page->addObject(free, QPointF(), false, false));
        locked->setLocked(true, false, false);
        // Clears any selection left by adding the objects, so what is found afterwards comes from
        // selectImageObject() alone.
        page->clearSelection();
        m_controller->selectImageObject();
        QCOMPARE(page->getSelectedObjects(), QList<CKVRootObject *>{free});
        QCOMPARE(m_host->objectSelections, 1);
    }

    void pageMoves()
    {
        IDocument *document = makeDocument();
        document->createPage(0);
        document->createPage(0);
        // Drops the notices from setting up the document, leaving only those of the page steps to
        // compare.
        m_host->programs.clear();
        m_controller->nextPage();
        QCOMPARE(m_controller->currentPageIndex(), 2);
        m_controller->previousPage();
        m_controller->previousPage();
        QCOMPARE(m_controller->currentPageIndex(), 1);
        // The block programs follow each step to another page (the second
        // step back, on the first page, moves nothing).
        QCOMPARE(m_host->programs, (QStringList{QStringLiteral("switched"), QStringLiteral("switched")}));
        m_controller->gotoPage(2);
        QCOMPARE(m_controller->currentPageIndex(), 3);
        // One entry after three real moves: gotoPage reports "adjustcanvas", nextPage and
        // previousPage do not.
        QCOMPARE(m_host->selectionKinds, QStringList{QStringLiteral("adjustcanvas")});
        // Out of range or the page already shown: nothing happens.
        m_controller->gotoPage(3);
        // The valid indexes are 0 to 2, so 3 and -1 are out of range, and 2 is the page already
        // shown.
        m_controller->gotoPage(-1);
        m_controller->gotoPage(2);
        QCOMPARE(m_controller->currentPageIndex(), 3);
        QCOMPARE(m_host->selectionKinds.size(), 1);
    }

    // Sizes are cached by path once read; a file that cannot be read is asked again.
    void pictureSizeCache()
    {
        vmctest::TempFolder folder;
        const QString path = folder.file(QStringLiteral("p.png"));
        QImage picture(40, 30, QImage::Format_ARGB32);
        picture.fill(Qt::red);
        QVERIFY(picture.save(path));
        const QString missing = folder.file(QStringLiteral("missing.png"));
        // A file that cannot be read gives 0 x 0 and is not stored even though caching was asked
        // for, so it can still be read if it turns up later.
        QCOMPARE(m_controller->getImageSize(missing, true), QSize(0, 0));
        QVERIFY(!m_controller->checkSizeCachePathExist(missing));
        QCOMPARE(m_controller->getImageSize(path, false), QSize(40, 30));
        // With false as the second argument the size is read but not kept. Only the next call,
        // with true, puts it in the cache.
        QVERIFY(!m_controller->checkSizeCachePathExist(path));
        QCOMPARE(m_controller->getImageSize(path, true), QSize(40, 30));
        // Once the file is gone, the right size can only come from the cache.
        QFile::remove(path);
        QCOMPARE(m_controller->getImageSize(path, true), QSize(40, 30));
        QCOMPARE(m_controller->cachedImageSize(path), QSize(40, 30));
        // QSize(0, 0) counts as valid in Qt, so this check would also fail if the zero size of the
        // missing file had been stored.
        QVERIFY(!m_controller->cachedImageSize(missing).isValid());
    }

    // The files listed go with deleteTmpFile, once; a folder named there stays.
    void temporaryFilesGoOnce()
    {
        vmctest::TempFolder folder;
        const QString a = folder.write(QStringLiteral("a.tmp"), "a");
        const QString b = folder.write(QStringLiteral("b.tmp"), "b");
        m_controller->addTempFile(a);
        m_controller->addTempFile(b);
        // A folder and an empty name are put in the list on purpose: neither may stop the files
        // around them from being removed.
        m_controller->addTempFile(folder.path());
        m_controller->addTempFile(QString());
        m_controller->deleteTmpFile();
        QVERIFY(!QFile::exists(a));
        QVERIFY(!QFile::exists(b));
        QVERIFY(QFileInfo(folder.path()).isDir());
        // A file made again under a name already removed is not the list's any more.
        folder.write(QStringLiteral("a.tmp"), "again");
        // The first call has emptied the list, so this one has nothing to remove, although "a.tmp"
        // exists again.
        m_controller->deleteTmpFile();
        QVERIFY(QFile::exists(a));
    }

private:
    IDocument *makeDocument()
    {
        m_host->createDocument();
        IDocument *document = m_framework->getCurrentDocument();
        // Takes the document out of the loading state, so that the controller treats it as one
        // that is ready to be worked on.
        document->setLoading(0);
        return document;
    }

    // Makes a new image on the heap for each call, since insertEpsImage takes a pointer. The tests
    // do not use or delete it after handing it over.
    static QImageEx *filled(const QSize &size)
    {
        auto *image = new QImageEx(size.width(), size.height(), QImage::Format_ARGB32);
        image->fill(Qt::blue);
        return image;
    }

    PictureFramework m_frameworkFixture;
    IFramework *m_framework = nullptr;
    // Declared before the controller, so that if both are still set at destruction the controller
    // is destroyed first.
    std::unique_ptr<FakeDocumentHost> m_host;
    std::unique_ptr<CDocumentController> m_controller;
};

VMC_TEST_CLASS(TestDocumentController)
#include "tst_document_controller.moc"

/*
 * Drives a real main window through making, switching, paging and closing documents, and checks
 * the outcome on the framework's document objects and the window's signals. Most tests go through
 * makeDocument, which fills the window's docInfo, asks for a document and hands back the name that
 * document ended up with. Framework, window and page controller are set up once and shared by the
 * suite, so documents are closed after each test, and tests that change the tool or the operation
 * put the old values back themselves. A test that expects a message box arms its answer before the
 * step that opens the box.
 */
#include "TestMain.h"
#include "MainWindowFixture.h"

#include "app/KVAppInstance.h"
#include "app/KVCallback.h"
#include "canvas/ZoToolController.h"
#include "document/MultiPageController.h"
#include "mainwindow/KVMainWindow.h"
#include "ui/KVMsgBox.h"
#include "ui/ObjectListModel.h"

#include <framework/IDocument.h>
#include <framework/IKvPage.h>
#include <framework/KVRootObject.h>
#include <framework/ObjectTypes.h>
#include <framework/PageBgProp.h>

#include <QCloseEvent>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWidget>
#include <QSignalSpy>
#include <QtTest>

// QtTest runs the private slots in declaration order. A slot whose name ends in _data supplies the
// rows for its namesake, which then runs once per row.
class TestMainWindowNewDocument : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        mwtest::startInstance();
        m_framework = mwtest::startProgram();
        // The entry point's object factory makes the picture objects.
        m_framework->setObjectCallback(&m_callback);
        // Made after the framework has its object callback, so the factory for picture objects is
        // in place before the window makes a first document.
        m_window = new CKVMainWindow;
        m_pages = CKVAppInstance::GetInstance()->getMultiPageController();
        QVERIFY(m_pages);
    }

    void cleanupTestCase()
    {
        // The documents are closed while the window still exists, and the window goes before the
        // program is stopped.
        closeAll();
        delete m_window;
        mwtest::stopProgram();
    }

    // Runs after each data row as well as after each plain test, so absolute counts, such as the 3
    // in repeatedTitlesCount, can start from no documents.
    void cleanup() { closeAll(); }

    void clampPageSize_data()
    {
        QTest::addColumn<QSize>("in");
        QTest::addColumn<QSize>("out");
        // The larger side is capped at 2048 and the other follows the ratio: 3000 x 1500 gives
        // 1500 * 2048 / 3000 = 1024.
        QTest::newRow("wide") << QSize(3000, 1500) << QSize(2048, 1024);
        QTest::newRow("tall") << QSize(1000, 4000) << QSize(512, 2048);
        // The smaller side is raised to 350 and the other scaled alike: 350 / 100 = 3.5, so 200
        // becomes 700.
        QTest::newRow("small") << QSize(100, 200) << QSize(350, 700);
        // Raising the height from 100 to 350 would make the width 2800. The width is then capped
        // at 2048 while the height stays at 350, so the ratio is given up.
        QTest::newRow("low, capped") << QSize(800, 100) << QSize(2048, 350);
        // Only one side is forced: the taller side stays above 2048.
        QTest::newRow("both large") << QSize(5000, 10000) << QSize(2048, 4096);
        QTest::newRow("in range") << QSize(800, 600) << QSize(800, 600);
        // Capping the width alone would leave a height of about 5, which is then raised to 350
        // without widening the page again.
        QTest::newRow("thin strip") << QSize(4000, 10) << QSize(2048, 350);
        // A side of 0 has no ratio to scale by, so the size comes back unchanged.
        QTest::newRow("empty stays") << QSize(0, 500) << QSize(0, 500);
    }

    void clampPageSize()
    {
        QFETCH(QSize, in);
        QFETCH(QSize, out);
        int w = in.width();
        int h = in.height();
        // Both arguments are changed in place, hence the separate variables.
        CKVMainWindow::clampPageSize(w, h);
        QCOMPARE(QSize(w, h), out);
    }

    void repeatedTitlesCount()
    {
        const QString first = makeDocument(QStringLiteral("Poster"));
        const QString second = makeDocument(QStringLiteral("Poster"));
        const QString third = makeDocument(QStringLiteral("Poster"));
        QCOMPARE(first, QStringLiteral("Poster"));
        QVERIFY2(second.startsWith(QLatin1String("Poster ")), qPrintable(second));
        // Skips the seven characters of "Poster ". toInt gives 0 for text that is not a number, so
        // the check for at least 1 also rejects a suffix without a number.
        const int n = second.mid(7).toInt();
        QVERIFY(n >= 1);
        // Where the numbering starts is left open, only the step is fixed: if the second name is
        // "Poster 1", the third must be "Poster 2".
        QCOMPARE(third, QStringLiteral("Poster %1").arg(n + 1));
        QCOMPARE(m_window->windowTitle(), third);
        QCOMPARE(m_window->documentCount(), 3);
        // An empty title is "unnamed", then counted like any other.
        const QString unnamed = makeDocument(QString());
        QVERIFY(unnamed.startsWith(QLatin1String("unnamed")));
    }

    void backgroundAndFirstLayer_data()
    {
        QTest::addColumn<QString>("colour");
        QTest::addColumn<int>("fill");
        QTest::newRow("white") << "#ffffff" << int(CPageBgProp::FillColor);
        // Qt reads eight hex digits as alpha first, so this is white with alpha 0. It differs from
        // the first row in nothing but the alpha.
        QTest::newRow("transparent") << "#00ffffff" << int(CPageBgProp::FillNone);
    }

    void backgroundAndFirstLayer()
    {
        QFETCH(QString, colour);
        QFETCH(int, fill);
        // makeDocument calls setDocInfo again with just a name, and passes 800 x 600 to
        // doNewDocument. For the page to come out as 640 x 400, these entries must survive the
        // second call and win over those arguments.
        m_window->setDocInfo({{QStringLiteral("docWidth"), 640},
                              {QStringLiteral("docHeight"), 400},
                              {QStringLiteral("docRatio"), 150},
                              {QStringLiteral("docBgColor"), colour},
                              {QStringLiteral("docColorSpace"), 0}});
        makeDocument(QStringLiteral("Sheet"));
        IDocument *document = m_framework->getCurrentDocument();
        QVERIFY(document);
        IKvPage *page = document->getCurrentPage();
        QCOMPARE(page->getSize(), QSizeF(640, 400));
        QCOMPARE(document->getDpi(), 150);
        // The window reports the resolution asked for, not the new document's default.
        QCOMPARE(m_window->docInfo().value(QStringLiteral("docRatio")).toInt(), 150);
        QCOMPARE(page->getBackground().fillType(), fill);
        // rgb() leaves the alpha out of the comparison. A page without a fill has no colour to
        // compare.
        if (fill == CPageBgProp::FillColor)
            QCOMPARE(page->getBackground().color().rgb(), QColor(Qt::white).rgb());
        // The first layer: a transparent picture of the page's size.
        const QList<CKVRootObject *> layers = page->getAllObjects();
        QCOMPARE(layers.size(), 1);
        QCOMPARE(layers.first()->getSize(), QSizeF(640, 400));
        // The first layer belongs to the new document and is no edit: the document starts
        // unmodified, and there is no undo step that could take the layer away.
        QVERIFY(!document->isModified());
        QVERIFY(!m_framework->canUndo());
        QCOMPARE(m_window->mainPageIndex(), 1);
    }

    void newDocumentAsksForTheEditPage()
    {
        // The test does not wait, so the layout signal has to be emitted within the call to
        // newDocument.
        QSignalSpy layout(m_window, &CKVMainWindow::mainLayoutChanged);
        m_window->newDocument();
        QCOMPARE(layout.count(), 1);
        QCOMPARE(layout.at(0).at(0).toString(), QStringLiteral("newDocument"));
        QCOMPARE(m_window->mainPageIndex(), 1);
    }

    void newImageDialogMakesTheDocument_data()
    {
        QTest::addColumn<QString>("width");
        QTest::addColumn<QString>("height");
        QTest::addColumn<bool>("made");
        QTest::newRow("800 x 600") << "800" << "600" << true;
        // One below the minimum of 350. The dialog has to refuse such a width, whereas
        // clampPageSize would scale it up.
        QTest::newRow("width below 350") << "349" << "600" << false;
        QTest::newRow("height not a number") << "800" << "tall" << false;
    }

    // Through the dialog and the edit page: confirm fills docInfo, the edit
    // page answers with its canvas rectangle and the document is made.
    void newImageDialogMakesTheDocument()
    {
        QFETCH(QString, width);
        QFETCH(QString, height);
        QFETCH(bool, made);
        m_window->doMenuNewDocument(QString());
        QQuickWidget *view = m_window->dialogView(QStringLiteral("KvNewImage.qml"));
        QVERIFY(view);
        // The QML may still be loading. field answers null until the root item exists, so it can
        // be polled here for up to 20 seconds.
        QTRY_VERIFY_WITH_TIMEOUT(view->rootObject() && field("nameField"), 20000);
        field("nameField")->setProperty("text", QStringLiteral("Card"));
        field("widthField")->setProperty("text", width);
        field("heightField")->setProperty("text", height);
        QString complaint;
        // Armed before the confirm, because a modal box holds up its caller until it is answered.
        // The callback presses OK so that requestConfirm can return.
        QPointer<QTimer> watch = mwtest::whenModalShown([&](QWidget *box) {
            complaint = QStringLiteral("asked");
            static_cast<CKVMsgBox *>(box)->OnButtonOK();
        });
        QSignalSpy layout(m_window, &CKVMainWindow::mainLayoutChanged);
        QVERIFY(QMetaObject::invokeMethod(view->rootObject(), "requestConfirm"));
        if (!made) {
            QCOMPARE(complaint, QStringLiteral("asked"));
            QCOMPARE(layout.count(), 0);
            QCOMPARE(m_window->documentCount(), 0);
            // A refused row closes the dialog itself, so that it is not left up for the next row.
            m_window->closeDialog(QStringLiteral("KvNewImage.qml"));
            return;
        }
        // No box was asked for, so the watcher must not outlive this test: its callback refers to
        // local variables. If the timer has already gone, the QPointer is null and the delete does
        // nothing.
        delete watch;
        QCOMPARE(layout.count(), 1);
        QCOMPARE(m_window->documentCount(), 1);
        IDocument *document = m_framework->getCurrentDocument();
        QCOMPARE(document->getCurrentPage()->getSize(), QSizeF(800, 600));
        // Just the first four letters are compared, since a repeated title may carry a number
        // after it.
        QCOMPARE(document->getProperty(QStringLiteral("docName")).toString().left(4), QStringLiteral("Card"));
        // A container that no longer exists and one that is merely hidden both count as closed.
        QVERIFY(!m_window->dialogContainer(QStringLiteral("KvNewImage.qml"))
                || !m_window->dialogContainer(QStringLiteral("KvNewImage.qml"))->isVisible());
    }

    void closingTheWindowAsksAboutChangedDocuments()
    {
        makeDocument(QStringLiteral("Changed"));
        // Marks the document as changed without a real edit, which is what makes the window ask
        // before closing.
        m_framework->getCurrentDocument()->setModified(true);
        bool asked = false;
        mwtest::whenModalShown([&](QWidget *box) {
            asked = true;
            static_cast<CKVMsgBox *>(box)->OnButtonCancel();
        });
        QCloseEvent event;
        // A close event starts out accepted, so the window has to ignore it explicitly after
        // Cancel. sendEvent delivers it directly, and the question has been answered by the time
        // it returns.
        QCoreApplication::sendEvent(m_window, &event);
        QVERIFY(asked);
        QVERIFY(!event.isAccepted());
        QCOMPARE(m_window->documentCount(), 1);
    }

    void pagePanelRowsAndNavigation()
    {
        makeDocument(QStringLiteral("Pages"));
        IDocument *document = m_framework->getCurrentDocument();
        IKvPage *first = document->getPage(0);
        first->setRect(QRectF(0, 0, 1280, 720));
        IKvPage *second = document->createPage(0);
        second->setRect(QRectF(0, 0, 720, 1280));
        // The rectangles were set directly on the pages, so the rows are brought up to date before
        // their ratios are read.
        m_window->refreshPageRatios();
        CObjectListModel *rows = m_pages->getMultiPageModel();
        QCOMPARE(rows->length(), 2);
        QCOMPARE(rows->get(0).value(QStringLiteral("aspect_ratio")).toDouble(), 1280.0 / 720.0);
        QCOMPARE(rows->get(1).value(QStringLiteral("aspect_ratio")).toDouble(), 720.0 / 1280.0);
        // page_no counts from 0: the second row carries 1.
        QCOMPARE(rows->get(1).value(QStringLiteral("page_no")).toInt(), 1);

        QSignalSpy size(m_window, &CKVMainWindow::updateCurPageSize);
        m_window->nextPage();
        QCOMPARE(document->getCurrentPageIndex(), 1);
        QCOMPARE(m_window->getCurrentPage(), second);
        QCOMPARE(size.count(), 1);
        QCOMPARE(m_pages->getMultiPageSelectedModel()->get(0).value(QStringLiteral("page_no")).toInt(), 1);
        // On the last page nothing changes.
        m_window->nextPage();
        QCOMPARE(size.count(), 1);
        m_window->previousPage();
        QCOMPARE(m_window->getCurrentPage(), first);

        // The panel moves the first page down one place: the document follows.
        m_pages->movePage(0, 2);
        // The 2 in movePage(0, 2) names a gap, not a final index. With two pages it lies behind
        // the last row, so the first page ends up at index 1.
        QCOMPARE(document->getPage(0), second);
        QCOMPARE(document->getPage(1), first);
        QCOMPARE(rows->get(0).value(QStringLiteral("aspect_ratio")).toDouble(), 720.0 / 1280.0);

        // A copy adds a row and becomes the current page.
        m_pages->copyPage(0);
        QCOMPARE(document->getPageCount(), 3);
        QCOMPARE(rows->length(), 3);
        // The copy of page 0 sits directly after its source, at index 1.
        QCOMPARE(document->getCurrentPageIndex(), 1);

        m_pages->gotoPage(2);
        QCOMPARE(document->getCurrentPageIndex(), 2);
    }

    // A blank document empties the motion rows, lays out the program panel
    // under the select operation and takes the current tool up again on its page.
    void newDocumentSetsThingsGoing_data()
    {
        QTest::addColumn<int>("tool");
        QTest::addColumn<int>("operation");
        QTest::addColumn<int>("panelLayouts");
        QTest::addColumn<int>("sliceNotices");
        QTest::newRow("select") << int(CZoToolController::SELECT) << int(OP_SELECT) << 1 << 0;
        QTest::newRow("other operation") << int(CZoToolController::SELECT) << int(OP_HAND) << 0 << 0;
        // Pairs the slice tool with the hand operation, so the slice notice is seen without a
        // panel layout.
        QTest::newRow("slice tool") << int(CZoToolController::CUT_SLICE) << int(OP_HAND) << 0 << 1;
    }

    void newDocumentSetsThingsGoing()
    {
        QFETCH(int, tool);
        QFETCH(int, operation);
        QFETCH(int, panelLayouts);
        QFETCH(int, sliceNotices);
        CZoToolController *tools = CKVAppInstance::GetInstance()->getToolController();
        QVERIFY(tools);
        const int toolBefore = tools->getToolType();
        const int operationBefore = m_framework->getOperationCode();
        tools->setToolType(tool, QVariantMap(), false);
        m_framework->setOperationCode(operation, false);
        // The spies are made after the tool and operation are set, so signals from those changes
        // are not counted.
        QSignalSpy motion(m_window, &CKVMainWindow::motionSettingListChanged);
        QSignalSpy layout(m_window, &CKVMainWindow::initVPPanelLayoutChanged);
        QSignalSpy slices(m_window, &CKVMainWindow::notifySliceSelectChanged);
        makeDocument(QStringLiteral("Going"));
        // Put back before the checks, because a failed check leaves the function at once and would
        // carry the tool into later tests.
        tools->setToolType(toolBefore, QVariantMap(), false);
        m_framework->setOperationCode(operationBefore, false);
        QVERIFY(motion.count() >= 1);
        QVERIFY(m_window->motionSettingList().isEmpty());
        QCOMPARE(layout.count(), panelLayouts);
        QCOMPARE(slices.count(), sliceNotices);
        // The motion timer is started again and then follows the page's
        // selection, which the window is told of last: a blank layer has no
        // motion, so it stops.
        QVERIFY(!m_window->isMotionTimerActive());
    }

    // Switching tabs takes the slice tool up again on the page now shown.
    void switchingTabsResumesTheSliceTool_data()
    {
        QTest::addColumn<int>("tool");
        QTest::addColumn<int>("sliceNotices");
        QTest::newRow("slice tool") << int(CZoToolController::CUT_SLICE) << 1;
        QTest::newRow("select tool") << int(CZoToolController::SELECT) << 0;
    }

    void switchingTabsResumesTheSliceTool()
    {
        QFETCH(int, tool);
        QFETCH(int, sliceNotices);
        makeDocument(QStringLiteral("First"));
        makeDocument(QStringLiteral("Second"));
        QCOMPARE(m_window->documentCount(), 2);
        CZoToolController *tools = CKVAppInstance::GetInstance()->getToolController();
        const int toolBefore = tools->getToolType();
        // The tool is taken up once both documents exist, so the single notice expected comes from
        // the switch and not from making a document.
        tools->setToolType(tool, QVariantMap(), false);
        QSignalSpy slices(m_window, &CKVMainWindow::notifySliceSelectChanged);
        QSignalSpy cutSlice(m_window, &CKVMainWindow::hasCutSliceChanged);
        m_window->switchDocument(0);
        tools->setToolType(toolBefore, QVariantMap(), false);
        QCOMPARE(m_framework->getCurrentDocument(), m_window->documentAt(0));
        QCOMPARE(slices.count(), sliceNotices);
        QCOMPARE(cutSlice.count(), sliceNotices);
    }

    // A blank document's first thumbnail reaches the history panel once its
    // view has settled, with the document's name.
    void newDocumentShowsItsFirstThumbnail()
    {
        QSignalSpy shown(m_window, &CKVMainWindow::notifyHistoryShowThumbnail);
        const QString name = makeDocument(QStringLiteral("Thumbnail"));
        QVERIFY(!name.isEmpty());
        // The thumbnail comes later, through the event loop, so the test polls for a signal whose
        // only argument is this exact name.
        QTRY_VERIFY_WITH_TIMEOUT(shown.contains(QVariantList{name}), 5000);
        IDocument *document = m_framework->getCurrentDocument();
        QVERIFY(!document->getProperty(QStringLiteral("OriginalThumbnail")).value<QImage>().isNull());
        QCOMPARE(document->getProperty(QStringLiteral("OriginalDocName")).toString(), name);
    }

private:
    // Finds an item of the new image dialog by its objectName, at any depth. It answers null while
    // the dialog has no view or root item, which lets callers poll it.
    QQuickItem *field(const char *name)
    {
        QQuickWidget *view = m_window->dialogView(QStringLiteral("KvNewImage.qml"));
        return view && view->rootObject() ? view->rootObject()->findChild<QQuickItem *>(QLatin1String(name)) : nullptr;
    }

    // Returns the name read back from the document, not the title passed in, because the window
    // may have numbered or replaced it. The string is empty if there is no current document.
    QString makeDocument(const QString &title)
    {
        m_window->setDocInfo({{QStringLiteral("docName"), title}});
        m_window->doNewDocument(QString(), 0, 0, 800, 600);
        IDocument *document = m_framework->getCurrentDocument();
        return document ? document->getProperty(QStringLiteral("docName")).toString() : QString();
    }

    void closeAll()
    {
        // The first document is closed until none is left. Its modified flag is cleared
        // beforehand, as closing a changed document would bring up a question nobody answers here.
        while (m_window->documentCount() > 0) {
            m_window->documentAt(0)->setModified(false);
            m_window->closeDocument(0);
        }
    }

    // The framework is given the address of this object, so it is a member and lives until after
    // stopProgram.
    CKvCallback m_callback;
    IFramework *m_framework = nullptr;
    CKVMainWindow *m_window = nullptr;
    CMultiPageController *m_pages = nullptr;
};

// The moc include that follows is needed because the Q_OBJECT class is defined in this source
// file.
VMC_TEST_CLASS(TestMainWindowNewDocument)
#include "tst_mainwindow_newdocument.moc"

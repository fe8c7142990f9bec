/*
 * Tests the ways of opening a file that first ask the user something, and then the home page's
 * recent list. Fake PDF, EPS and raw readers replace the real ones and note what they are asked.
 * The open calls block on a dialog page, so a test plants its answer with whenPageReady before
 * making the call, and checks documents, messages and the readers' notes afterwards. In the first
 * class init hands the window a new PDF controller and cleanup detaches the readers and closes the
 * documents, so the tests do not depend on each other. The home page class has a window of its
 * own.
 */
#include "TestMain.h"
#include "MainWindowFixture.h"

#include "app/KVAppInstance.h"
#include "app/KVCallback.h"
#include "app/URSaveTaskScheduler.h"
#include "formats/AdvanceRawReader.h"
#include "formats/EpsReader.h"
#include "formats/OpenPdfController.h"
#include "mainwindow/KVMainWindow.h"
#include "vpfront/KVAnimatedController.h"
#include "document/LoaderStepHandshake.h"
#include "ui/KVMsgBox.h"
#include "ui/ObjectListModel.h"

#include <framework/IDocument.h>
#include <framework/IKvPage.h>
#include <framework/KVRootObject.h>
#include <framework/ObjectTypes.h>

#include <QDir>
#include <QLabel>
#include <QMutex>
#include <QQuickItem>
#include <QQuickWidget>
#include <QThread>
#include <QtTest>

namespace {

QImage optionsPicture(QSize size, QColor colour)
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(colour);
    return image;
}

// A PDF controller whose pages are plain pictures: page i is 400 + 10 i wide.
class OptionsFakePdf : public COpenPdfController
{
public:
    bool isAvailable() const override { return true; }

    // Lists all pages at once, none selected, and announces 400 x 500, the size of page 0.
    // Clearing first keeps the rows of an earlier file from staying in front of the new ones.
    void buildOpenPdfViewModel(const QString &path) override
    {
        openedPath = path;
        getOpenPdfViewModel()->clear();
        for (int i = 0; i < pageCount; ++i)
            getOpenPdfViewModel()->append(QVariantMap{{QStringLiteral("selected_flag"), false}});
        emit notifPdfBeenObtained(400, 500);
    }

    QImageEx getOpenPdfImage(int index) override
    {
        {
            // The page is noted before the hook and the failure check, so a cancelled or failing
            // page still counts as rendered. The lock ends before onRender runs, so a hook may
            // call renderedPages() without blocking on this non-recursive mutex.
            QMutexLocker lock(&mutex);
            rendered.append(index);
        }
        if (onRender)
            onRender(index);
        // A null picture is how this controller reports a page it cannot render.
        if (failing == index)
            return QImageEx();
        // The width tells the pages apart: index 4 gives 440 x 500, so a document's page size
        // shows which PDF page went into it.
        return optionsPicture(QSize(400 + 10 * index, 500), Qt::darkGreen);
    }

    // Not noted in rendered, so calls made here do not show up in the page order the tests
    // compare.
    QImageEx getOpenPdfSingleImage(int index) override
    {
        return index == failing ? QImageEx() : QImageEx(optionsPicture(QSize(120, 90), Qt::blue));
    }

    // Returns a copy made under the lock, since pages are added from the loading thread.
    QList<int> renderedPages()
    {
        QMutexLocker lock(&mutex);
        return rendered;
    }

    int pageCount = 6;
    // No page has index -1, so every page renders unless a test sets this before loading.
    int failing = -1;
    QString openedPath;
    // Runs on the loading thread while a page renders.
    std::function<void(int)> onRender;

private:
    QMutex mutex;
    QList<int> rendered;
};

// What the EPS readers made during a test were asked.
struct OptionsEpsLog
{
    // Guards the writes of the readers, which may run on the loading thread; the tests read the
    // fields once the open call has returned.
    QMutex mutex;
    QString path;
    // The -2 start values differ from everything the tests expect, including the 0 for
    // anti-aliasing, so a setting that never arrived cannot pass as a right one.
    int resolution = -2;
    int model = -2;
    int antiAliasing = -2;
    QSize rasterSize;
};

// Every reader made by the factory writes into the one log its test owns, so a test sees the last
// settings no matter how many readers were created.
class OptionsFakeEps : public CEpsReader
{
public:
    explicit OptionsFakeEps(OptionsEpsLog *log)
        : m_log(log)
    {
    }
    bool isAvailable() const override { return true; }
    bool open(const QString &path, int resolution, int model, int antiAliasing) override
    {
        QMutexLocker lock(&m_log->mutex);
        // Noted on every open, unlike the three settings below, which a size query with resolution
        // 0 leaves as they were.
        m_log->path = path;
        // The size query opens with the file's own settings; keep the load's.
        if (resolution != 0) {
            m_log->resolution = resolution;
            m_log->model = model;
            m_log->antiAliasing = antiAliasing;
        }
        // Only the existence of the file decides; its content is not looked at, so a bare header
        // line is enough for the tests.
        return QFileInfo::exists(path);
    }
    QSizeF boundingBoxSize() const override { return QSizeF(72, 144); }
    QImageEx readImage(int width, int height) override
    {
        QMutexLocker lock(&m_log->mutex);
        // Keeps the size asked for, which is how a test learns the pixel size that came out of the
        // dialog's fields.
        m_log->rasterSize = QSize(width, height);
        return optionsPicture(QSize(width, height), Qt::white);
    }

private:
    OptionsEpsLog *m_log;
};

class OptionsFakeRaw : public CAdvanceRawReader
{
public:
    bool isAvailable() const override { return true; }
    bool getResultImage(QImageEx &image) override
    {
        // Small and 3:2 on purpose of the size check: the page made from it shows both the minimum
        // width and the kept proportion.
        image = optionsPicture(QSize(60, 40), Qt::red);
        return true;
    }
};

// Runs act on a dialog page once it is up and has its page data, from the
// event loop that waits for it.
QTimer *whenPageReady(CKVMainWindow *window, const QString &page, std::function<void(QQuickItem *)> act)
{
    // The timer has no parent and deletes itself after act has run, so the returned pointer must
    // not be used after that. Until the page is ready it keeps polling every 10 ms.
    auto *timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, window, page, act]() {
        // Looked up again at each tick, as the view may not exist yet or may exist before its root
        // item has loaded.
        QQuickWidget *view = window->dialogView(page);
        QQuickItem *root = view ? view->rootObject() : nullptr;
        if (!root || !root->property("pageData").toString().contains(page))
            return;
        // The PDF page lists its file a moment after it shows.
        if (page == QLatin1String("KvPdfFileOpenDialog.qml") && !root->property("listed").toBool())
            return;
        // Stopped before act, because act may open a modal box with its own event loop, where
        // another tick would run act a second time. deleteLater keeps the timer and the captured
        // function alive until this call has returned.
        timer->stop();
        timer->deleteLater();
        act(root);
    });
    timer->start();
    return timer;
}

QString optionsBoxText(QWidget *box)
{
    // Takes the labels at every depth, in one string, so tests look for a part of the text with
    // contains() and not for an exact match.
    QStringList texts;
    for (QLabel *label : box->findChildren<QLabel *>())
        texts.append(label->text());
    return texts.join(QLatin1Char('\n'));
}

} // namespace

class TestMainWindowOpenOptions : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        mwtest::startInstance();
        m_framework = mwtest::startProgram();
        m_framework->setObjectCallback(&m_callback);
        m_window = new CKVMainWindow;
        m_window->setStartupComplete(true);
        QVERIFY(m_folder.isValid());
    }

    void cleanupTestCase()
    {
        // Documents are closed through the window, so this has to come before the window is
        // deleted.
        closeAll();
        delete m_window;
        mwtest::stopProgram();
    }

    void init()
    {
        // A new controller for each test, so failing, onRender, pageCount and the rendered list
        // start from their defaults. The window gets a plain pointer and cleanup deletes the
        // object.
        m_pdf = new OptionsFakePdf;
        m_window->setOpenPdfController(m_pdf);
    }

    void cleanup()
    {
        // QML warnings that name one of the three option pages fail the test; warnings about other
        // pages are let through.
        for (const QString &warning : m_window->qmlWarnings()) {
            for (const char *page : {"KvPdfFileOpenDialog.qml", "KvOpenEPSOption.qml", "KvRawImageOpen.qml"})
                QVERIFY2(!warning.contains(QLatin1String(page)), qPrintable(warning));
        }
        // The window lets go of the controller before it is deleted, so it is not left with a
        // dangling pointer.
        m_window->setOpenPdfController(nullptr);
        m_window->setRawReader(nullptr);
        delete m_pdf;
        // The EPS factories capture a log that is local to the test, so they must not outlive it.
        CEpsReader::setFactory({});
        CKVMainWindow::setLoaderStepTimeout(0);
        closeAll();
        m_window->closeDialog(QString());
    }

    // The pages chosen in the dialog open one document each, named after the
    // file and the page number, with the progress the Part gives.
    void pdfPagesOpenAsDocuments()
    {
        const QString path = pdfFile(QStringLiteral("report.pdf"));
        QSignalSpy progress(m_window, &CKVMainWindow::notifyImageProcessProgress);
        // Planted before openDocument, which does not return until the dialog is answered. Rows
        // count from 0, so 1, 2 and 4 are the second, third and fifth page.
        whenPageReady(m_window, QStringLiteral("KvPdfFileOpenDialog.qml"), [](QQuickItem *root) {
            for (int row : {1, 2, 4})
                QMetaObject::invokeMethod(root, "choose", Q_ARG(QVariant, row), Q_ARG(QVariant, true));
            QMetaObject::invokeMethod(root, "requestConfirm");
        });
        m_window->openDocument(path);
        QCOMPARE(m_pdf->openedPath, path);
        QCOMPARE(m_pdf->renderedPages(), QList<int>({1, 2, 4}));
        QCOMPARE(m_window->documentCount(), 3);
        QVERIFY(m_window->isPdfLoadSucceeded());
        // Names count pages from 1: row 4 becomes report-5.pdf.
        const QStringList names = {QStringLiteral("report-2.pdf"), QStringLiteral("report-3.pdf"),
                                   QStringLiteral("report-5.pdf")};
        for (int i = 0; i < 3; ++i) {
            IDocument *document = m_window->documentAt(i);
            QCOMPARE(document->getProperty(QStringLiteral("docName")).toString(), names.at(i));
            QCOMPARE(document->getDpi(), 300);
            IKvPage *page = document->getCurrentPage();
            QCOMPARE(page->getAllObjects().size(), 1);
            // Documents 0 and 1 hold rows 1 and 2, so i + 1 gives widths 410 and 420; document 2
            // holds row 4, since row 3 was skipped, and is 440 wide.
            QCOMPARE(page->getSize(), QSizeF(400 + 10 * (i == 2 ? 4 : i + 1), 500));
            QVERIFY(!document->isModified());
        }
        QList<int> percents;
        for (const QList<QVariant> &call : progress)
            percents.append(call.at(0).toInt());
        // Three pages give 33, 66 and 99, and a separate 100 ends the run. Comparing the whole
        // list also catches a repeated or missing signal.
        QCOMPARE(percents, QList<int>({33, 66, 99, 100}));
        QVERIFY(!m_window->isProgressDialogVisible());
        // The page list is cleared for the next file.
        QCOMPARE(m_pdf->getOpenPdfViewModel()->length(), 0);
    }

    // A cancel while a page renders stops before that page is placed; the
    // thread ends, nothing more is placed and no error is shown.
    void pdfCancelledBetweenPagesPlacesNoMore_data()
    {
        // cancelAt is a page index, not a position among the chosen pages: of 0, 3 and 5, index 3
        // is the second, so page 0 has already become a document by then.
        QTest::addColumn<int>("cancelAt");
        QTest::addColumn<int>("documents");
        QTest::newRow("while the first page renders") << 0 << 0;
        QTest::newRow("while the second page renders") << 3 << 1;
    }

    void pdfCancelledBetweenPagesPlacesNoMore()
    {
        QFETCH(int, cancelAt);
        QFETCH(int, documents);
        CKVMainWindow *window = m_window;
        // Runs on the loading thread inside getOpenPdfImage, so the cancel falls after the page
        // was asked for and before its picture is handed back. The window pointer and the index
        // are captured by value for that thread.
        m_pdf->onRender = [window, cancelAt](int index) {
            // What the progress page's Cancel does for a load.
            if (index == cancelAt)
                window->setLoadingGoesOn(false);
        };
        whenPageReady(m_window, QStringLiteral("KvPdfFileOpenDialog.qml"), [](QQuickItem *root) {
            for (int row : {0, 3, 5})
                QMetaObject::invokeMethod(root, "choose", Q_ARG(QVariant, row), Q_ARG(QVariant, true));
            QMetaObject::invokeMethod(root, "requestConfirm");
        });
        // Emptied first, so that the last check of this test sees only a message from this load.
        m_window->setMessageboxParam(QStringLiteral("text"), QString());
        // A load cancelled on its way returns 2, while cancelling the dialog, before any load,
        // returns 0.
        QCOMPARE(m_window->openDocumentImpl(pdfFile(QStringLiteral("paper.pdf")), false, false, 0, QString()), 2);
        QCOMPARE(m_window->documentCount(), documents);
        // Page 5 is the last of the three chosen, so it must not be reached in either row.
        QVERIFY(!m_pdf->renderedPages().contains(5));
        QVERIFY(!m_window->isPdfLoadSucceeded());
        QVERIFY(!m_window->isProgressDialogVisible());
        QVERIFY(m_window->getMessageboxParam().value(QStringLiteral("text")).toString().isEmpty());
    }

    // A page that cannot be rendered ends the load with the read-failure text;
    // pages already opened stay.
    void pdfPageThatFailsEndsTheLoad()
    {
        // Page 3 is the second of the chosen pages 0, 3 and 5, so one document exists before the
        // failure and one page remains after it.
        m_pdf->failing = 3;
        whenPageReady(m_window, QStringLiteral("KvPdfFileOpenDialog.qml"), [](QQuickItem *root) {
            for (int row : {0, 3, 5})
                QMetaObject::invokeMethod(root, "choose", Q_ARG(QVariant, row), Q_ARG(QVariant, true));
            QMetaObject::invokeMethod(root, "requestConfirm");
        });
        QString shown;
        // The watching timer may be gone by the time of the delete below; QPointer is null then,
        // and deleting null does nothing.
        QPointer<QTimer> watch = mwtest::whenModalShown([&](QWidget *box) {
            shown = optionsBoxText(box);
            static_cast<CKVMsgBox *>(box)->OnButtonOK();
        });
        const QString path = pdfFile(QStringLiteral("broken.pdf"));
        QCOMPARE(m_window->openDocumentImpl(path, false, false, 0, QString()), 1);
        // The box may appear after openDocumentImpl has returned, so its text is waited for.
        QTRY_VERIFY_WITH_TIMEOUT(!shown.isEmpty(), 20000);
        delete watch;
        QVERIFY2(shown.contains(path), qPrintable(shown));
        QCOMPARE(m_window->documentCount(), 1);
        // Page 3 was asked for and failed, and page 5 was not tried any more.
        QCOMPARE(m_pdf->renderedPages(), QList<int>({0, 3}));
    }

    // The twentieth document is the last: the next page is refused with the
    // document-count warning and the load ends.
    void pdfStopsAtTheDocumentLimit()
    {
        // Makes the documents directly, without loading files, to stand one below the limit of 20.
        for (int i = 0; i < 19; ++i) {
            IDocument *document = m_framework->newDocument(1, QString());
            m_framework->setCurrentDocument(document);
            m_window->createGraphicsView(document);
        }
        // The dialog counts the open documents: the second page is refused there.
        QString refused;
        // Starts as true, so the check at the end fails if the dialog is never reached.
        bool secondTaken = true;
        OptionsFakePdf *pdf = m_pdf;
        whenPageReady(m_window, QStringLiteral("KvPdfFileOpenDialog.qml"), [&refused, &secondTaken, pdf](QQuickItem *root) {
            // Armed before the second choice, because the refusal comes as a modal box that has to
            // be closed before the choice can return.
            QPointer<QTimer> watch = mwtest::whenModalShown([&refused](QWidget *box) {
                refused = optionsBoxText(box);
                static_cast<CKVMsgBox *>(box)->OnButtonOK();
            });
            QVariant taken;
            QMetaObject::invokeMethod(root, "choose", Q_ARG(QVariant, 0), Q_ARG(QVariant, true));
            // Only this call asks for the return value: it tells whether the page accepted the
            // choice.
            QMetaObject::invokeMethod(root, "choose", Q_RETURN_ARG(QVariant, taken), Q_ARG(QVariant, 1),
                                      Q_ARG(QVariant, true));
            secondTaken = taken.toBool();
            delete watch;
            // A document closed meanwhile is not seen by the dialog: the loader counts again.
            pdf->openPdfClickImage(1, true);
            // The loader now meets two pages with room for one: page 0 becomes the twentieth
            // document and page 1 runs into the limit.
            QMetaObject::invokeMethod(root, "requestConfirm");
        });
        m_window->setMessageboxParam(QStringLiteral("text"), QString());
        QCOMPARE(m_window->openDocumentImpl(pdfFile(QStringLiteral("many.pdf")), false, false, 0, QString()), 1);
        QCOMPARE(m_window->documentCount(), 20);
        QCOMPARE(m_window->documentAt(19)->getProperty(QStringLiteral("docName")).toString(),
                 QStringLiteral("many-1.pdf"));
        // The loader's warning is read from the window's message parameters, emptied before the
        // load, and may be set after the call has returned.
        QTRY_COMPARE_WITH_TIMEOUT(m_window->getMessageboxParam().value(QStringLiteral("text")).toString(),
                                  QStringLiteral("Currently only 20 documents are supported!"), 20000);
        QVERIFY(!secondTaken);
        // The dialog's own refusal is a different text, shown in a box while pages are being
        // chosen.
        QVERIFY2(refused.contains(QLatin1String("Up to 20 documents")), qPrintable(refused));
        QVERIFY(!m_window->isPdfLoadSucceeded());
    }

    // A cancelled dialog opens nothing and starts no thread.
    void pdfDialogCancelledOpensNothing()
    {
        whenPageReady(m_window, QStringLiteral("KvPdfFileOpenDialog.qml"), [](QQuickItem *root) {
            // A page is chosen before the cancel, so the empty result shows that cancelling
            // overrides the choice.
            QMetaObject::invokeMethod(root, "choose", Q_ARG(QVariant, 1), Q_ARG(QVariant, true));
            QMetaObject::invokeMethod(root, "requestCancel");
        });
        QCOMPARE(m_window->openDocumentImpl(pdfFile(QStringLiteral("no.pdf")), false, false, 0, QString()), 0);
        QCOMPARE(m_window->documentCount(), 0);
        QVERIFY(m_pdf->renderedPages().isEmpty());
    }

    // A loading thread gives up on a step the GUI thread never took up, and the
    // late slot then touches nothing.
    void handshakeGivesUpOnlyOnAnUntakenStep()
    {
        CLoaderStepHandshake handshake;
        // Starts as the opposite of what is expected, so TimedOut must have been written by the
        // worker. In the second half the leftover TimedOut serves the same way for Done.
        CLoaderStepHandshake::Outcome outcome = CLoaderStepHandshake::Outcome::Done;
        QThread *worker = QThread::create([&]() {
            handshake.begin();
            outcome = handshake.wait({}, 30);
        });
        worker->start();
        // Joining the thread first makes it sound to read outcome here without a lock.
        QVERIFY(worker->wait(20000));
        delete worker;
        QCOMPARE(int(outcome), int(CLoaderStepHandshake::Outcome::TimedOut));
        // A refused claim is how a late slot learns that the worker has stopped waiting and that
        // the step is no longer its own.
        QVERIFY(!handshake.claim());

        // A step taken up is finished even when the worker is cancelled meanwhile.
        handshake.begin();
        // Claimed before the worker starts to wait, so neither the cancel check, which says yes
        // each time, nor the short limit of 1 may end the wait.
        QVERIFY(handshake.claim());
        worker = QThread::create([&]() { outcome = handshake.wait([] { return true; }, 1); });
        worker->start();
        // May run before or after the worker enters wait(); both orders have to end in Done.
        handshake.finish(nullptr);
        QVERIFY(worker->wait(20000));
        delete worker;
        QCOMPARE(int(outcome), int(CLoaderStepHandshake::Outcome::Done));
    }

    // Single-page mode: the one page chosen goes into the current page at 72 dpi.
    void pdfSinglePageIsInserted()
    {
        // Inserting needs a document that is already open, whose page receives the picture.
        QVERIFY(openPicture());
        IKvPage *page = m_window->documentAt(0)->getCurrentPage();
        const int before = page->getAllObjects().size();
        whenPageReady(m_window, QStringLiteral("KvPdfFileOpenDialog.qml"), [](QQuickItem *root) {
            // Only one page stays chosen in this mode.
            QMetaObject::invokeMethod(root, "choose", Q_ARG(QVariant, 1), Q_ARG(QVariant, true));
            QMetaObject::invokeMethod(root, "choose", Q_ARG(QVariant, 2), Q_ARG(QVariant, true));
            QCOMPARE(root->property("chosenCount").toInt(), 1);
            QMetaObject::invokeMethod(root, "requestConfirm");
        });
        QVERIFY(m_window->doLoadImage(pdfFile(QStringLiteral("insert.pdf"))));
        // The page went into the open document as one more object, and no document of its own was
        // made.
        QCOMPARE(m_window->documentCount(), 1);
        const QList<CKVRootObject *> objects = page->getAllObjects();
        QCOMPARE(objects.size(), before + 1);
        // Inserting counts as a change, whereas a document opened from a PDF page starts
        // unmodified.
        QVERIFY(m_window->documentAt(0)->isModified());
        QCOMPARE(m_pdf->getOpenPdfViewModel()->length(), 0);
    }

    void epsSize_data()
    {
        QTest::addColumn<int>("option");
        QTest::addColumn<QString>("answer");
        QTest::newRow("width") << 1 << "300";
        QTest::newRow("height") << 2 << "600";
        // Options other than 1 and 2 give an empty text and not a size.
        QTest::newRow("other") << 3 << "";
        QTest::newRow("none") << 0 << "";
    }

    // A box of 72 x 144 points is 300 x 600 pixels at 300 dpi.
    void epsSize()
    {
        QFETCH(int, option);
        QFETCH(QString, answer);
        OptionsEpsLog log;
        // The reader is handed over as a unique_ptr and belongs to whoever asked for it; the log
        // stays with the test.
        CEpsReader::setFactory([&log] { return std::make_unique<OptionsFakeEps>(&log); });
        const QString path = m_folder.write(QStringLiteral("box.eps"), QByteArray("%!PS-Adobe-3.0 EPSF-3.0\n"));
        whenPageReady(m_window, QStringLiteral("KvOpenEPSOption.qml"),
                      [](QQuickItem *root) { QMetaObject::invokeMethod(root, "requestCancel"); });
        // Cancelling makes the call return false, yet the size worked out for the dialog can still
        // be asked for afterwards.
        QVERIFY(!m_window->openEpsOptions(path, true));
        QCOMPARE(m_window->getEpsSize(option), answer);
    }

    // What the EPS dialog gives reaches the loading thread's reader and the
    // picture it makes goes to the window.
    void epsChoicesReachTheThread()
    {
        OptionsEpsLog log;
        CEpsReader::setFactory([&log] { return std::make_unique<OptionsFakeEps>(&log); });
        const QString path = m_folder.write(QStringLiteral("logo.eps"), QByteArray("%!PS-Adobe-3.0 EPSF-3.0\n"));
        QString shownWidth;
        bool modelEnabled = false;
        // Capturing by reference is fine here: the function runs while openDocumentImpl below is
        // still waiting for the dialog.
        whenPageReady(m_window, QStringLiteral("KvOpenEPSOption.qml"), [&](QQuickItem *root) {
            QQuickItem *width = root->findChild<QQuickItem *>(QStringLiteral("widthField"));
            QQuickItem *model = root->findChild<QQuickItem *>(QStringLiteral("model"));
            shownWidth = width->property("text").toString();
            modelEnabled = model->property("enabled").toBool();
            width->setProperty("text", QStringLiteral("400"));
            model->setProperty("currentIndex", 2);
            root->findChild<QQuickItem *>(QStringLiteral("resolutionField"))->setProperty("text", QStringLiteral("150"));
            root->findChild<QQuickItem *>(QStringLiteral("antiAliasing"))->setProperty("checked", false);
            QMetaObject::invokeMethod(root, "requestConfirm");
        });
        QSignalSpy handed(m_window, &CKVMainWindow::notifyInsertEpsImage);
        QCOMPARE(m_window->openDocumentImpl(path, false, false, 0, QString()), 1);
        // Read before the edit: the field came filled with the box width, 72 points at 300 dpi.
        QCOMPARE(shownWidth, QStringLiteral("300"));
        QVERIFY(modelEnabled);
        QCOMPARE(log.path, path);
        QCOMPARE(log.resolution, 150);
        QCOMPARE(log.model, 2);
        QCOMPARE(log.antiAliasing, 0);
        // Only the width field was changed, from 300 to 400. The height stays at 600 and does not
        // follow the 1:2 box to 800, and the resolution of 150 does not scale the size either.
        QCOMPARE(log.rasterSize, QSize(400, 600));
        QCOMPARE(handed.count(), 1);
        // The sizes travel as text in the signal, width first.
        QCOMPARE(handed.at(0).at(1).toString(), QStringLiteral("400"));
        QCOMPARE(handed.at(0).at(2).toString(), QStringLiteral("600"));
        QCOMPARE(handed.at(0).at(4).toInt(), 2);
        QVERIFY(!m_window->isProgressDialogVisible());
    }

    // Files their reader refuses (or cannot read yet) say so and open nothing.
    void filesTheirReaderRefusesSaySo_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("text"); // %1: the path
        QTest::addColumn<bool>("modal");
        QTest::newRow("eps without a box") << "a.eps" << "Can't open this file:%1" << true;
    }

    void filesTheirReaderRefusesSaySo()
    {
        QFETCH(QString, name);
        QFETCH(QString, text);
        QFETCH(bool, modal);
        m_window->setMessageboxParam(QStringLiteral("text"), QString());
        QString shown;
        // Armed before the call, since the box may already open while openDocumentImpl is running.
        QPointer<QTimer> watch = mwtest::whenModalShown([&](QWidget *box) {
            shown = optionsBoxText(box);
            static_cast<CKVMsgBox *>(box)->OnButtonOK();
        });
        // The bytes begin like a PDF; only the name marks the file as EPS.
        const QString path = m_folder.write(name, QByteArray("%PDF-1.4\n%%EOF\n"));
        QCOMPARE(m_window->openDocumentImpl(path, false, false, 0, QString()), 0);
        QCOMPARE(m_window->documentCount(), 0);
        // The modal column says where the text is looked for: in a box, or in the window's message
        // parameters.
        if (modal) {
            QTRY_VERIFY_WITH_TIMEOUT(!shown.isEmpty(), 20000);
            QVERIFY2(shown.contains(text.arg(path)), qPrintable(shown));
        } else {
            QCOMPARE(m_window->getMessageboxParam().value(QStringLiteral("text")).toString(), text.arg(path));
        }
        delete watch;
    }

    // Closing a costume's document goes back to the document that was current
    // when editing began, not to the first one, and ends the editing.
    void costumeDocumentReturnsToItsDocument()
    {
        // Two documents are needed to tell "back to the one that was current" from "back to the
        // first one".
        for (const char *name : {"first.png", "second.png"}) {
            const QString path = m_folder.file(QLatin1String(name));
            QVERIFY(optionsPicture(QSize(400, 400), Qt::gray).save(path));
            QCOMPARE(m_window->openDocumentImpl(path, false, false, 0, QString()), 1);
        }
        QCOMPARE(m_window->documentCount(), 2);
        IDocument *second = m_window->documentAt(1);
        m_window->switchDocument(1);
        QCOMPARE(m_framework->getCurrentDocument(), second);
        CKVAnimatedController *costumes = CKVAppInstance::GetInstance()->getAnimatedController();
        QVERIFY(costumes);
        // Editing is switched on before the costume's document is made, while the second document
        // is still the current one.
        costumes->setIsVPEditing(true);
        m_window->initAnimatedPortraitDocument(optionsPicture(QSize(30, 20), Qt::cyan));
        QCOMPARE(m_window->documentCount(), 3);
        // The costume's document was added last, so it has index 2.
        QCOMPARE(m_window->closeDocument(2, false), 0);
        QCOMPARE(m_framework->getCurrentDocument(), second);
        QVERIFY(!costumes->isVPEditing());
    }

    void rawPhotoOpensAfterItsDialog()
    {
        OptionsFakeRaw raw;
        // The window keeps a plain pointer to a local object, so it is taken back at the end;
        // cleanup does the same when a failed check leaves the test early.
        m_window->setRawReader(&raw);
        // The content does not matter, because the fake reader never looks at it; the name ends up
        // as the document's name.
        const QString path = m_folder.write(QStringLiteral("holiday.NEF"), QByteArray(64, 'r'));
        whenPageReady(m_window, QStringLiteral("KvRawImageOpen.qml"), [](QQuickItem *root) {
            QCOMPARE(root->property("pageData").toString().contains(QStringLiteral("file=")), true);
            QMetaObject::invokeMethod(root, "requestConfirm");
        });
        QCOMPARE(m_window->openDocumentImpl(path, false, false, 0, QString()), 2);
        QCOMPARE(m_window->documentCount(), 1);
        IDocument *document = m_window->documentAt(0);
        // The 60 x 40 picture is brought to the width of 350, and the height follows: 350 * 40 /
        // 60 = 233.3, cut to 233.
        QCOMPARE(document->getCurrentPage()->getSize(), QSizeF(350, 233)); // small pictures get the smallest page
        QCOMPARE(document->getProperty(QStringLiteral("docName")).toString(), QStringLiteral("holiday.NEF"));
        m_window->setRawReader(nullptr);
    }

    void batchKind_data()
    {
        QTest::addColumn<QStringList>("kinds");
        QTest::addColumn<QStringList>("listings");
        QTest::newRow("pdf2png after rename") << QStringList{"pdf2png"} << QStringList{"pdf"};
        // The second call changes nothing, so the folder is listed once.
        QTest::newRow("the same kind twice") << QStringList{"pdf2png", "pdf2png"} << QStringList{"pdf"};
        QTest::newRow("rename again") << QStringList{"rename"} << QStringList{};
        QTest::newRow("transform after rename") << QStringList{"transform"} << QStringList{"all_supported"};
        // Both kinds use the all_supported filter, yet going from one to the other lists the
        // folder again in each direction.
        QTest::newRow("back to rename from rotate")
            << QStringList{"rotate", "rename"} << QStringList{"all_supported", "all_supported"};
        // Only the step from rename to rotate asks for a listing; rotate and zoom share one.
        QTest::newRow("between other kinds") << QStringList{"rotate", "zoom"} << QStringList{"all_supported"};
    }

    void batchKind()
    {
        QFETCH(QStringList, kinds);
        QFETCH(QStringList, listings);
        // Every row starts from rename. The spy is made after this call, so a listing it causes is
        // not counted.
        m_window->getPageMoreType(QStringLiteral("rename"));
        QSignalSpy listed(m_window, &CKVMainWindow::folderListingRequested);
        for (const QString &kind : kinds)
            m_window->getPageMoreType(kind);
        QStringList filters;
        // Argument 1 of the signal is the filter; the tests compare the filters in the order they
        // were asked for.
        for (const QList<QVariant> &call : listed)
            filters.append(call.at(1).toString());
        QCOMPARE(filters, listings);
    }

    void filesBySuffix_data()
    {
        QTest::addColumn<QStringList>("suffixes");
        QTest::addColumn<QStringList>("found");
        // Case counts: b.TTF is left out here and is the only match in the next row.
        QTest::newRow("ttf, exact case") << QStringList{"ttf"} << QStringList{"a.ttf", "sub/deeper/c.ttf"};
        QTest::newRow("upper case") << QStringList{"TTF"} << QStringList{"b.TTF"};
        QTest::newRow("two kinds") << QStringList{"ttf", "otf"} << QStringList{"a.ttf", "sub/d.otf", "sub/deeper/c.ttf"};
        // The suffix is what follows the last dot, so e.ttf.gz is found as gz and not as ttf. The
        // file named just "ttf" has no suffix and is not found in any row.
        QTest::newRow("last suffix only") << QStringList{"gz"} << QStringList{"e.ttf.gz"};
        QTest::newRow("none") << QStringList{"woff"} << QStringList{};
    }

    // Sub-folders are walked; hidden files and hidden folders are not.
    void filesBySuffix()
    {
        QFETCH(QStringList, suffixes);
        QFETCH(QStringList, found);
        // A folder of its own, because the shared one holds files written by other tests.
        vmctest::TempFolder fonts;
        QDir root(fonts.path());
        QVERIFY(root.mkpath(QStringLiteral("sub/deeper")));
        QVERIFY(root.mkpath(QStringLiteral(".hidden")));
        for (const char *name : {"a.ttf", "b.TTF", "sub/d.otf", "sub/deeper/c.ttf", "e.ttf.gz", ".f.ttf",
                                 ".hidden/g.ttf", "ttf"})
            fonts.write(QLatin1String(name), QByteArray("x"));
        QStringList listed = CKVMainWindow::listFilesBySuffix(fonts.path(), suffixes);
        for (const QString &path : listed)
            QVERIFY2(QFileInfo(path).isAbsolute(), qPrintable(path));
        // Both lists are sorted before comparing, so the order in which folders are walked is not
        // part of the test.
        listed.sort();
        QStringList expected;
        for (const QString &name : found)
            expected.append(root.absoluteFilePath(name));
        expected.sort();
        QCOMPARE(listed, expected);
    }

    // The costume editor's document: one picture, no path, unchanged, on the edit page.
    void animatedPortraitDocument()
    {
        m_window->initAnimatedPortraitDocument(optionsPicture(QSize(30, 20), Qt::cyan));
        QCOMPARE(m_window->documentCount(), 1);
        IDocument *document = m_window->documentAt(0);
        QCOMPARE(m_framework->getCurrentDocument(), document);
        QVERIFY(document->getPath().isEmpty());
        QVERIFY(!document->isModified());
        IKvPage *page = document->getCurrentPage();
        QCOMPARE(page->getAllObjects().size(), 1);
        QCOMPARE(page->getAllObjects().first()->GetType(), int(OT_IMAGE));
        QCOMPARE(m_window->mainPageIndex(), 1);
        // The picture takes a default layer name and is selected, as a loaded picture is.
        CKVRootObject *picture = page->getAllObjects().first();
        QVERIFY(!picture->getOtherParams(QStringLiteral("object_name")).toString().isEmpty());
        QCOMPARE(page->getSelectedObjects(), QList<CKVRootObject *>{picture});
        // A null picture makes nothing.
        m_window->initAnimatedPortraitDocument(QImage());
        QCOMPARE(m_window->documentCount(), 1);
    }

private:
    // A header and an end mark are enough, since the fake controller takes only the path. The name
    // matters: documents are named after it.
    QString pdfFile(const QString &name) { return m_folder.write(name, QByteArray("%PDF-1.4\n%%EOF\n")); }

    bool openPicture()
    {
        QImage picture = optionsPicture(QSize(400, 400), Qt::gray);
        const QString path = m_folder.file(QStringLiteral("base.png"));
        // Opens only if the picture was saved, and returns one result that the caller can verify.
        return picture.save(path) && m_window->openDocumentImpl(path, false, false, 0, QString()) == 1;
    }

    void closeAll()
    {
        while (m_window->documentCount() > 0) {
            // Marked unmodified first, so that closing has no unsaved changes to deal with. Index
            // 0 is always used, as the remaining documents move down.
            m_window->documentAt(0)->setModified(false);
            m_window->closeDocument(0);
        }
    }

    CKvCallback m_callback;
    IFramework *m_framework = nullptr;
    CKVMainWindow *m_window = nullptr;
    // Belongs to this class from init to cleanup; the window only points to it.
    OptionsFakePdf *m_pdf = nullptr;
    vmctest::TempFolder m_folder;
};

VMC_TEST_CLASS(TestMainWindowOpenOptions)

// A row of the home page's recent projects opens that row's file.
class TestMainWindowHomeRecent : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        mwtest::startInstance();
        m_framework = mwtest::startProgram();
        m_framework->setObjectCallback(&m_callback);
        m_window = new CKVMainWindow;
        m_window->resize(1280, 800);
        // The tests click on rows by position, so the window has to be on screen and laid out.
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window));
    }

    void cleanupTestCase()
    {
        for (const QString &warning : m_window->qmlWarnings())
            QVERIFY2(!warning.contains(QLatin1String("KvHome.qml")), qPrintable(warning));
        while (m_window->documentCount() > 0)
            m_window->closeDocument(0);
        delete m_window;
        mwtest::stopProgram();
    }

    void clickingARowOpensItsFile()
    {
        vmctest::TempFolder folder;
        QImage picture(48, 36, QImage::Format_ARGB32);
        picture.fill(Qt::magenta);
        const QString older = folder.file(QStringLiteral("older.png"));
        const QString path = folder.file(QStringLiteral("holiday photo.png"));
        QVERIFY(picture.save(older));
        QVERIFY(picture.copy(0, 0, 40, 30).save(path));
        CURSaveTaskScheduler *records = CKVAppInstance::GetInstance()->getURSaveTaskScheduler();
        QVERIFY(records);
        // Added older first: the newest record is expected on top, as recentRow0.
        records->addRecord(older);
        records->addRecord(path);
        m_window->setPageIndex(0);

        QQuickItem *row = nullptr;
        // The search is part of the condition and is repeated at each try, because the row items
        // are created later and may be replaced. A height above 0 means the row has been laid out
        // and has a centre to click.
        QTRY_VERIFY_WITH_TIMEOUT((row = findRow(QStringLiteral("recentRow0"))) && row->isVisible()
                                     && row->height() > 0,
                                 20000);
        QCOMPARE(row->property("title").toString(), QStringLiteral("holiday photo.png"));
        // The click goes to the widget, so the centre is converted from the row's own coordinates
        // to those of the scene it shows.
        const QPoint centre = row->mapToScene(QPointF(row->width() / 2, row->height() / 2)).toPoint();
        QTest::mouseClick(m_window->mainView(), Qt::LeftButton, Qt::NoModifier, centre);

        QTRY_COMPARE_WITH_TIMEOUT(m_window->documentCount(), 1, 20000);
        IDocument *document = m_window->documentAt(0);
        QCOMPARE(document->getPath(), path);
        QCOMPARE(document->getProperty(QStringLiteral("docName")).toString(), QStringLiteral("holiday photo.png"));
        // 40 x 30 brought to a width of 350 gives 350 * 30 / 40 = 262.5, cut to 262.
        QCOMPARE(document->getCurrentPage()->getSize(), QSizeF(350, 262)); // small pictures get the smallest page
        QCOMPARE(m_window->mainPageIndex(), 1);
    }

    // "Start editing" with nothing open offers a new document; with a
    // document open it goes straight to the editor.
    void startEditingWithoutADocumentOffersANewOne()
    {
        // Counts down a fixed number of tries, so a document that refuses to close shows up in the
        // next check and not as an endless loop.
        for (int left = m_window->documentCount(); left > 0; --left)
            m_window->closeDocument(0);
        QCOMPARE(m_window->documentCount(), 0);
        m_window->setPageIndex(0);
        QQuickItem *button = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((button = findRow(QStringLiteral("startEditButton"))) && button->isVisible(), 20000);
        // Emits the button's signal directly, so the test does not depend on where the button
        // lies.
        QVERIFY(QMetaObject::invokeMethod(button, "clicked"));
        QTRY_VERIFY(m_window->dialogView(QStringLiteral("KvNewImage.qml")));
        m_window->closeDialog(QStringLiteral("KvNewImage.qml"));
        // Closing the dialog without making a document leaves the window on the home page.
        QCOMPARE(m_window->mainPageIndex(), 0);
    }

    // A row whose file went away says so, opens nothing and leaves the list.
    void clickingARowOfAMissingFileSaysSo()
    {
        vmctest::TempFolder folder;
        QImage picture(20, 20, QImage::Format_ARGB32);
        picture.fill(Qt::yellow);
        const QString path = folder.file(QStringLiteral("gone.png"));
        QVERIFY(picture.save(path));
        CURSaveTaskScheduler *records = CKVAppInstance::GetInstance()->getURSaveTaskScheduler();
        records->addRecord(path);
        // Removed after it was recorded, so the list holds a row whose file is missing.
        QVERIFY(QFile::remove(path));
        m_window->setPageIndex(0);
        QQuickItem *row = nullptr;
        // The path is checked as well, because row 0 may still show an earlier record until the
        // list has been refreshed.
        QTRY_VERIFY_WITH_TIMEOUT((row = findRow(QStringLiteral("recentRow0"))) && row->isVisible()
                                     && row->property("subtitle").toString() == path,
                                 20000);
        const int before = m_window->documentCount();
        QString shown;
        // Armed before the click, which leads to a modal box that someone has to close.
        QPointer<QTimer> watch = mwtest::whenModalShown([&](QWidget *box) {
            shown = optionsBoxText(box);
            static_cast<CKVMsgBox *>(box)->OnButtonOK();
        });
        const QPoint centre = row->mapToScene(QPointF(row->width() / 2, row->height() / 2)).toPoint();
        QTest::mouseClick(m_window->mainView(), Qt::LeftButton, Qt::NoModifier, centre);
        QTRY_VERIFY_WITH_TIMEOUT(!shown.isEmpty(), 20000);
        delete watch;
        QVERIFY2(shown.contains(QLatin1String("Cannot open the selected project")), qPrintable(shown));
        QCOMPARE(m_window->documentCount(), before);
        // Index -1 means not found: the failed click also took the record out of the list.
        QCOMPARE(records->getRecordsModel()->findIndex(QStringLiteral("path"), path), -1);
    }

private:
    // List rows are visual children only, so they are searched by item.
    static QQuickItem *findItem(QQuickItem *item, const QString &name)
    {
        // A null item ends the search, so a view whose root has not loaded yet simply finds
        // nothing.
        if (!item)
            return nullptr;
        if (item->objectName() == name)
            return item;
        // Searches depth first and returns the first item with the name.
        for (QQuickItem *child : item->childItems()) {
            if (QQuickItem *found = findItem(child, name))
                return found;
        }
        return nullptr;
    }

    // Finds any named item of the main view, the start button as well as rows. Null means not
    // there yet, and callers repeat the search until it appears.
    QQuickItem *findRow(const QString &name) const
    {
        QQuickWidget *view = m_window->mainView();
        return view ? findItem(view->rootObject(), name) : nullptr;
    }

    CKvCallback m_callback;
    IFramework *m_framework = nullptr;
    CKVMainWindow *m_window = nullptr;
};

VMC_TEST_CLASS(TestMainWindowHomeRecent)
#include "tst_mainwindow_openoptions.moc"

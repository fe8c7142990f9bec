/*
 * Drives the controller that turns PDF, EPS, RAW and picture files into documents or page objects,
 * with fakes in place of the window, its dialogs and the file readers. A test writes or names a
 * file in a temporary folder, sets what the fakes will answer and calls a load method; results are
 * then read from the framework's documents and pages, from the records the fakes keep and from
 * signal spies on the controller. The framework lives for the whole run, while hosts, controllers
 * and folder are rebuilt around each test and each data row. init() also makes the connections the
 * window would make, without which steps started on a loading thread would never reach their
 * slots.
 */
#include "TestMain.h"
#include "TestFixtures.h"
#include "FakeDocumentHost.h"
#include "FakeDocumentLoadHost.h"
#include "FakeDocumentOpenHost.h"
#include "../libs/qimageex/ExtraChannelTiff.h"

#include "document/DocumentController.h"
#include "document/DocumentLoadController.h"
#include "document/DocumentOpenController.h"
#include "ui/KvPageData.h"

#include <framework/IDocument.h>
#include <framework/IFramework.h>
#include <framework/IFrameworkNotify.h>
#include <framework/IKvPage.h>
#include <framework/KVRootObject.h>
#include <framework/ObjectTypes.h>
#include <framework/UndoRedo.h>

#include <QImage>
#include <QSignalSpy>
#include <QBuffer>
#include <QProcess>
#include <QStandardPaths>
#include <QtTest>

#include <algorithm>
#include <atomic>
#include <memory>

// QSignalSpy keeps signal arguments as QVariant, and a pointer type has to be declared here before
// a variant can hold it and value<QImageEx *>() can take it out again.
Q_DECLARE_METATYPE(IKvPage *)
Q_DECLARE_METATYPE(QImageEx *)

class TestDocumentLoadController : public QObject
{
    Q_OBJECT

private slots:
    // Runs once, before the first test. The framework started here is shared by the tests that
    // follow, so documents have to be closed between them by cleanup() or their counts would be
    // off.
    void initTestCase()
    {
        // Registered by the spelling used in the signal signatures: Qt looks argument types up by
        // name at run time, both for queued calls and for spies, and cannot copy an argument whose
        // name it does not know.
        qRegisterMetaType<IKvPage *>("IKvPage*");
        qRegisterMetaType<QImageEx *>("QImageEx*");
        m_framework = m_frameworkFixture.start();
    }

    // By now cleanup() has dropped the controllers and closed the documents, so nothing of a test
    // still uses the framework when it stops.
    void cleanupTestCase() { m_frameworkFixture.stop(); }

    // Runs before each test and before each row of a data-driven one. Hosts come first and
    // controllers after them, in the order their constructors need each other: documents, opener,
    // loader.
    void init()
    {
        m_host = std::make_unique<FakeDocumentHost>(m_framework);
        m_open = std::make_unique<FakeDocumentOpenHost>(m_framework);
        // The load host is given the address of the open host's flag, so both work on one value.
        // The open host therefore has to outlive the load host, which is why cleanup() resets
        // m_load before m_open.
        m_load = std::make_unique<FakeDocumentLoadHost>(&m_open->loadingGoesOn);
        // One fake is passed for several host parameters, so whatever the controllers tell the
        // window ends up in a single set of records.
        m_documents = std::make_unique<CDocumentController>(*m_host, *m_host, *m_host);
        m_opener = std::make_unique<CDocumentOpenController>(*m_documents, *m_host, *m_host, *m_host, *m_open);
        m_controller = std::make_unique<CDocumentLoadController>(*m_documents, *m_opener, *m_host, *m_host, *m_host,
                                                                 *m_open, *m_load);
        // Set afterwards because the controller's constructor already needs the fake. It is a
        // plain pointer, valid until cleanup() resets the controller.
        m_load->controller = m_controller.get();
        // The lambda below copies this plain pointer. It stays valid as long as the lambda can be
        // called, because cleanup() destroys m_load, which holds the lambda, before m_host.
        FakeDocumentHost *host = m_host.get();
        m_load->currentPage = [host] { return host->currentPage(); };
        // As the window does: its notifyImageProcessFinished reaches the controller.
        m_host->onProcessFinished = [c = m_controller.get()] { emit c->imageProcessFinished(); };
        // As the window has them: the loading threads' steps reach the GUI thread queued.
        CDocumentLoadController *c = m_controller.get();
        // Sender and receiver are the same object, yet the emit may come from a loading thread.
        // The queued type posts the call to the thread the controller lives in, so the slot runs
        // only when that thread's event loop turns, never inside the emit itself.
        connect(c, &CDocumentLoadController::notifyCreatePdfDoc, c, &CDocumentLoadController::createPdfDoc,
                Qt::QueuedConnection);
        connect(c, &CDocumentLoadController::notifyInsertPdfImage, c, &CDocumentLoadController::insertPdfImage,
                Qt::QueuedConnection);
        // A new folder for each row lets rows reuse file names such as logo.eps without seeing an
        // earlier row's file.
        m_folder = std::make_unique<vmctest::TempFolder>();
    }

    // Undoes init() from the top down: an object goes before those it refers to. The documents are
    // closed once the controllers are gone but while the hosts still exist.
    void cleanup()
    {
        // The load controller was built with references to the opener and the document controller,
        // so it has to be the first to go.
        m_controller.reset();
        m_opener.reset();
        m_documents.reset();
        for (IDocument *document : m_framework->documents())
            m_framework->closeDocument(document);
        m_load.reset();
        m_open.reset();
        m_host.reset();
        m_folder.reset();
        // The timeout is static and survives the controller's destruction; without this line a
        // value set in one test would carry over into the next.
        CDocumentLoadController::setLoaderStepTimeout(0);
    }

    // An empty mode means that the options page must not open at all. A message may contain %1,
    // which the test fills with the file's path.
    void pdfOptions_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("available");
        QTest::addColumn<bool>("single");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("result");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("message");
        QTest::newRow("confirmed") << "paper.pdf" << true << false << "confirm" << true << "0" << "";
        QTest::newRow("single-page mode") << "paper.pdf" << true << true << "confirm" << true << "1" << "";
        QTest::newRow("cancelled") << "paper.pdf" << true << false << "cancel" << false << "0" << "";
        QTest::newRow("no answer") << "paper.pdf" << true << false << "" << false << "0" << "";
        // The answer is still "confirm", so the false result can only come from the missing reader
        // and not from the dialog.
        QTest::newRow("no reader: named by its suffix") << "drawing.ai" << false << false << "confirm" << false << ""
                                                        << "info:AI files cannot be opened yet: %1";
    }

    // The PDF options page gets the file, its name, the number of open
    // documents and the mode; only "confirm" goes on.
    void pdfOptions()
    {
        QFETCH(QString, name);
        QFETCH(bool, available);
        QFETCH(bool, single);
        QFETCH(QString, answer);
        QFETCH(bool, result);
        QFETCH(QString, mode);
        QFETCH(QString, message);
        // The file holds nothing but a header line; whether PDF can be read is decided by the fake
        // reader's flag, set next.
        const QString path = m_folder->write(name, QByteArray("%PDF-1.4\n"));
        m_load->pdf->available = available;
        m_load->dialogAnswer = {{QStringLiteral("modal_result"), answer}};
        QCOMPARE(m_controller->openPdfOptions(path, single), result);
        // The address of the page is split at its first question mark: section() with start 1
        // returns everything behind it, and KvPageData::value() picks single keys out of that.
        if (mode.isEmpty()) {
            QVERIFY(m_load->dialogs.isEmpty());
        } else {
            QCOMPARE(m_load->dialogs.size(), 1);
            const QString data = m_load->dialogs.at(0).section(QLatin1Char('?'), 1);
            QVERIFY(m_load->dialogs.at(0).startsWith(QStringLiteral("KvPdfFileOpenDialog.qml?")));
            QCOMPARE(KvPageData::value(data, QStringLiteral("file")), path);
            QCOMPARE(KvPageData::value(data, QStringLiteral("fileName")), name);
            QCOMPARE(KvPageData::value(data, QStringLiteral("count")), QStringLiteral("0"));
            QCOMPARE(KvPageData::value(data, QStringLiteral("mode")), mode);
            // The file's folder is remembered as soon as the page is shown: the cancelled and
            // unanswered rows pass through these two checks as well.
            QCOMPARE(m_open->currentFolder, QFileInfo(path).absolutePath());
            QCOMPARE(m_host->savedDirectory, QFileInfo(path).absolutePath());
        }
        // arg() on a text without a placeholder prints a Qt warning, so an empty expectation is
        // compared as it is.
        QCOMPARE(m_host->messages.join(QLatin1Char('|')), message.isEmpty() ? QString() : message.arg(path));
    }

    // Each chosen page becomes a document of its own, named after the file and
    // the page, made on the GUI thread while the loading thread waits.
    void pdfPagesBecomeDocuments()
    {
        // Three pages are chosen but only two of them selected, and just the selected ones are
        // rendered: page 2 is left out. Indices count from 0 and names from 1, so index 4 becomes
        // report-5.pdf.
        m_load->pdf->chosen = {0, 2, 4};
        m_load->pdf->selected = {0, 4};
        m_load->pdf->name = QStringLiteral("report.pdf");
        QSignalSpy progress(m_controller.get(), &CDocumentLoadController::notifyImageProcessProgress);
        const QString path = m_folder->write(QStringLiteral("report.pdf"), QByteArray("%PDF-1.4\n"));
        // The 2 is not a count of documents: pdfWithNothingToLoad() gets the same 2 with none
        // made, and rawDocument() gets it for one.
        QCOMPARE(m_controller->loadPdfDocuments(path, QString()), 2);
        QVERIFY(m_controller->isPdfLoadSucceeded());
        QCOMPARE(m_load->pdf->rendered, (QList<int>{0, 4}));
        QCOMPARE(m_framework->documents().size(), 2);
        QCOMPARE(m_framework->documents().at(0)->getProperty(QStringLiteral("docName")).toString(),
                 QStringLiteral("report-1.pdf"));
        QCOMPARE(m_framework->documents().at(1)->getProperty(QStringLiteral("docName")).toString(),
                 QStringLiteral("report-5.pdf"));
        QCOMPARE(m_framework->documents().at(1)->getCurrentPage()->getAllObjects().size(), 1);
        // One entry for the file although two documents came out of it. A load that breaks off
        // leaves no entry, as pdfPageThatFailsSaysSo() checks.
        QCOMPARE(m_host->usage, QStringList{path});
        QCOMPARE(progress.last().at(0).toInt(), 100);
        // The reader is cleared once for the whole load, not once for each page.
        QCOMPARE(m_load->pdf->clears, 1);
        QVERIFY(m_open->loadingGoesOn);
    }

    // A page that cannot be rendered ends the load with the read-failure text;
    // the pages before it stay open.
    void pdfPageThatFailsSaysSo()
    {
        // With the failure at index 1, page 0 becomes a document, page 1 is asked for and fails,
        // and page 2 is never asked for; hence two render calls but one document.
        m_load->pdf->chosen = {0, 1, 2};
        m_load->pdf->selected = {0, 1, 2};
        m_load->pdf->failing = 1;
        QSignalSpy shown(m_controller.get(), &CDocumentLoadController::notifyShowMessage);
        const QString path = m_folder->write(QStringLiteral("broken.pdf"), QByteArray("%PDF-1.4\n"));
        QCOMPARE(m_controller->loadPdfDocuments(path, QString()), 1);
        QVERIFY(!m_controller->isPdfLoadSucceeded());
        QCOMPARE(m_load->pdf->rendered, (QList<int>{0, 1}));
        QCOMPARE(m_framework->documents().size(), 1);
        QCOMPARE(shown.size(), 1);
        // Only the end of the text is compared, so the wording of the read failure may change as
        // long as the path follows a colon and a space.
        QVERIFY(shown.at(0).at(0).toString().endsWith(QStringLiteral(": ") + path));
        QVERIFY(m_host->usage.isEmpty());
        // The opener must be ready for another load after a failure too, not just after a success.
        QVERIFY(m_opener->state().loadReady);
    }

    // Nothing chosen, or no reader: no thread, no document.
    void pdfWithNothingToLoad()
    {
        const QString path = m_folder->write(QStringLiteral("empty.pdf"), QByteArray("%PDF-1.4\n"));
        // Pages are chosen but none is selected, so there is nothing to render. The call still
        // answers 2, and no progress page appears.
        m_load->pdf->chosen = {0, 1};
        QCOMPARE(m_controller->loadPdfDocuments(path, QString()), 2);
        QCOMPARE(m_load->progressShown, 0);
        // Without any reader object the answer changes to 0 and the user gets a message, unlike
        // the empty selection above, which passes quietly.
        m_load->pdf.reset();
        QCOMPARE(m_controller->loadPdfDocuments(path, QString()), 0);
        QVERIFY(m_host->messages.join(QLatin1Char('|')).contains(QStringLiteral("PDF files cannot be opened yet")));
        QVERIFY(m_framework->documents().isEmpty());
    }

    // The expected text is what the fake reader saw, written as resolution, model, anti-aliasing
    // and raster size: the confirmed row gives 150,2,0,400x600. An empty text means that the
    // reader was never reached.
    void epsOptions_data()
    {
        QTest::addColumn<QVariantMap>("answer");
        QTest::addColumn<bool>("result");
        QTest::addColumn<QString>("rendered");
        QTest::newRow("confirmed") << QVariantMap{{"modal_result", "confirm"}, {"width", "400"}, {"height", "600"},
                                                  {"resolution", "150"}, {"model", 2}, {"antiAliasing", 0}}
                                   << true << "150,2,0,400x600";
        QTest::newRow("cancelled") << QVariantMap{{"modal_result", "cancel"}, {"width", "400"}} << false << "";
    }

    // Refusals come in two kinds. Entries that are empty, not numbers or zero raise a warning;
    // sizes that are numbers but too large raise a message. In the last row 39999 x 25000 is
    // 999,975,000 pixels, just below the billion, but at four bytes each that makes 3,999,900,000
    // bytes, well past 2^31 = 2,147,483,648.
    void epsSizesRefused_data()
    {
        QTest::addColumn<QString>("width");
        QTest::addColumn<QString>("height");
        QTest::addColumn<QString>("resolution");
        QTest::addColumn<QString>("warning");
        QTest::addColumn<QString>("message");
        // The part before the bar is the signal's first argument, expected empty; the part after
        // it is the second.
        const QString invalid = QStringLiteral("|Invalid numeric entry.");
        QTest::newRow("empty width") << "" << "600" << "150" << invalid << "";
        QTest::newRow("empty height") << "400" << "" << "150" << invalid << "";
        QTest::newRow("empty resolution") << "400" << "600" << "" << invalid << "";
        QTest::newRow("not a number") << "wide" << "600" << "150" << invalid << "";
        QTest::newRow("zero") << "0" << "600" << "150" << invalid << "";
        // 40000 x 25000 is exactly 1,000,000,000, so this row also fixes that the limit itself is
        // already refused.
        QTest::newRow("a billion pixels") << "40000" << "25000" << "300" << ""
                                          << "The total number of pixels in the open image exceeds 1 billion.";
        // Under a billion, but its pixels would pass 2^31 bytes.
        QTest::newRow("past 2 GiB") << "39999" << "25000" << "300" << ""
                                    << "The picture is too large to open: %1";
    }

    // Sizes that cannot be rendered are refused on the loading thread before
    // any raster is made; the user is told why, never "Can't open this file:",
    // and the progress page was shown once and closed with the thread.
    void epsSizesRefused()
    {
        QFETCH(QString, width);
        QFETCH(QString, height);
        QFETCH(QString, resolution);
        QFETCH(QString, warning);
        QFETCH(QString, message);
        const QString path = m_folder->write(QStringLiteral("logo.eps"), QByteArray("%!PS-Adobe-3.0 EPSF-3.0\n"));
        m_load->dialogAnswer = {{"modal_result", "confirm"}, {"width", width}, {"height", height},
                                {"resolution", resolution}, {"model", 1}, {"antiAliasing", 1}};
        QSignalSpy handed(m_controller.get(), &CDocumentLoadController::notifyInsertEpsImage);
        QSignalSpy shown(m_controller.get(), &CDocumentLoadController::notifyShowMessage);
        QSignalSpy warned(m_controller.get(), &CDocumentLoadController::notifyShowWarning);
        QSignalSpy progress(m_controller.get(), &CDocumentLoadController::notifyImageProcessProgress);
        // True says only that the options page was confirmed. The refusal itself shows in the
        // spies, in the raster size that was never set and in the missing picture signal.
        QVERIFY(m_controller->openEpsOptions(path, true));
        QCOMPARE(m_load->eps.rasterSize, QSize());
        QCOMPARE(handed.size(), 0);
        QCOMPARE(m_load->progressShown, 1);
        QCOMPARE(progress.size(), 1);
        QVERIFY(!m_opener->state().epsLoading);
        // Both arguments of a warning are joined into one string, so a single comparison covers
        // how many warnings came, their first argument and their text.
        QStringList warnings;
        for (const QList<QVariant> &args : qAsConst(warned))
            warnings << args.at(0).toString() + QLatin1Char('|') + args.at(1).toString();
        QCOMPARE(warnings, warning.isEmpty() ? QStringList() : QStringList{warning});
        QStringList messages;
        for (const QList<QVariant> &args : qAsConst(shown))
            messages << args.at(0).toString();
        QCOMPARE(messages, message.isEmpty() ? QStringList() : QStringList{message.arg(path)});
    }

    // The fake drawing is pure red. The grey row expects 87 because Qt's qGray() weights red with
    // 11/32: 255 * 11 / 32 = 87.66, cut to 87.
    void epsInsertedDrawing_data()
    {
        QTest::addColumn<int>("model");
        QTest::addColumn<QRgb>("pixel");
        QTest::newRow("grey model") << 0 << qRgba(87, 87, 87, 255);
        QTest::newRow("colour") << 1 << qRgba(255, 0, 0, 255);
    }

    // A drawing inserted into the page comes at the size asked for, in grey
    // for the grey model.
    void epsInsertedDrawing()
    {
        QFETCH(int, model);
        QFETCH(QRgb, pixel);
        const QString path = m_folder->write(QStringLiteral("logo.eps"), QByteArray("%!PS-Adobe-3.0 EPSF-3.0\n"));
        // openEpsOptions() normally stores the path; this test calls confirmOpenEps() directly and
        // has to set it itself.
        m_documents->setEpsFilePath(path);
        // With this flag the result is announced by notifyInsertEpsObject together with the object
        // type. epsOptions() leaves the flag alone and receives notifyInsertEpsImage instead.
        m_opener->state().epsInsert = true;
        m_opener->state().epsObjectType = QStringLiteral("image");
        // The rendered picture is 40 x 30 while 80 x 20 is asked for. The proportions differ on
        // purpose of the check: the result must be stretched to the exact request, not fitted into
        // it.
        m_load->eps.renderedSize = QSize(40, 30);
        m_load->eps.colour = Qt::red;
        QSignalSpy inserted(m_controller.get(), &CDocumentLoadController::notifyInsertEpsObject);
        QVERIFY(m_controller->confirmOpenEps(QStringLiteral("80"), QStringLiteral("20"), QStringLiteral("300"), model,
                                             1));
        m_opener->state().epsInsert = false;
        QCOMPARE(inserted.size(), 1);
        QCOMPARE(inserted.at(0).at(0).toString(), path);
        QCOMPARE(inserted.at(0).at(2).toString(), QStringLiteral("image"));
        // The signal carries a plain pointer and the spy does not delete it, so ownership passes
        // to whoever receives the signal; here the unique_ptr takes it.
        std::unique_ptr<QImageEx> picture(inserted.at(0).at(3).value<QImageEx *>());
        QVERIFY(picture);
        QCOMPARE(picture->size(), QSize(80, 20));
        QCOMPARE(picture->pixel(40, 10), pixel);
    }

    // What the EPS page answers reaches the reader on the loading thread, and
    // the picture it makes goes to the window; a picture that cannot be made
    // says so.
    void epsOptions()
    {
        QFETCH(QVariantMap, answer);
        QFETCH(bool, result);
        QFETCH(QString, rendered);
        const QString path = m_folder->write(QStringLiteral("logo.eps"), QByteArray("%!PS-Adobe-3.0 EPSF-3.0\n"));
        m_load->dialogAnswer = answer;
        QSignalSpy handed(m_controller.get(), &CDocumentLoadController::notifyInsertEpsImage);
        QSignalSpy shown(m_controller.get(), &CDocumentLoadController::notifyShowMessage);
        QCOMPARE(m_controller->openEpsOptions(path, true), result);
        QCOMPARE(m_load->dialogs, QStringList{QStringLiteral("KvOpenEPSOption.qml?modeEnable=1&modeIndex=1")});
        QCOMPARE(m_documents->epsFilePath(), path);
        // Both flags must be back at rest whichever way the page was answered, so they are checked
        // before the cancelled row leaves below.
        QVERIFY(m_opener->state().loadReady);
        QVERIFY(!m_opener->state().epsLoading);
        // Cancelled: no progress page may have appeared, and there is no reader call to look at.
        if (rendered.isEmpty()) {
            QCOMPARE(m_load->progressShown, 0);
            return;
        }
        // Builds the same form as the expected column from the values the fake recorded, so one
        // comparison covers all five.
        const QString seen = QStringLiteral("%1,%2,%3,%4x%5")
                                 .arg(m_load->eps.resolution)
                                 .arg(m_load->eps.model)
                                 .arg(m_load->eps.antiAliasing)
                                 .arg(m_load->eps.rasterSize.width())
                                 .arg(m_load->eps.rasterSize.height());
        QCOMPARE(seen, rendered);
        // A raster with a width means that the reader produced a picture. Exactly one of the two
        // signals must then have come: the picture if it did, the message if it did not.
        const bool made = m_load->eps.rasterSize.width() > 0;
        QCOMPARE(handed.size(), made ? 1 : 0);
        QCOMPARE(shown.size(), made ? 0 : 1);
        if (made) {
            // The width travels on as the text the user entered, not as a number taken from the
            // picture.
            QCOMPARE(handed.at(0).at(1).toString(), answer.value("width").toString());
            // Nobody is connected to take the picture over, so the test frees it.
            delete handed.at(0).at(0).value<QImageEx *>();
        } else {
            QCOMPARE(shown.at(0).at(0).toString(), QStringLiteral("Can't open this file:") + path);
        }
    }

    // A missing or damaged EPS file never reaches its page: the user is told.
    void epsFileThatCannotBeRead_data()
    {
        QTest::addColumn<bool>("exists");
        QTest::newRow("missing") << false;
        QTest::newRow("damaged") << true;
    }

    void epsFileThatCannotBeRead()
    {
        QFETCH(bool, exists);
        // The length is passed because the content starts with a zero byte; without it QByteArray
        // would stop there and the file would be empty.
        const QString path = exists ? m_folder->write(QStringLiteral("damaged.eps"), QByteArray("\x00\x01", 2))
                                    : m_folder->path() + QStringLiteral("/gone.eps");
        QSignalSpy shown(m_controller.get(), &CDocumentLoadController::notifyShowMessage);
        // Forced to false first, so that the check for true further down proves that the failing
        // path sets it again.
        m_opener->state().loadReady = false;
        QVERIFY(!m_controller->openEpsOptions(path, false));
        QVERIFY(m_load->dialogs.isEmpty());
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown.at(0).at(0).toString(), QStringLiteral("Can't open this file:") + path);
        QVERIFY(m_opener->state().loadReady);
        // A size that cannot be found out is an empty text, not "0", even for a valid option such
        // as the width.
        QCOMPARE(m_controller->epsSize(1), QString());
    }

    // Option 1 asks for the width and 2 for the height; other numbers, 0 included, answer an empty
    // text. At 72 points to the inch, 144 points are two inches and thus 600 pixels.
    void epsSize_data()
    {
        QTest::addColumn<int>("option");
        QTest::addColumn<QString>("answer");
        QTest::newRow("width") << 1 << "300";
        QTest::newRow("height") << 2 << "600";
        QTest::newRow("other") << 3 << "";
        QTest::newRow("none") << 0 << "";
    }

    // A box of 72 x 144 points is 300 x 600 pixels at 300 dpi.
    void epsSize()
    {
        QFETCH(int, option);
        QFETCH(QString, answer);
        m_documents->setEpsFilePath(m_folder->write(QStringLiteral("box.eps"), QByteArray("%!PS\n")));
        QCOMPARE(m_controller->epsSize(option), answer);
    }

    // RAW: no reader says so before any page; the decoded picture becomes a document.
    void rawDocument()
    {
        // The steps build on each other: no reader, then a reader whose picture is null, then a
        // reader with a picture. Only the last makes a document.
        const QString path = m_folder->write(QStringLiteral("photo.cr2"), QByteArray("raw"));
        QVERIFY(!m_controller->openRawOptions(path));
        QCOMPARE(m_host->messages, QStringList{QStringLiteral("info:RAW files cannot be opened yet: ") + path});
        // The load checks for a reader on its own and answers 0, so it does not depend on
        // openRawOptions() having been asked first.
        QCOMPARE(m_controller->loadRawDocument(path), 0);

        m_load->rawAvailable = true;
        m_load->dialogAnswer = {{QStringLiteral("modal_result"), QStringLiteral("confirm")}};
        QVERIFY(m_controller->openRawOptions(path));
        QCOMPARE(m_load->dialogs.size(), 1);
        QCOMPARE(KvPageData::value(m_load->dialogs.at(0).section(QLatin1Char('?'), 1), QStringLiteral("file")), path);
        // The reader exists now and the options were confirmed, but its picture is still null;
        // that gives the same 0 as no reader and leaves no empty document behind.
        QCOMPARE(m_controller->loadRawDocument(path), 0);
        QVERIFY(m_framework->documents().isEmpty());
        m_load->rawImage = QImage(30, 20, QImage::Format_ARGB32);
        m_load->rawImage.fill(Qt::red);
        QCOMPARE(m_controller->loadRawDocument(path), 2);
        QCOMPARE(m_framework->documents().size(), 1);
    }

    // An empty name stands for a file that does not exist. The good picture has no content here
    // because the test draws it. Damaged and missing files expect no failure text: only the
    // refused size leaves one.
    void pictureFiles_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("placed");
        QTest::addColumn<QString>("failure");
        QTest::newRow("a picture") << "ok.png" << QByteArray() << true << "";
        QTest::newRow("damaged") << "bad.png" << QByteArray("\x89PNG\r\n\x1a\n garbage") << false << "";
        QTest::newRow("missing") << "" << QByteArray() << false << "";
        // A PNG whose header claims 60000 x 60000 pixels, with empty data.
        QTest::newRow("too large") << "huge.png"
                                   << QByteArray::fromHex("89504e470d0a1a0a0000000d494844520000ea600000ea6008060000"
                                                          "0080d27542000000004944415435af061e0000000049454e44ae426082")
                                   << false << "The picture is too large to open: %1";
    }

    // The picture loader decodes off the GUI thread and places only a picture
    // it could read; a refused size leaves its own text.
    void pictureFiles()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, content);
        QFETCH(bool, placed);
        QFETCH(QString, failure);
        // The path of the missing row; the branches below replace it for rows that have a file.
        QString path = m_folder->path() + QStringLiteral("/gone.png");
        if (name == QLatin1String("ok.png")) {
            QImage picture(12, 8, QImage::Format_ARGB32);
            picture.fill(Qt::green);
            path = m_folder->path() + QLatin1Char('/') + name;
            QVERIFY(picture.save(path));
        } else if (!name.isEmpty()) {
            path = m_folder->write(name, content);
        }
        QCOMPARE(m_controller->loadImageWithProgress(path, false, QString(), nullptr), placed);
        QCOMPARE(m_framework->documents().size(), placed ? 1 : 0);
        QCOMPARE(m_opener->state().loadFailureText, failure.isEmpty() ? QString() : failure.arg(path));
        QVERIFY(m_opener->state().loadReady);
        // The oversized picture is refused before the progress page comes up, whereas damaged and
        // missing files still show it once.
        QCOMPARE(m_load->progressShown, failure.isEmpty() ? 1 : 0);
    }

    // The picture is 100 x 80 with a clear border of 20 on each side, so 100 - 40 by 80 - 40
    // leaves 60 x 40, and the trimmed object has to move by (20, 20) to stay where it was. A
    // default QPoint is (0, 0): not moved.
    void transparentMargins_data()
    {
        QTest::addColumn<bool>("insert");
        QTest::addColumn<bool>("sixteenBits");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QPoint>("offset");
        QTest::newRow("inserted: trimmed, kept in its place") << true << false << QSize(60, 40) << QPoint(20, 20);
        QTest::newRow("16 bits a channel: the same") << true << true << QSize(60, 40) << QPoint(20, 20);
        QTest::newRow("opened: kept whole") << false << false << QSize(100, 80) << QPoint();
    }

    // An inserted picture with a transparent border of 20 pixels becomes an
    // object of its visible size, moved by the border; an opened one keeps it.
    void transparentMargins()
    {
        QFETCH(bool, insert);
        QFETCH(bool, sixteenBits);
        QFETCH(QSize, size);
        QFETCH(QPoint, offset);
        QImage picture(100, 80, sixteenBits ? QImage::Format_RGBA64 : QImage::Format_ARGB32);
        picture.fill(Qt::transparent);
        // Fills columns 20 to 79 and rows 20 to 59; the upper bounds are excluded, which leaves
        // the same 20 clear pixels on the right and at the bottom.
        for (int y = 20; y < 60; ++y)
            for (int x = 20; x < 80; ++x)
                picture.setPixelColor(x, y, Qt::red);
        const QString path = m_folder->path() + QStringLiteral("/border.png");
        QVERIFY(picture.save(path));
        // An insert goes into an existing page, so one is made first; an open brings its own
        // document.
        if (insert)
            m_host->createDocument();
        QVERIFY(m_controller->loadImageWithProgress(path, insert, QStringLiteral("image"), nullptr));
        // An offset is reported once for the placed picture even when it is zero, so the opened
        // row expects a list with one entry rather than an empty one.
        QCOMPARE(m_load->offsets, QList<QPoint>{offset});
        IKvPage *page = m_host->currentPage();
        QVERIFY(page);
        // Newest first, so first() is the picture just placed whatever else is on the page.
        const QList<CKVRootObject *> objects = page->getObjectsNewestFirst();
        QVERIFY(!objects.isEmpty());
        QCOMPARE(objects.first()->getSize().toSize(), size);
        const QImage pixels = objects.first()->getImageByName(QStringLiteral("original_no_property"));
        // Also holds for the 16-bit row: the object keeps its pixels at 32 bits, eight for each
        // channel.
        QCOMPARE(pixels.depth(), 32);
        QCOMPARE(QColor(pixels.pixel(size.width() / 2, size.height() / 2)), QColor(Qt::red));
    }

    // A TIFF with two extra channels after its transparency gives the page two
    // channels (alpha1, alpha2) of the page's size holding them where the
    // picture stands; such a picture keeps its margins.
    void extraChannelsBecomePageChannels_data()
    {
        QTest::addColumn<bool>("insert");
        QTest::newRow("opened") << false;
        QTest::newRow("inserted into a larger page") << true;
    }

    void extraChannelsBecomePageChannels()
    {
        QFETCH(bool, insert);
        // Takes the place of the framework's notify sink during the load and collects the objects
        // announced with NC_LAYER_ROW; other codes are let through unrecorded. The cast relies on
        // that code carrying a CKVRootObject.
        struct ChannelRows : IFrameworkNotify
        {
            bool notify(int code, int, void *data, int) override
            {
                if (code == NC_LAYER_ROW)
                    rows << static_cast<CKVRootObject *>(data);
                return true;
            }
            // Kept in the order of announcement, which the loop below compares with the order of
            // the channels in the file.
            QList<CKVRootObject *> rows;
        } sink;
        const QString path = m_folder->file(QStringLiteral("channels.tif"));
        QVERIFY(writeExtraChannelTiff(path, 24, 10, true, 3));
        if (insert) {
            m_host->createDocument();
            QVERIFY(m_host->currentPage());
            // The page is made larger than the 24 x 10 picture, so part of it lies outside and can
            // be checked for an empty channel.
            m_host->currentPage()->setRect(QRectF(0, 0, 60, 40));
        }
        // The sink lives on this function's stack, so the previous one has to be put back before
        // the function ends.
        IFrameworkNotify *before = m_framework->getNotifySink();
        m_framework->setNotifySink(&sink);
        // The result is stored and checked only after the old sink is back: a failing QVERIFY
        // returns at once and would leave the framework with a pointer to a dead object.
        const bool placed = m_controller->loadImageWithProgress(path, insert, QStringLiteral("image"), nullptr);
        m_framework->setNotifySink(before);
        QVERIFY(placed);
        IKvPage *page = m_host->currentPage();
        QVERIFY(page);
        QCOMPARE(sink.rows.size(), 2);
        const QSize pageSize = page->getRect().size().toSize();
        // An insert leaves the page as it was, while an opened picture sets the page to its own
        // size.
        QCOMPARE(pageSize, insert ? QSize(60, 40) : QSize(24, 10));
        QCOMPARE(m_load->offsets, QList<QPoint>{QPoint()});
        for (int c = 0; c < 2; ++c) {
            CKVRootObject *channel = sink.rows.at(c);
            QCOMPARE(page->getChannelObject(channel->getObjectKey()), channel);
            const QImage grey = channel->getImage();
            QCOMPARE(grey.size(), pageSize);
            // Byte 7 of row 4 is the point (7, 4), since a grey channel has one byte to the pixel.
            // It lies inside the 24 x 10 picture in both rows, so the file's value must be there.
            QCOMPARE(int(grey.constScanLine(4)[7]), extraChannelValue(c, 7));
            // The point (50, 30) is on the 60 x 40 page but beyond the picture, so the channel has
            // to be 0 there. The opened page is too small to have such a point.
            if (insert)
                QCOMPARE(int(grey.constScanLine(30)[50]), 0);
        }
        // Listed for the channel panel, after the colour rows, hidden.
        QStringList names;
        // Only rows of channel_type 3 are gathered; comparing the whole list of names then also
        // shows that there are two of them and in which order.
        for (const QVariant &row : page->channelList()) {
            const QVariantMap map = row.toMap();
            if (map.value(QStringLiteral("channel_type")).toInt() == 3) {
                names << map.value(QStringLiteral("channel_name")).toString();
                QVERIFY(!map.value(QStringLiteral("channel_show")).toBool());
            }
        }
        QCOMPARE(names, (QStringList{QStringLiteral("alpha1"), QStringLiteral("alpha2")}));
        QCOMPARE(m_load->onlineResultsFinished, 1);
    }

    // A file that stores CMYK opens as a CMYK document although the reader
    // hands RGB pixels; inserted into an RGB document it changes nothing.
    void cmykFileOpensACmykDocument_data()
    {
        // Mode 1 goes with CMYK and 0 with RGB, as the channel names checked later show. The last
        // row has a CMYK file but expects 0, since the document it is inserted into is RGB.
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<bool>("insert");
        QTest::addColumn<int>("mode");
        QTest::newRow("CMYK JPEG") << "ink.jpg" << QStringList{"-colorspace", "CMYK"} << false << 1;
        QTest::newRow("CMYK TIFF") << "ink.tif" << QStringList{"-colorspace", "CMYK"} << false << 1;
        QTest::newRow("RGB JPEG") << "rgb.jpg" << QStringList() << false << 0;
        QTest::newRow("RGB TIFF") << "rgb.tif" << QStringList() << false << 0;
        QTest::newRow("CMYK JPEG inserted") << "ink.jpg" << QStringList{"-colorspace", "CMYK"} << true << 0;
    }
    // One flat colour is saved as PNG, turned into the row's format by ImageMagick and then
    // loaded. The colour is known, so the pixels can be compared at the end; without the tool the
    // test is skipped instead of failing.
    void cmykFileOpensACmykDocument()
    {
        QFETCH(QString, name);
        QFETCH(QStringList, options);
        QFETCH(bool, insert);
        QFETCH(int, mode);
        if (QStandardPaths::findExecutable(QStringLiteral("convert")).isEmpty())
            QSKIP("ImageMagick's convert is not installed");
        const QString source = m_folder->file(QStringLiteral("source.png"));
        QImage picture(16, 12, QImage::Format_RGB32);
        picture.fill(QColor(200, 30, 60));
        QVERIFY(picture.save(source));
        const QString path = m_folder->file(name);
        QProcess convert;
        convert.start(QStringLiteral("convert"), QStringList{source} + options + QStringList{path});
        // Checked before loading, so that a conversion that failed is not mistaken for a loader
        // that cannot read the file.
        QVERIFY(convert.waitForFinished(60000));
        QCOMPARE(convert.exitCode(), 0);
        // Opens the RGB source first, so that the CMYK file meets a document that already has a
        // mode of its own.
        if (insert)
            QVERIFY(m_controller->loadImageWithProgress(source, false, QString(), nullptr));
        // Drops whatever an earlier open left in the host's record, so that the entry's presence
        // afterwards speaks for this load alone.
        m_host->info.remove(QStringLiteral("docColorSpace"));
        QVERIFY(m_controller->loadImageWithProgress(path, insert, QStringLiteral("image"), nullptr));
        IDocument *document = m_framework->getCurrentDocument();
        QVERIFY(document);
        QCOMPARE(document->getColorMode(), mode);
        QCOMPARE(document->getInitialColorMode(), mode);
        QCOMPARE(m_host->info.contains(QStringLiteral("docColorSpace")), mode == 1);
        // The channel list shows the mode's colours.
        QCOMPARE(document->getCurrentPage()->channelList().first().toMap().value("channel_name").toString(),
                 mode == 1 ? QStringLiteral("CMYK") : QStringLiteral("RGB"));
        if (mode == 1)
            QCOMPARE(m_host->info.value(QStringLiteral("docColorSpace")).toInt(), 1);
        // The pixels are the picture's colours, not its inks read as RGB.
        const QImage pixels = document->getCurrentPage()->getObjectsNewestFirst().first()->getImageByName(
            QStringLiteral("original_no_property"));
        // Conversion to inks and back, and JPEG itself, shift colours a little, so the check is
        // loose: red may differ from 200 by less than 40, and green, drawn as 30, must stay below
        // 90. On failure the actual colour is printed.
        QVERIFY2(qAbs(qRed(pixels.pixel(8, 6)) - 200) < 40, qPrintable(QColor(pixels.pixel(8, 6)).name()));
        QVERIFY2(qGreen(pixels.pixel(8, 6)) < 90, qPrintable(QColor(pixels.pixel(8, 6)).name()));
    }

    // The online feature that asked for the picture takes over once it is
    // placed; the binarisation keeps its app type, an unknown one is left.
    void onlineFeatureTakesOver_data()
    {
        // The signal column names what must be emitted, with the app type appended where the
        // signal carries it; an empty one means none. The kept column is lastAppType after the
        // load, empty where the feature used it up.
        QTest::addColumn<QString>("appType");
        QTest::addColumn<QString>("signal");
        QTest::addColumn<QString>("kept");
        QTest::newRow("seal") << "BuckleSeal" << "binarization" << "BuckleSeal";
        QTest::newRow("figure") << "BuckleFigure" << "cutout BuckleFigure" << "";
        QTest::newRow("sky") << "SplitTheSky" << "cutout SplitTheSky" << "";
        QTest::newRow("super resolution") << "SuperResolution" << "superpoints" << "";
        QTest::newRow("beauty") << "SmartBeauty" << "beauty" << "";
        QTest::newRow("other") << "Poster" << "" << "Poster";
    }

    void onlineFeatureTakesOver()
    {
        QFETCH(QString, appType);
        QFETCH(QString, signal);
        QFETCH(QString, kept);
        // The underscore is needed because signals is a macro in Qt's headers.
        QStringList signals_;
        CDocumentLoadController *c = m_controller.get();
        // The lambdas write to a local list by reference, while the connections last until
        // cleanup() destroys the controller. The signals may therefore be emitted only while this
        // function runs.
        connect(c, &CDocumentLoadController::notifyShowBinarization, this, [&] { signals_ << "binarization"; });
        connect(c, &CDocumentLoadController::notifyShowOnlineCutout, this,
                [&](const QString &type) { signals_ << "cutout " + type; });
        connect(c, &CDocumentLoadController::notifyShowOnlineSuperPoints, this, [&] { signals_ << "superpoints"; });
        connect(c, &CDocumentLoadController::notifyShowSmartBeauty, this, [&] { signals_ << "beauty"; });
        QImage picture(30, 20, QImage::Format_RGB32);
        picture.fill(Qt::green);
        const QString path = m_folder->file(QStringLiteral("result.png"));
        QVERIFY(picture.save(path));
        // Has to be set before the load, which reads it once the picture is placed.
        m_opener->state().lastAppType = appType;
        QVERIFY(m_controller->loadImageWithProgress(path, false, QStringLiteral("image"), nullptr));
        QCOMPARE(signals_, signal.isEmpty() ? QStringList() : QStringList{signal});
        QCOMPARE(m_opener->state().lastAppType, kept);
        IDocument *document = m_framework->getCurrentDocument();
        QVERIFY(document);
        // The canvas size stored with the document is that of the picture, 30 x 20.
        QCOMPARE(document->getProperty(QStringLiteral("zoom_CanvasPageWidth")).toDouble(), 30.0);
        QCOMPARE(document->getProperty(QStringLiteral("zoom_CanvasPageHeight")).toDouble(), 20.0);
    }

    // A JPEG's EXIF block (TIFF structure and XMP) travels with its new object;
    // a picture without one hands none.
    void pictureKeepsItsExifBlock()
    {
        // The JPEG is built in memory because the metadata segments are spliced in by hand before
        // it is written to the folder.
        QImage picture(12, 8, QImage::Format_RGB32);
        picture.fill(Qt::blue);
        QByteArray jpeg;
        QBuffer buffer(&jpeg);
        QVERIFY(buffer.open(QIODevice::WriteOnly));
        QVERIFY(picture.save(&buffer, "JPEG"));
        // The length is given because the data contains zero bytes, at which QByteArray would
        // otherwise stop.
        const QByteArray tiff("II*\0\x08\0\0\0\0\0\0\0\0\0", 14);
        const QByteArray xmp("<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"/>");
        // Builds one JPEG APP1 segment: the marker, a length with its high byte first, an
        // identifier and the data. The length counts its own two bytes but not the marker, so the
        // first segment has 6 + 14 + 2 = 22, written as 0 and 22.
        const auto segment = [](const QByteArray &id, const QByteArray &data) -> QByteArray {
            const int length = id.size() + data.size() + 2;
            return QByteArray("\xff\xe1", 2) + char(length >> 8) + char(length & 0xff) + id + data;
        };
        // Position 2 is directly behind the two-byte start marker of the JPEG, ahead of its other
        // segments.
        jpeg.insert(2, segment(QByteArray("Exif\0\0", 6), tiff)
                           + segment(QByteArray("http://ns.adobe.com/xap/1.0/\0", 29), xmp));
        const QString tagged = m_folder->write(QStringLiteral("tagged.jpg"), jpeg);
        QVERIFY(m_controller->loadImageWithProgress(tagged, false, QString(), nullptr));
        // The two parts arrive joined without a gap and without their segment identifiers, TIFF
        // structure first.
        QCOMPARE(m_load->exifBlocks, QList<QByteArray>{tiff + xmp});

        const QString plain = m_folder->path() + QStringLiteral("/plain.png");
        QVERIFY(picture.save(plain));
        QVERIFY(m_controller->loadImageWithProgress(plain, false, QString(), nullptr));
        // The fake's list grows over both loads, so a size still at 1 means that the PNG added
        // nothing.
        QCOMPARE(m_load->exifBlocks.size(), 1);
    }

    // The document an open makes carries the profile its check settled, once;
    // a picture placed into an open document leaves that document's profile.
    void placedPictureTakesTheCheckedProfile_data()
    {
        QTest::addColumn<bool>("insert");
        QTest::newRow("opened as a document") << false;
        QTest::newRow("inserted") << true;
    }
    void placedPictureTakesTheCheckedProfile()
    {
        QFETCH(bool, insert);
        QImage picture(12, 8, QImage::Format_RGB32);
        picture.fill(Qt::red);
        const QString path = m_folder->path() + QStringLiteral("/checked.png");
        QVERIFY(picture.save(path));
        // Gives the insert a document to go into; it is opened before a checked profile is set, so
        // it cannot use that one up.
        if (insert)
            QVERIFY(m_controller->loadImageWithProgress(path, false, QString(), nullptr));
        IDocument *first = m_framework->getCurrentDocument();
        // A profile of its own, different from both the checked one and an empty one, so that any
        // replacement would show.
        if (insert)
            first->setIccProfile(QByteArray("own"));
        // The result of the check waits in the opener's state until an open takes it. An insert
        // must leave it waiting, as the check on profileChecked below shows.
        m_opener->state().profileChecked = true;
        m_opener->state().checkedProfile = QByteArray("settled");
        QVERIFY(m_controller->loadImageWithProgress(path, insert, QString(), nullptr));
        IDocument *document = m_framework->getCurrentDocument();
        QVERIFY(document);
        QCOMPARE(document->getIccProfile(), insert ? QByteArray("own") : QByteArray("settled"));
        QCOMPARE(m_opener->state().profileChecked, insert);
        // Opens the same file again with no new check. The second document must have an empty
        // profile, which proves that the settled one was used up by the first.
        if (!insert) {
            QVERIFY(m_controller->loadImageWithProgress(path, false, QString(), nullptr));
            QVERIFY(m_framework->getCurrentDocument() != document);
            QCOMPARE(m_framework->getCurrentDocument()->getIccProfile(), QByteArray());
        }
    }

    // The resolution the EXIF block gives is the new object's; without one the
    // picture's own density stays.
    void pictureTakesTheExifResolution_data()
    {
        // A value of 0 makes the fake report no resolution; the 150 expected then comes from the
        // density stored in the picture.
        QTest::addColumn<int>("exifDpi");
        QTest::addColumn<int>("expected");
        QTest::newRow("block gives 300 dpi") << 300 << 300;
        QTest::newRow("block gives 72 dpi") << 72 << 72;
        QTest::newRow("block gives none") << 0 << 150;
    }
    void pictureTakesTheExifResolution()
    {
        QFETCH(int, exifDpi);
        QFETCH(int, expected);
        QImage picture(12, 8, QImage::Format_RGB32);
        picture.fill(Qt::blue);
        // Qt counts dots to the metre: 5906 * 0.0254 = 150.01, which rounds back to 150.
        picture.setDotsPerMeterX(5906); // 150 dpi
        picture.setDotsPerMeterY(5906);
        QByteArray jpeg;
        QBuffer buffer(&jpeg);
        QVERIFY(buffer.open(QIODevice::WriteOnly));
        QVERIFY(picture.save(&buffer, "JPEG"));
        const QByteArray tiff("II*\0\x08\0\0\0\0\0\0\0\0\0", 14);
        // Six bytes of identifier, fourteen of data and the two length bytes themselves make 22;
        // the marker is not counted.
        const int length = 6 + tiff.size() + 2;
        jpeg.insert(2, QByteArray("\xff\xe1", 2) + char(length >> 8) + char(length & 0xff) + QByteArray("Exif\0\0", 6)
                           + tiff);
        // The block in the file is the same for all rows. The resolution it gives is answered by
        // the fake, so this value is what tells the rows apart.
        m_load->exifDpi = exifDpi;
        m_load->resolutions.clear();
        const QString path = m_folder->write(QStringLiteral("dense.jpg"), jpeg);
        QVERIFY(m_controller->loadImageWithProgress(path, false, QString(), nullptr));
        // One entry: the object is told its resolution once, not first the picture's density and
        // then the block's.
        QCOMPARE(m_load->resolutions, QList<int>{expected});
    }

    void insertSeveralFiles_data()
    {
        QTest::addColumn<QStringList>("names");
        QTest::newRow("pictures") << QStringList{"a.png", "b.jpg", "c.png", "d.png", "e.png"};
        QTest::newRow("one damaged among them") << QStringList{"a.png", "broken.png", "c.png", "d.png"};
        QTest::newRow("16 bits and an animation among them") << QStringList{"deep.png", "a.png", "moving.gif", "c.png"};
    }

    // Several files inserted at once, their pictures decoded ahead on the
    // decoding threads, end as inserting each in turn ends: the same objects
    // in the same order, the same undo steps and the same messages.
    void insertSeveralFiles()
    {
        // The file names decide the content: "broken" gets damaged bytes, ".gif" an animation
        // format, "deep" 16 bits a channel, and the rest plain pictures.
        QFETCH(QStringList, names);
        QStringList paths;
        int shade = 0;
        for (const QString &name : qAsConst(names)) {
            const QString path = m_folder->path() + QLatin1Char('/') + name;
            if (name.startsWith(QLatin1String("broken"))) {
                m_folder->write(name, QByteArray("\x89PNG\r\n\x1a\n not really a picture"));
            } else if (name.endsWith(QLatin1String(".gif"))) {
                // The explicit length of 43 is needed because the data is full of zero bytes.
                m_folder->write(name, QByteArray("GIF89a\x01\x00\x01\x00\x80\x00\x00\x00\x00\x00\xff\xff\xff!\xf9\x04"
                                                 "\x01\x00\x00\x00\x00,\x00\x00\x00\x00\x01\x00\x01\x00\x00\x02\x02"
                                                 "D\x01\x00;",
                                                 43));
            } else {
                // Size and colour follow from the place in the list: the first picture is 20 x 10,
                // the second 30 x 15, and the green falls by 40 each time. Two pictures that
                // swapped places would thus show in both lists.
                QImage picture(20 + 10 * shade, 10 + 5 * shade,
                               name.startsWith(QLatin1String("deep")) ? QImage::Format_RGBA64 : QImage::Format_RGB32);
                picture.fill(QColor(40 * shade, 255 - 40 * shade, 90));
                QVERIFY(picture.save(path));
            }
            // Counted for damaged files and GIFs too, so size and colour stay tied to the position
            // in the list.
            ++shade;
            paths << path;
        }
        // What the two ways of inserting are compared by. Objects themselves cannot be compared,
        // since each run makes its own.
        struct Outcome
        {
            int inserted = 0;
            QList<QSize> sizes;
            QList<QRgb> colours;
            int undoSteps = 0;
            QStringList messages;
        };
        // Reads the state of the current page right after a run. It also empties the host's
        // messages, so that the second run does not inherit those of the first.
        const auto outcome = [this](int inserted) {
            Outcome o;
            o.inserted = inserted;
            const QList<CKVRootObject *> objects = m_host->currentPage()->getObjectsNewestFirst();
            for (CKVRootObject *object : objects) {
                o.sizes << object->getSize().toSize();
                const QImage pixels = object->getImageByName(QStringLiteral("original_no_property"));
                // A null image has no pixel (0, 0) to read, so 0 is recorded in its place.
                o.colours << (pixels.isNull() ? 0u : pixels.pixel(0, 0));
            }
            o.undoSteps = CUndoRedo::GetInstance()->count();
            o.messages = m_host->messages;
            m_host->messages.clear();
            return o;
        };

        // Loads that the opener asks the host for are passed on to the controller under test, as
        // in the window.
        m_host->onLoadImage = [c = m_controller.get()](const QString &path, bool insert, const QString &kind,
                                                       QImage *image) {
            return c->loadImageWithProgress(path, insert, kind, image);
        };
        m_host->createDocument();
        // The undo stack is one object for the whole process; it is emptied before either run so
        // that both count their steps from zero.
        CUndoRedo::GetInstance()->clear();
        int oneByOne = 0;
        // The reference run: one call for each file, in list order, counting those that succeeded.
        for (const QString &path : qAsConst(paths))
            oneByOne += m_opener->doLoadImage(path, QStringLiteral("image"), QString()) ? 1 : 0;
        const Outcome expected = outcome(oneByOne);

        // A new document gives the second run an empty page, so its objects can be compared
        // directly with the reference.
        m_host->createDocument();
        CUndoRedo::GetInstance()->clear();
        // An insert asked for while one of its pictures loads is refused.
        int nested = -1;
        m_host->onLoadImage = [this, &nested, &paths](const QString &path, bool insert, const QString &kind,
                                                      QImage *image) {
            // Starts at -1, so the second insert is tried from within the first picture's load and
            // its answer kept; 0 later shows that it inserted nothing.
            if (nested < 0)
                nested = m_controller->insertImageFiles(paths, QStringLiteral("image"));
            return m_controller->loadImageWithProgress(path, insert, kind, image);
        };
        // Atomic because the hook is also called from the decoding threads, several of which may
        // count at the same moment.
        std::atomic<int> decodes{0};
        CDocumentLoadController::setDecodeHook([&decodes] { ++decodes; });
        // The insert runs as the argument, so it is finished before outcome() looks at the page.
        const Outcome together = outcome(m_controller->insertImageFiles(paths, QStringLiteral("image")));
        // The hook is static and refers to a local counter. It is taken out before the checks,
        // because a failing one returns from the function immediately.
        CDocumentLoadController::setDecodeHook(nullptr);
        // This lambda holds references to locals as well, so it goes before the checks for the
        // same reason.
        m_host->onLoadImage = nullptr;

        QCOMPARE(together.inserted, expected.inserted);
        QCOMPARE(together.sizes, expected.sizes);
        QCOMPARE(together.colours, expected.colours);
        QCOMPARE(together.undoSteps, expected.undoSteps);
        QCOMPARE(together.messages, expected.messages);
        // Two runs that both inserted nothing would be equal too; this demands that at most one
        // file of the list was left out.
        QVERIFY(expected.inserted >= names.size() - 1);
        // A damaged picture is not inserted, and the user is told so.
        const int damaged = names.indexOf(QStringLiteral("broken.png"));
        QCOMPARE(expected.messages,
                 damaged < 0 ? QStringList() : QStringList{QStringLiteral("warning:Cannot read this file: ") + paths.at(damaged)});
        QCOMPARE(nested, 0);
        // Each picture file was decoded once (ahead, or the damaged one as it
        // always is); nothing twice.
        const int pictures = int(std::count_if(names.cbegin(), names.cend(), [](const QString &name) {
            return !name.endsWith(QLatin1String(".gif"));
        }));
        // GIFs are not counted: the row with moving.gif has four names but expects three decodes,
        // while the row with the damaged PNG expects all four.
        QCOMPARE(decodes.load(), pictures);
    }

private:
    // Not owned here: the fixture below hands it out in initTestCase() and ends it in
    // cleanupTestCase().
    IFramework *m_framework = nullptr;
    PictureFramework m_frameworkFixture;
    // Hosts are declared ahead of the controllers that refer to them. Members are destroyed in
    // reverse, so the order holds even when cleanup() has not reset them.
    std::unique_ptr<FakeDocumentHost> m_host;
    std::unique_ptr<FakeDocumentOpenHost> m_open;
    std::unique_ptr<FakeDocumentLoadHost> m_load;
    std::unique_ptr<CDocumentController> m_documents;
    std::unique_ptr<CDocumentOpenController> m_opener;
    std::unique_ptr<CDocumentLoadController> m_controller;
    std::unique_ptr<vmctest::TempFolder> m_folder;
};

VMC_TEST_CLASS(TestDocumentLoadController)
#include "tst_document_loadcontroller.moc"

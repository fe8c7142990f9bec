/*
 * Drives the open controller through file opens, picture loads and batch settings, with a real
 * framework and document controller behind it. Two fake hosts supply the answers a user or loader
 * would give and record what they were asked. A test usually writes a file into a temporary
 * folder, sets those answers, calls the controller and compares the result code, the call log, the
 * messages and the document. Everything but the framework is rebuilt for each test, and the
 * controllers are destroyed before the hosts they refer to.
 */
#include "TestMain.h"
#include "TestFixtures.h"
#include "FakeDocumentHost.h"
#include "FakeDocumentOpenHost.h"

#include "document/DocumentController.h"
#include "document/DocumentOpenController.h"

#include <framework/IDocument.h>
#include <framework/IFramework.h>
#include <framework/IKvPage.h>
#include <framework/KVRootObject.h>
#include <framework/ObjectTypes.h>

#include <QDir>
#include <QImage>
#include <QSignalSpy>
#include <QBuffer>
#include <QtTest>

#include <memory>

namespace {

// A 1 x 1 GIF: header, screen with a two-colour table, one image, trailer.
QByteArray onePixelGif()
{
    // Unsigned, because values such as 0x80 and 0xff do not fit a signed char and brace
    // initialisation refuses to narrow them.
    static const unsigned char bytes[] = {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0x80, 0, 0, 0xff, 0xff, 0xff,
                                          0, 0, 0, 0x2c, 0, 0, 0, 0, 1, 0, 1, 0, 0, 2, 2, 0x44, 1, 0, 0x3b};
    // The length is passed explicitly because the data contains zero bytes, which would end a
    // plain C string early.
    return QByteArray(reinterpret_cast<const char *>(bytes), sizeof(bytes));
}

} // namespace

class TestDocumentOpenController : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        m_framework = m_frameworkFixture.start();
    }

    void cleanupTestCase() { m_frameworkFixture.stop(); }

    void init()
    {
        // One fake host is handed over for several parameters below, so whatever is asked through
        // any of them ends up in the same record.
        m_host = std::make_unique<FakeDocumentHost>(m_framework);
        m_open = std::make_unique<FakeDocumentOpenHost>(m_framework);
        m_documents = std::make_unique<CDocumentController>(*m_host, *m_host, *m_host);
        m_controller =
            std::make_unique<CDocumentOpenController>(*m_documents, *m_host, *m_host, *m_host, *m_open);
        m_folder = std::make_unique<vmctest::TempFolder>();
    }

    void cleanup()
    {
        // The controllers were built on references to the hosts, so they have to go first.
        m_controller.reset();
        m_documents.reset();
        // The framework lives on between tests, so a document left open here would still be
        // counted by the next one, for instance in documentLimit().
        for (IDocument *document : m_framework->documents())
            m_framework->closeDocument(document);
        m_open.reset();
        m_host.reset();
        m_folder.reset();
    }

    // Each row gives a file, the answer the fake host gives and the calls expected in their exact
    // order.
    void routes_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("confirmed");
        QTest::addColumn<int>("result");
        QTest::addColumn<QString>("calls");
        QTest::addColumn<QString>("message");
        // Empty content with this suffix makes write() save a real picture, so the loader gets
        // something it can read.
        QTest::newRow("png: the picture loader") << "a.png" << QByteArray() << true << 1 << "home" << "";
        QTest::newRow("eps: its option page") << "a.eps" << QByteArray("%!PS-Adobe-3.0 EPSF-3.0\n") << true << 1
                                             << "epsOptions:mode" << "";
        // The option page is asked for just as in the row above; only its answer turns the result
        // into 0.
        QTest::newRow("eps declined") << "a.eps" << QByteArray("%!PS-Adobe-3.0 EPSF-3.0\n") << false << 0
                                      << "epsOptions:mode" << "";
        QTest::newRow("pdf: options, then its loader") << "a.pdf" << QByteArray("%PDF-1.4\n") << true << 2
                                                       << "pdfOptions,pdfLoad" << "";
        // Declining ends the open at the options, so no pdfLoad may follow in the log.
        QTest::newRow("pdf declined") << "a.pdf" << QByteArray("%PDF-1.4\n") << false << 0 << "pdfOptions" << "";
        // The content is no RAW picture, so it is the suffix that has to lead here.
        QTest::newRow("raw: options, then its reader") << "a.cr2" << QByteArray("not really raw") << true << 2
                                                       << "rawOptions,rawLoad" << "";
        QTest::newRow("svg: the SVG loader") << "a.svg"
                                             << QByteArray("<svg xmlns=\"http://www.w3.org/2000/svg\" "
                                                           "width=\"4\" height=\"4\"/>")
                                             << true << 1 << "svg,home" << "";
        QTest::newRow("psd: the Photoshop import") << "a.psd" << QByteArray("8BPS garbage") << true << 2
                                                   << "psdLoad,home" << "";
        // The same flag decides here whether the import brings anything in. The log is equal in
        // both rows, so only the result tells them apart.
        QTest::newRow("psd: nothing imported") << "a.psd" << QByteArray("8BPS garbage") << false << 0
                                               << "psdLoad,home" << "";
        QTest::newRow("gif: an animated image") << "a.gif" << onePixelGif() << true << 1 << "place 11300 0 300,view" << "";
        // The suffix alone is not enough for the animated image: content that cannot be decoded is
        // reported with the file's path. The %1 is filled in by routes(), because the path is not
        // known before the temporary folder exists.
        QTest::newRow("damaged gif: the file error") << "b.gif" << QByteArray("GIF89a garbage") << true << 2
                                                     << "fileError:0:%1" << "";
        // Neither the suffix nor the content names a special loader, so the file falls through to
        // the native one.
        QTest::newRow("anything else: the native loader") << "a.txt" << QByteArray("hello") << true << 1
                                                           << "native,programs" << "";
    }

    // A file goes to the loader its content and suffix name; loaders that
    // finish by themselves answer 2 and run nothing after the load.
    void routes()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, content);
        QFETCH(bool, confirmed);
        QFETCH(int, result);
        QFETCH(QString, calls);
        QFETCH(QString, message);
        const QString path = write(name, content);
        // Has to be set before the open, which asks for the answer while it runs.
        m_open->optionsConfirmed = confirmed;
        QCOMPARE(m_controller->openDocumentImpl(path, false, true, 0, QString()), result);
        // Comparing the joined log checks the order and also that nothing else was called. The
        // path is put in only where there is a marker, since QString::arg() warns about a string
        // without one.
        QCOMPARE(m_open->calls.join(QLatin1Char(',')), calls.contains(QLatin1String("%1")) ? calls.arg(path) : calls);
        if (message.isEmpty())
            QVERIFY2(m_host->messages.isEmpty(), qPrintable(m_host->messages.join(QLatin1Char('|'))));
        else
            QVERIFY2(m_host->messages.value(0).startsWith(message), qPrintable(m_host->messages.join('|')));
        // The picture loader is reached through the other host, so its call is missing from the
        // log above and is checked here.
        if (name.endsWith(QLatin1String(".png")))
            QCOMPARE(m_host->loaded, QStringList{path});
        // The folder is taken over even though the RAW reader finishes by itself with result 2.
        if (name.endsWith(QLatin1String(".cr2")))
            QCOMPARE(m_open->currentFolder, QFileInfo(path).absolutePath());
    }

    // A picture's profile is checked before it opens; a cancelled check opens
    // nothing and says nothing. Other kinds are not asked about here (RAW
    // pictures are checked once decoded).
    void profileCheckBeforeAPicture_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("cancel");
        QTest::addColumn<bool>("checked");
        QTest::addColumn<int>("result");
        // The word picture stands for a real image, which the test encodes in the format the
        // suffix asks for.
        QTest::newRow("png, kept") << "a.png" << QByteArray("picture") << false << true << 1;
        QTest::newRow("jpeg, cancelled") << "a.jpg" << QByteArray("picture") << true << true << 0;
        // From here on the check would be cancelled if it were made, so a result of 1 or 2 proves
        // that nobody asked.
        QTest::newRow("svg: not a picture file") << "a.svg"
                                                 << QByteArray("<svg xmlns=\"http://www.w3.org/2000/svg\" "
                                                               "width=\"4\" height=\"4\"/>")
                                                 << true << false << 1;
        QTest::newRow("pdf") << "a.pdf" << QByteArray("%PDF-1.4\n") << true << false << 2;
        QTest::newRow("raw: after decoding") << "a.cr2" << QByteArray("not really raw") << true << false << 2;
    }
    void profileCheckBeforeAPicture()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, content);
        QFETCH(bool, cancel);
        QFETCH(bool, checked);
        QFETCH(int, result);
        if (content == "picture") {
            QImage picture(4, 4, QImage::Format_RGB32);
            picture.fill(Qt::green);
            content.clear();
            // The encoder writes into content itself, so write() below receives the bytes of a
            // complete picture.
            QBuffer buffer(&content);
            QVERIFY(buffer.open(QIODevice::WriteOnly));
            QVERIFY(picture.save(&buffer, name.endsWith(QLatin1String(".png")) ? "PNG" : "JPEG"));
        }
        const QString path = write(name, content);
        m_open->cancelProfileCheck = cancel;
        m_open->checkedProfile = QByteArray("profile bytes");
        QCOMPARE(m_controller->openDocumentImpl(path, false, true, 0, QString()), result);
        // The list must hold the path exactly once, so checking the same file twice would fail as
        // well.
        QCOMPARE(m_open->profileChecks, checked ? QStringList{path} : QStringList());
        QVERIFY2(m_host->messages.isEmpty(), qPrintable(m_host->messages.join(QLatin1Char('|'))));
        // The loader must see the path after a kept check and nothing at all after a cancelled
        // one.
        if (checked)
            QCOMPARE(m_host->loaded, cancel ? QStringList() : QStringList{path});
        // What a check settled never outlives its open.
        QVERIFY(!m_controller->state().profileChecked);
    }

    // Opened through the whole road: named after its file, its folder taken,
    // recorded as used, the play range reset and the finish signal sent once.
    void openNativeDocument()
    {
        const QString path = write(QStringLiteral("notes.txt"), "hello");
        m_open->pageIndex = 3;
        // The spy has to be connected before the open, or the signal would be missed.
        QSignalSpy finished(m_controller.get(), &CDocumentOpenController::openDocumentFinished);
        // A cursor name waiting in the state has to be handed to the host during the open and then
        // cleared, so that it is not applied again by the next one.
        m_controller->state().pendingCursorName = QStringLiteral("brush");
        m_controller->openDocument(path, false, true, 0, QString(), QString());
        // The result is read back from the controller's state, where openDocument() leaves it.
        QCOMPARE(m_controller->lastOpenResult(), 1);
        QCOMPARE(finished.count(), 1);
        // The log is only searched here, so other calls and their order are left open.
        QVERIFY(m_open->calls.contains(QStringLiteral("close:KvBrowseCtrl.qml")));
        QVERIFY(m_open->calls.contains(QStringLiteral("cursor:brush")));
        QVERIFY(m_controller->state().pendingCursorName.isEmpty());
        IDocument *document = m_framework->getCurrentDocument();
        QVERIFY(document);
        QCOMPARE(document->getProperty(QLatin1String(DocumentKey::DocName)).toString(), QStringLiteral("notes.txt"));
        QCOMPARE(m_host->title, QStringLiteral("notes.txt"));
        QCOMPARE(m_host->savedDirectory, QFileInfo(path).absolutePath());
        QCOMPARE(m_open->currentFolder, QFileInfo(path).absolutePath());
        QCOMPARE(m_host->usage, QStringList{path});
        QCOMPARE(m_open->playRange, 1);
        QVERIFY(m_host->editPageShown);
        // After a successful open the one pause is matched by one resume; openFailures() checks
        // the opposite case.
        QCOMPARE(m_open->strawPauses, 1);
        QCOMPARE(m_open->strawResumes, 1);
    }

    // A document read with losses says so a moment after it is shown.
    void openNativeWithLosses()
    {
        const QString path = write(QStringLiteral("lossy.txt"), "hello");
        // This result still counts as a success, so the open answers 1 and the losses are only
        // reported on top.
        m_open->nativeResult = 102;
        QCOMPARE(m_controller->openDocumentImpl(path, false, true, 0, QString()), 1);
        // The report must not be there yet when the call returns. The next line then runs the
        // event loop for up to five seconds until it arrives.
        QVERIFY(!m_open->calls.contains(QStringLiteral("fileError:3:") + path));
        QTRY_VERIFY_WITH_TIMEOUT(m_open->calls.contains(QStringLiteral("fileError:3:") + path), 5000);
    }

    void openFailures_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("message");
        QTest::newRow("missing file") << "missing" << "warning:The file cannot be found:";
        QTest::newRow("a folder") << "folder" << "warning:open failed";
        // An empty message means here that the text is not checked, while in routes() it means
        // that there must be none.
        QTest::newRow("native loader fails") << "native" << "";
    }

    // Nothing is opened, recorded or finished; the eyedropper stays paused.
    void openFailures()
    {
        QFETCH(QString, kind);
        QFETCH(QString, message);
        QString path;
        if (kind == QLatin1String("missing")) {
            // Only the name is made up; nothing is written under it, so the file is missing.
            path = m_folder->file(QStringLiteral("gone.png"));
        } else if (kind == QLatin1String("folder")) {
            // A folder exists on disk, so it gets past the search for a missing file and has to
            // fail in a different way.
            path = m_folder->file(QStringLiteral("sub"));
            QVERIFY(QDir().mkpath(path));
        } else {
            path = write(QStringLiteral("broken.txt"), "x");
            // The file itself is readable; the failure comes from the fake loader.
            m_open->nativeFails = true;
        }
        // Counts the finish signals, of which a failed open must send none.
        QSignalSpy finished(m_controller.get(), &CDocumentOpenController::openDocumentFinished);
        // The open before succeeded: its result does not stand for this one.
        m_controller->state().lastOpenResult = 1;
        m_controller->openDocument(path, false, true, 0, QString(), QString());
        QCOMPARE(m_controller->lastOpenResult(), 0);
        QCOMPARE(finished.count(), 0);
        QVERIFY(m_host->usage.isEmpty());
        // Holds for the failing loader too: no half-opened document may stay behind.
        QVERIFY(m_framework->documents().isEmpty());
        QCOMPARE(m_open->strawResumes, 0);
        if (!message.isEmpty())
            QVERIFY2(m_host->messages.value(0).startsWith(message), qPrintable(m_host->messages.join('|')));
    }

    // A file already open is switched to, not opened twice.
    void alreadyOpen()
    {
        const QString path = write(QStringLiteral("twice.txt"), "hello");
        // A first document without this path is opened before the matching one, so the expected
        // index is 1 and a search that always answered 0 would be caught.
        m_framework->newDocument(1, QString());
        IDocument *open = m_framework->newDocument(1, QString());
        open->setPath(path);
        // Switching answers 0, because no new document was opened.
        QCOMPARE(m_controller->openDocumentImpl(path, false, true, 0, QString()), 0);
        QCOMPARE(m_host->switchedTo, 1);
        QCOMPARE(m_host->pageIndex, 1);
        // An empty log shows that the open document was found before any loader or option page was
        // asked.
        QVERIFY(m_open->calls.isEmpty());
        QCOMPARE(m_framework->documents().size(), 2);
    }

    // With 20 documents open the next one is refused before a loader is asked, and the message
    // names the limit.
    void documentLimit()
    {
        // The file really exists, so the refusal cannot come from a missing one.
        const QString path = write(QStringLiteral("one-more.txt"), "hello");
        for (int i = 0; i < 20; ++i)
            m_framework->newDocument(1, QString());
        QCOMPARE(m_controller->openDocumentImpl(path, false, true, 0, QString()), 0);
        QVERIFY(m_open->calls.isEmpty());
        QVERIFY(m_host->messages.value(0).contains(QStringLiteral("Up to 20 files")));
    }

    void afterFailedLoad_data()
    {
        QTest::addColumn<bool>("loading");
        QTest::addColumn<int>("messages");
        QTest::newRow("read error") << true << 1;
        QTest::newRow("cancelled: silent") << false << 0;
    }

    // A failed load says "Cannot read" unless the user cancelled it; without a
    // document the start page comes back.
    void afterFailedLoad()
    {
        QFETCH(bool, loading);
        QFETCH(int, messages);
        // False is what a cancel by the user looks like: the load was stopped and did not break
        // off by itself.
        m_open->loadingGoesOn = loading;
        // No document is open at this point and the path need not exist, since only the work after
        // a load is run.
        m_controller->afterLoadImage(false, QStringLiteral("/x/y.png"), true, 0);
        QCOMPARE(m_host->messages.size(), messages);
        if (messages)
            QVERIFY(m_host->messages.first().contains(QStringLiteral("Cannot read this file: /x/y.png")));
        // The start page is asked for in both rows; the cancel only keeps the message away.
        QCOMPARE(m_open->calls, QStringList{QStringLiteral("home")});
        // The folder of a file that could not be read is not remembered.
        QVERIFY(m_open->currentFolder.isEmpty());
    }

    void afterLoadNamesDocument_data()
    {
        QTest::addColumn<int>("fromType");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("path");
        // The path the controller gets is the same in all rows. Only a plain file passes it on to
        // its document; the other two leave the document's path empty.
        QTest::newRow("file") << 0 << "pic.png" << "/x/pic.png";
        QTest::newRow("web: untitled, counted") << 1 << "unnamed 1" << "";
        QTest::newRow("collage: its title, counted") << 2 << "Collage1" << "";
    }

    void afterLoadNamesDocument()
    {
        QFETCH(int, fromType);
        QFETCH(QString, name);
        QFETCH(QString, path);
        IDocument *document = m_framework->newDocument(1, QString());
        m_framework->setCurrentDocument(document);
        // Marked as changed first, so that the clean state checked below must come from the
        // controller.
        document->setModified(true);
        // Set for all rows, but only the collage may use it: the title Collage and the count 1
        // give Collage1.
        m_controller->state().editTitle = QStringLiteral("Collage");
        m_controller->afterLoadImage(true, QStringLiteral("/x/pic.png"), false, fromType);
        QCOMPARE(document->getProperty(QLatin1String(DocumentKey::DocName)).toString(), name);
        QCOMPARE(document->getPath(), path);
        // Only the web row marks its document as online.
        QCOMPARE(document->getProperty(QLatin1String(DocumentKey::IsOnline)).toBool(), fromType == 1);
        QVERIFY(!document->isModified());
        QCOMPARE(m_host->savedMarks, 1);
        QVERIFY(m_host->editPageShown);
        QCOMPARE(m_open->calls, QStringList{QStringLiteral("view")});
    }

    // A failed load still leaves the loader's document set up as a loaded
    // one: clean, its picture selected,
    // the edit page shown. Its name stays the framework's.
    void afterLoadFailureSetsUpTheDocument_data()
    {
        QTest::addColumn<bool>("ok");
        QTest::addColumn<bool>("loaderMadeIt");
        QTest::newRow("loaded") << true << true;
        QTest::newRow("failed") << false << true;
        // The user's own document stays as it was: unsaved, nothing selected.
        QTest::newRow("failed before a document was made") << false << false;
    }

    void afterLoadFailureSetsUpTheDocument()
    {
        QFETCH(bool, ok);
        QFETCH(bool, loaderMadeIt);
        IDocument *document = m_framework->newDocument(1, QString());
        m_framework->setCurrentDocument(document);
        // A page is needed to hold the picture, so one is made if the new document came without
        // any.
        if (!document->getCurrentPage()) {
            document->createPage(0);
            document->setCurrentPageIndex(0, false);
        }
        IKvPage *page = document->getCurrentPage();
        QVERIFY(page);
        QImage picture(8, 8, QImage::Format_ARGB32);
        picture.fill(Qt::blue);
        CKVRootObject *obj = m_framework->createImageObject(OT_IMAGE, picture, -1, true);
        QVERIFY(page->addObject(obj, QPointF(), false, false));
        // The selection is emptied and the document marked as changed, the opposite of what a
        // finished load leaves. The checks below can then tell whether the controller acted or
        // kept away.
        page->clearSelection();
        document->setModified(true);
        const QString before = document->getProperty(QLatin1String(DocumentKey::DocName)).toString();
        m_open->loadingGoesOn = false;
        // If the current document is the one noted before the load, the loader made none of its
        // own, and the controller must leave it alone. This has to be set before the call below.
        if (!loaderMadeIt)
            m_controller->state().documentBeforeLoad = document;
        m_controller->afterLoadImage(ok, QStringLiteral("/x/pic.png"), false, 0);
        if (!loaderMadeIt) {
            QVERIFY(document->isModified());
            QCOMPARE(m_host->savedMarks, 0);
            QVERIFY(page->getSelectedObjects().isEmpty());
            QVERIFY(m_open->calls.isEmpty());
            return;
        }
        // The name comes from the file only after a successful load; a failed one leaves the name
        // read before the call.
        QCOMPARE(document->getProperty(QLatin1String(DocumentKey::DocName)).toString(),
                 ok ? QStringLiteral("pic.png") : before);
        QVERIFY(!document->isModified());
        QCOMPARE(m_host->savedMarks, 1);
        // Compares the whole selection, so exactly the one picture may be selected.
        QCOMPARE(page->getSelectedObjects(), QList<CKVRootObject *>{obj});
        QCOMPARE(m_host->objectSelections, 1);
        QVERIFY(m_host->editPageShown);
        QCOMPARE(m_open->calls, QStringList{QStringLiteral("view")});
    }

    // One insert at a time: a second one while the first runs is refused.
    void loadWhileLoading()
    {
        const QString path = writePng(QStringLiteral("b.png"));
        // This flag is down while an insert runs, so lowering it by hand plays the part of the
        // first insert.
        m_controller->state().loadReady = false;
        QVERIFY(!m_controller->doLoadImage(path, QStringLiteral("image"), QString()));
        QVERIFY(m_host->loaded.isEmpty());
        m_controller->state().loadReady = true;
        QVERIFY(m_controller->doLoadImage(path, QStringLiteral("image"), QString()));
        QCOMPARE(m_host->loaded, QStringList{path});
        // The accepted insert lowers the flag itself, which is what keeps the next one out.
        QVERIFY(!m_controller->state().loadReady);
    }

    void batchType_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("listed");
        // An empty last column means that the type changes without the folder being listed again.
        QTest::newRow("same kind: nothing") << "rename" << "rename" << "";
        // The expected entry names the folder and then the filter: switching to pdf2png asks for
        // PDFs in /f.
        QTest::newRow("rename to pdf2png: PDFs") << "rename" << "pdf2png" << "list:/f:pdf";
        QTest::newRow("rename to resize: the filter") << "rename" << "resize" << "list:/f:all_supported";
        QTest::newRow("pdf2png to transform") << "pdf2png" << "transform" << "list:/f:all_supported";
        QTest::newRow("pdf2png to resize: nothing") << "pdf2png" << "resize" << "";
    }

    void batchType()
    {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QString, listed);
        // The starting type is written straight into the state, so that the log holds only what
        // the change below causes.
        m_controller->state().batchType = from;
        m_controller->state().batchFolder = QStringLiteral("/f");
        m_controller->setBatchType(to);
        QCOMPARE(m_controller->state().batchType, to);
        QCOMPARE(m_open->calls.join(QLatin1Char(',')), listed);
    }

    // Sub-folders are walked; hidden entries and other cases of the suffix are not listed.
    void listFilesBySuffix()
    {
        write(QStringLiteral("top.png"), "x");
        write(QStringLiteral("sub/deep/inner.png"), "x");
        write(QStringLiteral("upper.PNG"), "x");
        // The suffix fits here, so only the leading dot can keep this file out. In the next line
        // the file is visible but its folder is hidden, so the walk must not enter it.
        write(QStringLiteral(".hidden.png"), "x");
        write(QStringLiteral(".secret/inside.png"), "x");
        write(QStringLiteral("noext"), "x");
        QStringList found = CDocumentOpenController::listFilesBySuffix(m_folder->path(), {QStringLiteral("png")});
        // The order of a folder walk is not fixed, so both lists are sorted before they are
        // compared.
        found.sort();
        QStringList expected{QFileInfo(m_folder->file(QStringLiteral("sub/deep/inner.png"))).absoluteFilePath(),
                             QFileInfo(m_folder->file(QStringLiteral("top.png"))).absoluteFilePath()};
        expected.sort();
        QCOMPARE(found, expected);
        // Without a folder name the answer is an empty list and not a walk through the current
        // directory.
        QVERIFY(CDocumentOpenController::listFilesBySuffix(QString(), {QStringLiteral("png")}).isEmpty());
    }

private:
    // Writes the content as given, except that an empty .png becomes a real picture. A .png with
    // content, such as the ones in listFilesBySuffix(), stays what the test wrote.
    QString write(const QString &name, const QByteArray &content)
    {
        if (name.endsWith(QLatin1String(".png")) && content.isEmpty())
            return writePng(name);
        return m_folder->write(name, content);
    }

    QString writePng(const QString &name)
    {
        QImage picture(8, 6, QImage::Format_ARGB32);
        picture.fill(Qt::red);
        const QString path = m_folder->file(name);
        // A failed save is logged and the path is returned all the same, so noticing it is left to
        // the checks of the calling test.
        if (!picture.save(path, "PNG"))
            qWarning("cannot write %s", qPrintable(path));
        return path;
    }

    IFramework *m_framework = nullptr;
    PictureFramework m_frameworkFixture;
    // Members are destroyed in reverse order, so the controllers would still go before the hosts
    // if cleanup() had not reset them.
    std::unique_ptr<FakeDocumentHost> m_host;
    std::unique_ptr<FakeDocumentOpenHost> m_open;
    std::unique_ptr<CDocumentController> m_documents;
    std::unique_ptr<CDocumentOpenController> m_controller;
    std::unique_ptr<vmctest::TempFolder> m_folder;
};

VMC_TEST_CLASS(TestDocumentOpenController)
#include "tst_document_opencontroller.moc"

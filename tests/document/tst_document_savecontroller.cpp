/*
 * Drives a CDocumentSaveController through its save, save-as and export roads, with a fake host
 * standing in for the dialogs, message boxes and window. A test builds a document in the shared
 * framework, scripts the host's answers, calls one road, then compares three things: what the host
 * recorded, which files exist in a temporary folder, and the document's path and modified flag.
 * The framework runs for the whole class, while folder, host and controller are rebuilt around
 * each run. The recorded counts and lists therefore describe a single run, and the checks rely on
 * that.
 */
#include "TestMain.h"
#include "TestFixtures.h"
#include "FakeDocumentHost.h"

#include "document/DocumentSaveController.h"
#include "ui/KVMsgBox.h"

#include <framework/IDocument.h>
#include <framework/IFramework.h>
#include <framework/IKvPage.h>
#include <framework/KVRootObject.h>
#include <framework/ObjectTypes.h>

#include <QFile>
#include <QFileInfo>
#include <QtTest>

#include <memory>

namespace {

// The host hands these back as the filter picked in the file dialog. The native one is also
// compared in full with the filter the dialog opens on, so its text has to match the controller's
// exactly.
const QString kNativeFilter = QStringLiteral("Brumelle File (*.qwd)");
const QString kPngFilter = QStringLiteral("PNG File(*.png)");

} // namespace

// Qt Test calls a slot once for each row of the slot with the same name plus _data, and runs init
// and cleanup around each row. A new column must be added to the _data slot and fetched by the
// same name and type.
class TestDocumentSaveController : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // The pointer is borrowed from the fixture and stays in use until cleanupTestCase stops
        // it.
        m_framework = m_frameworkFixture.start();
    }

    void cleanupTestCase() { m_frameworkFixture.stop(); }

    void init()
    {
        // Fresh objects per row let the tests compare exact totals, such as one announcement or
        // one message, without subtracting what an earlier row left behind.
        m_folder = std::make_unique<vmctest::TempFolder>();
        m_host = std::make_unique<FakeDocumentHost>(m_framework);
        // The one host fills all four constructor parameters, so whatever the controller reports
        // through them ends up in the same record.
        m_controller = std::make_unique<CDocumentSaveController>(*m_host, *m_host, *m_host, *m_host);
    }

    void cleanup()
    {
        // Teardown runs against the order of init: the controller goes before the host it was
        // built on, and the folder goes last, after the documents whose paths point into it are
        // closed.
        m_controller.reset();
        // The framework outlives the test, so a document left open here would still be in its list
        // when the next row starts.
        for (IDocument *document : m_framework->documents())
            m_framework->closeDocument(document);
        m_host.reset();
        m_folder.reset();
    }

    // The last folder: a file's folder becomes the save folder, the picture
    // folder and the record's "savedir"; internal document files are never kept.
    void lastFolder()
    {
        // Only the folder part is kept: /data/work/a.png gives /data/work. The test never creates
        // the path, so the folder need not exist.
        m_controller->setAppSaveDir(QStringLiteral("/data/work/a.png"));
        QCOMPARE(m_host->savedDirectory, QStringLiteral("/data/work"));
        QCOMPARE(m_host->curDirectory, QStringLiteral("/data/work"));
        QCOMPARE(m_host->record.value(QStringLiteral("dirparam")).toMap().value(QStringLiteral("savedir")).toString(),
                 QStringLiteral("/data/work"));
        QCOMPARE(m_host->saveFolderAnnounced, 1);
        // The announcement count must stay at 1 after this second call. An unchanged folder alone
        // would not show that the window was left undisturbed.
        m_controller->setAppSaveDir(QStringLiteral("/data/kvdoc/abc/kestrova.main"));
        QCOMPARE(m_host->savedDirectory, QStringLiteral("/data/work"));
        QCOMPARE(m_host->saveFolderAnnounced, 1);
    }

    // Save decides by the document's own file whether to ask for a name; the
    // window hears of the save once it is written.
    void saveRoads_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<int>("layers");
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("asks");
        QTest::addColumn<QString>("written");
        // The mode column is the number classifySaveTarget must return before the save, and
        // written is the file name expected in the folder afterwards.
        QTest::newRow("no file yet asks") << "" << 1 << 0 << true << "k-new.qwd";
        // The classification is 2 here as for a .qwd, and the path comes back unchanged as k.qvd.
        // The new suffix therefore appears only in the save itself, which writes k.qwd and moves
        // the document to it.
        QTest::newRow(".qvd becomes .qwd beside it") << "k.qvd" << 1 << 2 << false << "k.qwd";
        QTest::newRow(".qwd in place") << "k.qwd" << 2 << 2 << false << "k.qwd";
        QTest::newRow(".zqd asks") << "k.zqd" << 1 << 3 << true << "k-new.qwd";
        // This row and the next differ only in the layer count, which is what turns a silent save
        // of k.png into a question for a name.
        QTest::newRow("one layer from .png in place") << "k.png" << 1 << 4 << false << "k.png";
        QTest::newRow("two layers from .png ask") << "k.png" << 2 << 5 << true << "k-new.qwd";
    }

    void saveRoads()
    {
        QFETCH(QString, source);
        QFETCH(int, layers);
        QFETCH(int, mode);
        QFETCH(bool, asks);
        QFETCH(QString, written);
        IDocument *document = makeDocument(layers);
        // An untitled document is one with an empty path, so the folder must not be put in front
        // of an empty source name.
        const QString path = source.isEmpty() ? QString() : m_folder->file(source);
        document->setPath(path);
        document->setModified(true);
        QString classified;
        // Classified before saving, because a successful save changes the document's path and with
        // it the answer.
        QCOMPARE(m_controller->classifySaveTarget(classified, document), mode);
        QCOMPARE(classified, path);

        // The answer has no suffix, so in the rows that ask, the .qwd of k-new.qwd has to come
        // from the chosen filter. In the other rows the answer is set but must go unused, which
        // the empty asked list shows.
        m_host->saveAnswer = m_folder->file(QStringLiteral("k-new"));
        m_host->saveFilter = kNativeFilter;
        QVERIFY(m_controller->doSaveDocument(document));
        QCOMPARE(m_host->asked, asks ? QStringList{QStringLiteral("Save")} : QStringList());
        const QString target = m_folder->file(written);
        QVERIFY(QFile::exists(target));
        QCOMPARE(document->getPath(), target);
        QCOMPARE(document->getProperty(QStringLiteral("docName")).toString(), written);
        QVERIFY(!document->isModified());
        QVERIFY(m_host->windowModifiedCleared);
        QCOMPARE(m_host->title, written);
        // Comparing the whole list also catches a file reported twice, or the old path reported
        // beside the new one.
        QCOMPARE(m_host->usage, QStringList{target});
        QCOMPARE(m_host->savedDirectory, m_folder->path());
        QVERIFY(m_host->messages.isEmpty());
    }

    // A type nothing writes: the user is told once, and the document keeps its file.
    void unwritableTypeIsToldOnce()
    {
        IDocument *document = makeDocument(1);
        const QString own = m_folder->file(QStringLiteral("f.png"));
        document->setPath(own);
        document->setModified(true);
        // The filter All(*) names no type, so the suffix xyz is all the controller has to go by.
        m_host->saveAnswer = m_folder->file(QStringLiteral("f.xyz"));
        m_host->saveFilter = QStringLiteral("All(*)");
        // Save As takes no document argument and works on the framework's current one, which
        // makeDocument has just created.
        QVERIFY(!m_controller->doSaveAsDocument());
        QCOMPARE(m_host->messages.size(), 1);
        QVERIFY2(m_host->messages.first().contains(QLatin1String("cannot be written")),
                 qPrintable(m_host->messages.first()));
        QVERIFY(!QFile::exists(m_folder->file(QStringLiteral("f.xyz"))));
        QCOMPARE(document->getPath(), own);
        QVERIFY(document->isModified());
        QVERIFY(m_host->usage.isEmpty());
    }

    void layerMergeQuestion_data()
    {
        QTest::addColumn<bool>("merge");
        QTest::newRow("no writes nothing") << false;
        QTest::newRow("yes writes the picture") << true;
    }

    // Layers saved to a flat type are merged only when the user agrees.
    void layerMergeQuestion()
    {
        QFETCH(bool, merge);
        // The document has no path, so Save must ask for a name, and the scripted answer then
        // brings two layers to a .png.
        IDocument *document = makeDocument(2);
        document->setModified(true);
        const QString target = m_folder->file(QStringLiteral("flat.png"));
        m_host->saveAnswer = target;
        m_host->saveFilter = kPngFilter;
        m_host->boxAnswer = merge ? CKVMsgBox::ResultYes : CKVMsgBox::ResultNo;
        // Refusing the merge makes the whole save fail: the call returns false, no file appears
        // and the changes stay unsaved. Agreeing reverses all three.
        QCOMPARE(m_controller->doSaveDocument(document), merge);
        QCOMPARE(m_host->messages.size(), 1);
        QVERIFY2(m_host->messages.first().contains(QLatin1String("merged")), qPrintable(m_host->messages.first()));
        QCOMPARE(QFile::exists(target), merge);
        QCOMPARE(document->isModified(), !merge);
    }

    // One layer needs the native type when what it carries would be lost in
    // a flat picture: a style with an effect in force, a clip mask or its source.
    void oneLayerThatNeedsLayers_data()
    {
        QTest::addColumn<QString>("param");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<bool>("asks");
        QTest::newRow("plain picture") << QString() << QVariant() << false;
        // This style and the next differ only in bevel_enable, so the pair shows that carrying a
        // style is not enough; an effect in it must be switched on.
        QTest::newRow("style with an effect on")
            << QStringLiteral("layerStyleData")
            << QVariant(QStringLiteral(R"({"bevel":{"effect_type":1000,"bevel_enable":true}})")) << true;
        QTest::newRow("style with every effect off")
            << QStringLiteral("layerStyleData")
            << QVariant(QStringLiteral(R"({"bevel":{"effect_type":1000,"bevel_enable":false}})")) << false;
        QTest::newRow("clip-mask source") << QStringLiteral("clipmasksource_enable") << QVariant(true) << true;
    }

    void oneLayerThatNeedsLayers()
    {
        QFETCH(QString, param);
        QFETCH(QVariant, value);
        QFETCH(bool, asks);
        IDocument *document = makeDocument(1);
        // value(0) gives null on an empty list, so a page without objects fails the check below
        // instead of crashing.
        CKVRootObject *only = document->getCurrentPage()->getAllObjects().value(0);
        QVERIFY(only);
        if (!param.isEmpty())
            only->setOtherParams(param, value);
        document->setModified(true);
        m_host->saveAnswer = m_folder->file(QStringLiteral("flat.png"));
        m_host->saveFilter = kPngFilter;
        // With the box set to answer No, the return value shows whether the question came up:
        // asked means refused and false, not asked means saved and true.
        m_host->boxAnswer = CKVMsgBox::ResultNo;
        QCOMPARE(m_controller->doSaveDocument(document), !asks);
        QCOMPARE(m_host->messages.filter(QStringLiteral("merged")).size(), asks ? 1 : 0);
    }

    void saveCommandsStopProgramsAndHoldRefreshes_data()
    {
        QTest::addColumn<QString>("road");
        QTest::addColumn<QString>("stop");
        QTest::addColumn<bool>("held");
        // The stop column is the text the host records when programs are stopped, and held is
        // whether the document's updates were blocked at that moment.
        QTest::newRow("type-based Save") << "typeSave" << "stop" << true;
        QTest::newRow("type-based Save As") << "typeSaveAs" << "stop" << true;
        QTest::newRow("Save writing the file") << "save" << "stop:store" << false;
    }

    // A save command stops the programs without storing the screen size, and
    // the type-based road holds the page refreshes until it is done.
    void saveCommandsStopProgramsAndHoldRefreshes()
    {
        QFETCH(QString, road);
        QFETCH(QString, stop);
        QFETCH(bool, held);
        IDocument *document = makeDocument(1);
        const QString path = m_folder->file(QStringLiteral("k.png"));
        document->setPath(path);
        document->setModified(true);
        bool heldDuringSave = false;
        // The block is gone again once the save returns, so it can be seen only from inside the
        // call. The host runs this hook while the programs are being stopped.
        m_host->onStopPrograms = [&] { heldDuringSave = document->isUpdateBlocked(); };
        m_host->saveAnswer = path;
        m_host->saveFilter = kPngFilter;
        if (road == QLatin1String("typeSave"))
            QVERIFY(m_controller->saveByFileType());
        else if (road == QLatin1String("typeSaveAs"))
            QVERIFY(m_controller->saveAsByFileType());
        else
            QVERIFY(m_controller->doSaveDocument(document));
        // value(0) yields an empty string when nothing was stopped, so that case fails the
        // comparison rather than reading past the end.
        QCOMPARE(m_host->programs.value(0), stop);
        QCOMPARE(heldDuringSave, held);
        QVERIFY(!document->isUpdateBlocked());
        QVERIFY(QFile::exists(path));
    }

    void jpegOptionsPage_data()
    {
        QTest::addColumn<bool>("confirm");
        QTest::newRow("confirmed: written with its quality") << true;
        QTest::newRow("cancelled: nothing written") << false;
    }

    // A JPEG document saves through its options page, which writes the file itself.
    void jpegOptionsPage()
    {
        QFETCH(bool, confirm);
        IDocument *document = makeDocument(1);
        const QString path = m_folder->file(QStringLiteral("p.jpg"));
        document->setPath(path);
        document->setModified(true);
        // Plays the options page. On confirm it writes the file at quality 70 before returning, as
        // the page does; on cancel it returns without writing, and Save must then report failure.
        m_host->dialogAnswer = [&]() {
            if (!confirm)
                return QStringLiteral("cancel");
            m_controller->saveToJpgFile(path, 70, false, false, false);
            return QStringLiteral("confirm");
        };
        QCOMPARE(m_controller->doSaveDocument(document), confirm);
        QCOMPARE(m_host->dialogs, QStringList{QStringLiteral("KvJPGOptionDlg.qml")});
        QCOMPARE(QFile::exists(path), confirm);
        // The quality used for the write is remembered as 70, while a cancelled page leaves the
        // value at 100.
        QCOMPARE(m_controller->jpegQuality(), confirm ? 70 : 100);
        QCOMPARE(document->isModified(), !confirm);
    }

    // An export writes a copy: the document keeps its file, name, type and
    // unsaved changes, so Save and the question on closing still mean its own file.
    void exportWritesACopy_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<int>("layers");
        QTest::addColumn<bool>("program");
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QString>("copy");
        QTest::newRow("layered .qwd to .png") << "a.qwd" << 2 << false << kPngFilter << "a.png";
        QTest::newRow("picture with a program to .png") << "p.jpg" << 1 << true << kPngFilter << "p-copy.png";
        QTest::newRow("untitled to .qwd") << "" << 2 << true << kNativeFilter << "u.qwd";
    }

    void exportWritesACopy()
    {
        QFETCH(QString, source);
        QFETCH(int, layers);
        QFETCH(bool, program);
        QFETCH(QString, filter);
        QFETCH(QString, copy);
        IDocument *document = makeDocument(layers);
        if (program)
            addProgram(document, QStringLiteral("object"));
        const QString path = source.isEmpty() ? QString() : m_folder->file(source);
        // A document with a source is first written and reported as saved, so the export starts
        // from a real file and name. The modified flag is set afterwards, so unsaved changes exist
        // whatever that first save did to it.
        if (!path.isEmpty()) {
            QVERIFY(m_controller->writeDocumentFile(path, document));
            m_controller->reportSaveResult(path, true, document);
        }
        document->setModified(true);
        const QString name = document->getProperty(QStringLiteral("docName")).toString();
        QString ownPath;
        // Taken before the export and compared with a second call after it, to show that a later
        // Save would still go to the same place.
        const int mode = m_controller->classifySaveTarget(ownPath, document);
        // The first save may have set the title and usage, so they are emptied here; anything
        // found in them later comes from the export.
        m_host->title.clear();
        m_host->usage.clear();

        const QString target = m_folder->file(copy);
        m_host->saveAnswer = target;
        m_host->saveFilter = filter;
        QVERIFY(m_controller->exportDocumentCopy());
        QCOMPARE(m_host->asked, QStringList{QStringLiteral("Export")});
        // The export dialog opens on a picture type even for layered or untitled documents, unlike
        // Save and Save As, which open on the native type for such content.
        QVERIFY(m_host->offeredSelected.contains(QLatin1String("png")));
        // QFileInfo reports size 0 for a missing file too, so one check covers both a missing and
        // an empty copy.
        QVERIFY(QFileInfo(target).size() > 0);
        QCOMPARE(document->getPath(), path);
        QCOMPARE(document->getProperty(QStringLiteral("docName")).toString(), name);
        QVERIFY(document->isModified());
        QVERIFY(m_host->title.isEmpty());
        QVERIFY(m_host->usage.isEmpty());
        // No merge question is expected even for two layers going to .png, since the document
        // keeps its layers and its own file.
        QVERIFY2(m_host->messages.isEmpty(), qPrintable(m_host->messages.join('|')));
        QString again;
        QCOMPARE(m_controller->classifySaveTarget(again, document), mode);
        QCOMPARE(again, path);
    }

    // Layers and block programs live only in the native types: every road that
    // would write such a document into a flat type asks first (the question on
    // closing saves through the Save road), and the dialogs open on the native type.
    void flatTypesAskFirst_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<int>("layers");
        QTest::addColumn<QString>("programAt");
        QTest::addColumn<QString>("road");
        QTest::addColumn<bool>("asksName");
        QTest::addColumn<bool>("question");
        QTest::newRow("object program, Save of a .png") << "k.png" << 1 << "object" << "save" << true << true;
        QTest::newRow("page program, Save of a .jpg") << "k.jpg" << 1 << "page" << "save" << true << true;
        QTest::newRow("document program, Save As of a .jpg") << "k.jpg" << 1 << "document" << "saveAs" << true << true;
        QTest::newRow("two layers, Save As") << "k.qwd" << 2 << "" << "saveAs" << true << true;
        QTest::newRow("object program, type-based Save As") << "k.png" << 1 << "object" << "typeSaveAs" << true << true;
        // A name is asked for but no question follows, because this dialog offers no flat type
        // that could lose the program.
        QTest::newRow("object program, type-based Save") << "k.png" << 1 << "object" << "typeSave" << true << false;
        // A program text with an empty block list does not count as a program, so k.png is saved
        // in place with neither dialog nor question.
        QTest::newRow("empty program table, Save in place") << "k.png" << 1 << "empty" << "save" << false << false;
    }

    void flatTypesAskFirst()
    {
        QFETCH(QString, source);
        QFETCH(int, layers);
        QFETCH(QString, programAt);
        QFETCH(QString, road);
        QFETCH(bool, asksName);
        QFETCH(bool, question);
        IDocument *document = makeDocument(layers);
        if (!programAt.isEmpty())
            addProgram(document, programAt);
        const QString path = m_folder->file(source);
        document->setPath(path);
        document->setProperty(QStringLiteral("docName"), source);
        document->setModified(true);
        const QString flat = m_folder->file(QStringLiteral("flat.png"));
        m_host->saveAnswer = flat;
        m_host->saveFilter = kPngFilter;
        m_host->boxAnswer = CKVMsgBox::ResultNo;
        // The type-based Save offers the native types only: the user leaves it.
        if (road == QLatin1String("typeSave"))
            m_host->saveAnswer.clear();
        bool saved = false;
        if (road == QLatin1String("save"))
            saved = m_controller->doSaveDocument(document);
        else if (road == QLatin1String("saveAs"))
            saved = m_controller->doSaveAsDocument();
        else if (road == QLatin1String("typeSave"))
            saved = m_controller->saveByFileType();
        else
            saved = m_controller->saveAsByFileType();
        QCOMPARE(m_host->asked.size(), asksName ? 1 : 0);
        // The host marks message boxes with the prefix box:, which separates questions from plain
        // notices in the same list.
        const QStringList questions = m_host->messages.filter(QStringLiteral("box:"));
        QCOMPARE(questions.size(), question ? 1 : 0);
        if (asksName && road != QLatin1String("typeSave") && road != QLatin1String("typeSaveAs"))
            QCOMPARE(m_host->offeredSelected, kNativeFilter);
        if (road == QLatin1String("typeSave"))
            QVERIFY2(!m_host->offeredFilters.contains(QLatin1String("png")), qPrintable(m_host->offeredFilters));
        if (asksName) {
            // The user said no, or was never offered a flat type: nothing flat is written.
            QVERIFY(!QFile::exists(flat));
            QVERIFY(!saved);
            QCOMPARE(document->getPath(), path);
            QVERIFY(document->isModified());
        } else {
            QVERIFY(saved);
            // Only setPath named this file and nothing created it beforehand, so its existence
            // proves that the save wrote it.
            QVERIFY(QFile::exists(path));
        }
    }

private:
    // A block program on the document, its page or its first object; "empty"
    // puts a program text without blocks, variables or lists on the object.
    void addProgram(IDocument *document, const QString &where)
    {
        // One block is enough to count as a program. The key is vpjson in all three places, but
        // document, page and object each have their own setter.
        const QString program = QStringLiteral(R"({"blocks":[{"id":"b-1","opcode":"event_whenflagclicked"}]})");
        // Any other value of where, including "empty", lands on the first object, so the page must
        // already hold at least one picture.
        IKvPage *page = document->getCurrentPage();
        if (where == QLatin1String("document"))
            document->setProperty(QStringLiteral("vpjson"), program);
        else if (where == QLatin1String("page"))
            page->setNamedProperty(QStringLiteral("vpjson"), program);
        else
            page->getAllObjects().first()->setOtherParams(
                QStringLiteral("vpjson"), where == QLatin1String("empty") ? QStringLiteral(R"({"blocks":[]})") : program);
    }

    // A 60 x 40 document whose page holds the given number of pictures.
    IDocument *makeDocument(int pictures)
    {
        // The host creates the document, and the framework then hands it out as the current one,
        // which is also what the calls without a document argument act on.
        m_host->createDocument();
        IDocument *document = m_framework->getCurrentDocument();
        document->setLoading(0);
        document->setSize(QSizeF(60, 40));
        IKvPage *page = document->getCurrentPage();
        page->setRect(QRectF(0, 0, 60, 40));
        for (int i = 0; i < pictures; ++i) {
            QImage image(16, 12, QImage::Format_ARGB32);
            // The first picture is red and later ones green, each shifted by 4 in both directions:
            // with two pictures the second goes to (4, 4), still within the 60 x 40 page.
            image.fill(i == 0 ? Qt::red : Qt::green);
            CKVRootObject *obj = m_framework->createImageObject(OT_IMAGE, image, -1, true, page);
            page->addObject(obj, QPointF(i * 4, i * 4), false, false);
        }
        return document;
    }

    // Members are destroyed in reverse order, so this declaration order matches cleanup:
    // controller, host, folder, and the framework fixture last.
    PictureFramework m_frameworkFixture;
    IFramework *m_framework = nullptr;
    std::unique_ptr<vmctest::TempFolder> m_folder;
    std::unique_ptr<FakeDocumentHost> m_host;
    std::unique_ptr<CDocumentSaveController> m_controller;
};

// The .moc include has to follow the class, because a Q_OBJECT class defined in a source file
// needs its generated code compiled in that same file.
VMC_TEST_CLASS(TestDocumentSaveController)
#include "tst_document_savecontroller.moc"

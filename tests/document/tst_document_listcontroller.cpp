#include "TestMain.h"
#include "TestFixtures.h"
#include "FakeDocumentHost.h"
#include "FakeDocumentListHost.h"
#include "FakeDocumentOpenHost.h"

#include "document/DocumentController.h"
#include "document/DocumentListController.h"
#include "document/DocumentSaveController.h"
#include "ui/KVMsgBox.h"
#include "ui/ObjectListModel.h"

#include <framework/IDocument.h>
#include <framework/IFramework.h>

#include <QMessageBox>
#include <QtTest>

#include <memory>

// The window host with the document list QML shows.
class FakeListWindowHost : public FakeDocumentHost
{
public:
    using FakeDocumentHost::FakeDocumentHost;
    CObjectListModel *documentListModel() override { return &model; }
    CObjectListModel model;
};

class TestDocumentListController : public QObject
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
        m_host = std::make_unique<FakeListWindowHost>(m_framework);
        m_open = std::make_unique<FakeDocumentOpenHost>(m_framework);
        m_list = std::make_unique<FakeDocumentListHost>(m_framework);
        m_documents = std::make_unique<CDocumentController>(*m_host, *m_host, *m_host);
        m_save = std::make_unique<CDocumentSaveController>(*m_host, *m_host, *m_host, *m_host);
        m_controller = std::make_unique<CDocumentListController>(*m_documents, *m_save, *m_host, *m_host, *m_open,
                                                                 *m_list);
    }

    void cleanup()
    {
        m_controller.reset();
        m_save.reset();
        m_documents.reset();
        for (IDocument *document : m_framework->documents())
            m_framework->closeDocument(document);
        m_list.reset();
        m_open.reset();
        m_host.reset();
    }

    // Named after the document, else its file, else "unnamed" and its place;
    // the modified mark and channel of the old rows stay with their places.
    void listModel()
    {
        IDocument *named = m_framework->newDocument(1, QString());
        named->setProperty(QLatin1String(DocumentKey::DocName), QStringLiteral("Poster.qwd"));
        named->setPath(QStringLiteral("/p/other.qwd"));
        IDocument *fromFile = m_framework->newDocument(1, QString());
        fromFile->setPath(QStringLiteral("/p/photo.png"));
        m_framework->newDocument(1, QString());
        m_host->model.append(QVariantMap{{QStringLiteral("modify"), QStringLiteral("*")},
                                         {QStringLiteral("channelName"), QStringLiteral("Red")}});
        m_controller->updateDocumentListModel();
        CObjectListModel &model = m_host->model;
        QCOMPARE(model.length(), 3);
        QCOMPARE(model.get(0).value(QStringLiteral("name")).toString(), QStringLiteral("Poster.qwd"));
        QCOMPARE(model.get(0).value(QStringLiteral("path")).toString(), QStringLiteral("/p/other.qwd"));
        QCOMPARE(model.get(0).value(QStringLiteral("modify")).toString(), QStringLiteral("*"));
        QCOMPARE(model.get(0).value(QStringLiteral("channelName")).toString(), QStringLiteral("Red"));
        QCOMPARE(model.get(1).value(QStringLiteral("name")).toString(), QStringLiteral("photo.png"));
        QCOMPARE(model.get(1).value(QStringLiteral("path")).toString(), QStringLiteral("/p/photo.png"));
        QCOMPARE(model.get(1).value(QStringLiteral("modify")).toString(), QString());
        QCOMPARE(model.get(2).value(QStringLiteral("name")).toString(), QStringLiteral("unnamed 3"));
        QCOMPARE(model.get(2).value(QStringLiteral("path")).toString(), QStringLiteral("unnamed 3"));
    }

    // Another document becomes current with its size and name (the suffix
    // left out), its view's zoom and the left view's cursor, and the
    // eyedropper, pens and slice tool follow; the current one only
    // has its name told again and the slice tool taken up.
    void switchDocument()
    {
        IDocument *first = makeDocuments(2).first();
        m_list->current = first;
        m_controller->switchDocument(1);
        QCOMPARE(m_list->calls.mid(0, 3), (QStringList{QStringLiteral("mask"), QStringLiteral("current:1"),
                                                       QStringLiteral("viewState")}));
        QVERIFY(m_list->calls.contains(QStringLiteral("page")));
        // The pens are taken up on the new page, after it is shown.
        QVERIFY(m_list->calls.indexOf(QStringLiteral("drawingTools")) > m_list->calls.indexOf(QStringLiteral("page")));
        QCOMPARE(m_list->calls.last(), QStringLiteral("slice"));
        QCOMPARE(m_host->info.value(QStringLiteral("docName")).toString(), QStringLiteral("doc1"));
        QCOMPARE(m_host->info.value(QStringLiteral("docWidth")).toInt(), 640);
        QCOMPARE(m_host->title, QStringLiteral("doc1.png"));
        QCOMPARE(m_open->strawResumes, 1);

        m_list->calls.clear();
        m_controller->switchDocument(1);
        QCOMPARE(m_list->calls, QStringList{QStringLiteral("slice")});
        m_list->calls.clear();
        m_controller->switchDocument(7);
        QVERIFY(m_list->calls.isEmpty());
        QCOMPARE(m_open->strawResumes, 1);
    }

    void closeAnswers_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<int>("result");
        QTest::addColumn<int>("left");
        QTest::newRow("cancel: stays") << int(CKVMsgBox::ResultCancel) << 1 << 2;
        QTest::newRow("yes, save cancelled: stays") << int(CKVMsgBox::ResultYes) << -1 << 2;
        QTest::newRow("no: closed") << int(CKVMsgBox::ResultNo) << 0 << 1;
    }

    void closeAnswers()
    {
        QFETCH(int, answer);
        QFETCH(int, result);
        QFETCH(int, left);
        const QList<IDocument *> documents = makeDocuments(2);
        m_list->current = documents.at(0);
        documents.at(0)->setModified(true);
        m_host->boxAnswer = answer;
        QCOMPARE(m_controller->closeDocument(0, false), result);
        QCOMPARE(m_framework->documents().size(), left);
        QCOMPARE(m_host->model.length(), left);
        QVERIFY(m_host->messages.value(0).startsWith(QStringLiteral("box:Save the changes?(doc0.png)")));
        QCOMPARE(m_list->calls.contains(QStringLiteral("detach:0")), result == 0);
        if (result == 0) {
            QCOMPARE(m_framework->getCurrentDocument(), documents.at(1));
            QVERIFY(m_list->calls.contains(QStringLiteral("next:0")));
            QVERIFY(!m_list->calls.contains(QStringLiteral("hideAll")));
        }
    }

    // The document of a costume being edited: its own question; Yes puts the
    // page back into the costume, No closes without it, Cancel stays; a save
    // goes back to the costume instead of a file.
    void costumeDocumentCloses_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<int>("result");
        QTest::addColumn<int>("saved");
        QTest::newRow("cancel: stays") << int(CKVMsgBox::ResultCancel) << 1 << 0;
        QTest::newRow("yes: saved back and closed") << int(CKVMsgBox::ResultYes) << 0 << 1;
        QTest::newRow("no: closed") << int(CKVMsgBox::ResultNo) << 0 << 0;
    }
    void costumeDocumentCloses()
    {
        QFETCH(int, answer);
        QFETCH(int, result);
        QFETCH(int, saved);
        const QList<IDocument *> documents = makeDocuments(2);
        m_framework->setCurrentDocument(documents.at(1));
        m_list->current = documents.at(1);
        m_host->costumeEditing = true;
        documents.at(1)->setModified(true);
        m_host->boxAnswer = answer;
        QCOMPARE(m_controller->closeDocument(1, false), result);
        QCOMPARE(m_host->savedCostumes.size(), saved);
        QCOMPARE(m_host->costumeEditing, result == 1);
        QCOMPARE(m_framework->documents().size(), result == 1 ? 2 : 1);
        QVERIFY(!m_host->messages.value(0).contains(QStringLiteral("Save the changes?")));
    }
    // The costume is its picture's place on the page (the margins a small
    // picture gets stay out), or the whole page when no place is known.
    void costumeDocumentSavesBack_data()
    {
        QTest::addColumn<QRectF>("area");
        QTest::addColumn<QSize>("saved");
        QTest::newRow("whole page") << QRectF() << QSize(640, 480);
        QTest::newRow("small picture in the middle") << QRectF(260, 200.5, 120, 80) << QSize(120, 80);
        QTest::newRow("partly off the page") << QRectF(600, 460, 120, 80) << QSize(40, 20);
    }
    void costumeDocumentSavesBack()
    {
        QFETCH(QRectF, area);
        QFETCH(QSize, saved);
        const QList<IDocument *> documents = makeDocuments(1);
        m_framework->setCurrentDocument(documents.at(0));
        if (area.isValid())
            documents.at(0)->setNamedValue(QLatin1String(DocumentKey::CostumeArea), area);
        m_host->costumeEditing = true;
        documents.at(0)->setModified(true);
        QVERIFY(m_save->doSaveDocument(nullptr));
        QCOMPARE(m_host->savedCostumes.size(), 1);
        QCOMPARE(m_host->savedCostumes.first().size(), saved);
        QVERIFY(!documents.at(0)->isModified());
        QVERIFY(!QFile::exists(QStringLiteral("/p/doc0.png")));
        QVERIFY(m_host->costumeEditing); // closing the document ends editing, not saving it
    }

    // Saving, switching to another document and closing one end a running
    // warp first, asking about a control-point warp's effect; when the warp
    // stays (its canvas is being moved, or the user chose to stay), nothing
    // else happens.
    void warpEndsFirst_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<bool>("warpEnds");
        for (const char *command : {"save", "save as", "switch", "close"}) {
            QTest::newRow(qPrintable(QStringLiteral("%1, warp ends").arg(QLatin1String(command))))
                << QString::fromLatin1(command) << true;
            QTest::newRow(qPrintable(QStringLiteral("%1, warp stays").arg(QLatin1String(command))))
                << QString::fromLatin1(command) << false;
        }
    }

    void warpEndsFirst()
    {
        QFETCH(QString, command);
        QFETCH(bool, warpEnds);
        const QList<IDocument *> documents = makeDocuments(2);
        m_list->current = documents.at(0);
        m_framework->setCurrentDocument(documents.at(0));
        documents.at(0)->setPath(QString());
        m_host->warpEnds = warpEnds;
        bool wentOn = false;
        if (command == QLatin1String("save")) {
            m_controller->switchDocument(0);
            QVERIFY(m_host->warpFinishes.isEmpty()); // the current one: nothing to leave
            QCOMPARE(m_save->doSaveDocument(nullptr), false); // the dialog answers no path
            wentOn = !m_host->asked.isEmpty();
        } else if (command == QLatin1String("save as")) {
            QCOMPARE(m_save->doSaveAsDocument(), false);
            wentOn = !m_host->asked.isEmpty();
        } else if (command == QLatin1String("switch")) {
            m_controller->switchDocument(1);
            wentOn = m_list->calls.contains(QStringLiteral("current:1"));
        } else {
            QCOMPARE(m_controller->closeDocument(1, false), warpEnds ? 0 : 1);
            wentOn = m_framework->documents().size() == 1;
        }
        QCOMPARE(m_host->warpFinishes, QList<bool>{true});
        QCOMPARE(wentOn, warpEnds);
    }

    // The last document closes to the start page; a bad index closes nothing.
    void closeLast()
    {
        m_list->current = makeDocuments(1).first();
        QCOMPARE(m_controller->closeDocument(1, false), -2);
        QCOMPARE(m_controller->closeDocument(-1, false), -2);
        QCOMPARE(m_controller->closeDocument(0, false), 0);
        QVERIFY(m_host->messages.isEmpty());
        QVERIFY(m_framework->documents().isEmpty());
        QVERIFY(m_list->calls.contains(QStringLiteral("hideAll")));
        QCOMPARE(m_open->calls, QStringList{QStringLiteral("home")});
        QCOMPARE(m_host->title, QStringLiteral("Velmora Code"));
    }

    // Closing the window: every changed document is asked about, also after a Cancel.
    void offerToSaveAll_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("fine");
        QTest::newRow("no to all") << int(CKVMsgBox::ResultNo) << true;
        QTest::newRow("cancel") << int(CKVMsgBox::ResultCancel) << false;
    }

    void offerToSaveAll()
    {
        QFETCH(int, answer);
        QFETCH(bool, fine);
        const QList<IDocument *> documents = makeDocuments(3);
        documents.at(0)->setModified(true);
        documents.at(2)->setModified(true);
        m_host->boxAnswer = answer;
        QCOMPARE(m_controller->offerToSaveAll(documents), fine);
        QCOMPARE(m_host->messages.size(), 2);
        QVERIFY(m_host->messages.at(1).endsWith(QStringLiteral("(/p/doc2.png)")));
        QCOMPARE(m_list->calls.count(QStringLiteral("prompt")), 2);
        QCOMPARE(m_list->calls.count(QStringLiteral("prompt-off")), 2);
        // Each question comes with its own document's view in front.
        QStringList order;
        for (const QString &call : qAsConst(m_list->calls)) {
            if (call.startsWith(QLatin1String("current:")) || call == QLatin1String("prompt"))
                order << call;
        }
        QCOMPARE(order, (QStringList{QStringLiteral("current:0"), QStringLiteral("prompt"), QStringLiteral("current:2"),
                                     QStringLiteral("prompt")}));
    }

    // A Yes on closing never writes block programs into a flat picture in
    // place: the save asks for a name, on the native type first.
    void closingWithProgramsAsksForAName()
    {
        IDocument *document = makeDocuments(1).first();
        document->setProperty(QStringLiteral("vpjson"),
                              QStringLiteral(R"({"blocks":[{"id":"b-1","opcode":"event_whenflagclicked"}]})"));
        document->setModified(true);
        m_host->boxAnswer = CKVMsgBox::ResultYes;
        QVERIFY(!m_controller->offerToSaveAll({document}));
        QCOMPARE(m_host->asked, QStringList{QStringLiteral("Save")});
        QCOMPARE(m_host->offeredSelected, QStringLiteral("Brumelle File (*.qwd)"));
        QVERIFY(document->isModified());
        QCOMPARE(document->getPath(), QStringLiteral("/p/doc0.png"));
    }

private:
    // Documents of one 640 x 480 page, named doc<i>.png after their files,
    // listed in the document list.
    QList<IDocument *> makeDocuments(int count)
    {
        QList<IDocument *> documents;
        for (int i = 0; i < count; ++i) {
            IDocument *document = m_framework->newDocument(1, QString());
            document->setSize(QSizeF(640, 480));
            document->setPath(QStringLiteral("/p/doc%1.png").arg(i));
            documents << document;
        }
        m_controller->updateDocumentListModel();
        return documents;
    }

    IFramework *m_framework = nullptr;
    PictureFramework m_frameworkFixture;
    std::unique_ptr<FakeListWindowHost> m_host;
    std::unique_ptr<FakeDocumentOpenHost> m_open;
    std::unique_ptr<FakeDocumentListHost> m_list;
    std::unique_ptr<CDocumentController> m_documents;
    std::unique_ptr<CDocumentSaveController> m_save;
    std::unique_ptr<CDocumentListController> m_controller;
};

VMC_TEST_CLASS(TestDocumentListController)
#include "tst_document_listcontroller.moc"

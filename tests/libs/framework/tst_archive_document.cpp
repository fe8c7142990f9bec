/*
 * Saves documents to native archive files, loads them back and checks that pages, properties,
 * objects and images survive, and that a failed load or save changes nothing. Each test builds a
 * fixture first, because the framework, the notification sink and the object factory it installs
 * are shared by the documents made afterwards. Data goes from a document through save to a file in
 * a temporary folder, then through load into a second document, and the two are compared. Progress
 * is checked through the notices the recording sink logged.
 */
#include "ArchiveTestSupport.h"
#include "ObjectTestKind.h"
#include "TestFixtures.h"
#include "TestMain.h"

#include "Document.h"
#include "archive/ArchiveResourceStore.h"
#include "archive/DocumentArchive.h"
#include "archive/MainStreamCodec.h"
#include "archive/NativeArchiveReader.h"
#include "archive/NativeArchiveWriter.h"

#include "framework/FramedRecord.h"
#include "framework/framework.h"

#include <QDataStream>
#include <QTest>

using fwtest::TestShapeObject;
using namespace archivetest;

namespace {

// Picks the second argument of each logged notify call whose first argument is NC_PROGRESS, in the
// order received. The sink logs code, param, extra, so a call with NC_PROGRESS and PROGRESS_OPEN
// adds PROGRESS_OPEN to the list.
QList<int> progressNotices(const fwtest::RecordingNotify &sink)
{
    QList<int> params;
    for (const fwtest::RecordedCall &call : sink.log.calls()) {
        if (call.name == QLatin1String("notify") && call.args.value(0).toInt() == NC_PROGRESS)
            params.append(call.args.value(1).toInt());
    }
    return params;
}

// Reads the archive straight from disk with no document in between, so a comparison covers what
// was written and not what a loader rebuilt from it. The result of the read is dropped, so pass
// only a path whose save has already been checked.
CArchiveDocumentData mainStreamOf(const QString &path)
{
    CNativeArchiveContent content;
    int detail = 0;
    CNativeArchiveReader::read(path, content, detail);
    return content.data;
}

} // namespace

// IDocument::save and IDocument::load through the native archive.
class TestArchiveDocument : public QObject
{
    Q_OBJECT

    // A document of two pages: shapes, a kind nobody can make, properties,
    // guides, a profile and a picture in the image store.
    IDocument *makeDocument(IFramework *fw, QString *imageKey = nullptr)
    {
        IDocument *doc = fw->newDocument(0, QString());
        doc->setSize(QSizeF(800, 600));
        doc->setDpi(150);
        doc->setIccProfile(QByteArray("profile bytes"));
        doc->setProperty(QStringLiteral("docName"), QStringLiteral("Lesson"));
        doc->setProperty(QLatin1String(DocumentKey::OriginalThumbnail), gradientImage(32, 24, Qt::red, Qt::blue));
        doc->getGuideManager()->addGuide({{QStringLiteral("direction"), int(GUIDE_VERTICAL)},
                                          {QStringLiteral("position"), 200},
                                          {QStringLiteral("unit"), int(GUIDE_UNIT_PX)}});
        // A new document already has one page, so this single call gives the two that getPage(0)
        // and getPage(1) use below.
        doc->createPage(0);

        auto *first = new TestShapeObject;
        first->label = QStringLiteral("first");
        first->points = {QPointF(1, 2), QPointF(3, 4)};
        doc->getPage(0)->addObject(first, QPointF(10, 20), false, false);
        doc->getPage(0)->setNamedProperty(QStringLiteral("pageDpi"), 150);
        // The point list stays empty here, so the records cover a count of 0 as well as the count
        // of 2 in the first shape.
        auto *second = new TestShapeObject;
        second->label = QStringLiteral("second");
        doc->getPage(1)->addObject(second, QPointF(30, 40), false, false);
        // No factory makes this kind back: it returns as a placeholder.
        doc->getPage(1)->addObject(new fwtest::FakeObject(OT_FIRE), QPointF(5, 5), false, false);

        QByteArray bytes;
        QDataStream stream(&bytes, QIODevice::WriteOnly);
        QImage picture = gradientImage(16, 16, Qt::green, Qt::white);
        // With true the call takes the picture into the image store and writes its key to the
        // stream as a QString, which is read back from the front of the same bytes.
        doc->exchangeImage(stream, picture, true);
        QString key;
        QDataStream in(bytes);
        in >> key;
        // Named by the document (as an object's record would), so it is kept.
        doc->setProperty(QStringLiteral("stamp"), key);
        if (imageKey)
            *imageKey = key;
        return doc;
    }

private slots:
    // Qt Test runs this after each test function and each data row, also after a failed check. The
    // byte limit is static, so one left set would cut short the saves of later tests.
    void cleanup() { CNativeArchiveWriter::setWriteFailureAfterBytes(-1); }

    void saveAndReopen()
    {
        fwtest::FrameworkFixture fixture;
        IFramework *fw = GetFramework();
        vmctest::TempFolder folder;
        QString key;
        IDocument *doc = makeDocument(fw, &key);
        const QString path = folder.file(QStringLiteral("lesson.qwd"));
        QCOMPARE(doc->save(path), 1);

        // The save may have reported progress too; from here on the log holds only what the load
        // reports.
        fixture.sink.log.clear();
        IDocument *reopened = fw->newDocument(0, QString());
        // Starts at a value the load is not expected to give, so the check below proves that the
        // load set it.
        int detail = -1;
        QImageEx picture;
        QVERIFY(reopened->load(path, true, false, detail, false, picture));
        QCOMPARE(detail, 2); // the kind without a factory is kept as a placeholder
        QCOMPARE(progressNotices(fixture.sink).first(), int(PROGRESS_OPEN));
        QCOMPARE(progressNotices(fixture.sink).last(), int(PROGRESS_DONE));
        QCOMPARE(progressNotices(fixture.sink).count(int(PROGRESS_DONE)), 1);

        QCOMPARE(reopened->getGuid(), doc->getGuid());
        QCOMPARE(reopened->getSize(), QSizeF(800, 600));
        QCOMPARE(reopened->getDpi(), 150);
        QCOMPARE(reopened->getIccProfile(), QByteArray("profile bytes"));
        QCOMPARE(reopened->getProperty(QStringLiteral("docName")).toString(), QStringLiteral("Lesson"));
        QCOMPARE(reopened->getProperty(QLatin1String(DocumentKey::OriginalThumbnail)).value<QImage>().size(),
                 QSize(32, 24));
        QCOMPARE(reopened->getPageCount(), 2);
        for (int i = 0; i < 2; ++i)
            QCOMPARE(reopened->getPage(i)->getGuid(), doc->getPage(i)->getGuid());
        QCOMPARE(reopened->getPage(0)->getNamedProperty(QStringLiteral("pageDpi")).toInt(), 150);
        QList<QVariantMap> guides;
        QVERIFY(reopened->getGuides(guides));
        QCOMPARE(guides.size(), 1);
        // This covers the OT_FIRE object too: for its type the fixture's factory answers true with
        // a null object, and the loader then keeps the record as it was read.
        QCOMPARE(objectRecords(reopened), objectRecords(doc));
        QVERIFY(!reopened->isModified());
        QCOMPARE(reopened->getPath(), path);

        // The picture comes back from the image store by its key.
        QByteArray keyBytes;
        {
            // Rebuilds the form in which the document wrote the key. The inner block ends the
            // writing stream before the bytes are read.
            QDataStream out(&keyBytes, QIODevice::WriteOnly);
            out << key;
        }
        QDataStream in(keyBytes);
        QImage back;
        // With false the call goes the other way: it reads the key from the stream and fills the
        // image.
        QVERIFY(reopened->exchangeImage(in, back, false));
        QCOMPARE(back.size(), QSize(16, 16));

        // Saved again, the document stream is the same byte for byte.
        const QString again = folder.file(QStringLiteral("again.qwd"));
        QCOMPARE(reopened->save(again), 1);
        // Compares the re-encoded document streams and not the two zip files, so only the
        // document's own data has to match.
        QCOMPARE(CMainStreamCodec::encode(mainStreamOf(again)), CMainStreamCodec::encode(mainStreamOf(path)));

        QByteArray listing;
        // Python's testzip gives None when every entry passes its checksum, so the first line
        // printed must be None. The entry names follow in archive order, which puts format.json,
        // the first entry, at index 1.
        QVERIFY(runPython(QStringLiteral("import zipfile,sys; z=zipfile.ZipFile(sys.argv[1]); print(z.testzip()); "
                                         "print('\\n'.join(z.namelist()))"),
                          {again}, &listing));
        const QStringList names = QString::fromUtf8(listing).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QCOMPARE(names.value(0), QStringLiteral("None"));
        QCOMPARE(names.value(1), QStringLiteral("format.json"));
        QVERIFY(names.contains(QStringLiteral("res/%1.png").arg(key)));
        QVERIFY(names.contains(QStringLiteral("original_thumbnail.png")));
        QVERIFY(names.contains(QStringLiteral("icc/profile.icc")));
    }

    // Group records from a file nest no deeper than a pasted selection may:
    // what lies below the limit stays in the document, on the page.
    void deepGroupsAreFlattenedOnLoad()
    {
        fwtest::FrameworkFixture fixture;
        IFramework *fw = GetFramework();
        vmctest::TempFolder folder;
        IDocument *doc = fw->newDocument(0, QString());
        IKvPage *page = doc->getPage(0);
        CKVRootObject *parent = nullptr;
        const int levels = 70;
        // Each group becomes the parent of the next: Group 1 has nothing above it and Group 70 has
        // 69 groups above it.
        for (int i = 0; i < levels; ++i) {
            parent = page->createGroup(parent, nullptr, QStringLiteral("Group %1").arg(i + 1));
            QVERIFY(parent);
        }
        const QString path = folder.file(QStringLiteral("deep.qwd"));
        QCOMPARE(doc->save(path), 1);

        IDocument *reopened = fw->newDocument(0, QString());
        int detail = -1;
        QImageEx picture;
        QVERIFY(reopened->load(path, true, false, detail, false, picture));
        QCOMPARE(detail, 3);
        const QList<CKVRootObject *> objects = reopened->getPage(0)->getAllObjects();
        // Flattening moves groups but must not drop them, so all 70 are still on the page.
        QCOMPARE(objects.size(), levels);
        for (CKVRootObject *obj : objects) {
            // Counts the ancestors up to the page. Group 65 with 64 above it may stay as saved,
            // while Group 66 would have 65 and has to move up.
            int above = 0;
            for (CKVRootObject *at = obj->parentObject(); at; at = at->parentObject())
                ++above;
            QVERIFY(above <= 64);
        }
    }

    // Empty bytes stand for a file that does not exist; other bytes become the file's content. The
    // second column is the detail code the load must answer.
    void failedLoadLeavesTheDocument_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("detail");
        QTest::newRow("missing") << QByteArray() << 0;
        QTest::newRow("not a zip") << QByteArray("plain text") << 1;
    }

    // Loads into a document that already has content, so anything cleared before the file proved
    // readable would show up in the records or the page count.
    void failedLoadLeavesTheDocument()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, detail);
        fwtest::FrameworkFixture fixture;
        vmctest::TempFolder folder;
        IDocument *doc = makeDocument(GetFramework());
        const QList<QList<QByteArray>> before = objectRecords(doc);
        const QString path = bytes.isEmpty() ? folder.file(QStringLiteral("none.qwd"))
                                             : folder.write(QStringLiteral("bad.qwd"), bytes);
        fixture.sink.log.clear();
        int answer = -1;
        QImageEx picture;
        QVERIFY(!doc->load(path, true, false, answer, false, picture));
        QCOMPARE(answer, detail);
        const QList<int> progress = progressNotices(fixture.sink);
        QCOMPARE(progress.first(), int(PROGRESS_OPEN));
        QCOMPARE(progress.last(), int(PROGRESS_CLOSE));
        // Exactly one closing notice is allowed. As the last one is PROGRESS_CLOSE, PROGRESS_DONE
        // cannot have been sent at all.
        QCOMPARE(progress.count(int(PROGRESS_CLOSE)) + progress.count(int(PROGRESS_DONE)), 1);
        QCOMPARE(objectRecords(doc), before);
        QCOMPARE(doc->getPageCount(), 2);
    }

    // Asked in turn for two documents, each answers with its own image store,
    // the same each time; a document made after the last asked closed gets a
    // store of its own.
    void eachDocumentKeepsItsOwnStore()
    {
        fwtest::FrameworkFixture fixture;
        auto *first = dynamic_cast<CDocument *>(GetFramework()->newDocument(0, QString()));
        auto *second = dynamic_cast<CDocument *>(GetFramework()->newDocument(0, QString()));
        QVERIFY(first && second);
        CArchiveResourceStore *ofFirst = &CDocumentArchive::resources(first);
        CArchiveResourceStore *ofSecond = &CDocumentArchive::resources(second);
        QVERIFY(ofFirst != ofSecond);
        QImage image(4, 4, QImage::Format_ARGB32);
        image.fill(qRgba(10, 20, 30, 255));
        const QString key = CDocumentArchive::resources(first).addImage(image);
        // The order first, second, second, run twice, covers a change of document in both
        // directions as well as the same document asked twice in a row.
        for (int round = 0; round < 2; ++round) {
            QCOMPARE(&CDocumentArchive::resources(first), ofFirst);
            QCOMPARE(&CDocumentArchive::resources(second), ofSecond);
            QCOMPARE(&CDocumentArchive::resources(second), ofSecond);
        }
        QVERIFY(CDocumentArchive::resources(first).contains(key));
        QVERIFY(!CDocumentArchive::resources(second).contains(key));
        // Taken as a string before the document closes, because the store may be gone afterwards.
        // Ids are compared below and not addresses, since a new store may be placed where the old
        // one was.
        const QString secondId = CDocumentArchive::resources(second).id();
        GetFramework()->closeDocument(second);
        // Carries out deletions left pending by deleteLater, so the closed document is not still
        // waiting for its own when the third is made.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        auto *third = dynamic_cast<CDocument *>(GetFramework()->newDocument(0, QString()));
        QVERIFY(third);
        QVERIFY(CDocumentArchive::resources(third).id() != secondId);
        QVERIFY(!CDocumentArchive::resources(third).contains(key));
        QCOMPARE(&CDocumentArchive::resources(first), ofFirst);
        GetFramework()->closeDocument(third);
        GetFramework()->closeDocument(first);
    }

    void interruptedSaveKeepsThePreviousFile()
    {
        fwtest::FrameworkFixture fixture;
        vmctest::TempFolder folder;
        IDocument *doc = makeDocument(GetFramework());
        const QString path = folder.file(QStringLiteral("lesson.qwt"));
        QCOMPARE(doc->save(path), 1);
        const QByteArray saved = readAll(path);
        // Makes the new content differ from the saved file, so a partly or fully replaced file
        // would not pass the comparison below.
        doc->setProperty(QStringLiteral("docName"), QStringLiteral("Changed"));
        CNativeArchiveWriter::setWriteFailureAfterBytes(500);
        QCOMPARE(doc->save(path), 0);
        QCOMPARE(readAll(path), saved);
        // The saved file must be the only one left, so the broken save may not leave a temporary
        // file beside it.
        QCOMPARE(filesBelow(folder.path()), QStringList{QStringLiteral("lesson.qwt")});

        // The parent of this path is a regular file, so nothing can be created below it. That
        // answers -1, while a save that breaks off during writing answers 0.
        const QString blocked = folder.write(QStringLiteral("file"), "x") + QStringLiteral("/doc.qwd");
        QCOMPARE(doc->save(blocked), -1);
    }
};

// The test class is declared in a source file, so the moc output has to be included below; without
// it the class's meta-object would have no definition.
VMC_TEST_CLASS(TestArchiveDocument)
#include "tst_archive_document.moc"

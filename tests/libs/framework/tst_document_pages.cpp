/*
 * Checks documents and their pages through one framework that lives for the whole test class.
 * initTestCase creates it and attaches a recording callback and sink, each test makes its own
 * documents, and cleanup closes them and empties the log. Tests act on a document or on the
 * framework, then read back the page list, the active undo stack and the notices recorded in the
 * sink. Most of the page tests start from currentDocumentWithPages, which clears the log last, so
 * the notice counts cover just the steps of the test itself.
 */
#include "FakeCallbacks.h"
#include "TestMain.h"

#include "framework/framework.h"

#include <QGraphicsView>
#include <QScrollBar>
#include <QSignalSpy>
#include <QUuid>
#include <QtTest>

// Documents: pages, the current page, properties and values, the notices of
// page switches and page-list changes, and the framework's page navigation.
class DocumentPagesTest : public QObject
{
    Q_OBJECT

private:
    // Set in initTestCase and released in cleanupTestCase; the tests in between share it, so none
    // may leave a document or view behind.
    IFramework *fw = nullptr;
    fwtest::RecordingCallback callback;
    fwtest::RecordingNotify sink;

    // A new document already has one page, so the loop adds count - 1 more; a count below 1 still
    // gives a document with one page.
    IDocument *currentDocumentWithPages(int count)
    {
        IDocument *doc = fw->newDocument(0, QString());
        while (doc->getPageCount() < count)
            doc->createPage(0);
        fw->setCurrentDocument(doc);
        // Creating pages and switching documents can report notices of their own, which would
        // spoil the counts in the tests.
        sink.log.clear();
        return doc;
    }

    // Returns the full argument lists of the notices with this code, oldest first. Argument 0 is
    // the code itself, so a payload starts at index 1.
    QList<QVariantList> notices(int code) const
    {
        QList<QVariantList> result;
        for (const fwtest::RecordedCall &call : sink.log.calls()) {
            if (call.name == QLatin1String("notify") && call.args.value(0).toInt() == code)
                result.append(call.args);
        }
        return result;
    }

private slots:
    void initTestCase()
    {
        fw = CreateFramework(0);
        callback.sink = &sink;
        fw->setObjectCallback(&callback);
        fw->setNotifySink(&sink);
    }

    void cleanup()
    {
        // Iterates over a copy of the list, because closeDocument takes documents out of the
        // framework's own list.
        const QList<IDocument *> docs = fw->documents();
        for (IDocument *doc : docs)
            fw->closeDocument(doc);
        // Cleared after the closing, so that notices caused by it do not reach the next test.
        sink.log.clear();
    }

    void cleanupTestCase()
    {
        // The sink and the callback are members of this test object; detaching them first means
        // the release cannot call into them.
        fw->setNotifySink(nullptr);
        fw->setObjectCallback(nullptr);
        ReleaseFramework();
    }

    void newDocumentDefaults()
    {
        IDocument *doc = fw->newDocument(1, QStringLiteral("d41d8cd98f00b204e9800998ecf8427e"));
        QVERIFY(doc);
        QCOMPARE(doc->getKey(), QStringLiteral("d41d8cd98f00b204e9800998ecf8427e"));
        // 32 hex digits and 4 hyphens make 36 characters, which means the guid is kept without
        // braces.
        QCOMPARE(doc->getGuid().size(), 36);
        QCOMPARE(doc->getGuid(), doc->getGuid().toLower());
        QVERIFY(!QUuid(doc->getGuid()).isNull());
        QCOMPARE(doc->getPageCount(), 1);
        QCOMPARE(doc->getCurrentPageIndex(), 0);
        QCOMPARE(doc->getSize(), QSizeF(1024, 768));
        QCOMPARE(doc->getDpi(), 72);
        QCOMPARE(doc->getColorMode(), int(COLOR_MODE_RGB));
        QVERIFY(!doc->isModified());
        QCOMPARE(doc->getPath(), QString());
        // Made, but current only when asked.
        QVERIFY(fw->getCurrentDocument() == nullptr);
        QCOMPARE(fw->documents(), QList<IDocument *>{doc});

        IKvPage *page = doc->getCurrentPage();
        QVERIFY(page);
        QCOMPARE(page->getDocument(), doc);
        QCOMPARE(page->getRect(), QRectF(0, 0, 1024, 768));
        // The scene leaves a margin of one page size on every side: x starts at -1024 and spans 3
        // * 1024 = 3072, y starts at -768 and spans 3 * 768 = 2304.
        QCOMPARE(page->getScene()->sceneRect(), QRectF(-1024, -768, 3072, 2304));
        auto *scene = qobject_cast<CKVPageScene *>(page->getScene());
        QVERIFY(scene);
        QCOMPARE(scene->page(), page);
        QVERIFY(page->undoStack());
        QVERIFY(page->getGuid() != doc->getGuid());
        QVERIFY(doc->getGuideManager());
        // Nothing is reported for a document that is not current.
        QVERIFY(sink.log.calls().isEmpty());
    }

    void documentsInCreationOrderAndClosing()
    {
        IDocument *first = fw->newDocument(0, QString());
        IDocument *second = fw->newDocument(0, QString());
        QCOMPARE(fw->documents(), (QList<IDocument *>{first, second}));
        fw->setCurrentDocument(second);
        QCOMPARE(fw->getCurrentDocument(), second);
        QCOMPARE(CUndoRedo::GetInstance()->stack(), second->getCurrentPage()->undoStack());

        // Closing the current document does not promote the remaining one. Nothing is current
        // afterwards, and undo falls back to the scratch stack instead of the closed page's stack.
        QVERIFY(fw->closeDocument(second));
        QVERIFY(fw->getCurrentDocument() == nullptr);
        QCOMPARE(CUndoRedo::GetInstance()->stack(), CUndoRedo::GetInstance()->scratchStack());
        QCOMPARE(fw->documents(), QList<IDocument *>{first});
        QVERIFY(!fw->closeDocument(second)); // gone already
        QVERIFY(!fw->closeDocument(nullptr));
    }

    void switchingDocumentsReports22()
    {
        IDocument *first = fw->newDocument(0, QString());
        IDocument *second = fw->newDocument(0, QString());
        fw->setCurrentDocument(first);
        fw->setCurrentDocument(second);
        fw->setCurrentDocument(second); // unchanged: no notice
        // Three calls but two real changes. A switch of documents has a notice code of its own and
        // does not also send NC_PAGE_SWITCHED.
        QCOMPARE(notices(NC_PAGE_SWITCHED_BY_DOCUMENT).size(), 2);
        QVERIFY(notices(NC_PAGE_SWITCHED).isEmpty());
        // Null is a valid argument and leaves no document current.
        fw->setCurrentDocument(nullptr);
        QVERIFY(fw->getCurrentDocument() == nullptr);
    }

    void namedPropertiesAndRunTimeValues()
    {
        IDocument *doc = fw->newDocument(0, QString());
        QVERIFY(!doc->getProperty(QLatin1String(DocumentKey::DocName)).isValid());
        doc->setProperty(QLatin1String(DocumentKey::DocName), QStringLiteral("Lesson 1"));
        doc->SetNamedProperty(QLatin1String(DocumentKey::DocDpi), 300);
        // Keys are not limited to the DocumentKey names, and a string list comes back as a list.
        doc->setNamedParam(QStringLiteral("anyOtherKey"), QStringList{QStringLiteral("kept")});
        QCOMPARE(doc->getProperty(QLatin1String(DocumentKey::DocName)).toString(),
                 QStringLiteral("Lesson 1"));
        QCOMPARE(doc->GetNamedProperty(QLatin1String(DocumentKey::DocDpi)).toInt(), 300);
        QCOMPARE(doc->getNamedParam(QStringLiteral("anyOtherKey")).toStringList(),
                 QStringList{QStringLiteral("kept")});

        // Run-time values are a separate store, even under the same key.
        QVERIFY(!doc->getNamedValue(QLatin1String(DocumentKey::DocName)).isValid());
        doc->setNamedValue(QLatin1String(DocumentKey::ExifObject), QByteArray("Exif"));
        doc->setProperty2(QLatin1String(DocumentKey::TextResponseFinish), true);
        QCOMPARE(doc->getNamedValue(QLatin1String(DocumentKey::ExifObject)).toByteArray(),
                 QByteArray("Exif"));
        QVERIFY(doc->getProperty2(QLatin1String(DocumentKey::TextResponseFinish)).toBool());
        // The reverse check: a key written only as a run-time value must not show up among the
        // properties.
        QVERIFY(!doc->getProperty(QLatin1String(DocumentKey::ExifObject)).isValid());

        // An invalid value removes the key.
        doc->setProperty(QLatin1String(DocumentKey::DocName), QVariant());
        doc->setNamedValue(QLatin1String(DocumentKey::ExifObject), QVariant());
        QVERIFY(!doc->getProperty(QLatin1String(DocumentKey::DocName)).isValid());
        QVERIFY(!doc->getNamedValue(QLatin1String(DocumentKey::ExifObject)).isValid());
        // Neither store marks the document modified.
        QVERIFY(!doc->isModified());

        IKvPage *page = doc->getCurrentPage();
        page->setNamedProperty(QLatin1String(PageKey::PageDpi), 150);
        QCOMPARE(page->getNamedProperty(QLatin1String(PageKey::PageDpi)).toInt(), 150);
        // A new page starts without the properties of its neighbours.
        QVERIFY(!doc->createPage()->getNamedProperty(QLatin1String(PageKey::PageDpi)).isValid());
    }

    void identityIsTheGuid()
    {
        IDocument *doc = fw->newDocument(0, QString());
        // The identity is the guid in binary form, the 16 bytes of RFC 4122.
        QCOMPARE(doc->getIdentity(), QUuid(doc->getGuid()).toRfc4122());
        const QUuid other = QUuid::createUuid();
        doc->setIdentity(other.toRfc4122());
        QCOMPARE(doc->getGuid(), other.toString(QUuid::WithoutBraces).toLower());
        // Five bytes are not a UUID. QUuid would turn them into a null id, so the document has to
        // ignore them and keep its guid.
        doc->setIdentity(QByteArray("short"));
        QCOMPARE(doc->getGuid(), other.toString(QUuid::WithoutBraces).toLower());
    }

    void profileColorMode_data()
    {
        QTest::addColumn<QByteArray>("profile");
        QTest::addColumn<int>("mode");
        // An ICC header is 128 bytes long and holds the colour space signature at offset 16: 16
        // bytes before it, 4 for the signature and 108 behind it add up to 128.
        const QByteArray head(16, '\0');
        QTest::newRow("none") << QByteArray() << -1;
        QTest::newRow("cmyk") << head + QByteArray("CMYK") + QByteArray(108, '\0') << 1;
        QTest::newRow("rgb") << head + QByteArray("RGB ") + QByteArray(108, '\0') << 0;
        // Grey is a valid ICC colour space but has no mode here, so it gives -1 just like a
        // missing profile.
        QTest::newRow("grey") << head + QByteArray("GRAY") + QByteArray(108, '\0') << -1;
        // These 19 bytes end inside the signature, so reading four bytes at offset 16 would run
        // past the end.
        QTest::newRow("cut short") << head + QByteArray("CMY") << -1;
    }

    void profileColorMode()
    {
        QFETCH(QByteArray, profile);
        QFETCH(int, mode);
        IDocument *doc = fw->newDocument(0, QString());
        doc->setIccProfile(profile);
        // The profile is stored unchanged even when no colour mode can be read from it.
        QCOMPARE(doc->getIccProfile(), profile);
        QCOMPARE(doc->getProfileColorMode(), mode);
    }

    void sizeResizesEveryPage()
    {
        IDocument *doc = fw->newDocument(0, QString());
        doc->createPage();
        doc->setSize(QSizeF(800, 600));
        for (IKvPage *page : doc->pages()) {
            QCOMPARE(page->getRect(), QRectF(0, 0, 800, 600));
            // The margins follow the new size: 3 * 800 = 2400 and 3 * 600 = 1800, starting one
            // page size to the left and above.
            QCOMPARE(page->getScene()->sceneRect(), QRectF(-800, -600, 2400, 1800));
        }
        // A zero or infinite side refuses the whole size; the valid height of 600 is not taken on
        // its own.
        doc->setSize(QSizeF(0, 600));
        doc->setSize(QSizeF(qInf(), 600));
        QCOMPARE(doc->getSize(), QSizeF(800, 600));
        // Pages made later take the document's present size, not the default one.
        QCOMPARE(doc->createPage()->getRect(), QRectF(0, 0, 800, 600));
    }

    void currentPageSwitchesStackAndReports()
    {
        IDocument *doc = currentDocumentWithPages(3);
        QSignalSpy changed(doc->getNotifier(), SIGNAL(currentPageChanged(int)));
        doc->setCurrentPageIndex(2);
        QCOMPARE(doc->getCurrentPageIndex(), 2);
        QCOMPARE(doc->getCurrentPage(), doc->getPage(2));
        QCOMPARE(CUndoRedo::GetInstance()->stack(), doc->getPage(2)->undoStack());
        QCOMPARE(changed.size(), 1);
        // takeFirst also empties the spy, so the next count starts from zero.
        QCOMPARE(changed.takeFirst().value(0).toInt(), 2);
        QCOMPARE(notices(NC_PAGE_SWITCHED).size(), 1);

        doc->setCurrentPageIndex(2); // unchanged
        doc->setCurrentPageIndex(7); // out of range
        doc->setCurrentPageIndex(0, false); // silent
        QCOMPARE(doc->getCurrentPageIndex(), 0);
        // The spy was emptied above, so this one signal comes from the silent switch to page 0.
        // Silent holds back the NC_PAGE_SWITCHED notice, while the notifier still emits
        // currentPageChanged.
        QCOMPARE(changed.size(), 1);
        QCOMPARE(notices(NC_PAGE_SWITCHED).size(), 1);
        // 3 and -1 lie just past either end of the three pages; both lookups give null.
        QVERIFY(doc->getPage(3) == nullptr);
        QVERIFY(doc->pageAt(-1) == nullptr);
    }

    void attachedViewShowsTheCurrentPage()
    {
        IDocument *doc = currentDocumentWithPages(3);
        QGraphicsView view;
        doc->attachView(&view);
        // Attaching shows the current page at once, without waiting for the next switch.
        QCOMPARE(view.scene(), doc->getPage(0)->getScene());
        doc->setCurrentPageIndex(2);
        QCOMPARE(view.scene(), doc->getPage(2)->getScene());
        // The removed page is the one on show, so the view has to move to the scene of the new
        // current page, here the one before it.
        doc->removePage(2);
        QCOMPARE(view.scene(), doc->getPage(1)->getScene());
    }

    void pagesOfOtherDocumentsLeaveTheActiveStack()
    {
        IDocument *current = currentDocumentWithPages(1);
        IDocument *other = fw->newDocument(0, QString());
        other->createPage();
        // The other document changes its own current page, but the active undo stack and the
        // notices belong to the current document alone.
        other->setCurrentPageIndex(1);
        QCOMPARE(other->getCurrentPageIndex(), 1);
        QCOMPARE(CUndoRedo::GetInstance()->stack(), current->getCurrentPage()->undoStack());
        QVERIFY(notices(NC_PAGE_SWITCHED).isEmpty());
        QVERIFY(notices(NC_PAGE_LIST_CHANGED).isEmpty());
    }

    void pageListEditing()
    {
        IDocument *doc = currentDocumentWithPages(1);
        IKvPage *first = doc->getPage(0);
        IKvPage *second = doc->createPage();
        IKvPage *third = doc->createPage();
        // createPage without an argument appends.
        QCOMPARE(doc->pages(), (QList<IKvPage *>{first, second, third}));
        QCOMPARE(notices(NC_PAGE_LIST_CHANGED).size(), 2);

        doc->setCurrentPageIndex(1);
        QVERIFY(doc->movePage(1, 0));
        QCOMPARE(doc->pages(), (QList<IKvPage *>{second, first, third}));
        QCOMPARE(doc->getCurrentPage(), second); // the current page moves with its index
        // Valid targets for three pages are 0 to 2, and a refused move leaves the list as it is.
        QVERIFY(!doc->movePage(0, 3));
        // Inserting a page the document already holds moves it. The index counts after the page is
        // taken out: without second the list is first, third, and position 2 is its end.
        QVERIFY(doc->insertPage(2, second));
        QCOMPARE(doc->pages(), (QList<IKvPage *>{first, third, second}));
        QVERIFY(!doc->insertPage(0, nullptr));

        // Removing the current page makes its neighbour current.
        sink.log.clear();
        QVERIFY(doc->removePage(2));
        QCOMPARE(doc->pages(), (QList<IKvPage *>{first, third}));
        QCOMPARE(doc->getCurrentPage(), third);
        QCOMPARE(CUndoRedo::GetInstance()->stack(), third->undoStack());
        QCOMPARE(notices(NC_PAGE_LIST_CHANGED).size(), 1);
        QCOMPARE(notices(NC_PAGE_SWITCHED).size(), 1);
        // Removing a page in front of the current one shifts its index from 1 to 0, but the page
        // itself stays current.
        QVERIFY(doc->removePage(0));
        QCOMPARE(doc->getCurrentPage(), third);
        // Never without a page.
        QVERIFY(!doc->removePage(0));
        QVERIFY(!doc->removePage(5));
        QCOMPARE(doc->getPageCount(), 1);
    }

    void movePages_data()
    {
        QTest::addColumn<QList<int>>("from");
        // The target is a gap in the list as it stands before the move: 0 is in front of the first
        // page and 5 behind the last of five.
        QTest::addColumn<int>("target");
        QTest::addColumn<QString>("order");
        QTest::newRow("two to the front") << QList<int>{1, 3} << 0 << "BDACE";
        QTest::newRow("two to the end") << QList<int>{0, 2} << 5 << "BDEAC";
        // Gap 3 lies between C and D. B and C stay in front of it, then come the moved pages in
        // page order, A before E although E was named first, then D: BCAED.
        QTest::newRow("into the middle") << QList<int>{4, 0} << 3 << "BCAED";
        QTest::newRow("in place") << QList<int>{1, 2} << 1 << "ABCDE";
        // Only index 4 exists among five pages, so E alone moves to the front.
        QTest::newRow("bad indexes dropped") << QList<int>{9, -1, 4} << 0 << "EABCD";
    }

    void movePages()
    {
        QFETCH(QList<int>, from);
        QFETCH(int, target);
        QFETCH(QString, order);
        IDocument *doc = currentDocumentWithPages(5);
        // Letters are tied to the page pointers before the move, so the new order can be read back
        // as a string.
        QHash<IKvPage *, QChar> names;
        for (int i = 0; i < 5; ++i)
            names.insert(doc->getPage(i), QChar('A' + i));
        // Page C is current. In the row that moves it to the end its index goes from 2 to 4, and
        // it still has to be the current page.
        IKvPage *current = doc->getPage(2);
        doc->setCurrentPageIndex(2);
        fw->movePages(from, target);
        QString result;
        for (IKvPage *page : doc->pages())
            result.append(names.value(page));
        QCOMPARE(result, order);
        QCOMPARE(doc->getCurrentPage(), current);
    }

    void frameworkNavigation()
    {
        IDocument *doc = currentDocumentWithPages(3);
        QVERIFY(fw->hasNextPage());
        QVERIFY(!fw->hasPrevPage());
        fw->nextPage();
        fw->nextPage();
        QCOMPARE(doc->getCurrentPageIndex(), 2);
        QVERIFY(!fw->hasNextPage());
        // On the last page this does nothing: no wrap to the front and no notice.
        fw->nextPage();
        QCOMPARE(doc->getCurrentPageIndex(), 2);
        fw->prevPage();
        QCOMPARE(doc->getCurrentPageIndex(), 1);
        fw->gotoPage(0);
        fw->gotoPage(9);
        QCOMPARE(doc->getCurrentPageIndex(), 0);
        // Four real switches: 0 to 1, 1 to 2, 2 to 1 and 1 to 0. The step past the end and the
        // jump to page 9 add none.
        QCOMPARE(notices(NC_PAGE_SWITCHED).size(), 4);

        IKvPage *last = doc->getPage(2);
        fw->movePage(2, 0);
        QCOMPARE(doc->getPage(0), last);
        fw->deletePage(0);
        QCOMPARE(doc->getPageCount(), 2);
        // last is only compared as an address here; after the deletion it must not be
        // dereferenced.
        QVERIFY(!doc->pages().contains(last));
    }

    void modifiedIsReportedOncePerChange()
    {
        IDocument *doc = currentDocumentWithPages(1);
        doc->setModified(true);
        doc->setModified(true);
        doc->setModified(false);
        const QList<QVariantList> reports = notices(NC_MODIFIED);
        // The second setModified(true) changes nothing and stays silent, which leaves one report
        // for setting and one for clearing. Argument 1 carries the new state.
        QCOMPARE(reports.size(), 2);
        QCOMPARE(reports.at(0).value(1).toInt(), 1);
        QCOMPARE(reports.at(1).value(1).toInt(), 0);
    }

    void duplicatePageCopiesWithNewIdentities()
    {
        // The hook hands out a FakeObject of the requested type and kind, so that the copied page
        // can hold an OT_LINE object of its own.
        callback.streamCreator = [](int type, unsigned kind, IKvPage *) -> CKVRootObject * {
            return new fwtest::FakeObject(type, int(kind));
        };
        IDocument *doc = currentDocumentWithPages(2);
        IKvPage *source = doc->getPage(0);
        source->setNamedProperty(QLatin1String(PageKey::SeedKey), 42);
        auto *obj = new fwtest::FakeObject(OT_LINE);
        QVERIFY(source->addObject(obj, QPointF(5, 6), false, false));
        // A clone a running program made is not copied.
        source->createClone(obj->getObjectGUID());
        // The original and its clone. The copy below has one object, which shows that the clone
        // was left behind.
        QCOMPARE(source->objects().size(), 2);

        IKvPage *copy = doc->duplicatePage(source);
        QVERIFY(copy);
        QCOMPARE(doc->getPage(1), copy);
        QCOMPARE(doc->getPageCount(), 3);
        QVERIFY(copy->getGuid() != source->getGuid());
        QCOMPARE(copy->getNamedProperty(QLatin1String(PageKey::SeedKey)).toInt(), 42);
        QCOMPARE(copy->objects().size(), 1);
        CKVRootObject *copied = copy->objects().constFirst();
        QVERIFY(copied->getObjectGUID() != obj->getObjectGUID());
        QCOMPARE(copy->objectByGUID(copied->getObjectGUID()), copied);
        QCOMPARE(copied->GetType(), int(OT_LINE));
        QCOMPARE(copied->getPos(), QPointF(5, 6));
        QCOMPARE(copied->getBelongPage(), copy);
        QVERIFY(doc->duplicatePage(nullptr) == nullptr);
        // The callback is shared by the whole class, so the hook must not stay set for later
        // tests.
        callback.streamCreator = nullptr;
    }

    void canvasZoomKeepsTheAnchorStill()
    {
        IDocument *doc = currentDocumentWithPages(1);
        QGraphicsView view;
        view.resize(400, 300);
        view.setScene(doc->getCurrentPage()->getScene());
        view.show();
        // Until the window is exposed the viewport may not have its final geometry, and the
        // mapping of the anchor would not be dependable.
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        fw->setView(&view);

        const QPoint anchor(120, 90);
        // The anchor is in viewport pixels; the scene point under it has to stay there while the
        // scale changes.
        const QPointF before = view.mapToScene(anchor);
        fw->setCanvasZoom(2.0f, anchor.x(), anchor.y());
        QCOMPARE(fw->getZoom(), 2.0f);
        QCOMPARE(view.transform().m11(), 2.0);
        const QPointF after = view.mapToScene(anchor);
        // Scroll bars move in whole pixels, so an exact match cannot be expected. At zoom 2 one
        // pixel is half a scene unit, which fits the tolerance of 1.
        QVERIFY2(qAbs(after.x() - before.x()) <= 1 && qAbs(after.y() - before.y()) <= 1,
                 qPrintable(QStringLiteral("moved from %1,%2 to %3,%4")
                                .arg(before.x()).arg(before.y()).arg(after.x()).arg(after.y())));
        // A negative zoom is ignored and the previous one stays.
        fw->setCanvasZoom(-1.0f, 0, 0);
        QCOMPARE(fw->getZoom(), 2.0f);
        // The view is local to this test, so the framework has to let go of it before it is
        // destroyed.
        fw->setView(nullptr);
    }
};

VMC_TEST_CLASS(DocumentPagesTest)
#include "tst_document_pages.moc"

/*
 * Drives documents through page duplication, removal, reordering and insertion, and checks that an
 * undo stack belongs to its page and not to the page's index. Each test builds a FrameworkFixture
 * before it asks for the framework and makes a document. Where the active history matters the
 * document is also made current, because CUndoRedo then points at the stack of its current page.
 * Shapes come from addShape, whose undo flag decides whether the page's stack grows, so the stack
 * counts tell the pages apart.
 */
#include "ObjectTestKind.h"
#include "TestMain.h"

#include "framework/framework.h"

#include <QUndoStack>
#include <QtTest>

using fwtest::TestShapeObject;

// Page editing with the pages' own histories: duplicates, deletes and moves
// keep every page's undo stack with its page; every edit marks the document.
class DocumentPageOpsTest : public QObject
{
    Q_OBJECT

    static TestShapeObject *addShape(IKvPage *page, const QPointF &pos, bool undo)
    {
        auto *shape = new TestShapeObject;
        shape->label = QStringLiteral("at %1").arg(pos.x());
        page->addObject(shape, pos, undo, false);
        return shape;
    }

private slots:
    void duplicateCopiesMembersWithIdentitiesOfTheirOwn()
    {
        fwtest::FrameworkFixture fixture;
        IFramework *fw = GetFramework();
        IDocument *doc = fw->newDocument(0, QString());
        fw->setCurrentDocument(doc);
        IKvPage *source = doc->getPage(0);
        source->setNamedProperty(QStringLiteral("customKey"), QStringLiteral("kept"));
        TestShapeObject *outer = addShape(source, QPointF(10, 10), false);
        TestShapeObject *member = addShape(source, QPointF(30, 20), false);
        // Nests member under outer without an undo step, so the third shape below is the only
        // command on the source's stack.
        QVERIFY(source->moveObjectsInStack(outer, nullptr, {member}, false, QString(), false));
        addShape(source, QPointF(50, 50), true);
        QCOMPARE(source->undoStack()->count(), 1);

        IKvPage *copy = doc->duplicatePage(source);
        QVERIFY(copy);
        QCOMPARE(doc->getPage(1), copy);
        QCOMPARE(copy->getNamedProperty(QStringLiteral("customKey")).toString(), QStringLiteral("kept"));
        // getAllObjects also lists nested objects, hence 3 entries here: outer, its member and the
        // loose shape, in that order.
        const QList<CKVRootObject *> all = copy->getAllObjects();
        QCOMPARE(all.size(), 3);
        QSet<QString> guids;
        for (CKVRootObject *obj : source->getAllObjects())
            guids.insert(obj->getObjectGUID());
        for (CKVRootObject *obj : all) {
            QVERIFY(!guids.contains(obj->getObjectGUID()));
            QCOMPARE(copy->objectByGUID(obj->getObjectGUID()), obj);
            QCOMPARE(obj->getBelongPage(), copy);
        }
        auto *copiedMember = dynamic_cast<TestShapeObject *>(all.at(1));
        QCOMPARE(copiedMember->label, member->label);
        QCOMPARE(copiedMember->parentObject(), all.at(0));
        // The scene position is absolute. If the copy applied the parent's (10, 10) a second time,
        // the member would land at (40, 30).
        QCOMPARE(copiedMember->GetGraphicsItemPtr()->scenePos(), QPointF(30, 20));
        // Same picture, its own history (empty), the source's history untouched.
        QCOMPARE(copy->renderImage(true, true), source->renderImage(true, true));
        QCOMPARE(copy->undoStack()->count(), 0);
        QCOMPARE(source->undoStack()->count(), 1);
        QVERIFY(doc->isModified());
    }

    void removingTheCurrentPageActivatesTheNextHistory()
    {
        fwtest::FrameworkFixture fixture;
        IFramework *fw = GetFramework();
        IDocument *doc = fw->newDocument(0, QString());
        doc->createPage(0);
        fw->setCurrentDocument(doc);
        IKvPage *first = doc->getPage(0);
        IKvPage *second = doc->getPage(1);
        // One command on the first page and two on the second, so a count of 2 can only come from
        // the second page's stack.
        addShape(first, QPointF(1, 1), true);
        addShape(second, QPointF(2, 2), true);
        addShape(second, QPointF(3, 3), true);
        QCOMPARE(CUndoRedo::GetInstance()->stack(), first->undoStack());

        QVERIFY(doc->removePage(0));
        QCOMPARE(doc->getCurrentPage(), second);
        QCOMPARE(CUndoRedo::GetInstance()->stack(), second->undoStack());
        QCOMPARE(CUndoRedo::GetInstance()->count(), 2);
        // Framework undo works on the active stack, so one of the second page's two shapes goes.
        fw->undo();
        QCOMPARE(second->objects().size(), 1);
        // A document always keeps a page.
        QVERIFY(!doc->removePage(0));
        QCOMPARE(doc->getPageCount(), 1);
    }

    void movedPagesKeepTheirHistories()
    {
        fwtest::FrameworkFixture fixture;
        IFramework *fw = GetFramework();
        IDocument *doc = fw->newDocument(0, QString());
        doc->createPage(0);
        doc->createPage(0);
        fw->setCurrentDocument(doc);
        // This copy of the list keeps the old order, so pages.at(i) still means the same page
        // after the move.
        QList<IKvPage *> pages = doc->pages();
        // Page i receives i + 1 undo steps: 1, 2 and 3.
        for (int i = 0; i < pages.size(); ++i) {
            for (int step = 0; step <= i; ++step)
                addShape(pages.at(i), QPointF(step, i), true);
        }
        // The second argument is the page's final index: A B C becomes B C A.
        QVERIFY(doc->movePage(0, 2));
        QCOMPARE(doc->pages(), (QList<IKvPage *>{pages.at(1), pages.at(2), pages.at(0)}));
        // The current page moved with its history.
        QCOMPARE(doc->getCurrentPage(), pages.at(0));
        QCOMPARE(CUndoRedo::GetInstance()->stack(), pages.at(0)->undoStack());
        for (int i = 0; i < pages.size(); ++i) {
            doc->setCurrentPageIndex(doc->pages().indexOf(pages.at(i)));
            QCOMPARE(CUndoRedo::GetInstance()->count(), i + 1);
        }
        // The loop ended on pages.at(2), so its three shapes drop to two while pages.at(0) keeps
        // its single one.
        fw->undo();
        QCOMPARE(pages.at(2)->objects().size(), 2);
        QCOMPARE(pages.at(0)->objects().size(), 1);
    }

    void pageEditsMarkTheDocument_data()
    {
        QTest::addColumn<QString>("edit");
        QTest::newRow("create") << QStringLiteral("create");
        QTest::newRow("duplicate") << QStringLiteral("duplicate");
        QTest::newRow("remove") << QStringLiteral("remove");
        QTest::newRow("move") << QStringLiteral("move");
        QTest::newRow("move several") << QStringLiteral("moves");
        QTest::newRow("insert") << QStringLiteral("insert");
    }

    void pageEditsMarkTheDocument()
    {
        QFETCH(QString, edit);
        fwtest::FrameworkFixture fixture;
        IFramework *fw = GetFramework();
        IDocument *doc = fw->newDocument(0, QString());
        QVERIFY(!doc->isModified());
        // Remove, move and insert need a second page. The flag is cleared afterwards so that only
        // the edit under test can set it.
        doc->createPage(0);
        doc->setModified(false);
        if (edit == QLatin1String("create"))
            QVERIFY(doc->createPage(0));
        else if (edit == QLatin1String("duplicate"))
            QVERIFY(doc->duplicatePage(doc->getPage(0)));
        else if (edit == QLatin1String("remove"))
            QVERIFY(doc->removePage(1));
        else if (edit == QLatin1String("move"))
            QVERIFY(doc->movePage(0, 1));
        else if (edit == QLatin1String("moves")) {
            // fw->movePages takes no document and works on the current one, so this has to come
            // first. Its target is a gap between pages, and 2 is the gap behind the last of two
            // pages.
            fw->setCurrentDocument(doc);
            fw->movePages({0}, 2);
        } else if (edit == QLatin1String("insert"))
            QVERIFY(doc->insertPage(0, doc->getPage(1)));
        QVERIFY(doc->isModified());
    }
};

VMC_TEST_CLASS(DocumentPageOpsTest)
#include "tst_document_pageops.moc"

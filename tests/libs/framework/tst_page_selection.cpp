/*
 * Checks which objects a page holds as selected, in what order, and which notices each change
 * sends. One framework serves the whole class, with a recording sink attached; init gives each
 * test a new document with three line objects and cleanup closes it. Tests act through the page,
 * the scene items or the undo history, then compare the selection and the recorded log. Because
 * the log is emptied at the end of init, it holds only what the test itself caused.
 */
#include "FakeCallbacks.h"
#include "TestMain.h"

#include "framework/framework.h"

#include <QGraphicsItem>
#include <QtTest>

// The page's selection: selection order, one notice per change, the objects it
// may hold, and how removal and closing affect it.
class PageSelectionTest : public QObject
{
    Q_OBJECT

private:
    IFramework *fw = nullptr;
    fwtest::RecordingNotify sink;
    IDocument *doc = nullptr;
    IKvPage *page = nullptr;
    // The three objects in the order they were added, at x 0, 20 and 40; refilled for each test,
    // since the old ones belong to a closed document.
    QList<CKVRootObject *> objs;

    int selectionNotices() const { return sink.log.count(QStringLiteral("selectionChanged")); }

private slots:
    void initTestCase()
    {
        fw = CreateFramework(0);
        fw->setNotifySink(&sink);
    }

    void init()
    {
        doc = fw->newDocument(0, QString());
        fw->setCurrentDocument(doc);
        page = doc->getCurrentPage();
        objs.clear();
        for (int i = 0; i < 3; ++i) {
            auto *obj = new fwtest::FakeObject(OT_LINE);
            page->addObject(obj, QPointF(20 * i, 0), false, false);
            objs.append(obj);
        }
        // Building the document sends notices too; they must be dropped or the exact counts in the
        // tests would be off.
        sink.log.clear();
    }

    void cleanup()
    {
        fw->closeDocument(doc);
    }

    void cleanupTestCase()
    {
        // The sink is a member of this class, so it is detached first and the framework cannot
        // report into it while being released.
        fw->setNotifySink(nullptr);
        ReleaseFramework();
    }

    void keepsSelectionOrder()
    {
        page->selectObject(objs.at(2));
        page->selectObject(objs.at(0), true);
        page->selectObject(objs.at(1), true);
        // The order is that of selecting, 2, 0, 1, not that of the page. Each step sent one
        // notice, and the last one carries the number of selected objects.
        QCOMPARE(page->getSelectedObjects(), (QList<CKVRootObject *>{objs.at(2), objs.at(0), objs.at(1)}));
        QCOMPARE(selectionNotices(), 3);
        QCOMPARE(sink.log.last(QStringLiteral("selectionChanged")), QVariantList{3});

        QList<CKVRootObject *> selected;
        QList<QGraphicsItem *> items;
        page->getSelection(selected, items);
        QCOMPARE(selected, page->selectedObjects());
        QCOMPARE(items.size(), 3);
        // The graphics items come in the same order as the objects, so the two lists can be walked
        // side by side.
        QCOMPARE(items.at(0), objs.at(2)->GetGraphicsItemPtr());

        // Without add the object becomes the only one: one notice.
        sink.log.clear();
        page->selectObject(objs.at(0));
        QCOMPARE(page->getSelectedObjects(), QList<CKVRootObject *>{objs.at(0)});
        QCOMPARE(selectionNotices(), 1);
    }

    void selectAllAndClear()
    {
        // An invisible object is passed over by selectAll, and the two that remain are reported in
        // one notice, not one each.
        objs.at(1)->GetGraphicsItemPtr()->setVisible(false);
        page->selectAll();
        QCOMPARE(page->getSelectedObjects(), (QList<CKVRootObject *>{objs.at(0), objs.at(2)}));
        QCOMPARE(selectionNotices(), 1);
        page->clearSelection();
        QVERIFY(page->getSelectedObjects().isEmpty());
        QCOMPARE(selectionNotices(), 2);
    }

    void sceneSelectionIsFollowed()
    {
        // A click in the view selects through the scene; the page keeps up.
        objs.at(1)->GetGraphicsItemPtr()->setSelected(true);
        QCOMPARE(page->getSelectedObjects(), QList<CKVRootObject *>{objs.at(1)});
        QCOMPARE(selectionNotices(), 1);
        objs.at(1)->GetGraphicsItemPtr()->setSelected(false);
        QVERIFY(page->getSelectedObjects().isEmpty());
        QCOMPARE(selectionNotices(), 2);
    }

    void objectsThatCannotBeSelected()
    {
        // A kind still being drawn by its creation drag.
        auto *drawing = new fwtest::FakeObject(OT_SCRIBBLE, -1, true);
        // Marks the creation drag as unfinished. As long as it is, selectObject leaves the object
        // out; onCreateFinished below lifts that.
        drawing->GetGraphicsItemPtr()->setData(kItemDataCreationDrag, false);
        page->addObject(drawing, QPointF(), false, false);
        page->selectObject(drawing);
        QVERIFY(page->getSelectedObjects().isEmpty());
        drawing->onCreateFinished(true);
        page->selectObject(drawing);
        QCOMPARE(page->getSelectedObjects(), QList<CKVRootObject *>{drawing});

        // Objects of other pages and no object at all.
        IKvPage *other = doc->createPage();
        auto *foreign = new fwtest::FakeObject(OT_LINE);
        other->addObject(foreign, QPointF(), false, false);
        // Both calls ask to add, so a refusal has to leave the present selection as it is, not
        // just avoid adding to it.
        page->selectObject(foreign, true);
        page->selectObject(nullptr, true);
        QCOMPARE(page->getSelectedObjects(), QList<CKVRootObject *>{drawing});
        QVERIFY(other->getSelectedObjects().isEmpty());
    }

    void removalLeavesTheSelection()
    {
        page->selectObject(objs.at(0));
        page->selectObject(objs.at(1), true);
        sink.log.clear();
        page->removeObject(objs.at(0), true);
        QCOMPARE(page->getSelectedObjects(), QList<CKVRootObject *>{objs.at(1)});
        QCOMPARE(selectionNotices(), 1);
        // The selection notice follows the removal notices.
        const QStringList names = sink.log.names();
        QVERIFY(names.indexOf(QStringLiteral("objectListChanged"))
                < names.indexOf(QStringLiteral("selectionChanged")));
        // Undo brings the object back to its first place on the page but does not select it again.
        CUndoRedo::GetInstance()->undo();
        QCOMPARE(page->objects().first(), objs.at(0));
        QCOMPARE(page->getSelectedObjects(), QList<CKVRootObject *>{objs.at(1)});
    }

    void addWithSelectReportsInOrder()
    {
        auto *obj = new fwtest::FakeObject(OT_LINE);
        // With both flags true the object is added as an undo step and selected, which is why
        // history and selection notices appear in the list below.
        QVERIFY(page->addObject(obj, QPointF(5, 5), true, true));
        QCOMPARE(page->getSelectedObjects(), QList<CKVRootObject *>{obj});
        // The page's change first, then the document's, the history, the selection.
        QCOMPARE(sink.log.names(),
                 (QStringList{QStringLiteral("objectAdded"), QStringLiteral("notify"),
                              QStringLiteral("notify"), QStringLiteral("notify"),
                              QStringLiteral("undoStackChanged"), QStringLiteral("selectionChanged")}));
        // Call 0 is objectAdded, so the three notify calls sit at 1 to 3: object added, row
        // refresh, then document modified.
        QCOMPARE(sink.log.calls().at(1).args, (QVariantList{NC_OBJECT_PROPERTY, OPC_ADDED, 0}));
        QCOMPARE(sink.log.calls().at(2).args, (QVariantList{NC_OBJECT_PROPERTY, OPC_ROW_REFRESH, 0}));
        QCOMPARE(sink.log.calls().at(3).args, (QVariantList{NC_MODIFIED, 1, 0}));
        QCOMPARE(sink.log.calls().at(4).args, (QVariantList{0, 1, 1}));
    }

    void panelGeometryIsOneStep()
    {
        page->selectObject(objs.at(0));
        objs.at(0)->setSize(QSizeF(10, 10), false, false);
        // The false calls act like a live preview: they move and size the object but leave the
        // history empty.
        page->setSelectedRect(3, 4, 30, 40, false);
        page->setSelectedRect(5, 6, 50, 60, false);
        QCOMPARE(objs.at(0)->getPos(), QPointF(5, 6));
        QCOMPARE(CUndoRedo::GetInstance()->count(), 0);
        page->setSelectedRect(7, 8, 70, 80, true);
        QCOMPARE(objs.at(0)->getPos(), QPointF(7, 8));
        QCOMPARE(objs.at(0)->getSize(), QSizeF(70, 80));
        QCOMPARE(CUndoRedo::GetInstance()->count(), 1);
        // One undo goes back to the state before the first preview, position (0, 0) and size 10 ×
        // 10, not to the last preview at (5, 6).
        CUndoRedo::GetInstance()->undo();
        QCOMPARE(objs.at(0)->getPos(), QPointF(0, 0));
        QCOMPARE(objs.at(0)->getSize(), QSizeF(10, 10));
        page->setSelectedRect(1, 1, 0, 10, true); // no size: ignored
        QCOMPARE(objs.at(0)->getSize(), QSizeF(10, 10));
    }
};

VMC_TEST_CLASS(PageSelectionTest)
#include "tst_page_selection.moc"

/*
 * Drives a page through the framework and checks that its object list, its lookups by key and
 * GUID, the scene's stacking, the undo steps and the notices stay in agreement. One framework
 * serves the whole run, while each test or data row gets a new document and works on its current
 * page. Objects come from the framework's factory, which asks the recording callback for them;
 * notices land in a recording sink, so a test clears that log before the step it wants to judge.
 * The clone tests also need a creator for recorded objects, set on the shared callback at their
 * start and taken off at their end.
 */
#include "FakeCallbacks.h"
#include "Page.h"
#include "TestMain.h"

#include "framework/framework.h"

#include <QPointer>
#include <QUndoStack>
#include <QtTest>

namespace {

// A kind number no library makes: the test's own page object.
constexpr int kTestType = 4242;

// Turns objects into their keys, so that a failed compare shows readable text. A null entry
// becomes the word null and is not dereferenced, which keeps the list's length and positions.
QStringList keysOf(const QList<CKVRootObject *> &objs)
{
    QStringList keys;
    for (CKVRootObject *obj : objs)
        keys.append(obj ? obj->getObjectKey() : QStringLiteral("null"));
    return keys;
}

} // namespace

// Page objects: the creation road through the program's factory, adding,
// inserting, removing and stacking, the tables by key and GUID, and the
// notices of each change in order.
class PageObjectsTest : public QObject
{
    Q_OBJECT

private:
    // Obtained from CreateFramework and given back through ReleaseFramework, so it is not deleted
    // here.
    IFramework *fw = nullptr;
    // Shared by all tests: init clears its log but not its streamCreator, so a test that sets the
    // creator resets it itself.
    fwtest::RecordingCallback callback;
    fwtest::RecordingNotify sink;
    // Valid from init to cleanup only, and the same goes for the page, which is taken from this
    // document.
    IDocument *doc = nullptr;
    IKvPage *page = nullptr;

    // The object is made for the page but is not on its list yet. A test therefore either adds it
    // or calls Release on it, as is done with the loose ones further down.
    CKVRootObject *make()
    {
        return fw->createObject(kTestType, -1, true, page);
    }

    // Clones of the test's objects are made from their records.
    void clonesFromRecords()
    {
        // Stands in for reading a saved record: the test's own type gives a new FakeObject, any
        // other type gives null. It captures nothing, so it does not depend on the test that
        // installed it.
        callback.streamCreator = [](int type, unsigned kind, IKvPage *) -> CKVRootObject * {
            return type == kTestType ? new fwtest::FakeObject(type, int(kind), false) : nullptr;
        };
    }

    // n objects added without undo, bottom to top.
    QList<CKVRootObject *> addSome(int n)
    {
        // Returned in the order added, so index 0 is the bottom object and the last one is the
        // top. Tests use these indexes as stack places.
        QList<CKVRootObject *> objs;
        for (int i = 0; i < n; ++i) {
            CKVRootObject *obj = make();
            // Ten units apart along x: three objects stand at 0, 10 and 20. The replacement test
            // counts on the second being at (10, 0), and the hit test on the first two overlapping
            // once enlarged.
            page->addObject(obj, QPointF(10 * i, 0), false, false);
            objs.append(obj);
        }
        // Drops the notices of creating and adding, so the caller's log begins with its own next
        // step. A later call within the same test clears the log as well.
        sink.log.clear();
        return objs;
    }

private slots:
    void initTestCase()
    {
        // The framework has to exist before the callback and the sink can be handed to it. Both
        // stay set for the whole run, apart from the one test that swaps the sink for a while.
        fw = CreateFramework(0);
        callback.sink = &sink;
        fw->setObjectCallback(&callback);
        fw->setNotifySink(&sink);
    }

    // Qt Test runs this before each test function and again before each data row, so rows do not
    // see one another's objects.
    void init()
    {
        doc = fw->newDocument(0, QString());
        fw->setCurrentDocument(doc);
        page = doc->getCurrentPage();
        // Cleared last, so that anything logged while the document was opened does not count as
        // the test's own.
        sink.log.clear();
        callback.log.clear();
    }

    void cleanup()
    {
        // The document is closed first and the pointers are dropped after it, since the page
        // belongs to the document and must not be used past this point.
        fw->closeDocument(doc);
        doc = nullptr;
        page = nullptr;
    }

    void cleanupTestCase()
    {
        // Both are members of this test object, so the framework is made to let go of them before
        // it is released and cannot call them while it shuts down.
        fw->setNotifySink(nullptr);
        fw->setObjectCallback(nullptr);
        ReleaseFramework();
    }

    // After an import: every layer row is told to draw its thumbnail again.
    void updateThumbnailsRedrawsEveryRow()
    {
        // A page without objects has no rows, so nothing may be told.
        page->updateThumbnails();
        QCOMPARE(sink.log.count(QStringLiteral("objectPropertyNotice")), 0);
        const QList<CKVRootObject *> objs = addSome(2);
        page->updateThumbnails();
        QStringList told;
        // The notice carries the object's key first and the property number second. Notices about
        // other properties are passed over, and value() gives an empty variant where an argument
        // is lacking.
        for (const fwtest::RecordedCall &call : sink.log.calls()) {
            if (call.name == QLatin1String("objectPropertyNotice") && call.args.value(1).toInt() == PN_ROW_THUMBNAIL)
                told.append(call.args.value(0).toString());
        }
        // Both sides are sorted because the order in which rows are told is left open. A row told
        // twice or left out still makes the lists differ.
        told.sort();
        QStringList keys = keysOf(objs);
        keys.sort();
        QCOMPARE(told, keys);
    }

    // Goes to the factory directly and not through make(), because it needs a sub type of its own,
    // 7, to see it carried through the callback to the finished object.
    void callbackRoadMakesTheObject()
    {
        CKVRootObject *obj = fw->createObject(kTestType, 7, true, page);
        QVERIFY(obj);
        QCOMPARE(obj->GetType(), kTestType);
        QCOMPARE(obj->GetSubType(), 7);
        QCOMPARE(callback.log.last(QStringLiteral("createObject")),
                 (QVariantList{kTestType, 7u, true, true}));
        // The factory reports what it made; the framework itself does not add it.
        QCOMPARE(sink.log.names(), QStringList{QStringLiteral("objectCreatedByCallback")});
        // Knowing its page and being on the page are two things: the object names the page
        // already, while the list and the key table do not have it until addObject.
        QCOMPARE(obj->getBelongPage(), page);
        QVERIFY(page->objects().isEmpty());
        QVERIFY(page->findObjectByKey(obj->getObjectKey()) == nullptr);

        QVERIFY(page->addObject(obj, QPointF(30, 40), false, false));
        QCOMPARE(page->objects(), QList<CKVRootObject *>{obj});
        QCOMPARE(obj->getPos(), QPointF(30, 40));
        // Adding also puts the graphics item into the page's scene, so the list and what is drawn
        // start out together.
        QCOMPARE(obj->GetGraphicsItemPtr()->scene(), page->getScene());
        QCOMPARE(page->findObjectByKey(obj->getObjectKey()), obj);
        QCOMPARE(page->findObjectById(obj->getObjectKey()), obj);
        QCOMPARE(page->objectByGUID(obj->getObjectGUID()), obj);
        // GUID lookups accept upper case and surrounding braces. Keys are stricter, as the key
        // spelling test at the end shows.
        QCOMPARE(page->findObjectByGuid(obj->getObjectGUID().toUpper()), obj);
        QCOMPARE(page->objectByGUID(QLatin1Char('{') + obj->getObjectGUID() + QLatin1Char('}')), obj);
        QCOMPARE(fw->pageOfObject(obj), page);
        // No object here has this key, and a miss answers null.
        QVERIFY(page->findObjectByKey(QStringLiteral("0")) == nullptr);
        QVERIFY(page->objectByGUID(QString()) == nullptr);
    }

    void addingReportsAndRefusesTwice()
    {
        CKVRootObject *obj = make();
        // make() has already logged the creation; without clearing, that name would head the list
        // compared below.
        sink.log.clear();
        QVERIFY(page->addObject(obj, QPointF(1, 2), false, false));
        // The object's own notice comes first and the general one after it. A sink that reacts to
        // the second has therefore already heard which object was added.
        QCOMPARE(sink.log.names(), (QStringList{QStringLiteral("objectAdded"), QStringLiteral("notify")}));
        QCOMPARE(sink.log.last(QStringLiteral("objectAdded")).value(0).toString(), obj->getObjectKey());
        QCOMPARE(sink.log.last(QStringLiteral("notify")), (QVariantList{NC_OBJECT_PROPERTY, OPC_ADDED, 0}));

        // Already on a page: left where it is.
        sink.log.clear();
        // The refusal comes before anything is changed: the object was offered (100, 100) but
        // keeps (1, 2). A second page refuses it too, so an object is on one page at most until it
        // is removed or detached.
        QVERIFY(!page->addObject(obj, QPointF(100, 100), false, false));
        IKvPage *other = doc->createPage();
        QVERIFY(!other->addObject(obj, QPointF(), false, false));
        QCOMPARE(obj->getPos(), QPointF(1, 2));
        QCOMPARE(page->objects().size(), 1);
        QVERIFY(other->objects().isEmpty());
        QVERIFY(!page->addObject(nullptr, QPointF()));
    }

    // Three objects are on the page beforehand, so index 3 is the new top. A target puts the
    // object at the target's index plus one: target 0 gives 1, target 2 gives 3. Without a target,
    // -1 and a number past the end both mean the top.
    void insertPlacesAboveTargetOrAtPosition_data()
    {
        QTest::addColumn<int>("position");
        QTest::addColumn<int>("targetIndex"); // -1 = no target
        QTest::addColumn<int>("expectedIndex");
        QTest::newRow("above the bottom target") << -1 << 0 << 1;
        QTest::newRow("above the top target") << -1 << 2 << 3;
        QTest::newRow("position 0") << 0 << -1 << 0;
        QTest::newRow("position 2") << 2 << -1 << 2;
        QTest::newRow("position -1 = top") << -1 << -1 << 3;
        QTest::newRow("out of range = top") << 99 << -1 << 3;
    }

    void insertPlacesAboveTargetOrAtPosition()
    {
        QFETCH(int, position);
        QFETCH(int, targetIndex);
        QFETCH(int, expectedIndex);
        const QList<CKVRootObject *> objs = addSome(3);
        CKVRootObject *obj = make();
        // The target column holds an index because the objects do not exist yet when the rows are
        // written down.
        CKVRootObject *target = targetIndex >= 0 ? objs.at(targetIndex) : nullptr;
        QVERIFY(page->insertObject(position, target, obj, false, false, true));
        QCOMPARE(page->objects().indexOf(obj), expectedIndex);
        // The scene stacks as the page lists.
        const QList<CKVRootObject *> order = page->objects();
        // Strictly less, not equal: graphics items with the same z value would be stacked by the
        // scene's own rule for ties and not by the page's list.
        for (int i = 1; i < order.size(); ++i) {
            QVERIFY(order.at(i - 1)->GetGraphicsItemPtr()->zValue()
                    < order.at(i)->GetGraphicsItemPtr()->zValue());
        }
    }

    void insertWithoutNoticeStaysQuiet()
    {
        CKVRootObject *obj = make();
        sink.log.clear();
        // The last argument turns the notices off altogether; neither objectAdded nor the general
        // notice may appear.
        QVERIFY(page->insertObject(-1, nullptr, obj, false, false, false));
        QVERIFY(sink.log.calls().isEmpty());
    }

    // The target is a lasting setting, unlike the place replaceObject reserves for a single
    // addition: both objects placed here go directly above the same target.
    void insertionTargetPlacesNewObjects()
    {
        const QList<CKVRootObject *> objs = addSome(3);
        page->setInsertTarget(nullptr, objs.at(0));
        QCOMPARE(page->getInsertTarget(), objs.at(0));
        // A value the call cannot leave standing unnoticed: it has to be overwritten, here with
        // the target's index 0.
        int position = -5;
        CKVRootObject *target = nullptr;
        page->getInsertTarget(position, target);
        QCOMPARE(position, 0);
        QCOMPARE(target, objs.at(0));

        CKVRootObject *added = make();
        QVERIFY(page->addObject(added, QPointF(), false, false));
        // Index 1 is directly above the target at 0, although a plain addition would have gone on
        // top at 3.
        QCOMPARE(page->objects().indexOf(added), 1);
        CKVRootObject *placed = make();
        // Takes index 1 in its turn and pushes the object added before it up to 2, since the
        // target is still the bottom object.
        QVERIFY(page->placeAtInsertTarget(placed, false, false, true));
        QCOMPARE(page->objects().indexOf(placed), 1);

        // Clearing the target brings back position -1 and no object, which insertObject reads as
        // the top.
        page->setInsertTarget(nullptr, nullptr);
        page->getInsertTarget(position, target);
        QCOMPARE(position, -1);
        QVERIFY(target == nullptr);
    }

    void replacedObjectMakesRoomDirectlyAbove()
    {
        const QList<CKVRootObject *> objs = addSome(3);
        // Given a name so that the test can see it carried over to the replacement.
        objs.at(1)->setOtherParams(QStringLiteral("object_name"), QStringLiteral("Cloud"));
        CKVRootObject *replacement = make();
        // Only prepares the exchange: it copies position and name to the new object and marks the
        // place for the next addition. The old object stays on the page, and the caller still has
        // to add the new one.
        QVERIFY(page->replaceObject(replacement, objs.at(1)));
        QCOMPARE(replacement->getPos(), QPointF(10, 0));
        QCOMPARE(replacement->getOtherParams(QStringLiteral("object_name")).toString(),
                 QStringLiteral("Cloud"));
        QVERIFY(page->addObject(replacement, replacement->getPos(), false, false));
        // Index 2 out of what are now four objects: the replaced one keeps index 1 and the former
        // top moves up to 3.
        QCOMPARE(page->objects().indexOf(replacement), 2);
        // Only the next addition is placed so.
        CKVRootObject *later = make();
        page->addObject(later, QPointF(), false, false);
        QCOMPARE(page->objects().last(), later);
        QVERIFY(!page->replaceObject(nullptr, objs.at(1)));
        CKVRootObject *loose = make();
        QVERIFY(!page->replaceObject(loose, nullptr));
        loose->Release();
    }

    void removeWithoutUndoReleasesNextTurn()
    {
        const QList<CKVRootObject *> objs = addSome(3);
        // A QPointer becomes null when its object is destroyed, which lets the test see the
        // release without touching the object. It needs the QObject side of the object, hence the
        // cast.
        QPointer<QObject> gone = dynamic_cast<QObject *>(objs.at(1));
        // Key and GUID are copied while the object is on the page, so the lookups that must fail
        // afterwards do not depend on it.
        const QString key = objs.at(1)->getObjectKey();
        const QString guid = objs.at(1)->getObjectGUID();
        QVERIFY(page->removeObject(objs.at(1), false));
        QCOMPARE(page->objects(), (QList<CKVRootObject *>{objs.at(0), objs.at(2)}));
        QVERIFY(page->findObjectByKey(key) == nullptr);
        QVERIFY(page->objectByGUID(guid) == nullptr);
        QCOMPARE(sink.log.names(), (QStringList{QStringLiteral("objectListChanged"), QStringLiteral("notify")}));
        QCOMPARE(sink.log.last(QStringLiteral("notify")), (QVariantList{NC_OBJECT_PROPERTY, OPC_REMOVED, 0}));
        // Still alive for whoever got the notice; released at the next turn.
        QVERIFY(gone);
        // Runs the event loop until the object is gone or the wait times out; the release does not
        // happen inside removeObject.
        QTRY_VERIFY(!gone);
    }

    // Many notices queued in one batch go out in the order queued, and one a
    // sink queues while they go waits behind those still queued.
    void batchedNoticesKeepTheirOrder_data()
    {
        // With one row nothing is queued behind the first notice; the larger counts leave 4 and 39
        // removed objects waiting while the sink adds another.
        QTest::addColumn<int>("count");
        QTest::newRow("one") << 1;
        QTest::newRow("a few") << 5;
        QTest::newRow("more than a block of the queue holds") << 40;
    }

    void batchedNoticesKeepTheirOrder()
    {
        QFETCH(int, count);
        // Records like the usual sink, but runs a hook from within the first row notice, which is
        // how a sink comes to change the page in the middle of a batch.
        struct AddingNotify : fwtest::RecordingNotify
        {
            std::function<void()> onFirstRow;
            void objectListChanged(CKVRootObject *obj) override
            {
                // Recorded before the hook runs, so the first removal stands in the log ahead of
                // whatever the hook causes.
                RecordingNotify::objectListChanged(obj);
                // The hook is emptied before it is called. The later row notices, or any that come
                // while it runs, find nothing to call, and the object is added once only.
                if (const auto once = std::exchange(onFirstRow, nullptr))
                    once();
            }
        } adding;
        const QList<CKVRootObject *> objs = addSome(count);
        // The first row's sink adds an object: the notices still queued go
        // first, the new object's next, the rest of the first notice last.
        QStringList expected{QStringLiteral("objectListChanged:") + objs.first()->getObjectKey()};
        for (CKVRootObject *obj : objs.mid(1))
            expected << QStringLiteral("objectListChanged:") + obj->getObjectKey() << QStringLiteral("notify");
        // Made before the sinks are swapped and before the removal, so that the hook has only the
        // adding left to do.
        CKVRootObject *late = make();
        // A failed QVERIFY in here leaves only the lambda; the compare of the whole sequence below
        // would show the missing notices.
        adding.onFirstRow = [this, late] { QVERIFY(page->addObject(late, QPointF(), false, false)); };
        expected << QStringLiteral("objectAdded:") + late->getObjectKey() << QStringLiteral("notify")
                 << QStringLiteral("notify");
        fw->setNotifySink(&adding);
        // The result is kept and checked only after the usual sink is back. QVERIFY returns on
        // failure, and the framework would be left pointing at a sink on this function's stack.
        const bool removed = page->removeObjects(objs, false);
        fw->setNotifySink(&sink);
        QVERIFY(removed);
        QStringList seen;
        // Names other than these three are left out, and the two row notices get the object's key
        // so that their order can be told apart.
        for (const auto &call : adding.log.calls()) {
            if (call.name == QLatin1String("notify"))
                seen << call.name;
            else if (call.name == QLatin1String("objectListChanged") || call.name == QLatin1String("objectAdded"))
                seen << call.name + QLatin1Char(':') + call.args.value(0).toString();
        }
        QCOMPARE(seen, expected);
        // The object added from inside the notice survives the removal that was under way.
        QCOMPARE(page->objects(), QList<CKVRootObject *>{late});
    }

    void removeSkipsObjectsOfOtherPages()
    {
        const QList<CKVRootObject *> objs = addSome(1);
        IKvPage *other = doc->createPage();
        CKVRootObject *foreign = make();
        other->addObject(foreign, QPointF(), false, false);
        QPointer<QObject> watch = dynamic_cast<QObject *>(foreign);
        sink.log.clear();
        // Refused although undo is asked for: belonging to the page is what decides.
        QVERIFY(!page->removeObject(foreign, true));
        QVERIFY(!page->removeObject(nullptr, false));
        // A list with one stranger removes the rest and answers false.
        QVERIFY(!page->removeObjects({objs.at(0), foreign}, false));
        QVERIFY(page->objects().isEmpty());
        QCOMPARE(other->objects(), QList<CKVRootObject *>{foreign});
        // Gives a wrongly queued release its chance to run; without this turn the stranger would
        // still be alive even if it had been marked to go.
        QCoreApplication::processEvents();
        QVERIFY(watch);
    }

    // The objects are A to D from the bottom up, and the moved ones land directly below the
    // anchor. Moving B below D turns ABCD into ACBD. In the last row D and A are passed in that
    // order with C as anchor, yet come out as A, D: they keep their order on the page, not that of
    // the list.
    void stackingMoves_data()
    {
        QTest::addColumn<QList<int>>("moving");
        QTest::addColumn<int>("anchor"); // -1 = on top
        QTest::addColumn<QString>("order");
        QTest::newRow("to the top") << QList<int>{0} << -1 << "BCDA";
        QTest::newRow("to the bottom") << QList<int>{3} << 0 << "DABC";
        QTest::newRow("one up") << QList<int>{1} << 3 << "ACBD";
        QTest::newRow("two keep their order") << QList<int>{3, 0} << 2 << "BADC";
    }

    void stackingMoves()
    {
        QFETCH(QList<int>, moving);
        QFETCH(int, anchor);
        QFETCH(QString, order);
        const QList<CKVRootObject *> objs = addSome(4);
        QHash<CKVRootObject *, QChar> names;
        for (int i = 0; i < objs.size(); ++i)
            names.insert(objs.at(i), QChar('A' + i));
        // Spells the page's list as letters from bottom to top, so a row's expected order can be
        // compared as text.
        auto currentOrder = [&] {
            QString result;
            for (CKVRootObject *obj : page->objects())
                result.append(names.value(obj));
            return result;
        };
        QList<CKVRootObject *> list;
        for (int index : moving)
            list.append(objs.at(index));

        // The flag after the list asks for an undo step, the text becomes that step's name, and
        // the last flag asks for the notice.
        QVERIFY(page->moveObjectsInStack(nullptr, anchor >= 0 ? objs.at(anchor) : nullptr, list, true,
                                         QStringLiteral("IDS_ITEM_MOVETOP"), true));
        QCOMPARE(currentOrder(), order);
        QCOMPARE(sink.log.count(QStringLiteral("layerListChanged")), 1);
        // The move is command 0 because addSome adds its objects without undo.
        QCOMPARE(CUndoRedo::GetInstance()->command(0)->text(), QStringLiteral("IDS_ITEM_MOVETOP"));
        CUndoRedo::GetInstance()->undo();
        QCOMPARE(currentOrder(), QStringLiteral("ABCD"));
        CUndoRedo::GetInstance()->redo();
        QCOMPARE(currentOrder(), order);
        // One notice for the move, one for the undo and one for the redo, however many objects
        // were moved.
        QCOMPARE(sink.log.count(QStringLiteral("layerListChanged")), 3);
    }

    void stackingEdgeCases()
    {
        const QList<CKVRootObject *> objs = addSome(3);
        // Already in place: true, and no step.
        QVERIFY(page->moveObjectsInStack(nullptr, nullptr, {objs.at(2)}, true, QString(), true));
        QCOMPARE(CUndoRedo::GetInstance()->count(), 0);
        // Nothing of this page, or an anchor elsewhere.
        QVERIFY(!page->moveObjectsInStack(nullptr, nullptr, {}, true, QString(), true));
        // Made for this page but never added, so it has no place in the stack to serve as an
        // anchor.
        CKVRootObject *loose = make();
        QVERIFY(!page->moveObjectsInStack(nullptr, loose, {objs.at(0)}, true, QString(), true));
        loose->Release();
        // Without undo and notice: moved quietly.
        sink.log.clear();
        QVERIFY(page->moveObjectsInStack(nullptr, nullptr, {objs.at(0)}, false, QString(), false));
        QCOMPARE(page->objects().last(), objs.at(0));
        QCOMPARE(CUndoRedo::GetInstance()->count(), 0);
        QVERIFY(!sink.log.names().contains(QStringLiteral("layerListChanged")));

        // These two take the graphics item, not the object, so the page has to find the object
        // behind it.
        page->bringToFront(objs.at(1)->GetGraphicsItemPtr());
        QCOMPARE(page->objects().last(), objs.at(1));
        page->sendToBack(objs.at(1)->GetGraphicsItemPtr());
        QCOMPARE(page->objects().first(), objs.at(1));
        // The brothers include the object asked about: the answer is the page's whole list.
        QCOMPARE(page->getBrotherObjects(objs.at(2)), page->objects());
    }

    void listsAndLookups()
    {
        const QList<CKVRootObject *> objs = addSome(3);
        QCOMPARE(page->getAllObjects(), objs);
        // With both flags set the list comes from the top down; without arguments it comes from
        // the bottom up.
        QCOMPARE(page->getAllObjects(true, true), (QList<CKVRootObject *>{objs.at(2), objs.at(1), objs.at(0)}));
        // Puts the newest object at the bottom, giving the stack 2, 0, 1. Read from the top that
        // is 1, 0, 2, so the answer 2, 1, 0 below can only come from the order of addition.
        page->moveObjectsInStack(nullptr, objs.at(0), {objs.at(2)}, false, QString(), false);
        // Newest first follows the additions, not the stacking.
        QCOMPARE(keysOf(page->getObjectsNewestFirst()), keysOf({objs.at(2), objs.at(1), objs.at(0)}));
        QCOMPARE(keysOf(page->getObjectList()), keysOf(page->getObjectsNewestFirst()));

        // A GUID given after the object joined the page still finds it.
        const QString guid = QStringLiteral("0f8fad5b-d9cb-469f-a165-70867728950e");
        // Looked up once before the change, so that an entry kept under the old GUID would show
        // itself when it is asked for again.
        const QString before = objs.at(1)->getObjectGUID();
        QCOMPARE(page->objectByGUID(before), objs.at(1));
        objs.at(1)->setObjectGUID(guid);
        QCOMPARE(page->objectByGUID(guid), objs.at(1));
        // The identity it had finds it no more, in the spelling kept or another.
        QVERIFY(page->objectByGUID(before) == nullptr);
        QVERIFY(page->objectByGUID(before.toUpper()) == nullptr);
        QCOMPARE(page->objectByGUID(guid.toUpper()), objs.at(1));

        // Fifty units wide, the two cover x from 0 to 50 and from 10 to 60, so the point at x 15,
        // y 10 lies in both.
        objs.at(0)->setSize(QSizeF(50, 50), false, false);
        objs.at(1)->setSize(QSizeF(50, 50), false, false);
        const QList<CKVRootObject *> hit = page->objectsAt(QPointF(15, 10));
        QVERIFY(hit.contains(objs.at(0)) && hit.contains(objs.at(1)));
        QVERIFY(page->objectsAt(QPointF(5000, 5000)).isEmpty());
    }

    // A clone comes directly above what it was made from, a clone's clone too;
    // one deleted between the others leaves them stacked and found as they were,
    // and none of it is an undo step.
    void clonesComeAndGoInPlace()
    {
        // createClone needs the creator for recorded objects; this must come before the first
        // clone is made.
        clonesFromRecords();
        const QList<CKVRootObject *> objs = addSome(3);
        // Taken after the objects are added and compared at the very end, so cloning, deleting and
        // the last plain addition together must leave no step.
        const int steps = page->undoStack()->count();
        page->createClone(objs.at(0)->getObjectGUID());
        QList<CKVRootObject *> all = page->getAllObjects();
        QCOMPARE(all.size(), 4);
        CKVRootObject *clone = all.at(1);
        QVERIFY(!objs.contains(clone));
        QCOMPARE(clone->getOtherParams("vpcloneparent").toString(), objs.at(0)->getObjectGUID());
        page->createClone(clone->getObjectGUID());
        all = page->getAllObjects();
        QCOMPARE(all.size(), 5);
        CKVRootObject *second = all.at(2);
        QCOMPARE(second->getOtherParams("vpcloneparent").toString(), clone->getObjectGUID());
        // The parent is the object the clone was made from, the origin the one at the start of the
        // chain. For the first clone both would name the same object; only the second tells them
        // apart.
        QCOMPARE(second->getOtherParams("vpcloneorigin").toString(), objs.at(0)->getObjectGUID());
        // Stacked in that order; the objects above keep their places.
        for (int i = 1; i < all.size(); ++i)
            QVERIFY(all.at(i - 1)->GetGraphicsItemPtr()->zValue() < all.at(i)->GetGraphicsItemPtr()->zValue());
        // The originals keep z values 0, 1 and 2, so both clones have to fit between 0 and 1.
        for (int i = 0; i < objs.size(); ++i)
            QCOMPARE(objs.at(i)->GetGraphicsItemPtr()->zValue(), double(i));

        const QString key = clone->getObjectKey();
        const QString guid = clone->getObjectGUID();
        // The clone's own clone stays, though its parent is gone: deleting does not run down the
        // chain.
        page->deleteClone(guid);
        page->deleteClone(objs.at(1)->getObjectGUID()); // no clone: stays
        QCOMPARE(page->getAllObjects(), (QList<CKVRootObject *>{objs.at(0), second, objs.at(1), objs.at(2)}));
        QVERIFY(page->findObjectByKey(key) == nullptr);
        QVERIFY(page->objectByGUID(guid) == nullptr);
        QCOMPARE(page->findObjectByKey(second->getObjectKey()), second);
        QCOMPARE(page->objectByGUID(second->getObjectGUID()), second);
        all = page->getAllObjects();
        for (int i = 1; i < all.size(); ++i)
            QVERIFY(all.at(i - 1)->GetGraphicsItemPtr()->zValue() < all.at(i)->GetGraphicsItemPtr()->zValue());
        // What is added next still goes on top.
        CKVRootObject *next = addSome(1).first();
        QCOMPARE(page->getAllObjects().last(), next);
        // Four objects were left after the deletion, so index 3 is the former top and the new
        // object sits at 4.
        QVERIFY(page->getAllObjects().at(3)->GetGraphicsItemPtr()->zValue() < next->GetGraphicsItemPtr()->zValue());
        QCOMPARE(page->undoStack()->count(), steps);
        callback.streamCreator = nullptr;
    }

    // Clones made one after another, each directly above the original, far
    // more than the places between two neighbours hold: each comes where it
    // belongs, every other object stays in order, the last stays on top.
    void manyClonesStackInOrder()
    {
        clonesFromRecords();
        const QList<CKVRootObject *> objs = addSome(3);
        // Each clone goes to index 2 and pushes the earlier ones up: after three, the order is
        // bottom, original, third, second, first, top. Taking the middle between z value 1 and the
        // lowest clone each time would use up a double's precision after some 52 clones; 120 goes
        // well past that.
        for (int made = 1; made <= 120; ++made) {
            page->createClone(objs.at(1)->getObjectGUID());
            const QList<CKVRootObject *> all = page->getAllObjects();
            QCOMPARE(all.size(), 3 + made);
            QCOMPARE(all.at(1), objs.at(1));
            QVERIFY(!objs.contains(all.at(2)));
            QCOMPARE(all.last(), objs.at(2));
            for (int i = 1; i < all.size(); ++i)
                QVERIFY2(all.at(i - 1)->GetGraphicsItemPtr()->zValue() < all.at(i)->GetGraphicsItemPtr()->zValue(),
                         qPrintable(QStringLiteral("clone %1, place %2").arg(made).arg(i)));
        }
        // Deleted one by one from the newest, the order stays; what comes next goes on top.
        for (CKVRootObject *obj : page->getAllObjects()) {
            // Walking from the bottom meets the newest clone first, because it sits directly above
            // the original.
            if (!objs.contains(obj))
                page->deleteClone(obj->getObjectGUID());
        }
        QCOMPARE(page->getAllObjects(), objs);
        CKVRootObject *next = addSome(1).first();
        QCOMPARE(page->getAllObjects().last(), next);
        QVERIFY(objs.at(2)->GetGraphicsItemPtr()->zValue() < next->GetGraphicsItemPtr()->zValue());
        callback.streamCreator = nullptr;
    }

    // Deleting a clone takes what the page made as one, or any object that
    // carries a parent's GUID; never another object, nor the original or the
    // parent of the clone deleted.
    void deleteCloneTakesOnlyClones_data()
    {
        // Names an entry of the table the test builds from its objects; a new row has to use one
        // of its five names.
        QTest::addColumn<QString>("target");
        QTest::addColumn<bool>("goes");
        QTest::addColumn<bool>("held"); // deleted as the object, not by its GUID
        QTest::newRow("a clone the page made") << "clone" << true << false;
        QTest::newRow("a clone of that clone") << "second" << true << false;
        QTest::newRow("an object given a parent's GUID") << "marked" << true << false;
        QTest::newRow("a plain object") << "plain" << false << false;
        QTest::newRow("the original") << "original" << false << false;
        QTest::newRow("a clone the page made, held") << "clone" << true << true;
        QTest::newRow("a clone of that clone, held") << "second" << true << true;
        QTest::newRow("an object given a parent's GUID, held") << "marked" << true << true;
        QTest::newRow("a plain object, held") << "plain" << false << true;
        QTest::newRow("the original, held") << "original" << false << true;
    }
    void deleteCloneTakesOnlyClones()
    {
        QFETCH(QString, target);
        QFETCH(bool, goes);
        QFETCH(bool, held);
        clonesFromRecords();
        const QList<CKVRootObject *> objs = addSome(3);
        // Marked by hand: the page did not make this object as a clone, but it carries a parent's
        // GUID as one would.
        objs.at(2)->setOtherParams("vpcloneparent", objs.at(0)->getObjectGUID());
        // The held rows use the calls that take the object for making as well as for deleting, so
        // both pairs of calls go through the same checks.
        if (held)
            page->createCloneOf(objs.at(0));
        else
            page->createClone(objs.at(0)->getObjectGUID());
        CKVRootObject *clone = page->getAllObjects().at(1);
        QCOMPARE(clone->getOtherParams("vpcloneparent").toString(), objs.at(0)->getObjectGUID());
        page->createClone(clone->getObjectGUID());
        // The stack is now original, clone, second, plain, marked, and so each target has a known
        // place.
        CKVRootObject *second = page->getAllObjects().at(2);
        const QHash<QString, CKVRootObject *> named{{"clone", clone},
                                                   {"second", second},
                                                   {"marked", objs.at(2)},
                                                   {"plain", objs.at(1)},
                                                   {"original", objs.at(0)}};
        CKVRootObject *obj = named.value(target);
        const QList<CKVRootObject *> before = page->getAllObjects();
        if (held)
            page->deleteCloneObject(obj);
        else
            page->deleteClone(obj->getObjectGUID());
        // The expected list is the one from before less the target at most, so a neighbour that
        // vanishes or changes place fails too.
        QList<CKVRootObject *> left = before;
        if (goes)
            left.removeAll(obj);
        QCOMPARE(page->getAllObjects(), left);
        QCOMPARE(page->objectByGUID(obj->getObjectGUID()) == obj, !goes);
        callback.streamCreator = nullptr;
    }

    // The page's count of its clones follows them however they go; one gone
    // as an object is no clone to delete, and the clones left still are.
    void cloneCountFollowsThePage_data()
    {
        // Each row starts with two clones of one original. Losing the original leaves both, since
        // the count is of clones and not of what they came from.
        QTest::addColumn<QString>("change");
        QTest::addColumn<int>("left");
        QTest::newRow("a clone deleted") << "delete" << 1;
        QTest::newRow("a clone removed as an object") << "remove" << 1;
        QTest::newRow("a clone taken to another page") << "move" << 1;
        QTest::newRow("its original deleted") << "original" << 2;
        QTest::newRow("programs stopped") << "stop" << 0;
    }
    void cloneCountFollowsThePage()
    {
        QFETCH(QString, change);
        QFETCH(int, left);
        clonesFromRecords();
        // The clone count is read from the page's own class, so the interface pointer is cast down
        // and checked first.
        auto *own = dynamic_cast<CPage *>(page);
        QVERIFY(own);
        const QList<CKVRootObject *> objs = addSome(2);
        own->createClone(objs.at(0)->getObjectGUID());
        own->createClone(objs.at(0)->getObjectGUID());
        QCOMPARE(own->cloneCount(), 2);
        CKVRootObject *clone = own->getAllObjects().at(1);
        const QString guid = clone->getObjectGUID();
        if (change == "delete") {
            own->deleteClone(guid);
        } else if (change == "remove") {
            QVERIFY(own->removeObject(clone, false));
        } else if (change == "move") {
            auto *other = dynamic_cast<CPage *>(doc->createPage());
            QVERIFY(other && doc->insertPage(1, other));
            // Taken off its page first, because a page refuses an object that is still on another.
            own->detachObject(clone);
            QVERIFY(other->addObject(clone, QPointF(0, 0), false, false));
            // The clone arrives as an ordinary object: it leaves the first page's count and does
            // not enter the second's.
            QCOMPARE(other->cloneCount(), 0);
        } else if (change == "original") {
            QVERIFY(own->removeObject(objs.at(0), false));
        } else {
            own->removeClones();
        }
        QCOMPARE(own->cloneCount(), left);
        // Left out for that row because the clone is still on the page there, and deleting it
        // would bring the count from 2 to 1.
        if (change != "original") {
            own->deleteClone(guid); // gone from this page: nothing more happens
            QCOMPARE(own->cloneCount(), left);
        }
        // Clears the clones still on this page, showing that they can be deleted after the change.
        // The one moved away is not on this list.
        for (CKVRootObject *obj : own->getAllObjects()) {
            if (obj != objs.at(0) && obj != objs.at(1))
                own->deleteClone(obj->getObjectGUID());
        }
        QCOMPARE(own->cloneCount(), 0);
        // Only the two plain objects are left, or one where the original itself was removed.
        QCOMPARE(own->getAllObjects().size(), change == "original" ? 1 : 2);
        callback.streamCreator = nullptr;
    }

    // Clones make no undo steps: undoing what the user did meanwhile (an
    // object added, the original deleted) changes that alone, the clones
    // stay where they are; a clone deleted since is not brought back.
    void undoAroundClones_data()
    {
        QTest::addColumn<bool>("originalDeleted");
        QTest::newRow("an object added") << false;
        QTest::newRow("the original deleted") << true;
    }
    void undoAroundClones()
    {
        QFETCH(bool, originalDeleted);
        clonesFromRecords();
        const QList<CKVRootObject *> objs = addSome(2);
        page->createClone(objs.at(0)->getObjectGUID());
        page->createClone(objs.at(0)->getObjectGUID());
        // The later clone lies directly above the original and has pushed the earlier one up:
        // original, second clone, first clone, other object. The one kept is therefore the newer.
        const QList<CKVRootObject *> made = page->getAllObjects();
        CKVRootObject *kept = made.at(1);
        CKVRootObject *gone = made.at(2);
        const QString goneGuid = gone->getObjectGUID();
        // Stays null where the original is deleted. The list then does not contain it, which is
        // what the last check expects for that row.
        CKVRootObject *added = nullptr;
        if (originalDeleted) {
            QVERIFY(page->removeObject(objs.at(0), true));
        } else {
            added = make();
            QVERIFY(page->addObject(added, QPointF(40, 0), true, false));
        }
        // Deleted after the user's step and before the undo, so an undo that restored the whole
        // list as it was would bring it back.
        page->deleteClone(goneGuid);
        const QList<CKVRootObject *> after = page->getAllObjects();
        CUndoRedo::GetInstance()->undo();
        // The same result for both rows: the added object leaves again, or the original returns to
        // its place beneath its clone.
        QCOMPARE(page->getAllObjects(), (QList<CKVRootObject *>{objs.at(0), kept, objs.at(1)}));
        QVERIFY(page->objectByGUID(goneGuid) == nullptr);
        CUndoRedo::GetInstance()->redo();
        QCOMPARE(page->getAllObjects(), after);
        QCOMPARE(page->getAllObjects().contains(added), !originalDeleted);
        callback.streamCreator = nullptr;
    }

    // An object's key is its id written out: that spelling finds it, no other does.
    void keyFindsOnlyInItsSpelling_data()
    {
        // Apart from the first, the rows spell the key in ways a lenient number reader might take
        // for the same id: 12 as 012, +12, 12 after a space, 12.0 or 12x.
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<QString>("suffix");
        QTest::addColumn<bool>("found");
        QTest::newRow("as written") << QString() << QString() << true;
        QTest::newRow("leading zero") << "0" << QString() << false;
        QTest::newRow("plus sign") << "+" << QString() << false;
        QTest::newRow("space before") << " " << QString() << false;
        QTest::newRow("decimal") << QString() << ".0" << false;
        QTest::newRow("text after") << QString() << "x" << false;
    }

    void keyFindsOnlyInItsSpelling()
    {
        QFETCH(QString, prefix);
        QFETCH(QString, suffix);
        QFETCH(bool, found);
        CKVRootObject *obj = addSome(1).first();
        CKVRootObject *hit = page->findObjectByKey(prefix + obj->getObjectKey() + suffix);
        QCOMPARE(hit, found ? obj : nullptr);
        QVERIFY(page->removeObject(obj, false)); // it was on the page
        // The object may still be read here and in the next line: a removal without undo releases
        // it at the next turn of the event loop, and none runs in between.
        QVERIFY(!page->removeObject(obj, false)); // and is no longer
        QVERIFY(page->findObjectByKey(obj->getObjectKey()) == nullptr);
    }
};

VMC_TEST_CLASS(PageObjectsTest)
#include "tst_page_objects.moc"

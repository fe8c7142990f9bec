/*
 * Checks CPageObjectServices on a real page: deleting with and without a question, grouping,
 * merging, locking, sibling and child queries, and thumbnails. The fake host writes the service's
 * requests to the window down as steps and returns answers preset by the test. Tests therefore
 * look at two things, the order of the steps and what is left on the page, and some of them also
 * undo through the framework. Page content is built by the helpers addObject() and groupOf(),
 * which need the page that init() opens.
 */
#include "TestMain.h"
#include "ObjectPageSuite.h"

#include "objects/PageObjectServices.h"
#include "objects/ObjectTexts.h"
#include "objects/PageObjectServicesHost.h"
#include "util/UtilFunction.h"

#include <framework/BaseObject.h>
#include <framework/IDocument.h>
#include <framework/IFramework.h>
#include <framework/IKvPage.h>
#include <framework/ObjectTypes.h>
#include <kvobjects/kvobjects.h>
#include <kvpainter/IKvPaintTarget.h>

#include <QDataStream>
#include <QGraphicsItem>
#include <QImage>

#include <QtTest>

namespace {

// The window side: the page and framework are real, the layer list, painter
// and message boxes are written down as steps.
class FakeServicesWindow : public IPageObjectServicesHost
{
public:
    IFramework *framework() override { return fw; }
    IKvPage *currentPage() override { return page; }
    CKVRootObject *currentObject() override { return current; }
    // The page may be null, because the "no page" rows take it away after init(); the lookup then
    // finds nothing.
    CKVRootObject *findObjectById(const QString &id) override { return page ? page->findObjectByKey(id) : nullptr; }
    void recordLayersBeforeCommand() override { steps << QStringLiteral("before"); }
    void recordLayersAfterCommand() override { steps << QStringLiteral("after"); }
    bool finishWarpBeforeDocumentChange() override
    {
        // Written before the answer is given, so a refused request still leaves a step. The
        // grouping rows use this to tell "asked and refused" from "not asked at all".
        steps << QStringLiteral("warp finished");
        return warpFinishes;
    }
    void groupSelectedLayers(int count, bool shortcut) override
    {
        steps << QStringLiteral("group %1 %2").arg(count).arg(shortcut);
    }
    void groupAIGCLayers(int count, bool shortcut) override
    {
        steps << QStringLiteral("ai group %1 %2").arg(count).arg(shortcut);
    }
    bool leaveWarpBeforeGrouping() override
    {
        steps << QStringLiteral("leave warp");
        // The flag is the inverse of the answer: warpStays true returns false, which tells the
        // service not to group.
        return !warpStays;
    }
    bool mergeSelectedLayers() override
    {
        steps << QStringLiteral("merge");
        return merged;
    }
    void lockSelectedLayers() override { steps << QStringLiteral("lock"); }
    void refreshLayerList() override { steps << QStringLiteral("refresh"); }
    void cacheObjectListIndexes() override { steps << QStringLiteral("cache rows"); }
    // No painter is active in these tests, yet deleteObj() is still expected to send "settle
    // painter".
    CKVRootObject *activePainter() override { return nullptr; }
    void settlePainterBeforeDelete() override { steps << QStringLiteral("settle painter"); }
    // As the window: the parameters go to the object.
    void applyToolParams(CKVRootObject *obj, const QVariantMap &params) override
    {
        // Of the parameters just the action enters the step, for example "tool params delete".
        steps << QStringLiteral("tool params ") + params.value(QStringLiteral("action")).toString();
        QByteArray bytes;
        {
            QDataStream out(&bytes, QIODevice::WriteOnly);
            out << params;
        }
        // The map is streamed into bytes and sent as property 203, the same way the marquee test
        // creates its region. Without this forwarding the pixel test would see the step but no
        // cleared pixels. The stream lives in an inner block so that it is finished before the
        // bytes are used.
        obj->SetSpecialProperty(203, bytes, false);
    }
    void programObjectsDeleted(const QList<CKVRootObject *> &objects) override
    {
        steps << QStringLiteral("programs %1").arg(objects.size());
    }
    void setCreatingImage(bool creating) override { steps << QStringLiteral("creating %1").arg(creating); }
    bool hasVisibleDialog() override { return dialog; }
    int showMessage(const QString &, const QString &, const QString &buttons, const QString &) override
    {
        // Records the button set, giving "ask YESNO" for the delete question. In the delete rows
        // an answer of 0 means yes, while 1 and 3 keep the object.
        steps << QStringLiteral("ask ") + buttons;
        return answer;
    }

    IFramework *fw = nullptr;
    IKvPage *page = nullptr;
    CKVRootObject *current = nullptr;
    QStringList steps;
    bool merged = true;
    // False: the warp's canvas is being moved with Space.
    bool warpFinishes = true;
    bool dialog = false;
    bool warpStays = false;
    // The default is the refusing answer, so a question that a test did not expect cannot delete
    // anything.
    int answer = 1;
};

// Gives a plain base object whatever type a test needs, such as a picture or a program list
// display.
class TypedObject : public CBaseObject
{
public:
    explicit TypedObject(int type) { setObjectType(type); }
};

} // namespace

class TestPageObjectServices : public ObjectPageSuite
{
    Q_OBJECT

private slots:
    void initTestCase() { startFramework(); }

    void cleanupTestCase() { stopFramework(); }

    void init()
    {
        // Resets steps and flags between data rows, and brings back the page pointer that some
        // tests set to null.
        m_host = FakeServicesWindow();
        m_host.fw = m_framework;
        m_host.page = openDocument();
        m_services = std::make_unique<CPageObjectServices>(&m_host);
    }

    void cleanup()
    {
        // The service works on the page through the host, so it goes before the document does.
        m_services.reset();
        closeDocument();
    }

    // Which selections delete and which ask first. kind: the selected object.
    void deleteWithQuestion_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("dialog");
        QTest::addColumn<bool>("asked");
        QTest::addColumn<bool>("deleted");
        // With nothing selected there is neither a question nor a delete, but the layers are still
        // recorded before and after.
        QTest::newRow("nothing selected") << "none" << 0 << false << false << false;
        // The answer is preset to 1, which would refuse. The picture goes all the same, which
        // shows that no question decided it; the empty group below works alike.
        QTest::newRow("picture") << "picture" << 1 << false << false << true;
        QTest::newRow("empty group") << "empty group" << 1 << false << false << true;
        QTest::newRow("group with layers, yes") << "group" << 0 << false << true << true;
        QTest::newRow("group with layers, no") << "group" << 1 << false << true << false;
        // Closing the box returns something other than 0 and counts as a no.
        QTest::newRow("group with layers, box closed") << "group" << 3 << false << true << false;
        // The answer is preset to 0, which would accept. The object stays because its type is
        // refused, not because a question was declined. The row with a visible dialog is built in
        // the same way.
        QTest::newRow("program list display") << "program list" << 0 << false << false << false;
        QTest::newRow("picture under a dialog") << "picture" << 0 << true << false << false;
    }

    void deleteWithQuestion()
    {
        QFETCH(QString, kind);
        QFETCH(int, answer);
        QFETCH(bool, dialog);
        QFETCH(bool, asked);
        QFETCH(bool, deleted);
        m_host.answer = answer;
        m_host.dialog = dialog;
        CKVRootObject *target = nullptr;
        // The kind "none" matches no branch, so the target stays null and nothing gets selected.
        if (kind == QLatin1String("picture"))
            target = addObject(OT_IMAGE);
        else if (kind == QLatin1String("program list"))
            target = addObject(OT_VP_LIST);
        else if (kind == QLatin1String("empty group"))
            target = m_host.page->createGroup(nullptr, nullptr, QStringLiteral("g"));
        else if (kind == QLatin1String("group"))
            target = groupOf(2);
        if (target)
            m_host.page->selectObject(target);
        // The key is copied before the delete, because the checks afterwards must not go through
        // the pointer of a removed object.
        const QString key = target ? target->getObjectKey() : QString();

        m_services->doDeleteObj();

        // The pair "before" and "after" encloses the command in every row, including those that
        // delete nothing.
        QCOMPARE(m_host.steps.first(), QStringLiteral("before"));
        QCOMPARE(m_host.steps.last(), QStringLiteral("after"));
        QCOMPARE(m_host.steps.count(QStringLiteral("ask YESNO")), asked ? 1 : 0);
        // "cache rows" belongs to the actual removal, so its presence has to agree with the
        // expected outcome.
        QCOMPARE(m_host.steps.contains(QStringLiteral("cache rows")), deleted);
        if (target)
            QCOMPARE(m_host.page->findObjectByKey(key) == nullptr, deleted);
    }

    // The delete is one undo step, and the selection reaction is held off while the page removes.
    void deleteIsOneUndoStep()
    {
        CKVRootObject *first = addObject(OT_IMAGE);
        CKVRootObject *second = addObject(OT_IMAGE);
        const QString firstKey = first->getObjectKey(), secondKey = second->getObjectKey();
        m_host.page->selectObject(first);
        // The second argument adds to the selection instead of replacing it, which is why
        // "programs 2" is expected below.
        m_host.page->selectObject(second, true);

        m_services->deleteObj();

        QVERIFY(!m_host.page->findObjectByKey(firstKey));
        QVERIFY(!m_host.page->findObjectByKey(secondKey));
        // The painter is settled and the rows are cached first; the creating flag is then raised
        // and lowered, and the refresh comes last. Called directly, deleteObj() leaves out the
        // "before" and "after" that doDeleteObj() adds.
        QCOMPARE(m_host.steps, (QStringList{"settle painter", "cache rows", "programs 2", "creating 1",
                                            "creating 0", "refresh"}));
        // A single undo has to bring back both objects; had the delete made one step per object,
        // one of them would still be missing.
        m_framework->undo();
        QVERIFY(m_host.page->findObjectByKey(firstKey));
        QVERIFY(m_host.page->findObjectByKey(secondKey));
    }

    // Deleting a layer with a default name frees its number for the next new layer.
    void deleteFreesDefaultNumber_data()
    {
        QTest::addColumn<QString>("suffix");
        QTest::addColumn<bool>("defaultPrefix");
        QTest::addColumn<int>("next");
        // Numbers 1, 2 and 3 are taken. Deleting the layer that ends in 3 leaves 1 and 2, so the
        // next number is 3 again. The other two rows free nothing, so the next one is 4.
        QTest::newRow("the highest number") << " 3" << true << 3;
        QTest::newRow("no number") << "" << true << 4;
        // The name ends in 3 but does not begin with the default text, so the number in it is the
        // user's own and must not be freed.
        QTest::newRow("own name") << " 3" << false << 4;
    }

    void deleteFreesDefaultNumber()
    {
        QFETCH(QString, suffix);
        QFETCH(bool, defaultPrefix);
        QFETCH(int, next);
        // The numbers are kept outside the page and the service, so they are set here for each row
        // and emptied at the end for the tests that follow.
        UtilFunction::setLayerNumbers({1, 2, 3});
        CKVRootObject *picture = addObject(OT_IMAGE);
        // The prefix comes from the text lookup rather than from a literal, so the row holds for
        // whatever text the id gives.
        const QString prefix = defaultPrefix ? objectText("IDS_USER_NULL_IMAGENAME", "Blank image")
                                             : QStringLiteral("Holiday");
        picture->setOtherParams(QStringLiteral("object_name"), QString(prefix + suffix));
        m_host.page->selectObject(picture);
        m_services->deleteObj();
        QCOMPARE(UtilFunction::getNextLayerNumber(), next);
        UtilFunction::setLayerNumbers({});
    }

    // With the selection tool's marquee over a picture, delete clears the
    // pixels under the marquee (one undo step of the picture) and keeps the
    // picture; without a marquee the picture goes.
    void deleteUnderAMarqueeClearsPixels()
    {
        // Opaque pixels, 80 x 60. The marquee will cover x from 0 to 40, so (10, 30) lies inside
        // it and (70, 30) outside.
        QImage pixels(80, 60, QImage::Format_ARGB32);
        pixels.fill(qRgba(20, 140, 220, 255));
        // TypedObject has no pixels, so this test needs a real image object, one that can also be
        // used as a paint target.
        CKVRootObject *picture = createObject_image(0, 0, true, m_host.page);
        QVERIFY(picture && picture->loadFromImage(pixels));
        QVERIFY(m_host.page->addObject(picture, QPointF(0, 0), false, false));
        m_host.page->selectObject(picture);
        auto *target = dynamic_cast<IKvPaintTarget *>(picture);
        QVERIFY(target && target->paintTargetImage());
        // QImage compares unequal when formats differ, so both the picture before and the one
        // after the undo are converted to ARGB32.
        const QImage before = target->paintTargetImage()->convertToFormat(QImage::Format_ARGB32);

        // Called so that the page has a selection object to work with, even though no region has
        // been drawn yet.
        m_host.page->onSelectionToolWithoutSelection();
        CKVRootObject *marquee = m_host.page->getSelectionObject();
        QVERIFY(marquee);
        // The marquee over the picture's left half, in the picture's own pixels.
        const QTransform toScene = target->paintTargetImageToItem() * target->paintTargetItem()->sceneTransform();
        // The marquee takes its corners in scene coordinates. In a QTransform product the left
        // factor applies first, so a pixel goes to the item and from there to the scene.
        const QVariantList corners{toScene.map(QPointF(0, 0)), toScene.map(QPointF(40, 0)),
                                   toScene.map(QPointF(40, 60)), toScene.map(QPointF(0, 60))};
        QByteArray region;
        {
            QDataStream out(&region, QIODevice::WriteOnly);
            out << QVariantMap{{QStringLiteral("type"), QStringLiteral("create_selection")},
                               {QStringLiteral("points"), corners}};
        }
        // The region exists after this message has been handled, so the next line checks it before
        // the delete relies on it.
        QVERIFY(marquee->SetSpecialProperty(203, region, false));
        QVERIFY(m_host.page->hasSelectionRegion());
        // A region alone is not the whole condition: the delete acts on pixels while the selection
        // tool is the current operation.
        m_framework->setOperationCode(OP_SELECTION, true, 0);

        m_services->deleteObj();
        // Shows the route taken: the service sent the action "delete" through applyToolParams(),
        // and the host passed it on to the object.
        QVERIFY(m_host.steps.contains(QStringLiteral("tool params delete")));
        QVERIFY(m_host.page->findObjectByKey(picture->getObjectKey()));
        const QImage cleared = target->paintTargetImage()->convertToFormat(QImage::Format_ARGB32);
        // Inside the marquee the pixel has become fully transparent; outside it must match the
        // copy taken before.
        QCOMPARE(qAlpha(cleared.pixel(10, 30)), 0);
        QCOMPARE(cleared.pixel(70, 30), before.pixel(70, 30));
        m_framework->undo();
        // One undo restores the entire image, so clearing the pixels was a single step.
        QCOMPARE(target->paintTargetImage()->convertToFormat(QImage::Format_ARGB32), before);
        // The framework is shared by all tests of the class, so the operation code is put back for
        // the next one.
        m_framework->setOperationCode(OP_SELECT, true, 0);
    }

    void lockedGroupIsNotDeleted()
    {
        CKVRootObject *group = groupOf(1);
        // The group has a member and would normally bring up the question. deleteObj() refuses it
        // for the lock alone, before the removal begins.
        group->setLocked(true, false, false);
        m_host.page->selectObject(group);
        m_services->deleteObj();
        QVERIFY(m_host.page->findObjectByKey(group->getObjectKey()));
        QVERIFY(!m_host.steps.contains(QStringLiteral("cache rows")));
    }

    // Without a current object there is no page to delete from.
    void deleteLayerWithoutCurrentObject()
    {
        CKVRootObject *picture = addObject(OT_IMAGE);
        m_host.page->selectObject(picture);
        // The picture is selected, but the host reports no current object. The call ends without a
        // single step, and the picture stays.
        m_services->deleteLayer();
        QVERIFY(m_host.page->findObjectByKey(picture->getObjectKey()));
        QVERIFY(m_host.steps.isEmpty());

        m_host.current = picture;
        m_services->deleteLayer();
        QVERIFY(!m_host.page->findObjectByKey(picture->getObjectKey()));
        // Compared with deleteObj(), this path neither settles the painter nor caches the rows;
        // the remaining steps are the same.
        QCOMPARE(m_host.steps, (QStringList{"programs 1", "creating 1", "creating 0", "refresh"}));
    }

    void grouping_data()
    {
        QTest::addColumn<bool>("withPage");
        QTest::addColumn<int>("count");
        QTest::addColumn<bool>("shortcut");
        QTest::addColumn<bool>("warpFinishes");
        QTest::addColumn<QStringList>("steps");
        QTest::newRow("from the menu") << true << 2 << false << true << QStringList{"warp finished", "group 2 0"};
        // From the menu a count of 0 is still passed on, so the layer list has to deal with an
        // empty selection itself. A shortcut with 0 stops before the warp is even asked to finish.
        QTest::newRow("menu with nothing selected")
            << true << 0 << false << true << QStringList{"warp finished", "group 0 0"};
        QTest::newRow("shortcut") << true << 3 << true << true << QStringList{"warp finished", "group 3 1"};
        QTest::newRow("shortcut with nothing selected") << true << 0 << true << true << QStringList();
        QTest::newRow("no page") << false << 2 << false << true << QStringList();
        // The warp is asked and refuses, so the list ends after the first step and no group is
        // requested.
        QTest::newRow("warp canvas moving with Space") << true << 2 << false << false << QStringList{"warp finished"};
    }

    void grouping()
    {
        QFETCH(bool, withPage);
        QFETCH(int, count);
        QFETCH(bool, shortcut);
        QFETCH(bool, warpFinishes);
        QFETCH(QStringList, steps);
        // The page is removed from the host alone; the suite still holds the document and closes
        // it in cleanup().
        if (!withPage)
            m_host.page = nullptr;
        m_host.warpFinishes = warpFinishes;
        m_services->doCreateGroupObject(count, shortcut);
        QCOMPARE(m_host.steps, steps);
    }

    // The AI painting group: the same guards as grouping, then a warp in
    // progress ends first; one that must stay (Space held) stops the group.
    void aigcGrouping_data()
    {
        QTest::addColumn<bool>("withPage");
        QTest::addColumn<int>("count");
        QTest::addColumn<bool>("shortcut");
        QTest::addColumn<bool>("warpStays");
        QTest::addColumn<QStringList>("steps");
        // The steps differ from plain grouping in both places: "leave warp" takes the place of
        // "warp finished", and the group request goes to its own host method.
        QTest::newRow("from the menu") << true << 2 << false << false << QStringList{"leave warp", "ai group 2 0"};
        QTest::newRow("shortcut") << true << 3 << true << false << QStringList{"leave warp", "ai group 3 1"};
        QTest::newRow("shortcut with nothing selected") << true << 0 << true << false << QStringList();
        QTest::newRow("no page") << false << 2 << false << false << QStringList();
        QTest::newRow("warp kept while moving") << true << 2 << false << true << QStringList{"leave warp"};
    }

    void aigcGrouping()
    {
        QFETCH(bool, withPage);
        QFETCH(int, count);
        QFETCH(bool, shortcut);
        QFETCH(bool, warpStays);
        QFETCH(QStringList, steps);
        if (!withPage)
            m_host.page = nullptr;
        // The sense is opposite to warpFinishes above: true here is the case that stops the group.
        m_host.warpStays = warpStays;
        m_services->doCreateAIGCGroup(count, shortcut);
        QCOMPARE(m_host.steps, steps);
    }

    // Merge answers what the layer list answers; lock always answers true.
    void mergeAndLock()
    {
        // Starts with the refusal, since the host's default is true and a service that always
        // returned true would pass otherwise.
        m_host.merged = false;
        QVERIFY(!m_services->mergerSelectedObjects());
        m_host.merged = true;
        QVERIFY(m_services->mergerSelectedObjects());
        // The host's lock method returns nothing, so there is no answer the service could hand on.
        QVERIFY(m_services->lockSelectedObjects());
        QCOMPARE(m_host.steps, (QStringList{"merge", "merge", "lock"}));
    }

    void canMerge_data()
    {
        QTest::addColumn<QString>("selection");
        QTest::addColumn<bool>("expected");
        QTest::newRow("no page") << "no page" << false;
        QTest::newRow("empty selection") << "none" << false;
        QTest::newRow("two pictures") << "two" << true;
        // One locked object in the selection is enough to rule out a merge.
        QTest::newRow("a locked picture") << "locked" << false;
    }

    void canMerge()
    {
        QFETCH(QString, selection);
        QFETCH(bool, expected);
        // The kind "none" falls through, which leaves a valid page with an empty selection.
        if (selection == QLatin1String("no page")) {
            m_host.page = nullptr;
        } else if (selection == QLatin1String("two")) {
            m_host.page->selectObject(addObject(OT_IMAGE));
            m_host.page->selectObject(addObject(OT_IMAGE), true);
        } else if (selection == QLatin1String("locked")) {
            CKVRootObject *picture = addObject(OT_IMAGE);
            picture->setLocked(true, false, false);
            m_host.page->selectObject(picture);
        }
        QCOMPARE(m_services->canMergeSelectObjects(), expected);
    }

    void groupChildCounts()
    {
        CKVRootObject *group = groupOf(2);
        CKVRootObject *picture = addObject(OT_IMAGE);
        // An empty key, an unknown key and an object that is not a group all count as 0 children
        // instead of being an error.
        QCOMPARE(m_services->getGroupChildCounts(QString()), 0);
        QCOMPARE(m_services->getGroupChildCounts(QStringLiteral("no such object")), 0);
        QCOMPARE(m_services->getGroupChildCounts(picture->getObjectKey()), 0);
        QCOMPARE(m_services->getGroupChildCounts(group->getObjectKey()), 2);
    }

    // A member's siblings are its group's children; a top-level object's are the page's top level.
    void siblings()
    {
        CKVRootObject *group = groupOf(2);
        CKVRootObject *picture = addObject(OT_IMAGE);
        const QList<CKVRootObject *> members = group->getChildObjects(3);
        QVERIFY(m_services->getSiblingObjects(nullptr).isEmpty());
        // Lists are compared element by element, so the siblings must also come in the order in
        // which the group returns its children.
        QCOMPARE(m_services->getSiblingObjects(members.first()), members);
        const QList<CKVRootObject *> top = m_services->getSiblingObjects(picture);
        // The page holds four objects, but the two members sit inside the group, so just the group
        // and the picture count as top level.
        QCOMPARE(top.size(), 2);
        QVERIFY(top.contains(group) && top.contains(picture));
    }

    void thumbnailSize_data()
    {
        QTest::addColumn<QSize>("requested");
        QTest::addColumn<QSize>("expected");
        // QSize() is -1 x -1 and QSize(0, 10) has no area; both fall back to 64 x 64.
        QTest::newRow("invalid") << QSize() << QSize(64, 64);
        QTest::newRow("empty") << QSize(0, 10) << QSize(64, 64);
        QTest::newRow("small") << QSize(32, 20) << QSize(32, 20);
        // Each side is limited to 512 on its own: 2000 becomes 512 and 300 stays, so the
        // proportions are not kept.
        QTest::newRow("too big") << QSize(2000, 300) << QSize(512, 300);
    }

    // Unknown layers give a transparent picture of the asked size.
    void thumbnailSize()
    {
        QFETCH(QSize, requested);
        QFETCH(QSize, expected);
        const QImage image = m_services->layerThumbnail(QStringLiteral("layer?objId=missing"), requested);
        QCOMPARE(image.size(), expected);
        QCOMPARE(image.pixelColor(0, 0).alpha(), 0);
    }

    // The document keeps its first picture: a second call changes nothing.
    void originalThumbnailOnce()
    {
        m_services->createOriginalThumbnail();
        const QVariant first = m_document->getProperty(QLatin1String(DocumentKey::OriginalThumbnail));
        QVERIFY(first.isValid());
        // Whether the page can produce a picture depends on the environment, so the rest is
        // skipped when the document says it has none.
        if (!m_document->getProperty(QLatin1String(DocumentKey::HasThumbnail)).toBool())
            QSKIP("the page made no picture");
        // A marker text takes the place of the picture. A second call that made the thumbnail
        // again would overwrite it.
        m_document->setProperty(QLatin1String(DocumentKey::OriginalThumbnail), QStringLiteral("kept"));
        m_services->createOriginalThumbnail();
        QCOMPARE(m_document->getProperty(QLatin1String(DocumentKey::OriginalThumbnail)).toString(),
                 QStringLiteral("kept"));
    }

private:
    // The object goes to the page at position (0, 0); the returned pointer is for the test's use
    // and is not deleted here. Tests that need a host without a page must call this first.
    CKVRootObject *addObject(int type)
    {
        auto *obj = new TypedObject(type);
        m_host.page->addObject(obj, QPointF(0, 0), false, false);
        return obj;
    }

    // A group holding count pictures.
    CKVRootObject *groupOf(int count)
    {
        // The pictures are first added to the page's top level and then moved under the new group,
        // in the order they were created.
        QList<CKVRootObject *> members;
        for (int i = 0; i < count; ++i)
            members << addObject(OT_IMAGE);
        CKVRootObject *group = m_host.page->createGroup(nullptr, nullptr, QStringLiteral("g"));
        m_host.page->moveObjectsInStack(group, nullptr, members, false, QString(), false);
        // Clears the selection, so that a test starts from one it makes itself.
        m_host.page->clearSelection();
        return group;
    }

    // Declared before the service that points to it, so it is destroyed after it.
    FakeServicesWindow m_host;
    std::unique_ptr<CPageObjectServices> m_services;
};

VMC_TEST_CLASS(TestPageObjectServices)
#include "tst_pageobjectservices.moc"

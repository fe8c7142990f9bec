/*
 * Checks group objects through the framework's own calls: making them, handing their state on to
 * members, fitting their bounds, undo and storage as records. The usual path puts flat-coloured
 * pictures on a page with addPicture, makes an empty group with createGroup and fills it with
 * moveObjectsInStack, in that order, since the move takes pictures that already exist on the page.
 * Results are read back either from getters or from pixels, which renderPage paints from the
 * page's scene. Storage tests go from object to FramedRecord to bytes and back through
 * FramedRecordIO.
 */
#include "TestMain.h"

#include "ImageTestSupport.h"

#include "framework/FramedRecord.h"
#include "framework/IDocument.h"
#include "framework/IKvPage.h"

#include <QGraphicsScene>
#include <QPainter>
#include <QtTest>

using namespace imgtest;

namespace {

QImage filled(int w, int h, const QColor &colour)
{
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(colour);
    return image;
}

// Creates the picture and places it at pos; null means that either step failed. If the page
// refuses the object, the reference from createImageObject is still held here and is released.
// After a successful addObject the tests use the pointer without releasing it.
CKVRootObject *addPicture(IKvPage *page, const QImage &pixels, const QPointF &pos)
{
    CKVRootObject *obj = GetFramework()->createImageObject(OT_IMAGE, pixels, -1, true, page);
    if (obj && !page->addObject(obj, pos, false, false)) {
        obj->Release();
        return nullptr;
    }
    return obj;
}

// The page as its scene paints it (page fill, objects), without the view.
QImage renderPage(IKvPage *page)
{
    // Source and target rectangles are the same, so nothing is scaled or shifted: pixel (20, 20)
    // of the result is scene point (20, 20). Anything a test samples has to lie inside these 100
    // by 100 units.
    const QRectF rect(0, 0, 100, 100);
    QImage out(100, 100, QImage::Format_ARGB32);
    out.fill(Qt::transparent);
    QPainter painter(&out);
    page->getScene()->render(&painter, rect, rect);
    return out;
}

// The upright box around the object's outline in scene coordinates. The tests compare it before
// and after grouping, because a member's scene place must not change when it gets a new parent.
QRectF sceneBounds(CKVRootObject *obj)
{
    return obj->getRotateObjPos().boundingRect();
}

} // namespace

// Qt Test calls the private slots in the order declared. A slot with a partner ending in _data
// runs once for each row that partner adds.
class TestGroupObject : public QObject
{
    Q_OBJECT

private slots:
    void frameworkMakesGroups();
    void groupStateReachesMembers_data();
    void groupStateReachesMembers();
    void groupOpacityAppliesToTheMembersTogether();
    void groupFitsItsMembersInPlace();
    void groupRecordRoundTrip();
    void damagedGroupRecordStaysAPlaceholder();
};

void TestGroupObject::frameworkMakesGroups()
{
    PictureFixture fixture;
    CKVRootObject *group = GetFramework()->createObject(OT_GROUP);
    QVERIFY(group);
    QCOMPARE(group->GetType(), int(OT_GROUP));
    QCOMPARE(group->GetGraphicsItemPtr()->type(), objectItemType(OT_GROUP));
    QVERIFY(group->isEmpty());
    QVERIFY(group->canDo(CD_UNGROUP));
    QVERIFY(group->canDo(CD_RESIZE));
    group->Release();
    // The factory is not asked for the framework's own kind.
    QVERIFY(fixture.callback.log.calls().isEmpty());
}

// The expected colours come from a red member (255, 0, 0) over grey (128, 128, 128), with the
// state set on the group alone. Multiply gives 255 * 128 / 255 = 128 and 0; Screen gives 255 and
// 128; LinerBurn gives 255 + 128 - 255 = 128 and, clamped, 0.
void TestGroupObject::groupStateReachesMembers_data()
{
    QTest::addColumn<QString>("state");
    QTest::addColumn<QColor>("expected");   // the member's pixel over a grey picture
    QTest::addColumn<bool>("memberLocked");
    QTest::addColumn<bool>("memberShowsContent");

    QTest::newRow("plain") << "" << QColor(255, 0, 0) << false << true;
    // Half of each colour: (255 + 128) / 2 is about 192 for red, (0 + 128) / 2 = 64 for the
    // others.
    QTest::newRow("half opacity") << "opacity" << QColor(192, 64, 64) << false << true;
    QTest::newRow("hidden") << "hidden" << QColor(128, 128, 128) << false << true;
    QTest::newRow("content hidden") << "content" << QColor(128, 128, 128) << false << false;
    QTest::newRow("locked") << "locked" << QColor(255, 0, 0) << true << true;
    QTest::newRow("blend Multiply") << "Multiply" << QColor(128, 0, 0) << false << true;
    QTest::newRow("blend Screen") << "Screen" << QColor(255, 128, 128) << false << true;
    QTest::newRow("blend PassThrough") << "PassThrough" << QColor(255, 0, 0) << false << true;
    // Modes Qt lacks, computed from the pixels below.
    QTest::newRow("blend LinerBurn") << "LinerBurn" << QColor(128, 0, 0) << false << true;
    // The backdrop is divided by the member: 128 / 1.0 stays 128 in red, while green and blue
    // divide by zero and have to come out as 255.
    QTest::newRow("blend Divide") << "Divide" << QColor(128, 255, 255) << false << true;
    // The backdrop's hue and saturation with the member's luminosity: grey has no saturation, so
    // the result is a grey of 0.3 * 255, about 77.
    QTest::newRow("blend Luminosity") << "Luminosity" << QColor(77, 77, 77) << false << true;
    // Dissolve drops pixels according to their opacity, so an opaque member must stay whole. That
    // keeps this row free of chance.
    QTest::newRow("blend Dissolve (opaque)") << "Dissolve" << QColor(255, 0, 0) << false << true;
    QTest::newRow("unknown blend") << "NoSuchMode" << QColor(255, 0, 0) << false << true;
}

void TestGroupObject::groupStateReachesMembers()
{
    QFETCH(QString, state);
    QFETCH(QColor, expected);
    QFETCH(bool, memberLocked);
    QFETCH(bool, memberShowsContent);
    PictureFixture fixture;
    IKvPage *page = GetFramework()->newDocument(0, QString())->getPage(0);
    // The grey picture stays outside the group and serves as the backdrop that opacity and
    // blending work against.
    QVERIFY(addPicture(page, filled(40, 40, QColor(128, 128, 128)), QPointF(0, 0)));
    CKVRootObject *member = addPicture(page, filled(20, 20, Qt::red), QPointF(10, 10));
    CKVRootObject *group = page->createGroup(nullptr, nullptr, QStringLiteral("Group 1"));
    QVERIFY(member && group);
    QVERIFY(page->moveObjectsInStack(group, nullptr, {member}, false, QString(), false));
    QCOMPARE(member->parentObject(), group);

    // An empty state changes nothing. Text not matched by a branch is set as the blend mode, so a
    // new row for another kind of state needs its own branch or it is tested as an unknown blend.
    if (state == QLatin1String("opacity"))
        group->setOpacity(50);
    else if (state == QLatin1String("hidden"))
        group->setVisible(false, false);
    else if (state == QLatin1String("content"))
        group->setShowContent(false, false, false, true);
    else if (state == QLatin1String("locked"))
        group->setLocked(true, false, false);
    else if (!state.isEmpty())
        group->setOtherParams(QLatin1String(OtherParam::OrgBlendMode), state);

    QCOMPARE(member->groupLocked(), memberLocked);
    QCOMPARE(member->groupShowContent(), memberShowsContent);
    // The lock belongs to the group. The member reports it through groupLocked() while its own
    // flag stays clear, so the two must not be merged.
    QVERIFY(!member->isLocked());
    // Point (20, 20) lies in the member, which covers 10 to 30 both ways, and in the grey picture
    // beneath. The margin of 3 allows for rounding while blending.
    const QColor seen = renderPage(page).pixelColor(20, 20);
    QVERIFY2(qAbs(seen.red() - expected.red()) <= 3 && qAbs(seen.green() - expected.green()) <= 3
                 && qAbs(seen.blue() - expected.blue()) <= 3,
             qPrintable(seen.name()));
}

void TestGroupObject::groupOpacityAppliesToTheMembersTogether()
{
    PictureFixture fixture;
    IKvPage *page = GetFramework()->newDocument(0, QString())->getPage(0);
    QVERIFY(addPicture(page, filled(50, 50, Qt::white), QPointF(0, 0)));
    CKVRootObject *a = addPicture(page, filled(30, 30, Qt::red), QPointF(0, 0));
    CKVRootObject *b = addPicture(page, filled(30, 30, Qt::red), QPointF(10, 10));
    CKVRootObject *group = page->createGroup(nullptr, nullptr, QStringLiteral("Group 1"));
    QVERIFY(a && b && group);
    QVERIFY(page->moveObjectsInStack(group, nullptr, {a, b}, false, QString(), false));
    group->setOpacity(50);
    // Where the members overlap the page shows through as much as elsewhere:
    // the group fades as one layer, not member by member.
    const QImage out = renderPage(page);
    // At (5, 5) only a covers the white picture, at (20, 20) both a and b do. Red at half opacity
    // over white leaves green at about 128; fading member by member would halve it again to 64 in
    // the overlap.
    const QColor single = out.pixelColor(5, 5);
    const QColor overlap = out.pixelColor(20, 20);
    QVERIFY2(qAbs(single.green() - 128) <= 3, qPrintable(single.name()));
    QVERIFY2(qAbs(overlap.green() - single.green()) <= 2, qPrintable(overlap.name()));
}

void TestGroupObject::groupFitsItsMembersInPlace()
{
    PictureFixture fixture;
    IDocument *doc = GetFramework()->newDocument(0, QString());
    // undo() is called on the framework and names no document, so the document under test is made
    // the current one first.
    GetFramework()->setCurrentDocument(doc);
    IKvPage *page = doc->getPage(0);
    CKVRootObject *a = addPicture(page, filled(20, 20, Qt::red), QPointF(10, 10));
    CKVRootObject *b = addPicture(page, filled(10, 10, Qt::blue), QPointF(50, 30));
    QVERIFY(a && b);
    const QRectF aBefore = sceneBounds(a);
    const QRectF bBefore = sceneBounds(b);

    CKVRootObject *group = page->createGroup(nullptr, nullptr, QStringLiteral("Group 1"));
    QVERIFY(group);
    QVERIFY(page->moveObjectsInStack(group, nullptr, {a, b}, true, QStringLiteral("IDS_COMMAND_GROUP"), true));
    // The children are listed b first although the move was given a first. The comparison is
    // exact, so it pins the stacking order as well as the membership.
    QCOMPARE(group->getChildObjects(0), (QList<CKVRootObject *>{b, a}));
    // The union of both members: a spans 10 to 30 in x and y, b spans 50 to 60 and 30 to 40, which
    // gives 50 by 30 from (10, 10).
    QCOMPARE(sceneBounds(group), QRectF(10, 10, 50, 30));
    QCOMPARE(group->getPos(), QPointF(10, 10));
    QCOMPARE(sceneBounds(a), aBefore);
    QCOMPARE(sceneBounds(b), bBefore);

    // Moving the group moves its members.
    group->translate(QPointF(5, 0), false);
    QCOMPARE(sceneBounds(a), aBefore.translated(5, 0));

    // Undo takes the members out again and then the group away.
    group->translate(QPointF(-5, 0), false);
    // The first undo has to reach the move, not the two translate() calls, which were made with
    // false and leave no step of their own. Moving back by -5 beforehand lets bBefore serve again.
    GetFramework()->undo();
    QCOMPARE(a->parentObject(), nullptr);
    QCOMPARE(sceneBounds(b), bBefore);
    GetFramework()->undo();
    QVERIFY(!page->getAllObjects().contains(group));
}

void TestGroupObject::groupRecordRoundTrip()
{
    PictureFixture fixture;
    IKvPage *page = GetFramework()->newDocument(0, QString())->getPage(0);
    CKVRootObject *member = addPicture(page, filled(10, 10, Qt::red), QPointF(30, 30));
    CKVRootObject *group = page->createGroup(nullptr, nullptr, QStringLiteral("Group 1"));
    QVERIFY(member && group);
    QVERIFY(page->moveObjectsInStack(group, nullptr, {member}, false, QString(), false));
    group->setOpacity(40);
    group->setVisible(false, false);
    group->setLocked(true, false, false);
    group->setOtherParams(QLatin1String(OtherParam::OrgBlendMode), QStringLiteral("Screen"));
    group->setOtherParams(QLatin1String(OtherParam::Expanded), false);

    // Members are records of their own that name the group.
    FramedRecord memberRecord;
    QVERIFY(FramedRecordIO::fromObject(member, memberRecord));
    QCOMPARE(memberRecord.header.parentGuid, group->getObjectGUID());

    const QByteArray bytes = FramedRecordIO::objectBytes(group);
    FramedRecord record;
    QCOMPARE(FramedRecordIO::fromBytes(bytes, record), FramedReadResult::Ok);
    QCOMPARE(record.header.type, int(OT_GROUP));
    QString error;
    CKVRootObject *copy = FramedRecordIO::createObject(record, page, &error);
    QVERIFY2(copy && !FramedRecordIO::isPlaceholder(copy), qPrintable(error));
    QCOMPARE(copy->GetType(), int(OT_GROUP));
    QCOMPARE(copy->getObjName(), QStringLiteral("Group 1"));
    QCOMPARE(copy->getOpacityEx(), 40);
    QVERIFY(!copy->isVisible());
    QVERIFY(copy->isLocked());
    QCOMPARE(copy->getOtherParams(QLatin1String(OtherParam::OrgBlendMode)).toString(), QStringLiteral("Screen"));
    // The blend mode has to work again after reading, not just be stored as text: the restored
    // item must carry its graphics effect.
    QVERIFY(copy->GetGraphicsItemPtr()->graphicsEffect());
    // Compared as a QVariant, so a value lost on the way, which would be invalid, does not pass
    // for false.
    QCOMPARE(copy->getOtherParams(QLatin1String(OtherParam::Expanded)), QVariant(false));
    copy->Release();
}

void TestGroupObject::damagedGroupRecordStaysAPlaceholder()
{
    PictureFixture fixture;
    CKVRootObject *group = createObject_group(0, -1, true);
    FramedRecord record;
    QVERIFY(FramedRecordIO::fromObject(group, record));
    group->Release();
    // An unknown record version after the base data.
    record.payload.chop(2);
    // The last two bytes are the version, so this swap turns it into 9, high byte first. The
    // length is given because the leading zero byte would otherwise end the string.
    record.payload.append(QByteArray("\x00\x09", 2));
    CKVRootObject *obj = FramedRecordIO::createObject(record, nullptr);
    QVERIFY(FramedRecordIO::isPlaceholder(obj));
    FramedRecord kept;
    QCOMPARE(FramedRecordIO::fromBytes(FramedRecordIO::objectBytes(obj), kept), FramedReadResult::Ok);
    // The placeholder has to hand back the payload it could not read, so that saving a document
    // again does not lose the record.
    QCOMPARE(kept.payload, record.payload);
    obj->Release();
}

VMC_TEST_CLASS(TestGroupObject)
#include "tst_kvobjects_group.moc"
